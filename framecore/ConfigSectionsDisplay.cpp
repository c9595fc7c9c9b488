// Configuration sections of the frame's bars, the print annotations, the
// frequency markers, the six time-history plots, their auto-scroll, and the
// two spectrum plots.

#include "framecore/ConfigSections.h"

#include "platform/Text.h"

// One body serves three visitors: the reader stores from a parsed file, the writer turns the
// fields into text, and the defaults visitor stores the key defaults. After the defaults pass all
// three flags are 1; after a read they are 1, 0 and 0 whatever the file held.
template <class V>
void MainFrameState::VisitToolbars(V& v) {
    v.Section("Toolbars");
    v.Flag("Main", m_bShowMainToolbar, "1");
    v.Flag("Buttons", m_bShowButtonBar, "1");
    v.Flag("Statusbar", m_bShowStatusbar, "1");
    // Only the reader sets kApplyReadRules, so this branch drops out of the other two
    // instantiations and a save leaves the fields as they are.
    if constexpr (V::kApplyReadRules) {
        // The side panel always shows; toolbar and status bar stay hidden.
        m_bShowMainToolbar = 1;
        m_bShowButtonBar = 0;
        m_bShowStatusbar = 0;
    }
}

template <class V>
void MainFrameState::VisitPrintOpts(V& v) {
    // The sizes passed to Text count a terminator: on a read, an annotation is cut to 79
    // characters and a comment line to 255. The writer ignores the size.
    PrintOptions& p = m_PrintOptions;
    v.Section("PrintOpts");
    v.Text("Annotation1", p.Annotation1, 80, "");
    v.Text("Annotation2", p.Annotation2, 80, "");
    v.Real("MarginLeft", p.MarginLeft, "0.50");
    v.Real("MarginRight", p.MarginRight, "0.50");
    v.Real("MarginTop", p.MarginTop, "0.50");
    v.Real("MarginBottom", p.MarginBottom, "0.50");
    v.Flag("EnableCommentBlock", p.EnableCommentBlock, "0");
    // Key names count from 1 and the array from 0, so Comment[0] is stored as "Comment1" and
    // Comment[9] as "Comment10".
    for (int k = 0; k < 10; ++k) {
        v.Text(platform::Format("Comment%d", k + 1), p.Comment[k], 256, "");
    }
}

template <class V>
void MainFrameState::VisitMarkers(V& v, int channel) {
    // The channel picks the table and the section name together. Channel 0 uses "Markers" and any
    // other value "MarkersR", so the two channels share key names without colliding.
    MarkerTable& m = m_Markers[channel];
    v.Section(channel == 0 ? "Markers" : "MarkersR");
    // Unlike the comment lines of the print options, marker keys use the array index unchanged,
    // starting at "MarkerEnable0".
    for (int n = 0; n < kMarkers; ++n) {
        v.Integer(platform::Format("MarkerEnable%d", n), m.MarkerEnable[n], "0");
        v.Real(platform::Format("MarkerFreq%d", n), m.MarkerFreq[n], "1000.0");
        v.Integer(platform::Format("LabelType%d", n), m.LabelType[n], "2");
        v.Text(platform::Format("CustomLabel%d", n), m.CustomLabel[n], 30, "");
    }
    v.Flag("PeakHoldFlag", m.PeakHoldFlag, "0");
}

namespace {

// Key defaults of the value range and thresholds of series 0 to 4: PlotTop,
// PlotBottom, ThresholdMax, ThresholdMin.
constexpr const char* kSeriesRangeDefaults[5][4] = {
    {"85.0", "60.0", "79.0", "68.0"},   // temperature
    {"80.0", "20.0", "70.0", "30.0"},   // humidity
    {"500.0", "0.0", "325.0", "0.0"},   // light
    {"90", "30.0", "70.0", "0.0"},      // noise
    {"50.0", "0.0", "25.0", "0.0"},     // vibration
};

}  // namespace

