/*
 * Shows a date in a field and lets the user pick another from a drop-down month calendar. A click
 * opens a pop-up built from the field's current date and calendar font. A choice there closes the
 * pop-up and returns to the field as a queued call of ChooseDate, which stores the date, repaints
 * and sends wxEVT_DATE_CHANGED. SetDate stores and repaints without that event. Two free functions
 * convert between time values and local dates.
 */
#include "widgets/DateControl.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <wx/calctrl.h>
#include <wx/dcbuffer.h>
#include <wx/popupwin.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

namespace {

class CalendarPopup : public wxPopupTransientWindow {
public:
    CalendarPopup(CDateControl* owner, const wxDateTime& date, const wxFont& font)
        : wxPopupTransientWindow(owner, wxBORDER_SIMPLE), m_owner(owner) {
        m_calendar = new wxCalendarCtrl(this, wxID_ANY, date, wxDefaultPosition, wxDefaultSize,
                                        wxCAL_SHOW_HOLIDAYS | wxCAL_MONDAY_FIRST);
        if (font.IsOk()) m_calendar->SetFont(font);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(m_calendar, 0, wxALL, 2);
        SetSizerAndFit(sizer);
        m_calendar->Bind(wxEVT_CALENDAR_DOUBLECLICKED, &CalendarPopup::OnChosen, this);
        m_calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, &CalendarPopup::OnChosen, this);
    }

    // The toolkit measures the calendar at its own font until it is shown:
    // measured again at the font it was given, and the pop-up made to fit.
    void FitCalendar(const wxPoint& at, const wxSize& below) {
        // Drops the cached best size first, or GetBestSize could return the one measured at the
        // old font.
        m_calendar->InvalidateBestSize();
        m_calendar->SetMinSize(m_calendar->GetBestSize());
        Fit();
        Position(at, below);
    }

private:
    void OnChosen(wxCalendarEvent& event) {
        // Date and owner are copied to locals, and the queued call captures those instead of this,
        // so it needs nothing of the pop-up once that is dismissed.
        const wxDateTime date = event.GetDate();
        CDateControl* owner = m_owner;
        Dismiss();
        owner->CallAfter([owner, date] { owner->ChooseDate(date); });
    }

    CDateControl* m_owner;
    wxCalendarCtrl* m_calendar;
};

}  // namespace

// std::tm counts years from 1900 and months from 0, as wxDateTime's months do: tm_year 126, tm_mon
// 2, tm_mday 5 become March 5, 2026.
wxDateTime DateOfTime(std::int64_t time) {
    const std::tm local = platform::LocalTime(time);
    return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(local.tm_mday),
                      static_cast<wxDateTime::Month>(local.tm_mon), local.tm_year + 1900);
}

std::int64_t NoonOfDate(const wxDateTime& date) {
    std::tm local{};
    local.tm_year = date.GetYear() - 1900;
    local.tm_mon = static_cast<int>(date.GetMonth());
    local.tm_mday = date.GetDay();
    local.tm_hour = 12;
    // Minus one means "not known": the conversion itself must find out whether daylight-saving
    // time holds on that day.
    local.tm_isdst = -1;
    return platform::LocalToTime(local);
}

CDateControl::CDateControl(wxWindow* parent, int id, const wxPoint& position, const wxSize& size)
    : wxControl(parent, id, position, size, wxBORDER_NONE), m_Date(DateOfTime(platform::CurrentTime())) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDateControl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CDateControl::OnLeftDown, this);
}

// Only the month's name goes through FormatTime. Day and year are appended as plain numbers, so
// the day has no leading zero. An invalid date gives an empty text.
wxString CDateControl::FormatDate(const wxDateTime& date) {
    if (!date.IsValid()) return wxString();
    std::tm local{};
    local.tm_year = date.GetYear() - 1900;
    local.tm_mon = static_cast<int>(date.GetMonth());
    local.tm_mday = date.GetDay();
    return wxString::FromUTF8(platform::FormatTime("%B ", local) + std::to_string(date.GetDay()) + ", " +
                              std::to_string(date.GetYear()));
}

void CDateControl::SetDate(const wxDateTime& date) {
    m_Date = date;
    Refresh();
}

void CDateControl::ChooseDate(const wxDateTime& date) {
    SetDate(date);
    wxDateEvent event(this, m_Date, wxEVT_DATE_CHANGED);
    ProcessWindowEvent(event);
}

wxWindow* CDateControl::DropDown() {
    auto* popup = new CalendarPopup(this, m_Date, m_CalendarFont);
    const wxSize size = GetSize();
    // The anchor is the field's top-left corner on the screen with the field's height, so the
    // calendar opens clear of the field. FitCalendar repeats the placing after Popup, because the
    // size may change once shown.
    popup->Position(ClientToScreen(wxPoint(0, 0)), wxSize(0, size.y));
    popup->Popup();
    popup->FitCalendar(ClientToScreen(wxPoint(0, 0)), wxSize(0, size.y));
    return popup;
}

void CDateControl::OnLeftDown(wxMouseEvent&) { DropDown(); }

void CDateControl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxColour(140, 140, 140)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    const int arrow = size.y;
    // The button is as wide as the field is high, less the one-pixel border: in a field of 120 by
    // 24 it covers x 96 to 118 and y 1 to 22.
    wxRendererNative::Get().DrawComboBoxDropButton(this, dc, wxRect(size.x - arrow, 1, arrow - 1, size.y - 2));
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    const wxString text = FormatDate(m_Date);
    const wxSize extent = dc.GetTextExtent(text);
    dc.DrawText(text, 6, (size.y - extent.y) / 2);
}
