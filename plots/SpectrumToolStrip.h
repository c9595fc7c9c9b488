#pragma once
// The spectrum plot's controls without the toolkit: the "Plot Top" and "Plot
// Range"/"Plot Bottom" edits and their spinners by amplitude scale, what a
// typed value stores, and where the tool strip, the toggle buttons, the
// overlay controls and the overlay legend go.

#include "plots/SpectrumGeometry.h"
#include "records/PlotSettings.h"

#include <array>
#include <optional>
#include <string>

// Control ids of the spectrum plot.
enum SpectrumControlId : int {
    IDC_ZOOM_IN = 401,
    IDC_ZOOM_FULL = 402,
    IDC_ZOOM_2X_IN = 403,
    IDC_ZOOM_2X_OUT = 404,
    IDC_OPTIONS_BUTTON = 420,
    IDC_PLOT_TOP_EDIT = 450,
    IDC_PLOT_TOP_SPIN = 451,
    IDC_PLOT_RANGE_EDIT = 452,
    IDC_PLOT_RANGE_SPIN = 453,
    IDC_GRAPH_LINE = 471,
    IDC_GRAPH_BAR = 472,
    IDC_GRAPH_STEP_BAR = 473,
    IDC_AUTOSCALE_BUTTON = 480,
    IDC_PEAK_HOLD_LIST = 510,
    IDC_MARKER_BUTTON = 511,
    IDC_TOOLBAR_TOGGLE = 1410,
    IDC_POWER_METER_TOGGLE = 1411,
    IDC_OVERLAY_CONTROLS_TOGGLE = 1412,
};

// A spinner's limits and steps, and its edit's text and state.
struct SpinSetup {
    float max = 0.0f;
    float min = 0.0f;
    float step = 1.0f;
    int mode = 0;      // 0 adds the step, 1 multiplies by it
    int decimals = 0;  // of the values the spinner writes
    std::string text;  // the edit's text
    bool enabled = true;
};

// The "Plot Top" and range edits by amplitude scale type (0 linear: range
// "N/A" and disabled; 1 dB; 2 logarithmic: the range is the bottom value).
// atCreation writes a logarithmic top with 3 decimals instead of 4.
SpinSetup PlotTopSpinSetup(int ampScaleType, float plotTop, bool atCreation);
SpinSetup PlotRangeSpinSetup(int ampScaleType, float plotRange);
// The label beside the range edit: "Plot Bottom:" on the logarithmic scale,
// else "Plot Range:".
const char* PlotRangeLabel(int ampScaleType);

// A value typed into "Plot Top": the spinner's new set-up (its text is left
// empty: the edit keeps what was typed) and the PlotTop it stores.
struct TypedValue {
    SpinSetup spin;
    std::optional<float> store;      // the new setting, when one is stored
    std::optional<std::string> text;  // the edit's text when it must change
};
TypedValue PlotTopTyped(int ampScaleType, float value, float plotRange);
TypedValue PlotRangeTyped(int ampScaleType, float value, float plotTop);
// The linear scale's spinner step for a value: its decade, and the decimals
// of that step.
float LinearPlotTopStep(float value);
int LinearPlotTopDecimals(float step);


// ---- layout -------------------------------------------------------------------------

struct ToolStripLayout {
    PixelRect zoomIn, zoom2xIn, zoom2xOut, zoomFull;  // 65 x 65
    PixelRect plotTopEdit, plotTopSpin, plotRangeEdit, plotRangeSpin, peakHoldList;
};
// The "Plot Top" and range edits' widths: their widest texts ("10000000.000"
// of a linear top, "100.000000" of a logarithmic bottom) with an entry's
// frame and padding, in the plot's readout font.
inline constexpr int kPlotTopEditWidth = 106;
inline constexpr int kPlotRangeEditWidth = 92;
// The strip's controls for a strip height h.
ToolStripLayout LayoutToolStrip(int stripHeight);

// The three small toggles (10 x 10).
struct ToggleLayout {
    PixelRect toolbar, powerMeter, overlayControls;
};
ToggleLayout LayoutToggles(const PixelRect& client, int stripHeight, const PixelRect& plotArea, int rightMargin);
// "-" while the feature is shown, "+" while hidden.
inline const char* ToggleText(bool shown) { return shown ? "-" : "+"; }

// The overlay controls of one trace: per slot the save button ("1".."6",
// "C") and the check box (14 x 14 each), and the "Options..." button (64 x 18)
// below them.
struct OverlayControlsLayout {
    std::array<PixelRect, kOverlaySlots> saveButton;
    std::array<PixelRect, kOverlaySlots> showBox;
    PixelRect optionsButton;
};
OverlayControlsLayout LayoutOverlayControls(const PixelRect& area, const PixelRect& plotArea, bool powerMeter);

// Where the overlay legend writes: "Overlays" centred above area 1, each
// slot's name beside its check box, and the column heads "Set" and "On"
// (written upwards) above the buttons.
struct OverlayLegendLayout {
    PlotPoint heading;  // centre x, top
    std::array<PlotPoint, kOverlaySlots> rows;
    PlotPoint set;
    PlotPoint on;
};
OverlayLegendLayout LayoutOverlayLegend(const PixelRect& area, const OverlayControlsLayout& controls, int rightMargin,
                                        bool powerMeter, int textHeight);
