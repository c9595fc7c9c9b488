#include "app/ProcessingSettingsSheet.h"

#include "app/MainFrameState.h"
#include "engine/DAQManager.h"
#include "engine/EnvironmentSensors.h"
#include "engine/Units.h"

namespace {

// Window thread only, like the sheet.
int g_LastSettingsPage = PageEmailAlerts;

// The acoustic DAQ's input range in volts, which the sheet gives both
// channels.
constexpr float kAcousticDAQVoltageRange = 1.025f;

int FindDevice(const std::function<int()>& finder) { return finder ? finder() : -1; }

}  // namespace

int GetLastSettingsPage() { return g_LastSettingsPage; }
void SetLastSettingsPage(int page) { g_LastSettingsPage = page; }

int ResolveStartPage(int startPage) {
    if (startPage == kLastSettingsPage) startPage = g_LastSettingsPage;
    switch (startPage) {
    case PageNoiseAndVibration:
    case PageCalibration:
    case PageDevice:
        return startPage;
    default:
        return PageEmailAlerts;
    }
}

ProcessingSettingsCopies TakeProcessingSettingsCopies(const MainFrameState& frame) {
    ProcessingSettingsCopies copies;
    copies.Processing = frame.m_ProcessingSettings;
    copies.OriginalProcessing = frame.m_ProcessingSettings;
    copies.Scaling = frame.m_Scaling;
    copies.Email = frame.m_EmailSettings;
    copies.Alerts = frame.m_AlertConfig;
    copies.Calibration = frame.m_Calibration;
    copies.InputDeviceType = frame.m_nInputDeviceType;
    copies.DAQ = DAQInputSettings{frame.m_nDAQInputGain, frame.m_bDAQIEPELeft, frame.m_bDAQIEPERight,
                                  frame.m_bDAQPowerDown};
    copies.Autostart = frame.m_bAutostart;
    copies.TemperatureOffsetF = frame.m_fTemperatureOffsetF;
    return copies;
}

ProcessingSettingsOutcome ApplyProcessingSettings(MainFrameState& frame, const ProcessingSettingsCopies& copies,
                                                  const ProcessingSettingsDevices& devices) {
    frame.m_ProcessingSettings = copies.Processing;
    frame.m_Scaling = copies.Scaling;
    frame.m_EmailSettings = copies.Email;
    frame.m_AlertConfig = copies.Alerts;
    frame.m_Calibration = copies.Calibration;
    frame.m_nInputDeviceType = copies.InputDeviceType;
    frame.m_nDAQInputGain = copies.DAQ.Gain;
    frame.m_bDAQIEPELeft = copies.DAQ.IEPELeft;
    frame.m_bDAQIEPERight = copies.DAQ.IEPERight;
    frame.m_bDAQPowerDown = copies.DAQ.PowerDown;
    frame.m_bAutostart = copies.Autostart;
    frame.m_fTemperatureOffsetF = copies.TemperatureOffsetF;

    SampleFormat& format = frame.m_ProcessingSettings.Format;
    if (frame.m_nInputDeviceType == 0) {
        frame.m_nSoundPortType = 1;
        frame.m_nInputDeviceIndex = FindDevice(frame.m_DeviceFinders.FindDAQAsioDriver);
        format.Set(192000, format.NumChannels, 3);
        for (std::uint16_t channel = 0; channel < 2; ++channel) {
            frame.m_Calibration[channel].DAQVoltageRange =
                devices.DAQManager ? devices.DAQManager->GetInputFullScaleVolts(copies.DAQ.Gain, channel)
                                   : TDAQManager::FullScaleVoltsOfGain(copies.DAQ.Gain);
        }
    } else if (frame.m_nInputDeviceType == 1) {
        frame.m_nSoundPortType = 0;
        frame.m_nInputDeviceIndex = FindDevice(frame.m_DeviceFinders.FindDAQWaveInDevice);
        format.Set(48000, format.NumChannels, 3);
        for (CalibrationRecord& record : frame.m_Calibration) record.DAQVoltageRange = kAcousticDAQVoltageRange;
    }
    for (CalibrationRecord& record : frame.m_Calibration) ComputeCalibrationRatio(&record);
    if (devices.Sensors) devices.Sensors->SetTemperatureOffset(frame.m_fTemperatureOffsetF);
    if (frame.m_nInputDeviceType == 0 && devices.InputIsUltrasonicDAQ && devices.DAQManager) {
        // Gain and IEPE power reach the device at once, not at the next start.
        devices.DAQManager->InvalidateConfiguration();
        devices.DAQManager->SetInputConfiguration(copies.DAQ.PackedCode(), copies.DAQ.PowerDown);
    }

    ProcessingSettingsOutcome outcome;
    outcome.Channels = format.NumChannels;
    outcome.ChannelCountChanged = format.NumChannels != copies.OriginalProcessing.Format.NumChannels;
    outcome.ConfigurationSaved = frame.SaveConfiguration(frame.m_szConfigFile);
    return outcome;
}
