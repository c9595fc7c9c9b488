/*
 * Edits a time as text beside a spin button and keeps two states: the text, perhaps half typed,
 * and m_nShown, the last time written. Reading prefers the text and falls back to m_nShown. Every
 * write, from a caller, an arrow or a lost focus, passes through SetSecondOfDay, which sets both.
 */
#include "app/TimeOfDayControl.h"

#include "records/DayHistory.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

CTimeOfDayControl::CTimeOfDayControl(wxWindow* parent, int id, std::int32_t secondOfDay)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE) {
    m_pText = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_CENTRE);
    m_pText->SetMaxLength(8);
    m_pText->SetInitialSize(m_pText->GetSizeFromTextSize(m_pText->GetTextExtent("00:00:00 ")));
    m_pSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    m_pSpin->SetRange(-1000000, 1000000);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pText, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    SetSizerAndFit(sizer);
    m_pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent& event) { OnSpin(event, 1); });
    m_pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent& event) { OnSpin(event, -1); });
    m_pText->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Normalise();
        event.Skip();
    });
    SetSecondOfDay(secondOfDay);
}

void CTimeOfDayControl::SetSecondOfDay(std::int32_t secondOfDay) {
    // 86400 becomes 86399 here, not midnight; wrapping is left to OnSpin.
    m_nShown = std::clamp(secondOfDay, 0, kSecondsPerDay - 1);
    m_pText->ChangeValue(FormatSecondsOfDay(m_nShown));
}

std::int32_t CTimeOfDayControl::GetSecondOfDay() const {
    return ParseSecondsOfDay(m_pText->GetValue().utf8_string()).value_or(m_nShown);
}

bool CTimeOfDayControl::Enable(bool enable) {
    m_pText->Enable(enable);
    m_pSpin->Enable(enable);
    return wxPanel::Enable(enable);
}

void CTimeOfDayControl::Normalise() { SetSecondOfDay(GetSecondOfDay()); }

void CTimeOfDayControl::OnSpin(wxSpinEvent& event, int direction) {
    event.Veto();  // the button's own value means nothing here
    // Read before the text is rewritten, because ChangeValue may move the caret; putting it back
    // lets repeated clicks step the same part.
    long caret = m_pText->GetInsertionPoint();
    // "HH:mm:ss": the caret in or after the hours, minutes or seconds.
    const int step = caret <= 2 ? 3600 : caret <= 5 ? 60 : 1;
    const std::int32_t now = GetSecondOfDay();
    // Wraps at midnight; adding a day keeps the result from going negative: 00:00:10 less an hour
    // is -3590, then 82810, which is 23:00:10.
    SetSecondOfDay(((now + direction * step) % kSecondsPerDay + kSecondsPerDay) % kSecondsPerDay);
    m_pText->SetInsertionPoint(caret);
}
