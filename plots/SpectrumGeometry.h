#pragma once
// What the spectrum plot computes without drawing: the pixel column table of
// the frequency axis, the axis labels, the mapping of levels to pixel heights,
// the trace, peak-hold, overlay and band-bar polylines, marker geometry and
// labels, the cursor hooks (readout values, harmonic and sideband columns,
// the pull to the trace), autoscale, the power meter, the visible bin range
// and its scroll bar, and the redraw throttle. The plot window draws what
// these return; every spectrum value is read through the SpectralData
// accessors when the function runs.
//
// Pixels are client coordinates of the plot window; an area is the
// rectangle of one trace (left, top, right, bottom).

#include "plots/PlotGeometry.h"
#include "records/PlotSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class SpectralData;
class TOverlayData;
struct ScalingSettings;

// Trace drawing by PlotType.
enum SpectrumPlotType : int { PlotTypeLine = 0, PlotTypeBar = 1, PlotTypeSteppedBar = 2 };

// An offset of a frequency outside the column table.
inline constexpr int kNoColumn = -999;

// ---- frequency axis -----------------------------------------------------------

// One pixel column of the plot rectangle: the bin it shows and its axis value
// (Hz, or milliseconds in quefrency mode).
struct PlotColumn {
    std::int32_t bin = 0;
    float value = 0.0f;
};

// A label of an axis: position in pixels from the start of the axis (a
// column offset, or an offset below the area top) and its text; an empty
// text keeps the tick and grid line but shows nothing.
struct AxisLabel {
    std::int32_t position = 0;
    std::string text;
    bool operator==(const AxisLabel&) const = default;
};

// q of the column values: 1, or in quefrency mode FFT size x 1000 / rate^2.
float ColumnScale(std::int32_t fftSize, std::int32_t samplingRate, bool quefrency);

// One column per pixel of a plot width (none for a width of 1 or less).
// Scale 0 spaces the values linearly from start x q to stop x q; 1 and 2
// logarithmically, with the first and last value exact, column 0 taking
// column 1's bin and the last column's bin one higher; other scales leave
// every column 0. bin = FrequencyToBin(value / q) of trace 1.
std::vector<PlotColumn> BuildColumnTable(const SpectralData& trace, int freqScaleType, float startFreq,
                                         float stopFreq, int width, float q);

// The first column i with value(i) <= value <= value(i + 1); kNoColumn when
// there is none.
int ColumnOfValue(const std::vector<PlotColumn>& columns, float value);
// A column's bin; 1 outside the table.
int BinOfColumn(const std::vector<PlotColumn>& columns, int column);
// A column's value; 0 outside the table.
float ValueOfColumn(const std::vector<PlotColumn>& columns, int column);

// Labels of the frequency axis: numbers on round values ("0.0", "%1.0f",
// "%1.1fk"; "%1.2f"/"%1.2fk" below a span of 100, "%1.3f"/"%1.3fk" below 10)
// at the columns that hold them, 1-9, 10-90, ... on a logarithmic or band
// scale (scale 1, 2; with fewer than 4 labels, the linear steps instead);
// texts closer than 30 pixels (300 printing) to the next kept text to their
// right are emptied.
std::vector<AxisLabel> BuildFrequencyLabels(const std::vector<PlotColumn>& columns, float startFreq, float stopFreq,
                                            float q, int freqScaleType, bool printing);

// ---- level axis ---------------------------------------------------------------

// How a level maps to a height in an area: by the amplitude scale type (0
// linear from 0 to top, 1 dB from top - range to top, 2 logarithmic from the
// bottom value range to top) or, for a coherence plot, 0 to 1.2.
class LevelScale {
public:
    // Linear: a top not above 0 counts as 1.0. Logarithmic: a top not above 0
    // counts as 10, a bottom not above 0 or not below the top as 1e-6.
    LevelScale(int ampScaleType, float plotTop, float plotRange, bool coherence);

