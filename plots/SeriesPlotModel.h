#pragma once
// What a time-history plot computes without drawing: the visible window of
// its day series and the scroll bar's position, the column table that maps
// pixel columns to seconds, the time and value ticks, the trace, the activity
// bands and their hit test, the threshold lines, the statistics, autoscale,
// the zoom and scroll commands, the cursor's values and the text copy.
//
// A day series (engine/SampleBuffer.h) holds one sample a second; its sample
// indexes are seconds of the day. Pixel values are client pixels of the plot
// window (or printer pixels on a page); the area is the plot area.

#include "engine/SampleBuffer.h"
#include "plots/PlotGeometry.h"
#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Plot positions in the time-history view.
inline constexpr int kTopHistoryPlot = 0;     // carries the header and the zoom buttons
inline constexpr int kBottomHistoryPlot = 5;  // carries the scroll bar and the time-axis title
inline constexpr int kActivityHistoryPlot = 5;
inline constexpr int kNoiseHistoryPlot = 3;
inline constexpr int kVibrationHistoryPlot = 4;

// The narrowest window a plot shows, samples (seconds).
inline constexpr int kMinimumVisibleSamples = 360;
// The scroll bar of the bottom plot runs 0..86400 whatever the window.
inline constexpr int kHistoryScrollRange = 86400;
// A dragged zoom band narrower than this many samples changes nothing.
inline constexpr int kMinimumZoomSamples = 20;

// Visible window: first and last visible sample index (both shown).
struct VisibleRange {
    int Start = 0;
    int End = 0;
    int Span() const { return End - Start; }
    bool operator==(const VisibleRange&) const = default;
};

// The last sample index of a series: its length - 1, 0 when it has none.
int LastSampleIndex(const SampleBuffer* series);

// Clamps a window to the series: an end beyond last becomes last; an empty or
// reversed window becomes the whole series; a window narrower than 360
// samples is widened to 360 around its middle and then moved left where it
// would end beyond last (so it never ends past the last second).
VisibleRange ValidateVisibleRange(VisibleRange range, int last);
// Whether the window is the whole series (the scroll bar is hidden then).
bool IsWholeSeries(VisibleRange range, int last);
// The bottom plot's scroll position for a window: 86400 x start / (last -
// span), rounded; 0 when the window cannot move.
int HistoryScrollPosition(VisibleRange range, int last);

// The window of start..end seconds of the day: none without a series or when
// start is not below end; a start beyond the last sample becomes 0, an end
// beyond it the last sample.
std::optional<VisibleRange> TimeWindowToRange(const SampleBuffer* series, float start, float end);

// One pixel column of the plot area.
struct SeriesColumn {
    int FirstSample = 0;      // the sample the column starts at
    double ColumnTime = 0.0;  // seconds of the day at the column
    double SampleTime = 0.0;  // the time of FirstSample
    double ColumnNumber = 0.0;
    bool operator==(const SeriesColumn&) const = default;
};

// The column table of a window over width pixel columns; none below 2 columns.
std::vector<SeriesColumn> BuildColumnTable(const SampleBuffer& series, VisibleRange range, int width);

// The column time at pixel x (the first column left of the area, the last
// one at or right of its end); 0 without a table.
double TimeAtPixel(const std::vector<SeriesColumn>& columns, int areaLeft, int x);
// The time of the first sample of the column under x (the cursor's X value);
// 0 without a table.
float TimeOfSampleAtPixel(const std::vector<SeriesColumn>& columns, int areaLeft, int x);

// A tick of either axis: pixel offset (from the area's left edge for time
// ticks, from its top for value ticks) and a label, empty when unlabelled.
struct AxisTick {
    int Offset = 0;
    std::string Label;
    bool operator==(const AxisTick&) const = default;
};

struct TimeAxis {
    std::vector<AxisTick> Ticks;
    std::string Title = "Time";
};

// The time ticks and the axis title of a window: a step of round times by the
// window's length, labels as minutes and seconds ("5:00") or hours and
// minutes ("10:15", "24:00"), at least 46 (hours) or 36 columns apart, 300
// while printing.
TimeAxis BuildTimeTicks(const SampleBuffer* series, VisibleRange range, const std::vector<SeriesColumn>& columns,
                        bool printing);

// The value ticks of PlotTop..PlotBottom over an area height pixels high, top
// first, labelled with FormatAxisNumber and thinned to 10 pixels apart. None
// for a span that is not positive; never more than kMaxValueTicks.
inline constexpr int kMaxValueTicks = 1000;
std::vector<AxisTick> BuildValueTicks(float plotTop, float plotBottom, int height);

