// The main frame as a window: its start-up, its timers, the display modes
// and what each shows, the layout of its children, the commands of its menus
// and keys, monitoring on the simulated DAQ, and its closing.

#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "framecore/ProcessingSettingsCopies.h"
#include "framecore/StationIdentity.h"
#include "app/Sidebar.h"
#include "app/Statusbar.h"
#include "widgets/ToolBtn.h"
#include "app/Toolbar.h"
#include "generatorwindows/SigGenDialogs.h"
#include "platform/Clock.h"
#include "plotwindows/OverlayDialogs.h"
#include "plots/PlotOptionsPages.h"
#include "plotwindows/PlotSceneRenderer.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"
#include "recordwindows/DataLogDialogs.h"
#include "records/DayFile.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/html/helpctrl.h>
#include <wx/html/helpdata.h>
#include <wx/html/helpwnd.h>
#include <wx/html/htmlwin.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/modalhook.h>
#include <wx/testing.h>
#include <wx/uiaction.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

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

// The station notices the DAQ coming and going: its frame watches the
// sound cards.
TEST(MainFrameStartup, TheStationWatchesTheSoundCards) {
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.watchSoundCards = true;  // as the program starts its frame
    FrameHarness harness(setup);
    EXPECT_TRUE(harness.Frame().IsWatchingSoundCards());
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
    ASSERT_TRUE(PumpUntil([&] { return frame.GetClientSize() == setup.clientSize; }, 5000))
        << frame.GetClientSize().x << " x " << frame.GetClientSize().y;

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
    EXPECT_EQ(frame.m_Toolbar->GetRect(), wxRect(214, 0, 1200 - 214, 32));
    EXPECT_EQ(frame.m_Statusbar->GetRect(), wxRect(0, setup.clientSize.y - 26, 1200, 26));
    EXPECT_EQ(frame.m_Sidebar->GetRect(), wxRect(0, 0, 214, setup.clientSize.y - 26));
    EXPECT_EQ(frame.m_PHistoryPlot[0]->GetPosition(), wxPoint(214, 32));
    SaveWindowPng(&frame, "main-frame-time-history-with-bars");
}

namespace {

// Where a header text lies in its plot: its left and right edge, drawn in
// the plot's font (the readout font is 15 pixels high on the screen).
std::pair<int, int> HeaderTextExtent(TSeriesPlot& plot, const std::string& text) {
    const SceneFonts fonts = MakeSceneFonts(15);
    wxClientDC dc(&plot);
    for (const auto& item : plot.GetHeader().Scene.Items) {
        const auto* shown = std::get_if<SceneText>(&item);
        if (shown == nullptr || shown->Text != text) continue;
        dc.SetFont(fonts.Of(shown->Font));
        const int width = dc.GetTextExtent(wxString::FromUTF8(shown->Text)).x;
        const int left = shown->Align == SceneAlign::Center ? shown->At.x - width / 2 : shown->At.x;
        return {left, left + width};
    }
    ADD_FAILURE() << "no header text \"" << text << "\"";
    return {0, 0};
}

}  // namespace

