// The window tests' entry point: the window toolkit is started once on the X
// display of DISPLAY, every test runs, then the toolkit ends. Listing the
// tests needs no display.

#include "app/TessalApp.h"

#include <wx/app.h>
#include <wx/init.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

class WindowTestApp : public wxApp {
public:
    bool OnInit() override {
        SetAppName("VantorelTests");
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    setenv("GDK_BACKEND", "x11", 1);
    setenv("GDK_GL", "disable", 0);  // as the programs run
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        std::fprintf(stderr, "The window tests need an X display: run them under xvfb-run (scripts/test does).\n");
        return 1;
    }
    wxApp::SetInstance(new WindowTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "The window toolkit could not start on display %s.\n", display);
        return 1;
    }
    CTessalApp::InstallPlatformHooks();
    const int result = RUN_ALL_TESTS();
    CTessalApp::RemovePlatformHooks();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
