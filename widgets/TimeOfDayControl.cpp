/*
 * Edits a time of day, held as a second from 0 to 86399, in a text field with spin arrows. Typed
 * text is parsed at each change and stored once it reads as a valid time; the arrows step the part
 * where the caret stands. Both ways send wxEVT_TIME_CHANGED, while SetSecondOfDay stores and shows
 * without it.
 */
#include "widgets/TimeOfDayControl.h"

#include "platform/SecondsOfDay.h"

#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>

CTimeOfDayControl::CTimeOfDayControl(wxWindow* parent, int id) : wxPanel(parent, id) {
    m_pText = new wxTextCtrl(this, wxID_ANY, FormatTime(0), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_pText->SetMaxLength(8);
    m_pSpin = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
    // The button's own value is not read, only its up and down events; the wide range keeps it
    // from soon reaching an end.
    m_pSpin->SetRange(-1000000, 1000000);
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_pText, 1, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_pSpin, 0, wxEXPAND | wxLEFT, 2);
    // Sized to its content from the start: a field left at the default
    // size squeezes its arrows below what GTK can draw them in.
    SetSizerAndFit(sizer);
    m_pText->Bind(wxEVT_TEXT, &CTimeOfDayControl::OnText, this);
    m_pText->Bind(wxEVT_KILL_FOCUS, &CTimeOfDayControl::OnKillFocus, this);
    m_pSpin->Bind(wxEVT_SPIN_UP, &CTimeOfDayControl::OnSpinUp, this);
    m_pSpin->Bind(wxEVT_SPIN_DOWN, &CTimeOfDayControl::OnSpinDown, this);
}

wxString CTimeOfDayControl::FormatTime(std::int32_t second) { return wxString(FormatSecondsOfDay(second)); }

// Returns -1 for text that is no complete time. Here count is the number of parts begun and digits
// the length of the current one. Seconds may be left out: "7:05" gives 7 * 3600 + 5 * 60 = 25500,
// while "7:" fails for want of digits. Spaces are skipped.
std::int32_t CTimeOfDayControl::ParseTime(const wxString& text) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    int digits = 0;
    for (const wxUniChar c : text) {
        if (c >= '0' && c <= '9') {
            if (count == 0) count = 1;
            if (++digits > 2) return -1;
            parts[count - 1] = parts[count - 1] * 10 + static_cast<int>(c - '0');
        } else if (c == ':') {
            if (count == 0 || count == 3 || digits == 0) return -1;
            ++count;
            digits = 0;
        } else if (c != ' ') {
            return -1;
        }
    }
    if (count < 2 || digits == 0) return -1;
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

void CTimeOfDayControl::SetSecondOfDay(std::int32_t second) {
    m_nSecond = std::clamp(second, 0, 86399);
    Show();
}

void CTimeOfDayControl::Show() {
    const long caret = m_pText->GetInsertionPoint();
    // ChangeValue sends no wxEVT_TEXT, so showing a time does not come back through OnText. The
    // caret is put back so that repeated clicks step the same part.
    m_pText->ChangeValue(FormatTime(m_nSecond));
    m_pText->SetInsertionPoint(std::min<long>(caret, 8));
}

void CTimeOfDayControl::SendChanged() {
    // The event carries the current moment, not the time held; a handler must ask the control for
    // that.
    wxDateEvent event(this, wxDateTime::Now(), wxEVT_TIME_CHANGED);
    event.SetId(GetId());
    ProcessWindowEvent(event);
}

void CTimeOfDayControl::OnText(wxCommandEvent& /*event*/) {
    const std::int32_t second = ParseTime(m_pText->GetValue());
    if (second < 0 || second == m_nSecond) return;
    m_nSecond = second;
    SendChanged();
}

void CTimeOfDayControl::OnKillFocus(wxFocusEvent& event) {
    // What cannot be read goes back to the time held.
    Show();
    event.Skip();
}

int CTimeOfDayControl::PartAtCaret() const {
    const long caret = m_pText->GetInsertionPoint();
    // Counts on two-digit parts: in "hh:mm:ss" the caret at 0 to 2 means hours, 3 to 5 minutes,
    // beyond that seconds.
    return caret <= 2 ? 0 : caret <= 5 ? 1 : 2;
}

void CTimeOfDayControl::Step(int part, int direction) {
    int h = m_nSecond / 3600;
    int m = m_nSecond / 60 % 60;
    int s = m_nSecond % 60;
    // Each part wraps within its own range, as a time picker steps.
    if (part == 0) h = (h + direction + 24) % 24;
    // Adding 60 keeps the remainder from going negative: from 0 down, (0 - 1 + 60) % 60 is 59.
    // Nothing carries over: 10:59:00 with the minute stepped up becomes 10:00:00.
    if (part == 1) m = (m + direction + 60) % 60;
    if (part == 2) s = (s + direction + 60) % 60;
    m_nSecond = h * 3600 + m * 60 + s;
    Show();
    SendChanged();
}

void CTimeOfDayControl::OnSpinUp(wxSpinEvent& /*event*/) { Step(PartAtCaret(), +1); }
void CTimeOfDayControl::OnSpinDown(wxSpinEvent& /*event*/) { Step(PartAtCaret(), -1); }
