// The Station Viewer's composite alerts dialog. Not in this version yet: the command says so.

#include "app/MainFrame.h"

void CMainFrame::OnCompositeEmailAlerts() { ShowFeatureNotAvailable("The composite e-mail alerts dialog"); }
