// The Station Viewer's side of the frame's toolkit-free work: the refresh
// timer that follows the shown station's day, the day read from the network
// folder, the note of a day recorded without velocity, and the composite
// alert pass on its worker.

#include "framecore/MainFrameCore.h"

#include "platform/Clock.h"
#include "platform/WindowPost.h"
#include "platform/FileWorker.h"
#include "platform/Text.h"
#include "records/CompositeAlerts.h"
#include "records/DayFile.h"
#include "records/StationFolder.h"
#include "tests/framecore/FakeFrame.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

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

    // Vibration counts above 0.01 milli-g, velocity above 0.01 um/s; the
    // file's decimals hold 0.01 exactly.
    struct Row {
        float vibMilliG;
        float velUms;
        bool note;
    };
    const Row rows[] = {{0.01f, 0.0f, false}, {0.011f, 0.0f, true}, {3.0f, 0.01f, true}, {3.0f, 0.011f, false}};
    frame.m_SeriesOptions[4].VibrationDisplayMode = 1;
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(platform::Format("vibration %g, velocity %g", row.vibMilliG, row.velUms));
        ClearDayBuffer(*day);
        (*day)[200].VibMilliG = row.vibMilliG;
        (*day)[300].VelUms = row.velUms;
        const std::int64_t rowDate = LocalDate(2019, 6, 1 + i);
        WriteStationDay(frame, rowDate, *day);
        frame.timedMessages.clear();
        frame.ShowHistoryDate(rowDate);
        ASSERT_TRUE(WaitUntil(shown, true));
        EXPECT_EQ(frame.timedMessages.size(), row.note ? 1u : 0u);
    }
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

namespace {

// The Viewer's frame as its program builds it, from the Viewer's stock
// configuration, on a shared folder of its own, whose e-mails go to a
// stand-in sender that keeps the file it is handed.
class ViewerFrameMail : public ::testing::Test {
protected:
    ViewerFrameMail() {
        frame.m_Paths.NetworkLogFolder = folder.Path() / "Network";
        fs::create_directories(frame.m_Paths.NetworkLogFolder);
        const fs::path sender = folder.Path() / "vorsend";
        // The file is moved in whole, so the test never reads half of it.
        const std::string sent = Sent().string();
        vantorel::test::WriteBytes(sender, "#!/bin/sh\nfor last; do :; done\ncp \"$last\" \"" + sent +
                                               ".part\" && mv \"" + sent + ".part\" \"" + sent + "\"\nexit 1\n");
        fs::permissions(sender, fs::perms::owner_all);
        // The stock configuration has composite alerts on, so the frame has
        // started its e-mail thread: the sender and its timing are changed
        // only while that thread is stopped.
        const bool running = frame.m_AlertQueue.IsRunning();
        frame.m_AlertQueue.StopEmailThread();
        frame.m_AlertQueue.SetSenderPath(sender);
        frame.m_AlertQueue.SetTiming(vantorel::test::FastSenderTiming(500));
        if (running) frame.m_AlertQueue.StartEmailThread();
    }

    fs::path Sent() const { return folder.Path() / "sent.txt"; }
    // The Composite Email Alerts dialog's OK with these settings and one
    // recipient: the frame's own queue takes them.
    void AcceptCompositeSettings(const CompositeAlertSettings& settings) {
        EmailAlertSettings email = frame.m_EmailSettings;
        email.ToAddress[0] = "keeper@example.org";
        AcceptCompositeAlertSettings(settings, email, frame.m_CompositeAlerts, frame.m_EmailSettings);
        ASSERT_TRUE(StartCompositeAlertEmails(frame.m_AlertQueue, frame.m_Station, frame.m_EmailSettings,
                                              frame.m_Paths.LogFolder, frame.m_Paths.TempFolder));
    }
    fs::path PassLog() const { return frame.m_Paths.LogFolder / kCompositeAlertLogName; }

    TempHome home;
    InstalledClock clock{LocalDate(2026, 3, 10, 10, 1, 0)};
    vantorel::test::TempFolder folder;
    FakeFrame frame{"VantorelStationViewer"};
};

// What a pass posts, kept.
class TestAlertPoster final : public AlertPoster {
public:
    void PostAlert(AlertRecord record) override { Records.push_back(record); }
    std::vector<AlertRecord> Records;
};

// Stations 7 (the Sentry) and 8 over 5.0 milli-g at 10:00:30.
void WriteStationsOverThreshold(const fs::path& network, bool withSentry) {
    for (const std::int32_t id : {7, 8}) {
        if (id == 7 && !withSentry) continue;
        auto day = MakeDayBuffer();
        for (int s = 0; s < 36100; ++s) {
            (*day)[static_cast<std::size_t>(s)] = HistoryRecord{41.0f, 1.0f, 70.0f, 40.0f, 310.0f, 0, 0.2f};
        }
        (*day)[36030].VibMilliG = id == 7 ? 9.25f : 7.5f;
        vantorel::test::WriteStationDay(network, id, LocalDate(2026, 3, 10, 12, 0, 0), "Room " + std::to_string(id),
                                        *day, 36100);
    }
}

struct ViewerMailCase {
    const char* name;
    bool sentryFile;           // the Sentry's day file is there
    std::int32_t missingCount;  // the Sentry's missing-file counter before the pass
    const char* subject;
    std::vector<std::string> bodyParts;  // in this order
};

void PrintTo(const ViewerMailCase& c, std::ostream* out) { *out << c.name; }

class ViewerFrameMailCases : public ViewerFrameMail, public ::testing::WithParamInterface<ViewerMailCase> {};

const ViewerMailCase kViewerMails[] = {
    {"CompositeAlert", true, 0, "Vantorel Composite High Vibration Alert",
     {"<< Vantorel Composite ALERT >>\r\n\r\nDate: March 10 2026 10:00:30\r\nAlert Condition: Vibration level HIGH\r\n",
      "Sentry Station Information\r\n   Station ID: 7\r\n   Station Name: Room 7\r\n   Alert Threshold Level: 5.00\r\n"
      "   Max Vibration Level Reached: 9.25\r\n",
      "Alert condition detected on 1 of 1 Secondary Stations\r\n",
      "Secondary Station 1 Information\r\n   Station ID: 8\r\n   Station Name: Room 8\r\n   Alert Detected: YES\r\n",
      "Station Viewer application.\r\n"}},
    {"SystemError", false, 15, "Vantorel Composite Alert - System Error Condition",
     {"<< Vantorel Composite Alert SYSTEM ERROR >>\r\n\r\n   Date: March 10 2026 10:01:00\r\n\r\n",
      "Sentry Station Information\r\n   Station ID: 7\r\n",
      "Error Condition: Sentry Station data file not found!\r\nFilename: ", "Station_7_Date_2026_03_10",
      "Station Viewer application.\r\n"}},
};

}  // namespace

