#include "plots/SeriesPlotModel.h"

#include "records/DayHistory.h"

#include "tests/plots/DaySeriesFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using vantorel::test::DefaultSeriesOptions;
using vantorel::test::FillDayValues;
using vantorel::test::MakeDaySeries;
using vantorel::test::SetActivityBits;
using vantorel::test::SetDayValue;

constexpr int kLast = 86399;

TEST(SeriesWindow, ValidateVisibleRange) {
    struct Case {
        const char* name;
        VisibleRange in;
        int last;
        VisibleRange out;
    };
    const Case cases[] = {
        {"both 0: the whole day", {0, 0}, kLast, {0, kLast}},
        {"reversed: the whole day", {5000, 4000}, kLast, {0, kLast}},
        {"end past the day", {0, 90000}, kLast, {0, kLast}},
        {"a 30-second window at midnight", {0, 30}, kLast, {0, 195}},
        {"200 seconds at midday widen around the middle", {43000, 43200}, kLast, {42920, 43280}},
        {"widened at the end of the day it stays inside it", {86300, kLast}, kLast, {86039, kLast}},
        {"exactly 360 stays", {1000, 1360}, kLast, {1000, 1360}},
        // 359: middle 1000 + 179 = 1179, 1179 - 180 = 999 to 1179 + 180 = 1359.
        {"359 samples widen to 360", {1000, 1359}, kLast, {999, 1359}},
        {"361 samples stay", {1000, 1361}, kLast, {1000, 1361}},
        // The start is held at midnight only when the middle is under 180.
        {"widened around a middle of 180 starts at midnight", {170, 190}, kLast, {0, 360}},
        {"widened around a middle of 179 is held at midnight", {169, 189}, kLast, {0, 359}},
        {"widened around a middle of 181", {171, 191}, kLast, {1, 361}},
        // Near the end: a middle of 86218 ends at 86398, one of 86220 would
        // end at 86400 and is moved back to end at the last second.
        {"widened short of the last second stays", {86200, 86236}, kLast, {86038, 86398}},
        {"widened one past the last second moves left", {86200, 86240}, kLast, {86039, kLast}},
        {"end one past the last second", {1000, kLast + 1}, kLast, {1000, kLast}},
        {"start equal to end: the whole day", {5000, 5000}, kLast, {0, kLast}},
        // Start one below end: middle 4999, 4819 to 5179.
        {"start one below end is widened, not reset", {4999, 5000}, kLast, {4819, 5179}},
        {"a wide window stays", {1000, 50000}, kLast, {1000, 50000}},
        {"a series shorter than the minimum", {0, 100}, 100, {0, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibleRange out = ValidateVisibleRange(c.in, c.last);
        EXPECT_EQ(out, c.out);
        EXPECT_LE(out.End, c.last);
    }
}

TEST(SeriesWindow, ScrollPositionAndWholeDay) {
    EXPECT_TRUE(IsWholeSeries({0, kLast}, kLast));
    EXPECT_FALSE(IsWholeSeries({1, kLast}, kLast));
    EXPECT_EQ(HistoryScrollPosition({0, kLast}, kLast), 0);  // cannot move
    EXPECT_EQ(HistoryScrollPosition({0, 3600}, kLast), 0);
    EXPECT_EQ(HistoryScrollPosition({kLast - 3600, kLast}, kLast), 86400);
    EXPECT_EQ(HistoryScrollPosition({41400, 45000}, kLast), 43201);  // 86400 x 41400 / 82799, rounded
    EXPECT_EQ(HistoryScrollPosition({0, 0}, 0), 0);
}

TEST(SeriesWindow, TimeWindowToRange) {
    const auto series = MakeDaySeries();
    EXPECT_EQ(TimeWindowToRange(series.get(), 3600.0f, 7200.0f), (VisibleRange{3600, 7200}));
    EXPECT_EQ(TimeWindowToRange(series.get(), 0.0f, 86400.0f), (VisibleRange{0, kLast}));
    EXPECT_EQ(TimeWindowToRange(series.get(), 90000.0f, 95000.0f), (VisibleRange{0, kLast}));
    EXPECT_FALSE(TimeWindowToRange(series.get(), 7200.0f, 3600.0f));
    EXPECT_FALSE(TimeWindowToRange(series.get(), 10.0f, 10.0f));
    EXPECT_FALSE(TimeWindowToRange(nullptr, 0.0f, 10.0f));
}

TEST(SeriesColumns, TableOfAWindow) {
    const auto series = MakeDaySeries();
    const auto columns = BuildColumnTable(*series, {0, kLast}, 1000);
    ASSERT_EQ(columns.size(), 1000u);
    EXPECT_EQ(columns.front().FirstSample, 0);
    EXPECT_EQ(columns.back().FirstSample, kLast);
    EXPECT_DOUBLE_EQ(columns.back().ColumnTime, kLast);
    // Column 500: 86399 x 500 / 999 = 43242.7 s, its sample the one before.
    EXPECT_EQ(columns[500].FirstSample, 43242);
    EXPECT_DOUBLE_EQ(columns[500].SampleTime, 43242.0);
    EXPECT_DOUBLE_EQ(columns[500].ColumnNumber, 500.0);

    EXPECT_TRUE(BuildColumnTable(*series, {0, kLast}, 1).empty());  // a plot area narrower than 2 pixels
    const auto two = BuildColumnTable(*series, {0, kLast}, 2);      // 2 pixels keep one
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].FirstSample, 0);
    EXPECT_EQ(two[1].FirstSample, kLast);

    // Pixels left of the area read the first column, right of it the last.
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 100), 0.0);
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 150), 0.0);                  // entry 0
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 151), 86399.0 * 1 / 999);  // entry 1 is column 1's own
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 150 + 999), kLast);          // the last entry
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 150 + 1000), kLast);         // one past it
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 150 + 500), columns[500].ColumnTime);
    EXPECT_DOUBLE_EQ(TimeAtPixel(columns, 150, 150 + 5000), kLast);
    EXPECT_FLOAT_EQ(TimeOfSampleAtPixel(columns, 150, 150 + 500), 43242.0f);
    EXPECT_DOUBLE_EQ(TimeAtPixel({}, 150, 300), 0.0);
}

struct TickCase {
    const char* name;
    VisibleRange range;
    int width;
    const char* title;
    std::vector<std::string> labels;  // the labelled ticks, left to right
    size_t tickCount;
};

