/*
 * Runs a monitoring station from frame timers: while input runs, a tick that rearms itself reads
 * sample blocks, feeds a live and a per-second analyser per channel, and once a second condenses
 * the per-second pair into a history record and data-log entries. StartInput opens the device and
 * rebuilds the processing chain before the acquisition timer is armed; StopInput, UndoFailedStart
 * and JoinWorkers take the workers down again. Between runs the idle timer goes on storing records
 * that carry the running activities. Day buffers in m_History are the shared state: the per-second
 * path writes today's, and LoadDaySeries turns a day buffer into the plotted series. In viewer
 * mode StartInput refuses, and the frame reads day files and processes composite alerts instead.
 */
#include "app/MainFrameCore.h"

#include "app/DAQFinders.h"
#include "app/Utility.h"
#include "platform/Clock.h"
#include "platform/DAQv1Vendor.h"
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

// The second of the day that IsNewSecond accepted last. Acquisition and the idle timer share it,
// so changing from one to the other does not store the same second twice.
std::int32_t g_nLastSecond = 0;
// Time of day of the last per-second record, fraction included. FillMissedSeconds measures the gap
// from it; at 0 the first difference of a run is normally far above 3 s and fills nothing.
float g_fLastSecondTime = 0.0f;

namespace {

// The acoustic DAQ's ALSA card name.
constexpr const char* kAcousticDAQCardName = "IEPE-2G05";

// The calibration unit code of an accelerometer that delivers m/s^2.
constexpr std::int32_t kMetresPerSecondSquared = 18;

// Seconds of the day that the gap fill may write (second 0 and the closing
// seconds belong to the day's rollover).
constexpr int kFirstFillableSecond = 1;
constexpr int kLastFillableSecond = 86395;

void ShowMessage(const char* text, platform::MessageBoxIcon icon) {
    platform::ShowMessageBox(text, MainFrameCore::kCaption, platform::MessageBoxButtons::Ok, icon);
}

// The acoustic DAQ captures at full volume, unmuted.
void SetAcousticDAQCaptureVolume() { platform::SetCaptureVolumeToMaximum(kAcousticDAQCardName); }

// Window correction of a channel's FFT window: energy for densities and
// fractional-octave bands, else amplitude.
std::uint16_t WindowCorrection(const ScalingSettings& scaling) {
    return scaling.SpectralDensityFlag != 0 || scaling.FreqScaleType == 2 ? TSmoothing::EnergyCorrection
                                                                          : TSmoothing::AmplitudeCorrection;
}

// The per-second analysers: held values until cleared, averages over the
// second.
void SetUpPerSecondAnalyser(SpectralData& analyser) {
    // Nothing here ends the hold or the average. MakeSecondRecord clears both after reading them,
    // and that is what limits them to one second.
    analyser.SetPeakHoldMode(4);
    analyser.SetAveragingSpeed(4, 100000.0f);
}

}  // namespace

// Reports each second once and consumes it: the call that returns true also records the second, so
// a second call within it returns false. Any change counts as new, also a step back, which is how
// midnight works: 86399 is followed by 0. The clamp keeps the result usable as a day-buffer index,
// 0 to 86399.
bool IsNewSecond(float timeOfDay, int* second) {
    int s = static_cast<int>(timeOfDay);
    s = std::clamp(s, 0, kSecondsPerDay - 1);
    if (s == g_nLastSecond) return false;
    g_nLastSecond = s;
    if (second != nullptr) *second = s;
    return true;
}

// Gives what is left of a 100 ms period: 30 ms spent leaves 70, 95 leaves 5. Above 95 the elapsed
// time is taken as 50, so a late step waits 50 ms and the result cannot become zero or negative.
// OnAcquisitionTick repeats at once on results of 10 or less, that is after 90 to 95 ms.
int AcquisitionTickWait(std::int64_t elapsedMs) {
    if (elapsedMs > 95) elapsedMs = 50;
    return static_cast<int>(100 - elapsedMs);
}

MainFrameCore::MainFrameCore() : m_History(*this) {
    // Both globals outlive a frame object, so a new frame has to clear what an earlier one left in
    // them.
    g_nLastSecond = 0;
    g_fLastSecondTime = 0.0f;
    // The finders are held as pointers so that they can be exchanged; FindDAQDevice treats a null
    // one as no device.
    m_DeviceFinders = {&FindDAQAsioDriver, &FindDAQWaveInDevice};
}

// Does nothing more after ShutDown, because JoinWorkers runs its body only once.
MainFrameCore::~MainFrameCore() { JoinWorkers(); }

// Returns only whether the settings loaded with their folders; a missing vendor library or an idle
// alert queue does not change the result.
bool MainFrameCore::ConstructFrameState(const StartupEnvironment& environment) {
    const bool folders = LoadStartupSettings(environment);
    ApplySettingsToHistory();
    if (!IsStationViewer()) {
        // The first generation is reached through the platform's interface;
        // without its library the warning comes once and detection goes on.
        if (!platform::IsDAQv1VendorLibraryLoaded()) {
            ShowMessage(kDAQv1LibraryMissingText, platform::MessageBoxIcon::Warning);
        }
        m_DAQManager.Connect(DAQ_NONE);
    }
    CreateHistorySeries();
    if (IsStationViewer()) {
        if (m_CompositeAlerts.Enable) {
            m_EmailSettings.ErrorLogPath = (m_Paths.LogFolder / "Email Alert Error Log.txt").string();
            // Applied a second time because ErrorLogPath has just changed and the history keeps
            // its own setting of it.
            ApplySettingsToHistory();
            m_AlertQueue.Configure(m_Station, m_EmailSettings, m_Paths.TempFolder);
            // The viewer's e-mail thread starts here because StartInput, which starts it for a
            // monitor, turns a viewer away.
            m_AlertQueue.StartEmailThread();
        }
    }
    return folders;
}

