/*
 * Answers the views' questions from the main frame's state. One object forwards the calls to the
 * frame and is registered under several host interfaces while it lives; it also owns and registers
 * a separate host for the time-history plots. Getters read the frame's fields at the moment of the
 * call, so nothing is cached here and the frame must outlive this object. Setters write straight
 * into the frame, and two of them into its day store as well. Build progress travels to the status
 * bar as events.
 */
#include "app/FrameViewHosts.h"

#include "widgets/FrameEvents.h"
#include "app/MainFrame.h"
#include "framecore/PlotOptionsCopies.h"
#include "app/Statusbar.h"

#include <type_traits>

namespace {

// Host is named at each call because the registry is chosen by interface type: deduced from this,
// it would be FrameViewHosts itself. Passing the argument converts it to the matching base part of
// the object.
template <class Host>
void InstallHost(Host* host) {
    ViewHost<Host>::Install(host);
}

// ProcessEvent runs the status bar's handlers before it returns, so the event can live on the
// stack and progress arrives in call order. With no status bar the progress is dropped.
void SendProgress(CMainFrame& frame, wxEventType type, int percent) {
    if (frame.m_Statusbar == nullptr) return;
    wxThreadEvent event(type);
    event.SetInt(percent);
    frame.m_Statusbar->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

FrameViewHosts::FrameViewHosts(CMainFrame& frame)
    : m_Frame(frame), m_pSeriesPlotHost(MakeFrameSeriesPlotHost()) {
    InstallHost<HelpHost>(this);
    InstallHost<OverlayDialogHost>(this);
    InstallHost<SpectrumPlotHost>(this);
    InstallHost<DataViewHost>(this);
    InstallHost<ActivityScreenHost>(this);
    InstallHost<SeriesPlotHost>(m_pSeriesPlotHost.get());
}

FrameViewHosts::~FrameViewHosts() {
    // Only the hosts that are still this frame's go.
    const auto remove = [](auto* mine) {
        using Host = std::remove_pointer_t<decltype(mine)>;
        // A frame made later may have installed its own hosts, and the comparison leaves those in
        // place.
        if (ViewHost<Host>::Installed() == mine) ViewHost<Host>::Install(nullptr);
    };
    // The casts pick the interface: the lambda takes the argument's type, which selects the
    // registry and gives the same address that was installed. Members are destroyed only after
    // this body, so the series host still exists when its turn comes.
    remove(static_cast<HelpHost*>(this));
    remove(static_cast<OverlayDialogHost*>(this));
    remove(static_cast<SpectrumPlotHost*>(this));
    remove(static_cast<DataViewHost*>(this));
    remove(static_cast<ActivityScreenHost*>(this));
    remove(m_pSeriesPlotHost.get());
}

void FrameViewHosts::ShowHelpTopic(int context) { m_Frame.ShowHelpTopic(context); }

std::filesystem::path FrameViewHosts::GetOverlayFolder() const { return m_Frame.m_SavedPaths.OverlayFolder; }
void FrameViewHosts::SetOverlayFolder(const std::filesystem::path& folder) {
    m_Frame.m_SavedPaths.OverlayFolder = folder;
}

// Only mode 1 of element 4 counts as velocity; every other mode answers false.
bool FrameViewHosts::IsVelocityDisplay() const { return m_Frame.m_SeriesOptions[4].VibrationDisplayMode == 1; }
std::filesystem::path FrameViewHosts::GetTempFolder() const { return m_Frame.m_Paths.TempFolder; }
void FrameViewHosts::RestartRevertToActivityTimer() { m_Frame.RestartRevertToActivityTimer(); }
void FrameViewHosts::RelayoutUtilityWindows() { m_Frame.RelayoutUtilityWindows(); }
void FrameViewHosts::RunPlotOptions(int channel) { m_Frame.RunPlotOptions(PlotOptionsSpectrum, channel); }
void FrameViewHosts::PrintPlot(int channel) { PrintPlots(m_Frame, channel, true); }
int FrameViewHosts::GetChannelProcessing() const { return m_Frame.m_ProcessingSettings.ChannelProcessing; }

SpectralData* FrameViewHosts::GetPlotAnalyser(int plot) const { return m_Frame.GetPlotAnalyser(plot, false); }
// Gives the address of the frame's own element, so the caller sees later changes to it. The caller
// must pass a valid index: the cast would turn -1 into a huge one.
const SpectrumPlotOptions* FrameViewHosts::GetSpectrumOptions(int plot) const {
    return &m_Frame.m_SpectrumOptions[static_cast<std::size_t>(plot)];
}
const ScalingSettings* FrameViewHosts::GetScaling(int plot) const {
    return &m_Frame.m_Scaling[static_cast<std::size_t>(plot)];
}
// The temperature is read through GetTemperatureF whatever the units setting says; the setting
// travels beside it for the caller to apply.
EnvironmentReadings FrameViewHosts::GetEnvironmentReadings() const {
    const TEnvironmentSensors& sensors = m_Frame.m_EnvSensors;
    return {sensors.GetTemperatureF(), sensors.GetHumidity(), sensors.GetLightLux(), m_Frame.m_nTemperatureUnits};
}

TEnvironmentSensors* FrameViewHosts::GetEnvironmentSensors() const { return &m_Frame.m_EnvSensors; }
bool FrameViewHosts::IsMonitoringRunning() const { return m_Frame.IsRunning(); }
DayHistoryStore* FrameViewHosts::GetHistory() { return &m_Frame.m_History; }
StationInfo FrameViewHosts::GetStation() const { return m_Frame.m_Station; }
PPESettings FrameViewHosts::GetPPE() const { return m_Frame.m_PPE; }
void FrameViewHosts::SetPPE(const PPESettings& ppe) {
    m_Frame.m_PPE = ppe;
    // The day files take the notes from the day store's copy.
    m_Frame.m_History.m_PPE = ppe;
}
RevertToActivityOptions FrameViewHosts::GetRevertToActivity() const {
    return {m_Frame.m_bEnableRevertToActivity, m_Frame.m_nRevertToActivityTimeoutSecs};
}
void FrameViewHosts::SetRevertToActivity(const RevertToActivityOptions& options) {
    m_Frame.m_bEnableRevertToActivity = options.Enable;
    m_Frame.m_nRevertToActivityTimeoutSecs = options.TimeoutSecs;
}
std::string FrameViewHosts::GetOtherLabel() const { return m_Frame.m_szOtherLabel; }
void FrameViewHosts::SetOtherLabel(const std::string& label) {
    m_Frame.m_szOtherLabel = label;
    // The day store holds its own copy of the label, so both change together or they would
    // disagree.
    m_Frame.m_History.m_szOtherLabel = label;
}
std::filesystem::path FrameViewHosts::GetProfilePath() const { return m_Frame.m_szProfilePath; }
void FrameViewHosts::SaveConfiguration() { m_Frame.SaveConfiguration(m_Frame.m_szConfigFile); }
void FrameViewHosts::UpdateWindowTitle() { m_Frame.UpdateWindowTitle(); }
void FrameViewHosts::ShowTimeHistoryView() { m_Frame.ShowTimeHistoryView(); }

// A reference, not a copy: what the caller changes in a channel is at once the frame's setting.
std::array<SigGenChannelSettings, 2>& FrameViewHosts::GetSigGenChannels() { return m_Frame.m_SigGenChannel; }
SigGenOutputLevel& FrameViewHosts::GetSigGenOutputLevel() { return m_Frame.m_SigGenOutputLevel; }
bool FrameViewHosts::IsSigGenLocked() const { return m_Frame.m_bLockSignalGeneratorChannels != 0; }
SampleFormat FrameViewHosts::GetProcessingFormat() const { return m_Frame.m_ProcessingSettings.Format; }
// Any stored value other than PORT_ASIO is reported as PORT_MME, so callers meet just these two.
SoundPortType FrameViewHosts::GetSoundPortType() const {
    return m_Frame.m_nSoundPortType == PORT_ASIO ? PORT_ASIO : PORT_MME;
}
std::int32_t FrameViewHosts::GetOutputDeviceIndex() const { return m_Frame.m_nOutputDeviceIndex; }
bool FrameViewHosts::IsMonitoring() const { return m_Frame.IsRunning(); }
void FrameViewHosts::OnStopMeasurements() { m_Frame.OnStopMeasurements(); }
void FrameViewHosts::ShowBuildProgress() { SendProgress(m_Frame, wxEVT_VANTOREL_SHOW_PROGRESS, 0); }
void FrameViewHosts::SetBuildProgress(int percent) { SendProgress(m_Frame, wxEVT_VANTOREL_SET_PROGRESS, percent); }
void FrameViewHosts::HideBuildProgress() { SendProgress(m_Frame, wxEVT_VANTOREL_HIDE_PROGRESS, 0); }
// Without the null test, a null panel would equal the frame's empty pointer while no generator is
// open, and the answer would be true.
bool FrameViewHosts::IsHeldPanel(const CSigGen* panel) const { return panel != nullptr && m_Frame.m_PSigGen == panel; }
