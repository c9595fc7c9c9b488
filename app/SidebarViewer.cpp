// The Station Viewer's side of the side panel: the list of the stations found
// in the shared folder, the month calendar that marks the shown station's
// days with data, the special notes button and the progress bar of the
// station scan.

#include "app/Sidebar.h"

#include "widgets/Bitmaps.h"
#include "widgets/DateControl.h"
#include "app/MainFrame.h"
#include "widgets/StationListRows.h"
#include "widgets/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayFile.h"

#include <wx/calctrl.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

constexpr int kIDColumnWidth = 70;
constexpr int kNameColumnWidth = 130;
// The days of a month (1..31), the month given by any day of it.
int DaysInMonthOf(const wxDateTime& date) {
    return wxDateTime::GetNumberOfDays(date.GetMonth(), date.GetYear());
}

}  // namespace

void CSidebar::CreateViewerControls() {
    const wxFont listFont = MakePixelFont("Arial", 15);
    m_pStationList = new wxListCtrl(this, IDC_STATION_LIST, wxPoint(2, 87), wxSize(202, 320),
                                    wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxBORDER_SUNKEN);
    m_pStationList->SetFont(listFont);
    ResetStationList();
    m_pStationList->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) {
        if (!m_bSelectingStation) OnStationSelected();
    });
    // A click on the row that is selected already shows its station again.
    m_pStationList->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnStationSelected(); });
    m_pStationList->Bind(wxEVT_LIST_COL_CLICK, [this](wxListEvent& event) { SortStationList(event.GetColumn()); });

    // Today by the program's clock, as every date the panel shows.
    m_pCalendar = new wxCalendarCtrl(this, IDC_CALENDAR, DateOfTime(platform::CurrentTime()), wxPoint(2, 427),
                                     wxSize(202, 168), wxCAL_SHOW_SURROUNDING_WEEKS);
    m_pCalendar->SetFont(MakePixelFontOfWidth("Arial", 16, 6));
    // Moving to another month also moves the chosen day: that is no choice
    // of a day, only the marks follow.
    m_pCalendar->Bind(wxEVT_CALENDAR_PAGE_CHANGED, [this](wxCalendarEvent&) {
        m_bCalendarMonthChanged = true;
        UpdateCalendarDayState();
        CallAfter([this] { m_bCalendarMonthChanged = false; });
    });
    m_pCalendar->Bind(wxEVT_CALENDAR_SEL_CHANGED, [this](wxCalendarEvent&) {
        if (m_bCalendarMonthChanged) return;
        OnCalendarSelect();
    });

    m_pSpecialNotes = new CToolBtn(this, IDC_SPECIAL_NOTES, "SpecialNotes_Up", "SpecialNotes_Dn", nullptr,
                                   "Show Special Notes");
    m_pProgress = new wxGauge(this, IDC_PROGRESS, 100, wxPoint(2, 665), wxSize(202, 20));
    m_pProgress->Hide();
}

void CSidebar::LayoutViewerControls() {
    if (m_pStationList != nullptr) m_pStationList->SetSize(2, 87, 202, 320);
    int below = 427;
    if (m_pCalendar != nullptr) {
        m_pCalendar->SetSize(2, 427, 202, 168);
        UpdateCalendarDayState();
        below = 615;
    }
    if (m_pSpecialNotes != nullptr) m_pSpecialNotes->SetSize(32, below, 140, 34);
    if (m_pProgress != nullptr) m_pProgress->SetSize(2, below + 50, 202, 20);
}

void CSidebar::SetViewerCalendarDate(std::int64_t date) {
    m_pCalendar->SetDate(DateOfTime(date));
    UpdateCalendarDayState();
}

// --- the station list ---

void CSidebar::RefreshStationList() {
    if (m_pStationList == nullptr) return;
    ResetStationList();
    ReadHistoryFileHeaderInfo();
    FillStationList();
}

void CSidebar::ResetStationList() {
    m_pStationList->DeleteAllItems();
    if (!m_bCreated) {
        m_pStationList->ClearAll();
        m_pStationList->InsertColumn(0, "Station ID", wxLIST_FORMAT_LEFT, kIDColumnWidth);
        m_pStationList->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, kNameColumnWidth);
    }
}

void CSidebar::ReadHistoryFileHeaderInfo() {
    m_Stations.clear();
    wxBusyCursor wait;
    m_pProgress->SetValue(0);
    m_nLastProgress = 0;
    m_pProgress->Show();
    m_bProgressVisible = true;
    m_pFrame->RedrawHistoryPlots();
    m_Stations = ::ReadHistoryFileHeaderInfo(
        m_pFrame->m_Paths.NetworkLogFolder, [this](int percent) { SetProgress(percent); }, &m_StationScan);
    HideProgress();
    m_pFrame->RedrawHistoryPlots();
}

