#include "generator/SigGenState.h"

#include "engine/WaveData.h"
#include "generator/PinkWave.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <cmath>

namespace {

void Inform(const char* text) {
    platform::ShowMessageBox(text, kSigGenMessageCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Information);
}

}  // namespace

bool IsOutputUltrasonicDAQ(std::int32_t outputDeviceIndex, SoundPortType type) {
    if (type == PORT_ASIO) {
        // The driver devices share one list for both directions.
        const TSoundInput probe(outputDeviceIndex, PORT_ASIO);
        return probe.IsUltrasonicDAQ();
    }
    // The wave-output devices are numbered as the output port numbers them:
    // the devices with output channels, in the backend's order.
    int index = 0;
    for (const platform::SoundDeviceInfo& device : platform::GetSoundBackend().Devices()) {
        if (device.outputChannels <= 0) continue;
        if (index++ == outputDeviceIndex) return WaveDeviceKind(device.name).ultrasonicDAQ;
    }
    return false;
}

SigGenState::SigGenState(SigGenHost& host)
    : m_PFrame(host),
      m_nChannels(host.GetProcessingFormat().NumChannels),
      m_alive(std::make_shared<SigGenState*>(this)),
      m_builder(BuilderEvents()) {}

SigGenState::~SigGenState() {
    CloseGenerator();
    m_builder.EndWaveformBuild();
}

