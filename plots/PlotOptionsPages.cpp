/*
 * Converts the settings of the history and spectrum plots to the texts and check states of their
 * options pages and back. A Fill function makes the fields from the stored settings, the matching
 * Read function parses the edited fields and writes them back, and the Defaults functions give
 * fresh fields without touching any settings. ReadHistoryPage corrects bad numbers silently, while
 * ReadSpectrumPage shows an error box and returns false. The amplitude scale type picks a row of
 * kLimits, which must be the same for filling and reading, because it decides whether the range
 * edit holds a number or "N/A".
 */
#include "plots/PlotOptionsPages.h"

#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// The history row whose plot top may reach 20000 instead of 1000.
constexpr int kVibrationSeries = 4;
// Each edit is read from its first 20 characters.
constexpr std::size_t kNumberChars = 20;

// The cut also works on a shorter or empty text, as substr only requires its start to lie within
// the text.
float NumberOf(const std::string& text) {
    return static_cast<float>(platform::ParseDouble(std::string_view(text).substr(0, kNumberChars)));
}

std::string HistoryNumber(float value) { return platform::FormatShownNumber(3, 1, value); }

// A frequency as "%3.4f": four decimals say more than a plot can show.
std::string FrequencyText(float hz) { return platform::Format("%3.4f", static_cast<double>(hz)); }
// The frequency an edit holds. An edit left as it was shown keeps the stored
// value its four decimals round (a start set by zooming), so that OK without
// a change changes no plot.
float FrequencyOf(const std::string& text, float stored) {
    // The comparison is by text. A stored 3.14159 is shown as "3.1416"; if that text comes back
    // unchanged the result is 3.14159, while any other spelling, even "3.14160", is parsed as a
    // new value.
    return text == FrequencyText(stored) ? stored : NumberOf(text);
}

// A top or a threshold: at most limit; a negative value becomes 1000.
float LimitTop(float value, float limit) { return value < 0.0f ? 1000.0f : std::min(value, limit); }

// Returns false so that a check can show its message and leave ReadSpectrumPage in one statement.
bool Refuse(const char* message) {
    platform::ShowMessageBox(message, kSpectrumOptionsCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    return false;
}

// Indexed directly by the amplitude scale type, so the rows must stay in the order 0 linear, 1 dB,
// 2 log magnitude.
constexpr AmplitudeScaleLimits kLimits[3] = {
    // linear
    {10000000.0, 1e-9, 1.0, 3, 3, false, 1e-9, 10000000.0, false, 0, 0, false, 0.0, 0.0, 0.0, "Plot Range"},
    // dB
    {400.0, -400.0, 5.0, 3, 2, false, -300.0, 300.0, true, 3, 1, false, 5.0, -300.0, 300.0, "Plot Range"},
    // log magnitude
    {10000.0, 1e-6, 2.0, 3, 5, true, 1e-5, 10000.0, true, 3, 6, true, 2.0, 1e-6, 100.0, "Plot Bottom"},
};

// Must stay equal to the index of the dB row in kLimits.
constexpr int kDbScale = 1;

}  // namespace

HistoryPageFields FillHistoryPage(const HistoryPlotSettings& settings) {
    const HistoryOptionsPage& page = settings.Page;
    HistoryPageFields fields;
    for (int i = 0; i < kHistoryPageRows; ++i) {
        fields.PlotTop[i] = HistoryNumber(page.PlotTop[i]);
        fields.PlotBottom[i] = HistoryNumber(page.PlotBottom[i]);
        fields.Hi[i] = HistoryNumber(page.ThresholdMax[i]);
        fields.Lo[i] = HistoryNumber(page.ThresholdMin[i]);
    }
    // Any non-zero flag shows as ticked, and ReadHistoryPage writes it back as 1.
    fields.VerticalGrid = page.GridXEnabled != 0;
    fields.HorizontalGrid = page.GridYEnabled != 0;
    fields.ThresholdLines = page.EnableThresholds != 0;
    fields.ThickTrace = page.DrawThickTrace != 0;
    fields.AutoScroll = settings.EnableAutoScroll != 0;
    fields.Minutes = platform::Format("%d", settings.AutoScrollMinutes);
    // Only the exact value 1 selects Celsius, and likewise velocity below; any other stored value
    // shows as the alternative and is written back as 0.
    fields.Celsius = settings.TemperatureUnits == 1;
    fields.Velocity = settings.VibrationDisplayMode == 1;
    return fields;
}

