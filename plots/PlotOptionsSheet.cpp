// The plot options sheet. Not in this version yet: its command says so.

#include "app/MainFrame.h"

void CMainFrame::OnPlotOptions() { ShowFeatureNotAvailable("The plot options sheet"); }
