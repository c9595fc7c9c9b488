/*
 * Lends the frame's settings blocks to the sheet as working copies and, on OK, puts them back and
 * works out what depends on the input device type. The order in applying matters: the copies go
 * back first, because the derived port, format and voltage ranges overwrite parts of them; the
 * calibration ratios follow the ranges, and the file is saved last so that it holds the final
 * values. The page last used is kept in a variable of the process, apart from the frame.
 */
#include "framecore/ProcessingSettingsCopies.h"

#include "engine/DAQManager.h"
#include "engine/EnvironmentSensors.h"
#include "engine/Units.h"
#include "framecore/MainFrameState.h"

namespace {

// Window thread only, like the sheet.
int g_LastSettingsPage = PageEmailAlerts;

// The acoustic DAQ's input range in volts, which the sheet gives both
// channels.
constexpr float kAcousticDAQVoltageRange = 1.025f;

// An empty std::function would throw when called, so a finder that was not set gives -1 instead.
int FindDevice(const std::function<int()>& finder) { return finder ? finder() : -1; }

// The frame's blocks and their working copies, pair by pair; copy(frame's,
// copy's) moves one block either way.
template <class Frame, class Copies, class Copy>
void ForEachWorkingCopy(Frame& frame, Copies& copies, Copy copy) {
    // Both directions use this list, so a block added here is taken and also written back.
    copy(frame.m_ProcessingSettings, copies.Processing);
    copy(frame.m_Scaling, copies.Scaling);
    copy(frame.m_EmailSettings, copies.Email);
    copy(frame.m_AlertConfig, copies.Alerts);
    copy(frame.m_Calibration, copies.Calibration);
    copy(frame.m_nInputDeviceType, copies.InputDeviceType);
    copy(frame.m_nDAQInputGain, copies.DAQ.Gain);
    copy(frame.m_bDAQIEPELeft, copies.DAQ.IEPELeft);
    copy(frame.m_bDAQIEPERight, copies.DAQ.IEPERight);
    copy(frame.m_bDAQPowerDown, copies.DAQ.PowerDown);
    copy(frame.m_bAutostart, copies.Autostart);
    copy(frame.m_fTemperatureOffsetF, copies.TemperatureOffsetF);
}

}  // namespace

int GetLastSettingsPage() { return g_LastSettingsPage; }
void SetLastSettingsPage(int page) { g_LastSettingsPage = page; }

int ResolveStartPage(int startPage) {
    // Replaced before the switch, so the remembered page is checked as well: a remembered 7 would
    // open Email Alerts.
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
    ForEachWorkingCopy(frame, copies, [](const auto& frameBlock, auto& copy) { copy = frameBlock; });
    copies.OriginalProcessing = frame.m_ProcessingSettings;
    return copies;
}

ProcessingSettingsOutcome ApplyProcessingSettings(MainFrameState& frame, const ProcessingSettingsCopies& copies,
                                                  const ProcessingSettingsDevices& devices) {
    // From here on the frame holds the edited values; the old channel count survives in
    // copies.OriginalProcessing.
    ForEachWorkingCopy(frame, copies, [](auto& frameBlock, const auto& copy) { frameBlock = copy; });

    SampleFormat& format = frame.m_ProcessingSettings.Format;
    // A device type other than 0 or 1 leaves port type, device index, format and voltage ranges as
    // copied.
    if (frame.m_nInputDeviceType == 0) {
        frame.m_nSoundPortType = 1;
        frame.m_nInputDeviceIndex = FindDevice(frame.m_DeviceFinders.FindDAQAsioDriver);
        format.Set(192000, format.NumChannels, 3);
        for (std::uint16_t channel = 0; channel < 2; ++channel) {
            // The full-scale voltage depends on the gain. With a DAQ manager it is asked for by
            // channel; without one, both channels get the value computed from the gain alone.
            frame.m_Calibration[channel].DAQVoltageRange =
                devices.DAQManager ? devices.DAQManager->GetInputFullScaleVolts(copies.DAQ.Gain, channel)
                                   : TDAQManager::FullScaleVoltsOfGain(copies.DAQ.Gain);
        }
    } else if (frame.m_nInputDeviceType == 1) {
        frame.m_nSoundPortType = 0;
        frame.m_nInputDeviceIndex = FindDevice(frame.m_DeviceFinders.FindDAQWaveInDevice);
        // Replaces the 192000 Hz that the Noise and Vibration page stores whatever the device; the
        // channel count chosen there is kept.
        format.Set(48000, format.NumChannels, 3);
        for (CalibrationRecord& record : frame.m_Calibration) record.DAQVoltageRange = kAcousticDAQVoltageRange;
    }
    // Comes after the voltage ranges are set, so the ratios are computed from the records in their
    // final form.
    for (CalibrationRecord& record : frame.m_Calibration) ComputeCalibrationRatio(&record);
    if (devices.Sensors) devices.Sensors->SetTemperatureOffset(frame.m_fTemperatureOffsetF);
    if (frame.m_nInputDeviceType == 0 && devices.InputIsUltrasonicDAQ && devices.DAQManager) {
        // Gain and IEPE power reach the device at once, not at the next start.
        devices.DAQManager->InvalidateConfiguration();
        // With gain 4 and both IEPE supplies at 1, the packed code is 4 + 65536 + 16777216 =
        // 16842756.
        devices.DAQManager->SetInputConfiguration(copies.DAQ.PackedCode(), copies.DAQ.PowerDown);
    }

    ProcessingSettingsOutcome outcome;
    outcome.Channels = format.NumChannels;
    // Has to compare with the copy made at opening, since the frame's own block was overwritten
    // above.
    outcome.ChannelCountChanged = format.NumChannels != copies.OriginalProcessing.Format.NumChannels;
    // A failure is reported in the outcome; the frame and the devices keep the new settings.
    outcome.ConfigurationSaved = frame.SaveConfiguration(frame.m_szConfigFile);
    return outcome;
}
