// Composite alerts against a settable clock and day files in a network
// folder: the examined range, hold-off, the quiet hours, the ±2 s rule,
// activities, the error e-mails after their count and time, and the log.

#include "records/CompositeAlerts.h"

#include "records/AlertEmailText.h"
#include "records/DayFile.h"
#include "records/StationFolder.h"
#include "platform/Text.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TraceRecorder;
using vantorel::test::WriteStationDay;

namespace {

// Keeps what would go to the e-mail queue, so that a test can count and inspect the alerts without
// any thread or sender.
class RecordingPoster final : public AlertPoster {
public:
    void PostAlert(AlertRecord record) override { posted.push_back(record); }
    std::vector<AlertRecord> posted;
};

constexpr int kSentryID = 1;

// 10 March 2026, a day without a clock change in the usual zones.
std::int64_t At(int hour, int minute, int second) { return LocalDate(2026, 3, 10, hour, minute, second); }
// Serves both as a time of day in the settings and as an index into a day buffer, which holds one
// record per second.
constexpr int Second(int hour, int minute, int second) { return hour * 3600 + minute * 60 + second; }

class CompositeAlerts : public ::testing::Test {
protected:
    // Starts each test at 10:00:00 on a quiet day with the last processed second at the same
    // moment, so a first pass at 10:01 examines exactly one minute. A test then raises single
    // seconds, writes the files and runs passes.
    CompositeAlerts() : clock(At(10, 0, 0)) {
        fs::create_directories(places.NetworkLogFolder);
        fs::create_directories(places.LogFolder);
        c = vantorel::test::TestCompositeSettings(3, Second(10, 0, 0));
        sentry = Quiet();
        for (auto& day : secondaries) day = Quiet();
    }

    // A day of low vibration, 1 milli-g and 40 dB every second.
    static std::unique_ptr<HistoryDayBuffer> Quiet() {
        auto day = MakeDayBuffer();
        // The record starts with SPL, vibration and temperature. 71.6 F is 22.0 C, which the test
        // with Celsius relies on.
        for (HistoryRecord& r : *day) r = HistoryRecord{40.0f, 1.0f, 71.6f, 40.0f, 300.0f, 0, 0.1f};
        return day;
    }
    // Today's files of the Sentry and the three Secondary Stations; the
    // files end after `seconds` seconds.
    void WriteFiles(int seconds = Second(10, 30, 0)) {
        // Changes to the buffers reach a pass only through these files, so a test that edits a
        // buffer later has to write again. Noon only names the day; station IDs 2 to 4 belong to
        // secondaries 0 to 2.
        WriteStationDay(places.NetworkLogFolder, kSentryID, At(12, 0, 0), "Sentry Room", *sentry, seconds);
        for (int i = 0; i < 3; ++i) {
            WriteStationDay(places.NetworkLogFolder, 2 + i, At(12, 0, 0), "Room " + std::to_string(2 + i),
                            *secondaries[static_cast<std::size_t>(i)], seconds);
        }
    }
    fs::path TodayFile(int id) const { return MakeHistoryFileName(places.NetworkLogFolder, id, At(12, 0, 0)); }
    void Pass(int hour, int minute, int second = 0) {
        // The clock has to move first, since the pass takes its "now" from it.
        clock.Set(At(hour, minute, second));
        ProcessCompositeAlerts(c, places, poster);
    }
    std::string Log() const {
        const fs::path log = places.LogFolder / kCompositeAlertLogName;
        return fs::exists(log) ? ReadBytes(log) : std::string();
    }

    TempFolder folder;
    // The last value is the temperature unit, 0 for Fahrenheit. The paths are built from folder,
    // so this has to be declared after it.
    CompositeAlertPlaces places{folder.Path() / "Network", folder.Path() / "Log", 0};
    InstalledClock clock;
    CompositeAlertSettings c;
    RecordingPoster poster;
    std::unique_ptr<HistoryDayBuffer> sentry;
    std::array<std::unique_ptr<HistoryDayBuffer>, 3> secondaries;
};

TEST_F(CompositeAlerts, TheFirstPassExaminesTheSecondsSinceStartUp) {
    WriteFiles();
    TraceRecorder trace;
    Pass(10, 1);
    EXPECT_NE(trace.Text().find("\rProcessing startTime = 10:00:00, stopTime = 10:01:00\n"), std::string::npos);
    // The end of one range is the start of the next, so a pass without an alert still moves on.
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 1, 0));
    EXPECT_TRUE(poster.posted.empty());
    EXPECT_NE(Log().find("Sentry Station - no alerts found\r\n"), std::string::npos);
}

TEST_F(CompositeAlerts, ARangeNeverReachesBackMoreThan240Seconds) {
    WriteFiles(Second(12, 0, 0));
    // A last second later than now can only be from the day before. The range then starts at the
    // 240 s limit: 08:00:00 less 4 minutes is 07:56:00.
    c.LastProcessedSecond = Second(22, 13, 20);  // yesterday evening
    TraceRecorder trace;
    Pass(8, 0);
    EXPECT_NE(trace.Text().find("\rProcessing startTime = 07:56:00, stopTime = 08:00:00\n"), std::string::npos);
    c.LastProcessedSecond = Second(7, 0, 0);  // an hour behind
    Pass(9, 0);
    EXPECT_NE(trace.Text().find("\rProcessing startTime = 08:56:00, stopTime = 09:00:00\n"), std::string::npos);
}

TEST_F(CompositeAlerts, HoldOffAfterAnAlertOnlyMovesTheLastSecond) {
    (*sentry)[Second(10, 0, 30)].VibMilliG = 9.0f;
    (*secondaries[0])[Second(10, 0, 31)].VibMilliG = 8.0f;
    WriteFiles();
    // 1800 s reach from the alert's pass at 10:01 to 10:31. The passes at 10:02 to 10:30 only move
    // the last second, so the pass at 10:31 examines a single minute and not the half hour before
    // it.
    c.HoldOffSecs = 1800;
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(c.HoldOffLeft, 1800);
    for (int minute = 2; minute <= 30; ++minute) {
        TraceRecorder trace;
        Pass(10, minute);
        EXPECT_EQ(trace.Text().find("Processing startTime"), std::string::npos) << minute;
        EXPECT_EQ(c.LastProcessedSecond, Second(10, minute, 0));
    }
    TraceRecorder trace;
    Pass(10, 31);
    EXPECT_NE(trace.Text().find("\rProcessing startTime = 10:30:00, stopTime = 10:31:00\n"), std::string::npos);
    EXPECT_EQ(c.HoldOffLeft, 0);
}

