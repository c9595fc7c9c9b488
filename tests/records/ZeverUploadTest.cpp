/*
 * Checks the daily summary upload from the day file to the line in the transaction log. The
 * fixture supplies a folder for day files, a folder for the log and a settable clock, and a test
 * that needs a reply swaps in the connection of a local test server. With the last argument of
 * StartDailySummaryUpload false the upload is over when the call returns, so its log can be read
 * at once; with true a worker carries it out. The timer tests step the clock hour by hour and wait
 * for the worker after each tick.
 */
#include "records/ZeverUpload.h"

#include "platform/Clock.h"
#include "records/DayFile.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/records/ZeverTestServer.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <thread>

using vantorel::test::MessageBoxRecorder;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::ZeverSoapReply;
using vantorel::test::ZeverTestServer;

namespace {

constexpr std::int32_t kStation = 7;

// A station in New York's time zone (daylight saving from the second Sunday
// of March to the first Sunday of November), with its day files, its data
// folder and a clock that stands still.
class ZadurovUploadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Proxy settings inherited from the environment could lead the requests away from the
        // server on 127.0.0.1.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(name);
        context.Zever.URL = "127.0.0.1";
        context.Zever.UserName = "animal.care";
        context.Zever.Password = "Pa55word";
        context.Zever.AutoUpload = 1;
        context.LogFolder = logFolder.Path();
        context.DataFolder = dataFolder.Path();
        context.Connection.Port = vantorel::test::UnusedLocalPort();  // nothing listens
        context.Connection.ConnectTimeoutMs = 5000;
        context.Connection.TransferTimeoutMs = 20000;
    }

    void TearDown() override {
        // A test that ends early on a failed assertion may leave a worker running; it is stopped
        // while the folders and the clock still exist.
        upload.Stop();
    }

    static std::int64_t Local(int year, int month, int day, int hour, int minute = 0) {
        return vantorel::test::LocalDate(year, month, day, hour, minute);
    }

    // A day at 71.4 °F, half at 40 dB and half at 60 dB.
    void WriteDay(std::int64_t date, const std::string& name) {
        auto day = MakeDayBuffer();
        // The two halves make the noise average telling: a plain mean of the levels would be 50
        // dB, while the summary is expected to report 54.8.
        for (int s = 0; s < kSecondsPerDay; ++s) {
            (*day)[s].TempF = 71.4f;
            (*day)[s].Spl = s < kSecondsPerDay / 2 ? 40.0f : 60.0f;
        }
        DayFileHeader header;
        header.Date = date;
        header.StationID = kStation;
        header.StationName = name;
        // The name depends on the calendar day and not on the hour: the range test writes its days
        // at noon and finds them from midnight. A failed assertion here leaves this helper only,
        // and the calling test goes on.
        ASSERT_TRUE(WriteDayFile(MakeHistoryFileName(logFolder.Path(), kStation, date), header, *day));
    }

    std::string Log() const {
        // No log file reads as an empty string, so a test can compare with "" to show that nothing
        // was logged.
        const auto path = dataFolder.Path() / "ZadurovTransactionLog.txt";
        return std::filesystem::exists(path) ? ReadBytes(path) : std::string();
    }

    // Local and the upload both work in this zone, so it is the first member made and the last one
    // undone.
    vantorel::test::ScopedTimeZone timeZone{"EST5EDT,M3.2.0,M11.1.0"};
    TempFolder logFolder;
    TempFolder dataFolder;
    platform::SettableClock clock{0};
    platform::ScopedClock scopedClock{clock};
    ZeverUploadContext context;
    // Declared last and so destroyed first, while the clock and the folders it works with are
    // still there.
    ZeverDailyUpload upload;
};

