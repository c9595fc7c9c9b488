// The frame's utility windows: the analysis views, the light spectrum window
// and the generator panel (their toggles, refreshes and re-layouts), the
// print job of the current plot, and the activities the Activities screen
// starts and stops.

#include "app/FrameViewHosts.h"
#include "app/MainFrame.h"
#include "app/Sidebar.h"
#include "app/Toolbar.h"
#include "framecore/FrameIds.h"
#include "generatorwindows/SigGen.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "plotwindows/PlotPrinting.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"

namespace {

constexpr int kSlotOfKind[4] = {UtilityWindowPeakFrequency, UtilityWindowPeakLevel, UtilityWindowAverageLevel,
                                UtilityWindowEnvironmental};

// Closes an open view (recording its placement) or opens a closed one at its
// saved place.
void ToggleAnalysisView(CMainFrame& frame, int kind) {
    CAnalysisView*& view = frame.m_PAnalysisView[static_cast<std::size_t>(kind)];
    const int slot = kSlotOfKind[kind];
    if (view != nullptr) {
        frame.SaveWindowPlacement(slot);
        view->Destroy();
        view = nullptr;
    } else {
        const PixelRect r = frame.GetSavedWindowRect(slot);
        view = new CAnalysisView(&frame, frame.ViewHosts(), kind, wxRect(r.left, r.top, r.Width(), r.Height()));
        frame.RestoreWindowPlacement(slot);
        view->Show(frame.m_nDisplayMode != DisplayModeActivities);
    }
    if (frame.m_Toolbar != nullptr) frame.m_Toolbar->UpdateToolbarButtons();
    frame.UpdateUtilityMenuChecks();
}

}  // namespace

void CMainFrame::OnPeakFrequency() { ToggleAnalysisView(*this, 0); }
void CMainFrame::OnPeakLevel() { ToggleAnalysisView(*this, 1); }
void CMainFrame::OnAverageLevel() { ToggleAnalysisView(*this, 2); }
void CMainFrame::OnEnvironmental() { ToggleAnalysisView(*this, 3); }

void CMainFrame::OnCloseAllUtilities() {
    if (m_PSigGen != nullptr) SendCommand(ID_SIGNAL_GENERATOR);
    for (int kind = 0; kind < 4; ++kind) {
        if (m_PAnalysisView[static_cast<std::size_t>(kind)] != nullptr) {
            ToggleAnalysisView(*this, kind);
        } else {
            // A view closed earlier was recorded open when it closed; at the
            // program's end it must not reopen at the next start.
            SaveWindowPlacement(kSlotOfKind[kind]);
        }
    }
    if (m_PLightSpectrumPlot != nullptr) OnLightSpectrum();
}

void CMainFrame::RefreshUtilityWindows() {
    for (CAnalysisView* view : m_PAnalysisView) {
        if (view != nullptr) view->UpdateValues();
    }
    if (m_PLightSpectrumPlot != nullptr) m_PLightSpectrumPlot->UpdateValues();
}

void CMainFrame::RelayoutUtilityWindows() {
    for (int kind = 0; kind < 3; ++kind) {
        if (CAnalysisView* view = m_PAnalysisView[static_cast<std::size_t>(kind)]) view->Relayout();
    }
    if (CAnalysisView* environment = m_PAnalysisView[3]) environment->UpdateValues();
    if (m_PLightSpectrumPlot != nullptr) m_PLightSpectrumPlot->InitView();
}

void CMainFrame::OnLightSpectrum() {
    if (m_PLightSpectrumPlot != nullptr) {
        m_PLightSpectrumPlot->Destroy();
        m_PLightSpectrumPlot = nullptr;
    } else {
        m_PLightSpectrumPlot = new CLightSpectrumPlot(this, ViewHosts());
        m_PLightSpectrumPlot->Show(m_nDisplayMode != DisplayModeActivities);
    }
    UpdateUtilityMenuChecks();
}

void CMainFrame::StopGeneratorOutput() {
    if (m_PSigGen != nullptr) m_PSigGen->StopGeneratorOutput();
}

void CMainFrame::OnSignalGenerator() {
    if (m_PSigGen != nullptr) {
        m_PSigGen->EndWaveformBuild();
        m_PSigGen->StopGeneratorOutput();
        SaveWindowPlacement(UtilityWindowSignalGenerator);
        // Destroyed later, once no handler of the panel runs any more (the
        // panel's own close comes here).
        CSigGen* panel = m_PSigGen;
        m_PSigGen = nullptr;
        panel->Destroy();
    } else {
        const PixelRect r = GetSavedWindowRect(UtilityWindowSignalGenerator);
        m_PSigGen = new CSigGen(ViewHosts());
        if (!m_PSigGen->Create(this, wxRect(r.left, r.top, r.Width(), r.Height()))) {
            delete m_PSigGen;
            m_PSigGen = nullptr;
        }
    }
    if (m_Sidebar != nullptr) m_Sidebar->Refresh();
    if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
    UpdateUtilityMenuChecks();
}

void PrintPlots(CMainFrame& frame, int plotIndex, bool /*prompt*/) {
    // Monitoring stops for the job and starts again after it.
    const bool wasRunning = frame.m_bIsRunning;
    if (wasRunning) frame.SendCommand(ID_STOP_MEASUREMENTS);
    RunPrintJob(
        &frame,
        [&frame, plotIndex]() -> TPlotBase* {
            if (plotIndex != 0 && plotIndex != 1) return nullptr;
            return frame.m_PSpectrumPlot[static_cast<std::size_t>(plotIndex)];
        },
        frame.m_PrintOptions);
    if (wasRunning && !frame.m_bIsRunning) frame.SendCommand(ID_START_MEASUREMENTS);
}

void CMainFrame::OnPrintPlot() { PrintPlots(*this, 0, true); }

void SetActivityRunning(CMainFrame& frame, std::int32_t bit, bool run) { SetActivityRunning(frame.m_History, bit, run); }
