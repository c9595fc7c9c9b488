/*
 * Creates a child plot window in two steps, a bare constructor and then CreatePlotWindow, and
 * supplies default operations that ask for a repaint or do nothing until a derived plot overrides
 * them. The default painting is a frame with the title centred in it.
 */
#include "plots/PlotBase.h"

#include <wx/dcbuffer.h>

TPlotBase::TPlotBase() = default;
TPlotBase::~TPlotBase() = default;

bool TPlotBase::CreatePlotWindow(wxWindow* parent, const std::string& title, const wxRect& rect, long style) {
    m_szTitle = title;
    if (!wxWindow::Create(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), style | wxBORDER_NONE,
                          wxString::FromUTF8(title))) {
        return false;
    }
    // wxAutoBufferedPaintDC in OnPaint needs this style. It also stops a separate background
    // erase, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &TPlotBase::OnPaint, this);
    return true;
}

void TPlotBase::UpdateColors() { Refresh(); }
void TPlotBase::Recalculate() { Refresh(); }
void TPlotBase::RefreshData(float /*timeOfDay*/) {}
void TPlotBase::MarkRunning() {}
void TPlotBase::MarkStopped() {}

void TPlotBase::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(100, 100, 100)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const wxSize size = GetClientSize();
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetTextForeground(wxColour(200, 200, 200));
    dc.DrawLabel(wxString::FromUTF8(m_szTitle), wxRect(size), wxALIGN_CENTER);
}
