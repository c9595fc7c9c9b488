// The Processing Settings sheet. Not in this version yet: its commands say so.

#include "app/MainFrame.h"

void CMainFrame::ShowProcessingSettings(int /*startPage*/) { ShowFeatureNotAvailable("The Processing Settings sheet"); }
