// The main frame as a window: its start-up, its timers, the display modes
// and what each shows, the layout of its children, the commands of its menus
// and keys, monitoring on the simulated DAQ, and its closing.

#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "app/StationIdentity.h"
#include "app/Sidebar.h"
#include "app/Statusbar.h"
#include "widgets/ToolBtn.h"
#include "app/Toolbar.h"
#include "platform/Clock.h"
#include "plots/SeriesPlot.h"
#include "plots/SpectrumPlot.h"
#include "records/ActivityScreen.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

int CountLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

}  // namespace

TEST(MainFrameStartup, ComesUpOnTheActivitiesScreenWithItsTimersAndViews) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();

    EXPECT_TRUE(frame.IsStartupDone());
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeActivities);
    EXPECT_EQ(frame.GetTitle(), "Vantorel");
    // Timers 106, 107, 109 and 113 with their periods; nothing of monitoring.
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_HISTORY_SAVE), 23000);
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_NETWORK_COPY), frame.m_Paths.NetworkCopyInterval * 60000);
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_IDLE_SECOND), 100);
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_DAILY_UPLOAD), 3600000);
    for (int id : {IDT_HISTORY_SAVE, IDT_NETWORK_COPY, IDT_IDLE_SECOND, IDT_DAILY_UPLOAD}) {
        EXPECT_TRUE(frame.IsFrameTimerRunning(id)) << id;
    }
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_ACQUISITION));
    EXPECT_FALSE(frame.IsRunning());

    // Every view exists; the Activities screen covers the client area and the
    // side panel is hidden in mode 3.
    ASSERT_NE(frame.m_PActivityScreen, nullptr);
    EXPECT_TRUE(frame.m_PActivityScreen->IsShown());
    EXPECT_EQ(frame.m_PActivityScreen->GetRect(), wxRect(frame.GetClientSize()));
    EXPECT_FALSE(frame.m_Sidebar->IsShown());
    EXPECT_NE(frame.m_PSpectrumPlot[0], nullptr);
    for (TSeriesPlot* plot : frame.m_PHistoryPlot) {
        ASSERT_NE(plot, nullptr);
        EXPECT_FALSE(plot->IsShown());
    }
    // The configuration loader's bars: side panel in the layout, toolbar and
    // status bar hidden.
    EXPECT_EQ(frame.m_bShowMainToolbar, 1);
    EXPECT_FALSE(frame.m_Toolbar->IsShown());
    EXPECT_FALSE(frame.m_Statusbar->IsShown());
    EXPECT_TRUE(harness.Messages().Shown().empty());
    SaveWindowPng(&frame, "main-frame-activities");
}

TEST(MainFrameStartup, AStationIdOfZeroAsksForOneAfterTheViewsAreUp) {
    SimulatedHardwareScope hardware;
    bool dialogSeen = false;
    class AnswerStationInfo : public wxModalDialogHook {
    public:
        explicit AnswerStationInfo(bool& seen) : m_seen(seen) { Register(); }
        ~AnswerStationInfo() override { Unregister(); }

    protected:
        int Enter(wxDialog* dialog) override {
            if (auto* info = dynamic_cast<CStationInfoDlg*>(dialog)) {
                m_seen = true;
                EXPECT_TRUE(info->GetIdEdit()->IsEnabled());
                EXPECT_FALSE(info->GetChangeButton()->IsShown());
                info->GetNameEdit()->ChangeValue("Room 27");
                info->Show();
                SaveWindowPng(info, "station-information-dialog");
                info->Hide();
                // An ID of 0 is refused and the dialog stays; 27 is taken.
                info->GetIdEdit()->ChangeValue("0");
                EXPECT_FALSE(info->AcceptFields());
                info->GetIdEdit()->ChangeValue("27abc");
                EXPECT_TRUE(info->AcceptFields());
                return wxID_OK;
            }
            return wxID_NONE;
        }
        void Exit(wxDialog*) override {}

    private:
        bool& m_seen;
    } hook(dialogSeen);

    FrameSetup setup;
    setup.stationID = 0;
    FrameHarness harness(setup);
    ASSERT_EQ(harness.Messages().Shown().size(), 2u);
    EXPECT_EQ(harness.Messages().Shown().front().text, CMainFrame::kStationIdZeroText);
    EXPECT_EQ(harness.Messages().Shown().back().text, kStationIdNotPositiveText);
    EXPECT_EQ(harness.Messages().Shown().front().caption, "Vantorel");
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(harness.Frame().m_Station.StationID, 27);
    EXPECT_EQ(harness.Frame().m_Station.Name, "Room 27");
}