// The time-history view with the toolbar shown, on the screens the program
// meets and in a window narrower than the screen: the button bar lies beside
// the side panel, not over its logo, and the header's date and its
// previous-day button lie right of the zoom buttons.
TEST(MainFrameLayout, TheToolbarLeavesTheLogoAndTheHeaderDateIsWhole) {
    vantorel::test::ShiftedClock clock(2026, 9, 30, 12);  // the widest month's name
    const wxSize sizes[] = {{1280, 740}, {1920, 1020}, {1160, 700}};
    for (const wxSize size : sizes) {
        SCOPED_TRACE(size.x);
        SimulatedHardwareScope hardware;
        FrameSetup setup;
        setup.clientSize = size;
        FrameHarness harness(setup);
        CMainFrame& frame = harness.Frame();
        frame.m_bShowButtonBar = 1;  // the configuration always hides it
        frame.ShowTimeHistoryView();
        ASSERT_TRUE(PumpUntil([&] { return frame.GetClientSize() == size; }, 5000));
        PumpEvents(100);

        ASSERT_TRUE(frame.m_Toolbar->IsShown());
        const wxRect logo(frame.m_Sidebar->GetPosition(), frame.m_Sidebar->GetLogoSize());
        EXPECT_GT(logo.width, 100);
        EXPECT_FALSE(frame.m_Toolbar->GetRect().Intersects(logo));
        EXPECT_EQ(frame.m_Toolbar->GetRect(), wxRect(214, 0, size.x - 214, 32));

        TSeriesPlot& top = *frame.m_PHistoryPlot[0];
        const std::string date = FormatShownDate(frame.m_History.m_tHistoryShown);
        const auto [left, right] = HeaderTextExtent(top, date);
        const wxWindow* zoom = top.FindWindow(TSeriesPlot::IDC_ZOOM_FULL);
        const wxWindow* previousDay = top.FindWindow(TSeriesPlot::IDC_PREVIOUS_DAY);
        ASSERT_NE(zoom, nullptr);
        ASSERT_NE(previousDay, nullptr);
        EXPECT_GT(left, zoom->GetRect().GetRight()) << date;
        EXPECT_GT(previousDay->GetRect().x, zoom->GetRect().GetRight());
        EXPECT_LT(right, previousDay->GetRect().x + 200);  // between the day buttons
        if (size.x >= 1280) {
            EXPECT_LT(right, HeaderTextExtent(top, "Current").first) << date;
        }
        SaveWindowPng(&frame, "main-frame-time-history-toolbar-" + std::to_string(size.x));
    }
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
    // The keys go where the focus is.
    PumpUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus != nullptr && wxGetTopLevelParent(focus) == &frame;
    }, 3000);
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
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);  // the seconds and the day file of one day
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

    // A second recorded once the sensors have been read, with their values
    // and a sound level.
    const HistoryDayBuffer& today = *frame.m_History.m_HistoryToday;
    auto latest = [&]() -> const HistoryRecord& { return today[static_cast<std::size_t>(g_nLastSecond)]; };
    ASSERT_TRUE(PumpUntil([&] { return latest().TempF != 0.0f && latest().Rh != 0.0f; }, 20000));
    const HistoryRecord& r = latest();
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
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);  // the close writes the day it was started on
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

// Every context id that a plot's Help command or a dialog's Help button
// passes opens its own topic: the page of that topic, with its text, never
// an empty page or the contents.
TEST(MainFrameHelp, EveryHelpContextOfTheProgramOpensItsOwnTopic) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    struct Topic {
        int context;
        const char* page;
        const char* title;
    };
    const Topic topics[] = {
        {TSeriesPlot::kPlotHelpContext, "history-plot.html", "Time-history plots"},
        {TTessalPlot::kPlotHelpContext, "spectrum-plot.html", "Spectrum plot"},
        {kSpectrumPlotOptionsHelpTopic, "spectrum-options.html", "Spectrum plot options"},
        {kHistoryPlotOptionsHelpTopic, "history-options.html", "Time-history plot options"},
        {TOverlayDialog::kHelpContext, "overlays.html", "Overlays"},
        {kProcessingSettingsHelpTopics[PageEmailAlerts], "settings-alerts.html", "Email Alerts settings"},
        {kProcessingSettingsHelpTopics[PageNoiseAndVibration], "settings-noise.html", "Noise and Vibration settings"},
        {kProcessingSettingsHelpTopics[PageCalibration], "settings-calibration.html", "Calibration settings"},
        {kProcessingSettingsHelpTopics[PageDevice], "settings-device.html", "Device settings"},
        {CDataLoggingMainDlg::kHelpContext, "datalogging.html", "Data logging"},
        {CTones::kHelpContext, "gen-tones.html", "Tones"},
        {CFreqSweep::kHelpContext, "gen-freqsweep.html", "Frequency sweep"},
        {CFreqStep::kHelpContext, "gen-freqstep.html", "Frequency step"},
        {CLevelSweep::kHelpContext, "gen-levelsweep.html", "Level sweep"},
        {CSigGenOutputLevelDlg::kHelpContext, "gen-outputlevel.html", "Generator output level"},
    };
    std::set<int> contexts;
    for (const Topic& topic : topics) {
        SCOPED_TRACE(topic.context);
        contexts.insert(topic.context);
        frame.ShowHelpTopic(topic.context);
        auto opened = [&] {
            wxHtmlHelpController* controller = frame.HelpController();
            if (controller == nullptr || controller->GetHelpWindow() == nullptr) return false;
            const wxHtmlWindow* page = controller->GetHelpWindow()->GetHtmlWindow();
            return page != nullptr && wxFileName(page->GetOpenedPage()).GetFullName() == topic.page;
        };
        PumpUntil(opened, 5000);
        wxHtmlHelpController* help = frame.HelpController();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->GetHelpWindow(), nullptr);
        wxHtmlWindow* html = help->GetHelpWindow()->GetHtmlWindow();
        ASSERT_NE(html, nullptr);
        EXPECT_EQ(wxFileName(html->GetOpenedPage()).GetFullName(), topic.page);
        EXPECT_EQ(html->GetOpenedPageTitle(), topic.title);
        EXPECT_GT(html->ToText().length(), 100u) << html->ToText();
        if (topic.context == TTessalPlot::kPlotHelpContext) {
            SaveWindowPng(help->GetFrame(), "help-window-spectrum-plot");
        }
    }
    // The help book maps exactly these ids, each to one page. (An entry
    // without an id of its own takes the one before it, so every group
    // entry names the id of its own page.)
    std::map<int, std::set<wxString>> mapped;
    const wxHtmlHelpDataItems& items = frame.HelpController()->GetHelpWindow()->GetData()->GetContentsArray();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].id > 0) mapped[items[i].id].insert(items[i].page);
    }
    std::set<int> ids;
    for (const auto& [id, pages] : mapped) {
        ids.insert(id);
        EXPECT_EQ(pages.size(), 1u) << id;
    }
    EXPECT_EQ(ids, contexts);
    EXPECT_TRUE(harness.Messages().Shown().empty());
}

