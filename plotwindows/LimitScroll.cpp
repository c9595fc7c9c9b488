/*
 * Paints a two-arrow spin control and turns mouse presses into steps of the number in a bound text
 * field. A press picks the half, captures the mouse and steps once; the release only ends the
 * pressed look. The field's text is the only copy of the number: it is read, stepped by m_Step and
 * written back each time. Create must precede use as a window, and until Initialize binds a field
 * the steps do nothing.
 */
#include "plotwindows/LimitScroll.h"

#include "widgets/Bitmaps.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

TLimitScroll::TLimitScroll(wxWindow* owner, int id, const wxRect& rect, wxTextCtrl* edit, float max, float min,
                           float step) {
    Create(owner, id, rect);
    Initialize(edit, max, min, step, LimitStep::AddStep);
}

bool TLimitScroll::Create(wxWindow* owner, int id, const wxRect& rect) {
    if (!wxControl::Create(owner, id, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)) return false;
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(rect.GetSize());
    Hide();
    Bind(wxEVT_PAINT, &TLimitScroll::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &TLimitScroll::OnLeftDown, this);
    // The second press of a quick pair arrives as a double click instead of a left down; without
    // this binding, fast clicking would lose steps.
    Bind(wxEVT_LEFT_DCLICK, &TLimitScroll::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TLimitScroll::OnLeftUp, this);
    // wxWidgets requires a handler for lost capture in windows that capture the mouse; no release
    // follows, so the pressed state is cleared here.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_nPressed = 0; Refresh(false); });
    return true;
}

void TLimitScroll::Initialize(wxTextCtrl* edit, float max, float min, float step, int mode) {
    m_PEdit = edit;
    // Replaces the whole stepping state, so decimals chosen earlier with SetDecimals do not
    // survive this call.
    m_Step = LimitStep(max, min, step, mode);
}

void TLimitScroll::StepUp() {
    if (m_PEdit != nullptr) m_PEdit->SetValue(m_Step.StepUp(m_PEdit->GetValue().utf8_string()));
}

void TLimitScroll::StepDown() {
    if (m_PEdit != nullptr) m_PEdit->SetValue(m_Step.StepDown(m_PEdit->GetValue().utf8_string()));
}

void TLimitScroll::OnPaint(wxPaintEvent& /*event*/) {
    wxBufferedPaintDC dc(this);
    DisableAntialiasing(dc);
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    const wxColour shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    const wxColour arrow = IsEnabled() ? *wxBLACK : shadow;
    const int half = size.y / 2;
    for (int part = 0; part < 2; ++part) {
        // The lower half takes the odd pixel: a height of 21 gives 10 and 11.
        const wxRect r(0, part * half, size.x, part == 0 ? half : size.y - half);
        const bool pressed = (part == 0 && m_nPressed == 1) || (part == 1 && m_nPressed == -1);
        dc.SetPen(wxPen(shadow));
        dc.SetBrush(wxBrush(pressed ? shadow : face));
        dc.DrawRectangle(r);
        // A small triangle pointing up or down in the middle of the half.
        const int cx = r.x + r.width / 2;
        const int cy = r.y + r.height / 2;
        const wxPoint up[3] = {{cx - 3, cy + 1}, {cx + 3, cy + 1}, {cx, cy - 2}};
        const wxPoint down[3] = {{cx - 3, cy - 1}, {cx + 3, cy - 1}, {cx, cy + 2}};
        dc.SetPen(wxPen(arrow));
        dc.SetBrush(wxBrush(arrow));
        dc.DrawPolygon(3, part == 0 ? up : down);
    }
}

void TLimitScroll::OnLeftDown(wxMouseEvent& event) {
    if (!IsEnabled()) return;
    m_nPressed = event.GetY() < GetClientSize().y / 2 ? 1 : -1;
    // With the capture, the release arrives even when the pointer has left the control.
    if (!HasCapture()) CaptureMouse();
    Refresh(false);
    if (m_nPressed == 1) {
        StepUp();
    } else {
        StepDown();
    }
}

void TLimitScroll::OnLeftUp(wxMouseEvent& /*event*/) {
    if (HasCapture()) ReleaseMouse();
    m_nPressed = 0;
    Refresh(false);
}
