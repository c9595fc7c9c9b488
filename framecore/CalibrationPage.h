#pragma once
// The Calibration page of the Processing Settings sheet without its window:
// the noise channel's transducer and method, the vibration channel's units
// and sensitivity, both titles, both serial numbers (kept in the paths
// profile) and the temperature offset; what the labels and enabled states
// follow from; the checks of OK; the defaults. Refusals are error boxes
// captioned "Calibration Error". The microphone calibration run itself is
// MicCalibrationRun. Window thread.

#include "engine/CalibrationRecord.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class MicCalibrationRun;

inline constexpr const char* kCalibrationErrorCaption = "Calibration Error";
inline constexpr const char* kCalibratorLevelNotPositive = "Microphone calibrator level must be greater than zero.";
inline constexpr const char* kMicSensitivityNotPositive = "Microphone Sensitivity must be greater than zero.";
inline constexpr const char* kHydrophoneSensitivityNotNegative =
    "Hydrophone Sensitivity must be LESS than 0 dB re 1V/uPa.  Typical value is -190 dB";
inline constexpr const char* kAccelSensitivityNotPositive =
    "Right channel accelerometer sensitivity must be greater than zero.";
inline constexpr std::array<const char*, 2> kTransducerItems = {"Microphone", "Hydrophone"};  // list 2445
// The serial numbers' keys in the paths profile, and their longest text.
inline constexpr const char* kMicSerialSection = "Calibration";
inline constexpr const char* kMicSerialKey = "Mic_SerialNumber";
inline constexpr const char* kAccelSerialSection = "CalibrationR";
inline constexpr const char* kAccelSerialKey = "Accel_SerialNumber";
inline constexpr std::size_t kSerialNumberChars = 79;
// The temperature offset is taken only below this magnitude (degrees F).
inline constexpr float kTemperatureOffsetLimitF = 10.0f;

// What the page's controls hold.
struct CalibrationFields {
    int Transducer = 0;             // list 2445: 0 microphone, 1 hydrophone
    bool CalibratorMethod = true;   // radio 2279 selected; else 2306 (stated sensitivity)
    std::string Level;              // edit 2300: dB SPL, mV/Pa or dB re 1 V/uPa
    std::string MicSerialNumber;    // edit 2301
    bool MetersPerSecondSquared = false;  // radio 2349 selected; else 2348 (milli-g)
    std::string AccelSensitivity;   // edit 2315: mV per g or per m/s^2
    std::string AccelSerialNumber;  // edit 2305
    std::string NoiseTitle;         // edit 2330
    std::string VibrationTitle;     // edit 2331
    std::string TemperatureOffset;  // edit 2361, degrees F
};

// The controls from the working records (0 noise, 1 vibration), the offset
// and the serial numbers of the paths profile; every number shown so that it
// reads back as stored.
CalibrationFields FillCalibrationFields(const std::array<CalibrationRecord, 2>& records, float temperatureOffsetF,
                                        const std::filesystem::path& pathsProfile);

// What the control update sets besides the fields.
struct CalibrationControls {
    bool CalibratorRadioEnabled = true;                           // 2279
    std::string SensitivityRadioText;                            // 2306
    std::string LevelLabel;                                      // 2302
    bool PerformEnabled = true;                                  // 1657, while no run goes on
    std::string SerialLabel;                                     // 2303
    std::string AccelSensitivityLabel;                           // 2316
    bool VibrationEnabled = true;  // 2322, 2316, 2315, 2331, 2348, 2349
};

// The control update: a hydrophone forces the stated-sensitivity method and
// has no calibration run; the noise title follows the transducer; the
// records' units, reference type and method follow the choices; the
// vibration controls are disabled with one channel.
CalibrationControls UpdateCalibrationControls(CalibrationFields& fields, std::array<CalibrationRecord, 2>& records,
                                              std::uint16_t channels);

// OK (and leaving the page, and the start of a run): stores the fields into
// the working records (the vibration record only with two channels) and
// recomputes both calibration ratios; refuses a calibrator level or a
// microphone or accelerometer sensitivity that is not above 0, and a
// hydrophone sensitivity that is not below 0 dB. Then stops a running
// calibration (run may be null), writes both serial numbers to the paths
// profile at once, and takes the temperature offset when its magnitude is
// below 10 (otherwise the old offset stays, without a message).
bool ValidateCalibrationPage(const CalibrationFields& fields, std::array<CalibrationRecord, 2>& records,
                             std::uint16_t channels, float& temperatureOffsetF,
                             const std::filesystem::path& pathsProfile, MicCalibrationRun* run);

// "&Defaults": stops a running calibration, then the page's defaults into
// both working records and the offset; the controls are filled again.
void SetCalibrationDefaults(std::array<CalibrationRecord, 2>& records, float& temperatureOffsetF,
                            MicCalibrationRun* run);
