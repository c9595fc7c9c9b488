#pragma once
// CToolbar2: the band of 30 bitmap buttons across the top of the client area,
// 32 pixels high (the 65-pixel buttons show their top 30 pixels). Eight
// buttons forward to the frame; the others do nothing. The configuration
// loader keeps it hidden; it is created and kept up to date all the same.

#include <wx/window.h>

#include <array>

class CToolBtn;
class CMainFrame;

struct ToolbarButtonSpec {
    int id;
    const char* up;
    const char* down;
    const char* grey;  // null: none
    const char* tip;
    int x;
};

class CToolbar2 : public wxWindow {
public:
    static constexpr int kHeight = 32;
    static constexpr int kId = 102;
    static constexpr int kButtonSize = 65;
    static constexpr int kButtons = 30;
    static const std::array<ToolbarButtonSpec, kButtons> kButtonTable;

    CToolbar2() = default;
    bool Create(wxWindow* parent, CMainFrame* frame);
    void LayoutButtons();
    void ReloadButtonBitmaps();
    // Latches the trigger, peak frequency, peak level and average level
    // buttons by the trigger flag and the open analysis views.
    void UpdateToolbarButtons();
    CToolBtn* GetButton(int id) const;

private:
    void CreateControls();
    void OnPaint(wxPaintEvent& event);
    void OnButton(wxCommandEvent& event);

    CMainFrame* m_pFrame = nullptr;
    std::array<CToolBtn*, kButtons> m_pButton{};
    bool m_bCreated = false;
};
