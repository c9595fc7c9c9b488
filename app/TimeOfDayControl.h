#pragma once
// A time of day in 24-hour "HH:mm:ss" whatever the desktop's locale: an edit
// with a spin button that steps the hours, minutes or seconds the caret is
// in. Text that is no time reads as the last time it held.

#include <wx/panel.h>

#include <cstdint>

class wxSpinButton;
class wxTextCtrl;

class CTimeOfDayControl : public wxPanel {
public:
    CTimeOfDayControl(wxWindow* parent, int id);

    // Seconds of the day, held to 0..86399.
    void SetSeconds(std::int32_t seconds);
    std::int32_t GetSeconds() const;
    wxTextCtrl* GetEdit() const { return m_pEdit; }

private:
    void Step(int direction);

    wxTextCtrl* m_pEdit = nullptr;
    wxSpinButton* m_pSpin = nullptr;
    std::int32_t m_nSeconds = 0;  // the last time shown
};