void ReadHistoryPage(const HistoryPageFields& fields, HistoryPlotSettings& settings) {
    HistoryOptionsPage& page = settings.Page;
    page.GridXEnabled = fields.VerticalGrid ? 1 : 0;
    page.GridYEnabled = fields.HorizontalGrid ? 1 : 0;
    page.EnableThresholds = fields.ThresholdLines ? 1 : 0;
    page.DrawThickTrace = fields.ThickTrace ? 1 : 0;
    settings.EnableAutoScroll = fields.AutoScroll ? 1 : 0;

    float minutes = NumberOf(fields.Minutes);
    // Written as a negation so that a NaN also becomes 1; it would fail a plain "minutes <= 0"
    // test and reach the integer cast, which is undefined for it.
    if (!(minutes > 0.0f)) minutes = 1.0f;
    if (minutes >= 86400.0f) minutes = 86399.0f;
    // The cast drops the fraction, so "10.9" is stored as 10. The upper bound above keeps the
    // value well within the integer's range.
    settings.AutoScrollMinutes = static_cast<std::int32_t>(minutes);

    for (int i = 0; i < kHistoryPageRows; ++i) {
        // The top is settled first because the bottom is checked against the corrected value, not
        // the typed one.
        page.PlotTop[i] = LimitTop(NumberOf(fields.PlotTop[i]), i == kVibrationSeries ? 20000.0f : 1000.0f);
        float bottom = std::clamp(NumberOf(fields.PlotBottom[i]), 0.0f, 1000.0f);
        // A bottom not below its top falls back to 0. For example, a top of "-5" becomes 1000 and
        // a bottom of "1200" is clamped to 1000; as 1000 is not below 1000, the bottom is stored
        // as 0.
        if (bottom >= page.PlotTop[i]) bottom = 0.0f;
        page.PlotBottom[i] = bottom;
        page.ThresholdMax[i] = LimitTop(NumberOf(fields.Hi[i]), 1000.0f);
        page.ThresholdMin[i] = LimitTop(NumberOf(fields.Lo[i]), 1000.0f);
    }
    settings.TemperatureUnits = fields.Celsius ? 1 : 0;
    settings.VibrationDisplayMode = fields.Velocity ? 1 : 0;
}

// The numbers are texts in the form the edits hold, so they pass through ReadHistoryPage like
// typed ones and take effect only then.
HistoryPageFields HistoryPageDefaults() {
    HistoryPageFields fields;
    fields.PlotTop = {"85.0", "80.0", "500.0", "90.0", "50.0"};
    fields.PlotBottom = {"60.0", "20.0", "0.0", "30.0", "0.0"};
    fields.Hi = {"79.0", "70.0", "325.0", "70.0", "25.0"};
    fields.Lo = {"68.0", "30.0", "0.0", "0.0", "0.0"};
    fields.VerticalGrid = fields.HorizontalGrid = false;
    fields.ThresholdLines = true;
    fields.ThickTrace = false;
    fields.AutoScroll = true;
    fields.Minutes = "10";
    fields.Celsius = false;
    fields.Velocity = false;
    return fields;
}

const AmplitudeScaleLimits& LimitsOfAmplitudeScale(int ampScaleType) {
    // A type outside 0 to 2 uses the linear row, so the index stays inside the table. The
    // reference stays valid for the whole run, as the table is static.
    return kLimits[ampScaleType >= 0 && ampScaleType <= 2 ? ampScaleType : 0];
}

