#pragma once
// The heading of a month calendar drawn above the toolkit's own calendar,
// which then shows only its weeks: the month and the year, each between
// arrows that turn the calendar's page, and the weekday names over the
// calendar's seven columns. The toolkit's calendar draws its weekday names at
// its day digits' font, where three-letter names run together once the
// columns are narrow; here the names get a font of their own, as large as the
// columns let it be, and the digits may be as large as the rows allow.

#include <wx/calctrl.h>  // wxCalendarCtrl is a macro on some ports: no forward declaration
#include <wx/control.h>
#include <wx/font.h>
#include <wx/weakref.h>

#include <array>
#include <cstddef>
#include <utility>

// The four arrows of the heading, in the order TurnAreas gives them.
enum class CalendarTurn { PreviousMonth, NextMonth, PreviousYear, NextYear };

class CCalendarHeading : public wxControl {
public:
    // Takes over the calendar's own heading and weekday names (the calendar
    // shows its weeks only from now on). The heading draws its month and year
    // at its own font (SetFont) and follows every page the calendar shows.
    CCalendarHeading(wxWindow* parent, wxCalendarCtrl* calendar);
    ~CCalendarHeading() override;

    // Turns the calendar's page as the toolkit's own arrows do: the
    // page-changed event first, then the day of the new page chosen (the same
    // day of the month, or the month's last day when it is shorter), which
    // sends the selection-changed event.
    void Turn(CalendarTurn turn);
    // Where the arrow lies in the heading, in pixels of its client area.
    wxRect TurnArea(CalendarTurn turn) const { return TurnAreas()[static_cast<std::size_t>(turn)]; }
    // The weekday names' font: the heading's font made smaller, as far as
    // needed for the widest name with a little room either side to fit a
    // column of the calendar.
    wxFont GetWeekdayFont() const;
    // The centre (x, pixels of the calendar's own client area) of column
    // 0..6 of the calendar's days.
    int ColumnCentre(int column) const;

    bool AcceptsFocus() const override { return false; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    int TitleHeight() const;
    // The four arrows' areas, in the order of CalendarTurn.
    std::array<wxRect, 4> TurnAreas() const;
    // The calendar's day columns: the left edge of the first and the width
    // of each, in pixels of the calendar's client area.
    std::pair<int, int> Columns() const;

    wxWeakRef<wxCalendarCtrl> m_Calendar;
    unsigned long m_MonthChangedHandler = 0;
};