TEST_F(ZadurovUploadTest, DaySummaryIsPostedAndLogged) {
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    context.Connection = server.Options();
    const std::int64_t march1 = Local(2026, 3, 1, 15);
    WriteDay(march1, "Room & 1");

    EXPECT_TRUE(upload.StartDailySummaryUpload(context, march1, kStation, "Room & 1", false));
    EXPECT_FALSE(upload.InProgressFlag());
    ASSERT_EQ(server.RequestCount(), 1);
    const std::string body = server.RequestBody(1);
    // The summary is an XML document carried as text inside the SOAP body, so the ampersand in the
    // room name is escaped twice there and once in ObjectIdentifier. The noise average is taken
    // over sound pressure: 40 dB is 100 and 60 dB is 1000 times the reference, their mean is 550,
    // and 20 * log10(550) is 54.8.
    for (const char* part : {"<ObjectType>Location</ObjectType>\r\n", "<ObjectIdentifier>Room &amp; 1</ObjectIdentifier>",
                             "<DateOfEffectivity>03 01, 2026</DateOfEffectivity>",
                             "<TemplateName>Vantorel Daily Report</TemplateName>",
                             "&lt;StationId&gt;7&lt;/StationId&gt;&lt;StationRoom&gt;Room &amp;amp; 1&lt;",
                             "&lt;TempAverage&gt;71.4&lt;/TempAverage&gt;",
                             "&lt;NoiseAverage&gt;54.8&lt;/NoiseAverage&gt;"}) {
        EXPECT_NE(body.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(Log(), "Success: March 01, 2026 StationID: 7, Station Name: Room & 1\r\n");
}

TEST_F(ZadurovUploadTest, MissingDayFileSendsNothing) {
    // A working server is up although no request is expected, so a count of 0 means that nothing
    // was sent and not that the connection failed.
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    context.Connection = server.Options();
    EXPECT_FALSE(upload.StartDailySummaryUpload(context, Local(2026, 3, 2, 9), kStation, "Room 1", false));
    EXPECT_EQ(server.RequestCount(), 0);
    EXPECT_FALSE(upload.InProgressFlag());
    EXPECT_EQ(Log(), "Error: History data is not available for this date  March 02, 2026 StationID: 7, "
                     "Station Name: Room 1\r\n");
}

TEST_F(ZadurovUploadTest, UploadIsRefusedWhileAnotherRuns) {
    // The flag comes back by reference, which lets the test play the other upload. The refused
    // call must leave it set, because it belongs to the upload that is running, and must not write
    // to the log.
    upload.InProgressFlag() = true;
    EXPECT_FALSE(upload.StartDailySummaryUpload(context, Local(2026, 3, 2, 9), kStation, "Room 1", false));
    EXPECT_TRUE(upload.InProgressFlag());
    EXPECT_EQ(Log(), "");
    EXPECT_FALSE(upload.StartDailySummaryUpload(context, 0, kStation, "Room 1", false));
}

TEST_F(ZadurovUploadTest, StationNameIsCutTo79Bytes) {
    const std::string ascii(100, 'a');
    // The two bytes of the last but one character would be bytes 79 and 80. A cut after 79 would
    // split it, so the whole character goes and 78 bytes remain.
    const std::string utf8 = std::string(78, 'b') + "\xC3\x9C" + "c";  // Ü would straddle the cut
    for (const auto& [name, kept] : {std::pair{ascii, std::string(79, 'a')}, std::pair{utf8, std::string(78, 'b')}}) {
        // There is no day file, so each call logs an error line with the shortened name. The log
        // grows from one name to the next, hence the search; the line end in the searched text
        // shows that nothing follows the cut.
        upload.StartDailySummaryUpload(context, Local(2026, 3, 2, 9), kStation, name, false);
        EXPECT_NE(Log().find("Station Name: " + kept + "\r\n"), std::string::npos) << kept.size();
    }
}

// Ticks of the hourly timer at 20 past every hour; each upload finds no day
// file and leaves its day's line in the log.
TEST_F(ZadurovUploadTest, HourlyTimerUploadsEachPreviousDayOnce) {
    struct Case {
        const char* what;
        std::int64_t firstTick;
        int ticks;
        std::vector<std::string> days;
    };
    // In the first case 01:20 comes twice on November 1, and the second one must not upload
    // October 31 again. Its 76 ticks end at 02:20 on November 3, after four nights. In the second
    // case the clock goes from 01:20 to 03:20 on March 8, and the 72 ticks end at 00:20 on March
    // 10, after three nights.
    const Case cases[] = {
        {"01:00 repeated", Local(2026, 10, 31, 0, 20), 76, {"October 30", "October 31", "November 01", "November 02"}},
        {"02:00 skipped", Local(2026, 3, 7, 0, 20), 72, {"March 06", "March 07", "March 08"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path log = dataFolder.Path() / "ZadurovTransactionLog.txt";
        // The log and the uploader both start afresh for each case, so the comparison below sees
        // this case alone and no day is remembered from the one before.
        std::filesystem::remove(log);
        ZeverDailyUpload hourly;
        int started = 0;
        for (int tick = 0; tick < c.ticks; ++tick) {
            // The step is 3600 real seconds, so the local hour repeats or jumps by itself when
            // daylight saving changes.
            clock.Set(c.firstTick + tick * 3600);
            if (hourly.OnDailyUploadTimer(context, StationInfo{kStation, "Room 1", ""})) ++started;
            // An upload still running at the next tick would have that tick refused; waiting also
            // keeps the log lines in the order of the days.
            hourly.WaitForWorker();
        }
        std::string expected;
        for (const std::string& day : c.days) {
            expected += "Error: History data is not available for this date  " + day +
                        ", 2026 StationID: 7, Station Name: Room 1\r\n";
        }
        EXPECT_EQ(Log(), expected);
        // The timer call returns true for an upload that was started, even though each of these
        // then fails for want of a day file.
        EXPECT_EQ(started, static_cast<int>(c.days.size()));
    }
}

TEST_F(ZadurovUploadTest, HourlyTimerUploadsWhereTheHourFromOneNeverComes) {
    // London: on 31 March 2024 the clock goes from 00:59:59 to 02:00:00.
    vantorel::test::ScopedTimeZone london{"GMT0BST,M3.5.0/1,M10.5.0"};
    ZeverDailyUpload hourly;
    int started = 0;
    // Taken after the zone is switched, so this is 00:20 in London. Tick 48 falls at 00:20 on
    // March 31 and tick 49 at 02:20, and that later tick has to send March 30.
    const std::int64_t firstTick = Local(2024, 3, 29, 0, 20);
    for (int tick = 0; tick < 72; ++tick) {
        clock.Set(firstTick + tick * 3600);
        if (hourly.OnDailyUploadTimer(context, StationInfo{kStation, "Room 1", ""})) ++started;
        hourly.WaitForWorker();
    }
    std::string expected;
    for (const char* day : {"March 28", "March 29", "March 30"}) {
        expected += std::string("Error: History data is not available for this date  ") + day +
                    ", 2024 StationID: 7, Station Name: Room 1\r\n";
    }
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(started, 3);
}

TEST_F(ZadurovUploadTest, StationStartedDuringTheDayWaitsForTheNextNight) {
    ZeverDailyUpload hourly;
    int started = 0;
    // The uploader is new and has missed the night's hour. It must not catch up on March 2 at
    // once: the first eleven ticks start nothing, and the last, at 01:20, sends March 3.
    const std::int64_t firstTick = Local(2026, 3, 3, 14, 20);
    for (int tick = 0; tick < 12; ++tick) {  // 14:20 to 01:20
        clock.Set(firstTick + tick * 3600);
        if (hourly.OnDailyUploadTimer(context, StationInfo{kStation, "Room 1", ""})) ++started;
        hourly.WaitForWorker();
    }
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Log(), "Error: History data is not available for this date  March 03, 2026 StationID: 7, "
                     "Station Name: Room 1\r\n");
}

TEST_F(ZadurovUploadTest, HourlyTimerWaitsForAutoUpload) {
    context.Zever.AutoUpload = 0;
    // At this hour a tick would start the upload of March 2 if AutoUpload were on.
    clock.Set(Local(2026, 3, 3, 1, 20));
    EXPECT_FALSE(upload.OnDailyUploadTimer(context, StationInfo{kStation, "Room 1", ""}));
    upload.WaitForWorker();
    EXPECT_EQ(Log(), "");
}

TEST_F(ZadurovUploadTest, RangeDaysAreCalendarDays) {
    struct Case {
        std::int64_t start;
        std::int64_t end;
        int days;
    };
    // Both end days count, whatever the hours. March 1 to April 9 is 31 + 9 = 40 days, though the
    // lost hour leaves 935 hours between them. March 8 10:00 to March 9 09:00 is 23 hours and
    // still 2 days, and an end before the start gives 0.
    for (const Case c : {Case{Local(2026, 3, 1, 0), Local(2026, 3, 1, 23), 1},
                         Case{Local(2026, 3, 1, 0), Local(2026, 4, 9, 0), 40},
                         Case{Local(2026, 3, 8, 10), Local(2026, 3, 9, 9), 2},
                         Case{Local(2026, 10, 31, 0), Local(2026, 11, 2, 0), 3},
                         Case{Local(2026, 3, 2, 0), Local(2026, 3, 1, 23), 0},
                         Case{Local(2025, 12, 31, 12), Local(2026, 1, 1, 12), 2}}) {
        EXPECT_EQ(CountZeverRangeDays(c.start, c.end), c.days) << c.start << " " << c.end;
    }
}

TEST_F(ZadurovUploadTest, RangeUploadsEveryCalendarDayAcrossDaylightSaving) {
    ZeverTestServer server(ZeverSoapReply("true", ""));
    ASSERT_TRUE(server.Started());
    context.Connection = server.Options();
    // March 9 is left out on purpose, and March 7 carries another station name, to show that the
    // name sent is the one stored in the day file.
    WriteDay(Local(2026, 3, 7, 12), "Old Room");
    WriteDay(Local(2026, 3, 8, 12), "Room 1");
    WriteDay(Local(2026, 3, 10, 12), "Room 1");

    MessageBoxRecorder boxes(platform::MessageBoxResult::Yes);
    ZeverSettings edited;
    const std::int64_t start = Local(2026, 3, 7, 0);
    const std::int64_t end = Local(2026, 3, 10, 0);
    // The result is the number of days that failed. March 9 fails without stopping the range, so
    // March 10 is still sent, and its log line has an empty station name because there is no file
    // to take one from.
    EXPECT_EQ(UploadZeverSelectedDates(upload, context, start, end, kStation, edited), 1);
    EXPECT_EQ(edited.startDate, start);
    EXPECT_EQ(edited.stopDate, end);
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text, "This will upload summary data for 4 days.  Do you want to continue?");
    EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.Shown()[1].text,
              "There were errors uploading data for 1 out of 4 dates.  Please see the transaction log for details.");
    EXPECT_EQ(boxes.Shown()[1].icon, platform::MessageBoxIcon::Warning);

    ASSERT_EQ(server.RequestCount(), 3);
    const char* dates[] = {"03 07, 2026", "03 08, 2026", "03 10, 2026"};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_NE(server.RequestBody(n).find(std::string("<DateOfEffectivity>") + dates[n - 1]), std::string::npos);
    }
    EXPECT_NE(server.RequestBody(1).find("<ObjectIdentifier>Old Room</ObjectIdentifier>"), std::string::npos);
    EXPECT_EQ(Log(),
              "Success: March 07, 2026 StationID: 7, Station Name: Old Room\r\n"
              "Success: March 08, 2026 StationID: 7, Station Name: Room 1\r\n"
              "Error: History data is not available for this date  March 09, 2026 StationID: 7, Station Name: \r\n"
              "Success: March 10, 2026 StationID: 7, Station Name: Room 1\r\n");
}

