#pragma once
// A time-of-day field that shows "HH:mm:ss" on the 24-hour clock whatever
// the desktop's locale, with arrows that step the hours, minutes or seconds
// under the caret. A typed text that is no time gives way to the last time
// shown when the field loses the focus.

#include <wx/panel.h>

#include <cstdint>

class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

class CTimeOfDayControl : public wxPanel {
public:
    CTimeOfDayControl(wxWindow* parent, int id, std::int32_t secondOfDay = 0);

    // Seconds of the day, held to 0..86399.
    void SetSecondOfDay(std::int32_t secondOfDay);
    // The time typed, or the last time shown while the text is no time.
    std::int32_t GetSecondOfDay() const;
    wxTextCtrl* GetTextCtrl() const { return m_pText; }

    bool Enable(bool enable = true) override;

private:
    void OnSpin(wxSpinEvent& event, int direction);
    void Normalise();

    wxTextCtrl* m_pText = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    std::int32_t m_nShown = 0;
};
