// SIGTERM closes the station by its own close (the day and the settings
// written) whatever modal windows are open: a dialog with a message box of
// ours over it, or with one of the desktop's own dialogs (message box, file
// chooser, print dialog) over it. The signal is raised in this process, with
// the frame's two modal windows open, and the frame must be gone within 5 s.

#include "app/AboutDialog.h"
#include "app/StorageLocationsDialogs.h"
#include "app/TessalApp.h"
#include "platform/Clock.h"
#include "records/DayFile.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::PumpUntil;

namespace {

// The modal dialogs open now, innermost last, as the tests see them (a
// dialog whose ShowModal passes the hooks twice, a generic message box,
// counts once).
class OpenDialogs : public wxModalDialogHook {
public:
    OpenDialogs() { Register(); }
    wxDialog* Innermost() const { return m_Dialogs.empty() ? nullptr : m_Dialogs.back(); }
    std::size_t Count() const { return m_Dialogs.size(); }

protected:
    int Enter(wxDialog* dialog) override {
        if (std::find(m_Dialogs.begin(), m_Dialogs.end(), dialog) == m_Dialogs.end()) m_Dialogs.push_back(dialog);
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override { std::erase(m_Dialogs, dialog); }

private:
    std::vector<wxDialog*> m_Dialogs;
};

// Whether one of the desktop's own modal dialogs is on the screen.
bool NativeDialogShown() {
    bool shown = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWidget* widget = static_cast<GtkWidget*>(item->data);
        if (GTK_IS_DIALOG(widget) && gtk_widget_get_mapped(widget)) shown = true;
    }
    g_list_free(windows);
    return shown;
}

void PressButton(wxWindow* dialog, int id) {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->AddPendingEvent(click);
}

// One state: the outer dialog the frame opens, how the inner window is
// opened over it, and whether the inner one is a native dialog.
struct ModalState {
    const char* name;
    std::function<void(CMainFrame&)> openOuter;
    std::function<void(wxDialog& outer, const fs::path& home)> openInner;
    bool nativeInner;
};

void Later(std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); }

const ModalState kStates[] = {
    {"StationInformationAndItsRefusal", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path&) {
         static_cast<wxTextCtrl*>(outer.FindWindow(CStationInfoDlg::IDC_STATION_ID))->ChangeValue("0");
         PressButton(&outer, wxID_OK);
     },
     false},
    {"StorageLocationsAndItsTestResult", [](CMainFrame& frame) { frame.OnSetStorageLocations(); },
     [](wxDialog& outer, const fs::path& home) {
         static_cast<wxTextCtrl*>(outer.FindWindow(CSetPathsDlg::IDC_NETWORK))->ChangeValue(home.string());
         PressButton(&outer, CSetPathsDlg::IDC_TEST);
     },
     false},
    {"ADialogAndANativeMessageBox", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path&) {
         Later([&outer] { wxMessageDialog(&outer, "native", "Vantorel", wxYES_NO).ShowModal(); });
     },
     true},
    {"ADialogAndAFileDialog", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path& home) {
         Later([&outer, home] { wxFileDialog(&outer, "Open", home.string()).ShowModal(); });
     },
     true},
    {"ADialogAndAPrintDialog", [](CMainFrame& frame) { frame.OnSetStorageLocations(); },
     [](wxDialog& outer, const fs::path&) {
         Later([&outer] {
             wxPrintDialogData data;
             wxPrintDialog(&outer, &data).ShowModal();
         });
     },
     true},
};

void PrintTo(const ModalState& state, std::ostream* out) { *out << state.name; }

class CloseOnSignal : public testing::TestWithParam<ModalState> {};

TEST_P(CloseOnSignal, EndsEveryModalWindowInnermostFirstAndClosesByItsOwnClose) {
    const ModalState& state = GetParam();
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // Message boxes as the program shows them, not recorded.
    CTessalApp::InstallPlatformHooks();
    CTessalApp::InstallCloseSignals();
    const fs::path profile = harness.DataRoot() / "Vantorel.ini";
    const fs::path day =
        GetHistoryFileName(harness.DataRoot() / "Log", 12, platform::CurrentTime());
    fs::remove(profile);
    fs::remove(day);

    OpenDialogs open;
    wxDialog* outer = nullptr;
    bool signalled = false;
    std::chrono::steady_clock::time_point signalledAt;
    // Looks at what is open from inside whichever modal loop runs.
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (outer == nullptr) {
            if (open.Count() != 1) return;
            outer = open.Innermost();
            state.openInner(*outer, harness.Home());
            return;
        }
        const bool innerOpen = state.nativeInner ? NativeDialogShown() : open.Count() == 2;
        if (!innerOpen || signalled) return;
        signalled = true;
        signalledAt = std::chrono::steady_clock::now();
        driver.Stop();
        std::raise(SIGTERM);

    });
    driver.Start(20);
    // A close that never comes leaves this process inside a modal loop for
    // good: end it with a failure instead of waiting for the test's timeout.
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!signalled || std::chrono::steady_clock::now() - signalledAt < std::chrono::seconds(10)) return;
        std::fprintf(stderr, "The frame is still open 10 s after the signal.\n");
        std::_Exit(1);
    });
    watchdog.Start(1000);
    Later([&frame, &state] { state.openOuter(frame); });

    ASSERT_TRUE(PumpUntil([] { return GetMainFrame() == nullptr; }, 30000))
        << "the frame is still open" << (signalled ? " after the signal" : "; the two windows never opened");
    ASSERT_TRUE(signalled);
    EXPECT_LT(std::chrono::steady_clock::now() - signalledAt, std::chrono::seconds(5));
    EXPECT_EQ(open.Count(), 0u);
    EXPECT_TRUE(fs::exists(day)) << "the close did not write the day";
    EXPECT_TRUE(fs::exists(profile)) << "the close did not write the settings";
}

INSTANTIATE_TEST_SUITE_P(TwoModalWindows, CloseOnSignal, testing::ValuesIn(kStates),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
