// The Station Viewer's side of the frame's toolkit-free work: the refresh
// timer that follows the shown station's day, the day read from the network
// folder, the note of a day recorded without velocity, and the composite
// alert pass on its worker.

#include "app/MainFrameCore.h"

#include "platform/Clock.h"
#include "platform/WindowPost.h"
#include "platform/FileWorker.h"
#include "platform/Text.h"
#include "records/DayFile.h"
#include "records/StationFolder.h"
#include "tests/app/FakeFrame.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>

namespace fs = std::filesystem;
using vantorel::test::FakeFrame;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::TempHome;
using vantorel::test::WaitUntil;

namespace {

// Writes a day of station 7 into the network folder.
void WriteStationDay(const FakeFrame& frame, std::int64_t date, const HistoryDayBuffer& day) {
    DayFileHeader header;
    header.StationID = 7;
    header.StationName = "Room 7";
    fs::create_directories(frame.m_Paths.NetworkLogFolder);
    ASSERT_TRUE(WriteDayFile(frame.m_History.GetHistoryFileName(date, 7), header, day));
}

}  // namespace

TEST(ViewerFrameCore, TheRefreshTimerRereadsTheShownStationsDay) {
    TempHome home;
    InstalledClock clock(LocalDate(2026, 5, 4, 10, 0, 0));
    FakeFrame frame;
    frame.m_nCurrentStationID = 7;
    frame.m_Paths.EnableViewerRefresh = 1;
    frame.ApplySettingsToHistoryForTest();
    auto day = MakeDayBuffer();
    (*day)[30].Spl = 48.0f;
    WriteStationDay(frame, platform::CurrentTime(), *day);
    frame.m_History.m_tHistoryShown = platform::CurrentTime();
    // The read runs on a worker; the day shows once the window thread takes it.
    frame.OnTimer(IDT_VIEWER_REFRESH);
    EXPECT_TRUE(WaitUntil([&] { return frame.m_PHistorySeries[3]->GetSampleValue(30, false) == 4800.0f; }, true,
                          std::chrono::seconds(10)));

    // Switched off: the timer reads nothing.
    (*day)[30].Spl = 52.0f;
    WriteStationDay(frame, platform::CurrentTime(), *day);
    frame.m_Paths.EnableViewerRefresh = 0;
    frame.OnTimer(IDT_VIEWER_REFRESH);
    EXPECT_FLOAT_EQ(frame.m_PHistorySeries[3]->GetSampleValue(30, false), 4800.0f);

    // Just after midnight a shown yesterday moves on to today.
    frame.m_Paths.EnableViewerRefresh = 1;
    clock.Set(LocalDate(2026, 5, 5, 0, 4, 0));
    frame.m_History.m_tHistoryShown = LocalDate(2026, 5, 4, 10, 0, 0);
    frame.OnTimer(IDT_VIEWER_REFRESH);
    EXPECT_TRUE(IsToday(frame.m_History.m_tHistoryShown));
}

TEST(ViewerFrameCore, ADayWithoutVelocityShownAsVelocityGivesTheNote) {
    TempHome home;
    InstalledClock clock(LocalDate(2026, 5, 10, 10, 0, 0));
    FakeFrame frame;
    frame.m_nCurrentStationID = 7;
    frame.ApplySettingsToHistoryForTest();
    auto day = MakeDayBuffer();
    (*day)[100].VibMilliG = 3.0f;
    const std::int64_t date = LocalDate(2019, 5, 4);
    WriteStationDay(frame, date, *day);
    frame.m_SeriesOptions[4].VibrationDisplayMode = 1;
    // The day is read on a worker and shown on the window thread.
    const auto shown = [&frame] { return !frame.IsReadingSharedFolder(); };
    frame.ShowHistoryDate(date);
    ASSERT_TRUE(WaitUntil(shown, true));
    ASSERT_EQ(frame.timedMessages.size(), 1u);
    EXPECT_EQ(frame.timedMessages[0], "Note: Velocity data is not Available for the selected date (May 04, 2019)");
    EXPECT_TRUE(frame.IsShownDayReadCompletely());
    // Acceleration shown: no note.
    frame.m_SeriesOptions[4].VibrationDisplayMode = 0;
    frame.ShowHistoryDate(date);
    ASSERT_TRUE(WaitUntil(shown, true));
    EXPECT_EQ(frame.timedMessages.size(), 1u);
}

