#pragma once
// CLightSpectrumPlot: the tool window of the light spectrum sensor's 13
// channels. It has no saved placement.

#include <wx/frame.h>

class CMainFrame;

class CLightSpectrumPlot : public wxFrame {
public:
    explicit CLightSpectrumPlot(CMainFrame* frame);
    void RefreshValues();

private:
    void OnCloseBox(wxCloseEvent& event);
    CMainFrame* m_pFrame;
};
