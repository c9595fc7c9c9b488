/*
 * Works out what a time-history plot shows and answers, from samples to pixels, without drawing
 * anything. A range of samples becomes a table with one entry per pixel column, the table becomes
 * a span of samples per column, each drawn span is measured to a high and a low level, and the
 * levels become trace points. The free functions are the separate steps; SeriesPlotModel keeps the
 * range and the results between them. After a change of range, Validate rebuilds columns, spans
 * and ticks, and ComputeTrace can follow once MakePointArrays has set the capacity.
 */
#include "plots/SeriesPlotModel.h"

#include "engine/Units.h"
#include "platform/Text.h"
#include "plots/PlotText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// A double that may be far outside int, truncated toward zero and held to int.
int TruncToInt(double v) {
    // NaN is unequal to itself and gives 0. Converting it, or a double outside int, with a plain
    // cast would be undefined.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Without the clamp a negative index would turn into a huge unsigned one.
float SampleValue(const SampleBuffer& series, int index) {
    return series.GetSampleValue(static_cast<std::uint32_t>(std::max(index, 0)), true);
}

// Steps of the time axis by the window's length, seconds: the first row whose
// limit the length does not exceed.
struct StepRow {
    double Limit;
    double Step;
};
// The rows must stay in ascending order of Limit, as the first match wins. A limit belongs to its
// own row: a window of 3600 s gets steps of 600, and a whole day falls in the last row with steps
// of 3600.
constexpr StepRow kTimeSteps[] = {
    {0.00001, 0.000001}, {0.0001, 0.00001}, {0.001, 0.0001}, {0.002, 0.0005}, {0.01, 0.001},
    {0.02, 0.005},       {0.1, 0.01},       {0.2, 0.05},     {1, 0.1},        {2, 0.5},
    {10, 1},             {30, 2},           {40, 5},         {60, 10},        {180, 30},
    {960, 60},           {1200, 120},       {1920, 300},     {3600, 600},     {7200, 900},
    {10800, 1200},       {14400, 1800},     {18000, 2400},   {21600, 3000},   {360000, 3600},
};
constexpr double kLongestTimeStep = 86400;

double TimeStep(double length) {
    for (const StepRow& row : kTimeSteps) {
        if (length <= row.Limit) return row.Step;
    }
    return kLongestTimeStep;
}

// Steps of the value axis by its span.
constexpr StepRow kValueSteps[] = {
    {0.000001, 0.0000001}, {0.000005, 0.0000005}, {0.00001, 0.000001}, {0.00005, 0.000005},
    {0.0001, 0.00001},     {0.0005, 0.00005},     {0.001, 0.0001},     {0.005, 0.0005},
    {0.01, 0.001},         {0.05, 0.005},         {0.1, 0.01},         {0.5, 0.05},
    {1, 0.1},              {5, 0.5},              {10, 1},             {50, 5},
    {100, 10},             {500, 50},             {1000, 100},         {10000, 1000},
    {100000, 10000},       {1000000, 100000},     {10000000, 1000000}, {100000000, 10000000},
};
// Above the table the step falls back to a million.
constexpr double kValueStepAboveTable = 1000000;

// A span of 20 passes the row for 10, stops at the row for 50 and gets steps of 5, which makes
// four intervals.
double ValueStep(double span) {
    for (const StepRow& row : kValueSteps) {
        if (span <= row.Limit) return row.Step;
    }
    return kValueStepAboveTable;
}

// The label of a time tick.
std::string TimeLabel(double t, bool milliseconds, bool minutes, bool hours, bool longWindow) {
    const float seconds = static_cast<float>(t);
    std::string label;
    // A window reaching past one minute can still have ticks below it; these are written as
    // "0:30", so that they match the minutes form of their neighbours.
    if (minutes) {
        label = t >= 60 ? platform::FormatElapsedTime(seconds, milliseconds, hours, false)
                        : platform::Format("0:%02d", static_cast<int>(t));
    } else {
        // Windows shorter than a minute; the day series never show one.
        label = platform::FormatElapsedTime(seconds, milliseconds, false, false);
    }
    // Replaces the label built above: once hours are shown or the window is long, the form with
    // the last flag set applies to each tick.
    if (longWindow || hours) label = platform::FormatElapsedTime(seconds, milliseconds, hours, true);
    return label;
}

// The height of a value above the area's bottom, held one pixel inside.
int ValueHeight(float value, float plotBottom, float span, int height) {
    // With a bottom of 0, a span of 100 and a height of 200, the value 50 lies 100 pixels up.
    // Values outside the scale stick to the nearest edge, and the inner max keeps the clamp's
    // bounds in order for a height below 2.
    const int d = TruncToInt((static_cast<double>(value) - plotBottom) * height / span);
    return std::clamp(d, 1, std::max(height - 1, 1));
}

}  // namespace

// Missing, empty and one-sample series all give 0, so the result alone does not tell them apart.
int LastSampleIndex(const SampleBuffer* series) {
    if (series == nullptr || series->GetLength() == 0) return 0;
    return static_cast<int>(std::min<std::uint32_t>(series->GetLength() - 1, std::numeric_limits<int>::max()));
}

VisibleRange ValidateVisibleRange(VisibleRange range, int last) {
    // Clipping the end comes first: a range of 500 to 600 in a series ending at 400 then has its
    // start above its end, and the test below replaces it with the whole series.
    if (range.End > last) range.End = last;
    if (range.Start == 0 && range.End == 0) range.End = last;
    if (range.Start >= range.End) {
        range.Start = 0;
        range.End = last;
    }
    if (range.Span() < kMinimumVisibleSamples) {
        // Widens by the same amount on both sides of the middle, so that what was in view stays in
        // view; the left side stops at sample 0.
        const int middle = range.Start + range.Span() / 2;
        range.Start = std::max(middle - kMinimumVisibleSamples / 2, 0);
        range.End = middle + kMinimumVisibleSamples / 2;
        // Widened near the end of the day it would reach past the last
        // second: move it left instead.
        if (range.End > last) {
            range.End = last;
            range.Start = std::max(last - kMinimumVisibleSamples, 0);
        }
    }
    return range;
}

