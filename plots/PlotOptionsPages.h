#pragma once
// The pages of the "Plot Options" sheet without their windows: the history
// page ("Data Log Plots", the five time-history plots' ranges, thresholds,
// grid and units) and a spectrum page per channel ("Microphone Spectrum
// Plot", "Accelerometer Spectrum Plot"): what the controls show, how they are
// read back, the spectrum page's refusals (error boxes captioned "Spectrum
// Plot Options") and each page's defaults. Window thread.

#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* kPlotOptionsCaption = "Plot Options";
inline constexpr const char* kSpectrumOptionsCaption = "Spectrum Plot Options";
inline constexpr const char* kPlotOptionsTabs[3] = {"Data Log Plots", "Microphone Spectrum Plot",
                                                    "Accelerometer Spectrum Plot"};
inline constexpr int kHistoryPlotOptionsHelpTopic = 115;
inline constexpr int kSpectrumPlotOptionsHelpTopic = 110;
inline constexpr const char* kStartFrequencyNegative = "Start Frequency must be greater than zero";
inline constexpr const char* kStopFrequencyNegative = "Stop Frequency must be greater than zero";
inline constexpr const char* kStopNotAboveStart = "The Stop Frequency must be greater than the Start Frequency";
inline constexpr const char* kUpdateIntervalRange =
    "Update Interval must be greater than zero and less than 3600 seconds.";
inline constexpr const char* kPlotRangeTooSmall = "The Plot Range must be at least 0.1 dB";
// The smallest dB span a plot can draw.
inline constexpr float kMinimumDbPlotRange = 0.1f;
inline constexpr float kLongestUpdateIntervalSecs = 3600.0f;

// Rows of the history page: series 0 to 4.
inline constexpr int kHistoryPageRows = 5;
inline constexpr std::array<const char*, kHistoryPageRows> kHistoryPageRowNames = {"Temp", "Humidity", "Light",
                                                                                  "Noise", "Vibration"};

// What the history page edits, as the frame holds it.
struct HistoryPlotSettings {
    HistoryOptionsPage Page;
    float WindowStart = 0.0f;  // carried back unchanged
    float WindowEnd = 0.0f;
    std::int16_t TemperatureUnits = 0;      // 1 Celsius, 0 Fahrenheit
    std::int16_t VibrationDisplayMode = 0;  // 1 velocity, 0 acceleration
    std::uint8_t EnableAutoScroll = 0;
    std::int32_t AutoScrollMinutes = 0;

    bool operator==(const HistoryPlotSettings&) const = default;
};

// What the history page's controls hold.
struct HistoryPageFields {
    std::array<std::string, kHistoryPageRows> PlotTop;     // edits 2346..2350
    std::array<std::string, kHistoryPageRows> PlotBottom;  // 1014, 1016, 1017, 1020, 1021
    std::array<std::string, kHistoryPageRows> Hi;          // 2351..2355
    std::array<std::string, kHistoryPageRows> Lo;          // 1022..1026
    bool AutoScroll = false;         // 2156; enables edit 1029
    std::string Minutes;             // 1029
    bool VerticalGrid = false;       // 1013
    bool HorizontalGrid = false;     // 1015
    bool ThresholdLines = false;     // 1027
    bool ThickTrace = false;         // 1028
    bool Celsius = false;            // radio 2357 "Celcius", else 2356 "Fahrenheit"
    bool Velocity = false;           // radio 2359, else 2358 "Acceleration"
};

// Numbers "%3.1f" (each shown so that it reads back as stored), minutes "%d".
HistoryPageFields FillHistoryPage(const HistoryPlotSettings& settings);
// Never refuses: minutes held to 1..86399; tops to 1000 (vibration 20000),
// a negative top becoming 1000; bottoms to 0..1000, one at or above its new
// top becoming 0; thresholds to 1000, a negative one becoming 1000.
void ReadHistoryPage(const HistoryPageFields& fields, HistoryPlotSettings& settings);
HistoryPageFields HistoryPageDefaults();

// How a spectrum page's Plot Top and Plot Range edits behave on the
// channel's amplitude scale (0 linear, 1 dB, 2 log magnitude).
struct AmplitudeScaleLimits {
    double TopMax, TopMin, TopStep;  // the Plot Top limits
    int TopWidth, TopDecimals;
    bool TopMultiplies;              // the spinner doubles and halves
    double TopSpinMin, TopSpinMax;
    bool RangeEnabled;               // else "N/A", edit and spinner disabled
    int RangeWidth, RangeDecimals;
    bool RangeMultiplies;
    double RangeStep, RangeSpinMin, RangeSpinMax;
    const char* RangeLabel;          // label 1865
};
const AmplitudeScaleLimits& LimitsOfAmplitudeScale(int ampScaleType);

// The update interval's spinner: seconds.
inline constexpr double kIntervalSpinMin = 0.1, kIntervalSpinMax = 3600.0, kIntervalSpinStep = 0.1;

// What a spectrum page's controls hold.
struct SpectrumPageFields {
    int PlotType = 0;            // radios 1023, 1024, 1025
    std::string PlotTop;         // 1005
    std::string PlotRange;       // 1006
    int PeakHold = 0;            // combo 1852; -1 no item
    bool PullCursor = false;     // 1033
    bool ThickSpectrum = false;  // 2309
    bool ThickPeakHold = false;  // 2310
    bool ThickOverlays = false;  // 2311
    bool ThickMarkers = false;   // 2312
    std::string StartFreq;       // 1026
    std::string StopFreq;        // 1027
    bool VerticalGrid = false;   // 1013
    bool HorizontalGrid = false; // 1015
    bool ShowToolbar = false;    // 1017
    bool ShowOverlayControls = false;  // 1882
    bool SpecificInterval = false;     // radio 1021, else 1020; enables 1007
    std::string Interval;        // 1007
    bool PowerMeter = false;     // 1038
    bool ZoomedPowerLevel = false;  // 1039, hidden and never checked
    COLORREF LineColor = 0, PeakColor = 0, BackgroundColor = 0, GridColor = 0, MarkerColor = 0;
};

// Start and stop as "%3.4f"; an edit still showing that text reads back as
// the value stored, not its rounding.
SpectrumPageFields FillSpectrumPage(const SpectrumPlotOptions& options, int ampScaleType);
// Stores the controls into options; refuses a negative start or stop, a start
// not below the stop, a dB Plot Range below 0.1 and a specific interval
// outside 0..3600 s, showing the message and returning false (values stored
// before stay).
bool ReadSpectrumPage(const SpectrumPageFields& fields, int ampScaleType, SpectrumPlotOptions& options);
// The page's defaults for channel 0 (microphone) or 1 (accelerometer); a
// disabled Plot Range keeps showing "N/A".
SpectrumPageFields SpectrumPageDefaults(int channel, int ampScaleType);