// Takes series 0 to 5. The default table has rows for 0 to 4 only, so series 5 must be kept away
// from it.
template <class V>
void MainFrameState::VisitSeriesOpts(V& v, int series) {
    SeriesPlotOptions& s = m_SeriesOptions[series];
    // The activity plot's range and thresholds are written but never read.
    const bool activity = series == 5;
    // Series 5 needs both the rule and a null default. The rule makes the reader return before it
    // stores anything; the null default makes the defaults visitor skip the key. The writer
    // ignores both and still writes the four values.
    const unsigned rangeRule = activity ? KeyWriteOnly : KeyReadWrite;
    // The test comes before the table access, so series 5 yields null without indexing a sixth
    // row. For series 2, k = 0 gives "500.0".
    auto rangeDefault = [&](int k) { return activity ? nullptr : kSeriesRangeDefaults[series][k]; };
    v.Section(platform::Format("SeriesOpts_%d", series));
    v.Flag("GridXEnabled", s.GridXEnabled, "0");
    v.Flag("GridYEnabled", s.GridYEnabled, "0");
    v.Flag("GrabCursorFlag", s.GrabCursorFlag, "0");
    // The argument of rangeDefault is a column number, so these four calls must follow the table's
    // column order. Series 1 gets 80 and 20 for the range, 70 and 30 for the thresholds.
    v.Real("PlotTop", s.PlotTop, rangeDefault(0), rangeRule);
    v.Real("PlotBottom", s.PlotBottom, rangeDefault(1), rangeRule);
    v.Real("ThresholdMax", s.ThresholdMax, rangeDefault(2), rangeRule);
    v.Real("ThresholdMin", s.ThresholdMin, rangeDefault(3), rangeRule);
    v.Flag("EnableThresholds", s.EnableThresholds, "1");
    v.Flag("DrawThickTrace", s.DrawThickTrace, "0");
    // Loading a species file leaves these two fields at their current values, while the other keys
    // of the section are still read from it.
    v.Integer("TemperatureUnits", s.TemperatureUnits, "0", KeyNotForSpecies);
    v.Integer("VibrationDisplayMode", s.VibrationDisplayMode, "0", KeyNotForSpecies);
}

template <class V>
void MainFrameState::VisitTimeAutoScroll(V& v) {
    v.Section("TimeAutoScroll");
    v.Flag("bEnableAutoScroll", m_bEnableAutoScroll, "1");
    v.Integer("AutoScrollTimeSpanMinutes", m_nAutoScrollTimeSpanMinutes, "10");
    if constexpr (V::kApplyReadRules) {
        // Text that is not a number converts to 0 and so also ends up as 10. A span of 1 is kept,
        // and there is no upper limit.
        if (m_nAutoScrollTimeSpanMinutes < 1) m_nAutoScrollTimeSpanMinutes = 10;
        // The window has no keys of its own, so each read resets it to the whole day: 86399 is 24
        // * 3600 - 1, the last second.
        m_fHistoryWindowStart = 0.0f;
        m_fHistoryWindowEnd = 86399.0f;
    }
}

namespace {

// Key defaults of the overlay colours of slots 1 to 6 and the composite slot.
constexpr const char* kOverlayColourDefaults[kOverlaySlots] = {
    "255", "11447808", "15123199", "16711935", "15117998", "4227327", "16777215"};

}  // namespace

