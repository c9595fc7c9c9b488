// The advanced data logging dialogs. Not in this version yet: the command says so.

#include "app/MainFrame.h"

void CMainFrame::OnAdvancedDataLogging() { ShowFeatureNotAvailable("Advanced data logging"); }
