// The Zadu@rov settings dialogs. Not in this version yet: the command says so.

#include "app/MainFrame.h"

void CMainFrame::OnZeverSettings() { ShowFeatureNotAvailable("The Zadu@rov settings dialog"); }
