/*
 * Computes the numbers behind the plot's controls: spinner limits, steps and texts, the value to
 * store after typing, and pixel positions. It creates no controls itself; the results go back to
 * the caller as plain structs. The amplitude scale type selects the rules: 1 and 2 have their own,
 * and other values are treated as linear. LayoutOverlayLegend places its texts from the boxes
 * LayoutOverlayControls computed, so that layout has to be made first.
 */
#include "plots/SpectrumToolStrip.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

// Takes max before min, and sets just these five members; the rest of SpinSetup keeps its
// defaults.
SpinSetup Spin(float max, float min, float step, int mode, int decimals) {
    SpinSetup spin;
    spin.max = max;
    spin.min = min;
    spin.step = step;
    spin.mode = mode;
    spin.decimals = decimals;
    return spin;
}

}  // namespace

SpinSetup PlotTopSpinSetup(int ampScaleType, float plotTop, bool atCreation) {
    const double top = plotTop;
    switch (ampScaleType) {
    case 1: return {300.0f, -400.0f, 5.0f, 0, 2, platform::Format("%3.2f", top)};
    // Only this scale depends on atCreation: a top of 0.0123 reads "0.012" at creation and
    // "0.0123" afterwards.
    case 2: return {10000.0f, 1e-6f, 2.0f, 1, 4, platform::Format(atCreation ? "%3.3f" : "%3.4f", top)};
    default: return {10000000.0f, 1e-9f, 1.0f, 0, 3, platform::Format("%3.3f", top)};
    }
}

SpinSetup PlotRangeSpinSetup(int ampScaleType, float plotRange) {
    const double range = plotRange;
    switch (ampScaleType) {
    case 1: return {400.0f, -400.0f, 5.0f, 0, 2, platform::Format("%3.1f", range)};
    case 2: return {100.0f, 1e-6f, 2.0f, 1, 6, platform::Format("%3.6f", range)};
    default: return {400.0f, -400.0f, 5.0f, 0, 2, "N/A", false};
    }
}

const char* PlotRangeLabel(int ampScaleType) { return ampScaleType == 2 ? "Plot Bottom:" : "Plot Range:"; }

float LinearPlotTopStep(float value) {
    // From the second row on, each limit is 1.1 times a power of ten, so a value on or just above
    // a decade keeps the finer step: 1.05 steps by 0.1, 1.2 by 1.
    constexpr struct {
        double limit;
        float step;
    } kSteps[] = {{1e-7, 1e-8f},    {1.1e-6, 1e-7f},  {1.1e-5, 1e-6f},   {1.1e-4, 1e-5f},    {0.0011, 1e-4f},
                  {0.011, 0.001f},  {0.11, 0.01f},    {1.1, 0.1f},       {11.0, 1.0f},       {110.0, 10.0f},
                  {1100.0, 100.0f}, {11000.0, 1000.0f}, {110000.0, 10000.0f}, {1100000.0, 100000.0f},
                  {11000000.0, 1000000.0f}, {1.1e8, 10000000.0f}};
    for (const auto& s : kSteps) {
        // The first match wins, so the limits must stay in ascending order. Zero and negative
        // values take the first row's 1e-8.
        if (value <= s.limit) return s.step;
    }
    return 1e8f;
}

int LinearPlotTopDecimals(float step) {
    // Later rules win: the smaller the step, the more decimals.
    int decimals = 0;
    if (step >= 1000.0f) decimals = 0;
    else if (step >= 100.0f) decimals = 1;
    else if (step >= 10.0f) decimals = 2;
    else decimals = 3;
    // The factor 1.0001 absorbs float rounding when a step sits on the boundary. A step of 0.01
    // gets 3 decimals above, then 4 here, then 5 on the next line; steps below 0.0001 stay at 7.
    if (step <= 0.1f * 1.0001f) decimals = 4;
    if (step <= 0.01f * 1.0001f) decimals = 5;
    if (step <= 0.001f * 1.0001f) decimals = 6;
    if (step <= 0.0001f * 1.0001f) decimals = 7;
    return decimals;
}

TypedValue PlotTopTyped(int ampScaleType, float value, float plotRange) {
    TypedValue typed;
    switch (ampScaleType) {
    case 1:
        typed.spin = Spin(300.0f, -300.0f, 5.0f, 0, 2);
        typed.store = value;
        break;
    case 2:
        // The spinner's minimum is ten times plotRange, which is the plot bottom on this scale: a
        // bottom of 0.01 gives 0.1. The typed value is held to the fixed limits instead.
        typed.spin = Spin(10000.0f, plotRange * 10.0f, 2.0f, 1, 4);
        typed.store = std::clamp(value, 1e-6f, 10000.0f);
        break;
    default: {
        // The step follows the typed value: 50 gives a step of 10 and so 2 decimals.
        const float step = LinearPlotTopStep(value);
        typed.spin = Spin(10000000.0f, 1e-9f, step, 0, LinearPlotTopDecimals(step));
        typed.store = value;
        break;
    }
    }
    return typed;
}

