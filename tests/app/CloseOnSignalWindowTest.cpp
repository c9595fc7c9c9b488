// SIGTERM closes the station by its own close (the day and the settings
// written) whatever modal windows are open: a dialog with a message box of
// ours over it, with one of the desktop's own dialogs (message box, file
// chooser, print dialog, the report's print dialog) over it, waiting on the
// Zadu@rov progress, with the storage Test held by a network folder that
// stopped answering, or in a microphone calibration run. The signal is
// raised in this process, with the frame's two modal windows open, and the
// frame must be gone within 5 s.

#include "app/AboutDialog.h"
#include "app/ProcessingSettingsSheet.h"
#include "app/StorageLocationsDialogs.h"
#include "app/TessalApp.h"
#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "records/DayFile.h"
#include "recordwindows/ReportWindows.h"
#include "recordwindows/ZeverDialogs.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/progdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::SimulatedHardwareScope;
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

// Whether the Zadu@rov progress dialog is on the screen.
bool ProgressShown(const OpenDialogs&) {
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        if (wxDynamicCast(node->GetData(), wxProgressDialog) != nullptr && node->GetData()->IsShown()) return true;
    }
    return false;
}
bool NativeShown(const OpenDialogs&) { return NativeDialogShown(); }
bool TwoDialogs(const OpenDialogs& open) { return open.Count() == 2; }

// A server on 127.0.0.1 that takes connections and never answers.
class StalledServer {
public:
    StalledServer() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_fd, 8) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "no listening socket";
        }
        m_port = ntohs(address.sin_port);
    }
    ~StalledServer() { ::close(m_fd); }
    StalledServer(const StalledServer&) = delete;
    StalledServer& operator=(const StalledServer&) = delete;
    long Port() const { return m_port; }

private:
    int m_fd;
    long m_port = 0;
};

// The Zadu@rov account dialog over the frame, filled in, against a server
// that never answers.
void ShowZadurovAccountDialog(CMainFrame& frame) {
    StalledServer server;
    ZeverSettings edited;
    const ZeverSettings saved;
    std::atomic<bool> inProgress{false};
    ZeverConnectionOptions options;
    options.Port = server.Port();
    CZeverAccountInfoDialog dialog(&frame, &edited, saved, inProgress, options);
    static_cast<wxTextCtrl*>(dialog.FindWindow(CZeverAccountInfoDialog::IDC_URL))->ChangeValue("127.0.0.1");
    static_cast<wxTextCtrl*>(dialog.FindWindow(CZeverAccountInfoDialog::IDC_USER))->ChangeValue("animal.care");
    static_cast<wxTextCtrl*>(dialog.FindWindow(CZeverAccountInfoDialog::IDC_PASSWORD))->ChangeValue("Pa55word");
    dialog.ShowModal();
}

// The Station Viewer's report of two (blank) pages over the frame.
void ShowReport(CMainFrame& frame) {
    const std::vector<ReportPage> pages(2);
    CViewReportDlg dialog(&frame, ReportSettings{}, pages);
    dialog.ShowModal();
}

// One state: the outer dialog the frame opens, how the inner window is
// opened over it, and how the test sees that the inner one is up.
struct ModalState {
    const char* name;
    std::function<void(CMainFrame&)> openOuter;
    std::function<void(wxDialog& outer, const fs::path& home)> openInner;
    bool (*innerShown)(const OpenDialogs&);
    std::function<void(MainFrameState&)> configure = {};
    // Run once the frame is gone.
    std::function<void()> cleanup = {};
};

// The storage dialog's network folder, as one that stopped answering: the
// test's open waits in the kernel until released.
vantorel::test::HangingFile& HangingNetworkFolder() {
    static vantorel::test::HangingFile folder;
    return folder;
}
bool NetworkTestRunning(const OpenDialogs& open) {
    const auto* dialog = dynamic_cast<const CSetPathsDlg*>(open.Innermost());
    return dialog != nullptr && dialog->GetNetworkTest().IsRunning();
}

// The Processing Settings sheet's calibration page, whose run is going.
CCalibrationDialog* CalibrationPage() {
    for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext()) {
        if (auto* sheet = dynamic_cast<COptionsMain*>(node->GetData())) return sheet->GetCalibrationPage();
    }
    return nullptr;
}
bool CalibrationRunning(const OpenDialogs&) {
    CCalibrationDialog* page = CalibrationPage();
    return page != nullptr && page->Run().IsRunning() && page->Run().Display().ProgressPercent > 0;
}