// Hands the current settings over to m_History and, on a monitor, installs the alert check. It
// must run again after a setting it passes on has changed; StartInput and ConstructFrameState do
// so after setting ErrorLogPath.
void MainFrameCore::ApplySettingsToHistory() {
    DayFileLocations& locations = m_History.m_Locations;
    locations.LogFolder = m_Paths.LogFolder;
    locations.NetworkLogFolder = m_Paths.NetworkLogFolder;
    locations.EnableNetworkLog = m_Paths.EnableNetworkLog != 0;
    locations.StationViewer = IsStationViewer();
    locations.ErrorLogPath = m_EmailSettings.ErrorLogPath;
    m_History.SetStation(m_Station);
    if (!IsStationViewer()) m_DataLogger.HoldFiles(m_Station.StationID == 0);
    m_History.m_PPE = m_PPE;
    m_History.m_szOtherLabel = m_szOtherLabel;
    m_History.m_nCurrentStationID = m_nCurrentStationID;
    m_History.m_Units.TemperatureUnits = m_nTemperatureUnits;
    m_History.m_Units.VibrationDisplayMode = static_cast<std::uint16_t>(m_SeriesOptions[4].VibrationDisplayMode);
    m_History.m_Units.AccelerometerRefUnits = m_Calibration[1].RefUnits;
    if (!IsStationViewer()) {
        // The callback captures the frame, not the values, so each check sees the alert settings,
        // activities and units as they are at that moment. It relies on the frame outliving the
        // history's use of it.
        m_History.m_CheckStationAlerts = [this](int second) {
            CheckStationAlerts(second, *m_History.m_HistoryToday, m_AlertConfig, m_AlertState,
                               m_History.m_nRunningActivities, m_History.m_szOtherLabel, m_nTemperatureUnits,
                               m_AlertQueue);
        };
    }
}

// OnTimer builds a context for each daily-upload tick, so the upload works with the settings in
// force at that tick.
ZeverUploadContext MainFrameCore::MakeUploadContext() const {
    ZeverUploadContext context;
    context.Zever = m_Zever;
    context.SeriesOptions = m_SeriesOptions;
    context.LogFolder = m_Paths.LogFolder;
    context.DataFolder = m_szDataFolder;
    return context;
}

// --- monitoring ---

void MainFrameCore::FindDAQDevice() {
    // Types 0 and 1 choose the port type and search for the device, with -1 for a null finder. Any
    // other type leaves the configured port and index untouched.
    if (m_nInputDeviceType == 0) {
        m_nSoundPortType = PORT_ASIO;
        m_nInputDeviceIndex = m_DeviceFinders.FindDAQAsioDriver ? m_DeviceFinders.FindDAQAsioDriver() : -1;
    } else if (m_nInputDeviceType == 1) {
        m_nSoundPortType = PORT_MME;
        m_nInputDeviceIndex = m_DeviceFinders.FindDAQWaveInDevice ? m_DeviceFinders.FindDAQWaveInDevice() : -1;
    }
}

// Starts a monitoring run and returns true only when the port is delivering. A viewer, a running
// monitor, a start in progress and a frame that has shut down are refused without side effects on
// the port; a failure further on goes through UndoFailedStart.
bool MainFrameCore::StartInput() {
    // Set ahead of the guard, so today's date is updated even when the start is refused.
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

    // The previous port, left by StopInput or RestartProcessing, is closed before OpenInputDevice
    // creates another on what may be the same device.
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

    // Logging resumes only after the port has started, so a failed start has no data log to undo.
    if (m_DataLog.Active) ResumeDataLogging();
    platform::Trace(platform::Format("StartInput() at Time = %d\n",
                                     static_cast<int>(platform::MonotonicMilliseconds())));

    // From here m_bIsRunning takes over from m_bStartingInput in keeping the device-change timer
    // off the port. It must be set before the timers are armed, because AcquisitionStep and the
    // auto-scroll case do nothing without it.
    m_bIsRunning = true;
    m_bStartingInput = false;
    MarkSpectrumPlots(true);
    KillFrameTimer(IDT_ACQUISITION);
    SetFrameTimer(IDT_ACQUISITION, kFirstAcquisitionTickMs);
    KillFrameTimer(IDT_HISTORY_SAVE);
    SetFrameTimer(IDT_HISTORY_SAVE, kHistorySavePeriodMs);
    KillFrameTimer(IDT_NETWORK_COPY);
    // The interval is in minutes and the timer in milliseconds: 15 becomes 900000.
    SetFrameTimer(IDT_NETWORK_COPY, m_Paths.NetworkCopyInterval * 60000);
    // Called directly so that the plots scroll at once instead of after the first timer period;
    // the conditions in OnTimer still apply.
    OnTimer(IDT_AUTO_SCROLL);
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
    return true;
}

// The device, its format, the chain, the DAQ's inputs, the sensors and the
// port's start. False when the DAQ cannot be opened or started.
bool MainFrameCore::OpenInputDevice() {
    // A reference, so the rates set below change the settings themselves, which
    // BuildProcessingChain reads afterwards.
    SampleFormat& format = m_ProcessingSettings.Format;
    if (m_nInputDeviceType == 0) {
        FindDAQDevice();
        // The device type dictates the rate, 192000 here and 48000 for type 1, while the
        // configured channel count stays. Other types keep the whole configured format.
        format.Set(192000, format.NumChannels, 3);
    } else if (m_nInputDeviceType == 1) {
        FindDAQDevice();
        format.Set(48000, format.NumChannels, 3);
        SetAcousticDAQCaptureVolume();
    }

    // A negative PctFullScale marks a channel that has not been calibrated in this mode. This is a
    // warning only and the start goes on.
    if (m_Calibration[0].CalCreateMode == 0 && m_Calibration[0].PctFullScale < 0.0f) {
        ShowMessage(kNotCalibratedText, platform::MessageBoxIcon::Warning);
    }

    m_PSoundIn = std::make_unique<TSoundInput>(m_nInputDeviceIndex, static_cast<SoundPortType>(m_nSoundPortType));
    m_PSoundIn->SetFormat(format);
    if (m_PSoundIn->IsUltrasonicDAQ()) m_DAQManager.DetectDevice();

    if (!m_PSoundIn->Open(format)) {
        ShowMessage(kCannotOpenDAQText, platform::MessageBoxIcon::Error);
        // The port object stays in m_PSoundIn on this and the next early return; UndoFailedStart
        // stops it and the next start replaces it.
        return false;
    }
    if (!m_PSoundIn->IsSampleFormatSupported(format)) {
        ShowMessage(kRateNotSupportedText, platform::MessageBoxIcon::Error);
        return false;
    }

    // Built only once the format is settled and accepted, because buffers, windows and analysers
    // take their sizes and rates from it.
    BuildProcessingChain();
    ResetLiveAnalysis();
    m_nUpdateCount = 0;
    m_nOverloadCount = {};

    if (m_nInputDeviceType == 0) {
        // Packs gain and sensor supply flags into one word: gain in the low bits, left flag from
        // bit 16, right flag from bit 24. A gain of 20 with the left flag 1 and the right 0 gives
        // 0x00010014; with both flags at 1 it gives 0x01010014. The unsigned casts keep the shifts
        // clear of the sign bit.
        const std::int32_t code = static_cast<std::int32_t>(static_cast<std::uint32_t>(m_nDAQInputGain) |
                                                            (static_cast<std::uint32_t>(m_bDAQIEPELeft) << 16) |
                                                            (static_cast<std::uint32_t>(m_bDAQIEPERight) << 24));
        m_DAQManager.SetInputConfiguration(code, m_bDAQPowerDown);
    }

    // A missing temperature or light sensor only brings a warning; sound and vibration are
    // monitored without it. Polling begins after the message boxes, once both checks are done.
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
    // The failure may have come before polling or the port's start, so these stops run whatever
    // stage was reached.
    if (m_PSoundIn) m_PSoundIn->Stop();
    m_EnvSensors.StopPolling();
    m_AlertQueue.StopEmailThread();
    KillFrameTimer(IDT_AUTO_SCROLL);
    // Without this StartInput would refuse all further attempts.
    m_bStartingInput = false;
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
}

