/*
 * Opens and closes the light spectrum tool window. The main frame holds the pointer and toggles
 * the window, while the close box posts a request to the frame instead of destroying the window
 * itself.
 */
#include "plots/LightSpectrumPlot.h"

#include "app/FrameEvents.h"
#include "app/MainFrame.h"

CLightSpectrumPlot::CLightSpectrumPlot(CMainFrame* frame)
    : wxFrame(frame, wxID_ANY, "Light Spectrum", wxDefaultPosition, wxSize(420, 300),
              wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxRESIZE_BORDER),
      m_pFrame(frame) {
    Bind(wxEVT_CLOSE_WINDOW, &CLightSpectrumPlot::OnCloseBox, this);
}

void CLightSpectrumPlot::RefreshValues() {}

void CLightSpectrumPlot::OnCloseBox(wxCloseEvent& event) {
    if (event.CanVeto()) {
        event.Veto();
        wxCommandEvent closing(wxEVT_VANTOREL_CLOSING_UTILITY);
        closing.SetEventObject(this);
        // The event is queued, so the frame handles it after this close handler has returned.
        wxPostEvent(m_pFrame, closing);
        return;
    }
    Destroy();
}

void CMainFrame::OnLightSpectrum() {
    if (m_PLightSpectrumPlot != nullptr) {
        m_PLightSpectrumPlot->Destroy();
        // Clearing the pointer makes the next call create a new window.
        m_PLightSpectrumPlot = nullptr;
    } else {
        m_PLightSpectrumPlot = new CLightSpectrumPlot(this);
        m_PLightSpectrumPlot->Show(m_nDisplayMode != DisplayModeActivities);
    }
    UpdateUtilityMenuChecks();
}