TEST_F(CompositeAlerts, NothingHappensAroundMidnightOrDisabled) {
    WriteFiles();
    for (const auto& [hour, minute] : {std::pair{0, 5}, std::pair{23, 55}}) {
        // The whole record is compared: in the quiet minutes not even the last second moves,
        // unlike outside the active time.
        const CompositeAlertSettings before = c;
        TraceRecorder trace;
        Pass(hour, minute);
        EXPECT_EQ(c, before);
        EXPECT_EQ(trace.Text(), "");
    }
    // Disabled, the pass leaves the settings as they are and writes nothing to the log.
    c.Enable = 0;
    const CompositeAlertSettings before = c;
    Pass(10, 1);
    EXPECT_EQ(c, before);
    EXPECT_EQ(Log(), "");
}

TEST_F(CompositeAlerts, OutsideTheActiveTimeTheLastSecondFollowsTheClock) {
    WriteFiles();
    // Puts the pass before the active time. Because the last second keeps up with the clock, the
    // first pass inside the active time does not go back over the minutes before it.
    c.ActiveStartTime = Second(11, 0, 0);
    TraceRecorder trace;
    Pass(10, 1);
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 1, 0));
    EXPECT_EQ(trace.Text(), "");
}

// When a pass looks at the files: inside the active time, both ends
// included; outside the quiet minutes around midnight (00:00:00 to 00:09:59,
// 23:51:00 to 23:59:59); and from where the last pass ended, never more than
// 240 s back.
enum class PassOutcome {
    Examines,       // reads the files from `from` to now
    OutsideWindow,  // only moves the last second to now
    Quiet,          // changes nothing
};