TEST(MainFrameLayout, SidePanelToolbarStatusBarAndTheStackOfHistoryPlots) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    const int h = 140;
    setup.clientSize = wxSize(1200, 108 + 6 * h);
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    frame.ShowTimeHistoryView();
    PumpEvents(20);
    ASSERT_EQ(frame.GetClientSize(), setup.clientSize);

    EXPECT_TRUE(frame.m_Sidebar->IsShown());
    EXPECT_EQ(frame.m_Sidebar->GetRect(), wxRect(0, 0, 214, setup.clientSize.y));
    const int heights[6] = {h + 70, h, h, h, h, h + 38};
    int y = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(frame.m_PHistoryPlot[i]->GetRect(), wxRect(214, y, 1200 - 214, heights[i])) << i;
        EXPECT_TRUE(frame.m_PHistoryPlot[i]->IsShown());
        y += heights[i];
    }

    // Toolbar and status bar take their bands when shown.
    frame.m_bShowButtonBar = 1;
    frame.m_bShowStatusbar = 1;
    frame.RecalcLayout();
    EXPECT_EQ(frame.m_Toolbar->GetRect(), wxRect(0, 0, 1200, 32));
    EXPECT_EQ(frame.m_Statusbar->GetRect(), wxRect(0, setup.clientSize.y - 26, 1200, 26));
    EXPECT_EQ(frame.m_Sidebar->GetRect(), wxRect(0, 0, 214, setup.clientSize.y - 26));
    EXPECT_EQ(frame.m_PHistoryPlot[0]->GetPosition(), wxPoint(214, 32));
    SaveWindowPng(&frame, "main-frame-time-history-with-bars");
}

TEST(MainFrameViews, EachModeShowsItsViewsAndLatchesItsButton) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.m_bEnableRevertToActivity = 1;
    frame.m_nRevertToActivityTimeoutSecs = 60;

    frame.m_Sidebar->GetButton(CSidebar::IDC_SPECTRUM_VIEW)->Click();
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeSpectrum);
    EXPECT_TRUE(frame.m_PSpectrumPlot[0]->IsShown());
    EXPECT_FALSE(frame.m_PHistoryPlot[0]->IsShown());
    EXPECT_FALSE(frame.m_PActivityScreen->IsShown());
    EXPECT_TRUE(frame.m_Sidebar->IsShown());
    EXPECT_TRUE(frame.m_Sidebar->GetButton(CSidebar::IDC_SPECTRUM_VIEW)->IsLatched());
    EXPECT_FALSE(frame.m_Sidebar->GetButton(CSidebar::IDC_ACTIVITY_VIEW)->IsLatched());
    EXPECT_TRUE(frame.m_Sidebar->GetButton(CSidebar::IDC_STOP)->IsLatched());
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_REVERT_TO_ACTIVITY), 60000);
    EXPECT_EQ(frame.GetMenuBar(), frame.m_Menu);
    SaveWindowPng(&frame, "main-frame-spectrum");

    frame.m_Sidebar->GetButton(CSidebar::IDC_HISTORY_VIEW)->Click();
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeTimeHistory);
    for (TSeriesPlot* plot : frame.m_PHistoryPlot) EXPECT_TRUE(plot->IsShown());
    EXPECT_FALSE(frame.m_PSpectrumPlot[0]->IsShown());
    EXPECT_TRUE(frame.m_Sidebar->GetButton(CSidebar::IDC_HISTORY_VIEW)->IsLatched());
    EXPECT_FALSE(frame.m_Sidebar->GetButton(CSidebar::IDC_SPECTRUM_VIEW)->IsLatched());

    // The revert timer brings the Activities screen back.
    frame.OnTimer(IDT_REVERT_TO_ACTIVITY);
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeActivities);
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_REVERT_TO_ACTIVITY));
    EXPECT_TRUE(frame.m_PActivityScreen->IsShown());
    EXPECT_FALSE(frame.m_Sidebar->IsShown());

    // Switching to the mode already shown changes nothing, not even a timer.
    frame.ShowSpectrumView();
    frame.m_nRevertToActivityTimeoutSecs = 30;
    frame.ShowSpectrumView();
    EXPECT_EQ(frame.GetFrameTimerInterval(IDT_REVERT_TO_ACTIVITY), 60000);
}

TEST(MainFrameCommands, MenusCarryTheCommandsAndAltKeysStartAndStop) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    wxMenuBar* menu = frame.GetMenuBar();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetMenuCount(), 4u);
    EXPECT_EQ(menu->GetMenuLabel(0), "&File");
    EXPECT_EQ(menu->GetMenuLabel(1), "&Settings");
    EXPECT_EQ(menu->GetMenuLabel(2), "&Utilities");
    EXPECT_EQ(menu->GetMenuLabel(3), "&Help");
    ASSERT_NE(menu->FindItem(ToMenuItemId(ID_PROCESSING_SETTINGS)), nullptr);
    EXPECT_EQ(menu->FindItem(ToMenuItemId(ID_PROCESSING_SETTINGS))->GetItemLabel(), "Processing Settings...\tF3");
    EXPECT_TRUE(menu->FindItem(ToMenuItemId(ID_PEAK_FREQUENCY))->IsCheckable());
    EXPECT_EQ(menu->FindItem(ToMenuItemId(ID_REFRESH_CURRENT_FILE)), nullptr);

    // Alt+R and Alt+S, typed on the keyboard, reach the station's start and
    // stop ahead of the menu bar's mnemonics.
    frame.ShowTimeHistoryView();
    frame.Raise();
    frame.SetFocus();
    PumpEvents(100);
    wxUIActionSimulator keys;
    keys.Char('r', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return frame.IsRunning(); }, 5000));
    EXPECT_TRUE(frame.m_Sidebar->GetButton(CSidebar::IDC_START)->IsLatched());
    keys.Char('s', wxMOD_ALT);
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsRunning(); }, 5000));
    EXPECT_TRUE(frame.m_Sidebar->GetButton(CSidebar::IDC_STOP)->IsLatched());
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_IDLE_SECOND));
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_ACQUISITION));
}

