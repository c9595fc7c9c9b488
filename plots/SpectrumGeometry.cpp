/*
 * Does the arithmetic of the spectrum plot without drawing: it converts between pixels,
 * frequencies, bins and levels. BuildColumnTable gives each pixel column a frequency and a bin,
 * and the axis labels, traces, markers, cursors and zooming look up their positions in that table.
 * LevelScale does the same for the vertical direction, as a height above the area's bottom, and
 * the polylines combine the two. Further functions choose the level scale from the data, move the
 * visible bin range and limit what a live redraw repaints. Only ChangedStrips and RedrawThrottle
 * change state of their own from call to call.
 */
#include "plots/SpectrumGeometry.h"

#include "engine/SpectralData.h"
#include "plots/OverlayData.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The label step of a logarithmic frequency axis at f: the decade below it.
double FrequencyDecade(double f) {
    // The limits are strict, so a value on a decade already takes the larger step: 90 goes on to
    // 100, then 100 to 200. Zero steps by 1.
    if (f < 10.0) return 1.0;
    if (f < 100.0) return 10.0;
    if (f < 1000.0) return 100.0;
    if (f < 10000.0) return 1000.0;
    if (f < 100000.0) return 10000.0;
    if (f < 1000000.0) return 100000.0;
    return 10000.0;
}

// The label step of a linear frequency axis: the largest round step that
// leaves at least 4 labels on the span.
double LinearFrequencyStep(double span) {
    // Tried from the largest down, so the first that fits wins: a span of 1000 fails with 500 (2
    // steps) and takes 200 (5 steps). Spans under 4 fit none and end with 1.
    constexpr double kSteps[] = {10000, 5000, 1000, 500, 200, 100, 50, 20, 10, 5, 2, 1};
    for (double step : kSteps) {
        if (span / step >= 4.0) return step;
    }
    return 1.0;
}

std::string FrequencyLabelText(double f, double span) {
    // The number of decimals follows the span, not the value, so that neighbouring labels stay
    // distinct: 1500 reads "1.5k" on a span of 1000 but "1.500k" on a span of 5.
    if (f == 0.0) return "0.0";
    const bool kilo = f >= 1000.0;
    const double shown = kilo ? f / 1000.0 : f;
    if (span < 10.0) return platform::Format(kilo ? "%1.3fk" : "%1.3f", shown);
    if (span < 100.0) return platform::Format(kilo ? "%1.2fk" : "%1.2f", shown);
    return platform::Format(kilo ? "%1.1fk" : "%1.0f", shown);
}

// Empties the text of every label closer than gap pixels to the kept label
// before it, in the order given (labels ordered by increasing position).
void ThinAscending(std::vector<AxisLabel>& labels, int gap) {
    // The distance is measured from the last label that kept its text, not from the last entry.
    // With a gap of 13, positions 0, 8, 16, 24, 32 keep 0, 16 and 32. Entries stay in the list
    // without text, so their positions remain available.
    bool kept = false;
    int keptPosition = 0;
    for (AxisLabel& label : labels) {
        if (kept && label.position - keptPosition < gap) {
            label.text.clear();
        } else {
            kept = true;
            keptPosition = label.position;
        }
    }
}

double LinearLevelStep(double r) {
    // The limits lie a little above the decades so that a range rounded slightly upwards keeps its
    // step: 10 gives steps of 1 and thus 11 labels, 20 gives steps of 10.
    if (r <= 1.1e-7) return 1e-8;
    if (r <= 1.1e-6) return 1e-7;
    if (r <= 1.1e-5) return 1e-6;
    if (r <= 1.1e-4) return 1e-5;
    if (r <= 0.0011) return 1e-4;
    if (r <= 0.011) return 0.001;
    if (r <= 0.11) return 0.01;
    if (r <= 1.01) return 0.1;
    if (r <= 10.01) return 1.0;
    if (r <= 100.01) return 10.0;
    if (r <= 1000.01) return 100.0;
    if (r <= 10000.01) return 1000.0;
    if (r <= 100000.01) return 10000.0;
    if (r <= 1000000.01) return 100000.0;
    return 1000000.0;
}

double DbLevelStep(double r) {
    // Steps run 1, 2, 5 per decade, which gives 11 labels for ranges of 10, 20, 50 or 100 dB.
    // Beyond 50 dB the step stays 10, so 200 dB gives 21 and leaves the rest to the thinning.
    if (r <= 0.11) return 0.01;
    if (r <= 1.01) return 0.1;
    if (r <= 2.01) return 0.2;
    if (r <= 5.01) return 0.5;
    if (r <= 10.01) return 1.0;
    if (r <= 20.01) return 2.0;
    if (r <= 50.01) return 5.0;
    return 10.0;
}

// The label step of a logarithmic level axis at v (v slightly raised, so
// that a value on a decade steps by that decade).
double LevelDecade(double v) {
    constexpr double kLimits[] = {1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0,
                                  1000000.0};
    for (double limit : kLimits) {
        // The first limit above v is the end of its decade, and a tenth of it is the step: 0.02
        // finds 0.1 and steps by 0.01.
        if (v < limit) return limit / 10.0;
    }
    return 10000.0;
}

// Pixels are whole: values beyond the int range never reach a conversion.
int TruncateToInt(double value) {
    // The negated comparison also catches NaN, whose conversion to int would be undefined.
    if (!(value > -1e9)) return -1000000000;
    if (value > 1e9) return 1000000000;
    return static_cast<int>(value);
}

bool CoversArea(const std::vector<PlotColumn>& columns, const PixelRect& area) {
    // The polyline builders index the table by pixel column up to the area's width, so a shorter
    // table must be turned away here. Extra columns do no harm.
    return area.Width() > 0 && area.Height() > 0 && columns.size() >= static_cast<std::size_t>(area.Width());
}

}  // namespace

// ---- frequency axis -----------------------------------------------------------------

float ColumnScale(std::int32_t fftSize, std::int32_t samplingRate, bool quefrency) {
    if (!quefrency || samplingRate == 0) return 1.0f;
    // Dividing twice keeps the whole calculation in double; the square of the rate as a 32-bit
    // integer would overflow from 46341 on. A size of 1024 at a rate of 1000 gives 1.024.
    return static_cast<float>(static_cast<double>(fftSize) * 1000.0 / samplingRate / samplingRate);
}