bool IsWholeSeries(VisibleRange range, int last) { return range.Start == 0 && range.End == last; }

int HistoryScrollPosition(VisibleRange range, int last) {
    // The room is how far the window's start can move. With last 1000 and a span of 200 it is 800,
    // and a start of 400 puts the bar at 43200, its middle. A window over the whole series has no
    // room, which would otherwise divide by zero.
    const int room = last - range.Span();
    if (last == 0 || room <= 0) return 0;
    return TruncToInt(kSecondsPerDay * range.Start / room + 0.5);
}

std::optional<VisibleRange> TimeWindowToRange(const SampleBuffer* series, float start, float end) {
    // Written as a negated comparison so that a NaN bound is refused as well.
    if (series == nullptr || !(start < end)) return std::nullopt;
    const int last = LastSampleIndex(series);
    const std::uint32_t a = series->SecondsToSampleCount(start);
    const std::uint32_t b = series->SecondsToSampleCount(end);
    VisibleRange range;
    // The two ends are treated differently: a start past the last sample goes back to 0, an end
    // past it is held at the last. A window wholly beyond the data thus shows the whole series.
    range.Start = a > static_cast<std::uint32_t>(last) ? 0 : static_cast<int>(a);
    range.End = b > static_cast<std::uint32_t>(last) ? last : static_cast<int>(b);
    return range;
}

std::vector<SeriesColumn> BuildColumnTable(const SampleBuffer& series, VisibleRange range, int width) {
    std::vector<SeriesColumn> columns;
    // The spacing below divides by width - 1, so a single column cannot be laid out. Callers see
    // the empty table and draw nothing.
    if (width < 2) return columns;
    const double t0 = series.SampleCountToSeconds(static_cast<std::uint32_t>(std::max(range.Start, 0)));
    const double t1 = series.SampleCountToSeconds(static_cast<std::uint32_t>(std::max(range.End, 0)));
    columns.resize(static_cast<std::size_t>(width));
    for (int i = 0; i < width; ++i) {
        SeriesColumn& column = columns[static_cast<std::size_t>(i)];
        // Spreads the columns evenly with the first on the range's start and the last on its end:
        // 101 columns over 0 to 1000 s lie 10 s apart. Computing each from t0 avoids a growing
        // rounding error.
        const double t = t0 + (t1 - t0) * i / (width - 1);
        const std::uint32_t first = series.SecondsToSampleCount(static_cast<float>(t));
        column.FirstSample = static_cast<int>(std::min<std::uint32_t>(first, std::numeric_limits<int>::max()));
        // ColumnTime is the time of the pixel, SampleTime the time of the sample found there. When
        // zoomed in, neighbouring columns share a sample and so a SampleTime, while their
        // ColumnTime still differs.
        column.ColumnTime = t;
        column.SampleTime = series.SampleIndexToTime(first);
        column.ColumnNumber = i;
    }
    return columns;
}

namespace {

const SeriesColumn* ColumnAt(const std::vector<SeriesColumn>& columns, int areaLeft, int x) {
    if (columns.empty()) return nullptr;
    const int entry = x - areaLeft;
    // Pixels outside the table take the nearest end column, so a caller may pass the area's right
    // edge, one past the last column, and get the last one.
    if (entry < 1) return &columns.front();
    if (entry >= static_cast<int>(columns.size())) return &columns.back();
    return &columns[static_cast<std::size_t>(entry)];
}

}  // namespace

double TimeAtPixel(const std::vector<SeriesColumn>& columns, int areaLeft, int x) {
    const SeriesColumn* column = ColumnAt(columns, areaLeft, x);
    return column != nullptr ? column->ColumnTime : 0.0;
}

// Snaps to the sample under the pixel, where TimeAtPixel gives the pixel's own evenly spaced time.
float TimeOfSampleAtPixel(const std::vector<SeriesColumn>& columns, int areaLeft, int x) {
    const SeriesColumn* column = ColumnAt(columns, areaLeft, x);
    return column != nullptr ? static_cast<float>(column->SampleTime) : 0.0f;
}

