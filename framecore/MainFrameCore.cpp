/*
 * Builds the frame's measuring objects, hands its settings to the day store and takes everything
 * down again. ConstructFrameState loads the settings and fills the store. RestartProcessing then
 * finds the device, makes an input port and has BuildProcessingChain create sample buffers,
 * smoothing and analysers for each channel. The chain is derived from m_ProcessingSettings,
 * m_Scaling and m_Calibration as they stand at that moment, so changes that affect its
 * construction need a rebuild. ShutDown silences the window side first and leaves the workers to
 * JoinWorkers, which the destructor also calls.
 */
#include "framecore/MainFrameCore.h"

#include "framecore/DAQFinders.h"
#include "framecore/Utility.h"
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

std::int32_t g_nLastSecond = 0;
float g_fLastSecondTime = 0.0f;

namespace {

// Window correction of a channel's FFT window: energy for densities and
// fractional-octave bands, else amplitude.
std::uint16_t WindowCorrection(const ScalingSettings& scaling) {
    return scaling.SpectralDensityFlag != 0 || scaling.FreqScaleType == 2 ? TSmoothing::EnergyCorrection
                                                                          : TSmoothing::AmplitudeCorrection;
}

// The per-second analysers: held values until cleared, averages over the
// second.
void SetUpPerSecondAnalyser(SpectralData& analyser) {
    analyser.SetPeakHoldMode(4);
    analyser.SetAveragingSpeed(4, 100000.0f);
}

}  // namespace

bool IsNewSecond(float timeOfDay, int* second) {
    int s = static_cast<int>(timeOfDay);
    // Near midnight a float has steps of 1/128 s, so 86399.999 is stored as 86400.0; the clamp
    // turns that back into second 86399.
    s = std::clamp(s, 0, kSecondsPerDay - 1);
    // Tested for inequality, not for a greater value: after 86399 the second 0 must count as new.
    if (s == g_nLastSecond) return false;
    g_nLastSecond = s;
    if (second != nullptr) *second = s;
    return true;
}

int AcquisitionTickWait(std::int64_t elapsedMs) {
    // Examples: 30 ms gives a wait of 70, 95 ms gives 5, and 96 ms is replaced by 50 and so gives
    // 50, which keeps the wait from reaching zero or below.
    if (elapsedMs > 95) elapsedMs = 50;
    return static_cast<int>(100 - elapsedMs);
}

void MainFrameCore::ShowMessage(const char* text, platform::MessageBoxIcon icon) {
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, icon);
}

// The Station Viewer's queue sends every record with the Viewer's subjects and
// bodies (its composite alerts and system errors); the edition is chosen by
// the program's main before the frame is built.
MainFrameCore::MainFrameCore() : m_AlertQueue(IsStationViewer()), m_History(*this) {
    // Both values live outside the object, so a frame built later in the same process would
    // otherwise start from the seconds of the one before.
    g_nLastSecond = 0;
    g_fLastSecondTime = 0.0f;
    m_DeviceFinders = {&FindDAQAsioDriver, &FindDAQWaveInDevice};
}

// ShutDown cannot be called here: it uses window operations that are pure virtual in this class,
// and the derived frame is already destroyed when this destructor runs.
MainFrameCore::~MainFrameCore() { JoinWorkers(); }

bool MainFrameCore::ConstructFrameState(const StartupEnvironment& environment) {
    // A false result is only passed on to the caller; the rest of the construction still runs with
    // the settings as they are.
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
            // The first call above handed the store the earlier ErrorLogPath, so the settings are
            // handed over again now that the path has changed.
            ApplySettingsToHistory();
            m_AlertQueue.Configure(m_Station, m_EmailSettings, m_Paths.TempFolder);
            m_AlertQueue.StartEmailThread();
        }
    }
    return folders;
}