namespace {

// The first book control under window (depth first).
wxBookCtrlBase* FindBook(wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window)) return book;
    for (wxWindow* child : window->GetChildren()) {
        if (wxBookCtrlBase* book = FindBook(child)) return book;
    }
    return nullptr;
}

}  // namespace

// F1 opens the help on its index, also when a topic has opened it before.
TEST(MainFrameHelp, F1OpensTheIndex) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        if (round == 1) {
            frame.ShowHelpTopic(TSeriesPlot::kPlotHelpContext);
            PumpEvents(100);
        }
        frame.SendCommand(ID_HELP_CONTENTS);
        wxBookCtrlBase* book = nullptr;
        ASSERT_TRUE(PumpUntil([&] {
            wxHtmlHelpController* help = frame.HelpController();
            book = help != nullptr && help->GetHelpWindow() != nullptr ? FindBook(help->GetHelpWindow()) : nullptr;
            return book != nullptr && book->GetSelection() != wxNOT_FOUND;
        }, 5000));
        EXPECT_EQ(book->GetPageText(static_cast<std::size_t>(book->GetSelection())), "Index");
        PumpEvents(100);
        SaveWindowPng(frame.HelpController()->GetFrame(), "help-window-index");
    }
    EXPECT_TRUE(harness.Messages().Shown().empty());
}

namespace {

// PATH set to one folder while it lives.
class ScopedPath {
public:
    explicit ScopedPath(const fs::path& folder) {
        const char* previous = std::getenv("PATH");
        m_previous = previous != nullptr ? previous : "";
        ::setenv("PATH", folder.c_str(), 1);
    }
    ~ScopedPath() { ::setenv("PATH", m_previous.c_str(), 1); }
    ScopedPath(const ScopedPath&) = delete;
    ScopedPath& operator=(const ScopedPath&) = delete;

private:
    std::string m_previous;
};

}  // namespace

