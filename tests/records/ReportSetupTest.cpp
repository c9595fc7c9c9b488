// The report set-up's rules: calendar days, the month choice, the time
// windows, the stations ticked at the start and the checks of OK.

#include "records/ReportSetup.h"

#include "platform/Clock.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vantorel::test::LocalDate;
using vantorel::test::ScopedTimeZone;

namespace {

// Central Europe: summer time from the last Sunday of March, 02:00, to the
// last Sunday of October, 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// One range of dates, from y1-m1-d1 to y2-m2-d2, and the number of days expected, with both end
// days counted: the same day twice is 1, and an end before the start is 0.
struct DayCountCase {
    int y1, m1, d1, y2, m2, d2;
    int days;
};

class ReportDays : public ::testing::TestWithParam<DayCountCase> {};

TEST_P(ReportDays, CountLocalCalendarDays) {
    // Set before the dates are built, so that LocalDate and the count under test work in the same
    // zone.
    ScopedTimeZone zone(kCentralEurope);
    const DayCountCase& c = GetParam();
    // Midnight, as the date pickers give it, and any other time of the day.
    EXPECT_EQ(ReportDayCount(LocalDate(c.y1, c.m1, c.d1, 0), LocalDate(c.y2, c.m2, c.d2, 0)), c.days);
    // The count must ignore the time of day. From 1 March 23:59 to 31 March 00:01 less than 29
    // times 24 hours pass, yet the answer stays 31; with both dates on 1 March the start is even
    // later than the stop, and the answer stays 1.
    EXPECT_EQ(ReportDayCount(LocalDate(c.y1, c.m1, c.d1, 23, 59), LocalDate(c.y2, c.m2, c.d2, 0, 1)), c.days);
}

// 1 March to 8 June is 31 + 30 + 31 + 8 = 100 days, the longest report OK accepts; 9 June makes
// 101, which it refuses. The last case crosses a year's end and a leap day: 1 + 31 + 29 + 1 = 62.
INSTANTIATE_TEST_SUITE_P(Dates, ReportDays,
                         ::testing::Values(DayCountCase{2026, 3, 1, 2026, 3, 1, 1},
                                           DayCountCase{2026, 3, 1, 2026, 3, 31, 31},     // an hour shorter
                                           DayCountCase{2026, 10, 1, 2026, 10, 31, 31},   // an hour longer
                                           DayCountCase{2026, 3, 1, 2026, 6, 8, 100},
                                           DayCountCase{2026, 3, 1, 2026, 6, 9, 101},
                                           DayCountCase{2026, 3, 2, 2026, 3, 1, 0},
                                           DayCountCase{2027, 12, 31, 2028, 3, 1, 62}));

TEST(ReportMonths, TheTwelveMonthsUpToTheCurrentOne) {
    ScopedTimeZone zone(kCentralEurope);
    // The list runs from the oldest month to the current one, so March 2026 stands last and April
    // 2025, eleven months before it, first.
    std::vector<ReportMonth> months = ReportMonthChoices(LocalDate(2026, 3, 15));
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months.front().Text, "April 2025");
    EXPECT_EQ(months.back().Text, "March 2026");
    EXPECT_EQ(months.back().FirstDay, LocalDate(2026, 3, 1, 0));
    // The last minute of a year and, below, the first minute of one: a month taken in another zone
    // or rounded would shift the whole list by one.
    months = ReportMonthChoices(LocalDate(2026, 12, 31, 23, 59));
    EXPECT_EQ(months.front().Text, "January 2026");
    EXPECT_EQ(months.back().Text, "December 2026");
    months = ReportMonthChoices(LocalDate(2026, 1, 1, 0, 0));
    EXPECT_EQ(months.front().Text, "February 2025");
    EXPECT_EQ(months.back().FirstDay, LocalDate(2026, 1, 1, 0));
}

// A month runs from its first to its real last day, whatever the clocks do.
TEST(ReportMonths, AMonthHasItsRealDays) {
    ScopedTimeZone zone(kCentralEurope);
    struct MonthCase {
        int year, month, lastDay;
    };
    // March and October hold the clock changes, the two Februaries differ by the leap day, and
    // December's end touches the next year.
    for (const MonthCase c : {MonthCase{2026, 3, 31}, MonthCase{2026, 10, 31}, MonthCase{2028, 2, 29},
                              MonthCase{2026, 2, 28}, MonthCase{2026, 12, 31}, MonthCase{2026, 4, 30}}) {
        SCOPED_TRACE(c.month);
        const auto [first, last] = ReportMonthDays(LocalDate(c.year, c.month, 1, 0));
        EXPECT_EQ(first, LocalDate(c.year, c.month, 1, 0));
        EXPECT_EQ(last, LocalDate(c.year, c.month, c.lastDay, 0));
        // Both ends are midnights and both days count, so the day count of a month equals the
        // number of its last day.
        EXPECT_EQ(ReportDayCount(first, last), c.lastDay);
    }
}