// Times relative to the pass let one line show the distance that decides the case: -241 is just
// past the 240 s limit.
struct PassCase {
    const char* name;
    int at;             // second of the day of the pass
    int activeStart;    // the active time
    int activeStop;
    int lastProcessed;  // relative to the pass
    PassOutcome outcome;
    int from;           // first second examined, relative to the pass
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const PassCase& k, std::ostream* os) { *os << k.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class CompositePassTimes : public CompositeAlerts, public ::testing::WithParamInterface<PassCase> {};

TEST_P(CompositePassTimes, ExaminesOnlyInsideItsTimesAndFromTheLastPass) {
    const PassCase& k = GetParam();
    // The files end at 10:30, before several of the passes. That does no harm here, as only the
    // traced range and the settings are checked, not what the files hold.
    WriteFiles();
    c.ActiveStartTime = k.activeStart;
    c.ActiveStopTime = k.activeStop;
    c.LastProcessedSecond = k.at + k.lastProcessed;
    const CompositeAlertSettings before = c;
    TraceRecorder trace;
    // Splits the second of the day again: 85859 gives 85859 / 3600 = 23, 1430 % 60 = 50 and 59,
    // thus 23:50:59.
    Pass(k.at / 3600, k.at / 60 % 60, k.at % 60);
    switch (k.outcome) {
    case PassOutcome::Examines:
        EXPECT_NE(trace.Text().find("\rProcessing startTime = " + FormatSecondsOfDay(k.at + k.from) +
                                    ", stopTime = " + FormatSecondsOfDay(k.at) + "\n"),
                  std::string::npos)
            << trace.Text();
        break;
    case PassOutcome::OutsideWindow:
        EXPECT_EQ(trace.Text(), "");
        EXPECT_EQ(c.LastProcessedSecond, k.at);
        break;
    case PassOutcome::Quiet:
        EXPECT_EQ(trace.Text(), "");
        EXPECT_EQ(c, before);
        break;
    }
}

// One past the last second of a day, so that the active time never decides a case that uses it.
constexpr int kWholeDayStop = 86400;

// Both ends of the active time count as inside. A last pass in this very second is not an empty
// range: it is treated like one from the day before and reaches back the full 240 s.
INSTANTIATE_TEST_SUITE_P(
    Edges, CompositePassTimes,
    ::testing::Values(
        PassCase{"OneSecondBeforeTheActiveStart", Second(10, 59, 59), Second(11, 0, 0), Second(12, 0, 0), -60,
                 PassOutcome::OutsideWindow, 0},
        PassCase{"AtTheActiveStart", Second(11, 0, 0), Second(11, 0, 0), Second(12, 0, 0), -60,
                 PassOutcome::Examines, -60},
        PassCase{"AtTheActiveStop", Second(12, 0, 0), Second(11, 0, 0), Second(12, 0, 0), -60, PassOutcome::Examines,
                 -60},
        PassCase{"OneSecondAfterTheActiveStop", Second(12, 0, 1), Second(11, 0, 0), Second(12, 0, 0), -60,
                 PassOutcome::OutsideWindow, 0},
        PassCase{"LastQuietSecondAfterMidnight", Second(0, 9, 59), 0, kWholeDayStop, -60, PassOutcome::Quiet, 0},
        PassCase{"FirstSecondAfterTheQuietMinutes", Second(0, 10, 0), 0, kWholeDayStop, -60, PassOutcome::Examines,
                 -60},
        PassCase{"LastSecondBeforeTheQuietMinutes", Second(23, 50, 59), 0, kWholeDayStop, -60,
                 PassOutcome::Examines, -60},
        PassCase{"FirstQuietSecondBeforeMidnight", Second(23, 51, 0), 0, kWholeDayStop, -60, PassOutcome::Quiet, 0},
        PassCase{"LastPassAtThisSecond", Second(10, 1, 0), 0, kWholeDayStop, 0, PassOutcome::Examines, -240},
        PassCase{"LastPassOneSecondBefore", Second(10, 1, 0), 0, kWholeDayStop, -1, PassOutcome::Examines, -1},
        PassCase{"LastPass240SecondsBefore", Second(10, 1, 0), 0, kWholeDayStop, -240, PassOutcome::Examines, -240},
        PassCase{"LastPass241SecondsBefore", Second(10, 1, 0), 0, kWholeDayStop, -241, PassOutcome::Examines,
                 -240}),
    [](const ::testing::TestParamInfo<PassCase>& param) { return std::string(param.param.name); });

// An error e-mail (here the Sentry's, not updating) needs a count above 15
// and more than 14400 s since the last one; a last e-mail later in the day
// than now was yesterday's, and the day's first waits from 01:00 on.
struct ErrorIntervalCase {
    const char* name;
    std::int32_t countBefore;
    std::int32_t lastErrorTime;  // relative to the pass
    bool sends;
    std::int32_t lastErrorTimeAfter;  // relative to the pass; kFromOneOClock: 01:00 itself
};

// No real difference between two times of a day comes near this value, so it can mark the case
// where the expected time is a fixed 01:00.
constexpr std::int32_t kFromOneOClock = std::numeric_limits<std::int32_t>::min();

void PrintTo(const ErrorIntervalCase& k, std::ostream* os) { *os << k.name; }

class CompositeErrorInterval : public CompositeAlerts, public ::testing::WithParamInterface<ErrorIntervalCase> {};

TEST_P(CompositeErrorInterval, SendsAfterItsCountAndItsTime) {
    const ErrorIntervalCase& k = GetParam();
    // The files end a minute before the pass, so the pass finds nothing new and only the count and
    // the time decide whether the error is sent.
    WriteFiles(Second(10, 0, 0));  // no new data
    const int t = Second(10, 1, 0);
    c.Sentry.StaleCount = k.countBefore;
    c.Sentry.LastStaleErrorTime = t + k.lastErrorTime;
    Pass(10, 1);
    EXPECT_EQ(poster.posted.size(), k.sends ? 1u : 0u);
    // A sent e-mail restarts the count; a pass that sends none adds one, also when only the time
    // held it back.
    EXPECT_EQ(c.Sentry.StaleCount, k.sends ? 0 : k.countBefore + 1);
    // A time later than now is replaced by 3600, 01:00, and the e-mail waits for a later pass;
    // otherwise the time changes only with a send.
    EXPECT_EQ(c.Sentry.LastStaleErrorTime, k.lastErrorTimeAfter == kFromOneOClock ? 3600 : t + k.lastErrorTimeAfter);
}

// The pass itself adds one before the comparison: a count of 15 becomes 16 and is above 15, while
// 14 becomes 15 and is not. Of the two intervals, 14401 s is long enough and 14400 s is not.
INSTANTIATE_TEST_SUITE_P(
    Edges, CompositeErrorInterval,
    ::testing::Values(ErrorIntervalCase{"SixteenthPassMoreThanFourHoursOn", 15, -14401, true, 0},
                      ErrorIntervalCase{"ExactlyFourHoursIsNotEnough", 15, -14400, false, -14400},
                      ErrorIntervalCase{"FifteenthPassIsNotEnough", 14, -14401, false, -14401},
                      ErrorIntervalCase{"LastEmailInThisSecond", 15, 0, false, 0},
                      ErrorIntervalCase{"LastEmailLaterInTheDayWasYesterdays", 15, 1, false, kFromOneOClock}),
    [](const ::testing::TestParamInfo<ErrorIntervalCase>& param) { return std::string(param.param.name); });

// AlertType 8: the Sentry at 75 dB over 70 at 10:00:10; a Secondary counts
// strictly above its threshold within ±2 s of it.
struct SecondaryCase {
    int offset;
    float level;
    bool counts;
};

class CompositeWindow : public CompositeAlerts, public ::testing::WithParamInterface<SecondaryCase> {};

TEST_P(CompositeWindow, ASecondaryCountsStrictlyAboveItsThresholdWithinTwoSeconds) {
    const SecondaryCase& k = GetParam();
    c.AlertType = AlertTypeHighNoise;
    c.Sentry.Threshold = 70.0f;
    c.Secondary[0].Threshold = 70.0f;
    c.Secondary[1].Enable = 0;
    c.Secondary[2].Enable = 0;
    c.HoldOffSecs = 600;
    // The rest of the day stays at 40 dB, so the range holds just this one second above the
    // Sentry's threshold.
    const int a = Second(10, 0, 10);
    (*sentry)[a].Spl = 75.0f;
    (*sentry)[a].Activity = 0;
    (*secondaries[0])[static_cast<std::size_t>(a + k.offset)] = HistoryRecord{k.level, 3.5f, 50.0f, 45.0f, 200.0f, 0, 1.0f};
    WriteFiles();
    Pass(10, 1);
    // Holds for both outcomes: an alert condition that the Secondary Station did not confirm is
    // done with and not examined again.
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 1, 0));
    if (!k.counts) {
        EXPECT_TRUE(poster.posted.empty());
        EXPECT_EQ(c.HoldOffLeft, 0);
        EXPECT_NE(Log().find("Composite Alert NOT found - alert condition found on 0 of 1 secondary stations\r\n"),
                  std::string::npos);
        return;
    }
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.Type, AlertTypeHighNoise);
    EXPECT_EQ(r.Composite, 1);
    EXPECT_EQ(r.Time, At(10, 0, 10));
    EXPECT_EQ(r.Sentry.StationID, kSentryID);
    EXPECT_STREQ(r.Sentry.StationName, "Sentry Room");
    EXPECT_EQ(r.Sentry.Enabled, 1);
    EXPECT_EQ(r.Sentry.AlertFound, 1);
    EXPECT_EQ(r.Sentry.Threshold, 70.0f);
    EXPECT_EQ(r.Sentry.Level, 75.0f);
    EXPECT_EQ(r.Sentry.Spl, 75.0f);
    EXPECT_FLOAT_EQ(r.Sentry.Temperature, 71.6f);
    const CompositeStationResult& s = r.Secondary[0];
    EXPECT_EQ(s.StationID, 2);
    EXPECT_STREQ(s.StationName, "Room 2");
    EXPECT_EQ(s.AlertFound, 1);
    EXPECT_EQ(s.AlertType, AlertTypeHighNoise);
    EXPECT_EQ(s.Level, k.level);
    // 3.5 and 200 were written only to the second at the offset; the quiet seconds hold 1 and 300.
    // They show that the other values of the chosen second are reported too, not just its level.
    EXPECT_EQ(s.Vibration, 3.5f);
    EXPECT_EQ(s.Light, 200.0f);
    EXPECT_EQ(r.Secondary[1].Enabled, 0);
    EXPECT_EQ(c.HoldOffLeft, 600);
    // Latency runs from the alert second to the pass: 10:01:00 less 10:00:10 is 50 s.
    EXPECT_NE(Log().find("Composite Alert found at time = 10:00:10 Latency = 50 seconds\r\n"), std::string::npos);
}

