/*
 * Checks the number fields, typed-value limits and pixel layouts of the spectrum tool strip
 * through free functions that return plain values, so no window is opened. The first argument of
 * the field functions selects the scale: 0 linear, 1 decibel, 2 logarithmic. Setup functions
 * describe an edit and its spinner for a current value, and the typed functions turn an entry into
 * what is stored, shown and allowed next.
 */
#include "plots/SpectrumToolStrip.h"

#include <gtest/gtest.h>

namespace {

TEST(SpectrumToolStrip, EditsAndSpinnersByScale) {
    const SpinSetup linearTop = PlotTopSpinSetup(0, 2.5f, false);
    EXPECT_EQ(linearTop.text, "2.500");
    EXPECT_EQ(linearTop.decimals, 3);
    EXPECT_EQ(linearTop.max, 10000000.0f);
    EXPECT_EQ(linearTop.min, 1e-9f);
    // A linear plot has no separate range to set, so this field is disabled and shows a
    // placeholder instead of the 5.0 passed in.
    const SpinSetup linearRange = PlotRangeSpinSetup(0, 5.0f);
    EXPECT_EQ(linearRange.text, "N/A");
    EXPECT_FALSE(linearRange.enabled);

    const SpinSetup dbTop = PlotTopSpinSetup(1, 100.0f, false);
    EXPECT_EQ(dbTop.text, "100.00");
    EXPECT_EQ(dbTop.step, 5.0f);
    EXPECT_EQ(dbTop.min, -400.0f);
    EXPECT_EQ(PlotRangeSpinSetup(1, 100.0f).text, "100.0");

    // On the logarithmic scale the third argument alters the text of the top: 1.0 has three
    // decimals with it and four without.
    EXPECT_EQ(PlotTopSpinSetup(2, 1.0f, true).text, "1.000");
    const SpinSetup logTop = PlotTopSpinSetup(2, 1.0f, false);
    EXPECT_EQ(logTop.text, "1.0000");
    EXPECT_EQ(logTop.mode, 1);
    EXPECT_EQ(logTop.step, 2.0f);
    const SpinSetup logBottom = PlotRangeSpinSetup(2, 0.0001f);
    EXPECT_EQ(logBottom.text, "0.000100");
    EXPECT_EQ(logBottom.max, 100.0f);

    // The same field serves as the lower end of a logarithmic plot and as the span of a decibel
    // plot, hence the two labels.
    EXPECT_STREQ(PlotRangeLabel(2), "Plot Bottom:");
    EXPECT_STREQ(PlotRangeLabel(1), "Plot Range:");
    EXPECT_STREQ(kPeakHoldItems[2], "Medium");
}

// The step is the largest power of ten strictly below the value, so exactly 1.0 steps by 0.1 and
// 5.0 by 1.0. Decimals follow from the step, not the value: 3 for a step of 1, one more for each
// tenfold smaller step, held between 0 and 7.
TEST(SpectrumToolStrip, LinearStepsAndDecimals) {
    const struct {
        float value, step;
        int decimals;
    } cases[] = {{5e-8f, 1e-8f, 7},  {1e-6f, 1e-7f, 7},   {0.05f, 0.01f, 5},   {0.5f, 0.1f, 4},
                 {1.0f, 0.1f, 4},   {5.0f, 1.0f, 3},     {50.0f, 10.0f, 2},   {500.0f, 100.0f, 1},
                 {5000.0f, 1000.0f, 0}, {2e8f, 1e8f, 0}};
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(LinearPlotTopStep(c.value), c.step) << c.value;
        EXPECT_EQ(LinearPlotTopDecimals(c.step), c.decimals) << c.value;
    }
}

