#include "widgets/CalendarHeading.h"

#include <wx/datetime.h>
#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr int kArrowWidth = 14;
constexpr int kEdge = 3;            // from the heading's sides to the outer arrows
constexpr int kNameMargin = 2;      // room either side of a weekday name within its column
const wxColour kTextColour(40, 40, 40);
const wxColour kArrowColour(90, 90, 90);
// Darker than the toolkit's own dimmed names: they are smaller than the
// digits and must still read at a glance.
const wxColour kNameColour(96, 96, 96);

GtkCalendar* GtkCalendarOf(wxCalendarCtrl* calendar) {
    return calendar != nullptr ? GTK_CALENDAR(calendar->GetHandle()) : nullptr;
}

// The calendar's page (year, month 0..11) and chosen day (0 when none).
struct CalendarPage {
    guint year = 0;
    guint month = 0;
    guint day = 0;
};

CalendarPage PageOf(GtkCalendar* calendar) {
    CalendarPage page;
    gtk_calendar_get_date(calendar, &page.year, &page.month, &page.day);
    return page;
}

void RefreshHeading(GtkCalendar*, gpointer heading) { static_cast<CCalendarHeading*>(heading)->Refresh(); }

// The weekday names as the calendar's columns show them, from its first.
std::array<wxString, 7> WeekdayNames() {
    wxDateTime::WeekDay first = wxDateTime::Sun;
    if (!wxDateTime::GetFirstWeekDay(&first)) first = wxDateTime::Sun;
    std::array<wxString, 7> names;
    for (int column = 0; column < 7; ++column) {
        const auto day = static_cast<wxDateTime::WeekDay>((static_cast<int>(first) + column) % 7);
        names[static_cast<std::size_t>(column)] = wxDateTime::GetWeekDayName(day, wxDateTime::Name_Abbr);
    }
    return names;
}

// Measured through the window, which needs no device context: the heading
// measures itself before it is first shown.
wxSize TextSize(const wxWindow& window, const wxString& text, const wxFont& font) {
    int width = 0;
    int height = 0;
    window.GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
    return {width, height};
}

int WidestTextWidth(const wxWindow& window, const wxFont& font, const wxString* texts, std::size_t count) {
    int widest = 0;
    for (std::size_t i = 0; i < count; ++i) widest = std::max(widest, TextSize(window, texts[i], font).x);
    return widest;
}

void DrawChevron(wxDC& dc, const wxRect& area, bool pointsLeft) {
    const int cx = area.x + area.width / 2;
    const int cy = area.y + area.height / 2;
    const int reach = std::max(3, area.height / 6);
    const int tip = pointsLeft ? cx - reach / 2 : cx + reach / 2;
    const int back = pointsLeft ? tip + reach : tip - reach;
    dc.SetPen(wxPen(kArrowColour, 2));
    dc.DrawLine(back, cy - reach, tip, cy);
    dc.DrawLine(tip, cy, back, cy + reach);
}

}  // namespace

CCalendarHeading::CCalendarHeading(wxWindow* parent, wxCalendarCtrl* calendar)
    : wxControl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_Calendar(calendar) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (GtkCalendar* grid = GtkCalendarOf(calendar)) {
        g_object_set(G_OBJECT(grid), "show-heading", FALSE, "show-day-names", FALSE, nullptr);
        // Every page the calendar shows, however it came (its keys, a day of
        // a neighbouring month clicked, a date set by the program).
        m_MonthChangedHandler = g_signal_connect(grid, "month-changed", G_CALLBACK(RefreshHeading), this);
    }
    Bind(wxEVT_PAINT, &CCalendarHeading::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CCalendarHeading::OnLeftDown, this);
    // Quick clicks on an arrow turn a page each, as the toolkit's arrows do.
    Bind(wxEVT_LEFT_DCLICK, &CCalendarHeading::OnLeftDown, this);
}

CCalendarHeading::~CCalendarHeading() {
    if (GtkCalendar* grid = GtkCalendarOf(m_Calendar.get()); grid != nullptr && m_MonthChangedHandler != 0) {
        g_signal_handler_disconnect(grid, m_MonthChangedHandler);
    }
}

void CCalendarHeading::Turn(CalendarTurn turn) {
    GtkCalendar* grid = GtkCalendarOf(m_Calendar.get());
    if (grid == nullptr) return;
    const CalendarPage page = PageOf(grid);
    int months = static_cast<int>(page.year) * 12 + static_cast<int>(page.month);
    switch (turn) {
        case CalendarTurn::PreviousMonth: months -= 1; break;
        case CalendarTurn::NextMonth: months += 1; break;
        case CalendarTurn::PreviousYear: months -= 12; break;
        case CalendarTurn::NextYear: months += 12; break;
    }
    if (months < 12) return;  // before year 1
    const auto newYear = static_cast<guint>(months / 12);
    const auto newMonth = static_cast<guint>(months % 12);
    gtk_calendar_select_month(grid, newMonth, newYear);
    const guint last = wxDateTime::GetNumberOfDays(static_cast<wxDateTime::Month>(newMonth), static_cast<int>(newYear));
    gtk_calendar_select_day(grid, std::min(page.day, last));
}