// The frame's own queue (not one a test makes) writes the Viewer's e-mails:
// a pass that the timer starts ends with the composite subject and body in
// the file handed to the sender.
TEST_P(ViewerFrameMailCases, ThePassesEmailIsTheViewersOwn) {
    const ViewerMailCase& c = GetParam();
    WriteStationsOverThreshold(frame.m_Paths.NetworkLogFolder, c.sentryFile);
    CompositeAlertSettings settings = frame.m_CompositeAlerts;
    settings.Sentry = {1, 7, 5.0f};
    settings.Secondary[0] = {1, 8, 5.0f};
    AcceptCompositeSettings(settings);
    frame.m_CompositeAlerts.Sentry.MissingCount = c.missingCount;
    frame.OnTimer(IDT_COMPOSITE_ALERTS);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(Sent()); }, true, std::chrono::seconds(15)))
        << vantorel::test::ReadBytes(PassLog());
    const std::string mail = vantorel::test::ReadBytes(Sent());
    EXPECT_EQ(mail.rfind(std::string(c.subject) + "\r\nkeeper@example.org\r\n\r\n", 0), 0u) << mail;
    std::size_t at = 0;
    for (const std::string& part : c.bodyParts) {
        const std::size_t found = mail.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing in order: " << part << "\n" << mail;
        at = found + part.size();
    }
    EXPECT_EQ(mail.find("<< Vantorel ALERT >>"), std::string::npos);
    EXPECT_EQ(mail.find("Duration:"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Mails, ViewerFrameMailCases, testing::ValuesIn(kViewerMails),
                         [](const auto& row) { return std::string(row.param.name); });

// A fresh Viewer's stock configuration has composite alerts on and no
// Sentry chosen (ID 0; station IDs start at 1): its passes read, log and
// post nothing, even with a recipient set and the missing-file counter due.
TEST_F(ViewerFrameMail, WithoutASentryNoPassReadsLogsOrMails) {
    ASSERT_EQ(frame.m_CompositeAlerts.Enable, 1);
    ASSERT_EQ(frame.m_CompositeAlerts.Sentry.StationID, 0);
    EXPECT_TRUE(frame.m_AlertQueue.IsRunning());
    AcceptCompositeSettings(frame.m_CompositeAlerts);
    frame.m_CompositeAlerts.Sentry.MissingCount = 15;
    frame.m_CompositeAlerts.Sentry.StaleCount = 15;
    const CompositeAlertSettings before = frame.m_CompositeAlerts;
    for (int minute = 1; minute <= 3; ++minute) {
        clock.Advance(60000);
        frame.OnTimer(IDT_COMPOSITE_ALERTS);
        EXPECT_FALSE(frame.m_CompositePass.IsBusy());
        platform::RunPostedWindowTasks();
    }
    // The pass itself, as the timer's worker would run it.
    CompositeAlertSettings settings = before;
    TestAlertPoster posted;
    ProcessCompositeAlerts(settings, {frame.m_Paths.NetworkLogFolder, frame.m_Paths.LogFolder, 0}, posted);
    EXPECT_TRUE(posted.Records.empty());
    EXPECT_EQ(settings, before);
    EXPECT_EQ(frame.m_CompositeAlerts, before);
    EXPECT_EQ(frame.m_AlertQueue.GetWriteIndex(), 0);
    EXPECT_FALSE(fs::exists(PassLog()));
    EXPECT_EQ(frame.timers.count(IDT_COMPOSITE_ALERTS), 1u);  // it looks again once a Sentry is chosen

    // Chosen: the next pass reads the folder and logs the missing file.
    CompositeAlertSettings chosen = frame.m_CompositeAlerts;
    chosen.Sentry.StationID = 7;
    AcceptCompositeSettings(chosen);
    frame.OnTimer(IDT_COMPOSITE_ALERTS);
    ASSERT_TRUE(WaitUntil([&] { return !frame.m_CompositePass.IsBusy(); }, true, std::chrono::seconds(10)));
    EXPECT_NE(vantorel::test::ReadBytes(PassLog()).find("Sentry Station data log file not found: "),
              std::string::npos);
    EXPECT_FALSE(fs::exists(Sent()));
}
