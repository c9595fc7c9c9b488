// The Station Viewer's side panel on a shared folder that the test fills as
// stations would: the station list, a station chosen, its days, the calendar,
// the refresh after a new copy arrives.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "tests/app/ViewerReads.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/WindowTestSupport.h"
#include "widgets/Bitmaps.h"
#include "widgets/CalendarHeading.h"
#include "widgets/DateControl.h"

#include <wx/calctrl.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::PumpUntilRead;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempFolder;
using vantorel::test::StationDay;
using vantorel::test::WriteStationDay;
using vantorel::test::WriteViewerFixtureFolder;

namespace {

class ViewerSidePanel : public vantorel::test::ViewerOnFixtureFolder {
protected:
    std::vector<std::string> Rows(int column) const {
        std::vector<std::string> rows;
        for (long row = 0; row < list->GetItemCount(); ++row) rows.push_back(list->GetItemText(row, column).utf8_string());
        return rows;
    }
};

TEST_F(ViewerSidePanel, ListsTheStationsAndShowsTheChosenStationsDay) {
    ASSERT_NE(list, nullptr);
    ASSERT_NE(calendar, nullptr);
    // The scan runs once the frame has shown itself.
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000)) << list->GetItemCount();
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"3", "7", "9"}));
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"Room 3", "Room 7", "Room 9"}));
    EXPECT_EQ(frame->m_Sidebar->GetStationCount(), 3);

    frame->m_Sidebar->SelectStation(7);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ(frame->m_nCurrentStationID, 7);
    EXPECT_EQ(frame->m_szCurrentStationName, "Room 7");
    EXPECT_EQ(list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_EQ(frame->GetTitle(), "Vantorel [StationID: 7 Room 7]");
    EXPECT_TRUE(IsSameLocalDate(frame->m_History.m_tHistoryShown, today));
    const HistoryRecord& shown = (*frame->m_History.m_HistoryShown)[125];
    EXPECT_FLOAT_EQ(shown.Spl, 47.0f);
    EXPECT_FLOAT_EQ(shown.VibMilliG, 0.705f);
    EXPECT_EQ((*frame->m_History.m_HistoryShown)[7200], HistoryRecord{});  // not written yet
    PumpEvents(200);
    SaveWindowPng(frame, "viewer-station-list");

    // A station that stopped writing: today has no file.
    frame->m_Sidebar->SelectStation(9);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ(frame->m_nCurrentStationID, 9);
    EXPECT_EQ((*frame->m_History.m_HistoryShown)[125], HistoryRecord{});
    // An ID not in the list selects the first row.
    frame->m_Sidebar->SelectStation(42);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ(frame->m_nCurrentStationID, 3);
}

TEST_F(ViewerSidePanel, ColumnsSortTheRows) {
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
    // Names that sort otherwise than the IDs.
    WriteStationDay(network.Path(), 1, today, "Zoo room", *StationDay(1), 60);
    frame->SendCommand(ID_REFRESH_ALL_FILES);
    ASSERT_TRUE(PumpUntilRead(*frame));
    ASSERT_EQ(list->GetItemCount(), 4);
    wxListEvent byName(wxEVT_LIST_COL_CLICK, CSidebar::IDC_STATION_LIST);
    byName.SetColumn(1);
    list->GetEventHandler()->ProcessEvent(byName);
    EXPECT_EQ(Rows(1), (std::vector<std::string>{"Room 3", "Room 7", "Room 9", "Zoo room"}));
    wxListEvent byID(wxEVT_LIST_COL_CLICK, CSidebar::IDC_STATION_LIST);
    byID.SetColumn(0);
    list->GetEventHandler()->ProcessEvent(byID);
    EXPECT_EQ(Rows(0), (std::vector<std::string>{"1", "3", "7", "9"}));
    // The rows keep their stations.
    frame->m_Sidebar->SelectStation(1);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ(frame->m_szCurrentStationName, "Zoo room");
}

