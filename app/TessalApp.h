#pragma once
// CTessalApp: the program's application object. It keeps the station edition
// to one running instance per user, routes the program's message boxes and
// device threads' tasks to the window toolkit, lets SIGTERM and SIGINT close
// the frame as its close box does, and makes the one main frame.

#include "platform/Edition.h"
#include "platform/SingleInstance.h"

#include <wx/app.h>

class CTessalApp : public wxApp {
public:
    static constexpr const char* kInstanceName = "VantorelApplication";
    static constexpr const char* kAlreadyRunningText = "Vantorel is already running.";

    // The exit status of a station whose close could not write the day:
    // seconds were lost.
    static constexpr int kExitStatusDayNotWritten = 3;

    bool OnInit() override;
    // The event loop's status, or the one set by SetExitStatus when that is 0.
    int OnRun() override;
    int OnExit() override;

    // The program ends with status (not 0) once its event loop ends (window
    // thread).
    static void SetExitStatus(int status);
    static int ExitStatus() { return s_nExitStatus; }

    // The toolkit's side of the program's services: message boxes, tasks
    // posted from device threads, the signal handlers. Tests install them too.
    static void InstallPlatformHooks();
    static void RemovePlatformHooks();
    // Closes the main frame as its close box does, after ending every modal
    // window, innermost first (a signal's way out). Dialogs that would open
    // meanwhile are answered Cancel at once.
    static void CloseMainFrame();
    // SIGTERM and SIGINT call CloseMainFrame from the event loop (whichever
    // loop runs then).
    static void InstallCloseSignals();

private:
    platform::SingleInstanceLock m_hSingleInstanceMutex;
    static int s_nExitStatus;
};

wxDECLARE_APP(CTessalApp);

// What each program's main runs: the edition it chose, then the window
// toolkit's event loop with the application object. Returns the exit status.
int RunProgram(Edition edition, int argc, char** argv);