int CCalendarHeading::TitleHeight() const { return TextSize(*this, "Mg", GetFont()).y + 8; }

std::array<wxRect, 4> CCalendarHeading::TurnAreas() const {
    std::array<wxString, 12> months;
    for (int m = 0; m < 12; ++m) {
        months[static_cast<std::size_t>(m)] = wxDateTime::GetMonthName(static_cast<wxDateTime::Month>(m));
    }
    const int monthWidth = WidestTextWidth(*this, GetFont(), months.data(), months.size()) + 4;
    const wxString year = "0000";
    const int yearWidth = WidestTextWidth(*this, GetFont(), &year, 1) + 10;
    const int height = TitleHeight();
    const int width = GetClientSize().x;
    // In the order of CalendarTurn: previous and next month, previous and next year.
    return {wxRect(kEdge, 0, kArrowWidth, height), wxRect(kEdge + kArrowWidth + monthWidth, 0, kArrowWidth, height),
            wxRect(width - kEdge - 2 * kArrowWidth - yearWidth, 0, kArrowWidth, height),
            wxRect(width - kEdge - kArrowWidth, 0, kArrowWidth, height)};
}

std::pair<int, int> CCalendarHeading::Columns() const {
    GtkCalendar* grid = GtkCalendarOf(m_Calendar.get());
    if (grid == nullptr) return {0, GetClientSize().x / 7};
    // The calendar splits its width, less its padding and inner border,
    // into seven equal columns.
    GtkWidget* widget = GTK_WIDGET(grid);
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    GtkBorder padding{};
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &padding);
    gint innerBorder = 4;
    gtk_widget_style_get(widget, "inner-border", &innerBorder, nullptr);
    const int columnWidth = (m_Calendar->GetSize().x - padding.left - padding.right - 2 * innerBorder) / 7;
    return {padding.left + innerBorder, columnWidth};
}

int CCalendarHeading::ColumnCentre(int column) const {
    const auto [left, width] = Columns();
    return left + column * width + width / 2;
}

wxFont CCalendarHeading::GetWeekdayFont() const {
    const std::array<wxString, 7> names = WeekdayNames();
    const int columnWidth = Columns().second;
    wxFont font = GetFont();
    for (int height = font.GetPixelSize().y; height > 6; --height) {
        font.SetPixelSize(wxSize(0, height));
        if (WidestTextWidth(*this, font, names.data(), names.size()) + 2 * kNameMargin <= columnWidth) break;
    }
    return font;
}

wxSize CCalendarHeading::DoGetBestSize() const {
    const int names = TextSize(*this, "Mg", GetWeekdayFont()).y + 4;
    const int width = m_Calendar ? m_Calendar->GetSize().x : GetClientSize().x;
    return {width, TitleHeight() + names};
}

void CCalendarHeading::OnLeftDown(wxMouseEvent& event) {
    const std::array<wxRect, 4> areas = TurnAreas();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].Contains(event.GetPosition())) {
            Turn(static_cast<CalendarTurn>(i));
            return;
        }
    }
}

void CCalendarHeading::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    // One piece with the calendar below: its background and its frame's
    // colour, the frame left open at the bottom where the calendar's begins.
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
    dc.Clear();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
    dc.DrawLine(0, 0, size.x, 0);
    dc.DrawLine(0, 0, 0, size.y);
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);

    GtkCalendar* grid = GtkCalendarOf(m_Calendar.get());
    if (grid == nullptr) return;
    const CalendarPage page = PageOf(grid);
    dc.SetFont(GetFont());
    dc.SetTextForeground(kTextColour);
    const auto drawBetween = [&](const wxString& text, const wxRect& left, const wxRect& right) {
        const wxSize extent = dc.GetTextExtent(text);
        const int x = (left.GetRight() + 1 + right.x - extent.x) / 2;
        dc.DrawText(text, x, (left.height - extent.y) / 2);
        DrawChevron(dc, left, true);
        DrawChevron(dc, right, false);
    };
    const std::array<wxRect, 4> areas = TurnAreas();
    const auto area = [&](CalendarTurn turn) { return areas[static_cast<std::size_t>(turn)]; };
    drawBetween(wxDateTime::GetMonthName(static_cast<wxDateTime::Month>(page.month)),
                area(CalendarTurn::PreviousMonth), area(CalendarTurn::NextMonth));
    drawBetween(wxString::Format("%u", page.year), area(CalendarTurn::PreviousYear), area(CalendarTurn::NextYear));

    const std::array<wxString, 7> names = WeekdayNames();
    dc.SetFont(GetWeekdayFont());
    dc.SetTextForeground(kNameColour);
    const int top = TitleHeight();
    // The calendar's columns, in the heading's own pixels.
    const int offset = m_Calendar->GetPosition().x - GetPosition().x;
    for (int column = 0; column < 7; ++column) {
        const wxString& name = names[static_cast<std::size_t>(column)];
        const wxSize extent = dc.GetTextExtent(name);
        const int x = offset + ColumnCentre(column) - extent.x / 2;
        dc.DrawText(name, x, top + (size.y - top - extent.y) / 2);
    }
}
