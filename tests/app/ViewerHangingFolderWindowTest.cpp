// The Station Viewer on a shared folder that stops answering (a network mount
// whose server went away holds every look at its files in the kernel): the
// window thread never waits on it. Reads that can come later run on workers
// while the window thread goes on, and show the right day when the folder
// answers again, the latest choice over an earlier one; what cannot go on
// without the answer waits a bounded time and says which folder did not
// answer; SIGTERM still closes the Viewer by its own close.

#include "app/MainFrame.h"

#include "app/FrameViewHosts.h"
#include "app/NotesDialogs.h"
#include "app/Sidebar.h"
#include "app/Statusbar.h"
#include "app/TessalApp.h"
#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/Text.h"
#include "platform/WindowPost.h"
#include "recordwindows/ReportWindows.h"
#include "records/StationFolder.h"
#include "tests/app/ViewerReads.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/DialogAnswer.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/WindowTestSupport.h"
#include "plotwindows/SeriesPlot.h"
#include "widgets/DateControl.h"

#include <wx/calctrl.h>
#include <wx/listctrl.h>
#include <wx/timer.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <ostream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::HangingFolder;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::PumpUntilRead;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::StationDay;
using vantorel::test::TempFolder;
using vantorel::test::Watchdog;
using vantorel::test::WriteStationDay;
using vantorel::test::WriteViewerFixtureFolder;

namespace {

// While the folder holds a read, the read waits on a worker and the window
// thread goes on: its posted tasks run and its timers fire. The read must
// have reached the folder within heldWithinMs.
void ExpectWindowThreadGoesOn(const HangingFolder& hanging, int heldWithinMs) {
    ASSERT_TRUE(PumpUntil([&hanging] { return hanging.Waiting() > 0; }, heldWithinMs)) << "nothing reads the folder";
    bool posted = false;
    bool fired = false;
    platform::PostToWindowThread([&posted] { posted = true; });
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&fired](wxTimerEvent&) { fired = true; });
    timer.StartOnce(30);
    EXPECT_TRUE(PumpUntil([&] { return posted && fired; }, 5000));
    EXPECT_GT(hanging.Waiting(), 0) << "the folder was read elsewhere";
}

// The Viewer with its list read and station 3's today shown, on a folder the
// test can hold.
class ViewerOnAHeldFolder : public vantorel::test::ViewerOnFixtureFolder {
public:
    ViewerOnAHeldFolder() {
        EXPECT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
        frame->m_Sidebar->SelectStation(3);
        EXPECT_TRUE(PumpUntilRead(*frame));
        SetSharedFolderWait(300ms);
    }
    ~ViewerOnAHeldFolder() override {
        SetSharedFolderWait(3000ms);
        if (hanging) hanging->Release();
        if (frame != nullptr) PumpUntilRead(*frame);
        harness.reset();
        hanging.reset();
        platform::JoinAbandonedThreads();
    }

    void Hold() { hanging = std::make_unique<HangingFolder>(network.Path()); }

    void ExpectWindowThreadFree() { ExpectWindowThreadGoesOn(*hanging, 5000); }

    void PickCalendarDay(std::int64_t date) {
        calendar->SetDate(DateOfTime(date));
        wxCalendarEvent pick(calendar, calendar->GetDate(), wxEVT_CALENDAR_SEL_CHANGED);
        calendar->GetEventHandler()->ProcessEvent(pick);
    }
    const HistoryRecord& Shown(int second) const {
        return (*frame->m_History.m_HistoryShown)[static_cast<std::size_t>(second)];
    }
    bool ShowsDay(std::int64_t date) const { return IsSameLocalDate(frame->m_History.m_tHistoryShown, date); }

    Watchdog watchdog{30s, "the Viewer on a held folder"};
    std::unique_ptr<HangingFolder> hanging;
    std::unique_ptr<vantorel::test::DialogAnswer<CShowSpecialNotesDialog>> notesShown;
};

// One place that reads the folder while the user waits for its answer: what
// starts it, what it shows once the folder answers, and whether the status
// bar says the Viewer is reading meanwhile (the station list says so in the
// plots instead).
struct HeldRead {
    const char* name;
    std::function<void(ViewerOnAHeldFolder&)> prepare;  // before the folder is held
    std::function<void(ViewerOnAHeldFolder&)> start;
    std::function<bool(ViewerOnAHeldFolder&)> shown;
    bool statusReading;
};