// A report's pages need each day before they go on: its read waits a bounded
// time, and a folder that does not answer by then is named to the user.
TEST(ViewerFrameCore, AReportsDayWaitsABoundedTimeForTheSharedFolder) {
    vantorel::test::Watchdog watchdog(std::chrono::seconds(30), "a report's day in a folder that does not answer");
    TempHome home;
    InstalledClock clock(LocalDate(2026, 5, 10, 10, 0, 0));
    vantorel::test::MessageBoxRecorder boxes;
    FakeFrame frame;
    frame.m_nCurrentStationID = 7;
    frame.ApplySettingsToHistoryForTest();
    auto day = MakeDayBuffer();
    (*day)[100].Spl = 51.0f;
    const std::int64_t date = LocalDate(2026, 5, 4);
    WriteStationDay(frame, date, *day);
    SetSharedFolderWait(std::chrono::milliseconds(200));
    {
        vantorel::test::HangingFolder hanging(frame.m_Paths.NetworkLogFolder);
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(frame.ShowHistoryDateAndWait(date));
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text,
                  platform::Format(kSharedFolderSilentText, frame.m_Paths.NetworkLogFolder.c_str()));
        EXPECT_EQ((*frame.m_History.m_HistoryShown)[100].Spl, 0.0f);
    }
    platform::JoinAbandonedThreads();
    SetSharedFolderWait(std::chrono::milliseconds(3000));
    EXPECT_TRUE(frame.ShowHistoryDateAndWait(date));
    EXPECT_EQ((*frame.m_History.m_HistoryShown)[100].Spl, 51.0f);
    EXPECT_EQ(boxes.Shown().size(), 1u);
}

// The composite pass reads the shared folder on a worker: the timer only
// starts it, and what it found (here the Sentry's missing file, due for its
// error e-mail) reaches the queue and the frame's run state on the window
// thread. A pass whose result has not come in by the shutdown posts nothing.
TEST(ViewerFrameCore, TheCompositePassRunsOnAWorkerAndReportsOnTheWindowThread) {
    TempHome home;
    InstalledClock clock(LocalDate(2026, 3, 10, 10, 1, 0));
    FakeFrame frame;
    frame.m_CompositeAlerts = vantorel::test::TestCompositeSettings(1, 36000);
    frame.m_CompositeAlerts.Sentry.MissingCount = 15;
    const CompositeAlertSettings before = frame.m_CompositeAlerts;
    frame.OnTimer(IDT_COMPOSITE_ALERTS);
    EXPECT_EQ(frame.m_AlertQueue.GetWriteIndex(), 0);
    EXPECT_EQ(frame.m_CompositeAlerts, before);
    ASSERT_TRUE(WaitUntil([&] { return frame.m_AlertQueue.GetWriteIndex() != 0; }, true, std::chrono::seconds(10)));
    ASSERT_EQ(frame.m_AlertQueue.GetWriteIndex(), 1);
    EXPECT_EQ(frame.m_AlertQueue.GetSlot(0).Type, AlertTypeSystemError);
    EXPECT_EQ(frame.m_AlertQueue.GetSlot(0).ErrorKind, 1);
    EXPECT_EQ(frame.m_CompositeAlerts.Sentry.MissingCount, 0);
    EXPECT_EQ(frame.m_CompositeAlerts.Sentry.LastMissingErrorTime, 36060);

    frame.m_CompositeAlerts.Sentry.MissingCount = 15;
    frame.m_CompositeAlerts.Sentry.LastMissingErrorTime = 0;
    frame.OnTimer(IDT_COMPOSITE_ALERTS);
    frame.ShutDown();
    platform::RunPostedWindowTasks();
    EXPECT_EQ(frame.m_AlertQueue.GetWriteIndex(), 1);
}