TEST(SpectrumToolStrip, TypedValues) {
    // The entry is raised to the minimum of 0.1, and the text is returned so that the edit can
    // show the corrected number.
    const TypedValue db = PlotRangeTyped(1, 0.05f, 100.0f);
    EXPECT_EQ(db.store, 0.1f);
    EXPECT_EQ(db.text, "0.1");
    EXPECT_EQ(db.spin.min, 0.1f);
    // An entry within the limits needs no correction, so no replacement text comes back.
    EXPECT_FALSE(PlotRangeTyped(1, 30.0f, 100.0f).text);
    EXPECT_FALSE(PlotRangeTyped(0, 30.0f, 100.0f).store);  // nothing stored on the linear scale
    const TypedValue logBottom = PlotRangeTyped(2, 1e-9f, 50.0f);
    EXPECT_EQ(logBottom.store, 1e-6f);
    // On the logarithmic scale the ends stay a factor of ten apart: a top of 50 limits the bottom
    // to 5, and below a bottom of 0.01 limits the top to 0.1.
    EXPECT_EQ(logBottom.spin.max, 5.0f);

    EXPECT_EQ(PlotTopTyped(2, 50000.0f, 0.01f).store, 10000.0f);
    EXPECT_FLOAT_EQ(PlotTopTyped(2, 1.0f, 0.01f).spin.min, 0.1f);
    EXPECT_EQ(PlotTopTyped(1, -20.0f, 60.0f).store, -20.0f);
    const TypedValue linear = PlotTopTyped(0, 0.5f, 0.0f);
    EXPECT_EQ(linear.store, 0.5f);
    // Matches the 0.5 row of the step table: the spinner is set up again from the value just
    // typed.
    EXPECT_FLOAT_EQ(linear.spin.step, 0.1f);
    EXPECT_EQ(linear.spin.decimals, 4);
}

TEST(SpectrumToolStrip, Layouts) {
    const ToolStripLayout strip = LayoutToolStrip(70);
    EXPECT_EQ(strip.zoomIn, (PixelRect{2, 1, 67, 66}));
    // The buttons are 65 pixels square and 2 apart, so 203 = 2 + 3 * 67 is the fourth place.
    EXPECT_EQ(strip.zoomFull, (PixelRect{203, 1, 268, 66}));
    EXPECT_EQ(strip.plotTopEdit, (PixelRect{451 - kPlotTopEditWidth, 25, 451, 45}));  // 2 pixels left of its spinner
    EXPECT_EQ(strip.plotRangeEdit, (PixelRect{634 - kPlotRangeEditWidth, 25, 634, 45}));
    EXPECT_EQ(strip.plotRangeSpin, (PixelRect{636, 25, 648, 45}));
    // The height of 200 reaches far below the 70-pixel strip, leaving room for the opened list.
    EXPECT_EQ(strip.peakHoldList, (PixelRect{724, 24, 796, 224}));

    const PixelRect client{0, 0, 1000, 600};
    const PixelRect plot{62, 90, 830, 567};
    const ToggleLayout toggles = LayoutToggles(client, 70, plot, 170);
    // Four pixels in from the left edge and four below the strip: 70 + 4 = 74.
    EXPECT_EQ(toggles.toolbar, (PixelRect{4, 74, 14, 84}));
    EXPECT_EQ(toggles.powerMeter, (PixelRect{846, 588, 856, 598}));
    EXPECT_EQ(toggles.overlayControls, (PixelRect{988, 588, 998, 598}));
    EXPECT_STREQ(ToggleText(true), "-");
    EXPECT_STREQ(ToggleText(false), "+");

    const OverlayControlsLayout overlay = LayoutOverlayControls(plot, plot, true);
    EXPECT_EQ(overlay.saveButton[0], (PixelRect{903, 111, 917, 125}));
    // Tops fit a spacing of 16 from 112: 112 + 6 * 16 = 208.
    EXPECT_EQ(overlay.showBox[6], (PixelRect{920, 208, 934, 222}));
    EXPECT_EQ(overlay.optionsButton, (PixelRect{900, 224, 964, 242}));
    const OverlayLegendLayout legend = LayoutOverlayLegend(plot, overlay, 170, true, 15);
    EXPECT_EQ(legend.heading, (PlotPoint{830 + 85 + 36, 75}));
    // The middle of a 14-pixel box with its top at 112 is 112 + 7, and the text starts 8 above it.
    EXPECT_EQ(legend.rows[0], (PlotPoint{936, 112 + 7 - 8}));
    EXPECT_EQ(legend.set, (PlotPoint{904, 111 + 7 - 10}));
    EXPECT_EQ(legend.on.x, 919);
}

}  // namespace