TEST(SeriesTimeAxis, TicksAndTitleByWindow) {
    const auto series = MakeDaySeries();
    const std::vector<TickCase> cases = {
        {"the whole day, wide enough for every label", {0, kLast}, 1300, "Time (HH::MM)",
         {"00:00", "01:00", "02:00", "03:00", "04:00", "05:00", "06:00", "07:00", "08:00", "09:00", "10:00", "11:00",
          "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00", "19:00", "20:00", "21:00", "22:00", "23:00",
          "24:00"},
         25},
        {"the whole day on 1000 columns labels every other hour", {0, kLast}, 1000, "Time (HH::MM)",
         {"00:00", "02:00", "04:00", "06:00", "08:00", "10:00", "12:00", "14:00", "16:00", "18:00", "20:00", "22:00",
          "24:00"},
         25},
        {"10:00 to 12:00", {36000, 43200}, 1000, "Time (HH:MM)",
         {"10:00", "10:15", "10:30", "10:45", "11:00", "11:15", "11:30", "11:45", "12:00"}, 9},
        {"00:00 to 00:30", {0, 1800}, 1000, "Time (minutes)",
         {"0:00", "5:00", "10:00", "15:00", "20:00", "25:00", "30:00"}, 7},
        {"six minutes", {600, 960}, 1000, "Time (minutes)",
         {"10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00"}, 7},
        {"four hours and more from midnight", {0, 14400}, 1000, "Time (HH::MM)",
         {"00:00", "00:30", "01:00", "01:30", "02:00", "02:30", "03:00", "03:30", "04:00"}, 9},
        // One second short of four hours is no long window.
        {"four hours less a second", {1, 14400}, 1000, "Time (HH:MM)",
         {"00:30", "01:00", "01:30", "02:00", "02:30", "03:00", "03:30", "04:00"}, 8},
        // Hours from an end of 3600 s on; minutes and seconds below it.
        {"midnight to 00:59:59", {0, 3599}, 1000, "Time (minutes)",
         {"0:00", "10:00", "20:00", "30:00", "40:00", "50:00"}, 6},
        {"midnight to 01:00", {0, 3600}, 1000, "Time (HH:MM)",
         {"00:00", "00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}, 7},
        // Below one minute "0:%02d", from one minute on minutes and seconds.
        {"three minutes: 30-second steps", {0, 180}, 1000, "Time (minutes)",
         {"0:00", "0:30", "1:00", "1:30", "2:00", "2:30", "3:00"}, 7},
        // Minutes from an end of 60 s on; a window under a minute is in
        // seconds with milliseconds.
        {"the first minute", {0, 60}, 1000, "Time (minutes)",
         {"0:00", "0:10", "0:20", "0:30", "0:40", "0:50", "1:00"}, 7},
        {"the first 59 seconds", {0, 59}, 1000, "Time (seconds)",
         {"0.000", "10.000", "20.000", "30.000", "40.000", "50.000"}, 6},
        // An end from 86398 on is taken as 86400, which brings in 24:00.
        {"22:00 to 86398", {79200, 86398}, 1000, "Time (HH:MM)",
         {"22:00", "22:15", "22:30", "22:45", "23:00", "23:15", "23:30", "23:45", "24:00"}, 9},
        {"22:00 to 86397", {79200, 86397}, 1000, "Time (HH:MM)",
         {"22:00", "22:15", "22:30", "22:45", "23:00", "23:15", "23:30", "23:45"}, 8},
        // Labels at least 46 columns apart with hours: 10:00 to 12:00 over
        // 369 columns puts a quarter hour 368 / 8 = 46 columns on, its tick
        // in the column before: 0, 45, 91, 137 ... 367. 45 and 137 (91 + 46)
        // are too close.
        {"quarter hours 46 columns apart", {36000, 43200}, 369, "Time (HH:MM)",
         {"10:00", "10:30", "11:00", "11:30", "12:00"}, 9},
        // Over 377 columns 47 apart: 0, 46, 93, 140 ...; only 46 is too close.
        {"quarter hours 47 columns apart", {36000, 43200}, 377, "Time (HH:MM)",
         {"10:00", "10:30", "10:45", "11:00", "11:15", "11:30", "11:45", "12:00"}, 9},
        // Without hours 36: 00:00 to 00:30 over 217 columns puts five
        // minutes 216 / 6 = 36 columns on: 0, 35, 71, 107, 143, 179, 215.
        {"five minutes 36 columns apart", {0, 1800}, 217, "Time (minutes)", {"0:00", "10:00", "20:00", "30:00"}, 7},
        // Over 223 columns 37 apart: 0, 36, 73, 110 ...; only 36 is too close.
        {"five minutes 37 columns apart", {0, 1800}, 223, "Time (minutes)",
         {"0:00", "10:00", "15:00", "20:00", "25:00", "30:00"}, 7},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto columns = BuildColumnTable(*series, c.range, c.width);
        const TimeAxis axis = BuildTimeTicks(series.get(), c.range, columns, false);
        EXPECT_EQ(axis.Title, c.title);
        EXPECT_EQ(axis.Ticks.size(), c.tickCount);
        std::vector<std::string> labels;
        for (const AxisTick& tick : axis.Ticks) {
            if (!tick.Label.empty()) labels.push_back(tick.Label);
        }
        EXPECT_EQ(labels, c.labels);
        // Labelled ticks are at least 46 (hours) or 36 columns apart.
        int last = -1000;
        for (const AxisTick& tick : axis.Ticks) {
            if (tick.Label.empty()) continue;
            EXPECT_GT(tick.Offset - last, 36);
            last = tick.Offset;
        }
    }
}

// The step is that of the first row whose limit the window's length does
// not exceed: a window at a limit and one a second longer, from midnight,
// counted in ticks (length / step + 1, whole steps only).
TEST(SeriesTimeAxis, StepAtTheLimitsOfTheDaySeriesRows) {
    const auto series = MakeDaySeries();
    struct Case {
        int length;
        size_t ticks;
    };
    const Case cases[] = {
        {180, 7},     // 30 s: 180 / 30 + 1
        {181, 4},     // 60 s: 0, 60, 120, 180
        {960, 17},    // 60 s: 960 / 60 + 1
        {961, 9},     // 120 s: 0 .. 960
        {1200, 11},   // 120 s
        {1201, 5},    // 300 s: 0 .. 1200
        {1920, 7},    // 300 s: 0 .. 1800
        {1921, 4},    // 600 s: 0 .. 1800
        {3600, 7},    // 600 s
        {3601, 5},    // 900 s: 0 .. 3600
        {7200, 9},    // 900 s
        {7201, 7},    // 1200 s: 0 .. 7200
        {10800, 10},  // 1200 s
        {10801, 7},   // 1800 s: 0 .. 10800
        {14400, 9},   // 1800 s
        {14401, 7},   // 2400 s: 0 .. 14400
        {18000, 8},   // 2400 s: 0 .. 16800
        {18001, 7},   // 3000 s: 0 .. 18000
        {21600, 8},   // 3000 s: 0 .. 21000
        {21601, 7},   // 3600 s: 0 .. 21600
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const VisibleRange range{0, c.length};
        const auto columns = BuildColumnTable(*series, range, 1000);
        EXPECT_EQ(BuildTimeTicks(series.get(), range, columns, false).Ticks.size(), c.ticks);
    }
}

TEST(SeriesTimeAxis, TickPlacementAndPrinting) {
    const auto series = MakeDaySeries();
    const auto columns = BuildColumnTable(*series, {0, kLast}, 1000);
    const TimeAxis axis = BuildTimeTicks(series.get(), {0, kLast}, columns, false);
    ASSERT_EQ(axis.Ticks.size(), 25u);
    EXPECT_EQ(axis.Ticks.front().Offset, 0);
    EXPECT_EQ(axis.Ticks.back().Offset, 999);  // 24:00 takes the last column
    // 01:00 falls between the sample times of two columns: the left one.
    EXPECT_LE(columns[static_cast<size_t>(axis.Ticks[1].Offset)].SampleTime, 3600.0);
    EXPECT_GE(columns[static_cast<size_t>(axis.Ticks[1].Offset + 1)].SampleTime, 3600.0);
    // On paper labels keep 300 columns apart.
    const TimeAxis printed = BuildTimeTicks(series.get(), {0, kLast}, columns, true);
    const auto labelled = std::count_if(printed.Ticks.begin(), printed.Ticks.end(),
                                        [](const AxisTick& t) { return !t.Label.empty(); });
    EXPECT_EQ(labelled, 4);  // 00:00, 08:00, 16:00, 24:00
    // No series or no span: no ticks and the first title.
    EXPECT_TRUE(BuildTimeTicks(nullptr, {0, kLast}, columns, false).Ticks.empty());
    EXPECT_EQ(BuildTimeTicks(nullptr, {0, kLast}, columns, false).Title, "Time");
}

TEST(SeriesValueAxis, TicksOfARange) {
    struct Case {
        const char* name;
        float top, bottom;
        int height;
        std::vector<AxisTick> ticks;
    };
    const Case cases[] = {
        {"85 to 60: step 5",
         85,
         60,
         250,
         {{0, "85.00"}, {50, "80.00"}, {100, "75.00"}, {150, "70.00"}, {200, "65.00"}, {250, "60.00"}}},
        {"83 to 60: the first tick is 80", 83, 60, 230, {{30, "80.00"}, {80, "75.00"}, {130, "70.00"}, {180, "65.00"},
                                                          {230, "60.00"}}},
        {"labels thinned to 10 pixels", 85, 60, 40, {{0, "85.00"}, {8, ""}, {16, "75.00"}, {24, ""}, {32, "65.00"},
                                                       {40, ""}}},
        // Ticks 45 x 5 / 25 = 9 pixels apart: every other one keeps its label.
        {"ticks 9 pixels apart", 85, 60, 45, {{0, "85.00"}, {9, ""}, {18, "75.00"}, {27, ""}, {36, "65.00"},
                                               {45, ""}}},
        // A span equal to a row's limit (50) takes that row's step (5); one
        // above it the next row's (10).
        {"50 to 0: step 5", 50, 0, 100, {{0, "50.00"}, {10, "45.00"}, {20, "40.00"}, {30, "35.00"}, {40, "30.00"},
                                         {50, "25.00"}, {60, "20.00"}, {70, "15.00"}, {80, "10.00"}, {90, "5.00"},
                                         {100, "0.0"}}},
        // Offsets (50.5 - v) x 101 / 50.5 = 2 x (50.5 - v).
        {"50.5 to 0: step 10", 50.5f, 0, 101, {{1, "50.00"}, {21, "40.00"}, {41, "30.00"}, {61, "20.00"},
                                               {81, "10.00"}, {101, "0.0"}}},
        {"a float top just short of a step", 0.7f, 0.0f, 70, {{0, "0.70"}, {10, "0.60"}, {20, "0.50"}, {30, "0.40"},
                                                              {40, "0.30"}, {50, "0.20"}, {60, "0.10"}, {70, "0.0"}}},
        {"a negative top keeps its ticks inside", -0.7f, -2.0f, 130, {{30, "-1.00"}, {80, "-1.50"}, {130, "-2.00"}}},
        {"500 to 0 lux", 500, 0, 100, {{0, "500.0"}, {10, "450.0"}, {20, "400.0"}, {30, "350.0"}, {40, "300.0"},
                                       {50, "250.0"}, {60, "200.0"}, {70, "150.0"}, {80, "100.0"}, {90, "50.00"},
                                       {100, "0.0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BuildValueTicks(c.top, c.bottom, c.height), c.ticks);
    }
}

TEST(SeriesValueAxis, NoTicksForAnEmptySpanAndACappedCountForAHugeOne) {
    EXPECT_TRUE(BuildValueTicks(60, 85, 250).empty());
    EXPECT_TRUE(BuildValueTicks(60, 60, 250).empty());
    // Far beyond the step table a million-unit step would need a billion
    // ticks; the table stops at its cap.
    EXPECT_EQ(BuildValueTicks(1e15f, 0.0f, 250).size(), static_cast<size_t>(kMaxValueTicks));
}

class SeriesTraceTest : public ::testing::Test {
protected:
    std::unique_ptr<SampleBuffer> series = MakeDaySeries();
    SeriesPlotOptions options = DefaultSeriesOptions(0);  // 85 .. 60
    PixelRect area{150, 4, 1150, 254};                      // 1000 x 250
};

TEST_F(SeriesTraceTest, WholeDayIsAnEnvelopeOfTwoPointsPerColumn) {
    FillDayValues(*series, 0, 86400, 70.0f);
    FillDayValues(*series, 43200, 43210, 80.0f);
    const auto columns = BuildColumnTable(*series, {0, kLast}, area.Width());
    std::vector<PlotPoint> points;
    ASSERT_TRUE(ComputeTrace(*series, options, columns, area, 20 * area.Width(), points));
    ASSERT_EQ(points.size(), 2000u);
    // 70 is 10 of 25 units up: 100 pixels above the bottom.
    EXPECT_EQ(points[2], (PlotPoint{151, 254 - 100}));
    // The column after the one holding 12:00 shows the envelope 80 over 70.
    const auto it = std::find_if(points.begin(), points.end(), [](const PlotPoint& p) { return p.y == 254 - 200; });
    ASSERT_NE(it, points.end());
    EXPECT_EQ((it + 1)->y, 254 - 100);
    EXPECT_EQ(it->x, (it + 1)->x);
}

TEST_F(SeriesTraceTest, ShortWindowHasOnePointPerNewSample) {
    for (int s = 0; s < 600; ++s) SetDayValue(*series, 36000 + s, 60.0f + static_cast<float>(s % 25));
    const auto columns = BuildColumnTable(*series, {36000, 36599}, area.Width());
    std::vector<PlotPoint> points;
    ASSERT_TRUE(ComputeTrace(*series, options, columns, area, 20 * area.Width(), points));
    EXPECT_EQ(points.size(), 600u);  // columns repeating a sample are skipped
    EXPECT_EQ(points.front().x, 150);
    EXPECT_EQ(points.back().x, 1149);
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end(),
                               [](const PlotPoint& a, const PlotPoint& b) { return a.x < b.x; }));
}

// An envelope only when the window spans more samples than the area has
// columns: on 100 columns a span of 100 samples is still one point a column.
TEST_F(SeriesTraceTest, EnvelopeOnlyForMoreSamplesThanColumns) {
    const PixelRect narrow{150, 4, 250, 254};
    struct Case {
        int span;
        bool envelope;
        size_t points;
    };
    for (const Case& c : {Case{99, false, 100}, Case{100, false, 100}, Case{101, true, 200}}) {
        SCOPED_TRACE(c.span);
        const auto columns = BuildColumnTable(*series, {36000, 36000 + c.span}, narrow.Width());
        EXPECT_EQ(IsEnvelopeTrace(columns, narrow.Width()), c.envelope);
        std::vector<PlotPoint> points;
        ASSERT_TRUE(ComputeTrace(*series, options, columns, narrow, 20 * narrow.Width(), points));
        EXPECT_EQ(points.size(), c.points);
    }
}

// On an area 25 pixels high a unit of 85 .. 60 is one pixel: a value's
// height above the bottom is v - 60, held to 1 .. 24.
TEST_F(SeriesTraceTest, ValueHeightsAtTheAreaEdges) {
    const PixelRect low{150, 4, 1150, 29};
    struct Case {
        float value;
        int y;
    };
    const Case cases[] = {
        {86.0f, 5},   // above PlotTop: one pixel below the top
        {85.0f, 5},   // PlotTop: 25 held to 24
        {84.0f, 5},   // 24
        {83.0f, 6},   // 23
        {62.0f, 27},  // 2
        {61.0f, 28},  // 1
        {60.0f, 28},  // PlotBottom: 0 held to 1
        {59.0f, 28},  // below PlotBottom: one pixel above the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto points = TracePoints({ColumnSpan{0, 1, true}}, {ColumnLevels{c.value, c.value}}, false, options,
                                        low, 1);
        ASSERT_EQ(points.size(), 1u);
        EXPECT_EQ(points[0], (PlotPoint{150, c.y}));
    }
}

TEST_F(SeriesTraceTest, ValuesOutsideTheAxisStayOnePixelInside) {
    FillDayValues(*series, 0, 43200, 200.0f);
    FillDayValues(*series, 43200, 86400, -50.0f);
    const auto columns = BuildColumnTable(*series, {0, kLast}, area.Width());
    std::vector<PlotPoint> points;
    ASSERT_TRUE(ComputeTrace(*series, options, columns, area, 20 * area.Width(), points));
    EXPECT_EQ(points[2].y, area.top + 1);
    EXPECT_EQ(points.back().y, area.bottom - 1);
}

TEST_F(SeriesTraceTest, RefusedWithoutRoomOrColumns) {
    const auto columns = BuildColumnTable(*series, {0, kLast}, area.Width());
    std::vector<PlotPoint> points{{1, 1}};
    EXPECT_FALSE(ComputeTrace(*series, options, columns, area, area.Width() - 1, points));
    EXPECT_FALSE(ComputeTrace(*series, options, {}, area, 20 * area.Width(), points));
    EXPECT_EQ(points.size(), 1u);  // unchanged
    // A table one column short of the area is refused too.
    EXPECT_FALSE(ComputeTrace(*series, options, BuildColumnTable(*series, {0, kLast}, area.Width() - 1), area,
                              20 * area.Width(), points));
    EXPECT_EQ(points.size(), 1u);
    // Room for exactly one point a column is enough; the envelope's two a
    // column stop when it is full.
    ASSERT_TRUE(ComputeTrace(*series, options, columns, area, area.Width(), points));
    EXPECT_EQ(points.size(), 1000u);
}

TEST_F(SeriesTraceTest, Thresholds) {
    EXPECT_EQ(ThresholdY(options, area, 79.0f), 254 - 190);
    EXPECT_EQ(ThresholdY(options, area, 68.0f), 254 - 80);
    EXPECT_FALSE(ThresholdY(options, area, 85.0f));  // equal to PlotTop
    EXPECT_FALSE(ThresholdY(options, area, 60.0f));  // equal to PlotBottom
    EXPECT_FALSE(ThresholdY(options, area, 100.0f));
    // 10 pixels a unit: 84.92 is 249.2 pixels up, truncated 249, the row
    // under the top; 60.12 is 1.2, the row over the bottom; 59.88 is -1.2,
    // truncated toward zero -1, under the bottom.
    EXPECT_EQ(ThresholdY(options, area, 84.92f), 4 + 1);
    EXPECT_EQ(ThresholdY(options, area, 60.12f), 254 - 1);
    EXPECT_FALSE(ThresholdY(options, area, 59.88f));
    options.PlotTop = options.PlotBottom;  // a span of 1
    EXPECT_EQ(ThresholdY(options, area, 60.5f), 254 - 125);
}

class ActivityBandTest : public ::testing::Test {
protected:
    std::unique_ptr<SampleBuffer> series = MakeDaySeries(true);
    PixelRect area{150, 4, 1150, 124};  // 1000 x 120: bands of 17 rows, 3 apart
};

TEST_F(ActivityBandTest, BandRows) {
    EXPECT_EQ(ActivityBandRows(area, 0), (BandRows{104, 120}));
    EXPECT_EQ(ActivityBandRows(area, 1), (BandRows{84, 100}));
    // The top band never reaches above T + 2.
    EXPECT_EQ(ActivityBandRows(area, 5), (BandRows{7, 20}));
    // Bands of 123 / 6 - 3 = 17 rows: the top band's upper end 127 - 4 - 100
    // - 17 = 6 is T + 2 itself; at 124 high it is 7, below T + 2, and stays.
    EXPECT_EQ(ActivityBandRows({150, 4, 1150, 127}, 5), (BandRows{7, 23}));
    EXPECT_EQ(ActivityBandRows({150, 4, 1150, 128}, 5), (BandRows{8, 24}));
    EXPECT_EQ(ActivityBandRows({150, 4, 1150, 128}, 0), (BandRows{108, 124}));
}

TEST_F(ActivityBandTest, HitTestFromTheDataAndTheBands) {
    SetActivityBits(*series, 36000, 39600, ActivityCleaning);
    const auto columns = BuildColumnTable(*series, {0, kLast}, area.Width());
    const auto words = ColumnActivityWords(*series, columns, area.Width());
    const int column = 435;  // about 10:26
    ASSERT_EQ(words[static_cast<size_t>(column)], ActivityCleaning);
    const BandRows cleaning = ActivityBandRows(area, 2);
    struct Case {
        const char* name;
        PlotPoint point;
        std::int32_t bit;
    };
    const Case cases[] = {
        {"inside the cleaning band", {area.left + column, cleaning.Top + 5}, ActivityCleaning},
        {"its top row", {area.left + column, cleaning.Top}, ActivityCleaning},
        {"its bottom row", {area.left + column, cleaning.Bottom}, ActivityCleaning},
        {"the gap above it", {area.left + column, cleaning.Top - 1}, 0},
        {"the cage-change band of the same column is not drawn", {area.left + column, 110}, 0},
        {"a column without activity", {area.left + 100, cleaning.Top + 5}, 0},
        {"left of the area", {area.left - 1, cleaning.Top + 5}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityBitAt(words, area, c.point), c.bit);
    }
}

TEST_F(ActivityBandTest, AColumnShowsEveryActivityOfItsSeconds) {
    // Two activities at different seconds that fall into one column of the day.
    SetActivityBits(*series, 43200, 43201, ActivityCageChanges);
    SetActivityBits(*series, 43230, 43231, ActivityOther);
    const auto columns = BuildColumnTable(*series, {0, kLast}, area.Width());
    const auto words = ColumnActivityWords(*series, columns, area.Width());
    const auto it = std::find_if(words.begin(), words.end(), [](std::int32_t w) { return w != 0; });
    ASSERT_NE(it, words.end());
    EXPECT_EQ(*it, ActivityCageChanges | ActivityOther);
    const int column = static_cast<int>(it - words.begin());
    EXPECT_EQ(ActivityBitAt(words, area, {area.left + column, 110}), ActivityCageChanges);
    EXPECT_EQ(ActivityBitAt(words, area, {area.left + column, 15}), ActivityOther);
}

TEST(SeriesStatistics, DaySoFarWhileRunningElseTheWindow) {
    VisibleRange visible{0, 86399};
    EXPECT_EQ(StatisticsRange(true, 3600.4f, visible), (VisibleRange{0, 3600}));
    EXPECT_EQ(StatisticsRange(true, 90000.0f, visible), (VisibleRange{0, 86399}));
    EXPECT_EQ(StatisticsRange(false, 3600.0f, visible), (VisibleRange{0, 86399}));
    EXPECT_EQ(StatisticsRange(true, 0.0f, visible), (VisibleRange{0, 86399}));
    // The window is normalised in place.
    VisibleRange late{86398, 86399};
    EXPECT_EQ(StatisticsRange(false, 0.0f, late), (VisibleRange{0, 86399}));
    EXPECT_EQ(late, (VisibleRange{0, 86399}));
    VisibleRange reversed{500, 400};
    EXPECT_EQ(StatisticsRange(false, 0.0f, reversed), (VisibleRange{500, 500}));
    VisibleRange early{86397, 86399};  // a start short of 86398 stays
    EXPECT_EQ(StatisticsRange(false, 0.0f, early), (VisibleRange{86397, 86399}));
    VisibleRange past{100, 86400};  // an end at 86400 is the last second
    EXPECT_EQ(StatisticsRange(false, 0.0f, past), (VisibleRange{100, 86399}));
    EXPECT_EQ(StatisticsRange(true, 3600.5f, visible), (VisibleRange{0, 3601}));  // rounded, not truncated
}

// One second of the temperature plot (thresholds 79 and 68) at a time: a
// value equal to a threshold is neither above nor below it; only positive
// values take part in the minimum and the seconds below; the maximum starts
// at -999 and the minimum at 999. Values are stored in hundredths.
TEST(SeriesStatistics, ThresholdsAreStrict) {
    struct Case {
        const char* name;
        std::int32_t hundredths;
        int above, below;
        float max, min;
    };
    const Case cases[] = {
        {"just under ThresholdMax", 7899, 0, 0, 78.99f, 78.99f},
        {"at ThresholdMax", 7900, 0, 0, 79.0f, 79.0f},
        {"just over ThresholdMax", 7901, 1, 0, 79.01f, 79.01f},
        {"just over ThresholdMin", 6801, 0, 0, 68.01f, 68.01f},
        {"at ThresholdMin", 6800, 0, 0, 68.0f, 68.0f},
        {"just under ThresholdMin", 6799, 0, 1, 67.99f, 67.99f},
        {"the smallest positive value", 1, 0, 1, 0.01f, 0.01f},
        {"zero takes no part", 0, 0, 0, 0.0f, 999.0f},
        {"a negative value takes no part", -1, 0, 0, -0.01f, 999.0f},
        {"below the maximum's start", -100000, 0, 0, -999.0f, 999.0f},
        {"above the minimum's start", 100000, 1, 0, 1000.0f, 999.0f},
    };
    // The rows at a threshold hold the threshold itself, not a neighbour of it.
    const auto probe = MakeDaySeries();
    probe->SetSampleValue(0, 7900);
    probe->SetSampleValue(1, 6800);
    ASSERT_EQ(probe->GetSampleValue(0, true), 79.0f);
    ASSERT_EQ(probe->GetSampleValue(1, true), 68.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto series = MakeDaySeries();
        series->SetSampleValue(500, c.hundredths);
        const SeriesStatistics stats = ComputeStatistics(*series, {500, 500}, 0, 79.0f, 68.0f);
        EXPECT_EQ(stats.SecondsAbove, c.above);
        EXPECT_EQ(stats.SecondsBelow, c.below);
        EXPECT_FLOAT_EQ(stats.Max, c.max);
        EXPECT_FLOAT_EQ(stats.Min, c.min);
    }
}

TEST(SeriesStatistics, OverAFixtureDay) {
    const auto series = MakeDaySeries();
    FillDayValues(*series, 0, 100, 70.0f);
    FillDayValues(*series, 100, 110, 80.0f);  // above 79
    FillDayValues(*series, 110, 115, 65.0f);  // below 68
    // 115..199 stay 0: no part in the minimum, the mean and the seconds below.
    const SeriesStatistics stats = ComputeStatistics(*series, {0, 199}, 0, 79.0f, 68.0f);
    EXPECT_FLOAT_EQ(stats.Max, 80.0f);
    EXPECT_FLOAT_EQ(stats.Min, 65.0f);
    EXPECT_NEAR(stats.Mean, (100 * 70.0 + 10 * 80.0 + 5 * 65.0) / 115.0, 1e-3);
    EXPECT_EQ(stats.SecondsAbove, 10);
    EXPECT_EQ(stats.SecondsBelow, 5);

    const SeriesStatistics empty = ComputeStatistics(*series, {200, 300}, 0, 79.0f, 68.0f);
    EXPECT_FLOAT_EQ(empty.Max, 0.0f);
    EXPECT_FLOAT_EQ(empty.Min, 999.0f);
    EXPECT_FLOAT_EQ(empty.Mean, 0.0f);
}

TEST(SeriesStatistics, NoiseAveragesPressures) {
    const auto series = MakeDaySeries();
    FillDayValues(*series, 0, 10, 60.0f);
    FillDayValues(*series, 10, 20, 80.0f);
    const SeriesStatistics stats = ComputeStatistics(*series, {0, 19}, kNoiseHistoryPlot, 70.0f, 0.0f);
    // The mean of the pascals, not of the decibels: (0.02 + 0.2) / 2 Pa is 74.81 dB.
    EXPECT_NEAR(stats.Mean, 74.807f, 0.01f);
    const SeriesStatistics light = ComputeStatistics(*series, {0, 19}, 2, 70.0f, 0.0f);
    EXPECT_NEAR(light.Mean, 70.0f, 1e-4f);
}

TEST(SeriesAutoscale, RoundLimitsAroundTheValues) {
    struct Case {
        const char* name;
        float low, high;
        float top, bottom;
    };
    const Case cases[] = {
        {"65.1 to 83.2", 65.1f, 83.2f, 90.0f, 60.0f},
        {"85.00 to 85.01: one per cent beyond", 85.0f, 85.01f, 85.8601f, 84.15f},
        {"-5 to 12: the bottom stays at 0", -5.0f, 12.0f, 20.0f, 0.0f},
        {"-20 to -5: all negative keeps the top above the bottom", -20.0f, -5.0f, -4.0f, -30.0f},
        {"all zero", 0.0f, 0.0f, 0.1f, 0.0f},
        {"0.2 to 0.45", 0.2f, 0.45f, 1.0f, 0.0f},
        // The round limits 20 and 10 are kept until they span more than ten
        // times the values' spread.
        {"10 to 11: a tenth of the round span", 10.0f, 11.0f, 20.0f, 10.0f},
        {"10 to 10.95: less than a tenth", 10.0f, 10.95f, 11.0595f, 9.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto series = MakeDaySeries();
        FillDayValues(*series, 1000, 1100, c.low);
        FillDayValues(*series, 1100, 1200, c.high);
        const auto range = AutoscaleRange(series.get(), 1000, 1200, false);
        ASSERT_TRUE(range);
        EXPECT_NEAR(range->first, c.top, 1e-3f);
        EXPECT_NEAR(range->second, c.bottom, 1e-3f);
        EXPECT_GT(range->first, range->second);
    }
    EXPECT_FALSE(AutoscaleRange(nullptr, 0, 10, false));
}

TEST(SeriesCursor, ValueAtARowAndBack) {
    SeriesPlotOptions options = DefaultSeriesOptions(0);  // 85 .. 60, middle 72.5
    const PixelRect area{150, 4, 1150, 254};              // 250 high
    const CursorValue middle = ValueAtRow(options, area, 254 - 125 - 1);
    EXPECT_FLOAT_EQ(middle.Value, 72.5f);
    EXPECT_EQ(middle.ReadoutFormat, 2);
    EXPECT_NEAR(ValueAtRow(options, area, 4).Value, 84.9f, 1e-4f);
    options.PlotTop = 0.01f;
    options.PlotBottom = -0.01f;
    EXPECT_EQ(ValueAtRow(options, area, 128).ReadoutFormat, 100);
    // Over 1 .. -1 on 200 rows a row is 0.01: the row one above the middle
    // reads 0.01 itself, which is no longer below 0.01.
    const PixelRect tall{150, 4, 1150, 204};
    options.PlotTop = 1.0f;
    options.PlotBottom = -1.0f;
    struct Case {
        int y;
        float value;
        int format;
    };
    for (const Case& c : {Case{101, 0.02f, 2}, Case{102, 0.01f, 2}, Case{103, 0.0f, 100}, Case{104, -0.01f, 2}}) {
        SCOPED_TRACE(c.y);
        const CursorValue v = ValueAtRow(options, tall, c.y);  // (204 - 100 - y - 1) x 2 / 200
        EXPECT_FLOAT_EQ(v.Value, c.value);
        EXPECT_EQ(v.ReadoutFormat, c.format);
    }
    options.ValueScale = 1;
    EXPECT_EQ(ValueAtRow(options, area, 100).Value, 0.0f);

    options = DefaultSeriesOptions(0);
    EXPECT_EQ(RowOfValue(options, area, 72.5f), 129);
    EXPECT_EQ(RowOfValue(options, area, 85.0f), 4);
    EXPECT_EQ(RowOfValue(options, area, 1000.0f), 4);    // held to the area
    EXPECT_EQ(RowOfValue(options, area, -1000.0f), 254);
    // A span of 0 puts a unit over half the area: 60.5 is 254 - 125 - 0.5 x
    // 125 = 66.5, truncated.
    options.PlotTop = options.PlotBottom = 60.0f;
    EXPECT_EQ(RowOfValue(options, area, 60.5f), 66);
}

// PlotTop keeps six decimals up to 100 and two above it.
TEST(SeriesValueAxis, PlotTopRoundedByItsSize) {
    EXPECT_FLOAT_EQ(RoundedPlotTop(99.1234567f), 99.123457f);
    EXPECT_FLOAT_EQ(RoundedPlotTop(100.0f), 100.0f);
    EXPECT_FLOAT_EQ(RoundedPlotTop(100.123f), 100.12f);
}

TEST(SeriesCommands, Zoom) {
    // 500 s: a quarter off each end gives 250, which validation widens to 360.
    const auto in = ZoomIn2x({40000, 40500});
    ASSERT_TRUE(in);
    EXPECT_EQ(*in, (VisibleRange{40125, 40375}));
    EXPECT_EQ(ValidateVisibleRange(*in, kLast), (VisibleRange{40070, 40430}));
    EXPECT_FALSE(ZoomIn2x({40000, 40300}));
    // From a span of 360 on: a quarter of 360 is 90.
    EXPECT_EQ(ZoomIn2x({40000, 40360}), (VisibleRange{40090, 40270}));
    EXPECT_FALSE(ZoomIn2x({40000, 40359}));

    EXPECT_EQ(ZoomOut2x({40000, 44000}), (VisibleRange{39000, 45000}));
    EXPECT_EQ(ZoomOut2x({500, 4500}), (VisibleRange{0, 5500}));  // a quarter not below the start: 0
    EXPECT_EQ(ZoomOut2x({1001, 5001}), (VisibleRange{1, 6001}));  // a quarter of 1000 one below the start

    EXPECT_EQ(ZoomToSamples(1000, 1020), (VisibleRange{1000, 1020}));
    EXPECT_FALSE(ZoomToSamples(1000, 1019));  // 19 samples change nothing
}

TEST(SeriesCommands, Scroll) {
    const VisibleRange hour{0, 3600};  // span 3600: d = 3600, line 180, page 1800
    struct Case {
        const char* name;
        VisibleRange range;
        int code, thumb, bar;
        int position;
        VisibleRange result;
    };
    const Case cases[] = {
        {"line right", hour, ScrollLineRight, 0, 0, 180, {172, 3772}},
        {"page right", hour, ScrollPageRight, 0, 0, 1800, {1725, 5325}},
        {"thumb to the middle", hour, ScrollThumbPosition, 43200, 0, 43200, {41400, 45000}},
        {"line left at the start", hour, ScrollLineLeft, 0, 0, 0, {0, 3600}},
        {"line right at the end stays at the end", {82799, kLast}, ScrollLineRight, 0, 86400, 86400,
         {82799, kLast}},
        {"page right at the end stays at the end", {82799, kLast}, ScrollPageRight, 0, 86400, 86400,
         {82799, kLast}},
        // The thumb released where it was is not thrown to the end of the day.
        {"thumb released in place", {41400, 45000}, ScrollThumbPosition, 43200, 43200, 43200, {41400, 45000}},
        {"thumb tracking in place", {41400, 45000}, ScrollThumbTrack, 43200, 43200, 43200, {41400, 45000}},
        // A line is a twentieth of the window's share of the bar, at least 1:
        // 19 samples are 19 of 86400 (19 / 86399 x 86400 truncated), a
        // twentieth of that 0, so 1; 40 give 2. Then start = (86399 - span)
        // / 86400 x position + 0.5, truncated.
        {"line right on 19 samples", {0, 19}, ScrollLineRight, 0, 0, 1, {1, 20}},
        {"line right on 40 samples", {0, 40}, ScrollLineRight, 0, 0, 2, {2, 42}},
        // A page half of it, at least 1: a span of 1 gives 0, so 1; 4 give 2.
        {"page right on 1 sample", {0, 1}, ScrollPageRight, 0, 0, 1, {1, 2}},
        {"page right on 4 samples", {0, 4}, ScrollPageRight, 0, 0, 2, {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ScrollWindow(c.range, kLast, c.code, c.thumb, c.bar);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->Position, c.position);
        EXPECT_EQ(result->Range, c.result);
    }
    EXPECT_FALSE(ScrollWindow(hour, kLast, 8, 0, 0));  // end of scrolling and other codes
    EXPECT_FALSE(ScrollWindow(hour, kLast, 6, 0, 0));  // the first code past thumb tracking
    EXPECT_FALSE(ScrollWindow(hour, 2000000, ScrollThumbTrack, 5, 0));
    EXPECT_TRUE(ScrollWindow(hour, 2000000, ScrollThumbPosition, 5, 0));
    // Thumb tracking stops only for series longer than 999999 samples.
    EXPECT_TRUE(ScrollWindow(hour, 999999, ScrollThumbTrack, 5, 0));
    EXPECT_FALSE(ScrollWindow(hour, 1000000, ScrollThumbTrack, 5, 0));
}

TEST(SeriesTexts, CursorValuesAndWindowText) {
    vantorel::test::ScopedDecimalCommaLocale locale;
    EXPECT_EQ(CursorValuesText(3600.0f, 72.125f), "Time=\t3600.0000\r\nLevel=\t72.1250\r\n");

    const auto series = MakeDaySeries();
    FillDayValues(*series, 36000, 36600, 21.5f);
    const std::string text = SeriesWindowText(*series, {36000, 36599});
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 599);  // the last visible second not included
    EXPECT_EQ(text.substr(0, 14), "36000\t21.5\r\n36");
    EXPECT_EQ(SeriesWindowText(*series, {10, 10}), "");
}

TEST(SeriesPrinting, AreaOnAPage) {
    PrintOptions options;
    options.MarginLeft = options.MarginRight = options.MarginTop = options.MarginBottom = 0.5f;
    EXPECT_EQ(PrintedSeriesArea(6600, 5100, 600, 600, options), (PixelRect{750, 1020, 6000, 4500}));
    // Each margin is truncated before the rest is added: 0.3 x 96 = 28.8 is
    // 28, so the top is 28 + 1.2 x 96 = 143.2 -> 143 (not 144), the bottom
    // 800 - 28 - 48 = 724 (not 723), the right 1000 - 28 - 48 = 924.
    options.MarginLeft = options.MarginRight = options.MarginTop = options.MarginBottom = 0.3f;
    EXPECT_EQ(PrintedSeriesArea(1000, 800, 96, 96, options), (PixelRect{100, 143, 924, 724}));
}

class SeriesModelTest : public ::testing::Test {
protected:
    std::unique_ptr<SampleBuffer> series = MakeDaySeries();
    SeriesPlotOptions options = DefaultSeriesOptions(0);
    SeriesPlotModel model{&options, 0};

    void SetUp() override {
        model.SetSeries(series.get());
        model.SetArea({150, 78, 1150, 300});
    }
};

TEST_F(SeriesModelTest, TimeWindowOfOneToTwoOClock) {
    model.SetTimeWindow(3600.0f, 7200.0f);
    ASSERT_TRUE(model.Validate());
    EXPECT_EQ(model.GetRange(), (VisibleRange{3600, 7200}));
    EXPECT_FLOAT_EQ(options.WindowStart, 3600.0f);
    EXPECT_FLOAT_EQ(options.WindowEnd, 7200.0f);
    EXPECT_EQ(model.GetColumns().size(), 1000u);
    EXPECT_EQ(model.GetTimeAxis().Ticks.front().Label, "01:00");
    EXPECT_FALSE(model.IsWholeSeries());

    // A window that is no window leaves the old one.
    model.SetTimeWindow(7200.0f, 3600.0f);
    EXPECT_EQ(model.GetRange(), (VisibleRange{3600, 7200}));
}

TEST_F(SeriesModelTest, NothingWithoutASeries) {
    model.SetSeries(nullptr);
    EXPECT_FALSE(model.Validate());
    model.MakePointArrays();
    EXPECT_FALSE(model.ComputeTrace());
    EXPECT_FALSE(model.ZoomOut2x());
    EXPECT_FALSE(model.Autoscale());
    EXPECT_EQ(model.CopyText(), "");
}

TEST_F(SeriesModelTest, CommandsChangeTheWindow) {
    ASSERT_TRUE(model.Validate());
    EXPECT_TRUE(model.IsWholeSeries());
    EXPECT_TRUE(model.ZoomIn2x());
    EXPECT_EQ(model.GetRange(), (VisibleRange{21599, 64800}));
    EXPECT_TRUE(model.ZoomOut2x());
    EXPECT_EQ(model.GetRange(), (VisibleRange{10799, 75600}));
    EXPECT_TRUE(model.WholeDay());
    EXPECT_EQ(model.GetRange(), (VisibleRange{0, kLast}));
    // A band dragged from pixel 150 + 500 to 150 + 700.
    ASSERT_TRUE(model.Validate());
    EXPECT_TRUE(model.ZoomToPixels(850, 650));
    EXPECT_EQ(model.GetRange(), (VisibleRange{43242, 60539}));
    const auto position = model.Scroll(ScrollThumbPosition, 0, 43200);
    ASSERT_TRUE(position);
    EXPECT_EQ(*position, 0);
    EXPECT_EQ(model.GetRange().Start, 0);
}

TEST_F(SeriesModelTest, AutoscaleWritesTheRecord) {
    FillDayValues(*series, 0, 86400, 65.1f);
    FillDayValues(*series, 100, 200, 83.2f);
    ASSERT_TRUE(model.Validate());
    ASSERT_TRUE(model.Autoscale());
    EXPECT_FLOAT_EQ(options.PlotTop, 90.0f);
    EXPECT_FLOAT_EQ(options.PlotBottom, 60.0f);
}

TEST_F(SeriesModelTest, RefreshIntervalAndStatistics) {
    options.IntervalFlag = 1;
    options.IntervalSecs = 5.0f;
    EXPECT_TRUE(model.AcceptRefresh(100.0f));
    EXPECT_FALSE(model.AcceptRefresh(103.0f));
    EXPECT_TRUE(model.AcceptRefresh(105.0f));
    EXPECT_TRUE(model.AcceptRefresh(0.0f));   // Recalculate's refresh always acts
    EXPECT_TRUE(model.AcceptRefresh(50.0f));  // a time going back starts over
    options.IntervalFlag = 0;
    EXPECT_TRUE(model.AcceptRefresh(50.5f));

    FillDayValues(*series, 0, 3601, 70.0f);
    FillDayValues(*series, 40000, 40010, 90.0f);
    ASSERT_TRUE(model.Validate());
    model.RefreshStatistics(true, 3600.0f);  // running: midnight to now
    EXPECT_FLOAT_EQ(model.GetStatistics().Max, 70.0f);
    model.RefreshStatistics(false, 0.0f);  // the window
    EXPECT_FLOAT_EQ(model.GetStatistics().Max, 90.0f);
}

TEST_F(SeriesModelTest, TraceAndCursor) {
    FillDayValues(*series, 0, 86400, 72.5f);
    ASSERT_TRUE(model.Validate());
    model.MakePointArrays();
    EXPECT_EQ(model.GetPointCapacity(), 20000);
    ASSERT_TRUE(model.ComputeTrace());
    EXPECT_EQ(model.GetPoints().size(), 2000u);
    EXPECT_TRUE(model.GetPreviousPoints().empty());
    model.KeepTrace();
    EXPECT_EQ(model.GetPreviousPoints(), model.GetPoints());

    EXPECT_FLOAT_EQ(model.XValueAt(650), 43242.0f);
    EXPECT_EQ(model.TraceRowAt(650), 189);  // the middle row of the area
    EXPECT_EQ(model.YValueAt({100, 100}).Value, 0.0f);  // outside the area
    EXPECT_EQ(model.ActivityBitAt({650, 280}), 0);      // not the activity plot
}

}  // namespace

namespace {

// What a new second redraws must be what a full redraw would show.
TEST_F(SeriesModelTest, ANewSecondGivesTheTraceOfAFullRecompute) {
    for (const VisibleRange window : {VisibleRange{0, kLast}, VisibleRange{36000, 36599}}) {
        SCOPED_TRACE(window.End);
        FillDayValues(*series, 0, 86400, 0.0f);
        FillDayValues(*series, 0, 36300, 70.0f);
        model.SetRange(window);
        ASSERT_TRUE(model.Validate());
        model.MakePointArrays();
        ASSERT_TRUE(model.ComputeTrace());
        for (int second = 36300; second < 36310; ++second) {
            SetDayValue(*series, second, 70.0f + static_cast<float>(second % 7));
            const auto changed = model.ComputeTraceAfterSecond(second);
            ASSERT_TRUE(changed);
            EXPECT_LE(changed->first, changed->second);
            std::vector<PlotPoint> full;
            ASSERT_TRUE(ComputeTrace(*series, options, model.GetColumns(), model.GetArea(),
                                     model.GetPointCapacity(), full));
            EXPECT_EQ(model.GetPoints(), full);
        }
        // A second outside the window changes no column.
        EXPECT_FALSE(model.ComputeTraceAfterSecond(window.End + 10));
    }
}

TEST_F(SeriesModelTest, DaySoFarStatisticsEqualACountOfAllSeconds) {
    options = DefaultSeriesOptions(3);  // noise: the mean goes through pascals
    SeriesPlotModel noise(&options, kNoiseHistoryPlot);
    noise.SetSeries(series.get());
    noise.SetArea(model.GetArea());
    ASSERT_TRUE(noise.Validate());
    const auto check = [&](int now) {
        noise.RefreshStatistics(true, static_cast<float>(now));
        EXPECT_EQ(noise.GetStatistics(),
                  ComputeStatistics(*series, {0, now}, kNoiseHistoryPlot, options.ThresholdMax, options.ThresholdMin))
            << now;
    };
    for (int second = 0; second < 2000; ++second) {
        SetDayValue(*series, second, 35.0f + static_cast<float>((second * 37) % 50));
        if (second % 97 == 0 || second > 1990) check(second);
    }
    // The clock set back an hour: the seconds from there are stored again.
    SetDayValue(*series, 1000, 99.0f);
    check(1000);
    check(1999);
    options.ThresholdMax = 50.0f;  // new thresholds count every second again
    check(1999);
}

TEST_F(SeriesModelTest, ActivityWordsFollowANewSecond) {
    auto activity = MakeDaySeries(true);
    SeriesPlotOptions activityOptions = DefaultSeriesOptions(5);
    SeriesPlotModel plot(&activityOptions, kActivityHistoryPlot);
    plot.SetSeries(activity.get());
    plot.SetArea(model.GetArea());
    ASSERT_TRUE(plot.Validate());
    plot.MakePointArrays();
    ASSERT_TRUE(plot.ComputeTrace());
    SetActivityBits(*activity, 43200, 43201, ActivityBreedWean);
    ASSERT_TRUE(plot.ComputeTraceAfterSecond(43200));
    EXPECT_EQ(plot.GetColumnActivityWords(),
              ColumnActivityWords(*activity, plot.GetColumns(), plot.GetArea().Width()));
    EXPECT_NE(std::find(plot.GetColumnActivityWords().begin(), plot.GetColumnActivityWords().end(),
                        ActivityBreedWean),
              plot.GetColumnActivityWords().end());
}

}  // namespace

namespace {

TEST(SeriesActivityClick, TheSecondOfTheRunABandShows) {
    auto activity = MakeDaySeries(true);
    SeriesPlotOptions options = DefaultSeriesOptions(5);
    SeriesPlotModel plot(&options, kActivityHistoryPlot);
    plot.SetSeries(activity.get());
    plot.SetArea({150, 4, 1150, 124});
    SetActivityBits(*activity, 36000, 36100, ActivityCleaning);
    ASSERT_TRUE(plot.Validate());
    plot.MakePointArrays();
    ASSERT_TRUE(plot.ComputeTrace());
    // The last column of the band shows seconds up to 36099, but its own
    // time lies after the run: a click there still means the run.
    const int last = plot.ColumnOfSample(36099);
    ASSERT_GE(last, 0);
    const int x = 150 + last;
    EXPECT_GT(plot.TimeAtPixel(x), 36099.0);
    const int second = plot.ActivitySecondAt(x, ActivityCleaning);
    EXPECT_GE(second, 36000);
    EXPECT_LT(second, 36100);
    // Without the bit in the column: the column's time.
    EXPECT_EQ(plot.ActivitySecondAt(150 + 10, ActivityCleaning), static_cast<int>(plot.TimeAtPixel(160)));
    EXPECT_EQ(plot.ColumnOfSample(100000), -1);
}

}  // namespace