TEST(MainFrameMonitoring, TheSimulatedDAQFillsSecondsAndTheStatusBarFollows) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_TEMP_C", "25"}, {"VANTOREL_SIM_RH", "40"}});
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    EXPECT_EQ(frame.m_Statusbar->GetStatusText(), "Stopped");
    ASSERT_TRUE(frame.StartInput());
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_ACQUISITION));
    EXPECT_TRUE(frame.IsFrameTimerRunning(IDT_AUTO_SCROLL));
    EXPECT_TRUE(frame.m_AlertQueue.IsRunning());
    EXPECT_TRUE(frame.m_EnvSensors.IsPolling());
    ASSERT_TRUE(PumpUntil([&] { return frame.m_nUpdateCount >= 3; }, 20000));
    EXPECT_EQ(frame.m_Statusbar->GetStatusText(), "Running...");
    PumpEvents(1500);

    // A second recorded with the sensors' values and a sound level.
    const HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    const int second = g_nLastSecond;
    const HistoryRecord& r = today[static_cast<std::size_t>(second)];
    EXPECT_NEAR(r.TempF, 77.0f, 0.1f);
    EXPECT_NEAR(r.Rh, 40.0f, 0.1f);
    EXPECT_GT(r.Spl, 0.0f);

    frame.StopInput();
    EXPECT_FALSE(frame.m_AlertQueue.IsRunning());
    EXPECT_FALSE(frame.m_EnvSensors.IsPolling());
    EXPECT_EQ(frame.m_Statusbar->GetStatusText(), "Stopped");
    // The stop wrote the day.
    const fs::path dayFile = frame.m_History.GetHistoryFileName(platform::CurrentTime());
    EXPECT_EQ(CountLines(dayFile), 86420);

    // Stop, then start again: one poll and one e-mail thread, and a second
    // stop leaves none.
    ASSERT_TRUE(frame.StartInput());
    EXPECT_FALSE(frame.StartInput());
    frame.StopInput();
    EXPECT_FALSE(frame.m_EnvSensors.IsPolling());
}

TEST(MainFrameMonitoring, AStartThatCannotOpenTheDAQStopsWhatItStarted) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_DAQ", "none"}});
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    EXPECT_FALSE(frame.StartInput());
    ASSERT_FALSE(harness.Messages().Shown().empty());
    EXPECT_EQ(harness.Messages().Shown().back().text, MainFrameCore::kCannotOpenDAQText);
    EXPECT_FALSE(frame.IsRunning());
    EXPECT_FALSE(frame.m_AlertQueue.IsRunning());
    EXPECT_FALSE(frame.m_EnvSensors.IsPolling());
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_AUTO_SCROLL));
    EXPECT_FALSE(frame.IsFrameTimerRunning(IDT_ACQUISITION));
}

TEST(MainFrameClose, ClosingStopsTimersJoinsWorkersAndWritesDayAndSettings) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    ASSERT_TRUE(frame.StartInput());
    ASSERT_TRUE(PumpUntil([&] { return frame.m_nUpdateCount >= 2; }, 20000));
    const fs::path dayFile = frame.m_History.GetHistoryFileName(platform::CurrentTime());
    const fs::path config = frame.m_szConfigFile;
    const fs::path profile = frame.m_szProfilePath;
    fs::remove(config);
    harness.Close();
    EXPECT_EQ(GetMainFrame(), nullptr);
    EXPECT_EQ(CountLines(dayFile), 86420);
    EXPECT_TRUE(fs::exists(config));
    EXPECT_TRUE(fs::exists(profile));
}

TEST(MainFrameStartup, AConfigurationFileOnTheCommandLineStillMakesTheActivitiesScreen) {
    SimulatedHardwareScope hardware;
    vantorel::test::TempFolder folder;
    const fs::path file = folder.Path() / "room.cfg";
    FrameSetup setup;
    setup.configure = [&](MainFrameState& settings) {
        settings.m_bEnableAutoScroll = 1;
        settings.m_nAutoScrollTimeSpanMinutes = 17;
        settings.SaveConfiguration(file);
    };
    setup.commandLine = file.string();
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    EXPECT_EQ(frame.m_nAutoScrollTimeSpanMinutes, 17);
    ASSERT_NE(frame.m_PActivityScreen, nullptr);
    EXPECT_EQ(frame.m_nDisplayMode, DisplayModeActivities);
    EXPECT_TRUE(frame.m_PActivityScreen->IsShown());
}
