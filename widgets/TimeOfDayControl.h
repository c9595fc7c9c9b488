#pragma once
// A time-of-day field that always shows "HH:mm:ss" (24 hours, whatever the
// desktop's locale), typed into or stepped with its arrows; the arrows step
// the part the caret is in (hours, minutes or seconds). Every change sends
// wxEVT_TIME_CHANGED with the control's id. Holds a second of the day,
// 0..86399.

#include <wx/panel.h>

#include <cstdint>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CTimeOfDayControl : public wxPanel {
public:
    CTimeOfDayControl(wxWindow* parent, int id);

    // Held to 0..86399.
    void SetSecondOfDay(std::int32_t second);
    std::int32_t GetSecondOfDay() const { return m_nSecond; }
    // "HH:mm:ss" of a second of the day.
    static wxString FormatTime(std::int32_t second);
    // The second of a typed "H:M:S" (or "H:M"); -1 when it is no time of day.
    static std::int32_t ParseTime(const wxString& text);
    wxTextCtrl* GetTextCtrl() const { return m_pText; }
    // One arrow step of the part at the caret (hours 0, minutes 1, seconds 2).
    void Step(int part, int direction);

private:
    void OnText(wxCommandEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnSpinUp(wxSpinEvent& event);
    void OnSpinDown(wxSpinEvent& event);
    int PartAtCaret() const;
    void Show();
    void SendChanged();

    wxTextCtrl* m_pText = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    std::int32_t m_nSecond = 0;
};
