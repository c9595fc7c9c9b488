// The Station Viewer's monthly and event reports. Not in this version yet: the commands say so.

#include "app/MainFrame.h"

void CMainFrame::OnMonthlyReport() { ShowFeatureNotAvailable("The monthly report"); }
void CMainFrame::OnEventReport() { ShowFeatureNotAvailable("The event report"); }