TypedValue PlotRangeTyped(int ampScaleType, float value, float plotTop) {
    TypedValue typed;
    switch (ampScaleType) {
    case 1:
        typed.spin = Spin(300.0f, 0.1f, 5.0f, 0, 2);
        // A value below the minimum is replaced, and the text is set along with it so that both
        // agree; otherwise the text is left alone.
        if (value < 0.1f) {
            value = 0.1f;
            typed.text = "0.1";
        }
        typed.store = value;
        break;
    case 2:
        // The counterpart of the minimum in PlotTopTyped: with a top of 10 the bottom can be spun
        // up to 1, one decade below.
        typed.spin = Spin(plotTop / 10.0f, 1e-6f, 2.0f, 1, 6);
        typed.store = std::max(value, 1e-6f);
        break;
    default: break;  // the linear scale has no range
    }
    return typed;
}

ToolStripLayout LayoutToolStrip(int h) {
    ToolStripLayout l;
    // Buttons are 65 pixels square and start 67 apart, leaving a gap of 2.
    const auto button = [](int x) { return PixelRect{x, 1, x + 65, 66}; };
    l.zoomIn = button(2);
    l.zoom2xIn = button(69);
    l.zoom2xOut = button(136);
    l.zoomFull = button(203);
    // Centres the 20-pixel edits and spinners: a strip height of 68 puts them from 24 to 44.
    const int y = h / 2 - 10;
    // The spinners stand where they always stood; the edits reach left of
    // them as far as the widest text they show needs.
    l.plotTopEdit = {451 - kPlotTopEditWidth, y, 451, y + 20};
    l.plotTopSpin = {453, y, 453 + 12, y + 20};
    l.plotRangeEdit = {634 - kPlotRangeEditWidth, y, 634, y + 20};
    l.plotRangeSpin = {636, y, 636 + 12, y + 20};
    l.peakHoldList = {724, h / 2 - 11, 724 + 72, h / 2 - 11 + 200};
    return l;
}

ToggleLayout LayoutToggles(const PixelRect& client, int stripHeight, const PixelRect& plotArea, int rightMargin) {
    const auto box = [](int x, int y) { return PixelRect{x, y, x + 10, y + 10}; };
    // The first box sits just under the strip at the left; the other two share a line ending 2
    // pixels above the client's bottom.
    return {box(client.left + 4, client.top + stripHeight + 4), box(plotArea.right + 16, client.bottom - 12),
            box(plotArea.right + rightMargin - 12, client.bottom - 12)};
}

OverlayControlsLayout LayoutOverlayControls(const PixelRect& area, const PixelRect& plotArea, bool powerMeter) {
    OverlayControlsLayout l;
    // The power meter takes 66 pixels beside the plot, so the whole column of controls moves right
    // by that much.
    const int meter = powerMeter ? 66 : 0;
    const int x0 = plotArea.right + 8 + meter;
    for (int k = 0; k < kOverlaySlots; ++k) {
        const int y = area.top + 22 + 16 * k;
        l.saveButton[static_cast<std::size_t>(k)] = {x0 - 1, y - 1, x0 - 1 + 14, y - 1 + 14};
        l.showBox[static_cast<std::size_t>(k)] = {x0 + 16, y, x0 + 16 + 14, y + 14};
    }
    const int x = plotArea.right + 4 + meter;
    // The button takes the place of the row after the last slot, so it moves down if kOverlaySlots
    // grows.
    const int y = area.top + 22 + 16 * kOverlaySlots;
    l.optionsButton = {x, y, x + 64, y + 18};
    return l;
}

OverlayLegendLayout LayoutOverlayLegend(const PixelRect& area, const OverlayControlsLayout& controls, int rightMargin,
                                        bool powerMeter, int textHeight) {
    OverlayLegendLayout l;
    l.heading = {area.right + rightMargin / 2 + (powerMeter ? 36 : 0), area.top - textHeight};
    for (int k = 0; k < kOverlaySlots; ++k) {
        // Rows follow the show boxes, starting 2 pixels right of each 14-pixel box. A text height
        // of 16 puts the row level with the box top.
        const PixelRect& box = controls.showBox[static_cast<std::size_t>(k)];
        l.rows[static_cast<std::size_t>(k)] = {box.left + 16, box.top + textHeight / 2 - 8};
    }
    const PixelRect& button = controls.saveButton[0];
    l.set = {button.left + 1, button.top + textHeight / 2 - 10};
    l.on = {l.set.x + 15, l.set.y};
    return l;
}
