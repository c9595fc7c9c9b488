#pragma once
// The window tests' harness: the toolkit is started once per test program
// (WindowTestMain.cpp); tests build real windows in-process, drive them
// through their commands and events, let the event loop run for a while, and
// save pictures of them for a person to look at.

#include "app/MainFrame.h"
#include "tests/support/TestSupport.h"

#include <wx/bitmap.h>
#include <wx/window.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vantorel::test {

// Runs the event loop (pending events, timers, idle) for ms milliseconds.
void PumpEvents(int ms = 0);
// Runs the event loop until done() is true or ms milliseconds have passed;
// returns done().
bool PumpUntil(const std::function<bool()>& done, int ms);

// What a window shows on the screen now, as a bitmap (the window is raised
// and painted first). An invalid bitmap when it cannot be read.
wxBitmap CaptureWindow(wxWindow* window);
// What the display holds for the window now, read back from the window
// system without painting anything: shows what earlier paints left behind.
// An invalid bitmap when it cannot be read.
wxBitmap ScreenPixelsOf(wxWindow* window);
// Saves a picture of the window to VANTOREL_SHOTS_DIR/<name>.png for a person
// to look at; returns the file.
std::filesystem::path SaveWindowPng(wxWindow* window, const std::string& name);
// Saves a bitmap the same way.
std::filesystem::path SaveBitmapPng(const wxBitmap& bitmap, const std::string& name);

// The colour of one pixel of a bitmap.
wxColour PixelAt(const wxBitmap& bitmap, int x, int y);

// Records, while it lives, the warnings and criticals GTK logs (a widget
// given less room than it needs, a failed assertion), which it would
// otherwise only print.
class GtkComplaints {
public:
    GtkComplaints();
    ~GtkComplaints();
    GtkComplaints(const GtkComplaints&) = delete;
    GtkComplaints& operator=(const GtkComplaints&) = delete;
    const std::vector<std::string>& Messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
};

// A main frame on a temporary home with the simulated hardware: the station
// identity written first (no splash wait, no prompt), message boxes recorded,
// the start-up run, the window shown at a fixed size. Autostart is off unless
// asked for.
struct FrameSetup {
    std::int32_t stationID = 12;
    std::string stationName = "Room 12";
    bool autostart = false;
    std::string commandLine;
    // wxDefaultSize: where and as large as the program itself places it on
    // the test's display.
    wxSize clientSize{1280, 960};
    // Changes to the settings the frame starts from; Vantorel.cfg is written
    // from them (the frame's defaults, two channels, autostart as asked)
    // before the frame reads it.
    std::function<void(MainFrameState& settings)> configure;
    // The frame's sound-card watch, as the program starts it (off in most
    // tests: its thread looks at the cards every second).
    bool watchSoundCards = false;
};

class FrameHarness {
public:
    explicit FrameHarness(FrameSetup setup = FrameSetup{});
    ~FrameHarness();
    FrameHarness(const FrameHarness&) = delete;
    FrameHarness& operator=(const FrameHarness&) = delete;

    CMainFrame& Frame() { return *m_frame; }
    const std::filesystem::path& Home() const { return m_home.Path(); }
    std::filesystem::path DataRoot() const;
    MessageBoxRecorder& Messages() { return *m_messages; }
    // Closes the frame as its close box does and waits until it is gone.
    void Close();

private:
    TempHome m_home;
    std::unique_ptr<MessageBoxRecorder> m_messages;
    CMainFrame* m_frame = nullptr;
};

}  // namespace vantorel::test