TEST_F(ViewerSidePanel, CalendarDaysOfTheChosenStation) {
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
    // No station chosen yet: a day asks for one first.
    frame->m_nCurrentStationID = 0;
    calendar->SetDate(DateOfTime(AddCalendarDays(today, -2)));
    ASSERT_TRUE(PumpUntil([&] { return calendar->GetDate().IsSameDate(DateOfTime(AddCalendarDays(today, -2))); }, 3000));
    wxCalendarEvent pick(calendar, calendar->GetDate(), wxEVT_CALENDAR_SEL_CHANGED);
    calendar->GetEventHandler()->ProcessEvent(pick);
    ASSERT_EQ(harness->Messages().Shown().size(), 1u);
    EXPECT_EQ(harness->Messages().Shown()[0].text, CSidebar::kNoStationText);

    frame->m_Sidebar->SelectStation(3);
    ASSERT_TRUE(PumpUntilRead(*frame));
    calendar->SetDate(DateOfTime(AddCalendarDays(today, -2)));
    ASSERT_TRUE(PumpUntil([&] { return calendar->GetDate().IsSameDate(DateOfTime(AddCalendarDays(today, -2))); }, 3000));
    calendar->GetEventHandler()->ProcessEvent(pick);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_TRUE(IsSameLocalDate(frame->m_History.m_tHistoryShown, AddCalendarDays(today, -2)));
    EXPECT_FLOAT_EQ((*frame->m_History.m_HistoryShown)[3599].Spl, 43.0f);
    EXPECT_EQ((*frame->m_History.m_HistoryShown)[3600], HistoryRecord{});
    EXPECT_EQ(harness->Messages().Shown().size(), 1u);
}

// A station file's name is shown cut to the length a station stores (79
// characters), however long the file's: in the list, the title and the
// header.
TEST_F(ViewerSidePanel, AHugeStationNameIsShownCutToTheStoredLength) {
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
    std::string huge;
    while (huge.size() < 100 * 1024) huge += "Long room name " + std::to_string(huge.size()) + " ";
    WriteStationDay(network.Path(), 4, today, huge, *StationDay(4), 3600);
    frame->SendCommand(ID_REFRESH_ALL_FILES);
    ASSERT_TRUE(PumpUntilRead(*frame));
    ASSERT_EQ(list->GetItemCount(), 4);
    frame->m_Sidebar->SelectStation(4);
    ASSERT_TRUE(PumpUntilRead(*frame));
    const std::string cut = huge.substr(0, 79);
    EXPECT_EQ(frame->m_szCurrentStationName, cut);
    EXPECT_EQ(Rows(1)[1], cut);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Vantorel [StationID: 4 " + cut + "]");
    frame->ShowTimeHistoryView();
    PumpEvents(200);
    SaveWindowPng(frame, "viewer-huge-station-name");
}

// Timer 108 reads the shown station's today again: a new copy shows.
TEST_F(ViewerSidePanel, TheRefreshShowsANewCopy) {
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
    frame->m_Sidebar->SelectStation(3);
    ASSERT_TRUE(PumpUntilRead(*frame));
    EXPECT_EQ((*frame->m_History.m_HistoryShown)[9000], HistoryRecord{});
    WriteStationDay(network.Path(), 3, today, "Room 3", *StationDay(3), 10800);
    frame->OnTimer(IDT_VIEWER_REFRESH);  // the read runs on a worker
    EXPECT_TRUE(PumpUntil([this] { return (*frame->m_History.m_HistoryShown)[9000].Spl == 43.0f; }, 10000));
}

// --- the month calendar's picture, measured from what it draws ---

// Ink: a pixel whose brightest channel is below inkBelow.
bool IsInk(const wxImage& image, int x, int y, int inkBelow) {
    return std::max({image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)}) < inkBelow;
}

// Lines of text in a picture: the runs of rows holding ink, the picture's
// outer `edge` pixels left out (frames). Each run's first and last row.
std::vector<std::pair<int, int>> TextLines(const wxImage& image, int inkBelow, int edge) {
    std::vector<std::pair<int, int>> lines;
    for (int y = edge; y < image.GetHeight() - edge; ++y) {
        bool any = false;
        for (int x = edge; x < image.GetWidth() - edge && !any; ++x) any = IsInk(image, x, y, inkBelow);
        if (!any) continue;
        if (!lines.empty() && lines.back().second == y - 1) {
            lines.back().second = y;
        } else {
            lines.emplace_back(y, y);
        }
    }
    return lines;
}