    int AmpScaleType() const { return m_nAmpScaleType; }
    bool IsCoherence() const { return m_bCoherence; }
    float Top() const { return m_fTop; }
    float Range() const { return m_fRange; }
    // False where nothing can be mapped: a dB range not above 0, a
    // logarithmic top not above its bottom.
    bool IsDrawable() const;
    // The height of value in an area H pixels high, held to lowest..highest
    // (truncated toward zero); nullopt when not drawable. A logarithmic value
    // not above 0 counts as the smallest positive float.
    std::optional<int> Height(float value, int areaHeight, int lowest, int highest) const;
    // Height held to 1..H, as traces, markers and overlays use it.
    std::optional<int> TraceHeight(float value, int areaHeight) const { return Height(value, areaHeight, 1, areaHeight); }
    // The level at d pixels above the area bottom (the inverse mapping); 0
    // when not drawable.
    float ValueAt(int d, int areaHeight) const;

private:
    int m_nAmpScaleType;
    bool m_bCoherence;
    float m_fTop;
    float m_fRange;
};

// The level scale of a plot's options; a linear PlotTop not above 0 is set to
// 1.0 in the options as well (the first draw does so).
LevelScale TakeLevelScale(SpectrumPlotOptions& options, int ampScaleType, bool coherence);

// An area of a plot is a coherence plot when ChannelProcessing is 10, or 11
// or 12 and the area is area 2 (area: 1 or 2).
bool IsCoherenceArea(int channelProcessing, int area);

// The text of a level label (the plot base's axis number form).
using AxisNumberFormat = std::function<std::string(float)>;

// Labels of the level axis, from the top downwards, in pixels below the area
// top: steps of the decade of the span (linear, dB) or decades (logarithmic);
// a text closer than 12 pixels (120 printing) to the kept one above it is
// emptied. A coherence plot has the fixed labels 1.20 .. 0.00.
std::vector<AxisLabel> BuildLevelLabels(const LevelScale& scale, int areaHeight, const AxisNumberFormat& format,
                                        bool printing);

// ---- traces -------------------------------------------------------------------

// The largest value of a trace over bins first..last (both included).
using RangeValue = std::function<float(int first, int last)>;

// The polyline of a trace in an area from the column table (columns that show
// the same bin form one group): PlotType 0 a line through each group's middle,
// 1 bars (base, top left, top right, base), 2 stepped bars. At most capacity
// points; none when the scale cannot be drawn or the table does not cover the
// area.
std::vector<PlotPoint> BuildTracePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area,
                                          int plotType, const LevelScale& scale, const RangeValue& valueOfRange,
                                          std::size_t capacity);

// As above, into points (its storage kept from one trace to the next).
void BuildTracePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area, int plotType,
                        const LevelScale& scale, const RangeValue& valueOfRange, std::size_t capacity,
                        std::vector<PlotPoint>& points);

// The filled rectangles of a bar polyline on the band scale: each point
// triple k from point 3k + 1 to point 3k + 3, one pixel narrower on each side.
std::vector<PixelRect> BandBarRects(const std::vector<PlotPoint>& bars);

// The polyline of a curve in an area: on the band scale with PlotType 1 or 2
// (and not a logarithmic amplitude scale) a staircase of the curve's value at
// each group bin's frequency; otherwise one point per column, the value at
// the column's frequency on the band scale and the largest value since the
// previous column elsewhere. Also draws the band-scale traces.
std::vector<PlotPoint> BuildCurvePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area,
                                          const TOverlayData& curve, const SpectralData& trace, const LevelScale& scale,
                                          bool bandScale, int plotType);

// The points of a polyline drawn in two halves on a black-and-white printer:
// the first n / 2, then the rest from point n / 2 - 1, so the halves meet and
// no point is lost. Nothing below 2 points.
std::vector<std::vector<PlotPoint>> SplitPolylineInHalves(const std::vector<PlotPoint>& points);

// ---- what a live redraw draws again ---------------------------------------------

// The parts of an area where lines drawn in it were or are: the area cut into
// strips of columns, each strip only as high as the rows that the segments
// added cross inside it, widened by the pen's reach. A new trace drawn over
// the old one then fills, grids and strokes only those parts, not the whole
// area: a trace along the noise floor touches a few rows of each strip.
class ChangedStrips {
public:
    ChangedStrips(const PixelRect& area, int stripWidth);
    // Every pixel within reach of a segment of the polyline (a single point
    // draws nothing).
    void AddPolyline(const std::vector<PlotPoint>& points, int reach);
    // The changed strips within the area, left to right, joined into fewer
    // rectangles: a strip joins the rectangle before it while that covers
    // at most joinPixels pixels more than its strips need (every rectangle
    // costs a stroke of each line near it and a paint of its own).
    std::vector<PixelRect> Rects(int joinPixels) const;

private:
    PixelRect m_Area;
    int m_nStripWidth;
    std::vector<int> m_Top;     // per strip; top > bottom while nothing crosses it
    std::vector<int> m_Bottom;  // exclusive
};