std::vector<PlotColumn> BuildColumnTable(const SpectralData& trace, int freqScaleType, float startFreq,
                                         float stopFreq, int width, float q) {
    std::vector<PlotColumn> columns;
    // One column has no span, and the divisions by n - 1 below need at least two.
    if (width <= 1) return columns;
    columns.resize(static_cast<std::size_t>(width));
    const double s = static_cast<double>(startFreq) * q;
    const double e = static_cast<double>(stopFreq) * q;
    const int n = width;
    if (freqScaleType == 0) {
        // The n columns include both ends: 0 to 1000 over 101 columns advances by 10 per column.
        for (int i = 0; i < n; ++i) columns[static_cast<std::size_t>(i)].value = static_cast<float>(s + i * (e - s) / (n - 1));
    } else if (freqScaleType == 1 || freqScaleType == 2) {
        // An end at or below zero has no logarithm and is treated as 1 for the spacing. The exact
        // ends are written back afterwards, which also removes the rounding of log and pow; with a
        // start of 0, column 0 holds 0 and column 1 a value just above 1.
        const double l0 = s > 0.0 ? std::log10(s) : 0.0;
        const double l1 = e > 0.0 ? std::log10(e) : 0.0;
        for (int i = 0; i < n; ++i) {
            columns[static_cast<std::size_t>(i)].value = static_cast<float>(std::pow(10.0, l0 + i * (l1 - l0) / (n - 1)));
        }
        columns.front().value = static_cast<float>(s);
        columns.back().value = static_cast<float>(e);
    } else {
        // An unknown scale type returns the table at full width but without values or bins.
        return columns;
    }
    // The stored values are axis values, already multiplied by q; the trace is asked with the
    // plain frequency, hence the division.
    for (PlotColumn& c : columns) c.bin = static_cast<std::int32_t>(trace.FrequencyToBin(static_cast<float>(c.value / q)));
    if (freqScaleType != 0) {
        // The first column joins the second one's bin, so it opens no group of its own in the
        // polylines. It must be copied before the last bin is raised, because with two columns
        // they are the same entry.
        columns.front().bin = columns[1].bin;
        columns.back().bin += 1;
    }
    return columns;
}

int ColumnOfValue(const std::vector<PlotColumn>& columns, float value) {
    if (columns.size() < 2) return kNoColumn;
    // The first i whose right neighbour reaches value; it holds value when
    // its own value is not above it.
    const auto next = std::lower_bound(columns.begin() + 1, columns.end(), value,
                                       [](const PlotColumn& c, float v) { return c.value < v; });
    // The table must ascend for this search. A value equal to a column's own belongs to the column
    // on its left: with 0, 10, 20 the value 10 gives column 0 and 20 gives column 1. Only the
    // first column also holds its own value. Anything above the last or below the first gives
    // kNoColumn.
    if (next == columns.end()) return kNoColumn;
    const auto i = static_cast<std::size_t>(next - columns.begin()) - 1;
    return columns[i].value <= value ? static_cast<int>(i) : kNoColumn;
}

int BinOfColumn(const std::vector<PlotColumn>& columns, int column) {
    // Columns outside the table read as bin 1. TraceValueAtColumn relies on this when it asks for
    // the neighbour left of column 0.
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return 1;
    return columns[static_cast<std::size_t>(column)].bin;
}

float ValueOfColumn(const std::vector<PlotColumn>& columns, int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns.size()) return 0.0f;
    return columns[static_cast<std::size_t>(column)].value;
}

std::vector<AxisLabel> BuildFrequencyLabels(const std::vector<PlotColumn>& columns, float startFreq, float stopFreq,
                                            float q, int freqScaleType, bool printing) {
    std::vector<AxisLabel> labels;
    if (columns.size() < 2) return labels;
    const double lo = static_cast<double>(startFreq) * q;
    const double hi = static_cast<double>(stopFreq) * q;
    const double span = hi - lo;
    const std::size_t room = columns.size() - 1;
    const bool logarithmic = freqScaleType == 1 || freqScaleType == 2;

    // Each walk starts with an empty list, so the second call below replaces the first one's
    // labels entirely.
    const auto walk = [&](bool linearSteps) {
        labels.clear();
        const double linearStep = LinearFrequencyStep(span);
        // The logarithmic walk takes its first step from lo's decade: lo = 35 starts at 30, which
        // is skipped as below lo, and 40 gets the first label.
        const double firstStep = linearSteps ? linearStep : FrequencyDecade(std::max(lo, 0.0));
        // Values below lo carry no label: start on the round value below it.
        double f = std::floor(std::max(lo, 0.0) / firstStep) * firstStep;
        std::size_t i = 0;  // the column search moves right with f
        // The limit on the number of labels also ends the walk when a wide span would give more
        // labels than there are columns.
        while (f <= hi && labels.size() < room) {
            if (f >= lo) {
                while (i + 1 < columns.size() && static_cast<double>(columns[i + 1].value) < f) ++i;
                if (i + 1 < columns.size() && static_cast<double>(columns[i].value) <= f) {
                    labels.push_back({static_cast<std::int32_t>(i), FrequencyLabelText(f, span)});
                }
            }
            // On the logarithmic scale the step is looked up again at each value, so it grows when
            // a decade is crossed.
            f += linearSteps ? linearStep : FrequencyDecade(f);
        }
    };
    walk(!logarithmic);
    // A short logarithmic range has too few decade steps: 200 to 450 gives only 200, 300 and 400.
    // The linear walk then takes steps of 50 and gives six labels, still placed by the logarithmic
    // column table.
    if (logarithmic && labels.size() < 4) walk(true);

    // From the right: a text too close to the kept one at its right goes.
    const int gap = printing ? 300 : 30;
    bool kept = false;
    int keptColumn = 0;
    // Going from the right keeps the text of the highest frequency. With a gap of 30, positions 0,
    // 20, 45, 80 keep 80, 45 and 0, and 20 loses its text; a distance of exactly 30 is enough.
    for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
        if (kept && it->position > keptColumn - gap) {
            it->text.clear();
        } else {
            kept = true;
            keptColumn = it->position;
        }
    }
    return labels;
}

// ---- level axis -------------------------------------------------------------------

