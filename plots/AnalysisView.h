#pragma once
// CAnalysisView: the small tool windows of the live analysis (peak frequency,
// peak level, average level, environmental values). A view that is closed
// with its close box asks the frame to close it, so that its placement is
// recorded.

#include <wx/frame.h>

#include <string>

class CMainFrame;

class CAnalysisView : public wxFrame {
public:
    // kind: 0 peak frequency, 1 peak level, 2 average level, 3 environmental.
    CAnalysisView(CMainFrame* frame, int kind, const wxRect& rect);

    int GetKind() const { return m_nKind; }
    // New values after an acquisition step.
    void RefreshValues();

    static const char* Title(int kind);

private:
    void OnCloseBox(wxCloseEvent& event);

    CMainFrame* m_pFrame;
    int m_nKind;
};