// Help, License Agreement: the licence opens in the desktop's program for
// text; without one (no opener, or an opener that finds no program) a
// message names the file.
TEST(MainFrameHelp, LicenseAgreementOpensTheFileOrSaysWhyNot) {
    struct Case {
        const char* name;
        const char* opener;  // the script of the folder's xdg-open; null: none
        bool message;
    };
    const Case cases[] = {
        {"NoOpener", nullptr, true},
        {"OpenerFindsNoProgram", "#!/bin/sh\nexit 3\n", true},
        {"OpenerShowsIt", "#!/bin/sh\nprintf '%s' \"$1\" > \"${0%/*}/opened\"\n", false},
    };
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantorel::test::TempFolder bin;
        if (c.opener != nullptr) {
            std::ofstream(bin.Path() / "xdg-open") << c.opener;
            fs::permissions(bin.Path() / "xdg-open", fs::perms::owner_all);
        }
        const std::size_t before = harness.Messages().Shown().size();
        ScopedPath path(bin.Path());
        frame.SendCommand(ID_LICENSE_AGREEMENT);
        if (c.message) {
            ASSERT_TRUE(PumpUntil([&] { return harness.Messages().Shown().size() > before; }, 10000));
            const std::string text = harness.Messages().Shown().back().text;
            EXPECT_NE(text.find("No program to show text documents is installed."), std::string::npos) << text;
            EXPECT_NE(text.find("disclaim.txt\""), std::string::npos) << text;
            EXPECT_EQ(harness.Messages().Shown().back().caption, "Vantorel");
        } else {
            // The shell makes the file before printf fills it (in one write).
            const fs::path openedFile = bin.Path() / "opened";
            ASSERT_TRUE(PumpUntil(
                [&] {
                    std::error_code error;
                    const auto size = fs::file_size(openedFile, error);
                    return !error && size > 0;
                },
                10000));
            std::ifstream opened(openedFile);
            const std::string file((std::istreambuf_iterator<char>(opened)), std::istreambuf_iterator<char>());
            EXPECT_EQ(fs::path(file).filename(), "disclaim.txt");
            EXPECT_TRUE(fs::is_regular_file(file)) << file;
            // The opener's end, once handled, is no failure.
            ASSERT_TRUE(PumpUntil([] { return CMainFrame::LicenceOpenersRunning() == 0; }, 10000));
            EXPECT_EQ(harness.Messages().Shown().size(), before);
        }
    }
}

namespace {

// The files of a folder tree whose names start with prefix.
std::vector<fs::path> FilesNamed(const fs::path& folder, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// The seconds of a day file that hold a vibration value.
std::vector<HistoryRecord> VibrationSeconds(const fs::path& file) {
    auto day = MakeDayBuffer();
    EXPECT_TRUE(ReadHistoryDataFile(file, *day).Ok) << file;
    std::vector<HistoryRecord> seconds;
    for (const HistoryRecord& r : *day) {
        if (r.VibMilliG != 0.0f) seconds.push_back(r);
    }
    return seconds;
}

}  // namespace

// A fresh home starts from the installation's stock configuration; with
// nothing changed in any dialog, 1 mV at 20 Hz from a 100 mV/g accelerometer
// is recorded as 10 milli-g and, as velocity, 0.0981 m/s^2 / (2 pi 20 Hz).
TEST(MainFrameFirstRun, AFreshHomeRecordsTheAccelerometerInItsUnitsFromTheFirstSecond) {
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);  // the seconds and the day file of one day
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_ACCEL_MV", "1"}, {"VANTOREL_SIM_ACCEL_HZ", "20"}});
    FrameSetup setup;
    setup.autostart = true;  // as the stock file has it
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    EXPECT_FLOAT_EQ(frame.m_Calibration[1].CalRatio, 6250.0f);
    ASSERT_TRUE(frame.IsRunning());
    const auto measured = [&] {
        int count = 0;
        for (const HistoryRecord& r : *frame.m_History.m_HistoryToday) count += r.VibMilliG != 0.0f;
        return count;
    };
    ASSERT_TRUE(PumpUntil([&] { return measured() >= 6; }, 60000));
    frame.StopInput();
    const auto seconds = VibrationSeconds(frame.m_History.GetHistoryFileName(platform::CurrentTime()));
    ASSERT_GE(seconds.size(), 6u);
    // The first seconds of a run may average a block that is still filling.
    for (std::size_t i = 2; i < seconds.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(seconds[i].VibMilliG, 10.0f, 0.5f);
        EXPECT_NEAR(seconds[i].VelUms, 780.6f, 39.0f);
    }
}

