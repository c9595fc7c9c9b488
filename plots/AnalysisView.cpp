/*
 * Opens, closes and repaints the live-analysis tool windows on behalf of the main frame. The
 * frame's m_PAnalysisView array holds the open views, with null meaning closed, and
 * ToggleAnalysisView both fills and clears its entries. The command handlers pass it a kind from 0
 * to 3. A click on a close box only posts an event to the frame, so the window stays alive until
 * the frame acts on it.
 */
#include "plots/AnalysisView.h"

#include "app/FrameEvents.h"
#include "app/MainFrame.h"
#include "app/Toolbar.h"
#include "plots/LightSpectrumPlot.h"

#include <wx/stattext.h>

namespace {

// Indexed by kind, so the order must match the titles in Title and the numbers the command
// handlers pass.
constexpr int kSlotOfKind[4] = {UtilityWindowPeakFrequency, UtilityWindowPeakLevel, UtilityWindowAverageLevel,
                                UtilityWindowEnvironmental};

// Closes an open view (recording its placement) or opens a closed one at its
// saved place.
void ToggleAnalysisView(CMainFrame& frame, int kind) {
    CAnalysisView*& view = frame.m_PAnalysisView[static_cast<std::size_t>(kind)];
    const int slot = kSlotOfKind[kind];
    if (view != nullptr) {
        // The placement is taken while the window still exists. Destroy defers the deletion of a
        // frame window, so the entry is cleared at once to keep later calls away from a dying
        // view.
        frame.SaveWindowPlacement(slot);
        view->Destroy();
        view = nullptr;
    } else {
        const ScreenRect r = frame.GetSavedWindowRect(slot);
        view = new CAnalysisView(&frame, kind, wxRect(r.left, r.top, r.Width(), r.Height()));
        frame.RestoreWindowPlacement(slot);
        // In the activities display mode the view is created hidden, yet it counts as open because
        // its entry is set.
        view->Show(frame.m_nDisplayMode != DisplayModeActivities);
    }
    if (frame.m_Toolbar != nullptr) frame.m_Toolbar->UpdateToolbarButtons();
    frame.UpdateUtilityMenuChecks();
}

}  // namespace

const char* CAnalysisView::Title(int kind) {
    static constexpr const char* kTitles[4] = {"Peak Frequency", "Peak Level", "Average Level", "Environmental"};
    return kind >= 0 && kind < 4 ? kTitles[kind] : "";
}

CAnalysisView::CAnalysisView(CMainFrame* frame, int kind, const wxRect& rect)
    : wxFrame(frame, wxID_ANY, Title(kind), rect.GetPosition(), rect.GetSize(),
              wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxRESIZE_BORDER),
      m_pFrame(frame),
      m_nKind(kind) {
    Bind(wxEVT_CLOSE_WINDOW, &CAnalysisView::OnCloseBox, this);
}

void CAnalysisView::RefreshValues() {}

void CAnalysisView::OnCloseBox(wxCloseEvent& event) {
    if (event.CanVeto()) {
        // Destroying the window here would leave the frame's entry pointing at it; the posted
        // event reaches the frame after this handler has returned.
        event.Veto();
        wxCommandEvent closing(wxEVT_VANTOREL_CLOSING_UTILITY);
        closing.SetEventObject(this);
        wxPostEvent(m_pFrame, closing);
        return;
    }
    Destroy();
}

void CMainFrame::OnPeakFrequency() { ToggleAnalysisView(*this, 0); }
void CMainFrame::OnPeakLevel() { ToggleAnalysisView(*this, 1); }
void CMainFrame::OnAverageLevel() { ToggleAnalysisView(*this, 2); }
void CMainFrame::OnEnvironmental() { ToggleAnalysisView(*this, 3); }

void CMainFrame::OnCloseAllUtilities() {
    for (int kind = 0; kind < 4; ++kind) {
        if (m_PAnalysisView[static_cast<std::size_t>(kind)] != nullptr) {
            ToggleAnalysisView(*this, kind);
        } else {
            // Closed views go through the save too, so each of the four slots is saved exactly
            // once per call.
            SaveWindowPlacement(kSlotOfKind[kind]);
        }
    }
    if (m_PLightSpectrumPlot != nullptr) OnLightSpectrum();
}

void CMainFrame::RefreshUtilityWindows() {
    for (CAnalysisView* view : m_PAnalysisView) {
        if (view != nullptr) view->RefreshValues();
    }
    if (m_PLightSpectrumPlot != nullptr) m_PLightSpectrumPlot->RefreshValues();
}

void CMainFrame::RelayoutUtilityWindows() {
    for (CAnalysisView* view : m_PAnalysisView) {
        if (view != nullptr) view->Refresh();
    }
    if (m_PLightSpectrumPlot != nullptr) m_PLightSpectrumPlot->Refresh();
}