// 2 s before and after are inside the window, 3 s are outside; a level of exactly 70.0 does not
// exceed the threshold.
INSTANTIATE_TEST_SUITE_P(Offsets, CompositeWindow,
                         ::testing::Values(SecondaryCase{2, 72.0f, true}, SecondaryCase{3, 72.0f, false},
                                           SecondaryCase{-2, 72.0f, true}, SecondaryCase{-3, 72.0f, false},
                                           SecondaryCase{0, 70.5f, true}, SecondaryCase{1, 70.0f, false}));

// Levels at seconds around 10:00:10 (vibration, thresholds 5 milli-g): the
// Sentry's alert is its highest second strictly above its threshold, the
// earliest of equal ones; a Secondary's level is its highest within ±2 s,
// again the earliest of equal ones. Each second's light tells which second
// was taken.
struct PeakCase {
    const char* name;
    std::vector<std::pair<int, float>> sentry;     // offset, level
    std::vector<std::pair<int, float>> secondary;  // offset, level
    int alertOffset;                               // -1: no alert
    int secondaryOffset;
};

class CompositePeaks : public CompositeAlerts, public ::testing::WithParamInterface<PeakCase> {};

TEST_P(CompositePeaks, TheEarliestOfTheHighestSecondsStrictlyAboveTheThreshold) {
    const PeakCase& k = GetParam();
    c.Sentry.Threshold = 5.0f;
    c.Secondary[0].Threshold = 5.0f;
    c.Secondary[1].Enable = 0;
    c.Secondary[2].Enable = 0;
    const int a = Second(10, 0, 10);
    auto put = [a](HistoryDayBuffer& day, int offset, float level) {
        HistoryRecord& r = day[static_cast<std::size_t>(a + offset)];
        r.VibMilliG = level;
        // The light marks the second: offset 4 has 504, offset -1 has 499, and an untouched second
        // 300. Equal levels could not otherwise be told apart in the posted record.
        r.Lux = 500.0f + static_cast<float>(offset);
    };
    for (const auto& [offset, level] : k.sentry) put(*sentry, offset, level);
    for (const auto& [offset, level] : k.secondary) put(*secondaries[0], offset, level);
    WriteFiles();
    Pass(10, 1);
    if (k.alertOffset < 0) {
        EXPECT_TRUE(poster.posted.empty());
        EXPECT_NE(Log().find("Sentry Station - no alerts found\r\n"), std::string::npos);
        return;
    }
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.Time, At(10, 0, 10 + k.alertOffset));
    EXPECT_EQ(r.Sentry.Light, 500.0f + static_cast<float>(k.alertOffset));
    EXPECT_EQ(r.Secondary[0].AlertFound, 1);
    EXPECT_EQ(r.Secondary[0].Light, 500.0f + static_cast<float>(k.secondaryOffset));
}

// In the Sentry's tie the Secondary is high at both seconds, so either choice would give an alert,
// and only time and light show that the earlier one was taken.
INSTANTIATE_TEST_SUITE_P(
    Ties, CompositePeaks,
    ::testing::Values(PeakCase{"SentryAtItsThreshold", {{0, 5.0f}}, {{0, 8.0f}}, -1, 0},
                      PeakCase{"SentryJustAboveItsThreshold", {{0, 5.01f}}, {{0, 8.0f}}, 0, 0},
                      PeakCase{"SentryTieTakesTheEarliest", {{0, 9.0f}, {4, 9.0f}}, {{0, 8.0f}, {4, 8.0f}}, 0, 0},
                      PeakCase{"SentryHigherLaterWins", {{0, 9.0f}, {4, 9.5f}}, {{4, 8.0f}}, 4, 4},
                      PeakCase{"SecondaryTieTakesTheEarliest", {{0, 9.0f}}, {{-1, 8.0f}, {1, 8.0f}}, 0, -1},
                      PeakCase{"SecondaryHigherLaterWins", {{0, 9.0f}}, {{-1, 8.0f}, {2, 8.5f}}, 0, 2}),
    [](const ::testing::TestParamInfo<PeakCase>& param) { return std::string(param.param.name); });

TEST_F(CompositeAlerts, TwoOfThreeRequiredSecondaryStations) {
    // Secondaries 0 and 2 peak one second before and after the Sentry, inside the window, and
    // secondary 1 stays below its threshold: two of three, just enough.
    c.RequiredSecondaryStations = 2;
    c.HoldOffSecs = 300;
    const int a = Second(10, 0, 40);
    (*sentry)[a].VibMilliG = 12.0f;
    (*secondaries[0])[a - 1].VibMilliG = 6.0f;
    (*secondaries[2])[a + 1].VibMilliG = 7.0f;
    (*secondaries[1])[a].VibMilliG = 4.5f;  // below its threshold
    WriteFiles();
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.Secondary[0].AlertFound, 1);
    EXPECT_EQ(r.Secondary[2].AlertFound, 1);
    EXPECT_EQ(r.Secondary[2].Level, 7.0f);
    // A station that did not confirm is still listed as enabled, which makes the e-mail say "2 of
    // 3" and not "2 of 2".
    EXPECT_EQ(r.Secondary[1].Enabled, 1);
    EXPECT_EQ(r.Secondary[1].AlertFound, 0);
    EXPECT_EQ(r.Secondary[1].Level, 4.5f);  // its vibration at the alert second
    EXPECT_EQ(c.HoldOffLeft, 300);
    EXPECT_NE(BuildCompositeAlertBody(r, true).find("Alert condition detected on 2 of 3 Secondary Stations\n"),
              std::string::npos);

    // One of them alone is not enough.
    poster.posted.clear();
    // The first alert left a hold-off of 300 s and moved the last second past the peak. Both are
    // undone, or the pass at 10:02 would never see 10:00:40 again.
    c.HoldOffLeft = 0;
    c.LastProcessedSecond = Second(10, 0, 0);
    (*secondaries[2])[a + 1].VibMilliG = 1.0f;
    WriteFiles();
    Pass(10, 2);
    EXPECT_TRUE(poster.posted.empty());
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 2, 0));
}

