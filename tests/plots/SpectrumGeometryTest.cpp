/*
 * Checks the numbers and texts a spectrum plot is drawn from against values worked out by hand,
 * with plain function calls and no window. A column table gives pixel columns a frequency value
 * and a bin; labels, polylines, markers and cursors are placed through such a table, and a
 * LevelScale turns values into heights. Heights count up from the area's bottom while pixel rows
 * count down, so a row is the bottom minus the height. Where measured data is needed, a
 * TestSpectrum is first given frames, and results are compared with what its SpectralData answers
 * for the same bins.
 */
#include "plots/SpectrumGeometry.h"

#include "plots/OverlayData.h"
#include "platform/Text.h"
#include "tests/plots/SpectrumFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using vantorel::test::TestSpectrum;

// Columns with given bins and values 100, 200, ... Hz.
std::vector<PlotColumn> Columns(const std::vector<int>& bins) {
    std::vector<PlotColumn> columns;
    for (std::size_t i = 0; i < bins.size(); ++i) columns.push_back({bins[i], 100.0f * static_cast<float>(i + 1)});
    return columns;
}

// Columns of values from first to last, linearly (bins unused).
std::vector<PlotColumn> LinearColumns(int width, float first, float last) {
    // The width must be at least 2, since the step divides by width - 1. With 201 columns from 0
    // to 40 the step is 40 / 200 = 0.2.
    std::vector<PlotColumn> columns(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) columns[static_cast<std::size_t>(i)].value = first + (last - first) * i / (width - 1);
    return columns;
}

// A label that lost its text to thinning is still in the list as a bare tick with an empty string.
// With keepEmpty those stay in the result, so an index here is the same index in the labels.
std::vector<std::string> Texts(const std::vector<AxisLabel>& labels, bool keepEmpty = false) {
    std::vector<std::string> texts;
    for (const AxisLabel& l : labels) {
        if (keepEmpty || !l.text.empty()) texts.push_back(l.text);
    }
    return texts;
}

// %g drops trailing zeros, so 9.0 reads "9" and 9.5 reads "9.5"; the expected texts of the level
// labels rely on that.
std::string Plain(float v) { return platform::Format("%g", static_cast<double>(v)); }

// ---- frequency axis -----------------------------------------------------------

TEST(SpectrumColumns, LinearLogarithmicAndOtherScales) {
    TestSpectrum s({.fftSize = 1024, .rate = 48000});
    const SpectralData& d = s.Data();

    // 101 columns make 100 intervals, so both ends of the range are hit exactly: 1000 Hz over 100
    // intervals is 10 Hz a column, and column 50 is 1500 Hz.
    const auto linear = BuildColumnTable(d, 0, 1000.0f, 2000.0f, 101, 1.0f);
    ASSERT_EQ(linear.size(), 101u);
    EXPECT_EQ(linear[0].value, 1000.0f);
    EXPECT_EQ(linear[50].value, 1500.0f);
    EXPECT_EQ(linear[100].value, 2000.0f);
    for (const PlotColumn& c : linear) EXPECT_EQ(c.bin, static_cast<int>(d.FrequencyToBin(c.value)));

    // Two decades over 200 intervals put column 100 one decade up, at 1000 Hz, within the rounding
    // of the power. Only the two ends are compared exactly.
    const auto log = BuildColumnTable(d, 1, 100.0f, 10000.0f, 201, 1.0f);
    ASSERT_EQ(log.size(), 201u);
    EXPECT_EQ(log[0].value, 100.0f);
    EXPECT_NEAR(log[100].value, 1000.0f, 0.01f);
    EXPECT_EQ(log[200].value, 10000.0f);
    // At the low end the columns lie closer than the bins: column 1 is about 102.3 Hz against
    // 46.875 Hz a bin, so it shares column 0's bin. The last column carries one bin more than the
    // direct conversion of its frequency, unlike on the linear scale.
    EXPECT_EQ(log[0].bin, log[1].bin);
    EXPECT_EQ(log[200].bin, static_cast<int>(d.FrequencyToBin(10000.0f)) + 1);

    // A scale that is neither 0 nor 1 still gives a table of the full width, filled with zeros, so
    // its size can't be used to tell that there is no axis. A width of 1, below, gives an empty
    // table instead.
    const auto other = BuildColumnTable(d, 3, 100.0f, 10000.0f, 50, 1.0f);
    ASSERT_EQ(other.size(), 50u);
    EXPECT_TRUE(std::all_of(other.begin(), other.end(), [](const PlotColumn& c) { return c.bin == 0 && c.value == 0.0f; }));

    EXPECT_TRUE(BuildColumnTable(d, 0, 100.0f, 200.0f, 1, 1.0f).empty());

    // Quefrency: values in milliseconds, bins of the frequency.
    const float q = ColumnScale(1024, 48000, true);
    // The factor turns a frequency into a time: the full 48000 maps to 1024 * 1000 / 48000 = 21.33
    // ms, the length of one block, and 2000 Hz to about 0.889 ms. Without quefrency it is 1 and
    // values pass unchanged.
    EXPECT_FLOAT_EQ(q, 1024.0f * 1000.0f / 48000.0f / 48000.0f);
    EXPECT_EQ(ColumnScale(1024, 48000, false), 1.0f);
    const auto quefrency = BuildColumnTable(d, 0, 1000.0f, 2000.0f, 11, q);
    EXPECT_FLOAT_EQ(quefrency[10].value, 2000.0f * q);
    EXPECT_EQ(quefrency[10].bin, static_cast<int>(d.FrequencyToBin(2000.0f)));
}

TEST(SpectrumColumns, ColumnOfValueBinAndValueOfColumn) {
    const auto columns = Columns({3, 3, 4, 5});  // 100, 200, 300, 400 Hz
    // A column owns the values above its own up to and including the next column's, and the first
    // value of the table is let into column 0. So 200 is still column 0 and 200.5 is column 1.
    // Four columns make three such intervals, which is why 400 answers 2 and not 3.
    const struct {
        float value;
        int column;
    } cases[] = {{100.0f, 0}, {150.0f, 0}, {200.0f, 0}, {200.5f, 1}, {400.0f, 2}, {99.0f, kNoColumn}, {401.0f, kNoColumn}};
    for (const auto& c : cases) EXPECT_EQ(ColumnOfValue(columns, c.value), c.column) << c.value;
    EXPECT_EQ(BinOfColumn(columns, 2), 4);
    // A column outside the table answers bin 1, and below a value of 0, instead of reading past
    // the ends. TraceValueAtColumn meets this for column 0, where it asks for the column before.
    EXPECT_EQ(BinOfColumn(columns, -1), 1);
    EXPECT_EQ(BinOfColumn(columns, 4), 1);
    EXPECT_EQ(ValueOfColumn(columns, 3), 400.0f);
    EXPECT_EQ(ValueOfColumn(columns, 9), 0.0f);
    EXPECT_EQ(ColumnOfValue({}, 1.0f), kNoColumn);
}