WaveformBuilder::Events SigGenState::BuilderEvents() {
    // Each piece of news is posted with the build's number and runs only when
    // the panel still exists and that build is still the latest.
    std::weak_ptr<SigGenState*> alive = m_alive;
    auto deliver = [alive](std::uint64_t build, auto action) {
        platform::PostToWindowThread([alive, build, action] {
            if (const std::shared_ptr<SigGenState*> panel = alive.lock())
                if ((*panel)->m_builder.CurrentBuild() == build) action(**panel);
        });
    };
    WaveformBuilder::Events events;
    events.progress = [deliver](std::uint64_t build, int percent) {
        deliver(build, [percent](SigGenState& panel) { panel.m_PFrame.SetBuildProgress(percent); });
    };
    events.built = [alive](std::uint64_t build) {
        platform::PostToWindowThread([alive, build] {
            if (const std::shared_ptr<SigGenState*> panel = alive.lock()) (*panel)->OnWaveformBuilt(build);
        });
    };
    events.failed = [deliver](std::uint64_t build) {
        // The panel stays as it is (building, Run and Stop disabled) until the
        // next build.
        deliver(build, [](SigGenState&) {
            platform::ShowMessageBox(kSigGenBuildFailedMessage, kSigGenBuildFailedCaption,
                                     platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        });
    };
    return events;
}

void SigGenState::SetupGeneratorFormat() {
    const GeneratorFormat f =
        ::SetupGeneratorFormat(m_PFrame.GetProcessingFormat(), m_PFrame.GetSoundPortType(), m_PFrame.IsSigGenLocked());
    m_nSampleRate = f.rate;
    m_nBitsPerSample = f.bits;
    m_nChannels = f.channels;
}

void SigGenState::StartWaveformBuild() {
    // The new build frees the waveform: nothing may still play it.
    m_builder.EndWaveformBuild();
    m_bWaveformReady = false;
    if (m_POutputPort || m_bOutputRunning) StopGeneratorOutput();
    EnableRunStop(false);
    SetPanelCaption(kSigGenBuildingCaption);
    m_PFrame.ShowBuildProgress();
    SetupGeneratorFormat();
    WaveformBuildJob job;
    job.format = SampleFormat(m_nSampleRate, static_cast<std::uint16_t>(m_nChannels),
                              static_cast<std::uint16_t>(m_nBitsPerSample / 8));
    job.lockChannels = m_PFrame.IsSigGenLocked();
    job.channels = m_PFrame.GetSigGenChannels();
    // Here, on the window thread, so that the full-scale repair of the
    // frame's record stays with the record.
    SigGenOutputLevel& level = m_PFrame.GetSigGenOutputLevel();
    job.levelFactors = {level.GetLevelFactor(0), level.GetLevelFactor(1)};
    job.pink = m_hPinkWave;
    m_builder.StartWaveformBuild(std::move(job));
}

void SigGenState::OnWaveformBuilt(std::uint64_t build) {
    // An older build's news, or the latest build's once Run has taken it.
    if (build != m_builder.CurrentBuild() || m_bWaveformReady || !m_builder.GetWaveform()) return;
    MarkWaveformReady();
}

void SigGenState::MarkWaveformReady() {
    platform::Trace("AfxBuildWaveform Ending\n");
    m_bWaveformReady = true;
    // The compact layout (output running) keeps its empty caption.
    if (!m_bOutputRunning) SetPanelCaption(kSigGenCaption);
    EnableRunStop(true);
    EnableDetailsButtons();
    m_PFrame.HideBuildProgress();
}

void SigGenState::OnControlsCreated() {
    FillSignalCombo(0);
    FillSignalCombo(1);
    m_hPinkWave = LoadPinkWave();
    if (!m_hPinkWave)
        platform::ShowMessageBox(kSigGenNoResourceMessage, kSigGenCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
    SetupGeneratorFormat();
    StartWaveformBuild();
    m_bControlsCreated = true;
    LayoutControls();
}

void SigGenState::LayoutControls() {
    if (!m_bControlsCreated) return;
    if (m_bOutputRunning) m_PFrame.HideBuildProgress();
    ArrangeControls(m_bOutputRunning);
    SetPanelCaption(m_bOutputRunning ? "" : m_bWaveformReady ? kSigGenCaption : kSigGenBuildingCaption);
    EnableRunStop(m_bOutputRunning || m_bWaveformReady);
    EnableDetailsButtons();
}

bool SigGenState::RightChannelHasSignal() const { return m_nChannels != 1 && !m_PFrame.IsSigGenLocked(); }

SigGenSignalList SigGenState::SignalListFor(int channel) const {
    SigGenSignalList list;
    if (channel == 1 && !RightChannelHasSignal()) {
        list.texts.push_back(kSigGenNotApplicable);
        list.codes.push_back(-1);
        list.selection = 0;
        return list;
    }
    const std::int32_t type = m_PFrame.GetSigGenChannels()[channel == 1 ? 1 : 0].SignalType;
    for (const SigGenSignalEntry& e : kSigGenSignalList) {
        if (e.code == type) list.selection = static_cast<int>(list.texts.size());
        list.texts.emplace_back(e.text);
        list.codes.push_back(e.code);
    }
    return list;
}

void SigGenState::FillSignalCombo(int channel) { ShowSignalList(channel, SignalListFor(channel)); }

void SigGenState::EnableDetailsButtons() {
    const auto& channels = m_PFrame.GetSigGenChannels();
    ShowDetailsEnabled(SignalHasDetails(channels[0].SignalType),
                       RightChannelHasSignal() && SignalHasDetails(channels[1].SignalType));
}

bool SigGenState::ShowSignalSettings(SigGenChannelSettings& settings) {
    OnStop();
    SetupGeneratorFormat();
    const std::int32_t n = m_nSampleRate / 2;  // the highest frequency the dialogs accept
    switch (settings.SignalType) {
    case SIGGEN_MULTIPLE_TONES:
    case SIGGEN_FREQ_SWEEP:
    case SIGGEN_LEVEL_SWEEP:
    case SIGGEN_FREQ_STEP: return RunSignalDialog(settings, n);
    default: return true;
    }
}

void SigGenState::RunGenerator() {
    if (m_bOutputRunning) return;
    if (!m_builder.WaitForWaveformBuild(m_runWaitLimit)) return;
    // The build may have ended before its completion was delivered.
    if (!m_bWaveformReady && m_builder.GetWaveform()) MarkWaveformReady();
    m_PFrame.HideBuildProgress();
    m_bOutputRunning = true;
    LayoutControls();
    m_bOutputRunning = StartGeneratorOutput();
    if (!m_bOutputRunning) LayoutControls();
}

bool SigGenState::StartGeneratorOutput() {
    TWaveData* wave = m_builder.GetWaveform();
    if (!wave) return false;
    const SoundPortType type = m_PFrame.GetSoundPortType();
    if (type == PORT_ASIO && m_PFrame.IsMonitoring()) {
        Inform(kSigGenAsioRunningMessage);
        return false;
    }
    DeleteOutputPort();
    m_POutputPort = std::make_unique<TSoundOutput>(m_PFrame.GetOutputDeviceIndex(), type);
    // In the waveform's own format: a driver port below 48000 Hz builds at
    // 48000 Hz, and a port opened at the processing rate would play a 1 kHz
    // tone at 918.75 Hz.
    if (!m_POutputPort->Open(wave->GetFormat())) {
        platform::ShowMessageBox(kSigGenOpenFailedMessage, kSigGenMessageCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return false;  // the port object stays until the next stop
    }
    const bool oneShot = IsOneShotSignal(m_PFrame.GetSigGenChannels()[0]);
    wave->Rewind();
    // A waveform the port refuses (none of its frames playable) is a failed
    // start, not a running output that plays nothing.
    if (!m_POutputPort->Play(wave, !oneShot, -1, -1) || !m_POutputPort->Start()) {
        DeleteOutputPort();
        return false;
    }
    if (oneShot) SetStopTimer(static_cast<int>(std::trunc(wave->GetDataSeconds() * 1000.0 + 100.0)));
    return true;
}

void SigGenState::DeleteOutputPort() {
    if (!m_POutputPort) return;
    m_POutputPort->Stop();
    m_POutputPort.reset();
}

void SigGenState::StopGeneratorOutput() {
    if (m_builder.IsBuildingWaveform()) return;
    DeleteOutputPort();
    // A one-shot's timer must not stop a later run.
    KillStopTimer();
    m_bOutputRunning = false;
    LayoutControls();
}

void SigGenState::OnStop() {
    // On the driver port the output shares the device with the input, so
    // stopping it stops monitoring; only when the panel has a port to stop.
    if (m_PFrame.GetSoundPortType() == PORT_ASIO && m_PFrame.IsMonitoring() && m_POutputPort) {
        m_PFrame.OnStopMeasurements();
        return;
    }
    StopGeneratorOutput();
}

void SigGenState::OnStopTimer() {
    KillStopTimer();
    OnStop();
}

void SigGenState::OnDetails(int channel) {
    const bool wasRunning = m_bOutputRunning;
    EndWaveformBuild();
    OnStop();
    ShowSignalSettings(m_PFrame.GetSigGenChannels()[channel == 1 ? 1 : 0]);
    StartWaveformBuild();
    if (wasRunning) RunGenerator();
}

void SigGenState::OnLevel() {
    EndWaveformBuild();
    OnStop();
    SigGenOutputLevel copy = m_PFrame.GetSigGenOutputLevel();
    const bool isDAQ = IsOutputUltrasonicDAQ(m_PFrame.GetOutputDeviceIndex(), m_PFrame.GetSoundPortType());
    if (!RunOutputLevelDialog(copy, isDAQ)) return;
    m_PFrame.GetSigGenOutputLevel() = copy;
    RefreshSignalGenerator();
}

void SigGenState::OnSignalChange(int channel, std::int32_t code) {
    if (channel == 1 && (m_PFrame.GetProcessingFormat().NumChannels == 1 || m_PFrame.IsSigGenLocked())) return;
    EndWaveformBuild();
    SigGenChannelSettings& settings = m_PFrame.GetSigGenChannels()[channel == 1 ? 1 : 0];
    settings.SignalType = code;
    OnStop();
    ShowSignalSettings(settings);
    EnableDetailsButtons();
    StartWaveformBuild();
}

void SigGenState::OnRightSignalFocus() {
    if (m_PFrame.IsSigGenLocked()) Inform(kSigGenRightLockedMessage);
    else if (m_PFrame.GetProcessingFormat().NumChannels == 1) Inform(kSigGenMonoMessage);
}

void SigGenState::RefreshSignalGenerator() {
    EndWaveformBuild();
    OnStop();
    StartWaveformBuild();
    FillSignalCombo(0);
    FillSignalCombo(1);
    EnableDetailsButtons();
    RepaintPanel();
}

void SigGenState::OnClosePanel() {
    EndWaveformBuild();
    OnStop();
}

void SigGenState::CloseGenerator() {
    m_bControlsCreated = false;  // going: nothing more to lay out
    EndWaveformBuild();
    if (m_POutputPort) OnStop();
    DeleteOutputPort();
    m_bOutputRunning = false;
}
