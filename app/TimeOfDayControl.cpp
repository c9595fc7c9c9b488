#include "app/TimeOfDayControl.h"

#include "app/EmailAlertsPage.h"

#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

CTimeOfDayControl::CTimeOfDayControl(wxWindow* parent, int id) : wxPanel(parent, id) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_pEdit = new wxTextCtrl(this, wxID_ANY, "00:00:00");
    m_pEdit->SetMaxLength(8);
    const wxSize text = m_pEdit->GetTextExtent("00:00:00");
    m_pEdit->SetInitialSize(wxSize(text.x + 24, -1));
    m_pSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The edit holds the time; the button only says up or down, from the
    // middle of its range so that both ways stay open.
    m_pSpin->SetRange(-1000, 1000);
    m_pSpin->SetValue(0);
    row->Add(m_pEdit, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(m_pSpin, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 2);
    SetSizerAndFit(row);
    m_pSpin->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Step(1); });
    m_pSpin->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Step(-1); });
    // A time typed wrong shows the last good time again when the edit is left.
    m_pEdit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        SetSeconds(GetSeconds());
        event.Skip();
    });
}

void CTimeOfDayControl::SetSeconds(std::int32_t seconds) {
    m_nSeconds = seconds < 0 ? 0 : seconds > kLatestPickerTime ? kLatestPickerTime : seconds;
    m_pEdit->ChangeValue(FormatPickerTime(m_nSeconds));
}

std::int32_t CTimeOfDayControl::GetSeconds() const {
    const auto parsed = ParsePickerTime(m_pEdit->GetValue().ToStdString());
    return parsed ? *parsed : m_nSeconds;
}

void CTimeOfDayControl::Step(int direction) {
    // The caret's part: hours before the first colon, minutes before the
    // second, seconds after it.
    long position = m_pEdit->GetInsertionPoint();
    const std::int32_t unit = position <= 2 ? 3600 : position <= 5 ? 60 : 1;
    std::int32_t seconds = GetSeconds() + direction * unit;
    seconds = (seconds % 86400 + 86400) % 86400;
    SetSeconds(seconds);
    m_pEdit->SetInsertionPoint(position);
    m_pSpin->SetValue(0);
}