LevelScale::LevelScale(int ampScaleType, float plotTop, float plotRange, bool coherence)
    : m_nAmpScaleType(ampScaleType), m_bCoherence(coherence), m_fTop(plotTop), m_fRange(plotRange) {
    // Replaces bounds that would divide by zero or have no logarithm. For type 2 m_fRange is the
    // bottom value itself, not a distance, so it must be positive and below the top. Type 1 is
    // left as given; IsDrawable turns down a range that isn't positive.
    if (ampScaleType == 0 && !(m_fTop > 0.0f)) m_fTop = 1.0f;
    if (ampScaleType == 2) {
        if (!(m_fTop > 0.0f)) m_fTop = 10.0f;
        if (!(m_fRange > 0.0f) || !(m_fRange < m_fTop)) m_fRange = 1e-6f;
    }
}

bool LevelScale::IsDrawable() const {
    if (m_bCoherence) return true;
    switch (m_nAmpScaleType) {
    case 1: return m_fRange > 0.0f;
    // It can still fail: for a top under 1e-6, the substituted floor of 1e-6 lies above it.
    case 2: return m_fTop > m_fRange;  // both positive by construction
    default: return true;
    }
}

std::optional<int> LevelScale::Height(float value, int areaHeight, int lowest, int highest) const {
    // The result is in pixels upwards from the area's bottom, and no value comes back only for a
    // scale that can't be drawn.
    if (!IsDrawable()) return std::nullopt;
    const double v = value;
    const double h = areaHeight;
    double height;
    if (m_bCoherence) {
        // Coherence runs from 0 to 1.2, whatever top and range say, so that 1.0 lies below the
        // upper edge.
        height = h * v / 1.2;
    } else if (m_nAmpScaleType == 1) {
        // Top 0 and range 100 on 200 pixels put -50 at (-50 - 0 + 100) x 200 / 100 = 100.
        height = (v - m_fTop + m_fRange) * h / m_fRange;
    } else if (m_nAmpScaleType == 2) {
        const double lt = 10.0 * std::log10(static_cast<double>(m_fTop));
        const double lb = 10.0 * std::log10(static_cast<double>(m_fRange));
        // Zero and negative values have no logarithm; the smallest positive float stands in for
        // them and normally ends at the lowest height through the clamp.
        const double positive = v > 0.0 ? v : std::numeric_limits<float>::denorm_min();
        // With top 10 and bottom 0.001 the ends are 10 and -30; the value 0.1 is -10, so on 200
        // pixels it stands at 20 x 200 / 40 = 100.
        height = (10.0 * std::log10(positive) - lb) * h / (lt - lb);
    } else {
        height = h * v / m_fTop;
    }
    // NaN passes through std::clamp unchanged and must be replaced before the conversion to int.
    // Infinite heights are handled by the clamp.
    if (std::isnan(height)) height = lowest;
    // std::clamp needs its limits in order, so highest is raised to lowest in areas too small for
    // both.
    height = std::clamp(height, static_cast<double>(lowest), static_cast<double>(std::max(lowest, highest)));
    return static_cast<int>(height);
}

float LevelScale::ValueAt(int d, int areaHeight) const {
    // The inverse of Height, without its limits: 100 of 200 pixels on a scale with top 0 and range
    // 100 gives -50 again. Heights outside the area extrapolate. The area height is a divisor, so
    // zero is refused.
    if (!IsDrawable() || areaHeight <= 0) return 0.0f;
    const double dd = d;
    const double h = areaHeight;
    if (m_bCoherence) return static_cast<float>(dd * 1.2 / h);
    switch (m_nAmpScaleType) {
    case 1: return static_cast<float>(m_fTop - m_fRange + dd * m_fRange / h);
    case 2: {
        const double lt = 10.0 * std::log10(static_cast<double>(m_fTop));
        const double lb = 10.0 * std::log10(static_cast<double>(m_fRange));
        return static_cast<float>(std::pow(10.0, (dd * (lt - lb) / h + lb) / 10.0));
    }
    default: return static_cast<float>(dd * m_fTop / h);
    }
}

LevelScale TakeLevelScale(SpectrumPlotOptions& options, int ampScaleType, bool coherence) {
    // The corrected linear top is written back, so the options agree with the scale that is drawn.
    // Corrections for type 2 stay inside the LevelScale.
    if (ampScaleType == 0 && !(options.PlotTop > 0.0f)) options.PlotTop = 1.0f;
    return LevelScale(ampScaleType, options.PlotTop, options.PlotRange, coherence);
}

bool IsCoherenceArea(int channelProcessing, int area) {
    // Processing 10 makes coherence of whichever area is asked; 11 and 12 only of area 2.
    return channelProcessing == 10 || ((channelProcessing == 11 || channelProcessing == 12) && area == 2);
}