TimeAxis BuildTimeTicks(const SampleBuffer* series, VisibleRange range, const std::vector<SeriesColumn>& columns,
                        bool printing) {
    TimeAxis axis;
    double t0 = 0.0;
    double t1 = 0.0;
    if (series != nullptr) {
        t0 = series->SampleIndexToTime(static_cast<std::uint32_t>(std::max(range.Start, 0)));
        t1 = series->SampleIndexToTime(static_cast<std::uint32_t>(std::max(range.End, 0)));
        // The last second of a day starts at 86399; taking the end as 86400 lets the axis close
        // with a tick at midnight.
        if (t1 >= 86398) t1 = kSecondsPerDay;
    }
    const double length = t1 - t0;
    // A missing series or an empty range ends here, with neither title nor ticks.
    if (length <= 0.000001) return axis;
    const double step = TimeStep(length);

    const bool milliseconds = length < 60;
    const bool minutes = t1 >= 60;
    const bool hours = t1 >= 3600;
    const bool longWindow = length >= 14400;
    axis.Title = "Time (seconds)";
    // Later tests override earlier ones, so their order matters: a window ending at 7200 s passes
    // the minutes test and then takes the hours title.
    if (minutes) axis.Title = "Time (minutes)";
    if (hours) axis.Title = "Time (HH:MM)";
    if (longWindow) axis.Title = "Time (HH::MM)";

    // An upper bound on the ticks, never below 10: 7200 s in steps of 900 gives 9 + 1 = 10.
    const std::size_t room = static_cast<std::size_t>(std::max(TruncToInt(length / step + 1) + 1, 10));
    // The least distance between labels, in columns. Labels with hours need more of it, and a
    // printer's pixels are much finer than a screen's.
    const int gap = printing ? 300 : hours ? 46 : 36;
    const int count = static_cast<int>(columns.size());

    // Far enough to the left that the first tick gets its label even at column 0 with the printing
    // gap.
    int lastLabelled = -999;
    // Counted in steps from the first, so that the sum does not drift.
    const double first = std::trunc(t0 / step) * step;
    for (int n = 0;; ++n) {
        const double t = first + n * step;
        if (t > t1 + step * 1e-9) break;
        if (t < t0 - step * 1e-9 || count == 0) continue;
        int c = -1;
        // No sample carries the time of midnight, so the search below would not find it; the tick
        // goes to the last column.
        if (t >= kSecondsPerDay) {
            c = count - 1;
        } else {
            for (int k = 0; k < count - 1; ++k) {
                // Looks for the first two neighbouring columns whose sample times enclose t and
                // puts the tick on the left one. Both bounds are inclusive, because columns
                // sharing a sample have equal times.
                if (columns[static_cast<std::size_t>(k)].SampleTime <= t &&
                    t <= columns[static_cast<std::size_t>(k + 1)].SampleTime) {
                    c = k;
                    break;
                }
            }
        }
        if (c < 0) continue;
        if (axis.Ticks.size() >= room) break;
        AxisTick tick;
        tick.Offset = c;
        // A tick too close to the last label is still added, as a mark without text.
        if (c > lastLabelled + gap) {
            tick.Label = TimeLabel(t, milliseconds, minutes, hours, longWindow);
            lastLabelled = c;
        }
        axis.Ticks.push_back(std::move(tick));
    }
    return axis;
}