void CSidebar::FillStationList() { FillStationRows(*m_pStationList, m_Stations); }

void CSidebar::SortStationList(int column) {
    wxBusyCursor wait;
    SortStationRows(*m_pStationList, m_Stations, column);
}

void CSidebar::SelectStation(std::int32_t stationID) {
    if (m_pStationList == nullptr || m_pStationList->GetItemCount() == 0) return;
    m_pStationList->SetFocus();
    long chosen = 0;
    for (long row = 0; row < m_pStationList->GetItemCount(); ++row) {
        const long index = StationIndexOfRow(*m_pStationList, m_Stations, row);
        if (index >= 0 && m_Stations[static_cast<std::size_t>(index)].SystemID == stationID) {
            chosen = row;
            break;
        }
    }
    m_bSelectingStation = true;
    m_pStationList->SetItemState(chosen, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                 wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_bSelectingStation = false;
    m_pStationList->EnsureVisible(chosen);
    OnStationSelected();
}

void CSidebar::OnStationSelected() {
    if (m_pCalendar == nullptr || m_pStationList == nullptr) return;
    const long row = m_pStationList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    const long index = StationIndexOfRow(*m_pStationList, m_Stations, row);
    if (index < 0) return;
    const StationEntry& entry = m_Stations[static_cast<std::size_t>(index)];
    const std::int64_t date = NoonOfDate(m_pCalendar->GetDate());
    m_pFrame->m_nCurrentStationID = entry.SystemID;
    m_pFrame->m_szCurrentStationName = entry.SystemName;
    m_pFrame->m_History.m_nCurrentStationID = entry.SystemID;
    // The name of the day shown, which may be newer or older than the list's.
    if (m_pFrame->m_History.HistoryFileExists(date)) {
        m_pFrame->m_szCurrentStationName = ReadStationName(m_pFrame->m_History.GetHistoryFileName(date));
    }
    if (m_bCreated) {
        m_pFrame->ShowHistoryDate(date);
        UpdateCalendarDayState();
    }
}

// --- the calendar ---

void CSidebar::OnCalendarSelect() {
    const wxDateTime chosen = m_pCalendar->GetDate();
    const std::int64_t date = NoonOfDate(chosen);
    m_pFrame->m_History.m_nCurrentStationID = m_pFrame->m_nCurrentStationID;
    if (m_pFrame->m_History.HistoryFileExists(date)) {
        m_pFrame->m_szCurrentStationName = ReadStationName(m_pFrame->m_History.GetHistoryFileName(date));
    } else if (m_pFrame->m_nCurrentStationID == 0) {
        platform::ShowMessageBox(kNoStationText, MainFrameCore::kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    } else {
        ShowNoDataMessage(date);
    }
    m_pFrame->ShowHistoryDate(date);
    m_pCalendar->SetDate(chosen);
}

void CSidebar::UpdateCalendarDayState() {
    if (m_pCalendar == nullptr || m_pFrame == nullptr) return;
    // The calendar shows one month; the days of the neighbouring months it
    // shows around it are not marked.
    const wxDateTime shown = m_pCalendar->GetDate();
    m_pFrame->m_History.m_nCurrentStationID = m_pFrame->m_nCurrentStationID;
    const int days = DaysInMonthOf(shown);
    for (int day = 1; day <= 31; ++day) {
        bool hasFile = false;
        if (day <= days && m_pFrame->m_nCurrentStationID != 0) {
            wxDateTime date = shown;
            date.SetDay(static_cast<wxDateTime::wxDateTime_t>(day));
            hasFile = m_pFrame->m_History.HistoryFileExists(NoonOfDate(date));
        }
        m_pCalendar->Mark(static_cast<std::size_t>(day), hasFile);
    }
}

// --- the progress bar ---

void CSidebar::SetProgress(int value) {
    if (m_pProgress == nullptr || value >= 100 || value == m_nLastProgress) return;
    m_nLastProgress = value;
    m_pProgress->SetValue(value);
    m_pProgress->Update();
}

void CSidebar::HideProgress() {
    m_nLastProgress = 0;
    m_bProgressVisible = false;
    if (m_pProgress == nullptr) return;
    m_pProgress->SetValue(0);
    m_pProgress->Hide();
}