// A Sentry peak at the first second of the range still sees the Secondary
// Station's peak two seconds before it.
TEST_F(CompositeAlerts, TheSecondaryWindowReachesBeforeTheRange) {
    (*sentry)[Second(10, 0, 0)].VibMilliG = 9.0f;
    (*secondaries[0])[Second(9, 59, 58)].VibMilliG = 8.0f;
    WriteFiles();
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    // Only a search that starts 2 s before 10:00:00 can find this 8.0, as the range itself begins
    // at the Sentry's peak.
    EXPECT_EQ(poster.posted[0].Secondary[0].Level, 8.0f);
}

TEST_F(CompositeAlerts, SecondsWithActivitiesDoNotCountWhenSoSet) {
    const int a = Second(10, 0, 20);
    (*sentry)[a].VibMilliG = 9.0f;
    (*sentry)[a].Activity = ActivityCleaning;
    (*secondaries[0])[a].VibMilliG = 8.0f;
    WriteFiles();
    Pass(10, 1);
    // The fixture's settings leave out seconds with an activity, so the Sentry's 9.0 does not
    // count although both stations were high.
    EXPECT_TRUE(poster.posted.empty());

    c.DisableDuringActivity = 0;
    c.LastProcessedSecond = Second(10, 0, 0);
    Pass(10, 2);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].Sentry.Activity, ActivityCleaning);

    // A Secondary Station's activity keeps it out in the same way.
    c.DisableDuringActivity = 1;
    (*sentry)[a].Activity = 0;
    (*secondaries[0])[a].Activity = ActivityProcedures;
    WriteFiles();
    c.LastProcessedSecond = Second(10, 0, 0);
    Pass(10, 3);
    EXPECT_EQ(poster.posted.size(), 1u);
}

// A Sentry file that stopped growing: every pass without an alert counts;
// the e-mail goes after more than 15 such passes, when a pass finds no new
// data and the last one went more than 4 hours ago.
TEST_F(CompositeAlerts, ASentryThatStoppedWritingSendsOneErrorEmail) {
    // The files stop where the first range starts, so no pass finds new data.
    WriteFiles(Second(10, 0, 0));
    for (int minute = 1; minute <= 15; ++minute) Pass(10, minute);
    EXPECT_TRUE(poster.posted.empty());
    EXPECT_EQ(c.Sentry.StaleCount, 15);
    TraceRecorder trace;
    Pass(10, 16);
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.Type, AlertTypeSystemError);
    EXPECT_EQ(r.Composite, 1);
    // The error e-mails tell their cause by this number: 1 is a missing Sentry file, 2 a Sentry
    // without new data, 3 a missing Secondary file and 4 a Secondary without data at the alert
    // second.
    EXPECT_EQ(r.ErrorKind, 2);
    EXPECT_EQ(r.Time, At(10, 16, 0));
    EXPECT_EQ(fs::path(r.FileName), TodayFile(kSentryID));
    EXPECT_EQ(r.Sentry.StationID, kSentryID);
    EXPECT_STREQ(r.Sentry.StationName, "Sentry Room");
    EXPECT_EQ(c.Sentry.StaleCount, 0);
    EXPECT_EQ(c.Sentry.LastStaleErrorTime, Second(10, 16, 0));
    EXPECT_NE(trace.Text().find("ERROR ALERT EMAIL - Sentry Station file not updating for 10 or more minutes!\n"
                                "Posting Error Alert Email\n"),
              std::string::npos);
    EXPECT_NE(Log().find("Sentry Station - End of new data found at = "), std::string::npos);
    // The next e-mail waits 4 hours, whatever the count.
    for (int minute = 17; minute <= 59; ++minute) Pass(10, minute);
    EXPECT_EQ(poster.posted.size(), 1u);
}

// Passes that find data but no alert count too, yet send nothing.
TEST_F(CompositeAlerts, QuietPassesWithNewDataSendNoErrorEmail) {
    WriteFiles(Second(12, 0, 0));
    for (int minute = 1; minute <= 20; ++minute) Pass(10, minute);
    // The count alone is above the limit here; it is the new data that keeps the e-mail back.
    EXPECT_EQ(c.Sentry.StaleCount, 20);
    EXPECT_TRUE(poster.posted.empty());
}

TEST_F(CompositeAlerts, AMissingSentryFileSendsAnErrorEmailNamingTheFile) {
    // Only yesterday's file is there; it gives the station's name.
    WriteStationDay(places.NetworkLogFolder, kSentryID, LocalDate(2026, 3, 9), "Sentry of yesterday", *sentry);
    for (int minute = 1; minute <= 15; ++minute) Pass(10, minute);
    EXPECT_TRUE(poster.posted.empty());
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 0, 0));  // the range is looked at again
    Pass(10, 16);
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.ErrorKind, 1);
    EXPECT_EQ(fs::path(r.FileName), TodayFile(kSentryID));
    // Today's file cannot give the name, so it comes from yesterday's.
    EXPECT_STREQ(r.Sentry.StationName, "Sentry of yesterday");
    const std::string body = BuildCompositeAlertBody(r, true);
    EXPECT_NE(body.find("Filename: " + TodayFile(kSentryID).string() + "\n"), std::string::npos);
    EXPECT_NE(Log().find("Sentry Station data log file not found: " + TodayFile(kSentryID).string() + "\r\n"),
              std::string::npos);
}

