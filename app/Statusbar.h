#pragma once
// CStatusbar: the strip along the bottom of the main window: the state of the
// acquisition as one short text, the left and right channel's level bars, and
// a progress bar that a long job shows, moves and hides with the progress
// events (the set event may come from any thread). Its bar refresh also
// counts each channel's overloads while monitoring runs.

#include "framecore/StatusbarLayout.h"

#include <wx/gauge.h>
#include <wx/window.h>

#include <array>
#include <string>

class MainFrameCore;
class wxThreadEvent;

class CStatusbar : public wxWindow {
public:
    static constexpr int kHeight = 26;
    static constexpr int kId = 103;
    static constexpr int kProgressId = 510;
    // The Station Viewer's text while it waits for the shared folder.
    static constexpr const char* kReadingText = "Reading...";

    CStatusbar() = default;
    // Creates the window (id 103) and its hidden progress control (id 510).
    // frame: where the text and the bars come from.
    bool Create(wxWindow* parent, MainFrameCore* frame);

    // 1 text, 2 relayout (text and bars), 3 bars; then repaints at once.
    void UpdateStatusbar(int kind);
    // Only below 100 and only for a new value.
    void SetProgressPosition(unsigned position);

    const std::string& GetStatusText() const { return m_szStatusText; }
    const std::array<int, 2>& GetBarValues() const { return m_nBarValue; }
    wxGauge* GetProgress() const { return m_pProgress; }
    const StatusbarPanes& GetPanes() const { return m_Panes; }
    // Everything the bar paints, drawn into a bitmap of its client size.
    wxBitmap RenderBitmap() const;

private:
    void LayoutPanes();
    void BuildStatusText();
    void RefreshLevelMeters();
    void Draw(wxDC& dc) const;
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnShowProgress(wxThreadEvent& event);
    void OnSetProgress(wxThreadEvent& event);
    void OnHideProgress(wxThreadEvent& event);

    MainFrameCore* m_pFrame = nullptr;
    StatusbarPanes m_Panes;
    std::array<int, 2> m_nBarValue{};
    std::array<int, 2> m_nPreviousBarValue{};
    std::string m_szStatusText;
    std::string m_szPaintedText;
    wxGauge* m_pProgress = nullptr;
    unsigned m_nLastProgress = 0;
};
