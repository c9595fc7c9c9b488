// The frame core's monitoring: the DAQ's input device, the start (device,
// threads, first acquisition step, the day's gap filled with the running
// activities) and the stop.

#include "framecore/MainFrameCore.h"

#include "framecore/DAQFinders.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayHistory.h"
#include "records/StationAlerts.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace {

// The acoustic DAQ's ALSA card name.
constexpr const char* kAcousticDAQCardName = "IEPE-2G05";

// The acoustic DAQ captures at full volume, unmuted.
void SetAcousticDAQCaptureVolume() { platform::SetCaptureVolumeToMaximum(kAcousticDAQCardName); }

}  // namespace

// --- monitoring ---

void MainFrameCore::FindDAQDevice() {
    if (m_nInputDeviceType == 0) {
        m_nSoundPortType = PORT_ASIO;
        m_nInputDeviceIndex = m_DeviceFinders.FindDAQAsioDriver ? m_DeviceFinders.FindDAQAsioDriver() : -1;
    } else if (m_nInputDeviceType == 1) {
        m_nSoundPortType = PORT_MME;
        m_nInputDeviceIndex = m_DeviceFinders.FindDAQWaveInDevice ? m_DeviceFinders.FindDAQWaveInDevice() : -1;
    }
}

bool MainFrameCore::StartInput() {
    m_History.m_tHistoryToday = platform::CurrentTime();
    if (IsStationViewer() || m_bIsRunning || m_bStartingInput || m_bShutDown) return false;
    // Message boxes below run their own event loop, in which the frame's
    // timers keep firing: the device-change timer must not drop the port of
    // a start in progress.
    m_bStartingInput = true;
    StopGeneratorOutput();

    m_EmailSettings.ErrorLogPath = (m_Paths.LogFolder / "Email Alert Error Log.txt").string();
    ApplySettingsToHistory();
    m_AlertQueue.Configure(m_Station, m_EmailSettings, m_Paths.TempFolder);
    m_AlertQueue.StartEmailThread();
    ResetAlertStates(m_AlertState);

    BackFillActivities();
    KillFrameTimer(IDT_AUTO_SCROLL);
    SetFrameTimer(IDT_AUTO_SCROLL, kAutoScrollPeriodMs);

    if (m_PSoundIn) {
        m_PSoundIn->Stop();
        m_PSoundIn->Close();
        m_PSoundIn.reset();
    }
    m_nUpdateCount = 0;
    m_nOverloadCount = {};

    if (!OpenInputDevice()) {
        UndoFailedStart();
        return false;
    }

    if (m_DataLog.Active) ResumeDataLogging();
    platform::Trace(platform::Format("StartInput() at Time = %d\n",
                                     static_cast<int>(platform::MonotonicMilliseconds())));

    m_bIsRunning = true;
    m_bStartingInput = false;
    MarkSpectrumPlots(true);
    KillFrameTimer(IDT_ACQUISITION);
    SetFrameTimer(IDT_ACQUISITION, kFirstAcquisitionTickMs);
    KillFrameTimer(IDT_HISTORY_SAVE);
    SetFrameTimer(IDT_HISTORY_SAVE, kHistorySavePeriodMs);
    KillFrameTimer(IDT_NETWORK_COPY);
    SetFrameTimer(IDT_NETWORK_COPY, m_Paths.NetworkCopyInterval * 60000);
    OnTimer(IDT_AUTO_SCROLL);
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
    return true;
}

