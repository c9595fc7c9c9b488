/*
 * A child window that fills itself with dark grey and draws the word "Activities" in white at its
 * centre; Create must run before it can paint.
 */
#include "records/ActivityScreen.h"

#include <wx/dcbuffer.h>

CActivityScreen::CActivityScreen() = default;

bool CActivityScreen::Create(const char* name, long style, const wxRect& rect, wxWindow* parent) {
    if (!wxWindow::Create(parent, kId, rect.GetPosition(), rect.GetSize(), style | wxBORDER_NONE,
                          name ? name : "Activities")) {
        return false;
    }
    // wxAutoBufferedPaintDC in OnPaint requires this style, which also leaves the background
    // entirely to the paint handler.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_ARROW));
    Bind(wxEVT_PAINT, &CActivityScreen::OnPaint, this);
    return true;
}

void CActivityScreen::RefreshLayout() { Refresh(); }

void CActivityScreen::SetCurrentValues(HistoryRecord record) {
    m_CurrentValues = record;
    Refresh(false);
}

void CActivityScreen::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxColour(69, 68, 70)));
    dc.Clear();
    dc.SetTextForeground(*wxWHITE);
    dc.DrawLabel("Activities", wxRect(GetClientSize()), wxALIGN_CENTER);
}