// The words of one line of text: runs of columns holding ink, runs closer
// than joinGap pixels taken as one. Each word's first and last column.
std::vector<std::pair<int, int>> Words(const wxImage& image, std::pair<int, int> line, int inkBelow, int edge,
                                       int joinGap) {
    std::vector<std::pair<int, int>> words;
    for (int x = edge; x < image.GetWidth() - edge; ++x) {
        bool any = false;
        for (int y = line.first; y <= line.second && !any; ++y) any = IsInk(image, x, y, inkBelow);
        if (!any) continue;
        if (!words.empty() && x - words.back().second <= joinGap) {
            words.back().second = x;
        } else {
            words.emplace_back(x, x);
        }
    }
    return words;
}

int Height(std::pair<int, int> line) { return line.second - line.first + 1; }

// Black digits only: the chosen day's white on blue, the neighbouring
// months' pale grey and the frames are no ink at this level.
constexpr int kDigitInk = 110;
// The weekday names are dark grey.
constexpr int kNameInk = 170;

class ViewerCalendar : public ViewerSidePanel {
protected:
    ViewerCalendar() {
        heading = frame->m_Sidebar->GetCalendarHeading();
        // August 2026 begins on a Saturday: its days fill all six weeks the
        // calendar shows.
        frame->m_Sidebar->SetCalendarDate(vantorel::test::LocalDate(2026, 8, 15));
        PumpEvents(100);
    }

    // The height of digits drawn at font, black on white.
    static int DigitHeight(const wxFont& font) {
        wxBitmap bitmap(200, 60);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            dc.SetFont(font);
            dc.SetTextForeground(*wxBLACK);
            dc.DrawText("0123456789", 10, 10);
        }
        const auto lines = TextLines(bitmap.ConvertToImage(), kDigitInk, 0);
        return lines.size() == 1 ? Height(lines.front()) : 0;
    }

    // Clicks the heading's arrow.
    void Click(CalendarTurn turn) {
        const wxRect area = heading->TurnArea(turn);
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetEventObject(heading);
        click.SetPosition(area.GetPosition() + wxPoint(area.width / 2, area.height / 2));
        heading->GetEventHandler()->ProcessEvent(click);
    }

    CCalendarHeading* heading = nullptr;
    // The calendar's page-changed and selection-changed events seen.
    int pages = 0;
    int selections = 0;
};

// The Viewer's day digits keep the height of the calendar's 16-pixel Arial,
// however narrow the face, in all six weeks, none cut by the calendar's lower
// edge.
TEST_F(ViewerCalendar, DigitsAtTheirFontsHeightInEverySixWeeks) {
    ASSERT_NE(heading, nullptr);
    const int digits = DigitHeight(MakePixelFont("Arial", 16));
    ASSERT_GE(digits, 8) << "no digits measured";
    const wxImage grid = vantorel::test::CaptureWindow(calendar).ConvertToImage();
    SaveBitmapPng(wxBitmap(grid), "viewer-calendar-weeks");
    const auto weeks = TextLines(grid, kDigitInk, 2);
    ASSERT_EQ(weeks.size(), 6u);
    for (const auto& week : weeks) EXPECT_GE(Height(week), digits) << "week at row " << week.first;
    // The last week whole: its digits as tall as the others and clear of the
    // frame at the bottom.
    EXPECT_EQ(Height(weeks.back()), Height(weeks.front()));
    EXPECT_LT(weeks.back().second, grid.GetHeight() - 3);
    // The calendar has the room it asks for, and the notes button below it
    // stays clear.
    calendar->InvalidateBestSize();
    EXPECT_GE(calendar->GetSize().y, calendar->GetBestSize().y);
    EXPECT_GE(calendar->GetSize().x, calendar->GetBestSize().x);
    const wxWindow* notes = frame->m_Sidebar->FindWindow(CSidebar::IDC_SPECIAL_NOTES);
    ASSERT_NE(notes, nullptr);
    EXPECT_LE(calendar->GetRect().GetBottom(), notes->GetRect().GetTop());
    EXPECT_LE(heading->GetRect().GetBottom(), calendar->GetRect().GetTop());
}

