// The Station Viewer's composite alerts over the stations' day files. Until
// the decision exists here, a check finds nothing to report.

#include "app/MainFrameCore.h"

void MainFrameCore::ProcessCompositeAlerts() {}
