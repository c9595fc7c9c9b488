#pragma once
// The Noise and Vibration page of the Processing Settings sheet without its
// window: the list items, what the controls show of the working
// ProcessingSettings and the two ScalingSettings (0 microphone, 1
// accelerometer), the checks of OK and the page's defaults. Refusals are
// error boxes captioned "Vantorel". Window thread.

#include "engine/AnalysisSettings.h"

#include <array>
#include <string>

inline constexpr const char* kNoiseVibrationCaption = "Vantorel";
inline constexpr const char* kBandNotPositiveMessage = "The start and stop frequencies must be greater than zero";
inline constexpr const char* kBandReversedMessage = "The stop frequency must be greater than the start frequency";

// Items of the lists (their item data is the index).
inline constexpr std::array<const char*, 2> kChannelItems = {"Microphone only", "Microphone and Accelerometer"};
inline constexpr std::array<const char*, 4> kMicFrequencyScaleItems = {"Linear", "Logarthmic", "Octave",
                                                                       "1/3 Octave"};
inline constexpr std::array<const char*, 2> kAccelFrequencyScaleItems = {"Linear", "Logarthmic"};
inline constexpr std::array<const char*, 3> kAmplitudeScaleItems = {"Linear", "Logarithmic", "Log Magnitude"};
inline constexpr std::array<const char*, 5> kAveragingSpeedItems = {"Off", "Fast", "Medium", "Slow", "Forever"};

// What the page's controls hold. A list selection of -1 (a stored code that
// has no item) selects nothing, and OK then keeps the stored code.
struct NoiseVibrationFields {
    int Channels = 0;             // list 2183
    int MicFrequencyScale = 0;    // list 2181
    int AccelFrequencyScale = 0;  // list 2184
    int MicAmplitudeScale = 0;    // list 2129
    int AccelAmplitudeScale = 0;  // list 2130
    int MicAveraging = 0;         // list 1307
    int AccelAveraging = 0;       // list 1310
    std::string MicStart, MicStop;      // edits 2299, 2300 (Hz)
    std::string AccelStart, AccelStop;  // edits 2304, 2305 (Hz)
};

// The controls from the working copies. A right FreqScaleType of 2 (bands)
// becomes 0 in the working copy first: the accelerometer has no band scale.
NoiseVibrationFields FillNoiseVibrationFields(const ProcessingSettings& processing,
                                              std::array<ScalingSettings, 2>& scaling);

// The accelerometer's lists, edits and labels are enabled only with both
// channels chosen.
inline bool AccelerometerControlsEnabled(const NoiseVibrationFields& fields) { return fields.Channels == 1; }

// OK (and leaving the page): stores the fields into the working copies: the
// format 192000 Hz, 3 bytes and the chosen channel count, FFT size 65536,
// ChannelProcessing 2 or 0, scales, averaging, weightings off and the bands.
// A band whose start or stop is not above 0, or whose start is not below its
// stop, shows its message and returns false (values stored before stay in the
// working copies). With one channel the accelerometer fields are not read.
bool ValidateNoiseVibrationPage(const NoiseVibrationFields& fields, ProcessingSettings& processing,
                                std::array<ScalingSettings, 2>& scaling);

// "&Defaults": the page's defaults into the working copies (ChannelProcessing
// stays); the controls are then filled again.
void SetNoiseVibrationDefaults(ProcessingSettings& processing, std::array<ScalingSettings, 2>& scaling);