void MainFrameCore::ApplySettingsToHistory() {
    // The assignments below are a snapshot: changing one of the frame's settings later does not by
    // itself change the store's field, so this has to run again.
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
    // Plot 4 can stand for all the plots here because a configuration read gives every series the
    // vibration mode of plot 0.
    m_History.m_Units.VibrationDisplayMode = static_cast<std::uint16_t>(m_SeriesOptions[4].VibrationDisplayMode);
    m_History.m_Units.AccelerometerRefUnits = m_Calibration[1].RefUnits;
    if (!IsStationViewer()) {
        // The callback keeps this and reads the alert settings, units and running activities when
        // it is called, so it sees their current values. It dereferences m_HistoryToday, which
        // therefore must be set by then.
        m_History.m_CheckStationAlerts = [this](int second) {
            CheckStationAlerts(second, *m_History.m_HistoryToday, m_AlertConfig, m_AlertState,
                               m_History.m_nRunningActivities, m_History.m_szOtherLabel, m_nTemperatureUnits,
                               m_AlertQueue);
        };
    }
}

ZeverUploadContext MainFrameCore::MakeUploadContext() const {
    ZeverUploadContext context;
    context.Zever = m_Zever;
    context.SeriesOptions = m_SeriesOptions;
    context.LogFolder = m_Paths.LogFolder;
    context.DataFolder = m_szDataFolder;
    return context;
}

// --- processing chain ---

void MainFrameCore::BuildProcessingChain() {
    if (IsStationViewer()) return;
    // Both channels are released before anything is built, so a change from two channels to one
    // leaves no objects of the second channel: its slots stay null.
    m_PSampleBuffer[0].reset();
    m_PSmoothing[0].reset();
    m_PSpectralData[0].reset();
    m_PSpectralData[2].reset();
    m_PSampleBuffer[1].reset();
    m_PSmoothing[1].reset();
    for (int i : {1, 3, 4, 5}) m_PSpectralData[static_cast<std::size_t>(i)].reset();

    const ProcessingSettings& p = m_ProcessingSettings;
    // Input samples needed for one FFT: a ratio of 4 with 65536 points takes 262144. A negative
    // product becomes 0 first, since the unsigned cast would turn it into a huge size.
    const std::uint32_t n = static_cast<std::uint32_t>(std::max(0, p.DecimationRatio * p.FFTsize));
    const std::uint32_t ratio = static_cast<std::uint32_t>(std::max<std::int16_t>(p.DecimationRatio, 0));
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

        // Without independent scaling the second channel follows the peak hold of plot 0; with it,
        // each channel uses its own plot's option.
        const std::size_t peakHoldPlot = c == 1 && !p.IndependentScalingAndCalibration ? 0 : ci;
        m_PSpectralData[ci]->SetPeakHoldMode(static_cast<std::uint16_t>(m_SpectrumOptions[peakHoldPlot].PeakHold));

        const CalibrationRecord& calibration = m_Calibration[ci];
        if (calibration.IsEnabled) {
            m_PSampleBuffer[ci]->SetEngineeringUnits(calibration);
            m_PSpectralData[ci]->SetEngineeringUnits(&calibration);
            second->SetEngineeringUnits(&calibration);
        }
        m_PSpectralData[ci]->SetTitle(calibration.ChannelName);
        second->SetTitle(calibration.ChannelName);
    }
    // The plots still refer to the analysers released above, so they must be bound to the new ones
    // before they draw again.
    BindSpectrumPlots();
}

SpectralData* MainFrameCore::GetPlotAnalyser(int plot, bool secondTrace) const {
    // No analyser is kept for a second trace, so that request yields null. Plot 0 also gives null
    // until the chain has been built.
    if (secondTrace || plot < 0 || plot > 1) return nullptr;
    if (plot == 1 && m_ProcessingSettings.Format.NumChannels != 2) return nullptr;
    return m_PSpectralData[static_cast<std::size_t>(plot)].get();
}

void MainFrameCore::RestartProcessing(int /*unused*/) {
    if (!IsStationViewer()) {
        // The old port is stopped and closed before the device search and before the buffers are
        // replaced, so that it delivers nothing into a chain being rebuilt.
        if (m_PSoundIn) {
            m_PSoundIn->Stop();
            m_PSoundIn->Close();
            m_PSoundIn.reset();
        }
        FindDAQDevice();
        m_PSoundIn =
            std::make_unique<TSoundInput>(m_nInputDeviceIndex, static_cast<SoundPortType>(m_nSoundPortType));
        m_PSoundIn->SetFormat(m_ProcessingSettings.Format);
        // Set before the chain is built, because the analysers are constructed from these
        // settings.
        m_ProcessingSettings.ChannelProcessing = m_ProcessingSettings.Format.NumChannels == 2 ? 2 : 0;
        BuildProcessingChain();
        RelayoutUtilityWindows();
        ComputeDelaySamples();
    }
    UpdateWindowTitle();
    UpdateSidebarButtons();
    UpdateStatusbar(StatusbarRelayout);
}