void PrintTo(const HeldRead& place, std::ostream* out) { *out << place.name; }

class ViewerHeldRead : public ViewerOnAHeldFolder, public ::testing::WithParamInterface<HeldRead> {
public:
    // The station list's day files written again with three hours today.
    static void NewCopyOfStation3(ViewerOnAHeldFolder& t) {
        WriteStationDay(t.network.Path(), 3, t.today, "Room 3", *StationDay(3), 10800);
    }
    static bool ShowsTheNewCopy(ViewerOnAHeldFolder& t) { return t.Shown(9000).Spl == 43.0f; }
};

const HeldRead kHeldReads[] = {
    {"ACalendarDay", {}, [](auto& t) { t.PickCalendarDay(AddCalendarDays(t.today, -2)); },
     [](auto& t) {
         return t.ShowsDay(AddCalendarDays(t.today, -2)) && t.Shown(3599).Spl == 43.0f && t.Shown(3600) == HistoryRecord{};
     },
     true},
    {"AStationChosen", {}, [](auto& t) { t.frame->m_Sidebar->SelectStation(7); },
     [](auto& t) { return t.frame->m_nCurrentStationID == 7 && t.Shown(7100).Spl == 47.0f; }, true},
    {"ThePreviousDay", {}, [](auto& t) { t.frame->m_Sidebar->OnPreviousDay(); },
     [](auto& t) { return t.ShowsDay(AddCalendarDays(t.today, -1)) && t.Shown(3599).Spl == 43.0f && t.Shown(5000) == HistoryRecord{}; },
     true},
    {"RefreshOfTheShownFile", ViewerHeldRead::NewCopyOfStation3,
     [](auto& t) { t.frame->SendCommand(ID_REFRESH_CURRENT_FILE); }, ViewerHeldRead::ShowsTheNewCopy, true},
    {"TheRefreshTimer", ViewerHeldRead::NewCopyOfStation3, [](auto& t) { t.frame->OnTimer(IDT_VIEWER_REFRESH); },
     ViewerHeldRead::ShowsTheNewCopy, true},
    {"TheStationList",
     [](auto& t) { WriteStationDay(t.network.Path(), 1, t.today, "Room 1", *StationDay(1), 60); },
     [](auto& t) {
         t.frame->SendCommand(ID_REFRESH_ALL_FILES);
         EXPECT_TRUE(t.frame->m_Sidebar->IsReadingStationFiles());
     },
     [](auto& t) { return t.list->GetItemCount() == 4 && t.frame->m_Sidebar->GetStationCount() == 4; }, false},
    {"TheCalendarsMarks",
     [](auto& t) {
         WriteStationDay(t.network.Path(), 3, vantorel::test::LocalDate(2026, 2, 15, 12, 0, 0), "Room 3",
                         *StationDay(3), 60);
     },
     [](auto& t) { t.frame->m_Sidebar->SetCalendarDate(vantorel::test::LocalDate(2026, 2, 20, 12, 0, 0)); },
     [](auto& t) {
         const CSidebar& panel = *t.frame->m_Sidebar;
         return panel.IsCalendarDayMarked(15) && !panel.IsCalendarDayMarked(14) && !panel.IsCalendarDayMarked(20);
     },
     false},
    {"TheSpecialNotes",
     [](auto& t) {
         t.notesShown = std::make_unique<vantorel::test::DialogAnswer<CShowSpecialNotesDialog>>(
             [](CShowSpecialNotesDialog&) { return wxID_OK; });
     },
     [](auto& t) { t.frame->m_Sidebar->OnSpecialNotes(); }, [](auto& t) { return t.notesShown->Seen(); }, false},
};