TEST_F(CompositeAlerts, AMissingSecondaryFileKeepsTheRangeForTheNextPass) {
    c.RequiredSecondaryStations = 2;
    const int a = Second(10, 0, 20);
    (*sentry)[a].VibMilliG = 9.0f;
    (*secondaries[1])[a].VibMilliG = 8.0f;
    (*secondaries[2])[a].VibMilliG = 8.0f;
    WriteFiles();
    // WriteFiles writes all of today's files, so the missing one has to be taken away after each
    // call.
    fs::remove(TodayFile(2));
    WriteStationDay(places.NetworkLogFolder, 2, LocalDate(2026, 3, 9), "Room 2 yesterday", *secondaries[0]);
    // Two others show the condition: the alert goes out all the same.
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_EQ(poster.posted[0].Secondary[0].AlertFound, 0);
    EXPECT_NE(Log().find("Secondary Station file not found: " + TodayFile(2).string() + "\r\n"), std::string::npos);

    // With one of them quiet it does not, and the range stays.
    poster.posted.clear();
    (*secondaries[2])[a].VibMilliG = 1.0f;
    WriteFiles();
    fs::remove(TodayFile(2));
    c.LastProcessedSecond = Second(10, 0, 0);
    // Starts the count afresh, whatever the first pass left in it, so that the loop's fifteen
    // passes lead to exactly 15.
    c.Secondary[0].MissingCount = 0;
    // Passes a few seconds apart, so that every range still holds the
    // Sentry's alert.
    for (int second = 0; second < 15; ++second) Pass(10, 2, second);
    EXPECT_TRUE(poster.posted.empty());
    // Each pass sees the same alert at 10:00:20, but without station 2 the required two cannot be
    // confirmed. The range is kept, so the file could still decide it if it came back.
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 0, 0));
    EXPECT_EQ(c.Secondary[0].MissingCount, 15);
    Pass(10, 2, 15);
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.Type, AlertTypeSystemError);
    EXPECT_EQ(r.ErrorKind, 3);
    EXPECT_EQ(r.SecondaryIndex, 0);
    EXPECT_EQ(fs::path(r.FileName), TodayFile(2));
    EXPECT_EQ(r.Secondary[0].StationID, 2);
    EXPECT_STREQ(r.Secondary[0].StationName, "Room 2 yesterday");
}

TEST_F(CompositeAlerts, SecondaryDataMissingAtTheAlertSecond) {
    c.Secondary[1].Enable = 0;
    c.Secondary[2].Enable = 0;
    // One pass more takes the count above 15, so a single pass is enough to send the error.
    c.Secondary[0].StaleCount = 15;
    (*sentry)[Second(10, 0, 20)].VibMilliG = 9.0f;
    WriteFiles();
    // Replaces station 2's file by one that ends at 09:00, an hour before the Sentry's alert
    // second.
    WriteStationDay(places.NetworkLogFolder, 2, At(12, 0, 0), "Room 2", *secondaries[0], Second(9, 0, 0));
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    const AlertRecord& r = poster.posted[0];
    EXPECT_EQ(r.ErrorKind, 4);
    EXPECT_EQ(r.SecondaryIndex, 0);
    EXPECT_EQ(fs::path(r.FileName), TodayFile(2));
    EXPECT_STREQ(r.Secondary[0].StationName, "Room 2");
    // As with a missing file, the last second stays, and the next pass asks for the same data
    // again.
    EXPECT_EQ(c.LastProcessedSecond, Second(10, 0, 0));
    EXPECT_NE(Log().find("Secondary Station: 2 - data not available at Sentry station alert time\r\n"),
              std::string::npos);
}

// A count that went back in time (a new day) waits from 01:00 on.
TEST_F(CompositeAlerts, ANewDayRestartsTheErrorInterval) {
    WriteFiles(Second(10, 0, 0));
    // Far above 15, so only the time can hold the e-mail back.
    c.Sentry.StaleCount = 30;
    c.Sentry.LastStaleErrorTime = Second(13, 0, 0);  // yesterday's e-mail
    Pass(10, 1);
    EXPECT_TRUE(poster.posted.empty());
    EXPECT_EQ(c.Sentry.LastStaleErrorTime, 3600);
    // With the last time now at 01:00, 10:02 is 32520 s on, more than the 14400 needed.
    Pass(10, 2);
    EXPECT_EQ(poster.posted.size(), 1u);
}

TEST_F(CompositeAlerts, TheLogHoldsEachPassWithCrLf) {
    // 1 selects Celsius: the 71.6 F of the quiet day is posted as 22.0.
    places.TemperatureUnits = 1;
    const int a = Second(10, 0, 5);
    (*sentry)[a].VibMilliG = 9.5f;
    (*secondaries[0])[a].VibMilliG = 8.25f;
    WriteFiles();
    Pass(10, 1);
    ASSERT_EQ(poster.posted.size(), 1u);
    EXPECT_FLOAT_EQ(poster.posted[0].Sentry.Temperature, 22.0f);
    EXPECT_FLOAT_EQ(poster.posted[0].Secondary[0].Temperature, 22.0f);
    const std::string log = Log();
    EXPECT_EQ(log.rfind("\rProcessing Composite Alerts. Date: March 10 2026 currTime = 10:01:00\r\n", 0), 0u) << log;
    // 9.5 and 8.25 have exact binary values, so the six decimals in the log are predictable.
    EXPECT_NE(log.find("\r\nSentry Station - Alert Found at time = 10:00:05, VIB level = 9.500000\r\n"),
              std::string::npos);
    EXPECT_NE(log.find("\r\nSecondary Station: 2 - alert found: VIB level = 8.250000\r\n"), std::string::npos);
    EXPECT_NE(log.find("\r\nSecondary Station: 3 - alert NOT found: VIB level = 1.000000\r\n"), std::string::npos);
    // Two bare line feeds in a row would mean that a line end went out without its carriage
    // return.
    EXPECT_EQ(log.find("\n\n"), std::string::npos);
}

// Without its log the pass runs all the same; only the log's lines are lost.
TEST_F(CompositeAlerts, AnUnwritableLogLosesOnlyItsLines) {
    places.LogFolder = folder.Path() / "no such folder";
    (*sentry)[Second(10, 0, 5)].VibMilliG = 9.5f;
    (*secondaries[0])[Second(10, 0, 5)].VibMilliG = 8.0f;
    WriteFiles();
    TraceRecorder trace;
    Pass(10, 1);
    EXPECT_EQ(poster.posted.size(), 1u);
    // The lines meant for the log are dropped and not diverted to the trace, while the pass's own
    // trace lines still come.
    EXPECT_EQ(trace.Text().find("Processing Composite Alerts."), std::string::npos);
    EXPECT_NE(trace.Text().find("Posting Composite Alert Email\n"), std::string::npos);
}

