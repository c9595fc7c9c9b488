/*
 * Connects the arrows of a spin button to a text field: a click reads the field's text, passes it
 * through m_Step and writes the result back. Create must come before use as a window, and
 * Initialize supplies the field and limits.
 */
#include "plots/LimitScroll.h"

#include <wx/textctrl.h>

TLimitScroll::TLimitScroll(wxWindow* owner, int id, const wxRect& rect, wxTextCtrl* edit, float max, float min,
                           float step) {
    Create(owner, id, rect);
    Initialize(edit, max, min, step, LimitStep::AddStep);
}

bool TLimitScroll::Create(wxWindow* owner, int id, const wxRect& rect) {
    if (!wxSpinButton::Create(owner, id, rect.GetPosition(), rect.GetSize(), wxSP_VERTICAL)) return false;
    // The arrows only step: the control's own value never reaches a limit.
    wxSpinButton::SetRange(-1000000, 1000000);
    Hide();
    Bind(wxEVT_SPIN_UP, &TLimitScroll::OnUp, this);
    Bind(wxEVT_SPIN_DOWN, &TLimitScroll::OnDown, this);
    return true;
}

void TLimitScroll::Initialize(wxTextCtrl* edit, float max, float min, float step, int mode) {
    m_PEdit = edit;
    // This replaces the whole stepper, so decimals set earlier return to 0; call SetDecimals
    // afterwards.
    m_Step = LimitStep(max, min, step, mode);
}

void TLimitScroll::StepUp() {
    // Clicks before Initialize do nothing. SetValue also sends a text event, so the field's
    // handlers see the step as an edit.
    if (m_PEdit != nullptr) m_PEdit->SetValue(m_Step.StepUp(m_PEdit->GetValue().utf8_string()));
}

void TLimitScroll::StepDown() {
    if (m_PEdit != nullptr) m_PEdit->SetValue(m_Step.StepDown(m_PEdit->GetValue().utf8_string()));
}

void TLimitScroll::OnUp(wxSpinEvent& /*event*/) { StepUp(); }
void TLimitScroll::OnDown(wxSpinEvent& /*event*/) { StepDown(); }