// Both channels share keys and most defaults; the channel changes the section name, the plot
// range, the frequency span and the line thickness.
template <class V>
void MainFrameState::VisitSpectrumOpts(V& v, int channel) {
    SpectrumPlotOptions& o = m_SpectrumOptions[channel];
    const bool left = channel == 0;
    v.Section(left ? "SpectrumOpts" : "SpectrumOpts2");
    v.Integer("PlotType", o.PlotType, "0");
    v.Flag("ShowToolbar", o.ShowToolbar, "1");
    v.Flag("GridXEnabled", o.GridXEnabled, "1");
    v.Flag("GridYEnabled", o.GridYEnabled, "1");
    v.Real("PlotTop", o.PlotTop, left ? "100.0" : "1.0");
    v.Real("PlotRange", o.PlotRange, left ? "100.0" : "0.0001");
    v.Real("StartFreq", o.StartFreq, left ? "1000.0" : "1.0");
    v.Real("StopFreq", o.StopFreq, left ? "95000.0" : "500.0");
    // Colour defaults are COLORREF values in decimal, with red in the lowest byte: 51200 is 200 *
    // 256, a green of 200, and 16711680 is 255 * 65536, full blue.
    v.Colour("LineColor", o.LineColor, "51200");
    v.Colour("PeakColor", o.PeakColor, "16711680");
    v.Colour("BackgroundColor", o.BackgroundColor, "0");
    v.Colour("GridColor", o.GridColor, "0");
    v.Colour("MarkerColor", o.MarkerColor, "16777215");
    v.Flag("ShowRMSLevel", o.ShowRMSLevel, "0");
    v.Flag("ShowPowerMeter", o.ShowPowerMeter, "1");
    v.Flag("ShowOverlayControls", o.ShowOverlayControls, "1");
    v.Flag("GrabCursorFlag", o.GrabCursorFlag, "1");
    v.Flag("IntervalFlag", o.IntervalFlag, "1");
    v.Real("IntervalSecs", o.IntervalSecs, "0.02");
    v.Integer("PeakHold", o.PeakHold, "2");
    // The four thickness flags share one default: thin on channel 0, thick on the other.
    const char* thick = left ? "0" : "1";
    v.Flag("DrawThickSpectrum", o.DrawThickSpectrum, thick);
    v.Flag("DrawThickPeakHold", o.DrawThickPeakHold, thick);
    v.Flag("DrawThickOverlays", o.DrawThickOverlays, thick);
    v.Flag("DrawThickMarkers", o.DrawThickMarkers, thick);
    // Keys carry n from 1, the arrays use n - 1, and the last n is the composite slot. The colour
    // table must grow with kOverlaySlots: a missing entry would be null, and the defaults visitor
    // would then leave that slot's colour unset.
    for (int n = 1; n <= kOverlaySlots; ++n) {
        OverlaySlotSettings& slot = o.Overlays[n - 1];
        v.Flag(platform::Format("Show1_%d", n), slot.Show1, "0");
        v.Flag(platform::Format("Show2_%d", n), slot.Show2, "0");
        // The composite slot's colour is "OverlayColorC", not "OverlayColor7".
        v.Colour(n == kOverlaySlots ? std::string("OverlayColorC") : platform::Format("OverlayColor%d", n),
                 slot.OverlayColor, kOverlayColourDefaults[n - 1]);
        v.Real(platform::Format("Offset1_%d", n), slot.Offset1, "0.0");
        v.Real(platform::Format("Offset2_%d", n), slot.Offset2, "0.0");
        v.Flag(platform::Format("IncludeInAverage1_%d", n), o.IncludeInAverage1[n - 1], "1");
        v.Flag(platform::Format("IncludeInAverage2_%d", n), o.IncludeInAverage2[n - 1], "1");
    }
    v.Integer("OverlayLegendSize", o.OverlayLegendSize, "8");
    v.Integer("CompositeType1", o.CompositeType1, "0");
    v.Integer("DifferenceIndex1_1", o.DifferenceIndex1_1, "0");
    v.Integer("DifferenceIndex1_2", o.DifferenceIndex1_2, "1");
    v.Integer("CompositeType2", o.CompositeType2, "0");
    v.Integer("DifferenceIndex2_1", o.DifferenceIndex2_1, "0");
    v.Integer("DifferenceIndex2_2", o.DifferenceIndex2_2, "1");
}

// The bodies are templates defined in a source file, so other source files can link only to
// instantiations made here. The indexed form goes with the sections that take a channel or series
// number.
VANTOREL_CONFIG_SECTION(VisitToolbars)
VANTOREL_CONFIG_SECTION(VisitPrintOpts)
VANTOREL_CONFIG_SECTION_INDEXED(VisitMarkers)
VANTOREL_CONFIG_SECTION_INDEXED(VisitSeriesOpts)
VANTOREL_CONFIG_SECTION(VisitTimeAutoScroll)
VANTOREL_CONFIG_SECTION_INDEXED(VisitSpectrumOpts)