// A FIFO under the log's name (the log may lie in the shared folder) is no
// log: the pass neither waits for a reader nor loses its alert.
TEST_F(CompositeAlerts, ALogThatIsAFifoNeverHoldsThePass) {
    fs::create_directories(places.LogFolder);
    const fs::path log = places.LogFolder / kCompositeAlertLogName;
    // Opening a FIFO for writing normally blocks until someone opens it for reading, and here
    // nobody does.
    ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0);
    (*sentry)[Second(10, 0, 5)].VibMilliG = 9.5f;
    (*secondaries[0])[Second(10, 0, 5)].VibMilliG = 8.0f;
    WriteFiles();
    auto pass = std::async(std::launch::async, [this] { Pass(10, 1); });
    const bool returned = pass.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    if (!returned) {
        // Opened for reading without blocking, it frees a writer stuck in open; otherwise get()
        // below would wait for ever.
        const int fd = ::open(log.c_str(), O_RDONLY | O_NONBLOCK);  // lets a waiting writer go
        if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(returned);
    pass.get();
    EXPECT_EQ(poster.posted.size(), 1u);
}

TEST(SecondsOfDayText, Formatted) {
    EXPECT_EQ(FormatSecondsOfDay(0), "00:00:00");
    EXPECT_EQ(FormatSecondsOfDay(36061), "10:01:01");
    EXPECT_EQ(FormatSecondsOfDay(86399), "23:59:59");
    // Values outside the day are held at its ends: 86400 reads as the last second and -1 as the
    // first.
    EXPECT_EQ(FormatSecondsOfDay(86400), "23:59:59");
    EXPECT_EQ(FormatSecondsOfDay(-1), "00:00:00");
}

TEST(CompositeAlertSettingsAccept, OkRestartsTheCountersWhenEnabled) {
    CompositeAlertSettings frame;
    EmailAlertSettings frameEmail;
    CompositeAlertSettings edited;
    edited.Enable = 1;
    // Each counter and time has its own number, so the comparison shows which of them were reset
    // and which kept.
    edited.Sentry = {1, 4, 5.0f, 20, 100, 30, 200};
    edited.Secondary[3] = {1, 5, 5.0f, 21, 101, 31, 201};
    EmailAlertSettings editedEmail;
    editedEmail.ToAddress[0] = "keeper@example.org";
    AcceptCompositeAlertSettings(edited, editedEmail, frame, frameEmail);
    EXPECT_EQ(frameEmail, editedEmail);
    EXPECT_EQ(frame.Sentry, (CompositeStationSettings{1, 4, 5.0f, 0, 0, 30, 200}));
    EXPECT_EQ(frame.Secondary[3], (CompositeStationSettings{1, 5, 5.0f, 21, 101, 0, 0}));
    // Disabled settings are taken over as they are, counters included.
    edited.Enable = 0;
    AcceptCompositeAlertSettings(edited, editedEmail, frame, frameEmail);
    EXPECT_EQ(frame, edited);
}

// The dialog's OK with the e-mail thread running keeps what waits in the
// queue; an idle queue starts empty.
TEST(CompositeAlertEmails, ARunningQueueKeepsWhatItHolds) {
    TempFolder folder;
    AlertEmailQueue queue(true);
    SenderTiming slow = vantorel::test::FastSenderTiming(1);
    slow.ScanInterval = std::chrono::minutes(10);  // the thread does not look at the queue meanwhile
    queue.SetTiming(slow);
    queue.SetSenderPath(folder.Path() / "no sender");
    EmailAlertSettings email;
    email.ToAddress[0] = "keeper@example.org";
    const StationInfo station{0, "Viewer", ""};

    AlertRecord waiting;
    waiting.Type = AlertTypeHighVibration;
    waiting.Composite = 1;
    queue.PostAlert(waiting);
    ASSERT_TRUE(StartCompositeAlertEmails(queue, station, email, folder.Path() / "Log", folder.Path()));
    // The call fills in the log path in the settings passed to it, inside the given log folder.
    EXPECT_EQ(email.ErrorLogPath, folder.Path() / "Log" / "Email Alert Error Log.txt");
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueFree);  // idle: emptied
    EXPECT_TRUE(queue.IsRunning());

    queue.PostAlert(waiting);
    email.ToAddress[1] = "vet@example.org";
    // The same call again, now with the thread running: the record must survive and the write
    // index stay at 1, although the address list has changed.
    ASSERT_TRUE(StartCompositeAlertEmails(queue, station, email, folder.Path() / "Log", folder.Path()));
    EXPECT_EQ(queue.GetSlot(0).Status, AlertQueueQueued);
    EXPECT_EQ(queue.GetWriteIndex(), 1);
    queue.StopEmailThread();
}

// --- the dialog's rules ---

TEST(CompositeAlertsDialogRules, FillShowsTheRecordsAndSettlesTheAlertType) {
    EmailAlertSettings email;
    email.ToAddress[0] = "keeper@example.org";
    email.ToAddress[2] = "vet@example.org";
    email.CcAddress[9] = "office@example.org";
    CompositeAlertSettings c;
    c.Enable = 1;
    c.AlertType = 7;
    c.Sentry = {1, 12, 72.5f};
    // The dialog has nine station rows: row 0 is the Sentry and row k + 1 is Secondary k, so this
    // one appears in row 8.
    c.Secondary[7] = {1, 19, 100.0f};
    // Both times are outside the day and come back at its ends, 86399 and 0.
    c.ActiveStopTime = 86400;
    c.ActiveStartTime = -5;
    c.HoldOffSecs = 1800;
    c.RequiredSecondaryStations = 1;
    const CompositeAlertsDialogFields f = FillCompositeAlertsDialog(email, c, "\r\n");
    // Empty slots between the addresses are skipped, and each address ends with the line end
    // passed in.
    EXPECT_EQ(f.To, "keeper@example.org\r\nvet@example.org\r\n");
    EXPECT_EQ(f.Cc, "office@example.org\r\n");
    EXPECT_TRUE(f.Enable);
    EXPECT_TRUE(f.StationEnable[0]);
    EXPECT_TRUE(f.StationEnable[8]);
    EXPECT_FALSE(f.StationEnable[1]);
    EXPECT_EQ(f.StationID[0], "12");
    EXPECT_EQ(f.Threshold[0], "72.5");
    EXPECT_EQ(f.StationID[8], "19");
    EXPECT_EQ(f.Threshold[8], "100.0");
    EXPECT_EQ(f.StationID[1], "0");
    EXPECT_EQ(f.ActiveStopTime, 86399);
    EXPECT_EQ(f.ActiveStartTime, 0);
    EXPECT_EQ(f.HoldOffSecs, 1800);
    EXPECT_EQ(f.Required, "1");
    EXPECT_FALSE(f.Vibration);  // anything but 9 shows "Noise" ...
    // Filling the dialog changes the settings passed in, so the threshold title below already
    // matches what the dialog shows.
    EXPECT_EQ(c.AlertType, AlertTypeHighNoise);  // ... and becomes 8
    EXPECT_EQ(CompositeThresholdTitle(c.AlertType), "SPL Threshold");
    c.AlertType = AlertTypeHighVibration;
    EXPECT_TRUE(FillCompositeAlertsDialog(email, c).Vibration);
    EXPECT_EQ(CompositeThresholdTitle(c.AlertType), "VIB Threshold");
}