TEST(ReportTimes, HeldToTheDayWithTheStartBeforeTheStop) {
    using Times = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(HoldReportTimes(3600, 7200), (Times{3600, 7200}));
    EXPECT_EQ(HoldReportTimes(-1, 7200), (Times{0, 7200}));
    EXPECT_EQ(HoldReportTimes(86400, 86399), (Times{0, 86399}));
    EXPECT_EQ(HoldReportTimes(3600, 0), (Times{3600, 86399}));
    EXPECT_EQ(HoldReportTimes(3600, 86400), (Times{3600, 86399}));
    EXPECT_EQ(HoldReportTimes(7200, 3600), (Times{0, 86399}));
    EXPECT_EQ(HoldReportTimes(7200, 7200), (Times{0, 86399}));

    EXPECT_EQ(DisplayedTimeSpan(21600.0f, 64800.0f), (Times{21600, 64800}));
    // Fractions are cut off, not rounded. In the case of 0.5 below, the stop therefore becomes 0,
    // which is outside its range, and so 86399.
    EXPECT_EQ(DisplayedTimeSpan(100.7f, 200.9f), (Times{100, 200}));
    EXPECT_EQ(DisplayedTimeSpan(-5.0f, 86400.0f), (Times{0, 86399}));
    EXPECT_EQ(DisplayedTimeSpan(0.0f, 0.5f), (Times{0, 86399}));
    // Neither value fits a 32-bit integer, and converting such a float in C++ is undefined, so
    // they must be caught while still floats.
    EXPECT_EQ(DisplayedTimeSpan(std::nanf(""), 1e30f), (Times{0, 86399}));
    EXPECT_EQ(kWholeDayTimeSpan, (Times{0, 86399}));
}

// Station i has the ID 100 + i and the name "Room " with that ID, so an expected ID tells which
// list entry it came from.
std::vector<StationFileHeader> Stations(int count) {
    std::vector<StationFileHeader> list(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        list[static_cast<std::size_t>(i)].SystemID = 100 + i;
        list[static_cast<std::size_t>(i)].SystemName = "Room " + std::to_string(100 + i);
    }
    return list;
}

TEST(ReportStations, TheChosenStationsAreTickedAMonthlyReportOnlyTheFirst) {
    const std::vector<StationFileHeader> list = Stations(5);
    ReportSettings r;
    // Chosen in the reverse of the list's order on purpose. The result holds indexes into the list
    // in ascending order, and the monthly report keeps index 1 (ID 101), although 103 comes first
    // in the settings.
    r.StationID[0] = 103;
    r.StationID[1] = 101;
    r.ReportKind = kReportEventKind;
    EXPECT_EQ(ReportStationsToTick(list, r), (std::vector<std::size_t>{1, 3}));
    r.ReportKind = kReportMonthlyKind;
    EXPECT_EQ(ReportStationsToTick(list, r), (std::vector<std::size_t>{1}));
}

// Starts from a set-up that lacks nothing but ticked stations: 31 days, 06:00 to 18:00, an event
// report. Each test then changes only what it is about.
class ReportSetupOk : public ::testing::Test {
protected:
    ReportSetupOk() : list(Stations(30)) {
        fields.HaveStations = true;
        fields.StartDate = LocalDate(2026, 3, 1, 0);
        fields.StopDate = LocalDate(2026, 3, 31, 0);
        fields.StartTime = 21600;
        fields.StopTime = 64800;
        r.ReportKind = kReportEventKind;
        r.eventType = 4;
    }
    // Replaces the earlier ticks with the first count stations. The ticks are pointers into list,
    // so list must not grow or shrink afterwards, and count may not exceed its 30 entries.
    void Tick(int count) {
        fields.Ticked.clear();
        for (int i = 0; i < count; ++i) fields.Ticked.push_back(&list[static_cast<std::size_t>(i)]);
    }
    // Works on the same r each time, so what an accepted call stored is still there at the next
    // call in a test.
    ReportSetupOutcome Ok() { return AcceptReportSetup(fields, r); }