// The device, its format, the chain, the DAQ's inputs, the sensors and the
// port's start. False when the DAQ cannot be opened or started.
bool MainFrameCore::OpenInputDevice() {
    SampleFormat& format = m_ProcessingSettings.Format;
    if (m_nInputDeviceType == 0) {
        FindDAQDevice();
        format.Set(192000, format.NumChannels, 3);
    } else if (m_nInputDeviceType == 1) {
        FindDAQDevice();
        format.Set(48000, format.NumChannels, 3);
        SetAcousticDAQCaptureVolume();
    }

    if (m_Calibration[0].CalCreateMode == 0 && m_Calibration[0].PctFullScale < 0.0f) {
        ShowMessage(kNotCalibratedText, platform::MessageBoxIcon::Warning);
    }

    m_PSoundIn = std::make_unique<TSoundInput>(m_nInputDeviceIndex, static_cast<SoundPortType>(m_nSoundPortType));
    m_PSoundIn->SetFormat(format);
    if (m_PSoundIn->IsUltrasonicDAQ()) m_DAQManager.DetectDevice();

    if (!m_PSoundIn->Open(format)) {
        ShowMessage(kCannotOpenDAQText, platform::MessageBoxIcon::Error);
        return false;
    }
    if (!m_PSoundIn->IsSampleFormatSupported(format)) {
        ShowMessage(kRateNotSupportedText, platform::MessageBoxIcon::Error);
        return false;
    }

    BuildProcessingChain();
    ResetLiveAnalysis();
    m_nUpdateCount = 0;
    m_nOverloadCount = {};

    if (m_nInputDeviceType == 0) {
        const std::int32_t code = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nDAQInputGain) |
                                                            (static_cast<std::uint32_t>(m_bDAQIEPELeft) << 16) |
                                                            (static_cast<std::uint32_t>(m_bDAQIEPERight) << 24));
        m_DAQManager.SetInputConfiguration(code, m_bDAQPowerDown);
    }

    m_EnvSensors.InitializeSensors();
    m_EnvSensors.SetTemperatureOffset(m_fTemperatureOffsetF);
    if (!m_EnvSensors.IsTemperatureSensorOnline()) ShowMessage(kNoTemperatureSensorText, platform::MessageBoxIcon::Warning);
    if (!m_EnvSensors.IsLightSensorOnline()) ShowMessage(kNoLightSensorText, platform::MessageBoxIcon::Warning);
    m_EnvSensors.StartPolling();

    m_PSoundIn->PrepareInput(nullptr, m_ProcessingSettings.FFTsize, &m_Trigger);
    return m_PSoundIn->Start();
}

// A start that failed leaves no thread of its own running: the e-mail thread,
// the sensor poll and the auto-scroll timer stop again; the new port stays,
// unopened, as a start leaves it.
void MainFrameCore::UndoFailedStart() {
    if (m_PSoundIn) m_PSoundIn->Stop();
    m_EnvSensors.StopPolling();
    m_AlertQueue.StopEmailThread();
    KillFrameTimer(IDT_AUTO_SCROLL);
    m_bStartingInput = false;
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
}

// The activities running now reach back over the seconds since the last
// second that recorded an activity (or since midnight), up to 4 s ahead. The
// second that recorded the last activity keeps its own.
void MainFrameCore::BackFillActivities() {
    HistoryDayBuffer& today = *m_History.m_HistoryToday;
    const int n = std::min(static_cast<int>(GetTimeOfDaySeconds()) + 4, kSecondsPerDay - 1);
    int first = 0;
    for (int j = n; j >= 0; --j) {
        if (today[static_cast<std::size_t>(j)].Activity != 0) {
            first = j + 1;
            break;
        }
    }
    for (int s = first; s <= n; ++s) today[static_cast<std::size_t>(s)].Activity = m_History.m_nRunningActivities;
    LoadDaySeries(m_History.m_HistoryToday.get());
}

void MainFrameCore::StopInput() {
    if (IsStationViewer()) return;
    BeginWaitCursor();
    KillFrameTimer(IDT_IDLE_SECOND);
    SetFrameTimer(IDT_IDLE_SECOND, kIdleSecondPeriodMs);
    KillFrameTimer(IDT_ACQUISITION);
    KillFrameTimer(IDT_AUTO_SCROLL);
    if (m_PSoundIn) m_PSoundIn->Stop();
    m_EnvSensors.StopPolling();
    m_bIsRunning = false;
    if (m_DataLog.Active) StopDataLogging();
    m_AlertQueue.StopEmailThread();
    // Waits for a background write, then writes the day on this thread.
    m_History.FinalWrite();
    MarkSpectrumPlots(false);
    StopGeneratorOutput();
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
    SetCurrentValues(HistoryRecord{});
    EndWaitCursor();
}

void MainFrameCore::ResetLiveAnalysis() {
    for (auto& buffer : m_PSampleBuffer) {
        if (buffer) buffer->ClearSamples();
    }
    for (int i = 0; i < 2; ++i) {
        if (m_PSpectralData[i]) m_PSpectralData[i]->ClearSpectrum();
    }
    ResetSpectrumPlots();
}
