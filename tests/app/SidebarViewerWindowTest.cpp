// The Station Viewer's side panel on a shared folder that the test fills as
// stations would: the station list, a station chosen, its days, the calendar,
// the refresh after a new copy arrives.

#include "app/MainFrame.h"

#include "widgets/DateControl.h"
#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "widgets/Bitmaps.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/app/ViewerReads.h"
#include "tests/records/StationFolderFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/calctrl.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::PumpUntilRead;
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

// The calendar's font, as large as its 202-pixel width lets it be, keeps the weekday names
// apart: each name, with a little room either side, fits its seventh.
TEST_F(ViewerSidePanel, CalendarWeekdayNamesStandApart) {
    ASSERT_NE(calendar, nullptr);
    const wxFont font = calendar->GetFont();
    EXPECT_LE(AverageCharWidth(font), 7.0);
    EXPECT_LE(font.GetPixelSize().y, 16);
    wxClientDC dc(calendar);
    dc.SetFont(font);
    for (const char* name : {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}) {
        EXPECT_LE(dc.GetTextExtent(name).x + 4, 202 / 7) << name;
    }
}

}  // namespace
