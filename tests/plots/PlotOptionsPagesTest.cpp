/*
 * Checks the round trip between stored plot settings and the texts on their option pages: a fill
 * call turns settings into fields, and a read call parses the fields back into an existing
 * settings object. The history page corrects bad values silently, while the spectrum page returns
 * false and shows a message box, which MessageBoxRecorder collects. Spectrum calls also take the
 * amplitude scale, and fill and read need the same one because it decides how the range field is
 * used. Defaults are produced as fields too and reach the settings through the same read.
 */
#include "plots/PlotOptionsPages.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using vantorel::test::MessageBoxRecorder;

namespace {

// These numbers lie within the page's limits, with each plot bottom below its top, so clamping
// leaves them alone and a round trip can be compared exactly. PlotTop has six values here but only
// five texts on the page.
HistoryPlotSettings SomeHistory() {
    HistoryPlotSettings s;
    s.Page.PlotTop = {85.0f, 80.0f, 500.0f, 90.0f, 0.25f, 100.0f};
    s.Page.PlotBottom = {60.0f, 20.0f, 0.0f, 30.0f, 0.0f, 0.0f};
    s.Page.ThresholdMax = {79.0f, 70.0f, 325.0f, 70.0f, 0.025f, 25.0f};
    s.Page.ThresholdMin = {68.0f, 30.0f, 0.0f, 0.0f, 0.02f, 0.0f};
    s.Page.GridXEnabled = 1;
    s.Page.EnableThresholds = 1;
    s.WindowStart = 3600.0f;
    s.WindowEnd = 7200.0f;
    s.TemperatureUnits = 1;
    s.EnableAutoScroll = 1;
    s.AutoScrollMinutes = 15;
    return s;
}

TEST(HistoryPlotPage, EveryFieldReadsBackUnchanged) {
    const HistoryPlotSettings before = SomeHistory();
    const HistoryPageFields fields = FillHistoryPage(before);
    EXPECT_EQ(fields.PlotTop[0], "85.0");
    EXPECT_EQ(fields.PlotTop[4], "0.25");  // "%3.1f" would give 0.2 and lose the vibration scale
    EXPECT_EQ(fields.Hi[4], "0.025");
    EXPECT_EQ(fields.Minutes, "15");
    EXPECT_TRUE(fields.Celsius);
    // Reading updates an existing object, so whatever the page has no field for is carried over
    // from this copy.
    HistoryPlotSettings after = before;
    ReadHistoryPage(fields, after);
    EXPECT_EQ(after, before);
}

TEST(HistoryPlotPage, ValuesAreClampedSilently) {
    struct Case {
        int row;
        const char* top;
        const char* bottom;
        const char* hi;
        float expectedTop, expectedBottom, expectedHi;
    };
    // The bottom is compared with the top after clamping: in row 1 the typed 2000 is below the
    // typed 5000, but the top becomes 1000 and the bottom therefore 0. A negative bottom becomes
    // 0, not 1000 as a top or threshold does; the last case shows it, since 1000 would fit under
    // 20000. Text that is no number reads as 0.
    const Case cases[] = {
        {0, "85", "90", "79", 85.0f, 0.0f, 79.0f},         // bottom at or above the top becomes 0
        {0, "-5", "10", "-1", 1000.0f, 10.0f, 1000.0f},    // negatives become 1000
        {1, "5000", "2000", "2000", 1000.0f, 0.0f, 1000.0f},
        {4, "15000", "1500", "x", 15000.0f, 1000.0f, 0.0f},  // vibration tops go to 20000
        {4, "25000", "-3", "3", 20000.0f, 0.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.top << " " << c.bottom);
        HistoryPlotSettings s = SomeHistory();
        HistoryPageFields fields = FillHistoryPage(s);
        fields.PlotTop[c.row] = c.top;
        fields.PlotBottom[c.row] = c.bottom;
        fields.Hi[c.row] = c.hi;
        ReadHistoryPage(fields, s);
        EXPECT_EQ(s.Page.PlotTop[c.row], c.expectedTop);
        EXPECT_EQ(s.Page.PlotBottom[c.row], c.expectedBottom);
        EXPECT_EQ(s.Page.ThresholdMax[c.row], c.expectedHi);
    }
    // Minutes are held between 1 and 86399, and a fraction is cut off rather than rounded, so 12.9
    // gives 12.
    for (const auto& [text, minutes] : std::vector<std::pair<const char*, int>>{
             {"0", 1}, {"-4", 1}, {"86400", 86399}, {"12.9", 12}, {"", 1}}) {
        HistoryPlotSettings s = SomeHistory();
        HistoryPageFields fields = FillHistoryPage(s);
        fields.Minutes = text;
        ReadHistoryPage(fields, s);
        EXPECT_EQ(s.AutoScrollMinutes, minutes) << text;
    }
}

TEST(HistoryPlotPage, DefaultsAsListed) {
    const HistoryPageFields d = HistoryPageDefaults();
    EXPECT_EQ(d.PlotTop, (std::array<std::string, 5>{"85.0", "80.0", "500.0", "90.0", "50.0"}));
    EXPECT_EQ(d.Lo, (std::array<std::string, 5>{"68.0", "30.0", "0.0", "0.0", "0.0"}));
    EXPECT_FALSE(d.VerticalGrid || d.HorizontalGrid || d.ThickTrace || d.Celsius || d.Velocity);
    EXPECT_TRUE(d.ThresholdLines && d.AutoScroll);
    EXPECT_EQ(d.Minutes, "10");
}

SpectrumPlotOptions SomeSpectrum() {
    SpectrumPlotOptions o;
    o.PlotTop = 100.0f;
    o.PlotRange = 80.0f;
    o.StartFreq = 900.0f;
    o.StopFreq = 95000.0f;
    o.IntervalFlag = 1;
    o.IntervalSecs = 0.02f;
    o.PeakHold = 2;
    o.LineColor = ColorRef(0, 200, 0);
    o.GridColor = ColorRef(128, 128, 128);
    return o;
}

TEST(SpectrumPlotPage, Refusals) {
    struct Case {
        const char* start;
        const char* stop;
        const char* range;
        bool specific;
        const char* interval;
        const char* message;  // null: accepted
    };
    // Limits are inclusive for the interval, 0 to 3600, but stop must be strictly above start. A
    // stop of -500 is also below the start of 10, yet the expected message is the one for a
    // negative stop, so the sign has to be checked before the order.
    const Case cases[] = {
        {"0", "500", "80", true, "0.02", nullptr},
        {"-1", "500", "80", true, "0.02", kStartFrequencyNegative},
        {"10", "-500", "80", true, "0.02", kStopFrequencyNegative},
        {"500", "500", "80", true, "0.02", kStopNotAboveStart},
        {"10", "500", "80", true, "0", nullptr},
        {"10", "500", "80", true, "3600", nullptr},
        {"10", "500", "80", true, "3600.5", kUpdateIntervalRange},
        {"10", "500", "80", true, "-0.1", kUpdateIntervalRange},
        {"10", "500", "80", false, "-9", nullptr},  // the interval is not read
        {"10", "500", "0", true, "1", kPlotRangeTooSmall},
        {"10", "500", "0.1", true, "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.stop << " " << c.range << " " << c.interval);
        SpectrumPlotOptions options = SomeSpectrum();
        SpectrumPageFields fields = FillSpectrumPage(options, 1);
        fields.StartFreq = c.start;
        fields.StopFreq = c.stop;
        fields.PlotRange = c.range;
        fields.SpecificInterval = c.specific;
        fields.Interval = c.interval;
        // The recorder has to exist before the read whose boxes it collects. An accepted page must
        // show none, and a refused one exactly one.
        MessageBoxRecorder boxes;
        EXPECT_EQ(ReadSpectrumPage(fields, 1, options), c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, c.message);
            EXPECT_EQ(boxes.Shown()[0].caption, "Spectrum Plot Options");
        } else {
            EXPECT_TRUE(boxes.Shown().empty());
        }
    }
}

TEST(SpectrumPlotPage, EveryFieldReadsBackUnchangedOnEachScale) {
    // Scale 0 shows N/A instead of the range, so reading must keep the stored 33.3 rather than
    // parse that text. On scale 2 the range of 1.5e-6 would come back as 0 from a text with three
    // decimals.
    for (int scale : {0, 1, 2}) {
        SCOPED_TRACE(scale);
        SpectrumPlotOptions before = SomeSpectrum();
        before.PlotTop = scale == 2 ? 0.00012345f : 87.125f;
        before.PlotRange = scale == 2 ? 1.5e-6f : 33.3f;
        before.IntervalSecs = 0.0125f;
        before.StartFreq = 0.5f;
        before.StopFreq = 2345.678f;
        // Reading stores this as 0 whatever it was, so any other value would break the comparison
        // at the end.
        before.ShowRMSLevel = 0;
        const SpectrumPageFields fields = FillSpectrumPage(before, scale);
        EXPECT_EQ(fields.PlotRange == "N/A", scale == 0);
        SpectrumPlotOptions after = before;
        ASSERT_TRUE(ReadSpectrumPage(fields, scale, after));
        EXPECT_EQ(after, before);
    }
}

// Start and stop show four decimals; a start set by zooming to a bin keeps
// its exact value through an OK that leaves the edit alone, and takes what is
// typed otherwise.
TEST(SpectrumPlotPage, FrequenciesShowFourDecimals) {
    const struct {
        float stored;
        const char* shown;
        const char* typed;  // nullptr: left as shown
        float read;
    } cases[] = {
        {900.0f, "900.0000", nullptr, 900.0f},
        {11.71875f, "11.7188", nullptr, 11.71875f},
        {11.71875f, "11.7188", "11.7189", 11.7189f},
        {11.71875f, "11.7188", "11.71875", 11.71875f},
        {0.123456f, "0.1235", "0.1235", 0.123456f},  // the shown text typed again is the stored value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        SpectrumPlotOptions options = SomeSpectrum();
        options.StartFreq = c.stored;
        SpectrumPageFields fields = FillSpectrumPage(options, 1);
        EXPECT_EQ(fields.StartFreq, c.shown);
        EXPECT_EQ(fields.StopFreq, "95000.0000");
        if (c.typed != nullptr) fields.StartFreq = c.typed;
        // The options still hold the stored start at this point. Text equal to its four-decimal
        // form keeps that value, so 0.1235 gives back 0.123456, while 11.71875 differs from the
        // shown 11.7188 and is parsed.
        ASSERT_TRUE(ReadSpectrumPage(fields, 1, options));
        EXPECT_FLOAT_EQ(options.StartFreq, c.read);
        EXPECT_EQ(options.StopFreq, 95000.0f);
    }
}

TEST(SpectrumPlotPage, ZoomedPowerLevelIsAlwaysStoredOff) {
    SpectrumPlotOptions options = SomeSpectrum();
    options.ShowRMSLevel = 1;
    const SpectrumPageFields fields = FillSpectrumPage(options, 1);
    EXPECT_FALSE(fields.ZoomedPowerLevel);
    ASSERT_TRUE(ReadSpectrumPage(fields, 1, options));
    EXPECT_EQ(options.ShowRMSLevel, 0);
}

// The same field serves as a range on scale 1 and as the plot's bottom on scale 2, so its label
// has to follow the scale. Scale 0 disables it.
TEST(SpectrumPlotPage, LimitsAndLabelsByAmplitudeScale) {
    EXPECT_FALSE(LimitsOfAmplitudeScale(0).RangeEnabled);
    EXPECT_EQ(LimitsOfAmplitudeScale(1).TopDecimals, 2);
    EXPECT_STREQ(LimitsOfAmplitudeScale(1).RangeLabel, "Plot Range");
    EXPECT_STREQ(LimitsOfAmplitudeScale(2).RangeLabel, "Plot Bottom");
    EXPECT_TRUE(LimitsOfAmplitudeScale(2).TopMultiplies);
    EXPECT_EQ(LimitsOfAmplitudeScale(7).TopDecimals, 3);  // unknown scales as linear
}

// The first argument picks the channel and the second the amplitude scale. Default texts need not
// look like filled ones: the start is "900" here, where a fill would write "900.0000".
TEST(SpectrumPlotPage, DefaultsPerChannel) {
    const SpectrumPageFields mic = SpectrumPageDefaults(0, 1);
    EXPECT_EQ(mic.PlotTop, "100.0");
    EXPECT_EQ(mic.StartFreq, "900");
    EXPECT_EQ(mic.StopFreq, "95000.0");
    EXPECT_FALSE(mic.ThickSpectrum || mic.ThickMarkers);
    EXPECT_EQ(mic.PeakHold, 2);
    EXPECT_EQ(mic.Interval, "0.020");
    EXPECT_EQ(mic.GridColor, ColorRef(128, 128, 128));
    EXPECT_EQ(mic.LineColor, ColorRef(0, 200, 0));
    const SpectrumPageFields accel = SpectrumPageDefaults(1, 2);
    EXPECT_EQ(accel.PlotRange, "0.0001");
    EXPECT_TRUE(accel.ThickSpectrum && accel.ThickPeakHold && accel.ThickOverlays && accel.ThickMarkers);
    EXPECT_EQ(SpectrumPageDefaults(1, 0).PlotRange, "N/A");
    // Defaults change the options only through OK.
    SpectrumPlotOptions options = SomeSpectrum();
    // Until this read the options still hold the stop of 95000 from SomeSpectrum; afterwards they
    // hold the second channel's 500.
    ASSERT_TRUE(ReadSpectrumPage(accel, 2, options));
    EXPECT_FLOAT_EQ(options.PlotRange, 0.0001f);
    EXPECT_FLOAT_EQ(options.StopFreq, 500.0f);
    EXPECT_EQ(options.BackgroundColor, ColorRef(0, 0, 0));
}

}  // namespace