std::vector<AxisLabel> BuildLevelLabels(const LevelScale& scale, int areaHeight, const AxisNumberFormat& format,
                                        bool printing) {
    std::vector<AxisLabel> labels;
    if (areaHeight <= 0) return labels;
    // Label positions count downwards from the area's top, the opposite of the heights that
    // LevelScale returns.
    const double h = areaHeight;
    if (scale.IsCoherence()) {
        // (1.2 - v) x H / 1.2 with v = 1.2 - 0.1 k, in whole numbers.
        for (int k = 0; k <= 12; ++k) {
            labels.push_back({TruncateToInt(k * h / 12.0), platform::Format("%3.2f", (12 - k) / 10.0)});
        }
        ThinAscending(labels, 10);
        return labels;
    }
    // On the screen the readout font's labels are 14 pixels high, their
    // last row the font's line gap: 13 pixels apart they do not overlap.
    const int gap = printing ? 120 : 13;
    if (scale.AmpScaleType() == 2) {
        if (!scale.IsDrawable()) return labels;
        const double top = scale.Top();
        const double bottom = scale.Range();
        const double lt = 10.0 * std::log10(top);
        const double lb = 10.0 * std::log10(bottom);
        const auto positionOf = [&](double v) { return h - (10.0 * std::log10(v) - lb) * h / (lt - lb); };
        const std::size_t most = areaHeight > 1 ? static_cast<std::size_t>(areaHeight - 1) : 0;
        double v = bottom;
        // Walks upwards from the bottom value, one decade step at a time: 0.01, 0.02 up to 0.1,
        // then 0.2 up to 1. The count limit ends the walk when there would be more labels than
        // pixel rows.
        while (labels.size() < most) {
            const double position = positionOf(v);
            if (position >= 0.0) labels.push_back({TruncateToInt(position), format(static_cast<float>(v))});
            // The slight raise puts a value that rounding left just below a decade, such as
            // 0.0999999, into the decade that begins there.
            const double step = LevelDecade(v * 1.00001);
            double next = v + step;
            // Stay on whole multiples of the step where the sum drifts off them.
            const double whole = std::round(next / step) * step;
            if (std::abs(next - whole) < step * 1e-6) next = whole;
            if (next > top) {
                // The top gets a label even when it is not on a step. If the walk has labelled it
                // already, the two entries share a pixel and the thinning empties one of them.
                if (labels.size() < most) labels.push_back({TruncateToInt(positionOf(top)), format(static_cast<float>(top))});
                break;
            }
            v = next;
        }
        // Thinned from the top label downwards.
        std::reverse(labels.begin(), labels.end());
        ThinAscending(labels, gap);
        return labels;
    }
    // For type 1 the axis covers Range, while the linear axis runs from 0 to the top, so the top
    // is its range.
    const double r = scale.AmpScaleType() == 1 ? scale.Range() : scale.Top();
    if (!(r > 0.0)) return labels;
    const double top = scale.Top();
    const double step = scale.AmpScaleType() == 1 ? DbLevelStep(r) : LinearLevelStep(r);
    // The small addition keeps the last label when the quotient falls just short: 9.9999999 counts
    // as 10 and gives 11 labels. The extra one is the label at the top itself.
    const auto count = static_cast<long long>(std::floor(r / step + 1e-6)) + 1;
    for (long long k = 0; k < count; ++k) {
        // (top - v) x H / R with v = top - k x step, without the rounding of
        // the subtraction (a label 1 pixel off its place).
        const double below = static_cast<double>(k) * step;
        labels.push_back({TruncateToInt(below * h / r), format(static_cast<float>(top - below))});
    }
    ThinAscending(labels, gap);
    return labels;
}

// ---- traces -----------------------------------------------------------------------

std::vector<PlotPoint> BuildTracePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area,
                                          int plotType, const LevelScale& scale, const RangeValue& valueOfRange,
                                          std::size_t capacity) {
    std::vector<PlotPoint> points;
    BuildTracePolyline(columns, area, plotType, scale, valueOfRange, capacity, points);
    return points;
}

void BuildTracePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area, int plotType,
                        const LevelScale& scale, const RangeValue& valueOfRange, std::size_t capacity,
                        std::vector<PlotPoint>& points) {
    // Clearing keeps the vector's memory, so a caller that passes the same vector at each redraw
    // avoids new allocations.
    points.clear();
    if (!CoversArea(columns, area) || !scale.IsDrawable() || capacity == 0) return;
    const int width = area.Width();
    const int height = area.Height();
    const int bottom = area.bottom;
    points.reserve(std::min<std::size_t>(capacity, static_cast<std::size_t>(width) * 4));

    // Neighbouring columns with the same bin form a group that is drawn once. hp is the height of
    // the group still open, starting at previousColumn; it is drawn when the next group begins,
    // while h waits for its turn. The heights are dereferenced without a test, which rests on the
    // IsDrawable check at the entry.
    int previousBin = columns[0].bin;
    int previousColumn = 0;
    int hp = *scale.TraceHeight(valueOfRange(previousBin, previousBin), height);
    switch (plotType) {
    case PlotTypeLine: points.push_back({area.left - 1, bottom - hp}); break;
    case PlotTypeBar: points.push_back({area.left, bottom}); break;
    default: points.push_back({area.left, bottom - hp}); break;
    }
    for (int i = 1; i < width; ++i) {
        const int bin = columns[static_cast<std::size_t>(i)].bin;
        // The last column goes on even without a new bin, because otherwise the last group would
        // never be drawn.
        if (bin == previousBin && i != width - 1) continue;
        const int h = *scale.TraceHeight(valueOfRange(previousBin, bin), height);
        const int x = area.left + i;
        const int w = i - previousColumn;
        switch (plotType) {
        case PlotTypeLine:
            // Puts the point in the middle of the finished group: for columns 0 to 2, i is 3 and w
            // is 3, so x - 1 - w / 2 is column 1.
            if (points.size() < capacity) points.push_back({x - 1 - w / 2, bottom - hp});
            break;
        case PlotTypeBar:
            // A bar is added whole or not at all. BandBarRects counts on this layout: one starting
            // point, then three points per bar.
            if (points.size() + 4 <= capacity) {
                points.push_back({x - w, bottom - hp});
                points.push_back({x, bottom - hp});
                points.push_back({x, bottom});
            }
            break;
        default:
            if (points.size() + 3 <= capacity) {
                // The step has only its two upper corners; the line to the next group's first
                // point forms the vertical edge.
                points.push_back({x - w, bottom - hp});
                points.push_back({x, bottom - hp});
            }
            break;
        }
        previousBin = bin;
        previousColumn = i;
        hp = h;
    }
}

std::vector<PixelRect> BandBarRects(const std::vector<PlotPoint>& bars) {
    std::vector<PixelRect> rects;
    // Point 0 is the start on the base line; bar k has its top left at 3k + 1, top right at 3k + 2
    // and base at 3k + 3. A bar without all its points is skipped.
    for (std::size_t k = 0; 3 * k + 3 < bars.size(); ++k) {
        const PlotPoint& topLeft = bars[3 * k + 1];
        const PlotPoint& base = bars[3 * k + 3];
        // One pixel is left free on each side, so adjoining bars stay apart: a bar from x = 10 to
        // 14 fills 11 up to 13.
        rects.push_back({topLeft.x + 1, topLeft.y, base.x - 1, base.y});
    }
    return rects;
}