// ---- markers --------------------------------------------------------------------

// The level a marker stands on: the bin's live amplitude, or its velocity in
// the velocity display; the held value (checked velocity) when markPeakHold.
float MarkerValue(const SpectralData& trace, float markerFreq, bool velocity, bool markPeakHold);

// The tip of the marker glyph: x at the marker frequency's column (outside
// the area when it lies outside the table), y = area bottom - h - 1 with h
// held to 1..H; nullopt when the scale cannot be drawn.
std::optional<PlotPoint> MarkerTip(const std::vector<PlotColumn>& columns, const PixelRect& area, float markerFreq,
                                   float value, const LevelScale& scale);

// The glyph's lines from its tip: a triangle pointing down and a stem.
std::vector<PlotPoint> MarkerTriangle(PlotPoint tip);
std::pair<PlotPoint, PlotPoint> MarkerStem(PlotPoint tip);
// The area a glyph covers (for invalidation).
PixelRect MarkerGlyphRect(PlotPoint tip);

// The label text above a marker by LabelType: 1 "%3.2f Hz", 2 the value
// ("%3.2f dB" on the dB scale), 3 both, 4 the custom text; " " for any other
// type or an empty text. Type 0 has no label (empty result).
std::string MarkerLabelText(int labelType, float frequency, float value, bool dbScale, const std::string& custom);

// The top of the label text and the frame around it, from the text's extent.
int MarkerLabelTop(PlotPoint tip, int fontHeight);
PixelRect MarkerLabelFrame(PlotPoint tip, int fontHeight, int textWidth, int textHeight);

// ---- cursor hooks -----------------------------------------------------------------

// How many harmonics fit below stopFreq: trunc(stopFreq / f), held to
// 0..65535; 0 when f is not above 0.
int HarmonicCount(float cursorFrequency, float stopFreq);
// The column offsets of the sideband n about f1 with the spacing |f2 - f1|:
// lower f1 + n |f2 - f1|, upper f1 - n |f2 - f1| (kNoColumn outside).
int LowerSidebandColumn(const std::vector<PlotColumn>& columns, float f1, float f2, int n);
int UpperSidebandColumn(const std::vector<PlotColumn>& columns, float f1, float f2, int n);

// The trace value under a client x: the largest value over the bins of the
// columns x - plotLeft - 1 and x - plotLeft.
float TraceValueAtColumn(const std::vector<PlotColumn>& columns, int column, const RangeValue& valueOfRange);

// The y of a point pulled onto a level in an area (within the area);
// nullopt when the scale cannot be drawn.
std::optional<int> SnapToLevel(const PixelRect& area, float value, const LevelScale& scale);

// The Y readout's form: 2 (two decimals) on the dB scale, 100 (exponent
// form) for values below 0.01, else 3.
int YReadoutFormat(int ampScaleType, float value);

// The clipboard text of a measurement cursor.
std::string SpectrumCursorValuesText(float frequency, float amplitude);

// ---- autoscale ----------------------------------------------------------------------

struct ScaleBounds {
    double top = 0.0;
    double bottom = 0.0;
};

struct AutoscaleRequest {
    int ampScaleType = 1;
    int firstBin = 0;  // the visible bins
    int lastBin = 0;
    bool velocity = false;  // channel 1 in the velocity display
    bool peakHold = false;
    bool powerMeter = false;
};

// The axis for values from smallest to largest (start: the current top and
// bottom). dB: round steps of 10, 5, 1, 0.1 or 0.01 dB by the span; linear:
// the top rounded up on the decade of the largest value, the bottom kept;
// logarithmic: the same top, the bottom a decade under the smallest value
// (held to 1e-6 .. 10000, never above it). nullopt when they span 1e-6 or
// less.
std::optional<ScaleBounds> AutoscaleBounds(int ampScaleType, double largest, double smallest, ScaleBounds start);