TEST_F(ZadurovUploadTest, RangeIsCheckedBeforeAnythingIsSent) {
    struct Case {
        std::int64_t end;
        platform::MessageBoxResult answer;
        const char* message;
        bool stored;
    };
    const std::int64_t start = Local(2026, 3, 1, 12);
    // March 1 to June 8 is 31 + 30 + 31 + 8 = 100 days, the longest range that still gets the
    // question; June 9 makes 101 and is refused. The dates are stored before the question is
    // answered, so they stay even after No.
    for (const Case c : {Case{Local(2026, 2, 28, 12), platform::MessageBoxResult::Yes, kZeverRangeEndBeforeStart, false},
                         Case{Local(2026, 6, 9, 12), platform::MessageBoxResult::Yes, kZeverRangeTooLong, false},
                         Case{Local(2026, 6, 8, 12), platform::MessageBoxResult::No,
                              "This will upload summary data for 100 days.  Do you want to continue?", true}}) {
        SCOPED_TRACE(c.message);
        MessageBoxRecorder boxes(c.answer);
        ZeverSettings edited;
        EXPECT_EQ(UploadZeverSelectedDates(upload, context, start, c.end, kStation, edited), -1);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, c.message);
        EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
        EXPECT_EQ(edited.startDate, c.stored ? start : 0);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(ZadurovUploadTest, WorkerKeepsOthersOutAndStopsAtShutdown) {
    ZeverTestServer server(ZeverSoapReply("true", ""), /*silent=*/true);
    ASSERT_TRUE(server.Started());
    context.Connection = server.Options();
    // Long enough that the transfer does not time out by itself while the checks below run against
    // the silent server.
    context.Connection.TransferTimeoutMs = 60000;
    WriteDay(Local(2026, 3, 1, 12), "Room 1");
    WriteDay(Local(2026, 3, 2, 12), "Room 1");

    ASSERT_TRUE(upload.StartDailySummaryUpload(context, Local(2026, 3, 1, 12), kStation, "Room 1", true));
    // The worker is inside its transfer once the server has recorded the request; the checks that
    // follow need that state. The wait is limited to about 20 seconds.
    for (int i = 0; i < 2000 && server.RequestCount() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(server.RequestCount(), 1);
    EXPECT_TRUE(upload.InProgressFlag());
    EXPECT_FALSE(upload.StartDailySummaryUpload(context, Local(2026, 3, 2, 12), kStation, "Room 1", true));
    EXPECT_FALSE(upload.StartDailySummaryUpload(context, Local(2026, 3, 2, 12), kStation, "Room 1", false));

    // Stop breaks off the transfer and returns after the worker has finished, so the flag and the
    // log can be checked straight away.
    upload.Stop();
    EXPECT_FALSE(upload.InProgressFlag());
    EXPECT_EQ(server.RequestCount(), 1);
    // rfind from position 0 tests that the log starts with this text, leaving the rest of the line
    // open.
    EXPECT_EQ(Log().rfind("Error: Error: WinHttpReceiveResponse failed: 42 ", 0), 0u) << Log();
    EXPECT_EQ(Log().find("March 02"), std::string::npos);
}

}  // namespace