std::vector<AxisTick> BuildValueTicks(float plotTop, float plotBottom, int height) {
    std::vector<AxisTick> ticks;
    const double span = static_cast<double>(plotTop) - plotBottom;
    // Refuses a flat or reversed scale, and with the negated test NaN too, before anything is
    // divided by the span.
    if (!(span > 0) || !std::isfinite(span)) return ticks;
    const double step = ValueStep(span);
    // A span far above the step table would ask for millions of ticks.
    const int room = std::clamp(TruncToInt(span / step + 1), 10, kMaxValueTicks);
    const double pixelsPerUnit = height / span;
    // PlotTop and PlotBottom are floats: 0.7f is 6.9999998 steps of 0.1, and
    // counts that close to a whole number of steps are taken as it.
    const double tolerance = 1e-4;
    double steps = plotTop / step;
    if (std::fabs(steps - std::nearbyint(steps)) < tolerance) steps = std::nearbyint(steps);
    // Counted in steps from the first tick, so that the values do not drift.
    const double first = std::trunc(steps) * step;
    int lastLabelled = 0;
    for (int n = 0; static_cast<int>(ticks.size()) < room; ++n) {
        const double v = first - n * step;
        if (v < plotBottom - step * tolerance) break;
        // A negative top truncated toward zero lies above the area: no tick there.
        if (v > plotTop + step * tolerance) continue;
        AxisTick tick;
        // Offsets count down from the area's top. The small addition keeps 19.99999 from
        // truncating to 19.
        tick.Offset = TruncToInt((plotTop - v) * pixelsPerUnit + tolerance);
        // Labels keep at least 10 pixels between them; ticks in between stay bare.
        if (ticks.empty() || tick.Offset >= lastLabelled + 10) {
            tick.Label = FormatAxisNumber(static_cast<float>(v));
            lastLabelled = tick.Offset;
        }
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

// A flat, reversed or NaN scale counts as a span of 1, so that the trace and threshold code can
// divide by it.
float ValueSpan(const SeriesPlotOptions& options) {
    const float span = options.PlotTop - options.PlotBottom;
    return span > 0.0f ? span : 1.0f;
}

// True when the columns cover more samples than there are pixels. A whole day on 800 columns has
// about 108 samples in each, so a single value per column would miss peaks; 300 samples on 800
// columns are drawn one by one.
bool IsEnvelopeTrace(const std::vector<SeriesColumn>& columns, int width) {
    if (width <= 0 || static_cast<int>(columns.size()) < width) return false;
    return columns[static_cast<std::size_t>(width - 1)].FirstSample - columns[0].FirstSample > width;
}

std::vector<ColumnSpan> ColumnSpans(const std::vector<SeriesColumn>& columns, int width) {
    std::vector<ColumnSpan> spans;
    if (width <= 0 || static_cast<int>(columns.size()) < width) return spans;
    const bool envelope = IsEnvelopeTrace(columns, width);
    spans.resize(static_cast<std::size_t>(width));
    // p is the first sample of the column before; starting one lower makes the first column count
    // as new.
    int p = columns[0].FirstSample - 1;
    for (int k = 0; k < width; ++k) {
        const int i = columns[static_cast<std::size_t>(k)].FirstSample;
        ColumnSpan& span = spans[static_cast<std::size_t>(k)];
        // Columns repeating the sample before them are skipped, since the line joins their
        // neighbours anyway. The first and last are kept so that the trace reaches both edges.
        span.Draws = i != p || k == 0 || k == width - 1;
        if (envelope) {
            // An envelope column covers the samples since the column before it, its own first
            // sample excluded. First samples 0, 108, 216 give the spans 0 to 1, 0 to 108 and 108
            // to 216; the max in To keeps at least one sample in each.
            span.From = std::max(p, 0);
            span.To = std::max(i, span.From + 1);
        } else {
            span.From = i;
            span.To = i + 1;
        }
        p = i;
    }
    return spans;
}

ColumnLevels MeasureColumn(const SampleBuffer& series, const ColumnSpan& span, bool envelope, bool envelopeRms) {
    ColumnLevels levels;
    if (!envelope) {
        levels.High = levels.Low = SampleValue(series, span.From);
        return levels;
    }
    // The high level is passed before the low one, the reverse of the order in the function's
    // name.
    series.GetMinMax(static_cast<std::uint32_t>(span.From), static_cast<std::uint32_t>(span.To), levels.High,
                     levels.Low, true, envelopeRms);
    return levels;
}

std::vector<PlotPoint> TracePoints(const std::vector<ColumnSpan>& spans, const std::vector<ColumnLevels>& levels,
                                   bool envelope, const SeriesPlotOptions& options, const PixelRect& area,
                                   int capacity) {
    std::vector<PlotPoint> points;
    const int h = area.Height();
    const float span = ValueSpan(options);
    // Rows grow downward, so heights are subtracted from the bottom. As ValueHeight stays one
    // pixel inside, the trace does not touch the frame of an ordinary area.
    const auto y = [&](float v) { return area.bottom - ValueHeight(v, options.PlotBottom, span, h); };
    const std::size_t room = static_cast<std::size_t>(std::max(capacity, 0));
    points.reserve(std::min(room, spans.size() * (envelope ? 2 : 1)));
    for (std::size_t k = 0; k < spans.size() && k < levels.size(); ++k) {
        if (!spans[k].Draws) continue;
        const int x = area.left + static_cast<int>(k);
        if (points.size() < room) points.push_back({x, y(levels[k].High)});
        // High and low share one x, so the connected points draw a vertical stroke for the column.
        // Once the capacity is used up, later columns are left out.
        if (envelope && points.size() < room) points.push_back({x, y(levels[k].Low)});
    }
    return points;
}

bool ComputeTrace(const SampleBuffer& series, const SeriesPlotOptions& options,
                  const std::vector<SeriesColumn>& columns, const PixelRect& area, int capacity,
                  std::vector<PlotPoint>& points) {
    const int w = area.Width();
    // On refusal points is left as it was, so the caller must check the result before drawing.
    if (w <= 0 || static_cast<int>(columns.size()) < w || capacity < w) return false;
    const bool envelope = IsEnvelopeTrace(columns, w);
    const std::vector<ColumnSpan> spans = ColumnSpans(columns, w);
    std::vector<ColumnLevels> levels(spans.size());
    for (std::size_t k = 0; k < spans.size(); ++k) {
        // Skipped columns keep default levels, which TracePoints does not read because it tests
        // Draws too.
        if (spans[k].Draws) levels[k] = MeasureColumn(series, spans[k], envelope, options.EnvelopeRms != 0);
    }
    points = TracePoints(spans, levels, envelope, options, area, capacity);
    return true;
}

std::optional<int> ThresholdY(const SeriesPlotOptions& options, const PixelRect& area, float threshold) {
    const float span = ValueSpan(options);
    const int y = area.bottom -
                  TruncToInt((static_cast<double>(threshold) - options.PlotBottom) * area.Height() / span);
    // A threshold on or beyond the frame gives no line. With a scale of 0 to 100, 75 lies three
    // quarters up, while 100 falls on the top edge and is not drawn.
    if (y > area.top && y < area.bottom) return y;
    return std::nullopt;
}

std::int32_t ColumnActivityWord(const SampleBuffer& series, const ColumnSpan& span) {
    std::int32_t bits = 0;
    for (int j = std::max(span.From, 0); j < span.To; ++j) {
        // Combining with OR keeps an activity visible even when it lasted one second of the many
        // in the column.
        bits |= static_cast<std::int32_t>(series.GetSampleValue(static_cast<std::uint32_t>(j), false));
    }
    return bits;
}

std::vector<std::int32_t> ColumnActivityWords(const SampleBuffer& series, const std::vector<SeriesColumn>& columns,
                                              int width) {
    std::vector<std::int32_t> words;
    for (const ColumnSpan& span : ColumnSpans(columns, width)) words.push_back(ColumnActivityWord(series, span));
    return words;
}

BandRows ActivityBandRows(const PixelRect& area, int band) {
    // Six bands share the height with 3 pixels between them. A height of 240 gives h = 37: band 0
    // covers the rows from bottom - 40 to bottom - 4, and band 1 starts at bottom - 44.
    const int h = area.Height() / 6 - 3;
    const int y = area.bottom - 4 - band * (h + 3);
    int end = y - h;  // the line runs from y up to end, end itself not drawn
    // Band 5 is the topmost and is kept clear of the frame above it.
    if (band == 5) end = std::max(end, area.top + 2);
    return {end + 1, y};
}

std::int32_t ActivityBitAt(const std::vector<std::int32_t>& columnWords, const PixelRect& area, PlotPoint point) {
    const int k = point.x - area.left;
    if (k < 0 || k >= static_cast<int>(columnWords.size()) || k >= area.Width()) return 0;
    const std::int32_t word = columnWords[static_cast<std::size_t>(k)];
    for (int band = 0; band < 6; ++band) {
        const std::int32_t bit = kActivityBandBits[static_cast<std::size_t>(band)];
        // A band answers when its bit is set in this column and the point lies on its rows; the
        // gaps and the unset bands give 0.
        if ((word & bit) == 0) continue;
        const BandRows rows = ActivityBandRows(area, band);
        if (point.y >= rows.Top && point.y <= rows.Bottom) return bit;
    }
    return 0;
}

VisibleRange StatisticsRange(bool running, float t, VisibleRange& visible) {
    if (running && t > 0.0f) {
        // While running, the statistics cover the day from its start to now and ignore the visible
        // window: t = 3600.4 gives 0 to 3600.
        const int now = static_cast<int>(std::clamp(std::lround(t), 0L, 86399L));
        return {0, now};
    }
    // Corrects the caller's own range through the reference, not just the returned copy.
    if (visible.Start >= 86398) visible.Start = 0;
    if (visible.End <= visible.Start) visible.End = visible.Start;
    if (visible.End >= 86400) visible.End = 86399;
    return visible;
}

void StatisticsSums::Add(float v, bool noise, float thresholdMax, float thresholdMin) {
    Stats.Max = std::max(Stats.Max, v);
    // Tested for each value, whereas zero and negative ones are left out of the minimum, the count
    // below and the mean. A value equal to a threshold counts on neither side.
    if (v > thresholdMax) ++Stats.SecondsAbove;
    if (v > 0.0f) {
        Stats.Min = std::min(Stats.Min, v);
        if (v < thresholdMin) ++Stats.SecondsBelow;
        // Decibels are logarithmic and cannot be averaged directly, so noise is summed as pressure
        // and Result converts the mean back.
        Sum += noise ? DbToPascals(0, v) : v;
        ++Count;
    }
}

SeriesStatistics StatisticsSums::Result(bool noise) const {
    // Works on a copy, so the sums can take further seconds and be asked again. With nothing
    // counted the mean stays 0.
    SeriesStatistics stats = Stats;
    stats.Mean = 0.0f;
    if (Count > 0) {
        const double mean = Sum / Count;
        stats.Mean = noise ? PascalsToDb(0, static_cast<float>(mean)) : static_cast<float>(mean);
    }
    return stats;
}

SeriesStatistics ComputeStatistics(const SampleBuffer& series, VisibleRange samples, int seriesIndex,
                                   float thresholdMax, float thresholdMin) {
    const bool noise = seriesIndex == kNoiseHistoryPlot;
    StatisticsSums sums;
    // The end is included here, unlike in a ColumnSpan, whose To lies one past its last sample.
    for (int i = std::max(samples.Start, 0); i <= samples.End; ++i) {
        sums.Add(SampleValue(series, i), noise, thresholdMax, thresholdMin);
    }
    return sums.Result(noise);
}

std::optional<std::pair<float, float>> AutoscaleRange(const SampleBuffer* series, int from, int to,
                                                      bool envelopeRms) {
    if (series == nullptr) return std::nullopt;
    float largest = 0.0f;
    float smallest = 0.0f;
    series->GetMinMax(static_cast<std::uint32_t>(std::max(from, 0)), static_cast<std::uint32_t>(std::max(to, 0)),
                      largest, smallest, true, envelopeRms);
    if (largest < smallest) largest = smallest;
    const auto decade = [](float v) {
        // The power of ten used as rounding unit: 73 gives 10 and 0.05 gives 0.1. Zero has no
        // logarithm and gets 1.
        return v == 0.0f ? 1.0f : std::pow(10.0f, std::trunc(std::log10(std::fabs(v))));
    };
    const float a = decade(largest);
    // Rounds outward to whole units: data from 41 to 73 get a scale of 40 to 80.
    float top = std::trunc(largest / a + 1.0f) * a;
    const float b = decade(smallest);
    float bottom = std::trunc(smallest > 0.0f ? smallest / b : smallest / b - 1.0f) * b;
    // When the rounded scale is over ten times the data's spread the trace would look flat. For
    // 71.8 to 72.3 the scale of 70 to 80 is replaced by about 71.08 to 73.02.
    if (std::fabs(largest - smallest) * 10.0f < std::fabs(top - bottom)) {
        bottom = smallest * 0.99f;
        top = largest * 1.01f;
    }
    // Data that are all zero arrive here with both limits 0; this gives the axis a height.
    if (top == 0.0f) top = 0.1f;
    // The value axis starts at 0 for data that reach above it; all-negative
    // data keep their negative bottom, or the top would lie below it.
    if (bottom < 0.0f && top > 0.0f) bottom = 0.0f;
    return std::make_pair(top, bottom);
}

CursorValue ValueAtRow(const SeriesPlotOptions& options, const PixelRect& area, int y) {
    CursorValue result;
    if (options.ValueScale != 0 || area.Height() <= 0) return result;
    const int h = area.Height();
    const float mid = (options.PlotTop - options.PlotBottom) * 0.5f + options.PlotBottom;
    // Measured from the middle row. For rows 0 to 199 and a scale of 0 to 100, row 99 reads 50 and
    // the bottom row 199 reads exactly 0.
    result.Value = static_cast<float>(area.bottom - h / 2 - y - 1) * 2.0f * (options.PlotTop - mid) /
                       static_cast<float>(h) +
                   mid;
    // These are the codes for exponent form and for two decimals; below 0.01 two decimals would
    // round most of the value away.
    result.ReadoutFormat = std::fabs(result.Value) < 0.01f ? 100 : 2;
    return result;
}

int RowOfValue(const SeriesPlotOptions& options, const PixelRect& area, float value) {
    const int h = area.Height();
    const float mid = (options.PlotTop - options.PlotBottom) * 0.5f + options.PlotBottom;
    float r = options.PlotTop - mid;
    // A flat scale would divide by zero; with 1 the result is still held to the area below.
    if (r == 0.0f) r = 1.0f;
    const int y = TruncToInt(area.bottom - 0.5 * h - (static_cast<double>(value) - mid) / r * 0.5 * h);
    return std::clamp(y, area.top, area.bottom);
}

std::optional<VisibleRange> ZoomIn2x(VisibleRange range) {
    if (range.Span() < kMinimumVisibleSamples) return std::nullopt;
    // Takes a quarter off each side, so 0 to 400 becomes 100 to 300 about the same middle.
    const int q = range.Span() / 4;
    return VisibleRange{range.Start + q, range.End - q};
}

VisibleRange ZoomOut2x(VisibleRange range) {
    // Adds a quarter of the span on each side: 100 to 300 becomes 50 to 350. The start stops at 0,
    // but the end is not limited here, as the series is not known; the member function trims it.
    const int q = range.Span() / 4;
    range.Start = q < range.Start ? range.Start - q : 0;
    range.End += q;
    return range;
}

std::optional<VisibleRange> ZoomToSamples(int a, int b) {
    // Also refuses b below a, since the difference is then negative.
    if (b - a < kMinimumZoomSamples) return std::nullopt;
    return VisibleRange{a, b};
}

std::optional<ScrollResult> ScrollWindow(VisibleRange range, int last, int code, int thumbPosition,
                                         int barPosition) {
    if (code < 0 || code > ScrollThumbTrack) return std::nullopt;
    if (code == ScrollThumbTrack && last > 999999) return std::nullopt;
    const int a = barPosition;
    const int span = range.Span();
    // The window's length on the bar's scale of seconds per day. If it covers 3600, a line step
    // moves 180 and a page step 1800; both are at least 1, so that a narrow window still moves.
    const int d = last == 0 ? 86400 : TruncToInt(static_cast<double>(span) / last * kSecondsPerDay);
    const int line = std::max(d / 20, 1);
    const int page = std::max(d / 2, 1);
    int position = a;
    switch (code) {
    case ScrollLineLeft: position = a - line; break;
    case ScrollLineRight: position = a + line; break;
    case ScrollPageLeft: position = a - page; break;
    case ScrollPageRight: position = a + page; break;
    default: position = thumbPosition; break;
    }
    // Held to the bar before the window is derived, so a step past either end stops there.
    const int g = std::clamp(position, 0, kHistoryScrollRange);
    const int m = last - span;
    ScrollResult result;
    result.Position = g;
    // At the right end a step right keeps the window at the end of the day
    // (rounding would leave it short of it).
    if (g == a && g != 0 && (code == ScrollLineRight || code == ScrollPageRight)) {
        result.Range = {m, last};
    } else {
        // Maps the bar position to a start between 0 and m, the last start that still fits: m =
        // 82800 and a position of 43200 give 41400. The span is added unchanged, so scrolling does
        // not alter the zoom.
        result.Range.Start = TruncToInt(static_cast<double>(m) / kSecondsPerDay * g + 0.5);
        result.Range.End = result.Range.Start + span;
    }
    result.Range.Start = std::min(result.Range.Start, m);
    result.Range.End = std::min(result.Range.End, last);
    return result;
}

std::string CursorValuesText(float x, float y) {
    return platform::Format("Time=\t%5.4f\r\nLevel=\t%5.4f\r\n", static_cast<double>(x), static_cast<double>(y));
}

std::string SeriesWindowText(const SampleBuffer& series, VisibleRange range) {
    std::string text;
    const int start = std::max(range.Start, 0);
    // Reserves a rough 24 characters per line. The test keeps a negative difference from becoming
    // a huge unsigned size.
    if (range.End > start) text.reserve(static_cast<std::size_t>(range.End - start) * 24);
    // The range's last sample is not written, unlike in the statistics.
    for (int i = start; i < range.End; ++i) {
        text += platform::Format("%g\t%g\r\n", static_cast<double>(series.SampleIndexToTime(static_cast<std::uint32_t>(i))),
                                 static_cast<double>(SampleValue(series, i)));
    }
    return text;
}

PixelRect PrintedSeriesArea(int pageWidth, int pageHeight, int ppiX, int ppiY, const PrintOptions& options) {
    PixelRect area;
    // Leaves room for the axes and headings inside the margins. A page 6600 pixels high at 600 per
    // inch with margins of 300 has its area from 300 + 720 = 1020 down to 6600 - 300 - 300 = 6000.
    area.bottom = TruncToInt(pageHeight - InchesToPixels(options.MarginBottom, ppiY) - 0.5 * ppiY);
    area.top = TruncToInt(InchesToPixels(options.MarginTop, ppiY) + 1.2 * ppiY);
    area.left = TruncToInt(InchesToPixels(options.MarginLeft, ppiX) + 0.75 * ppiX);
    area.right = TruncToInt(pageWidth - InchesToPixels(options.MarginRight, ppiX) - 0.5 * ppiX);
    return area;
}

float RoundedPlotTop(float plotTop) {
    // Rounds by printing and reading back, which gives the number a user would see: 123.456
    // becomes 123.46, while tops up to 100 keep six decimals.
    const std::string text = plotTop > 100.0f ? platform::Format("%6.2f", static_cast<double>(plotTop))
                                              : platform::Format("%3.6f", static_cast<double>(plotTop));
    return static_cast<float>(platform::ParseDouble(text));
}

// --- SeriesPlotModel ---

SeriesPlotModel::SeriesPlotModel(SeriesPlotOptions* options, int seriesIndex)
    : m_POptions(options), m_nSeriesIndex(seriesIndex) {}

void SeriesPlotModel::SetSeries(SampleBuffer* series) {
    m_PSeries = series;
    // These were measured on the old series. With m_Levels empty, ComputeTraceAfterSecond starts
    // with a full trace instead of updating single columns.
    m_Levels.clear();
    m_Words.clear();
    m_DaySoFar = DaySoFar{};
}

void SeriesPlotModel::SetTimeWindow(float start, float end) {
    // A refused window leaves the range as it was. Columns and ticks still describe the old range
    // until Validate runs.
    if (const auto range = TimeWindowToRange(m_PSeries, start, end)) m_Range = *range;
}

float SeriesPlotModel::GetWindowStartTime() const {
    return m_PSeries != nullptr ? m_PSeries->SampleCountToSeconds(static_cast<std::uint32_t>(m_Range.Start)) : 0.0f;
}

float SeriesPlotModel::GetWindowEndTime() const {
    return m_PSeries != nullptr ? m_PSeries->SampleCountToSeconds(static_cast<std::uint32_t>(m_Range.End)) : 0.0f;
}

bool SeriesPlotModel::Validate() {
    if (m_PSeries == nullptr) return false;
    // The order matters: the corrected range gives the columns, and these give the spans and the
    // time ticks. The times written back to the options are read from the new columns, so they
    // come last.
    m_Range = ValidateVisibleRange(m_Range, LastSampleIndex(m_PSeries));
    m_Columns = BuildColumnTable(*m_PSeries, m_Range, m_rcArea.Width());
    m_Spans = ColumnSpans(m_Columns, m_rcArea.Width());
    m_bEnvelope = IsEnvelopeTrace(m_Columns, m_rcArea.Width());
    // The levels belong to the old columns; clearing them forces a full measurement next time.
    m_Levels.clear();
    m_Words.clear();
    m_TimeAxis = BuildTimeTicks(m_PSeries, m_Range, m_Columns, m_bPrinting);
    m_ValueTicks = BuildValueTicks(m_POptions->PlotTop, m_POptions->PlotBottom, m_rcArea.Height());
    m_POptions->WindowStart = static_cast<float>(TimeAtPixel(m_rcArea.left));
    m_POptions->WindowEnd = static_cast<float>(TimeAtPixel(m_rcArea.right));
    return true;
}

void SeriesPlotModel::MakePointArrays() {
    // An envelope needs two points per column, so this leaves ample room. Until it is set,
    // ComputeTrace refuses any area with a width.
    m_nPointCapacity = std::max(20 * m_rcArea.Width(), 0);
    m_Points.clear();
    m_PrevPoints.clear();
}

void SeriesPlotModel::MeasureColumns(int first, int last) {
    const bool rms = m_POptions->EnvelopeRms != 0;
    // Both ends are inclusive and held to the spans. m_Levels, and m_Words for the activity plot,
    // must already have one entry per span, as they are indexed unchecked.
    for (int k = std::max(first, 0); k <= last && k < static_cast<int>(m_Spans.size()); ++k) {
        const ColumnSpan& span = m_Spans[static_cast<std::size_t>(k)];
        if (span.Draws) m_Levels[static_cast<std::size_t>(k)] = MeasureColumn(*m_PSeries, span, m_bEnvelope, rms);
        if (IsActivityPlot()) m_Words[static_cast<std::size_t>(k)] = ColumnActivityWord(*m_PSeries, span);
    }
}

void SeriesPlotModel::BuildPoints() {
    m_Points = TracePoints(m_Spans, m_Levels, m_bEnvelope, *m_POptions, m_rcArea, m_nPointCapacity);
}

bool SeriesPlotModel::ComputeTrace() {
    const int w = m_rcArea.Width();
    if (m_PSeries == nullptr || m_nPointCapacity < w || w <= 0 || static_cast<int>(m_Spans.size()) < w) {
        return false;
    }
    // Sized before measuring, because MeasureColumns writes by index.
    m_Levels.assign(m_Spans.size(), ColumnLevels{});
    m_Words.assign(IsActivityPlot() ? m_Spans.size() : 0, 0);
    MeasureColumns(0, static_cast<int>(m_Spans.size()) - 1);
    BuildPoints();
    return true;
}

std::optional<std::pair<int, int>> SeriesPlotModel::ComputeTraceAfterSecond(int second) {
    if (m_Levels.empty()) {
        // No single column can be updated yet, so everything is measured and no pair is returned.
        // The caller gets the same answer when no column shows the second.
        ComputeTrace();
        return std::nullopt;
    }
    // Spans are in sample order: the columns whose span holds the second
    // lie together.
    const auto holds = [second](const ColumnSpan& span) { return span.From <= second && second < span.To; };
    const auto first = std::find_if(m_Spans.begin(), m_Spans.end(), holds);
    if (first == m_Spans.end()) return std::nullopt;
    const auto end = std::find_if_not(first, m_Spans.end(), holds);
    const int a = static_cast<int>(first - m_Spans.begin());
    const int b = static_cast<int>(end - m_Spans.begin()) - 1;
    // Measures again just the columns holding the new second. With spans 0 to 1, 0 to 108 and 108
    // to 216, second 150 touches column 2, while second 0 touches columns 0 and 1. The points are
    // then rebuilt as a whole from the stored levels.
    MeasureColumns(a, b);
    BuildPoints();
    return std::make_pair(a, b);
}

bool SeriesPlotModel::AcceptRefresh(float t) {
    // Without an interval, or without a positive time, each refresh is accepted and the last time
    // is not moved.
    if (m_POptions->IntervalFlag == 0 || !(t > 0.0f)) return true;
    // A time before the last refresh, as after midnight, starts the interval over; otherwise
    // refreshes would be refused until the clock caught up.
    if (t < m_fLastRefreshTime) m_fLastRefreshTime = 0.0f;
    if (t < m_fLastRefreshTime + m_POptions->IntervalSecs) return false;
    m_fLastRefreshTime = t;
    return true;
}

void SeriesPlotModel::RefreshStatistics(bool running, float t) {
    if (m_PSeries == nullptr) return;
    const bool noise = m_nSeriesIndex == kNoiseHistoryPlot;
    const float thresholdMax = m_POptions->ThresholdMax;
    const float thresholdMin = m_POptions->ThresholdMin;
    // May correct m_Range in place when the day is not running.
    const VisibleRange samples = StatisticsRange(running, t, m_Range);
    if (!(running && t > 0.0f)) {
        // Drops the running sums, so that the next running refresh counts the day from its start.
        m_DaySoFar = DaySoFar{};
        m_Statistics = ComputeStatistics(*m_PSeries, samples, m_nSeriesIndex, thresholdMax, thresholdMin);
        return;
    }
    // The day so far: count only the seconds not counted yet, unless it went
    // back (a clock set back) or the thresholds changed.
    if (samples.End < m_DaySoFar.End || thresholdMax != m_DaySoFar.ThresholdMax ||
        thresholdMin != m_DaySoFar.ThresholdMin) {
        m_DaySoFar = DaySoFar{};
    }
    m_DaySoFar.ThresholdMax = thresholdMax;
    m_DaySoFar.ThresholdMin = thresholdMin;
    for (int i = m_DaySoFar.End + 1; i <= samples.End; ++i) {
        // Each second is added once, which keeps a refresh cheap late in the day. A sample changed
        // after it was counted is not seen until the sums restart.
        m_DaySoFar.Sums.Add(SampleValue(*m_PSeries, i), noise, thresholdMax, thresholdMin);
    }
    m_DaySoFar.End = samples.End;
    m_Statistics = m_DaySoFar.Sums.Result(noise);
}

CursorValue SeriesPlotModel::YValueAt(PlotPoint point) const {
    if (!m_rcArea.Contains(point)) return {};
    return ValueAtRow(*m_POptions, m_rcArea, point.y);
}

std::optional<int> SeriesPlotModel::TraceRowAt(int x) const {
    if (m_PSeries == nullptr || m_nPointCapacity == 0 || m_Columns.empty()) return std::nullopt;
    const double t = TimeAtPixel(x);
    // Reads the one sample at the pixel's time, not the column's high or low, so over an envelope
    // the row may lie anywhere along the stroke.
    const float v = SampleValue(*m_PSeries, static_cast<int>(m_PSeries->SecondsToSampleCount(static_cast<float>(t))));
    return RowOfValue(*m_POptions, m_rcArea, v);
}

std::int32_t SeriesPlotModel::ActivityBitAt(PlotPoint point) const {
    if (!IsActivityPlot()) return 0;
    // The leading :: selects the free function; without it the name would mean this member.
    return ::ActivityBitAt(GetColumnActivityWords(), m_rcArea, point);
}

int SeriesPlotModel::ColumnOfSample(int sample) const {
    for (std::size_t k = 0; k < m_Spans.size(); ++k) {
        // The first match wins: when zoomed in, several columns show one sample and the leftmost
        // is returned. A sample outside the view gives -1.
        if (m_Spans[k].From <= sample && sample < m_Spans[k].To) return static_cast<int>(k);
    }
    return -1;
}

int SeriesPlotModel::ActivitySecondAt(int x, std::int32_t bit) const {
    const int second = static_cast<int>(TimeAtPixel(x));
    const int k = x - m_rcArea.left;
    if (m_PSeries == nullptr || bit == 0 || k < 0 || k >= static_cast<int>(m_Spans.size())) return second;
    // A column shows the samples since the one before it, not those from
    // its own time on: its time may lie past the end of the run it shows.
    const ColumnSpan& span = m_Spans[static_cast<std::size_t>(k)];
    for (int j = std::max(span.From, 0); j < span.To; ++j) {
        const auto bits = static_cast<std::int32_t>(m_PSeries->GetSampleValue(static_cast<std::uint32_t>(j), false));
        // The earliest second in the column with the bit set, so a click on a band leads to an
        // activity that is really there.
        if ((bits & bit) != 0) return j;
    }
    return second;
}

bool SeriesPlotModel::WholeDay() {
    if (m_PSeries == nullptr) return false;
    m_Range = {0, LastSampleIndex(m_PSeries)};
    return true;
}

bool SeriesPlotModel::ZoomIn2x() {
    const auto range = ::ZoomIn2x(m_Range);
    if (!range) return false;
    m_Range = *range;
    return true;
}

bool SeriesPlotModel::ZoomOut2x() {
    if (m_PSeries == nullptr) return false;
    m_Range = ::ZoomOut2x(m_Range);
    // The free function does not know the series' length, so the end is trimmed here.
    m_Range.End = std::min(m_Range.End, LastSampleIndex(m_PSeries));
    return true;
}

bool SeriesPlotModel::ZoomToPixels(int left, int right) {
    if (m_PSeries == nullptr) return false;
    // A drag from right to left selects the same window. A selection with too few samples leaves
    // the range unchanged.
    if (left > right) std::swap(left, right);
    const int a = static_cast<int>(m_PSeries->SecondsToSampleCount(static_cast<float>(TimeAtPixel(left))));
    const int b = static_cast<int>(m_PSeries->SecondsToSampleCount(static_cast<float>(TimeAtPixel(right))));
    const auto range = ZoomToSamples(a, b);
    if (!range) return false;
    m_Range = *range;
    return true;
}

std::optional<int> SeriesPlotModel::Scroll(int code, int thumbPosition, int barPosition) {
    const auto result = ScrollWindow(m_Range, LastSampleIndex(m_PSeries), code, thumbPosition, barPosition);
    if (!result) return std::nullopt;
    m_Range = result->Range;
    return result->Position;
}

bool SeriesPlotModel::Autoscale() {
    const auto range = AutoscaleRange(m_PSeries, m_Range.Start, m_Range.End, m_POptions->EnvelopeRms != 0);
    if (!range) return false;
    // Changes the shared options; the value ticks and trace points keep the old scale until
    // Validate and ComputeTrace run.
    m_POptions->PlotTop = range->first;
    m_POptions->PlotBottom = range->second;
    return true;
}

std::string SeriesPlotModel::CopyText() const {
    if (m_PSeries == nullptr) return {};
    return SeriesWindowText(*m_PSeries, m_Range);
}
