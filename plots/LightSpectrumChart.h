#pragma once
// The light spectrum chart without the toolkit: the chart control's series,
// axes and mode (DataPlotModel), the thirteen sensor channels put into it,
// and where its plot area, value axis, channel labels, titles, message and
// bars go in a rectangle.

#include "plots/SpectrumGeometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr const char* kLightSensorNotConnected = " The light spectrum sensor is not connected ";
inline constexpr int kLightChannels = 13;

struct DataPlotSeries {
    bool Visible = true;
    std::uint16_t ColorCode = 0;  // 0: green
    int Count = 100;
    std::array<int, 100> X{};
    std::array<float, 100> Y{};
};

class DataPlotModel {
public:
    static constexpr int kModeLightSpectrum = 3;

    // Counts up to 100 are stored, larger ones as 99. Series other than 0,
    // 1, 2 are ignored by every setter.
    void SetPointCount(int series, int count);
    // top value, value span; the last two are not used by the light spectrum.
    void SetAxes(int topValue, int range, int, int);
    void SetBarLayout(int layout) { m_nBarLayout = static_cast<std::uint16_t>(layout); }
    // Sets the mode and its title ("Light Spectrum (Lux)" for mode 3).
    void SetMode(int mode);
    void SetSeriesVisible(int series, bool visible);
    // Stores the point when index lies in 0..count - 1.
    void SetPoint(int series, int index, int x, float y);
    void SetSensorConnected(bool connected) { m_bSensorConnected = connected; }

    bool IsSensorConnected() const { return m_bSensorConnected; }
    int TopValue() const { return m_nTopValue; }
    int Range() const { return m_nRange; }
    int BarLayout() const { return m_nBarLayout; }
    int Mode() const { return m_nMode; }
    const std::string& Title() const { return m_szTitle; }
    const DataPlotSeries& Series(int series) const { return m_Series[static_cast<std::size_t>(series)]; }

private:
    bool m_bSensorConnected = true;
    int m_nTopValue = 0;
    int m_nRange = 0;
    std::uint16_t m_nBarLayout = 0;
    std::uint16_t m_nMode = 0;
    std::string m_szTitle;
    std::array<DataPlotSeries, 3> m_Series{};
};

// The light spectrum's set-up of a chart: 13 points, axes 0..1000, bars,
// mode 3, series 1 and 2 hidden.
void SetUpLightSpectrumChart(DataPlotModel& chart);
// Puts channel i at x = 100 (i + 1) with the sensor's value + 20.
void FillLightSpectrum(DataPlotModel& chart, const std::function<float(int)>& channelValue);

// Where a chart drawn into an item rectangle puts its parts.
struct LightSpectrumLayout {
    PixelRect plot;          // the black plot area
    int fontHeight = 15;    // Arial
    int textStep = 16;      // font height + 1
    struct AxisLine {
        int y = 0;
        std::string text;   // "%d", right-aligned at plot left - 3, baseline y + 5
    };
    std::vector<AxisLine> axis;
    struct ChannelLabel {
        int x = 0;          // centred, top at plot bottom + 3
        std::string text;
    };
    std::vector<ChannelLabel> labels;
    PlotPoint title;        // centred top of the title
    PlotPoint xTitle;       // "Light Channel"
    PlotPoint message;      // the not-connected message, when shown
    std::vector<PixelRect> bars;  // series 0, held to the plot area
};
LightSpectrumLayout LayoutLightSpectrum(const DataPlotModel& chart, const PixelRect& item,
                                        const std::function<std::string(int)>& channelName);

// The chart's mappings of mode 3 for a plot area: x of a value (0 .. width)
// and y of a value.
int LightSpectrumX(const DataPlotModel& chart, const PixelRect& plot, int x);
int LightSpectrumY(const DataPlotModel& chart, const PixelRect& plot, float y);
