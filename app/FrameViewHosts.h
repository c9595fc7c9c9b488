#pragma once
// The frame's answers to its views' questions: one object that implements the
// host interface of every view and dialog family (help topics, the overlay
// folder, the spectrum plots, the data views, the analysis and light spectrum
// windows, the Activities screen, the generator panel), installed while the
// frame lives. The time-history plots' host is its own object
// (app/FrameSeriesPlotHost.cpp).

#include "framecore/HelpHost.h"
#include "generatorwindows/SigGen.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/DataView.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "plotwindows/OverlayDialogs.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"

#include <memory>

class CMainFrame;

// The time-history plots' host, reading the frame of the program.
std::unique_ptr<SeriesPlotHost> MakeFrameSeriesPlotHost();

class FrameViewHosts final : public HelpHost,
                             public OverlayDialogHost,
                             public SpectrumPlotHost,
                             public DataViewHost,
                             public AnalysisViewHost,
                             public LightSpectrumHost,
                             public ActivityScreenHost,
                             public SigGenPanelHost {
public:
    // Installs the hosts; the destructor takes them out again.
    explicit FrameViewHosts(CMainFrame& frame);
    ~FrameViewHosts() override;
    FrameViewHosts(const FrameViewHosts&) = delete;
    FrameViewHosts& operator=(const FrameViewHosts&) = delete;

    // HelpHost
    void ShowHelpTopic(int context) override;
    // OverlayDialogHost, SpectrumPlotHost
    std::filesystem::path GetOverlayFolder() const override;
    void SetOverlayFolder(const std::filesystem::path& folder) override;
    // SpectrumPlotHost, DataViewHost, AnalysisViewHost
    bool IsVelocityDisplay() const override;
    std::filesystem::path GetTempFolder() const override;
    void RestartRevertToActivityTimer() override;
    void RelayoutUtilityWindows() override;
    void RunPlotOptions(int channel) override;
    void PrintPlot(int channel) override;
    int GetChannelProcessing() const override;
    SpectralData* GetPlotAnalyser(int plot) const override;
    const SpectrumPlotOptions* GetSpectrumOptions(int plot) const override;
    const ScalingSettings* GetScaling(int plot) const override;
    EnvironmentReadings GetEnvironmentReadings() const override;
    // LightSpectrumHost, ActivityScreenHost
    TEnvironmentSensors* GetEnvironmentSensors() const override;
    bool IsMonitoringRunning() const override;
    DayHistoryStore* GetHistory() override;
    StationInfo GetStation() const override;
    PPESettings GetPPE() const override;
    void SetPPE(const PPESettings& ppe) override;
    RevertToActivityOptions GetRevertToActivity() const override;
    void SetRevertToActivity(const RevertToActivityOptions& options) override;
    std::string GetOtherLabel() const override;
    void SetOtherLabel(const std::string& label) override;
    std::filesystem::path GetProfilePath() const override;
    void SaveConfiguration() override;
    void UpdateWindowTitle() override;
    void ShowTimeHistoryView() override;
    // SigGenPanelHost
    std::array<SigGenChannelSettings, 2>& GetSigGenChannels() override;
    SigGenOutputLevel& GetSigGenOutputLevel() override;
    bool IsSigGenLocked() const override;
    SampleFormat GetProcessingFormat() const override;
    SoundPortType GetSoundPortType() const override;
    std::int32_t GetOutputDeviceIndex() const override;
    bool IsMonitoring() const override;
    void OnStopMeasurements() override;
    void ShowBuildProgress() override;
    void SetBuildProgress(int percent) override;
    void HideBuildProgress() override;
    bool IsHeldPanel(const CSigGen* panel) const override;

private:
    CMainFrame& m_Frame;
    std::unique_ptr<SeriesPlotHost> m_pSeriesPlotHost;
};
