#pragma once
// What the files of the spectrum plot share (SpectrumPlot.cpp: the window and
// its range; SpectrumPlotCommands.cpp; SpectrumPlotMarkers.cpp;
// SpectrumPlotOverlays.cpp; SpectrumPlotDrawing.cpp; SpectrumPlotExport.cpp):
// the ids of its control groups, its small buttons and the host of a plot
// without a frame. Only those files include it.

#include "plotwindows/SpectrumPlot.h"

#include "framecore/Utility.h"
#include "engine/SpectralData.h"
#include "plotwindows/DataView.h"
#include "plotwindows/LimitScroll.h"
#include "plotwindows/OverlayDialogs.h"
#include "plotwindows/PlotPrinting.h"
#include "plots/PlotText.h"
#include "plots/SpectrumTextExport.h"
#include "platform/Text.h"
#include "widgets/Bitmaps.h"
#include "widgets/ToolBtn.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>

// One namespace for all the files, so that a small button made by one is the
// same type in the others.
namespace spectrum_plot_parts {

inline constexpr int kToggleIds[3] = {IDC_TOOLBAR_TOGGLE, IDC_POWER_METER_TOGGLE, IDC_OVERLAY_CONTROLS_TOGGLE};
inline constexpr int kGraphIds[3] = {IDC_GRAPH_LINE, IDC_GRAPH_BAR, IDC_GRAPH_STEP_BAR};
inline constexpr int kZoomIds[4] = {IDC_ZOOM_IN, IDC_ZOOM_FULL, IDC_ZOOM_2X_IN, IDC_ZOOM_2X_OUT};
inline constexpr const char* kSlotLabels[kOverlaySlots] = {"1", "2", "3", "4", "5", "6", "C"};

inline wxColour Colour(COLORREF color) {
    wxColour c;
    c.SetRGB(color);
    return c;
}

// A small button the toolkit cannot make as small as the plot's 10 x 10
// toggles and 14 x 14 overlay buttons and boxes: a face with its label, or a
// check box. A click sends the parent wxEVT_BUTTON (a box wxEVT_CHECKBOX with
// its new state) with the button's id.
class SmallButton : public wxControl {
public:
    SmallButton(wxWindow* parent, int id, const wxString& label, bool checkBox)
        : wxControl(parent, id, wxPoint(0, 0), wxSize(1, 1), wxBORDER_NONE), m_bCheckBox(checkBox) {
        SetLabel(label);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(wxSize(1, 1));
        Bind(wxEVT_PAINT, &SmallButton::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            m_bPressed = true;
            Refresh(false);
        });
        Bind(wxEVT_LEFT_UP, &SmallButton::OnLeftUp, this);
    }
    bool IsChecked() const { return m_bChecked; }
    void SetChecked(bool checked) {
        if (checked == m_bChecked) return;
        m_bChecked = checked;
        Refresh(false);
    }
    // As a click does.
    void Click() {
        if (m_bCheckBox) m_bChecked = !m_bChecked;
        wxCommandEvent event(m_bCheckBox ? wxEVT_CHECKBOX : wxEVT_BUTTON, GetId());
        event.SetEventObject(this);
        event.SetInt(m_bChecked ? 1 : 0);
        Refresh(false);
        GetParent()->GetEventHandler()->ProcessEvent(event);
    }

private:
    void OnLeftUp(wxMouseEvent&) {
        const bool wasPressed = m_bPressed;
        m_bPressed = false;
        Refresh(false);
        if (wasPressed) Click();
    }
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        DisableAntialiasing(dc);
        const wxSize size = GetClientSize();
        const wxColour face = m_bCheckBox ? *wxWHITE : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBrush(wxBrush(m_bPressed ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW) : face));
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(*wxBLACK);
        if (m_bCheckBox) {
            if (m_bChecked) {
                dc.SetPen(wxPen(*wxBLACK, 2));
                dc.DrawLine(3, size.y / 2, size.x / 2 - 1, size.y - 4);
                dc.DrawLine(size.x / 2 - 1, size.y - 4, size.x - 3, 3);
            }
            return;
        }
        // The font only when the size changed: the plot repaints its
        // children with every live redraw.
        const int pixels = std::max(size.y - 2, 8);
        if (pixels != m_nFontPixels) {
            m_Font = MakePixelFont("Arial", pixels);
            m_nFontPixels = pixels;
        }
        dc.SetFont(m_Font);
        const wxSize text = dc.GetTextExtent(GetLabel());
        dc.DrawText(GetLabel(), (size.x - text.x) / 2, (size.y - text.y) / 2);
    }

    bool m_bCheckBox;
    bool m_bChecked = false;
    bool m_bPressed = false;
    wxFont m_Font;
    int m_nFontPixels = 0;
};

inline SmallButton* AsSmall(wxWindow* window) { return dynamic_cast<SmallButton*>(window); }

// A host that does nothing, for a plot without a frame.
class NoSpectrumHost : public SpectrumPlotHost {
public:
    bool IsVelocityDisplay() const override { return false; }
    std::filesystem::path GetTempFolder() const override { return {}; }
    std::filesystem::path GetOverlayFolder() const override { return {}; }
    void SetOverlayFolder(const std::filesystem::path&) override {}
    void RestartRevertToActivityTimer() override {}
    void RelayoutUtilityWindows() override {}
    void RunPlotOptions(int) override {}
    void PrintPlot(int) override {}
    void ShowHelpTopic(int) override {}
};

// Asks for the data source when peak hold runs (1 peak hold, 0 live); false
// when cancelled.
inline bool AskDataSource(wxWindow* parent, std::uint8_t& choice) {
    TOverlaySourceSelectDialog dialog(parent, &choice);
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace spectrum_plot_parts