// The span of the value axis, 1 when it is not positive.
float ValueSpan(const SeriesPlotOptions& options);

// The samples each pixel column draws. While the window has no more samples
// than the area has columns a column draws its first sample; otherwise the
// samples since the previous column's first one (at least one) as an
// envelope. A column repeating its neighbour's first sample draws nothing,
// unless it is the first or the last column.
struct ColumnSpan {
    int From = 0;  // first sample
    int To = 0;    // end, not included
    bool Draws = true;
    bool operator==(const ColumnSpan&) const = default;
};
// Whether the window has more samples than the width has columns.
bool IsEnvelopeTrace(const std::vector<SeriesColumn>& columns, int width);
// The spans of the first width columns; none without that many columns.
std::vector<ColumnSpan> ColumnSpans(const std::vector<SeriesColumn>& columns, int width);

// The largest and smallest value of a column's samples (engineering units);
// one value, both the same, when the trace is no envelope.
struct ColumnLevels {
    float High = 0.0f;
    float Low = 0.0f;
    bool operator==(const ColumnLevels&) const = default;
};
ColumnLevels MeasureColumn(const SampleBuffer& series, const ColumnSpan& span, bool envelope, bool envelopeRms);

// The trace's points from the measured columns: per drawing column one point,
// or two (high, then low) for an envelope, all held one pixel inside the
// area; at most capacity points.
std::vector<PlotPoint> TracePoints(const std::vector<ColumnSpan>& spans, const std::vector<ColumnLevels>& levels,
                                   bool envelope, const SeriesPlotOptions& options, const PixelRect& area,
                                   int capacity);

// The whole trace of a window. None (false, points unchanged) without a full
// column table or with room for fewer points than the area has columns.
bool ComputeTrace(const SampleBuffer& series, const SeriesPlotOptions& options,
                  const std::vector<SeriesColumn>& columns, const PixelRect& area, int capacity,
                  std::vector<PlotPoint>& points);

// The pixel row of a threshold, or none where it would not lie strictly
// inside the area (a threshold equal to PlotTop or PlotBottom is not drawn).
std::optional<int> ThresholdY(const SeriesPlotOptions& options, const PixelRect& area, float threshold);

// --- activity bands ---

// The activity bits in band order: band 0 (bit 1) at the bottom, band 5 (bit 32) at the top.
inline constexpr std::array<std::int32_t, 6> kActivityBandBits = {1, 2, 4, 8, 16, 32};

// The activity word of each column: the OR of the samples of its span (the
// bits are stored unscaled).
std::int32_t ColumnActivityWord(const SampleBuffer& series, const ColumnSpan& span);
std::vector<std::int32_t> ColumnActivityWords(const SampleBuffer& series, const std::vector<SeriesColumn>& columns,
                                              int width);

// The pixel rows a band covers: top <= y <= bottom (empty when top > bottom).
struct BandRows {
    int Top = 0;
    int Bottom = 0;
    bool operator==(const BandRows&) const = default;
};
BandRows ActivityBandRows(const PixelRect& area, int band);

// The activity bit drawn at a point of the activity plot, from the column's
// activity word and the band geometry; 0 where no band is drawn.
std::int32_t ActivityBitAt(const std::vector<std::int32_t>& columnWords, const PixelRect& area, PlotPoint point);

// --- statistics ---

struct SeriesStatistics {
    float Max = -999.0f;
    float Min = 999.0f;   // of the positive values
    float Mean = 0.0f;    // of the positive values; the noise plot averages pascals
    std::int32_t SecondsAbove = 0;  // above ThresholdMax
    std::int32_t SecondsBelow = 0;  // positive and below ThresholdMin
    bool operator==(const SeriesStatistics&) const = default;
};

// The samples the statistics cover: while monitoring runs and t > 0 the day
// so far (0 to round(t)); otherwise the visible window, normalised in place
// (a start from 86398 on becomes 0, an end not above the start the start, an
// end from 86400 on 86399). Both ends included.
VisibleRange StatisticsRange(bool running, float t, VisibleRange& visible);

// The running sums behind the statistics, added to one sample at a time.
struct StatisticsSums {
    SeriesStatistics Stats;  // Max, Min and the two counts
    double Sum = 0.0;        // of the positive values (noise: their pascals)
    int Count = 0;
    void Add(float v, bool noise, float thresholdMax, float thresholdMin);
    SeriesStatistics Result(bool noise) const;
};