// Seven weekday names, apart from each other, each over its column of days.
TEST_F(ViewerCalendar, WeekdayNamesStandApartOverTheirColumns) {
    ASSERT_NE(heading, nullptr);
    const wxImage top = vantorel::test::CaptureWindow(heading).ConvertToImage();
    const wxImage grid = vantorel::test::CaptureWindow(calendar).ConvertToImage();
    SaveBitmapPng(wxBitmap(top), "viewer-calendar-heading");
    const auto lines = TextLines(top, kNameInk, 2);
    ASSERT_EQ(lines.size(), 2u) << "the month and year, then the weekday names";
    const auto names = Words(top, lines.back(), kNameInk, 2, 3);
    ASSERT_EQ(names.size(), 7u);
    for (std::size_t i = 1; i < names.size(); ++i) EXPECT_GE(names[i].first - names[i - 1].second, 4) << i;
    EXPECT_GE(Height(lines.back()), 7) << "names too small to read";
    // The second week holds seven days of August: the columns' digits.
    const auto weeks = TextLines(grid, kDigitInk, 2);
    ASSERT_GE(weeks.size(), 2u);
    const auto days = Words(grid, weeks[1], kDigitInk, 2, 4);
    ASSERT_EQ(days.size(), 7u);
    const int shift = calendar->GetPosition().x - heading->GetPosition().x;
    for (std::size_t i = 0; i < 7; ++i) {
        const int name = (names[i].first + names[i].second) / 2;
        const int day = (days[i].first + days[i].second) / 2 + shift;
        EXPECT_NEAR(name, day, 3) << "column " << i;
    }
}

// The heading's arrows turn the page as the calendar's own arrows did: the
// page-changed event, then the same day of the new month (its last when it is
// shorter), which is no choice of a day; the marks follow the month.
TEST_F(ViewerCalendar, ArrowsTurnThePageWithoutChoosingADay) {
    ASSERT_NE(heading, nullptr);
    ASSERT_TRUE(PumpUntil([this] { return list->GetItemCount() == 3; }, 10000));
    frame->m_Sidebar->SelectStation(3);
    ASSERT_TRUE(PumpUntilRead(*frame));
    const std::int64_t shown = frame->m_History.m_tHistoryShown;
    calendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [&](wxCalendarEvent& event) { ++pages; event.Skip(); });
    calendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, [&](wxCalendarEvent& event) { ++selections; event.Skip(); });

    struct Case {
        wxDateTime from;
        CalendarTurn turn;
        wxDateTime to;
    };
    const Case cases[] = {
        {wxDateTime(31, wxDateTime::Mar, 2026), CalendarTurn::PreviousMonth, wxDateTime(28, wxDateTime::Feb, 2026)},
        {wxDateTime(15, wxDateTime::Dec, 2026), CalendarTurn::NextMonth, wxDateTime(15, wxDateTime::Jan, 2027)},
        {wxDateTime(29, wxDateTime::Feb, 2028), CalendarTurn::NextYear, wxDateTime(28, wxDateTime::Feb, 2029)},
        {wxDateTime(31, wxDateTime::Jan, 2026), CalendarTurn::PreviousYear, wxDateTime(31, wxDateTime::Jan, 2025)},
    };
    for (const Case& c : cases) {
        calendar->SetDate(c.from);
        pages = selections = 0;
        Click(c.turn);
        EXPECT_TRUE(calendar->GetDate().IsSameDate(c.to)) << calendar->GetDate().FormatISODate();
        EXPECT_EQ(pages, 1) << c.to.FormatISODate();
        EXPECT_EQ(selections, 1) << c.to.FormatISODate();
        PumpEvents(20);
    }
    // No day was chosen: the shown day stays and no message came.
    EXPECT_EQ(frame->m_History.m_tHistoryShown, shown);
    EXPECT_TRUE(harness->Messages().Shown().empty());

    // Back into this month from the one before: its days with files marked.
    calendar->SetDate(DateOfTime(AddCalendarDays(today, -31)));
    Click(CalendarTurn::NextMonth);
    EXPECT_TRUE(PumpUntil([this] { return frame->m_Sidebar->IsCalendarDayMarked(10); }, 5000));
    EXPECT_TRUE(frame->m_Sidebar->IsCalendarDayMarked(4));
    EXPECT_FALSE(frame->m_Sidebar->IsCalendarDayMarked(3));
    Click(CalendarTurn::PreviousMonth);
    EXPECT_TRUE(PumpUntil([this] { return !frame->m_Sidebar->IsCalendarDayMarked(10); }, 5000));
    EXPECT_EQ(frame->m_History.m_tHistoryShown, shown);
    EXPECT_TRUE(harness->Messages().Shown().empty());
    SaveWindowPng(frame->m_Sidebar, "viewer-side-panel-calendar");
}

}  // namespace