// The activities running now reach back over the seconds since the last
// second that recorded an activity (or since midnight), up to 4 s ahead. The
// second that recorded the last activity keeps its own.
void MainFrameCore::BackFillActivities() {
    HistoryDayBuffer& today = *m_History.m_HistoryToday;
    // The look-ahead of 4 s is capped at 86399, the last index of the day buffer.
    const int n = std::min(static_cast<int>(GetTimeOfDaySeconds()) + 4, kSecondsPerDay - 1);
    int first = 0;
    // Scans back from the look-ahead end to the nearest recorded activity. At second 36000 n is
    // 36004; if the last activity stands at 35000, seconds 35001 to 36004 are filled. With none
    // found first stays 0 and the day is filled from midnight; if n itself holds one, first
    // becomes n + 1 and nothing is written.
    for (int j = n; j >= 0; --j) {
        if (today[static_cast<std::size_t>(j)].Activity != 0) {
            first = j + 1;
            break;
        }
    }
    for (int s = first; s <= n; ++s) today[static_cast<std::size_t>(s)].Activity = m_History.m_nRunningActivities;
    // The plotted series are separate copies of the day, so they are loaded again after the buffer
    // changed. This overload does not redraw.
    LoadDaySeries(m_History.m_HistoryToday.get());
}