SeriesStatistics ComputeStatistics(const SampleBuffer& series, VisibleRange samples, int seriesIndex,
                                   float thresholdMax, float thresholdMin);

// --- value axis commands ---

// Autoscale of the samples from..to (to excluded): round limits around the
// largest and smallest value, or 1 % beyond them when the round limits would
// be more than ten times as far apart. top 0 becomes 0.1; a negative bottom
// becomes 0 unless that would leave the top below it. None without a series.
std::optional<std::pair<float, float>> AutoscaleRange(const SampleBuffer* series, int from, int to,
                                                      bool envelopeRms);

// The value at pixel row y of the area, and the Y readout's type code for
// it (100 below 0.01 in magnitude, else 2).
struct CursorValue {
    float Value = 0.0f;
    int ReadoutFormat = 2;
};
CursorValue ValueAtRow(const SeriesPlotOptions& options, const PixelRect& area, int y);
// The row of a value, held to the area (the cursor pulled onto the trace).
int RowOfValue(const SeriesPlotOptions& options, const PixelRect& area, float value);

// --- window commands (visible ranges; the caller validates and redraws) ---

// Zoom in 2x: a quarter of the span off each end; none below 360 samples.
std::optional<VisibleRange> ZoomIn2x(VisibleRange range);
// Zoom out 2x: a quarter of the span added at each end, the start held to 0.
VisibleRange ZoomOut2x(VisibleRange range);
// A dragged zoom band from sample a to b: none unless b is more than 19 samples after a.
std::optional<VisibleRange> ZoomToSamples(int a, int b);

// Scroll-bar codes of the bottom plot.
enum HistoryScrollCode : int {
    ScrollLineLeft = 0,
    ScrollLineRight = 1,
    ScrollPageLeft = 2,
    ScrollPageRight = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
};
struct ScrollResult {
    int Position = 0;  // the bar's new position, 0..86400
    VisibleRange Range;
};
// A scroll of the window: the bar moves by a line (a twentieth of the
// window), a page (half of it) or to the thumb; the window follows. Line and
// page right at the right end keep the window at the end of the day; no
// other code throws it there. None for codes above 5, and for thumb tracking
// of a series longer than 999999 samples.
std::optional<ScrollResult> ScrollWindow(VisibleRange range, int last, int code, int thumbPosition,
                                         int barPosition);

// --- texts ---

// The measurement cursor's values for the clipboard.
std::string CursorValuesText(float x, float y);
// The window as text for the clipboard: "%g\t%g\r\n" (time of day, value) per
// second from start up to, not including, end.
std::string SeriesWindowText(const SampleBuffer& series, VisibleRange range);

// --- printing ---

// The plot area of a time-history plot printed on a page.
PixelRect PrintedSeriesArea(int pageWidth, int pageHeight, int ppiX, int ppiY, const PrintOptions& options);

// PlotTop as the plot keeps it: written with 6 decimals ("%3.6f"; 2,
// "%6.2f", above 100) and read back, so it carries no more digits than that.
float RoundedPlotTop(float plotTop);

// --- one plot's tables ---

// The tables one time-history plot keeps and rebuilds on every validation:
// what the window class draws from, and what its commands change. It points
// at the frame's options record and the day series; it owns neither.
class SeriesPlotModel {
public:
    SeriesPlotModel(SeriesPlotOptions* options, int seriesIndex);

    // Binds the day series (none: nothing is shown); the tables wait for Validate.
    void SetSeries(SampleBuffer* series);
    SampleBuffer* GetSeries() const { return m_PSeries; }
    SeriesPlotOptions& Options() const { return *m_POptions; }
    int GetSeriesIndex() const { return m_nSeriesIndex; }
    bool IsActivityPlot() const { return m_nSeriesIndex == kActivityHistoryPlot; }

    // The plot area the tables are built for (after the window's layout).
    void SetArea(const PixelRect& area) { m_rcArea = area; }
    const PixelRect& GetArea() const { return m_rcArea; }
    void SetPrinting(bool printing) { m_bPrinting = printing; }

    // The window in seconds of the day; nothing without a series or when
    // start is not below end (no redraw: validate afterwards).
    void SetTimeWindow(float start, float end);
    VisibleRange GetRange() const { return m_Range; }
    void SetRange(VisibleRange range) { m_Range = range; }
    // The window's first and last time, seconds of the day.
    float GetWindowStartTime() const;
    float GetWindowEndTime() const;