std::vector<PlotPoint> BuildCurvePolyline(const std::vector<PlotColumn>& columns, const PixelRect& area,
                                          const TOverlayData& curve, const SpectralData& trace, const LevelScale& scale,
                                          bool bandScale, int plotType) {
    std::vector<PlotPoint> points;
    if (!CoversArea(columns, area) || !scale.IsDrawable()) return points;
    const int width = area.Width();
    const int height = area.Height();
    const int bottom = area.bottom;
    points.reserve(static_cast<std::size_t>(width) * 4);

    // On these plots the curve is drawn as steps that change where the trace's bins change, so it
    // lines up with the bars. The logarithmic level scale and the other plot types go on to the
    // point per column below.
    if (bandScale && (plotType == PlotTypeBar || plotType == PlotTypeSteppedBar) && scale.AmpScaleType() != 2) {
        const auto heightOfBin = [&](int bin) {
            return *scale.TraceHeight(curve.GetValueAt(trace.BinToFrequency(bin)), height);
        };
        int previousBin = columns[0].bin;
        int hp = heightOfBin(previousBin);
        points.push_back({area.left - 1, bottom - hp});
        for (int i = 1; i < width; ++i) {
            const int bin = columns[static_cast<std::size_t>(i)].bin;
            if (bin == previousBin && i != width - 1) continue;
            const int h = heightOfBin(bin);
            const int x = area.left + i;
            // Two points at the same x make the vertical edge: first the height of the bin that
            // ends, then that of the one that begins.
            points.push_back({x - 1, bottom - hp});
            points.push_back({x - 1, bottom - h});
            previousBin = bin;
            hp = h;
        }
        // The curve usually needs far fewer points than the four per column reserved, and the
        // spare memory is given back.
        points.shrink_to_fit();
        return points;
    }

    float previousFrequency = 0.0f;
    for (int i = 0; i < width; ++i) {
        const float f = columns[static_cast<std::size_t>(i)].value;
        // Without bands the maximum since the previous column is taken, so a narrow peak between
        // two columns still shows. Bands are read at the column's own frequency.
        const float value = bandScale ? curve.GetValueAt(f) : curve.GetMaxInRange(previousFrequency, f);
        previousFrequency = f;
        const int h = *scale.TraceHeight(value, height);
        // The first value is used twice, at left - 1 and left, and the last column adds no point;
        // the curve therefore has one point per column of width.
        if (i == 0) points.push_back({area.left - 1, bottom - h});
        if (i < width - 1) points.push_back({area.left + i, bottom - h});
    }
    points.shrink_to_fit();
    return points;
}

std::vector<std::vector<PlotPoint>> SplitPolylineInHalves(const std::vector<PlotPoint>& points) {
    std::vector<std::vector<PlotPoint>> halves;
    const std::size_t n = points.size();
    if (n < 2) return halves;
    const std::size_t half = n / 2;
    halves.emplace_back(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(half));
    // The second half starts at the last point of the first, so the line has no gap: five points
    // split into 0 to 1 and 1 to 4.
    halves.emplace_back(points.begin() + static_cast<std::ptrdiff_t>(half - 1), points.end());
    return halves;
}

// ---- what a live redraw draws again ---------------------------------------------------

ChangedStrips::ChangedStrips(const PixelRect& area, int stripWidth) : m_Area(area), m_nStripWidth(std::max(stripWidth, 1)) {
    // Rounded up so that a narrower last strip covers the rest: a width of 100 with strips of 16
    // gives 7.
    const int strips = area.IsEmpty() ? 0 : (area.Width() + m_nStripWidth - 1) / m_nStripWidth;
    // A top above every pixel and a bottom below every pixel mark a strip as untouched, and the
    // first segment replaces both without a special case.
    m_Top.assign(static_cast<std::size_t>(strips), std::numeric_limits<int>::max());
    m_Bottom.assign(static_cast<std::size_t>(strips), std::numeric_limits<int>::min());
}

void ChangedStrips::AddPolyline(const std::vector<PlotPoint>& points, int reach) {
    if (m_Top.empty()) return;
    const int lastStrip = static_cast<int>(m_Top.size()) - 1;
    for (std::size_t k = 1; k < points.size(); ++k) {
        const PlotPoint& p = points[k - 1];
        const PlotPoint& q = points[k];
        // reach widens the segment for the thickness of the pen. Positions are taken relative to
        // the area so that a division by the strip width gives the strip.
        const int left = std::min(p.x, q.x) - reach - m_Area.left;
        const int right = std::max(p.x, q.x) + reach - m_Area.left;  // included
        if (right < 0 || left >= m_Area.Width()) continue;
        const int top = std::min(p.y, q.y) - reach;
        const int bottom = std::max(p.y, q.y) + reach + 1;
        const int first = std::max(left, 0) / m_nStripWidth;
        const int last = std::min(right / m_nStripWidth, lastStrip);
        for (int s = first; s <= last; ++s) {
            const auto i = static_cast<std::size_t>(s);
            // Spans only grow, so the old and the new polyline can be added one after the other
            // and the strips cover both. A sloping segment counts with its full height in every
            // strip it crosses.
            m_Top[i] = std::min(m_Top[i], top);
            m_Bottom[i] = std::max(m_Bottom[i], bottom);
        }
    }
}

std::vector<PixelRect> ChangedStrips::Rects(int joinPixels) const {
    std::vector<PixelRect> rects;
    long long needed = 0;  // the pixels of the strips in the last rectangle
    for (std::size_t i = 0; i < m_Top.size(); ++i) {
        const int top = std::max(m_Top[i], m_Area.top);
        const int bottom = std::min(m_Bottom[i], m_Area.bottom);
        // Skips untouched strips, whose top is still above their bottom, and those whose change
        // lies outside the area.
        if (top >= bottom) continue;
        const int left = m_Area.left + static_cast<int>(i) * m_nStripWidth;
        const int right = std::min(left + m_nStripWidth, m_Area.right);
        const PixelRect strip{left, top, right, bottom};
        const long long pixels = static_cast<long long>(strip.Width()) * strip.Height();
        if (!rects.empty()) {
            const PixelRect& run = rects.back();
            const PixelRect joined{run.left, std::min(run.top, top), right, std::max(run.bottom, bottom)};
            // Joins strips while the pixels repainted without need stay within joinPixels. Two
            // strips 16 wide, 10 and 20 high with the same top, need 480 pixels and join to 640,
            // so they join from a limit of 160. needed sums the strips themselves, so the waste of
            // earlier joins and of skipped strips counts every time.
            if (static_cast<long long>(joined.Width()) * joined.Height() - (needed + pixels) <= joinPixels) {
                rects.back() = joined;
                needed += pixels;
                continue;
            }
        }
        rects.push_back(strip);
        needed = pixels;
    }
    return rects;
}

// ---- markers ------------------------------------------------------------------------

