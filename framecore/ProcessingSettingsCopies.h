#pragma once
// The Processing Settings sheet without its window: the working copies it
// hands its four pages, which page opens, the order in which OK validates
// the pages, and what OK does to the frame's settings, the DAQ and the
// configuration file. The sheet exists only in the station edition. Window
// thread.

#include "engine/AnalysisSettings.h"
#include "engine/CalibrationRecord.h"
#include "records/AlertSettings.h"

#include <array>
#include <cstdint>

class MainFrameState;
class TDAQManager;
class TEnvironmentSensors;

// The DAQ input members of the frame as one block.
struct DAQInputSettings {
    std::uint16_t Gain = 0;      // input gain code: 1, 4, 16 or 64
    std::uint8_t IEPELeft = 0;   // IEPE power of the microphone channel
    std::uint8_t IEPERight = 0;  // of the accelerometer channel
    std::uint8_t PowerDown = 0;  // low-power mode when the program closes

    // Gain in bits 0-15, IEPE left in bits 16-23, IEPE right in bits 24-31:
    // the code TDAQManager::SetInputConfiguration takes.
    std::int32_t PackedCode() const {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Gain) | (std::uint32_t{IEPELeft} << 16) |
                                         (std::uint32_t{IEPERight} << 24));
    }
    bool operator==(const DAQInputSettings&) const = default;
};

// Pages by index (tab order).
enum ProcessingSettingsPage : int {
    PageEmailAlerts = 0,
    PageNoiseAndVibration = 1,
    PageCalibration = 2,
    PageDevice = 3,
};
inline constexpr int kProcessingSettingsPages = 4;
inline constexpr const char* kProcessingSettingsCaption = "Processing Settings";
inline constexpr const char* kProcessingSettingsTabs[kProcessingSettingsPages] = {
    "Email Alerts", "Noise and Vibration", "Calibration", "Device"};
// Help topics of the pages by index.
inline constexpr int kProcessingSettingsHelpTopics[kProcessingSettingsPages] = {250, 240, 750, 410};
// OK validates the pages in this order.
inline constexpr std::array<int, kProcessingSettingsPages> kProcessingSettingsValidationOrder = {
    PageNoiseAndVibration, PageDevice, PageCalibration, PageEmailAlerts};
// The start page that asks for the page left last with OK.
inline constexpr int kLastSettingsPage = -1;

// The page that was active when the sheet was last closed with OK; 0 in a
// new process, not saved.
int GetLastSettingsPage();
void SetLastSettingsPage(int page);

// The page a start page activates: -1 the page left last with OK; 1, 2 and 3
// that page; 0 and any other value Email Alerts.
int ResolveStartPage(int startPage);

// The copies of the frame's blocks that the pages edit.
struct ProcessingSettingsCopies {
    ProcessingSettings Processing;
    ProcessingSettings OriginalProcessing;  // unchanged: tells whether the channel count changed
    std::array<ScalingSettings, 2> Scaling;
    EmailAlertSettings Email;
    std::array<AlertChannelConfig, kAlertChannels> Alerts;
    std::array<CalibrationRecord, 2> Calibration;
    std::int32_t InputDeviceType = 0;  // 0 ultrasonic DAQ, 1 acoustic DAQ
    DAQInputSettings DAQ;
    std::uint8_t Autostart = 0;
    float TemperatureOffsetF = 0.0f;
};

ProcessingSettingsCopies TakeProcessingSettingsCopies(const MainFrameState& frame);

// What OK reaches besides the frame's settings; each may be null.
struct ProcessingSettingsDevices {
    TDAQManager* DAQManager = nullptr;
    TEnvironmentSensors* Sensors = nullptr;
    // Whether the frame's sound input port exists and is the ultrasonic DAQ.
    bool InputIsUltrasonicDAQ = false;
};

// What the frame still has to do after ApplyProcessingSettings.
struct ProcessingSettingsOutcome {
    bool ChannelCountChanged = false;
    int Channels = 1;                // the new channel count
    bool ConfigurationSaved = false;  // the configuration file was rewritten
};

// OK of the sheet, up to the rewritten configuration file: copies every
// working copy back, derives port type, device index, rate, bits and the
// channels' DAQ voltage ranges from the device type, recomputes both
// calibration ratios, gives the sensors the temperature offset, sends gain
// and IEPE power to an ultrasonic DAQ that is the input, and writes the
// configuration file. The frame then adds or removes the second spectrum
// plot, lays itself out and rebuilds its processing chain.
ProcessingSettingsOutcome ApplyProcessingSettings(MainFrameState& frame, const ProcessingSettingsCopies& copies,
                                                  const ProcessingSettingsDevices& devices);
