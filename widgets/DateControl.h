#pragma once
// A date field that shows its date as "MMMM d, yyyy" ("March 5, 2026")
// whatever the desktop's locale, with a drop-down month calendar. Choosing a
// day sends wxEVT_DATE_CHANGED with the control's id.

#include <wx/control.h>
#include <wx/datetime.h>
#include <wx/font.h>

#include <cstdint>

// The local date of a time; and noon of a date's day, a time that no
// daylight-saving change moves to another day.
wxDateTime DateOfTime(std::int64_t time);
std::int64_t NoonOfDate(const wxDateTime& date);

class CDateControl : public wxControl {
public:
    CDateControl(wxWindow* parent, int id, const wxPoint& position, const wxSize& size);

    void SetDate(const wxDateTime& date);
    const wxDateTime& GetDate() const { return m_Date; }
    // The text shown for a date.
    static wxString FormatDate(const wxDateTime& date);
    void SetCalendarFont(const wxFont& font) { m_CalendarFont = font; }
    // Opens the drop-down calendar (as a click does); returns its window,
    // which closes itself when it loses the pointer's grab.
    wxWindow* DropDown();
    // Takes a date as a choice in the calendar does: shows it and sends the
    // date-changed event.
    void ChooseDate(const wxDateTime& date);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    wxDateTime m_Date;
    wxFont m_CalendarFont;
};
