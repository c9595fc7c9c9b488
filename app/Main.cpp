// The programs' common start: the edition their main chose, then the
// application object runs the window toolkit's event loop (X11, where window
// positions and pointer moves work).

#include "app/TessalApp.h"
#include "framecore/ProgramUsage.h"

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(CTessalApp);

int RunProgram(Edition edition, int argc, char** argv) {
    SetEdition(edition);
    // --help and --version answer before the toolkit starts.
    if (const auto answered = platform::AnswerHelpOrVersion(argc, argv, ThisProgramUsage())) return *answered;
    // The program runs under X11 (XWayland included).
    setenv("GDK_BACKEND", "x11", 1);
    // Nothing here draws with OpenGL: without this the toolkit loads the
    // GL driver (under a virtual display, Mesa's LLVM, some 45 MB) only to
    // pick visuals. A user's own setting stays.
    setenv("GDK_GL", "disable", 0);
    return wxEntry(argc, argv);
}