float MarkerValue(const SpectralData& trace, float markerFreq, bool velocity, bool markPeakHold) {
    const int bin = static_cast<int>(trace.FrequencyToBin(markerFreq));
    if (velocity) return markPeakHold ? trace.GetCheckedVelocityAtBin(bin) : trace.GetVelocityAtBin(bin);
    return markPeakHold ? trace.GetPeakHoldValue(bin) : trace.GetAmplitudeInUnits(bin, 0);
}

std::optional<PlotPoint> MarkerTip(const std::vector<PlotColumn>& columns, const PixelRect& area, float markerFreq,
                                   float value, const LevelScale& scale) {
    const std::optional<int> h = scale.TraceHeight(value, area.Height());
    if (!h) return std::nullopt;
    // The tip stands one pixel above the trace's height, so the marker doesn't cover the line.
    return PlotPoint{area.left + ColumnOfValue(columns, markerFreq), area.bottom - *h - 1};
}

std::vector<PlotPoint> MarkerTriangle(PlotPoint tip) {
    // The tip comes again at the end to close the outline, which points down at the trace.
    return {tip, {tip.x - 3, tip.y - 8}, {tip.x + 3, tip.y - 8}, tip};
}

// Starts on the triangle's upper edge, 8 pixels above the tip, and rises 12 more.
std::pair<PlotPoint, PlotPoint> MarkerStem(PlotPoint tip) { return {{tip.x, tip.y - 8}, {tip.x, tip.y - 20}}; }

// Right and bottom are exclusive, hence the 4 and the 1: the rectangle is 7 by 21 pixels and holds
// triangle and stem.
PixelRect MarkerGlyphRect(PlotPoint tip) { return {tip.x - 3, tip.y - 20, tip.x + 4, tip.y + 1}; }

std::string MarkerLabelText(int labelType, float frequency, float value, bool dbScale, const std::string& custom) {
    const double f = frequency;
    const double v = value;
    std::string text;
    switch (labelType) {
    case 0: return text;
    case 1: text = platform::Format("%3.2f Hz", f); break;
    case 2: text = platform::Format(dbScale ? "%3.2f dB" : "%3.2f", v); break;
    case 3: text = platform::Format(dbScale ? "%3.2f Hz/%3.2f dB" : "%3.2f Hz/%3.2f", f, v); break;
    case 4: text = custom.substr(0, 29); break;
    default: break;
    }
    // Only type 0 returns an empty text. An empty custom label becomes a blank, so callers can
    // tell it from a marker without a label.
    return text.empty() ? " " : text;
}

// The text's last row meets the stem's upper end: with the tip at 100 and a font height of 15 the
// label covers rows 66 to 80, and the stem ends at 80.
int MarkerLabelTop(PlotPoint tip, int fontHeight) { return tip.y - fontHeight - 19; }

PixelRect MarkerLabelFrame(PlotPoint tip, int fontHeight, int textWidth, int textHeight) {
    const int left = tip.x - textWidth / 2;
    const int top = MarkerLabelTop(tip, fontHeight);
    return {left - 2, top, left + textWidth + 2, top + textHeight - 1};
}

// ---- cursor hooks -------------------------------------------------------------------

int HarmonicCount(float cursorFrequency, float stopFreq) {
    // Counts the multiples of the cursor frequency up to stopFreq: 300 Hz below 1000 Hz gives 3.
    // The limit of 65535 is applied in double, since the quotient of a tiny frequency would not
    // fit an int.
    if (!(cursorFrequency > 0.0f)) return 0;
    const double n = std::trunc(static_cast<double>(stopFreq) / cursorFrequency);
    if (!(n > 0.0)) return 0;
    return n > 65535.0 ? 65535 : static_cast<int>(n);
}

int LowerSidebandColumn(const std::vector<PlotColumn>& columns, float f1, float f2, int n) {
    // Adds n spacings to f1, whichever of the two frequencies is larger: 100, 110 and n = 2 look
    // up 120.
    return ColumnOfValue(columns, f1 + static_cast<float>(n) * std::abs(f2 - f1));
}

int UpperSidebandColumn(const std::vector<PlotColumn>& columns, float f1, float f2, int n) {
    // Subtracts the spacings instead: 100, 110 and n = 2 look up 80.
    return ColumnOfValue(columns, f1 - static_cast<float>(n) * std::abs(f2 - f1));
}

float TraceValueAtColumn(const std::vector<PlotColumn>& columns, int column, const RangeValue& valueOfRange) {
    // Asks for the bins from the left neighbour's to this column's, the same kind of range as in
    // BuildTracePolyline, so that a readout agrees with the drawn line.
    return valueOfRange(BinOfColumn(columns, column - 1), BinOfColumn(columns, column));
}

std::optional<int> SnapToLevel(const PixelRect& area, float value, const LevelScale& scale) {
    const std::optional<int> h = scale.TraceHeight(value, area.Height());
    if (!h) return std::nullopt;
    return std::clamp(area.bottom - *h, area.top, area.bottom);
}

int YReadoutFormat(int ampScaleType, float value) {
    if (ampScaleType == 1) return 2;
    // Negative values are below 0.01 as well and take the same format as small ones.
    return value < 0.01f ? 100 : 3;
}

std::string SpectrumCursorValuesText(float frequency, float amplitude) {
    return platform::Format("Freq=\t%5.4f\r\nAmp=\t%5.4f\r\n", static_cast<double>(frequency),
                            static_cast<double>(amplitude));
}

// ---- autoscale --------------------------------------------------------------------------

