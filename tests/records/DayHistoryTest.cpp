// The day record, activity and PPE names, activity runs and calendar days.

#include "records/DayHistory.h"

#include "platform/Clock.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using vantorel::test::InstalledClock;
using vantorel::test::LocalDate;

// Puts the process in Berlin's time zone with daylight saving for the test;
// the POSIX rule needs no time zone database.
class BerlinTime : public ::testing::Test {
protected:
    vantorel::test::ScopedTimeZone m_zone{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST(ActivityNames, BitsAndNothingElse) {
    EXPECT_EQ(GetActivityName(1, "X"), "CAGE CHANGES");
    EXPECT_EQ(GetActivityName(2, "X"), "FOOD/H2O/HEALTH");
    EXPECT_EQ(GetActivityName(4, "X"), "CLEANING");
    EXPECT_EQ(GetActivityName(8, "X"), "BREED/WEAN");
    EXPECT_EQ(GetActivityName(16, "X"), "PROCEDURES");
    EXPECT_EQ(GetActivityName(32, "WEIGH"), "WEIGH");
    for (const int other : {0, 3, 64, -1}) EXPECT_FALSE(GetActivityName(other, "X").has_value()) << other;
}

TEST(PpeNames, GenericLabelReplacesGenericOnceSet) {
    PPESettings ppe;
    EXPECT_EQ(GetPpeName(ppe, 0), "MASK");
    EXPECT_EQ(GetPpeName(ppe, 8), "HAIR COVERING");
    EXPECT_EQ(GetPpeName(ppe, 9), "GENERIC");
    ppe.GenericLabel = "APRON";
    EXPECT_EQ(GetPpeName(ppe, 9), "APRON");
    EXPECT_FALSE(GetPpeName(ppe, 10).has_value());
    EXPECT_FALSE(GetPpeName(ppe, -1).has_value());
}

class ActivityRuns : public ::testing::Test {
protected:
    void SetUp() override {
        day = MakeDayBuffer();
        for (int s = 0; s <= 10; ++s) (*day)[static_cast<std::size_t>(s)].Activity = 1 | 4;
        for (int s = 86390; s < kSecondsPerDay; ++s) (*day)[static_cast<std::size_t>(s)].Activity = 4;
        (*day)[100].Activity = 1;
    }
    std::unique_ptr<HistoryDayBuffer> day;
};

TEST_F(ActivityRuns, RunsStopAtTheEdgesOfTheDay) {
    EXPECT_EQ(FindActivityStart(day.get(), 5, 7), 0);
    EXPECT_EQ(FindActivityEnd(day.get(), 5, 7), 10);
    EXPECT_EQ(FindActivityStart(day.get(), 4, 86399), 86390);
    EXPECT_EQ(FindActivityEnd(day.get(), 4, 86395), 86399);
}

TEST_F(ActivityRuns, RefusedWhenTheSecondLacksABitOrIsOutside) {
    EXPECT_EQ(FindActivityStart(day.get(), 5, 100), -1);  // lacks 4
    EXPECT_EQ(FindActivityEnd(day.get(), 5, 100), -1);
    EXPECT_EQ(FindActivityStart(day.get(), 1, -1), -1);
    EXPECT_EQ(FindActivityEnd(day.get(), 1, 86400), -1);
    EXPECT_EQ(FindActivityStart(nullptr, 1, 5), -1);
    // The first and the last second of the day are searched from, the
    // seconds either side of them refused.
    EXPECT_EQ(FindActivityStart(day.get(), 5, 0), 0);
    EXPECT_EQ(FindActivityEnd(day.get(), 5, 0), 10);
    EXPECT_EQ(FindActivityEnd(day.get(), 1, -1), -1);
    EXPECT_EQ(FindActivityStart(day.get(), 4, 86400), -1);
}

TEST_F(ActivityRuns, SpanCoversTheWholePartOfStartUpToEnd) {
    EXPECT_TRUE(HasActivityInSpan(*day, 1, 100.7f, 101.2f));   // tests second 100 only
    EXPECT_FALSE(HasActivityInSpan(*day, 1, 101.0f, 101.5f));
    EXPECT_FALSE(HasActivityInSpan(*day, 4, 86380.0f, 86400.0f));  // an end of 86400 is refused
    EXPECT_FALSE(HasActivityInSpan(*day, 1, 50.0f, 50.0f));
    EXPECT_FALSE(HasActivityInSpan(*day, 1, -1.0f, 20.0f));
    EXPECT_FALSE(HasActivityInSpan(*day, 1, 99.0f, 100.0f));  // the end's second is not tested
    EXPECT_TRUE(HasActivityInSpan(*day, 1, 0.0f, 0.5f));     // the day's first second
    EXPECT_TRUE(HasActivityInSpan(*day, 4, 86399.0f, 86399.5f));  // an end below 86400
    EXPECT_FALSE(HasActivityInSpan(*day, 4, 86400.0f, 86400.5f));
    EXPECT_FALSE(HasActivityInSpan(*day, 1, 5.0f, -1.0f));
}

// A value enters a day series as x 100, truncated towards zero, and held to
// the series' 24 bits, +-8388607.
TEST(DaySeriesValues, HundredthsTruncatedAndHeldTo24Bits) {
    struct Row {
        float value;
        std::int32_t series;
    };
    const Row rows[] = {
        {41.255f, 4125},        // 4125.4999 in float: truncated, not rounded
        {-17.7778f, -1777},     // towards zero, not down to -1778
        {83886.0f, 8388600},    // below the limit
        {83886.07f, 8388607},   // 8388607.03 in float: the limit
        {83887.0f, 8388607},    // 8388700 held
        {-83886.07f, -8388607},
        {-83887.0f, -8388607},  // -8388700 held
        {1.0e8f, 8388607},      // beyond 32 bits x 100: held, not wrapped
        {-1.0e8f, -8388607},
    };
    for (const Row& row : rows) EXPECT_EQ(DaySeriesValue(row.value), row.series) << row.value;
}

TEST_F(BerlinTime, CalendarDaysKeepTheTimeOfDayAcrossDaylightSaving) {
    // 31 March 2024 has 23 hours in Berlin, 27 October 2024 has 25.
    const std::int64_t afterSpring = LocalDate(2024, 4, 1, 0, 30);
    const std::int64_t before = AddCalendarDays(afterSpring, -1);
    const std::tm b = platform::LocalTime(before);
    EXPECT_EQ(b.tm_mday, 31);
    EXPECT_EQ(b.tm_hour, 0);
    EXPECT_EQ(afterSpring - before, 23 * 3600);
    // Minus 86400 s would land on 30 March.
    EXPECT_EQ(platform::LocalTime(afterSpring - 86400).tm_mday, 30);

    const std::int64_t autumn = LocalDate(2024, 10, 27, 0, 30);
    EXPECT_EQ(platform::LocalTime(AddCalendarDays(autumn, 1)).tm_mday, 28);
    EXPECT_EQ(AddCalendarDays(autumn, 1) - autumn, 25 * 3600);
    // Plus 86400 s would stay on 27 October.
    EXPECT_EQ(platform::LocalTime(autumn + 86400).tm_mday, 27);

    // 02:30 does not exist on 31 March: noon of that day instead.
    const std::tm skipped = platform::LocalTime(AddCalendarDays(LocalDate(2024, 3, 30, 2, 30), 1));
    EXPECT_EQ(skipped.tm_mday, 31);
    EXPECT_EQ(skipped.tm_hour, 12);
}

TEST_F(BerlinTime, TodayAndYesterdayAreCalendarDates) {
    InstalledClock clock(LocalDate(2024, 4, 1, 0, 30));
    EXPECT_TRUE(IsToday(LocalDate(2024, 4, 1, 23, 59, 59)));
    EXPECT_TRUE(IsYesterday(LocalDate(2024, 3, 31, 0, 0, 0)));
    EXPECT_FALSE(IsYesterday(LocalDate(2024, 3, 30, 23, 59, 59)));  // 86400 s before now, two dates back
    EXPECT_TRUE(IsToday(LocalDate(2024, 4, 1, 0, 0, 0)));
    EXPECT_FALSE(IsToday(LocalDate(2024, 4, 2, 0, 0, 0)));
    // The day of the month alone is not the date: the month and the year count.
    EXPECT_FALSE(IsToday(LocalDate(2024, 3, 1, 0, 30)));
    EXPECT_FALSE(IsToday(LocalDate(2023, 4, 1, 0, 30)));
    EXPECT_FALSE(IsYesterday(LocalDate(2024, 1, 31, 12, 0)));
    EXPECT_FALSE(IsYesterday(LocalDate(2023, 3, 31, 12, 0)));
    clock.Set(LocalDate(2024, 5, 2, 9, 0));
    EXPECT_TRUE(IsYesterday(platform::CurrentTime() - 86400));
    EXPECT_FALSE(IsToday(platform::CurrentTime() - 86400));
}

TEST(SecondsOfDay, LocalClockSeconds) {
    EXPECT_EQ(GetSecondsOfDay(LocalDate(2024, 5, 2, 13, 5, 9)), 47109);
    EXPECT_EQ(GetSecondsOfDay(LocalDate(2024, 5, 2, 0, 0, 0)), 0);
    EXPECT_EQ(GetSecondsOfDay(LocalDate(2024, 5, 2, 23, 59, 59)), 86399);
}

}  // namespace