// AutoscaleBounds of a trace's visible values: its largest peak (held
// values with peak hold, overall levels with the power meter), its smallest
// value; velocities in the velocity display.
std::optional<ScaleBounds> AutoscaleTrace(SpectralData& trace, const AutoscaleRequest& request, ScaleBounds start);
// Stores the bounds as PlotTop and PlotRange by the scale type.
void ApplyAutoscale(SpectrumPlotOptions& options, int ampScaleType, ScaleBounds bounds);

// ---- power meter ----------------------------------------------------------------------

struct PowerMeterReading {
    float live = 0.0f;
    float peak = 0.0f;
    bool showPeak = false;
};

// The overall levels of the channel's history band (HistoryDataStartFreq to
// HistoryDataStopFreq) with its TotalPowerWeighting, or the overall velocity.
PowerMeterReading ReadPowerMeter(SpectralData& trace, const ScalingSettings& scaling, bool peakHold, bool velocity);

struct PowerMeterHeights {
    int live = 0;
    int peak = 0;  // at least live
};

// Bar heights held to 1..H - 2; nullopt when the scale cannot be drawn.
std::optional<PowerMeterHeights> PowerMeterBars(const PowerMeterReading& reading, const LevelScale& scale,
                                                int areaHeight);

// "Pwr", "Pwr A", "Pwr B", "Pwr C" by a weighting code (others: "Pwr").
const char* PowerLabel(int weighting);
// The power meter's left edge on the screen, 10 pixels right of the area;
// its "Pwr" label starts there too.
inline int PowerMeterLabelLeft(const PixelRect& area) { return area.right + 10; }

// Where a frequency label of width x height pixels is drawn under its tick
// at column x (client pixels), its top at top: centred on the tick, but
// with the power meter shown (meterLabelLeft its "Pwr" label's left edge;
// nullopt: no meter) held left of the meter's label with a 4-pixel gap, so
// that the last label does not run into it.
PixelRect FrequencyLabelRect(int x, int top, int width, int height, std::optional<int> meterLabelLeft);

// The overall-level text above a plot: "%s =%1.2f".
std::string OverallLevelText(int standardWeighting, float level);

// ---- visible range ------------------------------------------------------------------

struct BinRange {
    int first = 0;
    int last = 0;
    int Span() const { return last - first; }
    bool operator==(const BinRange&) const = default;
};

// The analysis range of trace 1 (GetFirstBin .. GetLastBin).
BinRange AnalysisRange(const SpectralData& trace);
// The bins of start..stop Hz held to the analysis range; the whole range when
// they leave nothing.
BinRange FrequencyRangeToBins(const SpectralData& trace, float startFreq, float stopFreq);
// Held to the analysis range; the whole range when first is not below last.
BinRange ValidateVisibleRange(BinRange visible, BinRange analysis);
BinRange ZoomIn2x(BinRange visible);
BinRange ZoomOut2x(BinRange visible, BinRange analysis);
// The scroll bar's range (0..result) and position, both relative to the first
// analysis bin.
int ScrollRange(BinRange visible, BinRange analysis);
int ScrollPosition(BinRange visible, BinRange analysis);

// A scroll bar's step: back is left (or up), forward right (or down).
enum class ScrollCode { LineBack, LineForward, PageBack, PageForward, Thumb, Other };
// The visible range after a scroll bar event; its span is kept and its
// position held to the scroll range.
BinRange ScrollVisibleRange(BinRange visible, BinRange analysis, ScrollCode code, int thumbPosition);
// The visible range of a dragged zoom rectangle between two client columns;
// nullopt when the columns lie fewer than 4 bins apart.
struct ZoomResult {
    BinRange bins;
    float startValue = 0.0f;
    float stopValue = 0.0f;
};
std::optional<ZoomResult> ZoomToColumns(const SpectralData& trace, const std::vector<PlotColumn>& columns,
                                        int leftColumn, int rightColumn);

// The plot's right margin: 40, + 8 per legend character with the overlay
// controls, + 66 with the power meter.
int SpectrumRightMargin(const SpectrumPlotOptions& options);

// Lets a live redraw through at most once per IntervalSecs while IntervalFlag
// is set; a time of 0 always redraws.
class RedrawThrottle {
public:
    bool ShouldRedraw(float seconds, const SpectrumPlotOptions& options);

private:
    float m_fLastRedraw = 0.0f;
};
