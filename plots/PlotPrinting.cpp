// Printing the current plot. Not in this version yet: the command says so.

#include "app/MainFrame.h"

void CMainFrame::OnPrintPlot() { ShowFeatureNotAvailable("Printing a plot"); }