SpectrumPageFields FillSpectrumPage(const SpectrumPlotOptions& options, int ampScaleType) {
    const AmplitudeScaleLimits& limits = LimitsOfAmplitudeScale(ampScaleType);
    SpectrumPageFields fields;
    // A stored type above 2 shows as type 0.
    fields.PlotType = options.PlotType <= 2 ? options.PlotType : 0;
    fields.PlotTop = platform::FormatShownNumber(limits.TopWidth, limits.TopDecimals, options.PlotTop);
    fields.PlotRange = limits.RangeEnabled
                           ? platform::FormatShownNumber(limits.RangeWidth, limits.RangeDecimals, options.PlotRange)
                           : std::string("N/A");
    fields.VerticalGrid = options.GridXEnabled != 0;
    fields.HorizontalGrid = options.GridYEnabled != 0;
    fields.ShowToolbar = options.ShowToolbar != 0;
    fields.ShowOverlayControls = options.ShowOverlayControls != 0;
    fields.PullCursor = options.GrabCursorFlag != 0;
    fields.StartFreq = FrequencyText(options.StartFreq);
    fields.StopFreq = FrequencyText(options.StopFreq);
    fields.SpecificInterval = options.IntervalFlag == 1;
    fields.Interval = platform::FormatShownNumber(6, 3, options.IntervalSecs);
    fields.PowerMeter = options.ShowPowerMeter != 0;
    fields.ZoomedPowerLevel = false;
    // -1 stands for no selection when the stored index has no item in the list; ReadSpectrumPage
    // then leaves the stored value alone.
    fields.PeakHold = options.PeakHold < kPeakHoldItems.size() ? options.PeakHold : -1;
    fields.LineColor = options.LineColor;
    fields.PeakColor = options.PeakColor;
    fields.BackgroundColor = options.BackgroundColor;
    fields.GridColor = options.GridColor;
    fields.MarkerColor = options.MarkerColor;
    fields.ThickSpectrum = options.DrawThickSpectrum != 0;
    fields.ThickPeakHold = options.DrawThickPeakHold != 0;
    fields.ThickOverlays = options.DrawThickOverlays != 0;
    fields.ThickMarkers = options.DrawThickMarkers != 0;
    return fields;
}

