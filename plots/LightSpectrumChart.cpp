/*
 * Holds the data of a bar chart of sensor channels and computes the pixel positions of its parts
 * without drawing anything. SetUpLightSpectrumChart fixes the counts and axes, FillLightSpectrum
 * stores the readings, and LayoutLightSpectrum then turns both into rectangles and text positions
 * through the two mapping functions. Channel i is centred at x = 100 (i + 1) in a slot 100 units
 * wide, and the edge helpers, the x mapping and the labels all depend on that spacing.
 */
#include "plots/LightSpectrumChart.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

bool ValidSeries(int series) { return series >= 0 && series < 3; }

// The slot edges of the bars: 50, 150, ... 2950.
int LowEdge(int x) {
    // Gives the last edge not above x, and HighEdge the first not below it: x = 100 yields 50 and
    // 150. An x below 50 has no lower edge and one above 2950 no upper edge, so x itself is
    // returned.
    int edge = x;
    for (int e = 50; e <= 2950; e += 100) {
        if (e <= x) edge = e;
    }
    return edge;
}

int HighEdge(int x) {
    for (int e = 50; e <= 2950; e += 100) {
        if (e >= x) return e;
    }
    return x;
}

}  // namespace

void DataPlotModel::SetPointCount(int series, int count) {
    if (!ValidSeries(series)) return;
    // A negative count is stored as it is; SetPoint then refuses every index and the layout loops
    // do not run.
    m_Series[static_cast<std::size_t>(series)].Count = count <= 100 ? count : 99;
}

void DataPlotModel::SetAxes(int topValue, int range, int, int) {
    m_nTopValue = topValue;
    m_nRange = range;
}

void DataPlotModel::SetMode(int mode) {
    m_nMode = static_cast<std::uint16_t>(mode);
    m_szTitle = mode == kModeLightSpectrum ? "Light Spectrum (Lux)" : "";
}

void DataPlotModel::SetSeriesVisible(int series, bool visible) {
    if (ValidSeries(series)) m_Series[static_cast<std::size_t>(series)].Visible = visible;
}

void DataPlotModel::SetPoint(int series, int index, int x, float y) {
    if (!ValidSeries(series)) return;
    DataPlotSeries& s = m_Series[static_cast<std::size_t>(series)];
    // The count must be set before the points, since an index at or beyond it is dropped silently.
    if (index < 0 || index >= s.Count || index >= static_cast<int>(s.X.size())) return;
    s.X[static_cast<std::size_t>(index)] = x;
    s.Y[static_cast<std::size_t>(index)] = y;
}

void SetUpLightSpectrumChart(DataPlotModel& chart) {
    chart.SetPointCount(0, kLightChannels);
    // The lower end of the value axis is the top value less the range, here 1000 - 1000 = 0.
    chart.SetAxes(1000, 1000, 0, 1300);
    chart.SetBarLayout(1);
    chart.SetMode(DataPlotModel::kModeLightSpectrum);
    chart.SetSeriesVisible(1, false);
    chart.SetSeriesVisible(2, false);
}

void FillLightSpectrum(DataPlotModel& chart, const std::function<float(int)>& channelValue) {
    // The added 20 lifts a zero reading off the base line: in a plot 250 pixels high it gives a
    // bar of 5 pixels.
    for (int i = 0; i < kLightChannels; ++i) chart.SetPoint(0, i, 100 * (i + 1), channelValue(i) + 20.0f);
}

int LightSpectrumX(const DataPlotModel& chart, const PixelRect& plot, int x) {
    const int count = chart.Series(0).Count;
    const int w = plot.Width();
    if (x <= 50) return 0;
    // This test also keeps a count of 0 from reaching the division below.
    if (x >= count * 100 + 50 || count <= 0) return w;
    // With 13 channels and a width of 650, x = 100 maps to 25 and the slot edge 150 to 50.
    return static_cast<int>((x - 50) * static_cast<double>(w) / (count * 100) + 0.5);
}

int LightSpectrumY(const DataPlotModel& chart, const PixelRect& plot, float y) {
    if (chart.Range() == 0) return plot.bottom;
    const double bottomValue = chart.TopValue() - chart.Range();
    const double scaled = (y - bottomValue) * plot.Height() / chart.Range() + 0.5;
    // The clamp keeps the conversion to int in range for extreme readings.
    return plot.bottom - static_cast<int>(std::clamp(scaled, -1e9, 1e9));
}

LightSpectrumLayout LayoutLightSpectrum(const DataPlotModel& chart, const PixelRect& item,
                                        const std::function<std::string(int)>& channelName) {
    LightSpectrumLayout layout;
    layout.plot = {item.left + 32, item.top + 16, item.right - 12, item.bottom - 32};
    const PixelRect& p = layout.plot;
    const int w = p.Width();
    const int h = p.Height();
    layout.fontHeight = h < 240 ? 15 : h / 16;
    layout.textStep = layout.fontHeight + 1;

    const int divisions = chart.Range() / 100;
    // A range below 100 has no divisions, which would otherwise divide by zero.
    if (divisions >= 1) {
        const int spacing = h / divisions;
        for (int k = 0; k <= divisions; ++k) {
            layout.axis.push_back({p.top + k * spacing, platform::Format("%d", chart.TopValue() - 100 * k)});
        }
    }
    const DataPlotSeries& series = chart.Series(0);
    for (int k = 0; k < series.Count; ++k) {
        const int x = LightSpectrumX(chart, p, 100 * (k + 1));
        if (x <= 0) continue;
        std::string name = channelName(k).substr(0, 20);
        if (!name.empty()) layout.labels.push_back({p.left + x, std::move(name)});
    }
    layout.title = {p.left + w / 2, p.top - layout.textStep};
    layout.xTitle = {p.left + w / 2, p.bottom + layout.textStep};
    layout.message = {p.left + w / 2, p.bottom - h / 2};

    if (series.Visible) {
        const int count = std::min(series.Count, static_cast<int>(series.X.size()));
        for (int i = 0; i < count; ++i) {
            const int x = series.X[static_cast<std::size_t>(i)];
            // The slot is inset by one pixel on both sides, which separates neighbours: 50-pixel
            // slots give bars from 1 to 49 and from 51 to 99.
            const int left = std::max(p.left, p.left + LightSpectrumX(chart, p, LowEdge(x))) + 1;
            const int right = std::min(p.right, p.left + LightSpectrumX(chart, p, HighEdge(x))) - 1;
            // Readings above the top value stop at the plot's upper edge; those below the axis
            // collapse to zero height at the bottom.
            const int top = std::max(p.top, LightSpectrumY(chart, p, series.Y[static_cast<std::size_t>(i)]));
            layout.bars.push_back({left, std::min(top, p.bottom), right, p.bottom});
        }
    }
    return layout;
}