std::optional<ScaleBounds> AutoscaleTrace(SpectralData& trace, const AutoscaleRequest& r, ScaleBounds start) {
    double largest;
    double smallest;
    if (r.velocity) {
        // For live velocity the total over the range sets the top, not the largest single bin.
        largest = r.peakHold ? trace.GetCheckedMaxVelocityInRange(r.firstBin, r.lastBin)
                             : trace.GetTotalVelocity(r.firstBin, r.lastBin, static_cast<std::int16_t>(r.ampScaleType));
        // The bottom comes from the velocities drawn, not the accelerations.
        // The last analysis bin has no velocity and is left out.
        smallest = std::numeric_limits<double>::max();
        const int end = std::min(r.lastBin, static_cast<int>(trace.GetLastBin()) - 1);
        for (int bin = std::max(r.firstBin, 0); bin <= end; ++bin) smallest = std::min<double>(smallest, trace.GetVelocityAtBin(bin));
        // No bin in the range leaves the starting value in place, and the bottom then falls back
        // to 0.
        if (smallest == std::numeric_limits<double>::max()) smallest = 0.0;
    } else {
        if (r.peakHold) {
            largest = r.powerMeter ? trace.GetPeakHoldOverallLevel() : trace.GetPeakHoldMaxInRange(r.firstBin, r.lastBin);
        } else {
            float frequency = 0.0f, amplitude = 0.0f;
            trace.FindPeaks(r.firstBin, r.lastBin, &frequency, &amplitude, 0);
            largest = amplitude;
        }
        // With the power meter shown its bar has to fit too, so the overall levels can raise the
        // top but never lower it.
        if (r.powerMeter) {
            largest = std::max<double>(largest, trace.GetOverallLevel());
            if (r.peakHold) largest = std::max<double>(largest, trace.GetPeakHoldOverallLevel());
        }
        float frequency = 0.0f, amplitude = 0.0f;
        trace.FindMinimumInRange(r.firstBin, r.lastBin, &frequency, &amplitude);
        smallest = amplitude;
    }
    return AutoscaleBounds(r.ampScaleType, largest, smallest, start);
}

std::optional<ScaleBounds> AutoscaleBounds(int ampScaleType, double largest, double smallest, ScaleBounds start) {
    ScaleBounds bounds = start;
    if (ampScaleType == 1) {
        largest = std::min(largest, 300.0);
        smallest = std::max(smallest, -300.0);
        const double d = largest - smallest;
        // A flat or NaN range gives no bounds, and the caller can leave the scale as it is.
        if (!(d > 1e-6)) return std::nullopt;
        double m = 10.0;
        if (d > 10.0 && d <= 20.0) m = 5.0;
        else if (d > 1.0 && d <= 10.0) m = 1.0;
        else if (d > 0.1 && d <= 1.0) m = 0.1;
        else if (d <= 0.1) m = 0.01;
        // trunc moves towards zero, so a step is added only on the side where that would cut into
        // the data. Values from -87 to -12 have d = 75 and m = 10: the top becomes -10, and the
        // bottom -80 - 10 = -90.
        bounds.top = m * std::trunc(largest / m) + (largest > 0.0 ? m : 0.0);
        bounds.bottom = m * std::trunc(smallest / m) - (smallest < 0.0 ? m : 0.0);
        if (d < m / 4.0) {
            bounds.top += 4.0 * m;
            bounds.bottom += 4.0 * m;
        }
        return bounds;
    }
    const bool logarithmic = ampScaleType == 2;
    largest = std::min(largest, logarithmic ? 10000.0 : 1e9);
    smallest = std::max(smallest, logarithmic ? 1e-6 : 0.0);
    if (!(largest - smallest > 1e-6)) return std::nullopt;
    // p is the decade of the largest value. For 37 it is 10 and the top is 10 x trunc(4.7) = 40; a
    // value already on a step, such as 30, also goes one step up. On the linear scale the bottom
    // stays as it came in through start.
    const double p = largest <= 1e-8 ? 1.0 : std::pow(10.0, std::trunc(std::log10(largest)));
    bounds.top = p * std::trunc(largest / p + 1.0);
    if (logarithmic) {
        // The extra division by 10 is needed because trunc rounds small decades upwards: 0.002
        // gives 0.01, and only a tenth of it, 0.001, lies below the value.
        bounds.bottom = smallest <= 1e-8 ? 0.1 : std::pow(10.0, std::trunc(std::log10(smallest))) / 10.0;
        // The floor stays under the smallest value; 1 here would lift the
        // axis above the data.
        bounds.bottom = std::max(bounds.bottom, 1e-7);
    } else if (bounds.top <= 1e-7) {
        bounds.top = 1.0;
    }
    return bounds;
}

void ApplyAutoscale(SpectrumPlotOptions& options, int ampScaleType, ScaleBounds bounds) {
    if (ampScaleType == 1) {
        options.PlotTop = static_cast<float>(std::clamp(bounds.top, -300.0, 300.0));
        // Type 1 stores a distance below the top, measured from the top after its clamp: bounds of
        // -10 and -90 become top -10 and range 80. Distances under 1 are replaced by 10.
        double range = std::min(200.0, static_cast<double>(options.PlotTop) - bounds.bottom);
        if (range < 1.0) range = 10.0;
        options.PlotRange = static_cast<float>(range);
    } else if (ampScaleType == 2) {
        options.PlotTop = static_cast<float>(std::clamp(bounds.top, 1e-5, 10000.0));
        // Type 2 stores the bottom value itself in PlotRange, as LevelScale expects it.
        options.PlotRange = static_cast<float>(std::clamp(bounds.bottom, 1e-6, 1000.0));
    } else {
        options.PlotTop = static_cast<float>(bounds.top);
    }
}

// ---- power meter ------------------------------------------------------------------------

PowerMeterReading ReadPowerMeter(SpectralData& trace, const ScalingSettings& scaling, bool peakHold, bool velocity) {
    // The meter covers the history data's frequency range, so zooming the plot doesn't change its
    // reading.
    const int first = static_cast<int>(trace.FrequencyToBin(scaling.HistoryDataStartFreq));
    const int last = static_cast<int>(trace.FrequencyToBin(scaling.HistoryDataStopFreq));
    const auto scale = static_cast<std::int16_t>(trace.GetAmpScaleType());
    PowerMeterReading reading;
    if (velocity) {
        reading.live = trace.GetTotalVelocity(first, last, scale);
        reading.peak = peakHold ? reading.live : 0.0f;
    } else {
        reading.live = trace.GetTotalPower(first, last, scale, scaling.TotalPowerWeighting);
        reading.peak = peakHold ? trace.GetPeakHoldTotalPower(first, last, scaling.TotalPowerWeighting) : 0.0f;
    }
    // The peak is left out when both levels lie below -999.
    reading.showPeak = peakHold && std::max(reading.live, reading.peak) >= -999.0f;
    return reading;
}

