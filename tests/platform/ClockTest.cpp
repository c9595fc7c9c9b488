/*
 * Checks the program's clocks and its conversion between local time and UTC seconds. A settable
 * clock feeds the other clock tests: a shifted clock follows it as a base, and scoped installs
 * make it the one that the free functions read. Wall time and the monotonic count are checked side
 * by side, because setting the first must not disturb the second. The local time tests run in a
 * fixed time zone and concentrate on the two days when the clocks change.
 */
#include "platform/Clock.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

using platform::SettableClock;

TEST(ClockSettable, SetAndAdvanceMoveWallTimeAndMonotonicCount) {
    SettableClock clock(100, 250);
    EXPECT_EQ(clock.Now().seconds, 100);
    EXPECT_EQ(clock.Now().milliseconds, 250);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 0);

    // 100.250 s plus 1.800 s is 102.050 s, so the milliseconds must carry into the seconds.
    clock.Advance(1800);
    EXPECT_EQ(clock.Now().seconds, 102);
    EXPECT_EQ(clock.Now().milliseconds, 50);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1800);

    // Setting the wall time (a user changing the clock) leaves intervals alone.
    clock.Set(5);
    EXPECT_EQ(clock.Now().seconds, 5);
    EXPECT_EQ(clock.Now().milliseconds, 0);
    EXPECT_EQ(clock.MonotonicMilliseconds(), 1800);

    // Before 1970 the milliseconds still count forward within their second.
    clock.Set(0, -300);
    // -300 ms is stored as second -1 plus 700 ms; the milliseconds stay within 0 to 999.
    EXPECT_EQ(clock.Now().seconds, -1);
    EXPECT_EQ(clock.Now().milliseconds, 700);
}

TEST(ClockShifted, StartsAtItsTimeAndRunsAtThePaceOfItsBase) {
    platform::SettableClock base(1000, 250);
    // Gives the base a count of 40 before the shifted clock exists. The 1540 expected below is 40
    // + 1500, so only the wall time is shifted and the monotonic count is the base's own.
    base.Advance(40);
    const platform::ShiftedClock shifted(5000, base);
    EXPECT_EQ(shifted.Now().seconds, 5000);
    EXPECT_EQ(shifted.Now().milliseconds, 0);
    base.Advance(1500);
    EXPECT_EQ(shifted.Now().seconds, 5001);
    EXPECT_EQ(shifted.Now().milliseconds, 500);
    EXPECT_EQ(shifted.MonotonicMilliseconds(), 1540);
    // Into the past as well.
    const platform::ShiftedClock back(-3, base);
    base.Advance(2500);
    // -3 s plus 2.5 s is -0.5 s, which is second -1 plus 500 ms.
    EXPECT_EQ(back.Now().seconds, -1);
    EXPECT_EQ(back.Now().milliseconds, 500);
}

TEST(ClockScoped, InstallsAndRestoresInNestingOrder) {
    const platform::Clock* system = &platform::GetClock();
    {
        SettableClock outer(1000);
        platform::ScopedClock installOuter(outer);
        EXPECT_EQ(platform::CurrentTime(), 1000);
        {
            // The clock is declared before its installer, so the installer is destroyed first and
            // the clock is no longer installed when it goes away.
            SettableClock inner(2000);
            inner.Advance(40);
            platform::ScopedClock installInner(inner);
            EXPECT_EQ(platform::CurrentTime(), 2000);
            EXPECT_EQ(platform::MonotonicMilliseconds(), 40);
        }
        EXPECT_EQ(&platform::GetClock(), &outer);
    }
    EXPECT_EQ(&platform::GetClock(), system);
    // The system clock is today's, not a test's.
    EXPECT_GT(platform::CurrentTime(), 1700000000);
    // A null pointer selects the system clock again.
    platform::SetClock(nullptr);
    EXPECT_EQ(&platform::GetClock(), system);
}

// Local time in the eastern United States, whose daylight-saving rules are
// written out so that no time zone database is needed.
class ClockLocalTime : public ::testing::Test {
protected:
    vantorel::test::ScopedTimeZone m_timeZone{"EST5EDT,M3.2.0,M11.1.0"};

    static std::tm Midnight(int year, int month, int day) {
        // tm_isdst stays 0 even for midnights in summer time, such as 11 March, so LocalToTime has
        // to find the offset from the date. Taking the flag at its word would make the spring day
        // 24 hours long.
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        return local;
    }
};

TEST_F(ClockLocalTime, DaylightSavingDaysAreShortAndLong) {
    const struct {
        int month, day;
        std::int64_t midnight;  // UTC seconds of local midnight
        std::int64_t length;    // seconds to the next local midnight
    } days[] = {
        {3, 10, 1710046800, 23 * 3600},
        {11, 3, 1730606400, 25 * 3600},
    };
    for (const auto& d : days) {
        const std::int64_t midnight = platform::LocalToTime(Midnight(2024, d.month, d.day));
        EXPECT_EQ(midnight, d.midnight) << d.month << "/" << d.day;
        EXPECT_EQ(platform::LocalToTime(Midnight(2024, d.month, d.day + 1)) - midnight, d.length);

        const std::tm back = platform::LocalTime(d.midnight);
        EXPECT_EQ(back.tm_mday, d.day);
        EXPECT_EQ(back.tm_hour, 0);
    }
}

TEST_F(ClockLocalTime, RoundTripsEveryQuarterHourOfTheSpringDay) {
    const std::int64_t midnight = 1710046800;
    // 23 hours in steps of 900 seconds are 92 quarter hours, all before the next midnight, so the
    // day stays 10.
    for (std::int64_t t = midnight; t < midnight + 23 * 3600; t += 900) {
        const std::tm local = platform::LocalTime(t);
        EXPECT_EQ(local.tm_mday, 10) << t;
        // 02:00 to 02:59 does not exist on this day.
        EXPECT_NE(local.tm_hour, 2) << t;
        EXPECT_EQ(local.tm_isdst > 0, local.tm_hour >= 3) << t;
        EXPECT_EQ(platform::LocalToTime(local), t) << t;
    }
}

}  // namespace