    // Clamps the window, builds the column table and both tick tables, and
    // records the window's edge times in the options. False without a series.
    bool Validate();
    bool IsWholeSeries() const { return ::IsWholeSeries(m_Range, LastSampleIndex(m_PSeries)); }
    int GetScrollPosition() const { return HistoryScrollPosition(m_Range, LastSampleIndex(m_PSeries)); }

    // Room for 20 points per pixel column; the traces start empty.
    void MakePointArrays();
    int GetPointCapacity() const { return m_nPointCapacity; }
    // Recomputes the trace from every sample of the window (false, nothing
    // changed, when it cannot).
    bool ComputeTrace();
    // Recomputes the trace after one second of the series changed: only the
    // columns that draw it are measured again. The columns changed, first and
    // last, or none when the second is not in the window (the trace is then
    // recomputed all the same when it has never been).
    std::optional<std::pair<int, int>> ComputeTraceAfterSecond(int second);
    // The trace drawn before becomes the one just computed.
    void KeepTrace() { m_PrevPoints = m_Points; }
    const std::vector<PlotPoint>& GetPoints() const { return m_Points; }
    const std::vector<PlotPoint>& GetPreviousPoints() const { return m_PrevPoints; }

    // Whether a refresh at data time t acts: with IntervalFlag at most once per
    // IntervalSecs of data time (a time going back starts over).
    bool AcceptRefresh(float t);
    // The statistics of the day so far (running, t > 0) or of the window.
    // While the day so far only grows, the seconds counted before are not
    // read again; the results are those of reading them all.
    void RefreshStatistics(bool running, float t);
    const SeriesStatistics& GetStatistics() const { return m_Statistics; }

    const std::vector<SeriesColumn>& GetColumns() const { return m_Columns; }
    const TimeAxis& GetTimeAxis() const { return m_TimeAxis; }
    const std::vector<AxisTick>& GetValueTicks() const { return m_ValueTicks; }
    // The activity word of each column (activity plot).
    const std::vector<std::int32_t>& GetColumnActivityWords() const { return m_Words; }

    // Cursor: the time under x, the value under a point, the row of the trace under x.
    float XValueAt(int x) const { return TimeOfSampleAtPixel(m_Columns, m_rcArea.left, x); }
    double TimeAtPixel(int x) const { return ::TimeAtPixel(m_Columns, m_rcArea.left, x); }
    CursorValue YValueAt(PlotPoint point) const;
    std::optional<int> TraceRowAt(int x) const;
    std::int32_t ActivityBitAt(PlotPoint point) const;
    // The column that draws a sample (-1 when none does).
    int ColumnOfSample(int sample) const;
    // The second a click at x means for an activity bit: the first second
    // drawn in that column that carries the bit (so an edit finds the run
    // the band shows), else the column's time.
    int ActivitySecondAt(int x, std::int32_t bit) const;

    // Commands on this plot's window; each returns whether the window changed
    // (the caller then hands the window times to all six plots).
    bool WholeDay();
    bool ZoomIn2x();
    bool ZoomOut2x();
    bool ZoomToPixels(int left, int right);
    std::optional<int> Scroll(int code, int thumbPosition, int barPosition);
    // Autoscale of the visible samples into PlotTop and PlotBottom.
    bool Autoscale();

    std::string CopyText() const;

private:
    SeriesPlotOptions* m_POptions;
    SampleBuffer* m_PSeries = nullptr;
    int m_nSeriesIndex = 0;
    PixelRect m_rcArea;
    bool m_bPrinting = false;
    VisibleRange m_Range;
    std::vector<SeriesColumn> m_Columns;
    TimeAxis m_TimeAxis;
    std::vector<AxisTick> m_ValueTicks;
    int m_nPointCapacity = 0;
    std::vector<PlotPoint> m_Points;
    std::vector<PlotPoint> m_PrevPoints;
    // What each column draws, rebuilt with the column table; the levels and
    // the activity words are measured when the trace is computed.
    std::vector<ColumnSpan> m_Spans;
    bool m_bEnvelope = false;
    std::vector<ColumnLevels> m_Levels;  // empty: not measured
    std::vector<std::int32_t> m_Words;
    SeriesStatistics m_Statistics;
    // The sums of the day so far, seconds 0..End (End -1: none counted).
    struct DaySoFar {
        int End = -1;
        float ThresholdMax = 0.0f;
        float ThresholdMin = 0.0f;
        StatisticsSums Sums;
    };
    DaySoFar m_DaySoFar;
    float m_fLastRefreshTime = 0.0f;

    void MeasureColumns(int first, int last);
    void BuildPoints();
};
