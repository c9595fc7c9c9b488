// The frame's commands that open the settings dialogs of the views' families
// on copies of its settings: the plot options sheet, advanced data logging,
// Zadu@rov and the composite e-mail alerts. OK copies the settings back and
// puts them to work; the revert-to-Activities timer pauses while a dialog is
// open.

#include "app/MainFrame.h"
#include "framecore/FrameIds.h"
#include "framecore/PlotOptionsCopies.h"
#include "framecore/ZeverSettingsApply.h"
#include "platform/Edition.h"
#include "platform/MessageBox.h"
#include "plotwindows/PlotOptionsSheet.h"
#include "plotwindows/SpectrumPlot.h"
#include "records/CompositeAlerts.h"
#include "records/DataLogSheet.h"
#include "records/DataLogger.h"
#include "recordwindows/CompositeAlertsDialog.h"
#include "recordwindows/DataLogDialogs.h"
#include "recordwindows/ZeverDialogs.h"

#include <cstring>

void CMainFrame::OnPlotOptions() {
    if (m_nDisplayMode == DisplayModeTimeHistory) RunPlotOptions(PlotOptionsHistory, 0);
    else if (m_nDisplayMode == DisplayModeSpectrum) RunPlotOptions(PlotOptionsSpectrum, 0);
}

void CMainFrame::RunPlotOptions(int kind, int channel) {
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    PlotOptionsCopies copies = TakePlotOptionsCopies(*this);
    bool accepted = false;
    {
        CPlotOptionsMain sheet(this, &copies, m_Scaling, m_ProcessingSettings.Format.NumChannels, kind, channel);
        accepted = sheet.ShowModal() == wxID_OK;
    }
    if (accepted) {
        const PlotOptionsOutcome outcome = ApplyPlotOptions(*this, copies);
        for (std::size_t c = 0; c < 2; ++c) {
            if (m_PSpectrumPlot[c] == nullptr) continue;
            if (outcome.SpectrumChanged[c]) m_PSpectrumPlot[c]->Recalculate();
            // The analyser follows the peak hold drawn, whatever the scaling.
            if (m_PSpectralData[c]) m_PSpectralData[c]->SetPeakHoldMode(m_SpectrumOptions[c].PeakHold);
        }
        // The day on the plots: today's live buffer or the past day shown.
        const bool today = !IsStationViewer() && IsToday(m_History.m_tHistoryShown);
        LoadDaySeries(today ? m_History.m_HistoryToday.get() : m_History.m_HistoryShown.get());
        RedrawHistoryPlots();
        OnTimer(IDT_AUTO_SCROLL);
        RelayoutUtilityWindows();
        if (m_nDisplayMode == DisplayModeSpectrum) RecalcLayout();
    }
    if (m_nDisplayMode != DisplayModeActivities) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
}

void CMainFrame::OnAdvancedDataLogging() {
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    if (IsRunning()) {
        OnStopMeasurements();
        CloseDataLogFiles();
        UpdateSidebarButtons();
    }
    DataLogSettings copy = m_DataLog;
    DataLogSheetContext context;
    context.ChannelProcessing = m_ProcessingSettings.ChannelProcessing;
    context.MicrophoneRefUnits = m_Calibration[0].RefUnits;
    for (int c = 0; c < 2; ++c) {
        const char* name = m_Calibration[c].ChannelName;
        context.ChannelNames[c] = std::string(name, strnlen(name, sizeof m_Calibration[c].ChannelName));
    }
    context.LogFolder = [this] { return m_SavedPaths.LogFolder; };
    context.SetStorageLocations = [this] { SendCommand(ID_SET_STORAGE_LOCATIONS); };
    context.ShowHelp = [this](int topic) { ShowHelpTopic(topic); };
    CDataLoggingMainDlg sheet(this, &copy, context);
    if (sheet.GetPageCount() == 0) platform::ShowMessageBox(kNoChannelsText, kDataLogCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
    const bool ok = sheet.ShowModal() == wxID_OK;
    if (ok) {
        m_DataLog = copy;
        m_DataLog.Active = DataLogActiveFromChannels(m_DataLog, m_ProcessingSettings.Format.NumChannels);
    }
    if (m_nDisplayMode != DisplayModeActivities) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
    if (ok) SaveConfiguration(m_szConfigFile);
}

void CMainFrame::OnZeverSettings() {
    if (IsStationViewer()) return;
    ZeverSettings edited = m_Zever;
    CZeverConfigDialog dialog(this, &edited, m_Zever, m_Station, m_Upload, MakeUploadContext());
    if (dialog.ShowModal() == wxID_OK) ApplyZeverSettings(*this, edited);
}

// The frame's command "Composite Email Alerts...": the dialog on copies of the
// frame's records; the period of the composite alerts starts again whatever
// the outcome.
void CMainFrame::OnCompositeEmailAlerts() {
    if (!IsStationViewer()) return;
    KillFrameTimer(IDT_COMPOSITE_ALERTS);
    EmailAlertSettings email = m_EmailSettings;
    CompositeAlertSettings composite = m_CompositeAlerts;
    CCompositeAlertsDialog dialog(this, &email, &composite, m_Station, m_Paths.TempFolder);
    if (dialog.ShowModal() == wxID_OK) {
        AcceptCompositeAlertSettings(composite, email, m_CompositeAlerts, m_EmailSettings);
    }
    SetFrameTimer(IDT_COMPOSITE_ALERTS, m_CompositeAlerts.IntervalMinutes * 60000);
    if (m_CompositeAlerts.Enable) {
        StartCompositeAlertEmails(m_AlertQueue, m_Station, m_EmailSettings, m_Paths.LogFolder, m_Paths.TempFolder);
        ApplySettingsToHistory();
    }
    SaveConfiguration(m_szConfigFile);
}