// Ends a run, but also works when none is active, for instance to write the day and restart the
// idle timer. The port is stopped yet kept; the next StartInput or a device change closes it.
void MainFrameCore::StopInput() {
    if (IsStationViewer()) return;
    BeginWaitCursor();
    KillFrameTimer(IDT_IDLE_SECOND);
    // The idle timer takes over the per-second records. Arming it this early is harmless because
    // its handler returns while m_bIsRunning is still set.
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

// Clears the sample buffers and the two live analysers only. The per-second analysers in slots 2
// and 3 keep what they have gathered for the current second.
void MainFrameCore::ResetLiveAnalysis() {
    for (auto& buffer : m_PSampleBuffer) {
        if (buffer) buffer->ClearSamples();
    }
    for (int i = 0; i < 2; ++i) {
        if (m_PSpectralData[i]) m_PSpectralData[i]->ClearSpectrum();
    }
    ResetSpectrumPlots();
}

// --- the acquisition step ---

bool MainFrameCore::ReadInputBlocks(SampleBuffer* left, SampleBuffer* right, bool /*atTrigger*/) {
    // One FFT block needs this many raw samples, since decimation shrinks it: a ratio of 4 with an
    // FFT size of 4096 takes 16384. With fewer in the ring buffer the call returns false without
    // waiting, and the buffers keep their contents.
    const std::int32_t n = m_ProcessingSettings.DecimationRatio * m_ProcessingSettings.FFTsize;
    if (!m_PSoundIn || n <= 0 || m_PSoundIn->GetRingBufferFill() < n) return false;
    SampleBuffer* buffers[2] = {left, right};
    // A channel without a buffer gets an empty vector and, below, a null pointer, so it is left
    // out of the read.
    for (std::size_t c = 0; c < 2; ++c) m_InputSamples[c].resize(buffers[c] ? static_cast<std::size_t>(n) : 0);
    const bool read = m_PSoundIn->ReadLatestSamples(n, left ? m_InputSamples[0].data() : nullptr,
                                                    right ? m_InputSamples[1].data() : nullptr);
    for (std::size_t c = 0; c < 2; ++c) {
        SampleBuffer* buffer = buffers[c];
        if (buffer == nullptr) continue;
        if (read) {
            buffer->SetSampleValues(m_InputSamples[c].data(), static_cast<std::uint32_t>(n));
        }
        buffer->DecimateSamples();
    }
    return read;
}

// The analysers of channel c take the block as the channel's sample buffer
// holds it (each sample less the format's mid value, uncalibrated). Without
// decimation those are the samples just read, held to the format's range as
// the buffer holds them: they are taken from there once for both analysers
// rather than read back from the buffer sample by sample for each.
void MainFrameCore::FillAnalysisInputs(int c) {
    const auto ci = static_cast<std::size_t>(c);
    const SampleBuffer* buffer = m_PSampleBuffer[ci].get();
    SpectralData* live = m_PSpectralData[ci].get();
    SpectralData* perSecond = m_PSpectralData[ci + 2].get();
    if (buffer == nullptr || (live == nullptr && perSecond == nullptr)) return;
    const std::uint32_t fft = static_cast<std::uint32_t>(std::max(0, m_ProcessingSettings.FFTsize));
    std::vector<float>& input = m_AnalysisInput[ci];
    input.resize(fft);
    const SampleFormat format = buffer->GetFormat();
    const std::vector<std::int32_t>& samples = m_InputSamples[ci];
    // Raw samples can stand in for the buffer only without decimation and when a whole FFT block
    // of them was read; otherwise the buffer's processed samples are fetched one by one.
    if (buffer->GetDecimationRatio() <= 1 && samples.size() >= fft) {
        for (std::uint32_t i = 0; i < fft; ++i) {
            const std::int32_t held = std::clamp(samples[i], format.MinValue, format.MaxValue);
            // With limits 0 and 255 and a mid value of 128, a raw 300 is held at 255 and enters as
            // 127. The subtraction is done in 64 bits because the difference of two 32-bit values
            // may not fit in 32.
            input[i] = static_cast<float>(static_cast<std::int64_t>(held) - format.ZeroValue);
        }
    } else {
        for (std::uint32_t i = 0; i < fft; ++i) input[i] = buffer->GetSampleValue(i, false);
    }
    // Both analysers get the same frame; they differ in scaling, averaging and hold.
    for (SpectralData* analyser : {live, perSecond}) {
        if (analyser != nullptr) analyser->SetFrameSamples(input.data(), fft);
    }
}

// Takes one block through a pair of analysers, left and right, and returns false before touching
// either when a needed one is absent. AcquisitionStep calls it for the live pair and again for the
// per-second pair.
bool MainFrameCore::AnalyzeBlock(SpectralData* a, SpectralData* b, float t) {
    if (a == nullptr) return false;
    if (m_ProcessingSettings.Format.NumChannels == 2 && b == nullptr) return false;
    a->SetResponseTime(t);
    if (b) b->SetResponseTime(t);
    // The order is fixed: the window shapes the frame before the transform, and average and peak
    // hold take in the spectrum that was just computed. A missing window leaves the frame
    // unweighted.
    auto analyse = [](SpectralData* x, TSmoothing* window) {
        if (window) window->ApplyWindow(x->GetFrameBuffer());
        x->ComputeSpectrum();
        x->AddSpectrumFrame(0);
        x->UpdatePeakHold();
    };
    analyse(a, m_PSmoothing[0].get());
    // Two channels only when the second exists: a one-channel format has no
    // right-hand analyser, whatever ChannelProcessing says.
    if (m_ProcessingSettings.ChannelProcessing == 2 && b != nullptr) analyse(b, m_PSmoothing[1].get());
    return true;
}

// Handles at most one block and returns whether it was analysed. Status bar and utility windows
// are refreshed even when the ring buffer did not hold a full block yet.
bool MainFrameCore::AcquisitionStep() {
    if (!m_bIsRunning) return false;
    const float t = GetTimeOfDaySeconds();
    bool analysed = false;
    if (ReadInputBlocks(m_PSampleBuffer[0].get(), m_PSampleBuffer[1].get(), false)) {
        FillAnalysisInputs(0);
        FillAnalysisInputs(1);
        AnalyzeBlock(m_PSpectralData[0].get(), m_PSpectralData[1].get(), t);
        // The result of the per-second pair decides whether the step counts, since the records are
        // made from that pair; the live pair's result is not used.
        analysed = AnalyzeBlock(m_PSpectralData[2].get(), m_PSpectralData[3].get(), t);
        if (analysed) {
            RefreshSpectrumPlots(t);
            // A data log running across midnight starts the new day's files.
            m_DataLogger.StartNewDayIfNeeded();
            // Follows the new-day check, so the first record after midnight goes into the new
            // day's files. On most steps it returns at once because the second has not changed.
            MakeSecondRecord(t);
            ++m_nUpdateCount;
        }
    }
    if (m_nUpdateCount == 0) analysed = false;
    UpdateStatusbar(StatusbarText);
    UpdateStatusbar(StatusbarMeters);
    RefreshUtilityWindows();
    return analysed;
}

// Merges the two channels into one history record: sound level, climate, light and activity come
// from channel 0, vibration and velocity from channel 1.
HistoryRecord MainFrameCore::RecordOfValues(const SecondValues& values) const {
    const ChannelValues& mic = values.Channel[0];
    const ChannelValues& accel = values.Channel[1];
    HistoryRecord record;
    record.Spl = mic.AvgLevel;
    // The history keeps acceleration in milli-g. A reading of 0.980665 m/s^2 becomes 100; with any
    // other unit code the peak is stored unchanged. LoadDaySeries does the reverse for display.
    record.VibMilliG = m_Calibration[1].RefUnits == kMetresPerSecondSquared ? accel.PeakLevel * 1000.0f / 9.80665f
                                                                             : accel.PeakLevel;
    record.TempF = mic.TemperatureF;
    record.Rh = mic.Humidity;
    record.Lux = mic.Lux;
    record.Activity = mic.Activity;
    record.VelUms = accel.Velocity;
    return record;
}

void MainFrameCore::MakeSecondRecord(float t) {
    int second = 0;
    if (!IsNewSecond(t, &second)) return;

    // The values were gathered since the previous record but are stored under the second that has
    // just begun, including the block that revealed the change.
    SecondValues values;
    for (int c = 0; c < 2; ++c) {
        SpectralData* analyser = m_PSpectralData[static_cast<std::size_t>(2 + c)].get();
        // Without a right-hand analyser channel 1 keeps its default values and is still passed on
        // to the history and the log.
        if (analyser == nullptr) continue;
        // The levels cover only the configured history band, turned into analyser bins here
        // because the bin width depends on rate and FFT size.
        const int lo = static_cast<int>(analyser->FrequencyToBin(m_Scaling[c].HistoryDataStartFreq));
        const int hi = static_cast<int>(analyser->FrequencyToBin(m_Scaling[c].HistoryDataStopFreq));
        ChannelValues& v = values.Channel[static_cast<std::size_t>(c)];
        v.PeakFrequency = analyser->GetPeakHoldPeakFrequency(lo, hi);
        // The four averaged levels differ only in the last argument: 0 for the plain level, 1 to 3
        // for the A, B and C variants.
        v.AvgLevel = analyser->GetTotalPower(lo, hi, 1, 0);
        v.PeakLevel = analyser->GetPeakHoldTotalPower(lo, hi, 0);
        v.Velocity = analyser->GetCheckedMaxVelocityInRange(lo, hi);
        v.AvgLevelA = analyser->GetTotalPower(lo, hi, 1, 1);
        v.AvgLevelB = analyser->GetTotalPower(lo, hi, 1, 2);
        v.AvgLevelC = analyser->GetTotalPower(lo, hi, 1, 3);
        v.TemperatureF = m_EnvSensors.GetTemperatureF();
        v.Humidity = m_EnvSensors.GetHumidity();
        v.Lux = m_EnvSensors.GetLightLux();
        v.Activity = m_History.m_nRunningActivities;
        // Cleared only after all values have been read, so that the next second starts empty and a
        // loud moment counts in one record.
        analyser->ClearAverages();
        analyser->ClearPeakHold();
    }
    FillMissedSeconds(second, t, values);
    m_History.StoreSecondSample(second, &values);
    WriteDataLogRecord(0, second, values);
    WriteDataLogRecord(1, second, values);
}

// One or two seconds missed since the last record receive this second's
// values, straight into today's buffer.
void MainFrameCore::FillMissedSeconds(int second, float t, const SecondValues& values) {
    // With the last record at 98.9 and this one at 100.4, d is 1.5 and second 99 is filled; a d of
    // 2.4 fills two. Gaps of 3 s and more stay empty, as does the negative difference after
    // midnight.
    const float d = t - g_fLastSecondTime;
    g_fLastSecondTime = t;
    int missed = 0;
    if (d > 1.01f && d < 2.0f) {
        missed = 1;
    } else if (d > 2.0f && d < 3.0f) {
        missed = 2;
    }
    const HistoryRecord record = RecordOfValues(values);
    for (int k = 1; k <= missed; ++k) {
        const int s = second - k;
        // Besides sparing the rollover seconds, this keeps the index valid: at second 1 with two
        // missed, s would be 0 and then -1.
        if (s >= kFirstFillableSecond && s <= kLastFillableSecond) {
            (*m_History.m_HistoryToday)[static_cast<std::size_t>(s)] = record;
        }
    }
}

// --- processing chain ---

void MainFrameCore::BuildProcessingChain() {
    // Tears down the whole chain and builds it anew from the current settings. Analyser pointers
    // obtained earlier are invalid afterwards, so nothing may hold on to them across this call.
    if (IsStationViewer()) return;
    m_PSampleBuffer[0].reset();
    m_PSmoothing[0].reset();
    m_PSpectralData[0].reset();
    m_PSpectralData[2].reset();
    m_PSampleBuffer[1].reset();
    m_PSmoothing[1].reset();
    // Slots 4 and 5 are emptied too, though the loop below fills only slots 0 to 3: live analysers
    // at c, per-second ones at c + 2.
    for (int i : {1, 3, 4, 5}) m_PSpectralData[static_cast<std::size_t>(i)].reset();

    const ProcessingSettings& p = m_ProcessingSettings;
    // The raw block size, which must agree with the count ReadInputBlocks fetches. Negative
    // settings are held at 0 before the unsigned conversion.
    const std::uint32_t n = static_cast<std::uint32_t>(std::max(0, p.DecimationRatio * p.FFTsize));
    const std::uint32_t ratio = static_cast<std::uint32_t>(std::max<std::int16_t>(p.DecimationRatio, 0));
    // Any channel count other than 2 builds the left side only. The right-hand slots stay null,
    // and the users of these slots test for that.
    const int channels = p.Format.NumChannels == 2 ? 2 : 1;
    for (int c = 0; c < channels; ++c) {
        const auto ci = static_cast<std::size_t>(c);
        m_PSampleBuffer[ci] = std::make_unique<SampleBuffer>(n, p.Format, ratio, p.ApplyLowPassFilter);
        m_PSmoothing[ci] = std::make_unique<TSmoothing>(static_cast<std::uint32_t>(p.FFTsize),
                                                        static_cast<std::uint16_t>(p.SmoothingWindow[ci]),
                                                        WindowCorrection(m_Scaling[ci]));
        m_PSpectralData[ci] = std::make_unique<SpectralData>(&p, &m_Scaling[ci], c, true);

        // The per-second analysers read the sound level in dB and the
        // vibration in linear units, whatever the display shows.
        ScalingSettings perSecond = m_Scaling[ci];
        perSecond.AmpScaleType = c == 0 ? 1 : 0;
        perSecond.FreqScaleType = c == 0 ? 1 : 0;
        auto& second = m_PSpectralData[ci + 2];
        second = std::make_unique<SpectralData>(&p, &perSecond, c, true);
        SetUpPerSecondAnalyser(*second);

        // When both channels share scaling and calibration, channel 1 follows the peak-hold choice
        // of plot 0.
        const std::size_t peakHoldPlot = c == 1 && !p.IndependentScalingAndCalibration ? 0 : ci;
        m_PSpectralData[ci]->SetPeakHoldMode(static_cast<std::uint16_t>(m_SpectrumOptions[peakHoldPlot].PeakHold));

        const CalibrationRecord& calibration = m_Calibration[ci];
        // A disabled calibration leaves the buffer and both analysers without engineering units;
        // the title is set either way.
        if (calibration.IsEnabled) {
            m_PSampleBuffer[ci]->SetEngineeringUnits(calibration);
            m_PSpectralData[ci]->SetEngineeringUnits(&calibration);
            second->SetEngineeringUnits(&calibration);
        }
        m_PSpectralData[ci]->SetTitle(calibration.ChannelName);
        second->SetTitle(calibration.ChannelName);
    }
    // The previous analysers are gone, so the plots have to be connected to the new ones before
    // they draw again.
    BindSpectrumPlots();
}

// Returns null for a second trace, for a plot other than 0 or 1, and for plot 1 without a
// two-channel format. The frame keeps ownership, and the pointer lasts only until the chain is
// next rebuilt.
SpectralData* MainFrameCore::GetPlotAnalyser(int plot, bool secondTrace) const {
    if (secondTrace || plot < 0 || plot > 1) return nullptr;
    if (plot == 1 && m_ProcessingSettings.Format.NumChannels != 2) return nullptr;
    return m_PSpectralData[static_cast<std::size_t>(plot)].get();
}

// Applies changed processing settings to a monitor: a new port object, a new chain and a new
// delay. The port is neither opened nor started here; StartInput replaces it with its own. A
// viewer only refreshes its title and bars.
void MainFrameCore::RestartProcessing(int /*unused*/) {
    if (!IsStationViewer()) {
        if (m_PSoundIn) {
            m_PSoundIn->Stop();
            m_PSoundIn->Close();
            m_PSoundIn.reset();
        }
        FindDAQDevice();
        m_PSoundIn =
            std::make_unique<TSoundInput>(m_nInputDeviceIndex, static_cast<SoundPortType>(m_nSoundPortType));
        m_PSoundIn->SetFormat(m_ProcessingSettings.Format);
        // Set before the chain and the layouts follow; AnalyzeBlock compares it with 2 before it
        // analyses the right channel.
        m_ProcessingSettings.ChannelProcessing = m_ProcessingSettings.Format.NumChannels == 2 ? 2 : 0;
        BuildProcessingChain();
        RelayoutUtilityWindows();
        ComputeDelaySamples();
    }
    UpdateWindowTitle();
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
}

// Samples between the starts of successive overlapping blocks: 75 percent overlap at an FFT size
// of 4096 gives 25 * 4096 / 100 = 1024. An overlap of 100 percent or more would give zero or less,
// so the result is held at 1 and a caller always advances.
int MainFrameCore::GetHopSize() const {
    const float span = static_cast<float>(100 - m_ProcessingSettings.OverlapPercent) *
                       static_cast<float>(m_ProcessingSettings.FFTsize);
    const int hop = static_cast<int>(static_cast<double>(span) / 100.0);
    return hop <= 0 ? 1 : hop;
}

// Not a plain getter: it also stores the count in DelaySamples. At 48000 Hz and 100 ms it yields
// 4800, rounded to the nearest sample, and a zero or negative delay yields 0.
std::uint32_t MainFrameCore::GetSamplesPerUpdate() {
    const float product = static_cast<float>(static_cast<std::uint32_t>(m_ProcessingSettings.Format.SamplingRate)) *
                          m_ProcessingSettings.DelayTimeMsec;
    const double n = static_cast<double>(product) / 1000.0 + 0.5;
    const std::uint32_t samples = n <= 0.0 ? 0u : static_cast<std::uint32_t>(n);
    m_ProcessingSettings.DelaySamples = static_cast<std::int32_t>(samples);
    return samples;
}

// The same rounding as GetSamplesPerUpdate, computed in double throughout and stored without being
// returned.
void MainFrameCore::ComputeDelaySamples() {
    const double n = static_cast<double>(m_ProcessingSettings.Format.SamplingRate) *
                         static_cast<double>(m_ProcessingSettings.DelayTimeMsec) / 1000.0 + 0.5;
    m_ProcessingSettings.DelaySamples = n <= 0.0 ? 0 : static_cast<std::int32_t>(n);
}

// --- timers ---

void MainFrameCore::OnTimer(int id) {
    // Viewer and monitor run the same dispatcher, so the cases check the mode themselves;
    // acquisition and device change rely on the checks in their handlers. Unknown ids are ignored.
    switch (id) {
    case IDT_ACQUISITION:
        OnAcquisitionTick();
        break;
    case IDT_DEVICE_CHANGE:
        OnDeviceChangeTimer();
        break;
    case IDT_HISTORY_SAVE:
        if (!IsStationViewer()) m_History.OnHistorySaveTimer();
        break;
    case IDT_NETWORK_COPY:
        if (!IsStationViewer()) m_History.OnNetworkCopyTimer();
        break;
    case IDT_VIEWER_REFRESH:
        if (IsStationViewer()) OnViewerRefreshTimer();
        break;
    case IDT_IDLE_SECOND:
        if (!IsStationViewer()) OnIdleSecondTimer();
        break;
    case IDT_REVERT_TO_ACTIVITY:
        // Acts once: the timer is killed before the view changes, and RestartRevertToActivityTimer
        // arms it again.
        if (!IsStationViewer() && m_bEnableRevertToActivity && m_nDisplayMode != DisplayModeActivities) {
            KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
            ShowActivitiesView();
        }
        break;
    case IDT_AUTO_SCROLL:
        // Scrolling is limited to a running monitor that shows today's time history, so a user
        // looking at an older day is not moved away.
        if (!IsStationViewer() && m_bIsRunning && m_bEnableAutoScroll && m_nDisplayMode == DisplayModeTimeHistory &&
            IsToday(m_History.m_tHistoryShown)) {
            OnAutoScroll();
        }
        break;
    case IDT_COMPOSITE_ALERTS:
        if (IsStationViewer() && m_CompositeAlerts.Enable) {
            // Stopped while the alerts are processed so that it cannot fire into its own work. The
            // interval, in minutes, therefore counts from the end of the processing and is read
            // afresh.
            KillFrameTimer(IDT_COMPOSITE_ALERTS);
            ProcessCompositeAlerts();
            SetFrameTimer(IDT_COMPOSITE_ALERTS, m_CompositeAlerts.IntervalMinutes * 60000);
        }
        break;
    case IDT_DAILY_UPLOAD:
        if (!IsStationViewer()) {
            if (m_Zever.AutoUpload) m_Upload.OnDailyUploadTimer(MakeUploadContext(), m_Station);
        }
        break;
    default:
        break;
    }
}

// The timer is one-shot, so a slow step cannot pile up ticks. The start time is taken once, and
// repeats add to it: a first step of 92 ms leaves 8 and repeats at once; if 180 ms have then
// passed, the wait is 50 and the loop ends.
void MainFrameCore::OnAcquisitionTick() {
    KillFrameTimer(IDT_ACQUISITION);
    const std::int64_t start = platform::MonotonicMilliseconds();
    int next = 100;
    do {
        AcquisitionStep();
        next = AcquisitionTickWait(platform::MonotonicMilliseconds() - start);
    } while (next <= 10 && m_bIsRunning);
    // Rearmed only while the run lasts, so a stop during the step is not undone.
    if (m_bIsRunning) SetFrameTimer(IDT_ACQUISITION, next);
}

// Each notification restarts the wait, so a burst of them while a device is plugged in leads to
// one call of OnDeviceChangeTimer.
void MainFrameCore::OnDeviceChange() {
    if (IsStationViewer() || m_bIsRunning) return;
    KillFrameTimer(IDT_DEVICE_CHANGE);
    SetFrameTimer(IDT_DEVICE_CHANGE, kDeviceChangeWaitMs);
}

// A monitor that runs, or is starting, keeps its port: the next start makes a
// new one on the device found then.
void MainFrameCore::OnDeviceChangeTimer() {
    KillFrameTimer(IDT_DEVICE_CHANGE);
    if (m_bIsRunning || m_bStartingInput) return;
    if (m_PSoundIn) {
        m_PSoundIn->Stop();
        m_PSoundIn->Close();
        m_PSoundIn.reset();
    }
    m_DAQManager.InvalidateConfiguration();
}

// Keeps the day's activity record going while no input runs. It shares IsNewSecond with the
// acquisition path, and the fields other than the activity keep their defaults.
void MainFrameCore::OnIdleSecondTimer() {
    if (m_bIsRunning) return;
    int second = 0;
    if (!IsNewSecond(GetTimeOfDaySeconds(), &second)) return;
    SecondValues values;
    values.Channel[0].Activity = m_History.m_nRunningActivities;
    m_History.StoreSecondSample(second, &values);
}

// Puts the present three quarters along the window. A span of 60 minutes runs from 2700 s before
// now to 900 s after; near midnight either end may lie outside the day.
void MainFrameCore::OnAutoScroll() {
    const float now = GetTimeOfDaySeconds();
    const float span = static_cast<float>(m_nAutoScrollTimeSpanMinutes) * 60.0f;
    SetHistoryTimeWindow(now - 0.75f * span, now + 0.25f * span);
}

void MainFrameCore::OnViewerRefreshTimer() {
    if (!m_Paths.EnableViewerRefresh) return;
    const std::int64_t shown = m_History.m_tHistoryShown;
    // The day file is read again at each refresh because a viewer has no live data of its own.
    if (IsToday(shown) && m_History.HistoryFileExists(shown)) {
        ShowHistoryDate(shown);
        if (m_bEnableAutoScroll) OnAutoScroll();
    }
    const std::tm local = platform::LocalTime(platform::CurrentTime());
    // Follows the date change only in the first ten minutes after midnight, so a viewer left on
    // the current day moves on while a user who picks yesterday later keeps it. The next refresh
    // then sees today's date and loads its file once that exists.
    if (IsYesterday(shown) && local.tm_hour == 0 && local.tm_min < 10) {
        m_History.m_tHistoryShown = platform::CurrentTime();
        SetCalendarDate(m_History.m_tHistoryShown);
    }
}

// Each call starts the full timeout again, so the view reverts only after that long without a
// call. The setting is in seconds: 300 becomes 300000 ms.
void MainFrameCore::RestartRevertToActivityTimer() {
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    if (!IsStationViewer() && m_bEnableRevertToActivity) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
}

// --- day series ---

void MainFrameCore::CreateHistorySeries() {
    // Both day buffers are emptied on every call, whereas series that already exist are kept.
    ClearDayBuffer(*m_History.m_HistoryToday);
    ClearDayBuffer(*m_History.m_HistoryShown);
    static constexpr const char* kLabels[kHistorySeries] = {"Temp (C)", "Humidity (%)", "Lux",
                                                            "Noise (SPL)", "Vibration (milli-g)", ""};
    for (int i = 0; i < kHistorySeries; ++i) {
        auto& series = m_PHistorySeries[static_cast<std::size_t>(i)];
        if (series) continue;
        auto made = std::make_unique<SampleBuffer>(kSecondsPerDay, SampleFormat(1, 1, 3), 1, 0);
        // A buffer that could not be allocated leaves its slot null; SetDaySeriesValue then skips
        // that series and the others still work.
        if (made->IsFailed()) continue;
        // The activity series gets no calibration because it holds activity codes, not
        // measurements.
        if (i < HistorySeriesActivity) {
            CalibrationRecord calibration;
            calibration.IsEnabled = 1;
            calibration.RefLevel = 1.0f;
            calibration.RefType = 0;
            calibration.RefUnits = 4;
            std::snprintf(calibration.LabelLinear, sizeof(calibration.LabelLinear), "%s", kLabels[i]);
            calibration.LabelLog[0] = '\0';
            calibration.LabelType = 0;
            calibration.PctFullScale = 0.1414214f;
            calibration.CalRatio = 0.01f;
            made->SetEngineeringUnits(calibration);
        }
        series = std::move(made);
    }
}

// Tests range and existence together, so callers may pass any index.
bool MainFrameCore::HasDaySeries(int index) const {
    return index >= 0 && index < kHistorySeries && m_PHistorySeries[static_cast<std::size_t>(index)] != nullptr;
}

void MainFrameCore::SetDaySeriesValue(int index, int second, std::int32_t value) {
    if (!HasDaySeries(index) || second < 0) return;
    m_PHistorySeries[static_cast<std::size_t>(index)]->SetSampleValue(static_cast<std::uint32_t>(second), value);
}

// Today's data with a redraw; the overload taking a buffer only fills the series and leaves
// drawing to its caller.
void MainFrameCore::LoadDaySeries() {
    LoadDaySeries(m_History.m_HistoryToday.get());
    RedrawHistoryPlots();
}

// Converts units while copying all 86400 seconds, so a change of temperature unit or vibration
// mode shows only after another load. Returns false only for a null buffer.
bool MainFrameCore::LoadDaySeries(const HistoryDayBuffer* buffer) {
    if (buffer == nullptr) return false;
    const int vibrationMode = m_SeriesOptions[HistorySeriesVibration].VibrationDisplayMode;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const HistoryRecord& r = (*buffer)[static_cast<std::size_t>(s)];
        SetDaySeriesValue(HistorySeriesTemperature, s, DaySeriesValue(ShownTemperature(r.TempF, m_nTemperatureUnits)));
        SetDaySeriesValue(HistorySeriesHumidity, s, DaySeriesValue(r.Rh));
        SetDaySeriesValue(HistorySeriesLight, s, DaySeriesValue(r.Lux));
        SetDaySeriesValue(HistorySeriesNoise, s, DaySeriesValue(r.Spl));
        if (vibrationMode == 0) {
            // The acceleration in the accelerometer's own unit.
            const float acceleration = m_Calibration[1].RefUnits == kMetresPerSecondSquared
                                           ? r.VibMilliG / 1000.0f * 9.80665f
                                           : r.VibMilliG;
            SetDaySeriesValue(HistorySeriesVibration, s, DaySeriesValue(acceleration));
        } else if (vibrationMode == 1) {
            SetDaySeriesValue(HistorySeriesVibration, s, DaySeriesValue(r.VelUms));
        }
        SetDaySeriesValue(HistorySeriesActivity, s, r.Activity);
    }
    return true;
}