TEST(SpectrumFrequencyLabels, TextsStepsAndThinning) {
    // Thinning compares whole columns, not exact distances. In the decades case 299.75 columns
    // make a decade: 4 kHz and 5 kHz fall on 779.97 and 809.02, so on columns 779 and 809, 30
    // apart, and "4.0k" is kept. 40 Hz and 50 Hz fall on 180.47 and 209.52, so on 180 and 209, 29
    // apart, and "40" goes. A small change in rounding or width therefore changes the expected
    // texts.
    const struct {
        const char* name;
        int scale;
        float start, stop;
        int width;
        bool printing;
        std::vector<std::string> texts;  // the texts kept
    } cases[] = {
        {"linear 0 to 20 kHz", 0, 0.0f, 20000.0f, 1000, false, {"0.0", "5.0k", "10.0k", "15.0k", "20.0k"}},
        {"linear 1 kHz to 95 kHz", 0, 1000.0f, 95000.0f, 1000, false,
         {"10.0k", "20.0k", "30.0k", "40.0k", "50.0k", "60.0k", "70.0k", "80.0k", "90.0k"}},
        {"linear 900 Hz span", 0, 100.0f, 1000.0f, 600, false, {"200", "400", "600", "800", "1.0k"}},
        {"span 50 Hz: two decimals", 0, 975.0f, 1025.0f, 800, false,
         {"980.00", "990.00", "1.00k", "1.01k", "1.02k"}},
        {"span 5 Hz: three decimals", 1, 20.0f, 25.0f, 800, false,
         {"20.000", "21.000", "22.000", "23.000", "24.000", "25.000"}},
        {"logarithmic decades", 1, 10.0f, 100000.0f, 1200, false,
         {"10", "20", "30", "50", "70", "100", "200", "300", "500", "700", "1.0k", "2.0k", "3.0k", "4.0k", "5.0k",
          "7.0k", "10.0k", "20.0k", "30.0k", "50.0k", "70.0k", "100.0k"}},
        {"printing keeps 300 pixels", 0, 0.0f, 20000.0f, 1000, true, {"0.0", "10.0k", "20.0k"}},
    };
    // Half of this rate is 125 kHz, which leaves the highest stop frequency of the cases, 100 kHz,
    // inside the spectrum.
    TestSpectrum s({.fftSize = 8192, .rate = 250000});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto columns = BuildColumnTable(s.Data(), c.scale, c.start, c.stop, c.width, 1.0f);
        const auto labels = BuildFrequencyLabels(columns, c.start, c.stop, 1.0f, c.scale, c.printing);
        EXPECT_EQ(Texts(labels), c.texts);
        for (const AxisLabel& l : labels) {
            EXPECT_GE(l.position, 0);
            EXPECT_LT(l.position, c.width);
        }
        // Each kept text stands at least 30 (300) pixels left of the next.
        int previous = -100000;
        // Bare ticks are skipped without moving previous, so the distance is measured between
        // neighbouring texts and not between neighbouring labels.
        for (const AxisLabel& l : labels) {
            if (l.text.empty()) continue;
            EXPECT_GE(l.position - previous, c.printing ? 300 : 30);
            previous = l.position;
        }
    }
}

TEST(SpectrumFrequencyLabels, LabelsSitOnTheirColumnsAndThinningKeepsTicks) {
    const auto columns = LinearColumns(101, 0.0f, 1000.0f);  // 10 Hz a column
    auto labels = BuildFrequencyLabels(columns, 0.0f, 1000.0f, 1.0f, 0, false);
    // Step 200: labels at 0, 200, ... 1000 Hz, 20 columns apart: too close.
    // A value on a column boundary belongs to the column on its left.
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[1].position, 19);
    EXPECT_EQ(labels[5].position, 99);  // 1000 Hz lies between columns 99 and 100
    // The thinning works from the right. "1.0k" at column 99 stays, 800 Hz at 79 is only 20 away
    // and loses its text, and 600 Hz at 59 is 40 from the last kept text and stays. Working from
    // the left would have kept 0, 400 and 800 instead. All six labels remain as ticks.
    EXPECT_EQ(Texts(labels, true), (std::vector<std::string>{"", "200", "", "600", "", "1.0k"}));

    // Two labels 25 pixels apart: the left one loses its text.
    const auto wide = LinearColumns(201, 0.0f, 40.0f);  // 5 Hz in 25 columns
    // The table runs from 0 to 40 Hz while the axis is asked for 10 to 35 Hz, so positions must
    // come from the table's values and not from the start of the axis. 10 Hz is the value of
    // column 50 and belongs to the column on its left, 49.
    labels = BuildFrequencyLabels(wide, 10.0f, 35.0f, 1.0f, 0, false);
    ASSERT_EQ(Texts(labels, true), (std::vector<std::string>{"", "15.00", "", "25.00", "", "35.00"}));
    EXPECT_EQ(labels[0].position, 49);
}

TEST(SpectrumFrequencyLabels, LogarithmicFallsBackToLinearSteps) {
    // The span holds only one step of a 1, 2, 3 ... decade series, 20 Hz, so the logarithmic axis
    // is labelled in whole hertz from 20 to 25, about 100 columns apart. The last value lies in
    // the last interval, hence 498 and not 499.
    const auto columns = LinearColumns(500, 20.0f, 25.0f);
    const auto labels = BuildFrequencyLabels(columns, 20.0f, 25.0f, 1.0f, 1, false);
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels.front().position, 0);
    EXPECT_EQ(labels.back().position, 498);
}

// ---- level axis -----------------------------------------------------------------