// With 50 percent overlap and 65536 points the hop is 50 * 65536 / 100 = 32768. An overlap of 100
// would give 0, and the minimum of 1 keeps the analysis moving forward.
int MainFrameCore::GetHopSize() const {
    const float span = static_cast<float>(100 - m_ProcessingSettings.OverlapPercent) *
                       static_cast<float>(m_ProcessingSettings.FFTsize);
    const int hop = static_cast<int>(static_cast<double>(span) / 100.0);
    return hop <= 0 ? 1 : hop;
}

// Besides returning the count this overwrites DelaySamples. At 192000 Hz and 5 ms it computes
// 960.5, cut to 960; the added 0.5 rounds to the nearest sample. Zero and negative results are
// caught before the cast, which is undefined for negative values beyond the fraction.
std::uint32_t MainFrameCore::GetSamplesPerUpdate() {
    const float product = static_cast<float>(static_cast<std::uint32_t>(m_ProcessingSettings.Format.SamplingRate)) *
                          m_ProcessingSettings.DelayTimeMsec;
    const double n = static_cast<double>(product) / 1000.0 + 0.5;
    const std::uint32_t samples = n <= 0.0 ? 0u : static_cast<std::uint32_t>(n);
    m_ProcessingSettings.DelaySamples = static_cast<std::int32_t>(samples);
    return samples;
}

void MainFrameCore::ComputeDelaySamples() {
    // The product is formed in double here, whereas GetSamplesPerUpdate forms it in float; both
    // write the same field. Example: 44100 Hz and 2.5 ms give 110.75, so 110 samples.
    const double n = static_cast<double>(m_ProcessingSettings.Format.SamplingRate) *
                         static_cast<double>(m_ProcessingSettings.DelayTimeMsec) / 1000.0 + 0.5;
    m_ProcessingSettings.DelaySamples = n <= 0.0 ? 0 : static_cast<std::int32_t>(n);
}

// --- shutdown ---

void MainFrameCore::ShutDown() {
    if (m_bShutDown) return;
    for (int id : kFrameTimerIds) KillFrameTimer(id);
    // Has to come before JoinWorkers, which clears m_bIsRunning and would make this condition
    // false.
    if (m_bIsRunning && m_DataLog.Active) StopDataLogging();
    MarkSpectrumPlots(false);
    StopGeneratorOutput();
    JoinWorkers();
}

// The workers end before anything they use goes: the input port's device
// thread, the upload, the e-mail thread, the sensor poll (before the sensor
// library is released), the day-file writer; then the day is written one
// last time, and the copies end.
void MainFrameCore::JoinWorkers() {
    if (m_bShutDown) return;
    // Set before the work begins, so a nested call returns at once and the destructor does nothing
    // after a ShutDown.
    m_bShutDown = true;
    if (m_bIsRunning) {
        if (m_PSoundIn) m_PSoundIn->Stop();
        m_bIsRunning = false;
    }
    // Not tied to m_bIsRunning: RestartProcessing creates a port even when no monitoring runs, and
    // that one must be closed too.
    if (m_PSoundIn) {
        m_PSoundIn->Stop();
        m_PSoundIn->Close();
    }
    m_Upload.Stop();
    m_CompositePass.Stop();
    m_ShownDayRead.Stop();
    m_AlertQueue.StopEmailThread();
    m_EnvSensors.Shutdown();
    // The day is written before the copies end: a copy held by a network
    // folder that stopped answering is given up after a bound, and never
    // holds back the last write or the close.
    if (!IsStationViewer()) m_bFinalWriteFailed = !m_History.FinalWrite();
    m_History.StopBackgroundWork();
    m_PSoundIn.reset();
}

void MainFrameCore::SaveSettingsAtExit() {
    SavePathsProfile(m_szProfilePath);
    SaveConfiguration(m_szConfigFile);
}