void MainFrameCore::RedrawHistoryPlots() {
    for (int index : {3, 4, 0, 1, 2, 5}) RecalculateHistoryPlot(index);
    if (IsStationViewer()) UpdateWindowTitle();
}

// Start and end are seconds of the day. They are remembered after being applied to every series
// plot, so the six share one time axis.
void MainFrameCore::SetHistoryTimeWindow(float start, float end) {
    for (int i = 0; i < kHistorySeries; ++i) SetHistoryPlotTimeWindow(i, start, end);
    m_fHistoryWindowStart = start;
    m_fHistoryWindowEnd = end;
}

void MainFrameCore::ShowWholeDay() { SetHistoryTimeWindow(0.0f, static_cast<float>(kSecondsPerDay)); }

// Reads the day of date of the shown station into the shown buffer and loads
// the series from it. Remembers whether the file was read whole.
bool MainFrameCore::ReadShownDay(std::int64_t date) {
    const auto path = m_History.GetHistoryFileName(date);
    const bool read =
        m_History.ReadHistoryDataFile(path, *m_History.m_HistoryShown, 0, kSecondsPerDay - 1, &m_bShownDayReadCompletely);
    // A day without a file is empty: writing it loses nothing.
    std::error_code error;
    // Only a certain absence counts. If the existence check itself reports an error, the flag
    // stays as the read left it, so an unreadable day is not taken for an empty one.
    if (!read && !std::filesystem::exists(path, error) && !error) m_bShownDayReadCompletely = true;
    LoadDaySeries(m_History.m_HistoryShown.get());
    return read;
}