TEST(SpectrumLevels, HeightsOfEachScale) {
    // In dB the axis runs from top - range to top, so 50 on 0..100 is half of 200. The logarithmic
    // scale takes range as its bottom: 0.1 to 10 is two decades, and 1.01 comes out at 100.4, so
    // 100. With the bottom above the top, 1e-3 at mid-height fits an axis from 1e-6 to 1. The
    // coherence axis ignores top and range and runs from 0 to 1.2, so 0.6 is the middle.
    const struct {
        const char* name;
        int scale;
        float top, range;
        float value;
        int height;  // in an area 200 high, held to 1..200; -1: not drawable
    } cases[] = {
        {"linear", 0, 2.0f, 0.0f, 1.0f, 100},       {"linear top 0 counts as 1", 0, 0.0f, 0.0f, 0.5f, 100},
        {"linear over the top", 0, 1.0f, 0.0f, 5.0f, 200},
        {"dB", 1, 100.0f, 100.0f, 50.0f, 100},      {"dB below", 1, 100.0f, 100.0f, -10.0f, 1},
        {"dB range 0", 1, 100.0f, 0.0f, 50.0f, -1}, {"dB range negative", 1, 100.0f, -5.0f, 50.0f, -1},
        {"log decade", 2, 10.0f, 0.1f, 1.01f, 100},  {"log of 0 held at the base", 2, 10.0f, 0.1f, 0.0f, 1},
        {"log negative", 2, 10.0f, 0.1f, -3.0f, 1}, {"log bottom above top", 2, 1.0f, 5.0f, 1e-3f, 100},
        {"coherence", 1, 100.0f, 100.0f, 0.6f, 100},
        {"not a number", 1, 100.0f, 100.0f, std::nanf(""), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The coherence flag is taken from the case's name, so renaming that case would silently
        // turn it into an ordinary dB case.
        const LevelScale scale(c.scale, c.top, c.range, std::string(c.name) == "coherence");
        const auto h = scale.TraceHeight(c.value, 200);
        if (c.height < 0) {
            // A dB range of 0 or less can't be divided by. The scale then reports itself as not
            // drawable, gives no height, and answers 0 when asked for a value, so callers have to
            // look at the optional before using it.
            EXPECT_FALSE(scale.IsDrawable());
            EXPECT_FALSE(h.has_value());
            EXPECT_EQ(scale.ValueAt(50, 200), 0.0f);
        } else {
            ASSERT_TRUE(h.has_value());
            EXPECT_EQ(*h, c.height);
        }
    }
}

TEST(SpectrumLevels, ValueAtIsTheInverseMapping) {
    const LevelScale scales[] = {{0, 2.0f, 0.0f, false}, {1, 90.0f, 60.0f, false}, {2, 100.0f, 0.01f, false},
                                 {1, 90.0f, 60.0f, true}};
    for (const LevelScale& scale : scales) {
        for (int d : {1, 37, 100, 199}) {
            // The value is nudged up a little before it is mapped back, because one that lands
            // just under a whole row could be cut to the row below. The remaining tolerance is one
            // row.
            const float v = scale.ValueAt(d, 200);
            EXPECT_NEAR(*scale.Height(v * 1.0001f + 1e-6f, 200, 0, 400), d, 1) << scale.AmpScaleType() << " " << d;
        }
    }
    // A top of 90 and a range of 60 make an axis from 30 to 90, whose middle is 60.
    EXPECT_FLOAT_EQ(LevelScale(1, 90.0f, 60.0f, false).ValueAt(100, 200), 60.0f);
}

TEST(SpectrumLevels, LinearTopOfZeroIsSetInTheOptions) {
    SpectrumPlotOptions options;
    options.PlotTop = 0.0f;
    // TakeLevelScale writes to the options it is given: a linear top of 0 becomes 1 both in the
    // returned scale and in the stored setting. Code that reads PlotTop before this call can see a
    // different top from the one drawn.
    const LevelScale scale = TakeLevelScale(options, 0, false);
    EXPECT_EQ(options.PlotTop, 1.0f);
    EXPECT_EQ(scale.Top(), 1.0f);
    options.PlotTop = -3.0f;
    TakeLevelScale(options, 1, false);
    EXPECT_EQ(options.PlotTop, -3.0f);  // a dB top may be negative
}

TEST(SpectrumLevels, CoherenceAreas) {
    // The answer depends on both arguments: 11 is a coherence area with 2 and not with 1, while 10
    // is one with 1 already.
    EXPECT_TRUE(IsCoherenceArea(10, 1));
    EXPECT_TRUE(IsCoherenceArea(11, 2));
    EXPECT_TRUE(IsCoherenceArea(12, 2));
    EXPECT_FALSE(IsCoherenceArea(11, 1));
    EXPECT_FALSE(IsCoherenceArea(2, 2));
}

TEST(SpectrumLevelLabels, LinearDbLogarithmicAndCoherence) {
    // Positions count pixels down from the top. The dB step follows the span: 10 dB over a span of
    // 100, half a dB over a span of 3; the linear axis has ten steps. In the thinned case the
    // labels are 10 pixels apart and every second text goes, yet all eleven positions stay. The
    // coherence axis keeps all its texts at the same spacing and writes two decimals itself: Plain
    // would give "1.2", not "1.20".
    const struct {
        const char* name;
        LevelScale scale;
        int height;
        std::vector<std::string> texts;
        std::vector<int> positions;  // all labels, texts kept or not
    } cases[] = {
        {"dB 100 down 100", {1, 100.0f, 100.0f, false}, 400,
         {"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"},
         {0, 40, 80, 120, 160, 200, 240, 280, 320, 360, 400}},
        {"dB thinned", {1, 100.0f, 100.0f, false}, 100, {"100", "80", "60", "40", "20", "0"},
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {"dB span 3", {1, 10.0f, 3.0f, false}, 300, {"10", "9.5", "9", "8.5", "8", "7.5", "7"},
         {0, 50, 100, 150, 200, 250, 300}},
        {"linear 1", {0, 1.0f, 0.0f, false}, 200, {"1", "0.9", "0.8", "0.7", "0.6", "0.5", "0.4", "0.3", "0.2", "0.1", "0"},
         {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200}},
        {"dB range 0", {1, 100.0f, 0.0f, false}, 400, {}, {}},
        {"coherence", {1, 0.0f, 0.0f, true}, 120,
         {"1.20", "1.10", "1.00", "0.90", "0.80", "0.70", "0.60", "0.50", "0.40", "0.30", "0.20", "0.10", "0.00"},
         {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto labels = BuildLevelLabels(c.scale, c.height, Plain, false);
        EXPECT_EQ(Texts(labels), c.texts);
        // Positions are gathered from the whole list, bare ticks included, so thinning must not
        // remove or move a label.
        std::vector<int> positions;
        for (const AxisLabel& l : labels) positions.push_back(l.position);
        EXPECT_EQ(positions, c.positions);
    }
}

TEST(SpectrumLevelLabels, LogarithmicDecadesEndAtTheTop) {
    // to_string writes six decimals, and the first six characters of that leave four of them for
    // values below 10, so 0.01 reads "0.0100".
    const auto format = [](float v) { return std::to_string(v).substr(0, 6); };
    const auto labels = BuildLevelLabels(LevelScale(2, 2.5f, 0.01f, false), 1000, format, false);
    std::vector<std::string> all = Texts(labels, true);
    // From the top down: the top itself, then 2, 1, 0.9 .. 0.1, 0.09 .. 0.01.
    ASSERT_EQ(all.size(), 21u);
    EXPECT_EQ(all.front(), "2.5000");
    EXPECT_EQ(all[1], "2.0000");
    EXPECT_EQ(all[2], "1.0000");
    EXPECT_EQ(all[3], "0.9000");
    EXPECT_EQ(all.back(), "0.0100");
    EXPECT_EQ(labels.front().position, 0);
    EXPECT_EQ(labels.back().position, 1000);
    // The list runs from the top of the axis to its bottom, so positions may repeat but must not
    // go back.
    for (std::size_t i = 1; i < labels.size(); ++i) EXPECT_GE(labels[i].position, labels[i - 1].position);

    // Printing thins to 120 pixels.
    const auto printed = BuildLevelLabels(LevelScale(2, 2.5f, 0.01f, false), 1000, format, true);
    int kept = -1000;
    for (const AxisLabel& l : printed) {
        if (l.text.empty()) continue;
        EXPECT_GE(l.position - kept, 120);
        kept = l.position;
    }
}

// ---- traces ---------------------------------------------------------------------

// A trace whose bins hold these values; a range reads its largest.
struct FakeTrace {
    std::vector<float> values;
    float operator()(int first, int last) const {
        // Bins below 0 or past the end are skipped, so a range that lies wholly outside answers
        // this very low start value, far below the axes used here, and nothing is read outside the
        // vector.
        float best = -1e30f;
        for (int b = std::max(first, 0); b <= last && b < static_cast<int>(values.size()); ++b) best = std::max(best, values[b]);
        return best;
    }
};

TEST(SpectrumTraces, LineBarAndSteppedPolylines) {
    // Six columns: bins 0 0 1 1 1 2; values in dB on an axis 0..100 dB, 100 high.
    const auto columns = Columns({0, 0, 1, 1, 1, 2});
    // On this axis 1 dB is one pixel and the area's bottom is 150, so bin 0 with 20 dB stands on
    // row 130 and bin 1 with 60 dB on row 90. Bin 2 would stand on row 110, which appears in none
    // of the three results because the last group isn't reached.
    const FakeTrace trace{{20.0f, 60.0f, 40.0f}};
    const LevelScale scale(1, 100.0f, 100.0f, false);
    const PixelRect area{10, 50, 16, 150};

    // The line passes each group's middle when the next group begins: the
    // last group (bin 2 alone in the last column) is never reached.
    EXPECT_EQ(BuildTracePolyline(columns, area, PlotTypeLine, scale, trace, 24),
              (std::vector<PlotPoint>{{9, 130}, {10, 130}, {13, 90}}));
    // A bar is four points: baseline, up, across and down. The next bar starts from the baseline
    // point the last one ended on and adds three, so two bars take seven points. Bin 0 covers
    // columns 0 and 1, so its bar runs from x = 10 to 12.
    EXPECT_EQ(BuildTracePolyline(columns, area, PlotTypeBar, scale, trace, 24),
              (std::vector<PlotPoint>{{10, 150}, {10, 130}, {12, 130}, {12, 150}, {12, 90}, {15, 90}, {15, 150}}));
    // The stepped form goes straight from one level to the next without returning to the baseline.
    // It starts on the first level twice, so the first bar has the same corner at both of its
    // opening points.
    EXPECT_EQ(BuildTracePolyline(columns, area, PlotTypeSteppedBar, scale, trace, 24),
              (std::vector<PlotPoint>{{10, 130}, {10, 130}, {12, 130}, {12, 90}, {15, 90}}));
    // Capacity: the bars stop when four more points would not fit.
    EXPECT_EQ(BuildTracePolyline(columns, area, PlotTypeBar, scale, trace, 6).size(), 4u);
    // A table narrower than the area, or a scale that cannot be drawn, gives nothing.
    EXPECT_TRUE(BuildTracePolyline(Columns({0, 1}), area, PlotTypeLine, scale, trace, 24).empty());
    // A dB range of 0 makes the scale undrawable; the result is an empty line, not one pressed
    // flat on the baseline.
    EXPECT_TRUE(BuildTracePolyline(columns, area, PlotTypeLine, LevelScale(1, 100.0f, 0.0f, false), trace, 24).empty());
}

TEST(SpectrumTraces, BandBarsBecomeRectangles) {
    // This is the bar polyline from the case above, so the two formats have to change together. A
    // rectangle is drawn in by one pixel on both sides: the bar from 12 to 15 becomes 13 to 14,
    // and the one from 10 to 12 becomes 11 to 11. A single point holds no whole bar and gives
    // nothing.
    const std::vector<PlotPoint> bars{{10, 150}, {10, 130}, {12, 130}, {12, 150}, {12, 90}, {15, 90}, {15, 150}};
    EXPECT_EQ(BandBarRects(bars), (std::vector<PixelRect>{{11, 130, 11, 150}, {13, 90, 14, 150}}));
    EXPECT_TRUE(BandBarRects({{1, 1}}).empty());
}

TEST(SpectrumTraces, ToneLandsOnItsColumnAndRow) {
    // 1024 points at 48 kHz: 46.875 Hz a bin; a tone in the middle of bin 64.
    TestSpectrum tone({.fftSize = 1024, .rate = 48000, .ampScale = 1});
    // 64 * 46.875 is 3000 Hz, a whole number of periods in the block, so the tone's largest value
    // falls on bin 64 itself and not between two bins.
    tone.AnalyseTone(64 * 46.875, 10000.0);
    SpectralData& d = tone.Data();
    const int width = 800;
    const auto columns = BuildColumnTable(d, 0, 2000.0f, 4000.0f, width, 1.0f);  // about 19 columns a bin
    const PixelRect area{62, 90, 62 + width, 490};
    const LevelScale scale(1, 0.0f, 120.0f, false);  // dB re full scale
    const auto points = BuildTracePolyline(columns, area, PlotTypeLine, scale,
                                           [&](int a, int b) { return d.GetMaxAmplitudeInRange(a, b); }, 4 * width);
    // Rows count downwards, so the highest point of the trace is the one with the smallest y.
    const auto peak = std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const int peakColumn = ColumnOfValue(columns, 64 * 46.875f);
    // 2000 Hz over 799 intervals is about 2.5 Hz a column, so a bin is 18.7 columns wide and half
    // a bin is 9.4, rounded up to 10. The row below is compared exactly, because the line must use
    // the bin's own amplitude.
    EXPECT_NEAR(peak->x - area.left, peakColumn, 10);  // within half a bin
    EXPECT_EQ(peak->y, area.bottom - *scale.TraceHeight(d.GetAmplitudeInUnits(64, 0), area.Height()));
}

TEST(SpectrumTraces, CurvesAsLinesAndStaircases) {
    vantorel::test::TempFolder folder;
    // With the spline off, values between points lie on straight lines: 150 Hz is halfway between
    // 10 and 30 and reads 20, which is row 80 on the 100-pixel axis below. A smoothed curve would
    // give other rows.
    vantorel::test::WriteBytes(folder.Path() / "c.ovl", ";SPLINE OFF\n100 10\n200 30\n300 20\n");
    const TOverlayData curve(folder.Path() / "c.ovl", 0, 0.0f, false, false);
    TestSpectrum s;
    const LevelScale scale(1, 100.0f, 100.0f, false);
    const PixelRect area{0, 0, 4, 100};

    // Narrowband: the largest point since the previous column (a range that
    // starts at the first point reads the first level, one that reaches the
    // last point the last level).
    const auto columns = Columns({1, 2, 3, 4});  // 100, 200, 300, 400 Hz
    EXPECT_EQ(BuildCurvePolyline(columns, area, curve, s.Data(), scale, false, PlotTypeLine),
              (std::vector<PlotPoint>{{-1, 90}, {0, 90}, {1, 90}, {2, 80}}));
    // Band scale, line: the value at each column's frequency.
    EXPECT_EQ(BuildCurvePolyline(LinearColumns(4, 100.0f, 250.0f), area, curve, s.Data(), scale, true, PlotTypeLine),
              (std::vector<PlotPoint>{{-1, 90}, {0, 90}, {1, 80}, {2, 70}}));

    // Band scale, bars: a staircase at each group's first column, valued at
    // the group bin's frequency.
    TestSpectrum bands({.fftSize = 4096, .rate = 48000, .freqScale = 2});
    const SpectralData& b = bands.Data();
    const int band100 = static_cast<int>(b.FrequencyToBin(100.0f));
    // The column values stay 0 because the staircase doesn't use them: it takes the frequency of a
    // group from its band, as heightAt does through BinToFrequency.
    std::vector<PlotColumn> bandColumns{{band100, 0}, {band100, 0}, {band100 + 1, 0}, {band100 + 1, 0}, {band100 + 2, 0}};
    const PixelRect five{0, 0, 5, 100};
    // Despite its name this gives a row, counted from the top of the 100-pixel area. The optional
    // may be dereferenced because the scale has a positive range.
    const auto heightAt = [&](int band) { return 100 - *scale.TraceHeight(curve.GetValueAt(b.BinToFrequency(band)), 100); };
    // A step lies one pixel left of its group's first column: the groups begin at columns 2 and 4,
    // so the steps stand at x = 1 and x = 3. Both levels are given at the same x, which makes the
    // edge upright. The last group gets only its opening corner.
    EXPECT_EQ(BuildCurvePolyline(bandColumns, five, curve, b, scale, true, PlotTypeBar),
              (std::vector<PlotPoint>{{-1, heightAt(band100)},
                                      {1, heightAt(band100)},
                                      {1, heightAt(band100 + 1)},
                                      {3, heightAt(band100 + 1)},
                                      {3, heightAt(band100 + 2)}}));
    // A logarithmic amplitude scale draws lines on the band scale as well.
    EXPECT_EQ(BuildCurvePolyline(bandColumns, five, curve, b, LevelScale(2, 100.0f, 1.0f, false), true, PlotTypeBar).size(),
              5u);
}

TEST(SpectrumTraces, PrinterHalvesMeetAndLoseNoPoint) {
    const std::vector<PlotPoint> five{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    // The first half takes n / 2 points and the second starts again on the last of them, so the
    // joining segment is drawn. Five points give 2 and 4. Two points give 1 and 2, so the second
    // half holds the whole line. Fewer than two points make no segment, and no halves come back.
    const auto halves = SplitPolylineInHalves(five);
    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0], (std::vector<PlotPoint>{{0, 0}, {1, 1}}));
    EXPECT_EQ(halves[1], (std::vector<PlotPoint>{{1, 1}, {2, 2}, {3, 3}, {4, 4}}));
    EXPECT_EQ(SplitPolylineInHalves({{0, 0}, {1, 1}})[1].size(), 2u);
    EXPECT_TRUE(SplitPolylineInHalves({{0, 0}}).empty());
    EXPECT_TRUE(SplitPolylineInHalves({}).empty());
}

// ---- what a live redraw draws again ------------------------------------------------

TEST(SpectrumChangedParts, StripsCoverEveryLineAndJoinWhileTheyWasteLittle) {
    // An area of 128 x 100 pixels: four strips of 32 columns.
    const PixelRect area{100, 50, 228, 150};
    using Line = std::vector<PlotPoint>;
    // The first point lies one column left of the area, as BuildTracePolyline leaves it, so the
    // strips have to cut a line at the left edge. Row 149 is the last row inside, since the bottom
    // edge, 150, is outside.
    const Line floor{{99, 149}, {140, 149}, {227, 149}};
    const Line spike{{99, 149}, {140, 149}, {141, 60}, {142, 149}, {227, 149}};
    // reach is added to the rows on both sides and cut to the area: row 149 with a reach of 3
    // gives 146 to 150. join is the number of needless pixels a merger may add. Bridging the gap
    // from column 132 to 196 in a part one row high costs 64 pixels, so a join of 64 allows it and
    // 0 doesn't. A strip holds one span of rows, which is why an old line at 70 and a new one at
    // 149 give everything between them.
    const struct {
        const char* name;
        std::vector<Line> lines;
        int reach;
        int join;
        std::vector<PixelRect> parts;
    } cases[] = {
        {"nothing drawn", {}, 3, 0, {}},
        {"a single point draws nothing", {{{150, 100}}}, 3, 0, {}},
        {"a line along the floor: one thin part", {floor}, 1, 0, {{100, 148, 228, 150}}},
        {"the pen's reach widens the rows", {floor}, 3, 0, {{100, 146, 228, 150}}},
        {"a spike stands in a part of its own", {spike}, 1, 0,
         {{100, 148, 132, 150}, {132, 59, 164, 150}, {164, 148, 228, 150}}},
        {"joined when the waste is allowed", {spike}, 1, 100000, {{100, 59, 228, 150}}},
        {"the old line and the new one", {{{99, 70}, {227, 70}}, floor}, 0, 0, {{100, 70, 228, 150}}},
        {"lines outside the area", {{{0, 100}, {96, 100}}, {{120, 10}, {200, 20}}}, 3, 0, {}},
        {"a gap is left out", {{{100, 100}, {110, 100}}, {{200, 100}, {210, 100}}}, 0, 0,
         {{100, 100, 132, 101}, {196, 100, 228, 101}}},
        {"a gap is joined over when it costs little", {{{100, 100}, {110, 100}}, {{200, 100}, {210, 100}}}, 0, 64,
         {{100, 100, 228, 101}}},
        {"a strip cut by the area's right edge", {{{220, 90}, {240, 95}}}, 0, 0, {{196, 90, 228, 96}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Strips count from the area's left edge: 100, 132, 164 and 196. The spike's columns 140
        // to 142 fall in the second one, so that part alone reaches up to row 59.
        ChangedStrips strips(area, 32);
        for (const Line& line : c.lines) strips.AddPolyline(line, c.reach);
        EXPECT_EQ(strips.Rects(c.join), c.parts);
    }
    // Every pixel of every segment lies in a part, whatever the join.
    const Line jagged{{99, 60}, {103, 149}, {111, 52}, {150, 120}, {151, 121}, {190, 55}, {227, 148}};
    for (const int join : {0, 500, 100000}) {
        ChangedStrips strips(area, 32);
        strips.AddPolyline(jagged, 0);
        const std::vector<PixelRect> parts = strips.Rects(join);
        for (std::size_t k = 1; k < jagged.size(); ++k) {
            const PlotPoint p = jagged[k - 1];
            const PlotPoint q = jagged[k];
            // Walks the segment in 64 equal steps, with both ends included. The whole-number
            // division may put a point up to a pixel off the true line, still within the rows and
            // columns the segment spans.
            for (int t = 0; t <= 64; ++t) {
                const PlotPoint on{p.x + (q.x - p.x) * t / 64, p.y + (q.y - p.y) * t / 64};
                // The jagged line begins at x = 99, left of the area. Parts are cut to the area,
                // so such a point can't lie in one and is left out.
                if (!area.Contains(on)) continue;
                EXPECT_TRUE(std::any_of(parts.begin(), parts.end(), [&](const PixelRect& r) { return r.Contains(on); }))
                    << "join " << join << ": " << on.x << "," << on.y;
            }
        }
    }
}

TEST(SpectrumChangedParts, TraceIntoKeptStorageEqualsANewOne) {
    const std::vector<PlotColumn> columns = Columns({0, 0, 1, 1, 2, 3, 3, 4, 4, 5});
    const PixelRect area{10, 10, 20, 60};
    const LevelScale scale(1, 0.0f, 50.0f, false);
    // The value depends on both ends of the range, so reading a wrong range of bins would move a
    // point. Within one bin it runs from 0 down to -50 dB, the whole height of the axis.
    const RangeValue trace = [](int a, int b) { return -5.0f * static_cast<float>(a + b); };
    // The storage starts out with old points, and later rounds begin with the line of the round
    // before. Equality with a newly built line therefore holds only if the call replaces the
    // contents and doesn't append to them.
    std::vector<PlotPoint> kept{{1, 2}, {3, 4}, {5, 6}};
    for (const int type : {PlotTypeLine, PlotTypeBar, PlotTypeSteppedBar}) {
        BuildTracePolyline(columns, area, type, scale, trace, 40, kept);
        EXPECT_EQ(kept, BuildTracePolyline(columns, area, type, scale, trace, 40));
    }
    // Nothing to draw leaves nothing of the old line.
    BuildTracePolyline(columns, area, PlotTypeLine, LevelScale(1, 0.0f, 0.0f, false), trace, 40, kept);
    EXPECT_TRUE(kept.empty());
}

// ---- markers --------------------------------------------------------------------

TEST(SpectrumMarkers, LabelTexts) {
    // Types 1 to 3 show the frequency, the level, or both, with the unit dB only on a dB scale.
    // Type 4 shows the custom text, cut to 29 characters. An empty custom text and the unlisted
    // type 7 give a single space, whereas type 0 gives an empty string, so callers can't treat the
    // two as the same.
    const struct {
        int type;
        bool db;
        const char* custom;
        const char* text;
    } cases[] = {
        {0, true, "x", ""},
        {1, true, "", "1000.00 Hz"},
        {2, true, "", "-12.35 dB"},
        {2, false, "", "-12.35"},
        {3, true, "", "1000.00 Hz/-12.35 dB"},
        {3, false, "", "1000.00 Hz/-12.35"},
        {4, true, "Cage fan", "Cage fan"},
        {4, true, "", " "},
        {4, true, "A custom label of forty characters long!", "A custom label of forty chara"},
        {7, true, "x", " "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarkerLabelText(c.type, 1000.0f, -12.345f, c.db, c.custom), c.text) << c.type;
    }
}

TEST(SpectrumMarkers, GlyphTipAndLabelFrame) {
    const auto columns = LinearColumns(101, 0.0f, 1000.0f);
    const PixelRect area{50, 100, 151, 300};
    const LevelScale scale(1, 100.0f, 100.0f, false);
    const auto tip = MarkerTip(columns, area, 500.0f, 50.0f, scale);
    ASSERT_TRUE(tip);
    // x is the area's left edge plus column 49. 50 dB is 100 pixels above the bottom edge 300,
    // which is row 200, and the tip stands one row higher.
    EXPECT_EQ(*tip, (PlotPoint{99, 199}));  // 500 Hz ends column 49
    // Outside the table: drawn where nobody sees it.
    EXPECT_EQ(MarkerTip(columns, area, 5000.0f, 50.0f, scale)->x, 50 + kNoColumn);
    EXPECT_FALSE(MarkerTip(columns, area, 500.0f, 50.0f, LevelScale(1, 100.0f, 0.0f, false)));

    // The triangle repeats its first point to close the outline. It rises 8 rows from the tip, and
    // the stem goes on from there for another 12. The glyph's rectangle has right and bottom edges
    // one past the last pixel, 14 and 51, so it covers all of it when used to redraw.
    EXPECT_EQ(MarkerTriangle({10, 50}), (std::vector<PlotPoint>{{10, 50}, {7, 42}, {13, 42}, {10, 50}}));
    EXPECT_EQ(MarkerStem({10, 50}), (std::pair<PlotPoint, PlotPoint>{{10, 42}, {10, 30}}));
    EXPECT_EQ(MarkerGlyphRect({10, 50}), (PixelRect{7, 30, 14, 51}));
    EXPECT_EQ(MarkerLabelTop({10, 50}, 15), 16);
    // The width of 41 centred on x = 10 spans -10 to 31, and two pixels more on both sides give
    // -12 to 33. The left edge may be negative: the frame isn't held to the plot area here.
    EXPECT_EQ(MarkerLabelFrame({10, 50}, 15, 41, 17), (PixelRect{-12, 16, 33, 32}));
}

TEST(SpectrumMarkers, ValueReadsTheChosenAccessor) {
    // At 512 points a bin is 93.75 Hz wide and 3000 Hz is exactly bin 32. The loud frame has to
    // come first: with no averaging the live value then follows the quiet one, while the hold
    // keeps the loud one.
    TestSpectrum s({.fftSize = 512, .rate = 48000, .ampScale = 1, .peakHold = 4});
    s.AnalyseTone(3000.0, 10000.0);
    s.AnalyseTone(3000.0, 1000.0);
    const SpectralData& d = s.Data();
    const int bin = static_cast<int>(d.FrequencyToBin(3000.0f));
    EXPECT_EQ(MarkerValue(d, 3000.0f, false, false), d.GetAmplitudeInUnits(bin, 0));
    EXPECT_EQ(MarkerValue(d, 3000.0f, false, true), d.GetPeakHoldValue(bin));
    EXPECT_EQ(MarkerValue(d, 3000.0f, true, false), d.GetVelocityAtBin(bin));
    EXPECT_EQ(MarkerValue(d, 3000.0f, true, true), d.GetCheckedVelocityAtBin(bin));
    // The second tone has a tenth of the amplitude, which is 20 dB less. 15 dB leaves room for
    // rounding and still tells the held value from the live one.
    EXPECT_GT(MarkerValue(d, 3000.0f, false, true), MarkerValue(d, 3000.0f, false, false) + 15.0f);
}

// ---- cursor hooks ---------------------------------------------------------------

TEST(SpectrumCursors, HarmonicsAndSidebands) {
    // The count is the stop frequency over the fundamental, cut to a whole number: 9500 / 1000
    // gives 9. A fundamental of 0 or less gives 0 instead of a division, and 95000 / 0.001 is held
    // at 65535.
    const struct {
        float f, stop;
        int count;
    } harmonics[] = {{1000.0f, 9500.0f, 9}, {0.0f, 9500.0f, 0}, {-5.0f, 9500.0f, 0},
                     {1e-3f, 95000.0f, 65535}, {20000.0f, 9500.0f, 0}};
    for (const auto& h : harmonics) EXPECT_EQ(HarmonicCount(h.f, h.stop), h.count) << h.f;

    const auto columns = LinearColumns(101, 0.0f, 1000.0f);
    // The spacing is the distance between the two frequencies, 20 Hz. The first call answers the
    // column of 520 Hz, the second that of 480 Hz. With 480 given and an order of 2 the result is
    // 460 Hz, column 45, so the side doesn't follow the sign of the distance. Order 30 would be
    // 1100 Hz, outside the table.
    EXPECT_EQ(LowerSidebandColumn(columns, 500.0f, 520.0f, 1), 51);
    EXPECT_EQ(UpperSidebandColumn(columns, 500.0f, 520.0f, 1), 47);
    EXPECT_EQ(UpperSidebandColumn(columns, 500.0f, 480.0f, 2), 45);
    EXPECT_EQ(LowerSidebandColumn(columns, 500.0f, 520.0f, 30), kNoColumn);
}

TEST(SpectrumCursors, PullToTheTraceAndReadouts) {
    const auto columns = Columns({4, 5, 6, 7});
    const FakeTrace trace{{0, 0, 0, 0, 10.0f, 70.0f, 30.0f, 20.0f}};
    // The range starts at the bin of the column before, so the 70 in bin 5 wins over the 30 in the
    // column's own bin 6. Peaks that fall between two columns are caught this way.
    EXPECT_EQ(TraceValueAtColumn(columns, 2, trace), 70.0f);  // bins 5..6
    EXPECT_EQ(TraceValueAtColumn(columns, 0, trace), 10.0f);  // column -1 reads bin 1
    const PixelRect area{0, 100, 10, 300};
    const LevelScale scale(1, 100.0f, 100.0f, false);
    // 70 dB on a 200-pixel axis of 100 dB is 140 pixels up from 300, so row 160. A level over the
    // top is held to the top edge, row 100.
    EXPECT_EQ(SnapToLevel(area, 70.0f, scale), 160);
    EXPECT_EQ(SnapToLevel(area, 500.0f, scale), 100);
    EXPECT_FALSE(SnapToLevel(area, 50.0f, LevelScale(1, 100.0f, 0.0f, false)));

    EXPECT_EQ(YReadoutFormat(1, 0.001f), 2);
    EXPECT_EQ(YReadoutFormat(0, 0.001f), 100);
    EXPECT_EQ(YReadoutFormat(2, 0.5f), 3);
    // Four decimals, with tabs and CRLF line ends that are part of the text; changing the white
    // space alone breaks the match.
    EXPECT_EQ(SpectrumCursorValuesText(1000.0f, -12.5f), "Freq=\t1000.0000\r\nAmp=\t-12.5000\r\n");
}

// ---- autoscale ------------------------------------------------------------------

TEST(SpectrumAutoscale, BoundsByScale) {
    // In dB the step follows the span: 10, 1, 0.1 or 0.01. Values are cut towards zero, then a
    // positive top gains a step and a negative bottom loses one: -12.4 becomes -12, -17.4 becomes
    // -18. The linear top is the next whole digit of its decade, 3.7 to 4. The logarithmic bottom
    // is a decade below the cut one: 0.003 gives 0.01, then 0.001. Limits apply before the step is
    // added, so 900 is held to 300 and ends at 310.
    const struct {
        const char* name;
        int scale;
        double largest, smallest;
        bool ok;
        double top, bottom;
    } cases[] = {
        {"dB span 60", 1, 87.3, 27.3, true, 90.0, 20.0},
        {"dB span 15", 1, 87.3, 72.3, true, 90.0, 70.0},
        {"dB span 5", 1, -12.4, -17.4, true, -12.0, -18.0},
        {"dB span 0.5", 1, 1.25, 0.75, true, 1.3, 0.7},
        {"dB span 0.05", 1, 1.253, 1.203, true, 1.26, 1.2},
        {"dB span 0.002 moves up", 1, 1.0025, 1.0005, true, 1.05, 1.04},
        {"dB held to 300", 1, 900.0, -900.0, true, 310.0, -310.0},
        {"dB flat", 1, 40.0, 40.0, false, 0.0, 0.0},
        {"linear", 0, 3.7, 0.2, true, 4.0, -5.0},
        {"linear small", 0, 0.05, 0.0, true, 0.1, -5.0},
        {"linear span too small", 0, 2e-8, 0.0, false, 0.0, 0.0},
        {"linear negative", 0, -1.0, -2.0, false, 0.0, 0.0},
        {"logarithmic", 2, 370.0, 0.003, true, 400.0, 0.001},
        {"logarithmic floor", 2, 2.0, 0.0, true, 3.0,
         std::max(std::pow(10.0, std::trunc(std::log10(1e-6))) / 10.0, 1e-7)},
        {"logarithmic held to 10000", 2, 1e6, 1.0, true, 20000.0, 0.1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument holds the present bounds. The linear scale hands its bottom of -5 back
        // unchanged, since only its top is worked out.
        const auto bounds = AutoscaleBounds(c.scale, c.largest, c.smallest, {100.0, -5.0});
        ASSERT_EQ(bounds.has_value(), c.ok);
        if (!c.ok) continue;
        EXPECT_NEAR(bounds->top, c.top, 1e-9);
        EXPECT_NEAR(bounds->bottom, c.bottom, 1e-12);
    }
}

TEST(SpectrumAutoscale, FlatDbSpectrumStepsByATenth) {
    // Bins alternating 0.4 dB apart: the span is under 1 dB.
    TestSpectrum s({.fftSize = 256, .rate = 48000, .ampScale = 1});
    SpectralData& d = s.Data();
    float* frame = d.GetFrameBuffer();
    std::fill(frame, frame + d.GetFFTSize(), 0.0f);
    // The bins are written by hand as pairs of a real and an imaginary part. The two amplitudes
    // have a ratio of 1.04713, and 20 * log10 of that is 0.4 dB.
    for (std::uint32_t bin = 0; bin < d.GetFFTSize() / 2; ++bin) frame[2 * bin] = bin % 2 ? 0.01f : 0.0104713f;
    d.AddSpectrumFrame(0);
    const BinRange visible{3, 120};
    float frequency = 0, smallest = 0, largest = 0;
    d.FindMinimumInRange(visible.first, visible.last, &frequency, &smallest);
    d.FindPeaks(visible.first, visible.last, &frequency, &largest, 0);
    // The formulas below hold only while the step is 0.1, that is for a span above 0.1 and up to 1
    // dB, so this is made sure of first.
    ASSERT_GT(largest - smallest, 0.1f);
    ASSERT_LE(largest - smallest, 1.0f);
    const auto bounds =
        AutoscaleTrace(d, {.ampScaleType = 1, .firstBin = visible.first, .lastBin = visible.last}, {100.0, 0.0});
    ASSERT_TRUE(bounds);
    // Cutting towards zero already moves a negative top upwards and a positive bottom downwards.
    // Only in the opposite cases is another tenth needed to keep the data inside the bounds.
    EXPECT_NEAR(bounds->top, 0.1 * std::trunc(largest / 0.1) + (largest > 0 ? 0.1 : 0.0), 1e-6);
    EXPECT_NEAR(bounds->bottom, 0.1 * std::trunc(smallest / 0.1) - (smallest < 0 ? 0.1 : 0.0), 1e-6);
    SpectrumPlotOptions options;
    ApplyAutoscale(options, 1, *bounds);
    // A span below 1 dB is shown 10 dB tall.
    EXPECT_EQ(options.PlotRange, 10.0f);
    EXPECT_FLOAT_EQ(options.PlotTop, static_cast<float>(bounds->top));
}

TEST(SpectrumAutoscale, StoredBoundsByScale) {
    // In dB the stored range is top minus bottom, held from 10 to 200: 110 - 20 is 90, and 10 -
    // 9.5 is raised to 10. On the logarithmic scale PlotRange holds the bottom itself, from 1e-6
    // to 1000, and the top is held from 1e-5 to 10000. The linear scale leaves the 7 set below as
    // it was.
    const struct {
        int scale;
        ScaleBounds bounds;
        float top, range;
    } cases[] = {
        {1, {110.0, 20.0}, 110.0f, 90.0f},   {1, {400.0, -400.0}, 300.0f, 200.0f}, {1, {10.0, 9.5}, 10.0f, 10.0f},
        {0, {0.5, 0.0}, 0.5f, 7.0f},         {2, {20000.0, 1e-9}, 10000.0f, 1e-6f}, {2, {1e-9, 5000.0}, 1e-5f, 1000.0f},
    };
    for (const auto& c : cases) {
        SpectrumPlotOptions options;
        options.PlotRange = 7.0f;
        ApplyAutoscale(options, c.scale, c.bounds);
        EXPECT_FLOAT_EQ(options.PlotTop, c.top) << c.scale;
        EXPECT_FLOAT_EQ(options.PlotRange, c.range) << c.scale;
    }
}

TEST(SpectrumAutoscale, LinearAndLogarithmicTopsAndTheLogarithmicFloor) {
    TestSpectrum s({.fftSize = 256, .rate = 48000, .ampScale = 2});
    SpectralData& d = s.Data();
    // A floor power of 1e-30 lies far below the smallest value the logarithmic axis takes, so the
    // lower limit decides the bottom here and not the data.
    s.SetBinPowers({{40, 1.0f}}, 1e-30f);
    const BinRange visible = AnalysisRange(d);
    const auto log = AutoscaleTrace(d, {.ampScaleType = 2, .firstBin = visible.first, .lastBin = visible.last}, {1.0, 0.1});
    ASSERT_TRUE(log);
    float frequency = 0, largest = 0;
    d.FindPeaks(visible.first, visible.last, &frequency, &largest, 0);
    EXPECT_GE(log->top, largest);
    // The smallest value is held at 1e-6: the bottom stays below it instead
    // of jumping to 1, above the data.
    EXPECT_LE(log->bottom, 1e-6);
    SpectrumPlotOptions options;
    ApplyAutoscale(options, 2, *log);
    EXPECT_FLOAT_EQ(options.PlotRange, 1e-6f);
    EXPECT_LT(options.PlotRange, options.PlotTop);

    TestSpectrum lin({.fftSize = 256, .rate = 48000, .ampScale = 0});
    lin.SetBinPowers({{40, 1.0f}});
    // The visible bins come from the first spectrum. They fit this one because both have the same
    // FFT size, rate and history limits.
    const auto linear = AutoscaleTrace(lin.Data(), {.ampScaleType = 0, .firstBin = visible.first, .lastBin = visible.last},
                                       {1.0, 0.25});
    ASSERT_TRUE(linear);
    lin.Data().FindPeaks(visible.first, visible.last, &frequency, &largest, 0);
    // p is the decade of the largest value, and the top is the next whole multiple of it: 0.37 has
    // its decade cut towards zero to 1, so the top would be 1.
    const double p = std::pow(10.0, std::trunc(std::log10(largest)));
    EXPECT_DOUBLE_EQ(linear->top, p * std::trunc(largest / p + 1.0));
    EXPECT_EQ(linear->bottom, 0.25);  // a linear bottom is kept
}

TEST(SpectrumAutoscale, VelocityBottomComesFromVelocities) {
    TestSpectrum s({.fftSize = 256, .rate = 48000, .ampScale = 0, .channel = 1});
    SpectralData& d = s.Data();
    s.SetBinPowers({{40, 1.0f}}, 1e-4f);
    const BinRange visible{10, 60};
    double smallest = 1e30;
    // The smallest velocity is found bin by bin here, with both ends included, so the expected
    // bottom doesn't depend on the search inside AutoscaleTrace.
    for (int bin = visible.first; bin <= visible.last; ++bin) smallest = std::min<double>(smallest, d.GetVelocityAtBin(bin));
    float frequency = 0, acceleration = 0;
    d.FindMinimumInRange(visible.first, visible.last, &frequency, &acceleration);
    // If the smallest velocity and the smallest acceleration were equal, the check below couldn't
    // tell which of them the bottom was taken from.
    ASSERT_NE(smallest, acceleration);
    const auto bounds = AutoscaleTrace(
        d, {.ampScaleType = 2, .firstBin = visible.first, .lastBin = visible.last, .velocity = true}, {1.0, 0.1});
    ASSERT_TRUE(bounds);
    // The value is held to at least 1e-6, cut to a decade towards zero and lowered by one more:
    // 0.02 has a logarithm of -1.7, cut to -1, which gives 0.1 and then 0.01.
    const double expected = std::pow(10.0, std::trunc(std::log10(std::max(smallest, 1e-6)))) / 10.0;
    EXPECT_DOUBLE_EQ(bounds->bottom, std::max(expected, 1e-7));
}

// ---- power meter ----------------------------------------------------------------

TEST(SpectrumPowerMeter, ReadingsBarsAndLabels) {
    TestSpectrum s({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4});
    s.AnalyseTone(1000.0, 10000.0);
    s.AnalyseTone(1000.0, 1000.0);
    SpectralData& d = s.Data();
    // This is a copy, so the weighting set in it reaches ReadPowerMeter through the argument,
    // while the settings the analyser points to stay as they were.
    ScalingSettings scaling = s.Scaling();
    scaling.TotalPowerWeighting = 1;
    const int first = static_cast<int>(d.FrequencyToBin(scaling.HistoryDataStartFreq));
    const int last = static_cast<int>(d.FrequencyToBin(scaling.HistoryDataStopFreq));

    const PowerMeterReading held = ReadPowerMeter(d, scaling, true, false);
    EXPECT_EQ(held.live, d.GetTotalPower(first, last, 1, 1));
    EXPECT_EQ(held.peak, d.GetPeakHoldTotalPower(first, last, 1));
    EXPECT_TRUE(held.showPeak);
    EXPECT_GT(held.peak, held.live);
    // Without the hold the peak reads 0 and is marked as not to be shown. On a dB axis 0 is a real
    // level, so callers have to go by showPeak and not by the value.
    const PowerMeterReading live = ReadPowerMeter(d, scaling, false, false);
    EXPECT_EQ(live.peak, 0.0f);
    EXPECT_FALSE(live.showPeak);
    const PowerMeterReading velocity = ReadPowerMeter(d, scaling, true, true);
    EXPECT_EQ(velocity.live, d.GetTotalVelocity(first, last, 1));

    const LevelScale scale(1, 0.0f, 100.0f, false);
    // -50 dB is halfway up an axis from -100 to 0, which is 101 of 202 pixels; -20 dB is 161.6,
    // cut to 161. A meter 2 pixels high has no room left after the two taken off its height, so
    // there are no bars.
    const auto bars = PowerMeterBars({-50.0f, -20.0f, true}, scale, 202);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->live, 101);
    EXPECT_EQ(bars->peak, 161);
    EXPECT_EQ(PowerMeterBars({-20.0f, -50.0f, true}, scale, 202)->peak, 161);  // never below the live bar
    EXPECT_EQ(PowerMeterBars({50.0f, 60.0f, true}, scale, 202)->peak, 200);    // held to H - 2
    EXPECT_FALSE(PowerMeterBars({1.0f, 1.0f, true}, scale, 2));

    EXPECT_EQ(OverallLevelText(0, 54.807f), "Pwr =54.81");
    EXPECT_EQ(OverallLevelText(1, -3.0f), "Pwr A =-3.00");
    // The labels are C strings, so they are compared by their characters and not by address. An
    // index outside the known weightings falls back to the plain "Pwr".
    EXPECT_STREQ(PowerLabel(2), "Pwr B");
    EXPECT_STREQ(PowerLabel(3), "Pwr C");
    EXPECT_STREQ(PowerLabel(9), "Pwr");
}

// ---- visible range ----------------------------------------------------------------

TEST(SpectrumVisibleRange, ZoomScrollAndValidate) {
    const BinRange analysis{3, 500};
    // Zooming in takes a quarter of the span off both ends and zooming out adds one: 100 to 200
    // has a quarter of 25, giving 125 to 175 or 75 to 225. The ends are held to the analysis range
    // one by one, so a range near an edge grows less on that side.
    EXPECT_EQ(ZoomIn2x({10, 13}), (BinRange{10, 13}));  // a span of 3 stays
    EXPECT_EQ(ZoomIn2x({100, 200}), (BinRange{125, 175}));
    EXPECT_EQ(ZoomOut2x({100, 200}, analysis), (BinRange{75, 225}));
    EXPECT_EQ(ZoomOut2x({10, 200}, analysis), (BinRange{3, 247}));  // q = 47 is not below 10
    EXPECT_EQ(ZoomOut2x({400, 499}, analysis), (BinRange{376, 500}));
    EXPECT_EQ(ZoomOut2x(analysis, analysis), analysis);
    // A range that sticks out or has no width is replaced by the whole analysis range; it isn't
    // cut to fit.
    EXPECT_EQ(ValidateVisibleRange({0, 900}, analysis), analysis);
    EXPECT_EQ(ValidateVisibleRange({50, 50}, analysis), analysis);
    EXPECT_EQ(ValidateVisibleRange({50, 60}, analysis), (BinRange{50, 60}));

    // The scroll bar counts from the first analysis bin.
    EXPECT_EQ(ScrollRange({100, 107}, analysis), 497 - 7);
    EXPECT_EQ(ScrollRange(analysis, analysis), 0);
    // Bin 100 less the first analysis bin 3 is position 97. A thumb position goes the other way:
    // 490 below means first bin 493.
    EXPECT_EQ(ScrollPosition({100, 107}, analysis), 97);
    // Scrolling moves both ends by the same amount, so the span of 7 stays. At the limits the
    // shift is shortened and not the range: a thumb of 9999 still gives 493 to 500. An unknown
    // code changes nothing.
    const struct {
        ScrollCode code;
        int thumb;
        BinRange result;
    } scrolls[] = {
        {ScrollCode::LineForward, 0, {101, 108}}, {ScrollCode::LineBack, 0, {99, 106}},
        {ScrollCode::PageForward, 0, {101, 108}},  // a span of 7 pages by 1
        {ScrollCode::PageBack, 0, {99, 106}},    {ScrollCode::Thumb, 0, {3, 10}},
        {ScrollCode::Thumb, 490, {493, 500}},    {ScrollCode::Thumb, 9999, {493, 500}},
        {ScrollCode::Other, 5, {100, 107}},
    };
    for (const auto& s : scrolls) EXPECT_EQ(ScrollVisibleRange({100, 107}, analysis, s.code, s.thumb), s.result);
    EXPECT_EQ(ScrollVisibleRange({3, 10}, analysis, ScrollCode::LineBack, 0), (BinRange{3, 10}));
}

TEST(SpectrumVisibleRange, FrequencyRangesAndDraggedZoom) {
    TestSpectrum s({.fftSize = 1024, .rate = 48000});
    const SpectralData& d = s.Data();
    // A start above the stop falls back to the whole analysis range, and a stop far past the
    // spectrum is held to it.
    EXPECT_EQ(FrequencyRangeToBins(d, 5000.0f, 1000.0f), AnalysisRange(d));
    EXPECT_EQ(FrequencyRangeToBins(d, 0.0f, 1e9f), AnalysisRange(d));
    EXPECT_EQ(FrequencyRangeToBins(d, 1000.0f, 2000.0f),
              (BinRange{static_cast<int>(d.FrequencyToBin(1000.0f)), static_cast<int>(d.FrequencyToBin(2000.0f))}));

    const auto columns = BuildColumnTable(d, 0, 1000.0f, 2000.0f, 501, 1.0f);  // 2 Hz a column
    // The columns are 1200 and 1360 Hz, or 25.6 and 29.0 bins. Rounded to 26 and 29 they are 3
    // apart, one too few to zoom.
    EXPECT_FALSE(ZoomToColumns(d, columns, 100, 180));  // 160 Hz: 3 bins
    const auto zoom = ZoomToColumns(d, columns, 400, 100);
    ASSERT_TRUE(zoom);
    // The drag ran from column 400 back to 100, and the start is still the lower frequency: the
    // ends are put in order first.
    EXPECT_EQ(zoom->startValue, columns[100].value);
    EXPECT_EQ(zoom->stopValue, columns[400].value);
    EXPECT_EQ(zoom->bins.first, static_cast<int>(d.FrequencyToBin(1200.0f)));
    EXPECT_EQ(zoom->bins.last, static_cast<int>(d.FrequencyToBin(1800.0f)));

    // A drag zooms from 4 bins apart (46.875 Hz a bin): columns 16, 86, 109
    // and 133 lie at 1032, 1172, 1218 and 1266 Hz, bins 22, 25, 26 and 27.
    const struct {
        int left, right;
        int firstBin, lastBin;
        bool zooms;
    } drags[] = {
        {16, 86, 22, 25, false},
        {16, 109, 22, 26, true},
        {133, 16, 22, 27, true},  // dragged leftwards
    };
    const auto binOf = [&](int column) {
        return static_cast<int>(d.FrequencyToBin(columns[static_cast<std::size_t>(column)].value));
    };
    for (const auto& g : drags) {
        SCOPED_TRACE(g.lastBin - g.firstBin);
        // These two checks pin down the bins worked out by hand, so a change in the table or in
        // the conversion fails here and not as a puzzling zoom result.
        ASSERT_EQ(binOf(std::min(g.left, g.right)), g.firstBin);
        ASSERT_EQ(binOf(std::max(g.left, g.right)), g.lastBin);
        const auto dragged = ZoomToColumns(d, columns, g.left, g.right);
        ASSERT_EQ(dragged.has_value(), g.zooms);
        if (dragged) {
            EXPECT_EQ(dragged->bins, (BinRange{g.firstBin, g.lastBin}));
        }
    }
}

TEST(SpectrumWindowValues, RightMarginAndRedrawThrottle) {
    SpectrumPlotOptions options;
    options.OverlayLegendSize = 8;
    // The margin grows by 64 pixels for the overlay controls and by another 66 for the power
    // meter. The options are switched on one after the other in the same object, so the three sums
    // build on each other.
    EXPECT_EQ(SpectrumRightMargin(options), 40);
    options.ShowOverlayControls = 1;
    EXPECT_EQ(SpectrumRightMargin(options), 104);
    options.ShowPowerMeter = 1;
    EXPECT_EQ(SpectrumRightMargin(options), 170);

    options.IntervalFlag = 1;
    options.IntervalSecs = 0.02f;
    RedrawThrottle throttle;
    std::vector<float> drawn;
    // Time is counted from the last redraw that was allowed, not from the last call. 0.01 is too
    // early, 0.02 draws, 0.035 is only 0.015 later and waits, and 0.05 draws. A time before the
    // last redraw counts as a restart and draws at once; 0.001 then waits.
    for (float t : {0.0f, 0.01f, 0.02f, 0.035f, 0.05f, 0.0f, 0.001f}) {
        if (throttle.ShouldRedraw(t, options)) drawn.push_back(t);
    }
    EXPECT_EQ(drawn, (std::vector<float>{0.0f, 0.02f, 0.05f, 0.0f}));
    // A restarted clock: 0.001 after 0.05 resets, so 0.02 draws again.
    EXPECT_TRUE(throttle.ShouldRedraw(0.021f, options));
    options.IntervalFlag = 0;
    // Only 0.001 s has passed since the last redraw; with the interval switched off that no longer
    // matters.
    EXPECT_TRUE(throttle.ShouldRedraw(0.022f, options));
}

}  // namespace

namespace {

TEST(FrequencyLabels, CentredOnTheirTickAndKeptLeftOfThePowerMetersLabel) {
    // A plot area ending at 900: "Pwr" starts at 910.
    const PixelRect area{150, 40, 900, 500};
    // The meter's label begins 10 pixels right of the plot area. Its position is needed below as
    // the limit for the frequency labels.
    const int meter = PowerMeterLabelLeft(area);
    EXPECT_EQ(meter, 910);
    struct Case {
        const char* name;
        int x;
        int width;
        std::optional<int> meterLabelLeft;
        PixelRect expected;
    };
    // A label may reach to 4 pixels before the meter's label, here 906. Centred on 900 with a
    // width of 24 it would end at 912, so it moves 6 to the left and keeps its width. Centred on
    // 894 it ends exactly at 906 and stays. With no meter there is no limit.
    const Case cases[] = {
        {"centred on its tick", 400, 24, meter, {388, 520, 412, 537}},
        {"the last label at the area's edge moves left of \"Pwr\"", 900, 24, meter, {882, 520, 906, 537}},
        {"one just clear of it stays", 894, 24, meter, {882, 520, 906, 537}},
        {"without the meter it stays centred", 900, 24, std::nullopt, {888, 520, 912, 537}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect at = FrequencyLabelRect(c.x, 520, c.width, 17, c.meterLabelLeft);
        EXPECT_EQ(at, c.expected);
        if (c.meterLabelLeft) {
            EXPECT_LE(at.right, *c.meterLabelLeft - 4);
        }
    }
}

}  // namespace