std::optional<PowerMeterHeights> PowerMeterBars(const PowerMeterReading& reading, const LevelScale& scale,
                                                int areaHeight) {
    // The heights run from 1 to areaHeight - 2, which leaves no room in areas under 3 pixels.
    if (areaHeight < 3) return std::nullopt;
    const std::optional<int> live = scale.Height(reading.live, areaHeight, 1, areaHeight - 2);
    const std::optional<int> peak = scale.Height(std::max(reading.live, reading.peak), areaHeight, 1, areaHeight - 2);
    if (!live || !peak) return std::nullopt;
    // The peak is never drawn below the live bar, even when the held level is the smaller one.
    return PowerMeterHeights{*live, std::max(*peak, *live)};
}

const char* PowerLabel(int weighting) {
    switch (weighting) {
    case 1: return "Pwr A";
    case 2: return "Pwr B";
    case 3: return "Pwr C";
    default: return "Pwr";
    }
}

std::string OverallLevelText(int standardWeighting, float level) {
    return platform::Format("%s =%1.2f", PowerLabel(standardWeighting), static_cast<double>(level));
}

// ---- visible range ------------------------------------------------------------------------

BinRange AnalysisRange(const SpectralData& trace) {
    return {static_cast<int>(trace.GetFirstBin()), static_cast<int>(trace.GetLastBin())};
}

BinRange FrequencyRangeToBins(const SpectralData& trace, float startFreq, float stopFreq) {
    const float lo = std::max(startFreq, trace.GetStartFrequency());
    const float hi = std::min(stopFreq, trace.GetStopFrequency());
    // Without any overlap, or with a NaN limit, the whole analysis range is used, so a usable
    // range comes back.
    if (!(lo < hi)) return AnalysisRange(trace);
    return {static_cast<int>(trace.FrequencyToBin(lo)), static_cast<int>(trace.FrequencyToBin(hi))};
}

BinRange ValidateVisibleRange(BinRange visible, BinRange analysis) {
    visible.first = std::max(visible.first, analysis.first);
    visible.last = std::min(visible.last, analysis.last);
    // Also reached when the two ranges don't overlap at all, as the limits then cross.
    if (visible.first >= visible.last) return analysis;
    return visible;
}

BinRange ZoomIn2x(BinRange visible) {
    const int span = visible.Span();
    // A quarter of such a span is 0 in whole numbers, so zooming would change nothing.
    if (span < 4) return visible;
    const int q = span / 4;
    // Cuts a quarter of the span from each end, so the centre stays: 100 to 200 becomes 125 to
    // 175.
    return {visible.first + q, visible.last - q};
}

BinRange ZoomOut2x(BinRange visible, BinRange analysis) {
    const int span = visible.Span();
    if (span >= analysis.Span()) return visible;
    const int q = span / 4;
    // Adds a quarter of the current span on each side, each end stopping at the analysis range by
    // itself: 125 to 175 becomes 113 to 187. Near an edge the range grows on the other side only.
    visible.first = q >= visible.first ? analysis.first : visible.first - q;
    visible.last = visible.last + q > analysis.last ? analysis.last : visible.last + q;
    return visible;
}

int ScrollRange(BinRange visible, BinRange analysis) {
    return visible.Span() < analysis.Span() ? analysis.Span() - visible.Span() : 0;
}

int ScrollPosition(BinRange visible, BinRange analysis) { return visible.first - analysis.first; }

BinRange ScrollVisibleRange(BinRange visible, BinRange analysis, ScrollCode code, int thumbPosition) {
    const int span = visible.Span();
    int position = ScrollPosition(visible, analysis);
    switch (code) {
    case ScrollCode::LineBack: position -= 1; break;
    case ScrollCode::LineForward: position += 1; break;
    case ScrollCode::PageBack: position -= span / 4; break;
    case ScrollCode::PageForward: position += span / 4; break;
    case ScrollCode::Thumb: position = thumbPosition; break;
    case ScrollCode::Other: break;
    }
    // Limits the position after any kind of move, the thumb's included. The span is kept: 100 to
    // 200 within 0 to 1000 pages forward by 25 to 125 to 225 and can't start beyond 900.
    position = std::clamp(position, 0, ScrollRange(visible, analysis));
    return {analysis.first + position, analysis.first + position + span};
}

std::optional<ZoomResult> ZoomToColumns(const SpectralData& trace, const std::vector<PlotColumn>& columns,
                                        int leftColumn, int rightColumn) {
    // The selection may have been dragged in either direction.
    if (leftColumn > rightColumn) std::swap(leftColumn, rightColumn);
    const float start = ValueOfColumn(columns, leftColumn);
    const float stop = ValueOfColumn(columns, rightColumn);
    const int first = static_cast<int>(trace.FrequencyToBin(start));
    const int last = static_cast<int>(trace.FrequencyToBin(stop));
    // A selection of fewer than 4 bins is refused; below that span ZoomIn2x doesn't narrow the
    // range either.
    if (last - first < 4) return std::nullopt;
    return ZoomResult{{first, last}, start, stop};
}

int SpectrumRightMargin(const SpectrumPlotOptions& options) {
    int margin = 40;
    // The room for the overlay legend grows with its font size: a size of 8 with the power meter
    // shown gives 40 + 64 + 66 = 170.
    if (options.ShowOverlayControls) margin += 8 * options.OverlayLegendSize;
    if (options.ShowPowerMeter) margin += 66;
    return margin;
}

bool RedrawThrottle::ShouldRedraw(float seconds, const SpectrumPlotOptions& options) {
    // Without the interval, or before the clock has started, each call redraws and m_fLastRedraw
    // stays as it was.
    if (!options.IntervalFlag || !(seconds > 0.0f)) return true;
    // With an interval of 5 and calls at 3, 5, 8 and 10 seconds, those at 5 and 10 redraw. The
    // next interval counts from the actual redraw, so a late one moves those after it.
    if (seconds >= m_fLastRedraw + options.IntervalSecs) {
        m_fLastRedraw = seconds;
        return true;
    }
    // A clock that went back (a restart) starts the interval again.
    if (m_fLastRedraw > seconds) m_fLastRedraw = 0.0f;
    return false;
}

PixelRect FrequencyLabelRect(int x, int top, int width, int height, std::optional<int> meterLabelLeft) {
    int left = x - width / 2;
    // The label is centred on x unless it would come closer than 4 pixels to the power meter's
    // label. With x = 500, a width of 60 and the meter's label at 510, it moves from 470 to 446
    // and ends at 506.
    if (meterLabelLeft) left = std::min(left, *meterLabelLeft - 4 - width);
    return {left, top, left + width, top + height};
}