// Fields are written to options one after another, so a refusal leaves the earlier ones changed
// and the later ones as they were. A caller must not take options as untouched after false.
bool ReadSpectrumPage(const SpectrumPageFields& fields, int ampScaleType, SpectrumPlotOptions& options) {
    const AmplitudeScaleLimits& limits = LimitsOfAmplitudeScale(ampScaleType);
    // A value below 0, such as a list without a selection, becomes 0, and one above 2 becomes 2.
    options.PlotType = static_cast<std::uint16_t>(std::clamp(fields.PlotType, 0, 2));
    options.GridXEnabled = fields.VerticalGrid ? 1 : 0;
    options.GridYEnabled = fields.HorizontalGrid ? 1 : 0;
    options.ShowToolbar = fields.ShowToolbar ? 1 : 0;
    options.ShowOverlayControls = fields.ShowOverlayControls ? 1 : 0;
    options.GrabCursorFlag = fields.PullCursor ? 1 : 0;
    options.LineColor = fields.LineColor;
    options.PeakColor = fields.PeakColor;
    options.BackgroundColor = fields.BackgroundColor;
    options.GridColor = fields.GridColor;
    options.MarkerColor = fields.MarkerColor;

    options.PlotTop = NumberOf(fields.PlotTop);
    // A disabled range shows "N/A", which is no value: the stored one stays.
    if (limits.RangeEnabled) {
        // Only the dB scale has a minimum span. The negated comparison also refuses a NaN, and the
        // stored range is replaced only after the check.
        const float range = NumberOf(fields.PlotRange);
        // The dB span divides the plot's height.
        if (ampScaleType == kDbScale && !(range >= kMinimumDbPlotRange)) return Refuse(kPlotRangeTooSmall);
        options.PlotRange = range;
    }

    // The old StartFreq must still be in options here, since FrequencyOf compares the text with
    // it; the assignment therefore comes after the call. The stop frequency follows the same
    // order.
    const float start = FrequencyOf(fields.StartFreq, options.StartFreq);
    if (start < 0.0f) return Refuse(kStartFrequencyNegative);
    options.StartFreq = start;
    const float stop = FrequencyOf(fields.StopFreq, options.StopFreq);
    if (stop < 0.0f) return Refuse(kStopFrequencyNegative);
    options.StopFreq = stop;
    // Equal frequencies are refused too: 500 to 500 would span nothing. The test has to wait until
    // both edits are read.
    if (!(start < stop)) return Refuse(kStopNotAboveStart);

    if (!fields.SpecificInterval) {
        // The interval edit is not read in this case, so IntervalSecs keeps its value for the next
        // time a specific interval is chosen.
        options.IntervalFlag = 0;
    } else {
        options.IntervalFlag = 1;
        const float interval = NumberOf(fields.Interval);
        // Both ends are allowed, so an interval of 0 is accepted.
        if (interval < 0.0f || interval > kLongestUpdateIntervalSecs) return Refuse(kUpdateIntervalRange);
        options.IntervalSecs = interval;
    }
    options.ShowPowerMeter = fields.PowerMeter ? 1 : 0;
    options.ShowRMSLevel = fields.ZoomedPowerLevel ? 1 : 0;
    // An index outside the list, including the -1 from FillSpectrumPage, keeps the stored setting.
    if (fields.PeakHold >= 0 && fields.PeakHold < static_cast<int>(kPeakHoldItems.size()))
        options.PeakHold = static_cast<std::uint16_t>(fields.PeakHold);
    options.DrawThickSpectrum = fields.ThickSpectrum ? 1 : 0;
    options.DrawThickPeakHold = fields.ThickPeakHold ? 1 : 0;
    options.DrawThickOverlays = fields.ThickOverlays ? 1 : 0;
    options.DrawThickMarkers = fields.ThickMarkers ? 1 : 0;
    return true;
}

SpectrumPageFields SpectrumPageDefaults(int channel, int ampScaleType) {
    SpectrumPageFields fields;
    fields.PlotType = 0;
    fields.VerticalGrid = fields.HorizontalGrid = fields.ShowToolbar = fields.ShowOverlayControls = true;
    fields.BackgroundColor = ColorRef(0, 0, 0);
    fields.LineColor = ColorRef(0, 200, 0);
    fields.PeakColor = ColorRef(0, 0, 255);
    fields.MarkerColor = ColorRef(255, 255, 255);
    fields.GridColor = ColorRef(128, 128, 128);
    fields.SpecificInterval = true;
    fields.Interval = "0.020";
    fields.PullCursor = true;
    fields.PowerMeter = true;
    fields.ZoomedPowerLevel = false;
    fields.PeakHold = 2;  // "Medium"
    // Channel 1 gets its own top, range, frequencies and thick lines; any other channel gets the
    // second set.
    const bool accelerometer = channel == 1;
    fields.PlotTop = accelerometer ? "1.0" : "100.0";
    // The scale is asked before the channel: without a usable range both channels show "N/A", the
    // text FillSpectrumPage shows and ReadSpectrumPage skips.
    fields.PlotRange = !LimitsOfAmplitudeScale(ampScaleType).RangeEnabled ? "N/A"
                       : accelerometer                                   ? "0.0001"
                                                                         : "100.0";
    fields.StartFreq = accelerometer ? "1.0" : "900";
    fields.StopFreq = accelerometer ? "500.0" : "95000.0";
    fields.ThickSpectrum = fields.ThickPeakHold = fields.ThickOverlays = fields.ThickMarkers = accelerometer;
    return fields;
}
