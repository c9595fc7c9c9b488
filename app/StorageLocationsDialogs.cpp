// The storage-locations dialogs. Not in this version yet: the command says so and changes nothing.

#include "app/MainFrame.h"

bool CMainFrame::RunSetPathsDialog() {
    ShowFeatureNotAvailable("The storage locations dialog");
    return false;
}
