#pragma once
// The settings records of the plots that the main frame owns and the
// configuration file keeps: the spectrum plots' options and markers, the six
// time-history plots' options, and the print annotations. Field names are the
// configuration keys.

#include <array>
#include <cstdint>
#include <string>

// A colour as 0x00BBGGRR, red in the low byte (the order of wxColour::GetRGB).
using COLORREF = std::uint32_t;
constexpr COLORREF ColorRef(int red, int green, int blue) {
    return static_cast<COLORREF>(red & 0xFF) | (static_cast<COLORREF>(green & 0xFF) << 8) |
           (static_cast<COLORREF>(blue & 0xFF) << 16);
}

// One overlay slot of a spectrum plot (1..6, and the composite slot 7).
struct OverlaySlotSettings {
    std::uint8_t Show1 = 0;  // shown on trace 1
    std::uint8_t Show2 = 0;  // shown on trace 2
    COLORREF OverlayColor = 0;
    float Offset1 = 0.0f;  // level offset in display units, trace 1
    float Offset2 = 0.0f;  // trace 2

    bool operator==(const OverlaySlotSettings&) const = default;
};

inline constexpr int kOverlaySlots = 7;

// [SpectrumOpts] (left) and [SpectrumOpts2] (right).
struct SpectrumPlotOptions {
    std::uint16_t PlotType = 0;  // 0 line, 1 bar, 2 stepped bar
    std::uint8_t ShowToolbar = 0;
    std::uint8_t GridYEnabled = 0;
    std::uint8_t GridXEnabled = 0;
    float PlotTop = 0.0f;    // top of the level axis, display units
    float PlotRange = 0.0f;  // dB span, or the bottom value of a logarithmic axis
    float StartFreq = 0.0f;  // Hz
    float StopFreq = 0.0f;   // Hz
    COLORREF BackgroundColor = 0;
    COLORREF PeakColor = 0;
    COLORREF LineColor = 0;
    COLORREF GridColor = 0;
    COLORREF MarkerColor = 0;
    std::uint8_t ShowRMSLevel = 0;
    std::uint8_t ShowPowerMeter = 0;
    std::uint16_t PeakHold = 0;  // 0 Off, 1 Fast, 2 Medium, 3 Slow, 4 Forever
    std::uint8_t ShowOverlayControls = 0;
    std::uint16_t OverlayLegendSize = 0;  // units of 8 pixels
    std::array<OverlaySlotSettings, kOverlaySlots> Overlays{};
    std::uint16_t CompositeType1 = 0;  // 0 average, 1 difference
    std::array<std::uint8_t, kOverlaySlots> IncludeInAverage1{};
    std::uint16_t DifferenceIndex1_1 = 0;
    std::uint16_t DifferenceIndex1_2 = 0;
    std::uint16_t CompositeType2 = 0;
    std::array<std::uint8_t, kOverlaySlots> IncludeInAverage2{};
    std::uint16_t DifferenceIndex2_1 = 0;
    std::uint16_t DifferenceIndex2_2 = 0;
    std::uint8_t GrabCursorFlag = 0;
    std::uint8_t IntervalFlag = 0;
    float IntervalSecs = 0.0f;  // seconds between two live redraws
    std::uint8_t DrawThickSpectrum = 0;
    std::uint8_t DrawThickPeakHold = 0;
    std::uint8_t DrawThickOverlays = 0;
    std::uint8_t DrawThickMarkers = 0;

    bool operator==(const SpectrumPlotOptions&) const = default;
};

inline constexpr int kMarkers = 8;

// [Markers] (left) and [MarkersR] (right).
struct MarkerTable {
    std::array<std::int32_t, kMarkers> MarkerEnable{};
    std::array<float, kMarkers> MarkerFreq{};  // Hz
    std::array<std::int32_t, kMarkers> LabelType{};  // 0 none, 1 frequency, 2 level, 3 both, 4 custom
    std::array<std::string, kMarkers> CustomLabel;   // at most 29 characters each
    std::uint8_t PeakHoldFlag = 0;

    bool operator==(const MarkerTable&) const = default;
};

// The six time-history plots: 0 temperature, 1 humidity, 2 light, 3 noise,
// 4 vibration, 5 activity.
inline constexpr int kHistorySeries = 6;

// [SeriesOpts_0] to [SeriesOpts_5]; the fields after the colours have no key.
struct SeriesPlotOptions {
    std::uint16_t ValueScale = 0;   // 0: linear values in the display unit
    std::uint16_t ChannelMode = 0;  // always 0 for these plots
    std::uint8_t ShowToolbar = 0;
    std::uint8_t GridYEnabled = 0;
    std::uint8_t GridXEnabled = 0;
    float PlotTop = 0.0f;  // value at the top edge, display unit
    float PlotBottom = 0.0f;
    COLORREF BackgroundColor = 0;
    COLORREF LineColor = 0;
    COLORREF GridColor = 0;
    std::uint16_t DataSource = 0;  // 1: the day series
    float WindowStart = 0.0f;      // seconds of the day at the left edge; written by the plot
    float WindowEnd = 0.0f;        // seconds of the day at the right edge
    std::uint8_t EnvelopeRms = 0;
    std::uint8_t IntervalFlag = 0;
    float IntervalSecs = 0.0f;
    std::uint8_t GrabCursorFlag = 0;
    std::uint8_t EnableThresholds = 0;
    std::uint8_t DrawThickTrace = 0;
    float ThresholdMax = 0.0f;
    float ThresholdMin = 0.0f;
    std::uint16_t TemperatureUnits = 0;      // 0 degrees F, 1 degrees C
    std::uint16_t VibrationDisplayMode = 0;  // 0 acceleration, 1 velocity

    bool operator==(const SeriesPlotOptions&) const = default;
};

// The plot-options page's copy of the six series' settings.
struct HistoryOptionsPage {
    std::array<float, kHistorySeries> PlotTop{};
    std::array<float, kHistorySeries> PlotBottom{};
    std::array<float, kHistorySeries> ThresholdMax{};
    std::array<float, kHistorySeries> ThresholdMin{};
    std::uint8_t GridYEnabled = 0;
    std::uint8_t GridXEnabled = 0;
    std::uint8_t EnableThresholds = 0;
    std::uint8_t DrawThickTrace = 0;

    bool operator==(const HistoryOptionsPage&) const = default;
};

// [PrintOpts].
struct PrintOptions {
    std::string Annotation1;  // at most 79 characters
    std::string Annotation2;
    float MarginLeft = 0.0f;  // inches
    float MarginRight = 0.0f;
    float MarginTop = 0.0f;
    float MarginBottom = 0.0f;
    std::uint8_t EnableCommentBlock = 0;
    std::array<std::string, 10> Comment;  // Comment1..Comment10, at most 255 characters each

    bool operator==(const PrintOptions&) const = default;
};

// The peak-hold lists' items (the plot's tool strip, the plot options), data 0 to 4.
inline constexpr std::array<const char*, 5> kPeakHoldItems = {"Off", "Fast", "Medium", "Slow", "Forever"};