TEST(CompositeAlertsDialogRules, AddressEditsGiveTheirFirstTenLines) {
    std::string text;
    // Twelve lines for ten places: the eleventh and twelfth are dropped without an error.
    for (int i = 1; i <= 12; ++i) text += "user" + std::to_string(i) + "@example.org\r\n";
    const std::array<std::string, 10> lines = ReadAddressLines(text);
    EXPECT_EQ(lines[0], "user1@example.org");
    EXPECT_EQ(lines[9], "user10@example.org");
    // A bare line feed ends a line as well, and the last line needs no end at all.
    const std::array<std::string, 10> two = ReadAddressLines("a@example.org\nb@example.org");
    EXPECT_EQ(two[1], "b@example.org");
    EXPECT_EQ(two[2], "");
    EXPECT_EQ(ReadAddressLines(std::string(300, 'x'))[0].size(), 259u);
}

struct DialogCase {
    const char* name;
    bool enable;
    // Row 0 is the Sentry, the rows after it the Secondary Stations; ids uses the same order.
    std::array<bool, 9> enabled;
    const char* required;
    std::array<const char*, 9> ids;
    const char* message;  // none: accepted
};

class CompositeAlertsDialogOk : public ::testing::TestWithParam<DialogCase> {};

TEST_P(CompositeAlertsDialogOk, ChecksOnlyWhileEnabled) {
    const DialogCase& k = GetParam();
    CompositeAlertsDialogFields f;
    f.To = "keeper@example.org\n";
    f.Enable = k.enable;
    f.StationEnable = k.enabled;
    f.Required = k.required;
    for (std::size_t i = 0; i < 9; ++i) {
        f.StationID[i] = k.ids[i];
        f.Threshold[i] = "72.5";
    }
    f.ActiveStartTime = 3600;
    f.ActiveStopTime = 86399;
    f.HoldOffSecs = 600;
    f.Vibration = false;
    EmailAlertSettings email;
    CompositeAlertSettings c;
    // Differs from what the fields say (Vibration is false), so it shows whether the dialog got as
    // far as the alert type: still vibration after a refusal, noise after an OK.
    c.AlertType = AlertTypeHighVibration;
    const std::optional<std::string> refused = AcceptCompositeAlertsDialog(f, email, c);
    if (k.message != nullptr) {
        ASSERT_TRUE(refused);
        EXPECT_EQ(*refused, k.message);
        // What was read before the refusing check stays read; the rest not.
        EXPECT_EQ(email.ToAddress[0], "keeper@example.org");
        // The required count is stored before it is checked, so after a refusal the settings hold
        // even a value that was refused, such as 3 with two stations enabled.
        EXPECT_EQ(c.RequiredSecondaryStations, platform::ParseInt32(k.required));
        EXPECT_EQ(c.AlertType, AlertTypeHighVibration);
        return;
    }
    ASSERT_FALSE(refused) << *refused;
    EXPECT_EQ(c.Enable, k.enable ? 1 : 0);
    EXPECT_EQ(c.Sentry.Enable, 1);
    EXPECT_EQ(c.Sentry.StationID, 12);  // "12.9" truncated
    EXPECT_EQ(c.Sentry.Threshold, 72.5f);
    EXPECT_EQ(c.Secondary[0].Threshold, 72.5f);
    EXPECT_EQ(c.ActiveStartTime, 3600);
    EXPECT_EQ(c.ActiveStopTime, 86399);
    EXPECT_EQ(c.HoldOffSecs, 600);
    EXPECT_EQ(c.AlertType, AlertTypeHighNoise);
}

// Three rows are on, but row 0 is the Sentry, which leaves two Secondary Stations; this is why
// requiring 3 is refused.
constexpr std::array<bool, 9> kTwoEnabled{true, true, true, false, false, false, false, false, false};
constexpr std::array<const char*, 9> kIDs{"12.9", "2", "3", "0", "0", "0", "0", "0", "0"};

// The ID checks apply to enabled rows only: empty IDs in the rows that are off do no harm, while 0
// and -4 in enabled rows are refused. With the dialog disabled neither the count nor the IDs are
// checked.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeAlertsDialogOk,
    ::testing::Values(
        DialogCase{"Accepted", true, kTwoEnabled, "2", kIDs, nullptr},
        DialogCase{"MoreRequiredThanEnabled", true, kTwoEnabled, "3", kIDs, kRequiredAboveEnabledText},
        DialogCase{"NoneRequired", true, kTwoEnabled, "0", kIDs, kRequiredNotPositiveText},
        DialogCase{"DisabledChecksNothing", false, kTwoEnabled, "0", {"12.9", "0", "", "", "", "", "", "", ""},
                   nullptr},
        DialogCase{"SentryWithoutID", true, kTwoEnabled, "1", {"0", "2", "3", "", "", "", "", "", ""},
                   kSentryIDZeroText},
        DialogCase{"SecondaryWithoutID", true, kTwoEnabled, "1", {"12", "2", "-4", "", "", "", "", "", ""},
                   kSecondaryIDZeroText}),
    [](const ::testing::TestParamInfo<DialogCase>& param) { return std::string(param.param.name); });

}  // namespace
