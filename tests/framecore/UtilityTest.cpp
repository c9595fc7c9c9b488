/*
 * Pins down the small helpers for times, paths, filter lengths, number comparison and folder
 * checks, mostly through tables in which each row is one input and its exact result. The time
 * tests install a fixed time zone, and where the current time matters also a settable clock, so
 * the results do not depend on the machine. The folder tests use a temporary folder and record the
 * message boxes instead of showing them. Several rows hold edge behaviour that callers may rely
 * on, so a changed result here is a changed contract.
 */
#include "framecore/Utility.h"

#include "engine/DecimationFilter.h"
#include "platform/Clock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace fs = std::filesystem;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

using vantorel::test::ScopedTimeZone;

namespace {

// A POSIX zone rule: five hours behind UTC, with summer time from the second Sunday in March to
// the first Sunday in November. Spelling the rule out avoids a lookup in the system's zone
// database.
constexpr const char* kNewYork = "EST5EDT,M3.2.0,M11.1.0";
// Midnight UTC on that day is 946684800; five hours, or 18000 seconds, later it is midnight in
// this zone.
constexpr std::int64_t kJanuary1st2000 = 946702800;  // 00:00:00 local in kNewYork

// Whole days are dropped, except that exactly one day reads 24:00:00: 90000 - 86400 = 3600 gives
// 01:00:00. Without hours the leading part is not padded, so 65 gives 1:05, while forced hours
// give 00:01:05. The fractions used, such as .5 and .125, are exact in a float, so the millisecond
// digits are not subject to rounding.
TEST(FormatElapsedTime, Forms) {
    struct Case {
        float seconds;
        bool milliseconds, forceHours, hoursAndMinutesOnly;
        const char* expected;
    };
    const Case cases[] = {
        {3725.5f, true, false, false, "01:02:05.500"},
        {-65.0f, false, false, false, "-1:05"},
        {59.0f, false, false, false, "59"},
        {0.0f, false, false, false, "0"},
        {86400.0f, false, false, false, "24:00:00"},
        {90000.0f, false, false, false, "01:00:00"},
        {65.0f, false, true, false, "00:01:05"},
        {3725.0f, false, false, true, "01:02"},
        {-3725.0f, false, false, true, "-01:02"},
        {65.0f, false, false, true, "1:05"},  // no hours: minutes and seconds all the same
        {65.0f, false, true, true, "00:01"},
        {-3725.0f, false, false, false, "-01:02:05"},
        {7.25f, true, false, false, "7.250"},
        {-7.25f, true, false, false, "-7.250"},
        {65.125f, true, false, false, "1:05.125"},
        {-65.125f, true, false, false, "-1:05.125"},
        {5.5f, true, true, false, "00:00:05.500"},
        {-3725.5f, true, false, false, "-01:02:05.500"},
        {90000.5f, true, false, false, "01:00:00.500"},
        {3725.5f, true, false, true, "01:02:05.500"},  // hours-and-minutes applies without milliseconds only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatElapsedTime(c.seconds, c.milliseconds, c.forceHours, c.hoursAndMinutesOnly), c.expected);
        // The sixth flag changes nothing.
        EXPECT_EQ(FormatElapsedTime(c.seconds, c.milliseconds, c.forceHours, c.hoursAndMinutesOnly, true),
                  c.expected);
    }
}

TEST(SecondsOfDay, LocalClockTimes) {
    ScopedTimeZone zone(kNewYork);
    struct Case {
        const char* name;
        std::int64_t time;
        std::int32_t secondOfDay;
    };
    // The result is the reading of the local clock, not the time elapsed since midnight.
    // Subtracting midnight would give 9000 for the second 01:30 in November, yet both must give
    // 5400.
    const Case cases[] = {
        {"midnight", kJanuary1st2000, 0},
        {"one second before midnight", kJanuary1st2000 + 86399, 86399},
        // 14 March 2021, 03:30 summer time: 2.5 hours have passed, the clock
        // says 3.5.
        {"after the spring change", 1615707000, 12600},
        // 7 November 2021: 01:30 happens twice.
        {"01:30 summer time", 1636263000, 5400},
        {"01:30 winter time", 1636266600, 5400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetSecondsOfDay(c.time), c.secondOfDay);
    }
}

// The reverse direction puts a second of the day on a fixed date. That date has no clock change in
// this zone, so the result is plain addition, and input outside 0 to 86399 is held to the nearer
// end.
TEST(SecondsOfDay, BecomeATimeOnTheFirstOfJanuary2000) {
    ScopedTimeZone zone(kNewYork);
    struct Case {
        std::int32_t secondOfDay;
        std::int64_t time;
    };
    const Case cases[] = {
        {0, kJanuary1st2000},
        {3725, kJanuary1st2000 + 3725},
        {86399, kJanuary1st2000 + 86399},
        {90000, kJanuary1st2000 + 86399},  // held to the day
        {-5, kJanuary1st2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondOfDay);
        EXPECT_EQ(SecondsOfDayToTime(c.secondOfDay), c.time);
    }
    // 45678 is 12:41:18, and it must survive the trip in both directions.
    EXPECT_EQ(GetSecondsOfDay(SecondsOfDayToTime(45678)), 45678);
}

TEST(SecondsOfDay, TimeOfDayComesFromTheProgramsClock) {
    ScopedTimeZone zone(kNewYork);
    struct Case {
        std::int64_t seconds;
        int milliseconds;
        float expected;
    };
    const Case cases[] = {
        {kJanuary1st2000 + 3725, 250, 3725.25f},
        {kJanuary1st2000 + 43200, 5, 43200.005f},
        {kJanuary1st2000, 0, 0.0f},
        {1615707000, 500, 12600.5f},  // local clock time after the spring change
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The clock is declared before the object that installs it, so it is destroyed after it
        // and stays valid for as long as it is installed.
        platform::SettableClock clock(c.seconds, c.milliseconds);
        platform::ScopedClock installed(clock);
        // Near 43200 neighbouring floats are about 0.0039 apart, so 5 milliseconds cannot be held
        // exactly and the comparison needs a tolerance.
        EXPECT_FLOAT_EQ(GetTimeOfDaySeconds(), c.expected);
    }
}

TEST(PathTests, IsConfigFileName) {
    struct Case {
        const char* path;
        bool expected;
    };
    // The three characters after the first dot are compared without regard to case, and the path
    // must be longer than four characters. In "/my.folder/setup.cfg" those characters are "fol",
    // hence false.
    const Case cases[] = {
        {"/x/setup.CFG", true},
        {"/x/setup.cfg", true},
        {"/x/setup.cfgx", true},  // three characters after the dot
        {"/my.folder/setup.cfg", false},  // the first dot decides
        {"/x/setup.spc", false},
        {"/x/setup.cf", false},
        {"/x/setup", false},
        {"a.cf", false},
        {".cfg", false},  // four characters or fewer
        {"x.cfg", true},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsConfigFileName(c.path), c.expected);
    }
}