TEST_P(ViewerHeldRead, TheWindowThreadGoesOnAndTheAnswerShowsWhenTheFolderAnswers) {
    const HeldRead& place = GetParam();
    if (place.prepare) place.prepare(*this);
    Hold();
    place.start(*this);
    ExpectWindowThreadFree();
    EXPECT_FALSE(place.shown(*this));
    if (place.statusReading) {
        EXPECT_TRUE(frame->IsReadingSharedFolder());
        EXPECT_EQ(frame->m_Statusbar->GetStatusText(), CStatusbar::kReadingText);
    }
    if (place.name == std::string("ACalendarDay")) {
        frame->m_bShowStatusbar = 1;  // as the user may show it: both say so
        frame->RecalcLayout();
        PumpEvents(100);
        SaveWindowPng(frame, "viewer-reading-a-held-folder");
    }
    hanging->Release();
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_TRUE(place.shown(*this));
    EXPECT_EQ(frame->m_Statusbar->GetStatusText(), "Stopped");
    EXPECT_TRUE(harness->Messages().Shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Places, ViewerHeldRead, testing::ValuesIn(kHeldReads),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// What the header and the plots show while a read is held: the header names
// the station and day asked for at once, so the plots hold no other
// station's or day's curves meanwhile (they are empty until the read comes);
// a new copy of the day shown keeps its curves under its own name.
struct HeaderDuringRead {
    const char* name;
    std::function<void(ViewerOnAHeldFolder&)> start;
    std::int32_t station;  // named by the header, during and after
    int daysBack;          // the day named, before today
    float noiseDuring;     // the noise plot at second 100 while held (dB x 100)
    float noiseAfter;
};

void PrintTo(const HeaderDuringRead& c, std::ostream* out) { *out << c.name; }

class ViewerHeaderDuringRead : public ViewerOnAHeldFolder, public ::testing::WithParamInterface<HeaderDuringRead> {
public:
    SeriesHeaderInputs Header() const { return MakeFrameSeriesPlotHost()->GetHeaderInputs(frame->m_SeriesOptions[0]); }
    float Noise(int second) const { return frame->m_PHistorySeries[HistorySeriesNoise]->GetSampleValue(second, false); }
};

const HeaderDuringRead kHeadersDuringRead[] = {
    {"AnotherStation", [](auto& t) { t.frame->m_Sidebar->SelectStation(7); }, 7, 0, 0.0f, 4700.0f},
    {"AnotherDay", [](auto& t) { t.PickCalendarDay(AddCalendarDays(t.today, -2)); }, 3, 2, 0.0f, 4300.0f},
    {"TheDayShownAgain", [](auto& t) { t.frame->SendCommand(ID_REFRESH_CURRENT_FILE); }, 3, 0, 4300.0f, 4300.0f},
};

TEST_P(ViewerHeaderDuringRead, NameTheSameStationAndDayAsThePlots) {
    const HeaderDuringRead& c = GetParam();
    ASSERT_EQ(frame->m_nDisplayMode, DisplayModeTimeHistory);
    ASSERT_EQ(Noise(100), 4300.0f);  // station 3's today
    const std::string day = FormatShownDate(AddCalendarDays(today, -c.daysBack));
    Hold();
    c.start(*this);
    ExpectWindowThreadFree();
    ASSERT_TRUE(frame->IsReadingSharedFolder());
    SeriesHeaderInputs header = Header();
    EXPECT_EQ(header.StationID, c.station);
    EXPECT_EQ(header.ShownDate, "Reading " + day + "...");
    EXPECT_EQ(Noise(100), c.noiseDuring);
    if (c.name == std::string("AnotherStation")) {
        PumpEvents(200);
        SaveWindowPng(frame, "viewer-header-during-a-held-read");
    }
    hanging->Release();
    ASSERT_TRUE(PumpUntilRead(*frame));
    header = Header();
    EXPECT_EQ(header.StationID, c.station);
    EXPECT_EQ(header.StationName, "Room " + std::to_string(c.station));
    EXPECT_EQ(header.ShownDate, day);
    EXPECT_EQ(Noise(100), c.noiseAfter);
    if (c.name == std::string("AnotherStation")) {
        PumpEvents(200);
        SaveWindowPng(frame, "viewer-header-after-the-read");
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, ViewerHeaderDuringRead, testing::ValuesIn(kHeadersDuringRead),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Choices made while an earlier read hangs: once the folder answers, the
// latest choice shows, never the day of an earlier one over it, and the
// earlier one's "no data" message never comes.
TEST_F(ViewerOnAHeldFolder, TheLatestChoiceWinsOverAnEarlierReadThatHung) {
    Hold();
    frame->m_Sidebar->SelectStation(9);  // no file today: its read would say "no data"
    ExpectWindowThreadFree();
    frame->m_Sidebar->SelectStation(7);
    PickCalendarDay(AddCalendarDays(today, -2));
    hanging->Release();
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ(frame->m_nCurrentStationID, 7);
    EXPECT_EQ(frame->m_szCurrentStationName, "Room 7");
    EXPECT_TRUE(ShowsDay(AddCalendarDays(today, -2)));
    EXPECT_EQ(Shown(100).Spl, 47.0f);
    EXPECT_EQ(Shown(5000), HistoryRecord{});  // that day's hour, not today's two
    EXPECT_TRUE(harness->Messages().Shown().empty());
    // Let any posted answer of the earlier reads come: nothing changes.
    PumpEvents(200);
    EXPECT_EQ(frame->m_nCurrentStationID, 7);
    EXPECT_EQ(Shown(100).Spl, 47.0f);
}

// Another folder chosen while the former one holds the station scan: its
// list comes at once, without waiting for the former folder.
TEST_F(ViewerOnAHeldFolder, AnotherFolderIsListedWithoutWaitingForTheFormerOne) {
    TempFolder other;
    WriteStationDay(other.Path(), 11, today, "Room 11", *StationDay(11), 60);
    Hold();
    frame->SendCommand(ID_REFRESH_ALL_FILES);
    ExpectWindowThreadFree();
    frame->m_Paths.NetworkLogFolder = other.Path();
    frame->m_Sidebar->RefreshStationList();
    ASSERT_TRUE(PumpUntilRead(*frame));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), "Room 11");
    EXPECT_GT(hanging->Waiting(), 0);  // the former folder still holds its scan, given up
}

// The report's set-up cannot go on without the stations: it waits a bounded
// time, then says which folder does not answer and offers none.
TEST_F(ViewerOnAHeldFolder, TheReportSetUpSaysTheFolderDoesNotAnswer) {
    Hold();
    ReportSettings settings;
    const auto started = std::chrono::steady_clock::now();
    CReportsConfigDialog setUp(frame, &settings, network.Path(), {0.0f, 86400.0f});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(setUp.GetStations().empty());
    ASSERT_EQ(harness->Messages().Shown().size(), 1u);
    EXPECT_EQ(harness->Messages().Shown()[0].text,
              platform::Format(kSharedFolderSilentText, network.Path().c_str()));
    hanging->Release();
}

// A Viewer started while the folder does not answer shows its window and
// says that it reads the station files; the list comes when the folder
// answers.
TEST(ViewerStartingOnAHeldFolder, ShowsItsWindowAndListsTheStationsOnceTheFolderAnswers) {
    Watchdog watchdog{30s, "a Viewer started on a held folder"};
    vantorel::test::ShiftedClock clock{2026, 3, 10, 12};
    SimulatedHardwareScope hardware;
    TempFolder network;
    WriteViewerFixtureFolder(network.Path(), platform::CurrentTime(), 7200);
    HangingFolder hanging(network.Path());
    FrameSetup setup;
    setup.configure = [&network](MainFrameState& settings) { settings.m_Paths.NetworkLogFolder = network.Path(); };
    FrameHarness harness(setup);
    CMainFrame& frame = harness.Frame();
    // A start reaches the folder later than a click.
    ExpectWindowThreadGoesOn(hanging, 10000);
    EXPECT_TRUE(frame.IsShown());
    EXPECT_TRUE(frame.m_Sidebar->IsReadingStationFiles());
    EXPECT_EQ(frame.m_Sidebar->GetStationCount(), 0);
    hanging.Release();
    ASSERT_TRUE(PumpUntilRead(frame));
    EXPECT_EQ(frame.m_Sidebar->GetStationCount(), 3);
}

// SIGTERM closes the Viewer by its own close within 5 s while reads of the
// shown day, the list and the calendar hang.
TEST_F(ViewerOnAHeldFolder, SigtermClosesTheViewerWhileItsReadsHang) {
    const fs::path profile = frame->m_szProfilePath;
    fs::remove(profile);
    CTessalApp::InstallCloseSignals();
    Hold();
    frame->m_Sidebar->SelectStation(7);
    frame->SendCommand(ID_REFRESH_ALL_FILES);
    ExpectWindowThreadFree();
    const auto signalled = std::chrono::steady_clock::now();
    std::raise(SIGTERM);
    ASSERT_TRUE(PumpUntil([] { return GetMainFrame() == nullptr; }, 10000));
    frame = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, 5s);
    EXPECT_TRUE(fs::exists(profile)) << "the close did not write the settings";
    hanging->Release();
    EXPECT_GE(platform::JoinAbandonedThreads(), 1u);
}

}  // namespace