void MainFrameCore::ShowHistoryDate(std::int64_t date) {
    BeginWaitCursor();
    m_History.m_tHistoryShown = date;
    // A monitor shows today from memory, because the file holds only what the last save wrote.
    // That buffer is complete by definition, hence the flag.
    if (!IsStationViewer() && IsToday(date)) {
        m_bShownDayReadCompletely = true;
        LoadDaySeries(m_History.m_HistoryToday.get());
        RedrawHistoryPlots();
        EndWaitCursor();
        return;
    }
    m_History.m_nCurrentStationID = m_nCurrentStationID;
    ReadShownDay(date);
    RedrawHistoryPlots();
    // Explains an empty velocity plot: the note appears only when the day has acceleration above
    // 0.01 but no velocity above 0.01.
    if (IsStationViewer() && m_SeriesOptions[HistorySeriesVibration].VibrationDisplayMode == 1) {
        const HistoryDayBuffer& day = *m_History.m_HistoryShown;
        const bool vibration = std::any_of(day.begin(), day.end(), [](const HistoryRecord& r) { return r.VibMilliG > 0.01f; });
        const bool velocity = std::any_of(day.begin(), day.end(), [](const HistoryRecord& r) { return r.VelUms > 0.01f; });
        if (vibration && !velocity) {
            ShowTimedMessage(platform::Format(kVelocityNoteText, FormatShownDate(date).c_str()));
        }
    }
    EndWaitCursor();
}