TEST(PathTests, GetFolderFromPath) {
    struct Case {
        const char* path;
        const char* folder;
        int position;
    };
    // The position is the index of the last separator and the folder is the text before it: in
    // "/data/sub/file.txt" it is 9. Position 0 means that nothing was split off, and the folder is
    // then the whole input.
    const Case cases[] = {
        {"/data/file.txt", "/data", 5},
        {"/data/sub/file.txt", "/data/sub", 9},
        {"/data/", "/data", 5},
        {"/file.txt", "/file.txt", 0},  // a separator in the first position is not looked at
        {"file.txt", "file.txt", 0},
        {"", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A leftover value shows that the output is overwritten in each case, even with an empty
        // path.
        std::string folder = "previous";
        EXPECT_EQ(GetFolderFromPath(c.path, folder), c.position);
        EXPECT_EQ(folder, c.folder);
    }
}

TEST(Decimation, FilterLength) {
    struct Case {
        std::int32_t ratio, taps;
    };
    // From 2 to 10 the length is 50 times the ratio less 1, so 3 gives 149 and 10 gives 499.
    // Ratios below 2 get the length for 2, and those above 10 the length for 10.
    const Case cases[] = {{-1, 99}, {0, 99},  {1, 99},  {2, 99},  {3, 149},  {4, 199},  {5, 249},
                          {6, 299}, {7, 349}, {8, 399}, {9, 449}, {10, 499}, {12, 499}, {1000, 499}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(GetDecimationFilterLength(c.ratio), c.taps);
    }
}

TEST(Decimals, IsEqualToDecimals) {
    struct Case {
        float a, b;
        int decimals;
        bool expected;
    };
    // Both numbers are scaled by a power of ten and cut off, not rounded, before they are
    // compared: at 3 decimals 1.2345 and 1.2349 both become 1234, and at 2 decimals 2.0 and 2.25
    // become 200 and 225.
    const Case cases[] = {
        {1.2345f, 1.2349f, 3, true},
        {1.2345f, 1.2349f, 4, false},
        {1.5f, 1.9f, 0, true},
        {-1.25f, -1.21f, 1, true},   // truncation toward zero
        {-0.05f, 0.05f, 1, true},    // both become 0
        {0.7f, 0.7f, 1, true},
        {2.0f, 2.25f, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.decimals);
        EXPECT_EQ(IsEqualToDecimals(c.a, c.b, c.decimals), c.expected);
    }
}

TEST(CheckFolderExists, AnExistingFolderOrFileCounts) {
    TempFolder folder;
    WriteBytes(folder.Path() / "file.txt", "x");
    MessageBoxRecorder boxes;
    // Reporting is switched on here, so the empty recorder shows that success is silent.
    EXPECT_TRUE(CheckFolderExists(folder.Path(), true));
    EXPECT_TRUE(CheckFolderExists(folder.Path() / "file.txt", true));
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(CheckFolderExists, AMissingFolderIsReportedWhenAsked) {
    TempFolder folder;
    const fs::path missing = folder.Path() / "Log";
    MessageBoxRecorder boxes;

    // The quiet call comes first on the same recorder; a box shown by it would be caught before
    // the reporting call adds its own.
    EXPECT_FALSE(CheckFolderExists(missing, false));
    EXPECT_TRUE(boxes.Shown().empty());

    EXPECT_FALSE(CheckFolderExists(missing, true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const platform::MessageBoxRequest& box = boxes.Shown()[0];
    // The station dialog's tests expect this same text for a missing local folder, so a change of
    // wording affects both.
    EXPECT_EQ(box.text, "The file folder \"" + missing.string() +
                            "\" does not exist (error code = 2).  Please check the path/folder settings under the "
                            "<Set File Storage Locations> menu.");
    EXPECT_EQ(box.caption, "Vantorel");
    EXPECT_EQ(box.icon, platform::MessageBoxIcon::Error);
    EXPECT_EQ(box.buttons, platform::MessageBoxButtons::Ok);
}

}  // namespace