void Later(std::function<void()> task) { wxTheApp->CallAfter(std::move(task)); }

const ModalState kStates[] = {
    {"StationInformationAndItsRefusal", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path&) {
         static_cast<wxTextCtrl*>(outer.FindWindow(CStationInfoDlg::IDC_STATION_ID))->ChangeValue("0");
         PressButton(&outer, wxID_OK);
     },
     TwoDialogs},
    {"StorageLocationsAndItsTestResult", [](CMainFrame& frame) { frame.OnSetStorageLocations(); },
     [](wxDialog& outer, const fs::path& home) {
         static_cast<wxTextCtrl*>(outer.FindWindow(CSetPathsDlg::IDC_NETWORK))->ChangeValue(home.string());
         PressButton(&outer, CSetPathsDlg::IDC_TEST);
     },
     TwoDialogs},
    {"StorageLocationsWhileItsTestHangs", [](CMainFrame& frame) { frame.OnSetStorageLocations(); },
     [](wxDialog& outer, const fs::path&) {
         SetNetworkFolderCheck([](const std::string&) { return HangingNetworkFolder().Hang(); });
         PressButton(&outer, CSetPathsDlg::IDC_TEST);
     },
     NetworkTestRunning, {},
     [] {
         SetNetworkFolderCheck({});
         HangingNetworkFolder().Release();
         platform::JoinAbandonedThreads();
     }},
    {"ADialogAndANativeMessageBox", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path&) {
         Later([&outer] { wxMessageDialog(&outer, "native", "Vantorel", wxYES_NO).ShowModal(); });
     },
     NativeShown},
    {"ADialogAndAFileDialog", [](CMainFrame& frame) { frame.OnStationInformation(); },
     [](wxDialog& outer, const fs::path& home) {
         Later([&outer, home] { wxFileDialog(&outer, "Open", home.string()).ShowModal(); });
     },
     NativeShown},
    {"ADialogAndAPrintDialog", [](CMainFrame& frame) { frame.OnSetStorageLocations(); },
     [](wxDialog& outer, const fs::path&) {
         Later([&outer] {
             wxPrintDialogData data;
             wxPrintDialog(&outer, &data).ShowModal();
         });
     },
     NativeShown},
    {"TheReportAndItsPrintDialog", ShowReport,
     [](wxDialog& outer, const fs::path&) { PressButton(&outer, CViewReportDlg::IDC_PRINT); }, NativeShown},
    {"TheZadurovAccountDialogAndItsProgress", ShowZadurovAccountDialog,
     [](wxDialog& outer, const fs::path&) { PressButton(&outer, CZeverAccountInfoDialog::IDC_TEST); },
     ProgressShown},
    {"ProcessingSettingsDuringACalibrationRun",
     [](CMainFrame& frame) { frame.ShowProcessingSettings(PageCalibration); },
     [](wxDialog&, const fs::path&) { CalibrationPage()->StartCalibration(); }, CalibrationRunning,
     [](MainFrameState& settings) { settings.m_nInputDeviceType = 1; }},
};

void PrintTo(const ModalState& state, std::ostream* out) { *out << state.name; }

class CloseOnSignal : public testing::TestWithParam<ModalState> {};

TEST_P(CloseOnSignal, EndsEveryModalWindowInnermostFirstAndClosesByItsOwnClose) {
    const ModalState& state = GetParam();
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);  // the close writes the day the test named
    SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "acoustic"}, {"VANTOREL_SIM_MIC_MV", "100"}};
    FrameSetup setup;
    setup.configure = state.configure;
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    // Message boxes as the program shows them, not recorded.
    CTessalApp::InstallPlatformHooks();
    CTessalApp::InstallCloseSignals();
    const fs::path profile = harness.DataRoot() / "Vantorel.ini";
    // The name the program writes the day under.
    const fs::path day = frame.m_History.GetHistoryFileName(frame.m_History.m_tHistoryToday);
    ASSERT_TRUE(day.filename().string().ends_with("_Date_2026_03_10.csv")) << day;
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
        const bool innerOpen = state.innerShown(open);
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

    const bool closed = PumpUntil([] { return GetMainFrame() == nullptr; }, 30000);
    if (state.cleanup) state.cleanup();
    ASSERT_TRUE(closed)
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