// A first start whose Station ID is left at 0 measures but writes nothing:
// no day file, no network copy, no data log. Once an ID is entered, the day
// so far is written under it, and so is every second after.
TEST(MainFrameFirstRun, NothingIsWrittenUnderStationIdZeroAndTheDayGoesToTheIdEntered) {
    // Mid-morning on every run: network copies pause around midnight, and the
    // seconds and the day file are those of one day.
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);
    SimulatedHardwareScope hardware;
    int asked = 0;
    class AnswerStationInfo : public wxModalDialogHook {
    public:
        explicit AnswerStationInfo(int& asked) : m_asked(asked) { Register(); }
        ~AnswerStationInfo() override { Unregister(); }

    protected:
        int Enter(wxDialog* dialog) override {
            auto* info = dynamic_cast<CStationInfoDlg*>(dialog);
            if (info == nullptr) return wxID_NONE;
            // The first time the user leaves the dialog; the second time 27.
            if (++m_asked == 1) return wxID_CANCEL;
            info->GetIdEdit()->ChangeValue("27");
            info->GetNameEdit()->ChangeValue("Room 27");
            EXPECT_TRUE(info->AcceptFields());
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}

    private:
        int& m_asked;
    } hook(asked);

    FrameSetup setup;
    setup.stationID = 0;
    setup.autostart = true;
    fs::path networkFolder;
    setup.configure = [&](MainFrameState& settings) {
        networkFolder = settings.m_szDataFolder / "Net";
        fs::create_directories(networkFolder);
        settings.m_Paths.EnableNetworkLog = 1;
        settings.m_Paths.NetworkLogFolder = networkFolder;
        settings.SavePathsProfile(settings.m_szProfilePath);
        settings.m_DataLog.Active = 1;
        settings.m_DataLog.Channel[0].Enable = 1;
        settings.m_DataLog.Channel[0].LogFileName = "Microphone";
    };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    ASSERT_EQ(asked, 1);
    EXPECT_EQ(frame.m_Station.StationID, 0);
    ASSERT_TRUE(frame.IsRunning());
    const auto measured = [&] {
        int count = 0;
        for (const HistoryRecord& r : *frame.m_History.m_HistoryToday) count += r.Spl != 0.0f;
        return count;
    };
    ASSERT_TRUE(PumpUntil([&] { return measured() >= 3; }, 60000));
    // The save and copy timers come round while the ID is still 0.
    frame.m_History.OnHistorySaveTimer();
    frame.m_History.WaitForBackgroundWork();  // a copy waits for the write
    frame.m_History.OnNetworkCopyTimer();
    frame.m_History.WaitForBackgroundWork();
    const fs::path log = frame.m_Paths.LogFolder;
    EXPECT_TRUE(fs::is_empty(log)) << FilesNamed(log, "").size();
    EXPECT_TRUE(fs::is_empty(networkFolder));
    int firstMeasured = -1;
    for (int s = 0; s < kSecondsPerDay && firstMeasured < 0; ++s) {
        if ((*frame.m_History.m_HistoryToday)[static_cast<std::size_t>(s)].Spl != 0.0f) firstMeasured = s;
    }

    // The ID is entered: the next save writes the whole day under it.
    frame.OnStationInformation();
    ASSERT_EQ(frame.m_Station.StationID, 27);
    const int before = measured();
    ASSERT_TRUE(PumpUntil([&] { return measured() >= before + 2; }, 60000));
    frame.m_History.OnHistorySaveTimer();
    frame.m_History.WaitForBackgroundWork();  // a copy waits for the write
    frame.m_History.OnNetworkCopyTimer();
    frame.m_History.WaitForBackgroundWork();
    const fs::path dayFile = frame.m_History.GetHistoryFileName(platform::CurrentTime());
    EXPECT_EQ(dayFile.filename().string().rfind("Station_27_", 0), 0u) << dayFile;
    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(dayFile, *day).Ok);
    EXPECT_NE((*day)[static_cast<std::size_t>(firstMeasured)].Spl, 0.0f);
    EXPECT_TRUE(fs::exists(networkFolder / dayFile.filename()));
    EXPECT_FALSE(FilesNamed(log, "Microphone").empty());
    harness.Close();
    EXPECT_TRUE(FilesNamed(harness.Home(), "Station_0").empty());
}