// The next and the previous day step by calendar date, so a daylight-saving
// change neither skips nor repeats a day; the Viewer always reads the file.
void MainFrameCore::ShowNextHistoryDay() { ShowHistoryDate(AddCalendarDays(m_History.m_tHistoryShown, 1)); }

void MainFrameCore::ShowPreviousHistoryDay() { ShowHistoryDate(AddCalendarDays(m_History.m_tHistoryShown, -1)); }

// --- shutdown ---

void MainFrameCore::ShutDown() {
    // Timers go first so that no tick can enter the frame while it is being taken down.
    if (m_bShutDown) return;
    for (int id : kFrameTimerIds) KillFrameTimer(id);
    // Has to precede JoinWorkers, which clears m_bIsRunning.
    if (m_bIsRunning && m_DataLog.Active) StopDataLogging();
    MarkSpectrumPlots(false);
    StopGeneratorOutput();
    JoinWorkers();
}

// The workers end before anything they use goes: the input port's device
// thread, the upload, the e-mail thread, the sensor poll (before the sensor
// library is released), the day-file writer and the copies; then the day is
// written one last time.
void MainFrameCore::JoinWorkers() {
    if (m_bShutDown) return;
    // Set before the work starts: it makes later calls return at once and StartInput refuse any
    // new run.
    m_bShutDown = true;
    if (m_bIsRunning) {
        if (m_PSoundIn) m_PSoundIn->Stop();
        m_bIsRunning = false;
    }
    if (m_PSoundIn) {
        m_PSoundIn->Stop();
        m_PSoundIn->Close();
    }
    m_Upload.Stop();
    m_AlertQueue.StopEmailThread();
    m_EnvSensors.Shutdown();
    m_History.WaitForBackgroundWork();
    // Follows the wait so that no background writer is busy with the same day file. A viewer only
    // reads days and writes none here.
    if (!IsStationViewer()) m_History.FinalWrite();
    m_PSoundIn.reset();
}

// ShutDown and the destructor do not save settings, so the exit path has to call this itself.
void MainFrameCore::SaveSettingsAtExit() {
    SavePathsProfile(m_szProfilePath);
    SaveConfiguration(m_szConfigFile);
}