    // Declared first, so it is built before the other members and destroyed after them.
    ScopedTimeZone zone{kCentralEurope};
    std::vector<StationFileHeader> list;
    ReportSetupFields fields;
    ReportSettings r;
};

TEST_F(ReportSetupOk, TakesTheTickedStationsInTheirShownOrder) {
    // Ticked against the list's order: 105 must stay before 102, unlike the ascending indexes of
    // ReportStationsToTick.
    fields.Ticked = {&list[5], &list[2]};
    fields.EventSelection = 2;
    const ReportSetupOutcome outcome = Ok();
    EXPECT_TRUE(outcome.Accepted);
    EXPECT_EQ(outcome.Message, "");
    EXPECT_EQ(r.StationCount, 2);
    EXPECT_EQ(r.StationID[0], 105);
    EXPECT_EQ(r.StationName[1], "Room 102");
    // The slot after the last station holds 0.
    EXPECT_EQ(r.StationID[2], 0);
    EXPECT_EQ(r.eventType, 2);
    EXPECT_EQ(r.startDate, fields.StartDate);
    EXPECT_EQ(r.stopDate, fields.StopDate);
    EXPECT_EQ(r.startTime, 21600);
    EXPECT_EQ(r.stopTime, 64800);
}

TEST_F(ReportSetupOk, AtMost24Stations) {
    Tick(30);
    EXPECT_TRUE(Ok().Accepted);
    // Stations beyond the limit are dropped without a refusal: of IDs 100 to 129 the first 24
    // stay, ending with 123.
    EXPECT_EQ(r.StationCount, 24);
    EXPECT_EQ(r.StationID[23], 123);
}

// Nothing is ticked here either, yet no message comes: missing stations are judged before missing
// ticks.
TEST_F(ReportSetupOk, WithoutStationsNothingHappens) {
    fields.HaveStations = false;
    const ReportSettings before = r;
    const ReportSetupOutcome outcome = Ok();
    EXPECT_FALSE(outcome.Accepted);
    EXPECT_EQ(outcome.Message, "");
    EXPECT_EQ(r, before);
}

// The steps build on each other: the monthly kind, the single tick and each corrected field stay
// for the checks that follow.
TEST_F(ReportSetupOk, Refusals) {
    Tick(0);
    EXPECT_EQ(Ok().Message, kSelectStationText);
    r.ReportKind = kReportMonthlyKind;
    Tick(2);
    EXPECT_EQ(Ok().Message, kOnlyOneStationText);
    Tick(1);
    EXPECT_TRUE(Ok().Accepted);

    fields.StopDate = LocalDate(2026, 2, 28, 0);
    EXPECT_EQ(Ok().Message, kEndBeforeStartText);
    fields.StopDate = LocalDate(2026, 6, 9, 0);
    EXPECT_EQ(Ok().Message, kTooManyDaysText);
    fields.StopDate = LocalDate(2026, 6, 8, 0);
    EXPECT_TRUE(Ok().Accepted);

    // Equal times are refused here, whereas HoldReportTimes widens them to the whole day.
    fields.StartTime = fields.StopTime = 28800;
    const ReportSetupOutcome equal = Ok();
    EXPECT_FALSE(equal.Accepted);
    EXPECT_EQ(equal.Message, kStartAfterStopText);
    // Times out of range are replaced before they are compared; compared as entered, 90000 would
    // lie after 0 and be refused.
    fields.StartTime = 90000;  // outside the day: 0
    fields.StopTime = 0;       // outside 1..86399: 86399
    EXPECT_TRUE(Ok().Accepted);
    EXPECT_EQ(r.startTime, 0);
    EXPECT_EQ(r.stopTime, 86399);
}

TEST_F(ReportSetupOk, TheQuantityIsHeldAndOnlyAnEventReportTakesIt) {
    Tick(1);
    // Above the highest quantity, so it is held to 5. The monthly report afterwards ignores its
    // selection of 1 and leaves that 5 in place.
    fields.EventSelection = 9;
    EXPECT_TRUE(Ok().Accepted);
    EXPECT_EQ(r.eventType, 5);
    r.ReportKind = kReportMonthlyKind;
    fields.EventSelection = 1;
    EXPECT_TRUE(Ok().Accepted);
    EXPECT_EQ(r.eventType, 5);
}

}  // namespace
