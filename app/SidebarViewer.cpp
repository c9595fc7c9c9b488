// The Station Viewer's side of the side panel: the list of the stations found
// in the shared folder, the month calendar that marks the shown station's
// days with data, the special notes button and the progress bar of the
// station scan.

#include "app/Sidebar.h"

#include "widgets/Bitmaps.h"
#include "widgets/CalendarHeading.h"
#include "widgets/DateControl.h"
#include "app/MainFrame.h"
#include "widgets/StationListRows.h"
#include "widgets/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"
#include "records/DayFile.h"

#include <wx/calctrl.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <tuple>
#include <utility>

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
    // Its size comes with the layout: a size given here would stay its least.
    m_pCalendar = new wxCalendarCtrl(this, IDC_CALENDAR, DateOfTime(platform::CurrentTime()), wxPoint(2, 427),
                                     wxDefaultSize, wxCAL_SHOW_SURROUNDING_WEEKS);
    // The calendar's own weekday names would run together at its font in
    // columns a seventh of 202 pixels wide: a heading of ours shows them at a
    // smaller one, with the month and year.
    m_pCalendar->SetFont(ViewerCalendarFont());
    m_pCalendarHeading = new CCalendarHeading(this, m_pCalendar);
    m_pCalendarHeading->SetFont(ViewerCalendarFont());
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
        // The heading and the calendar's weeks share the calendar's place.
        const int heading = m_pCalendarHeading->GetBestSize().y;
        m_pCalendarHeading->SetSize(2, 427, 202, heading);
        m_pCalendar->SetSize(2, 427 + heading, 202, 168 - heading);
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

void CSidebar::RefreshStationList(bool selectCurrent) {
    if (m_pStationList == nullptr) return;
    ResetStationList();
    ReadHistoryFileHeaderInfo(selectCurrent);
}

void CSidebar::ResetStationList() {
    m_pStationList->DeleteAllItems();
    if (!m_bCreated) {
        m_pStationList->ClearAll();
        m_pStationList->InsertColumn(0, "Station ID", wxLIST_FORMAT_LEFT, kIDColumnWidth);
        m_pStationList->InsertColumn(1, "Name", wxLIST_FORMAT_LEFT, kNameColumnWidth);
    }
}

// The scan reads every day file's head in the shared folder: on a worker,
// with a copy of what the scans before it read, and its list shown when it
// comes. Its progress reaches the bar through posts that a panel gone no
// longer takes.
void CSidebar::ReadHistoryFileHeaderInfo(bool selectCurrent) {
    m_Stations.clear();
    m_pProgress->SetValue(0);
    m_nLastProgress = 0;
    m_pProgress->Show();
    m_bProgressVisible = true;
    const std::filesystem::path folder = m_pFrame->m_Paths.NetworkLogFolder;
    const std::weak_ptr<CSidebar*> self = m_Self;
    m_StationScanWork.Request<StationScan>(
        folder,
        [folder, cache = m_StationScan, self] {
            int posted = -1;
            return ScanStationFolder(folder, cache, [&posted, self](int percent) {
                if (percent == posted) return;
                posted = percent;
                platform::PostToWindowThread([self, percent] {
                    if (const auto panel = self.lock()) (*panel)->SetProgress(percent);
                });
            });
        },
        [this, selectCurrent](StationScan scan) {
            m_Stations = std::move(scan.Stations);
            m_StationScan = std::move(scan.Cache);
            HideProgress();
            FillStationList();
            m_pFrame->RedrawHistoryPlots();
            if (selectCurrent && m_pFrame->m_nCurrentStationID != 0) SelectStation(m_pFrame->m_nCurrentStationID);
        });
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
    if (m_bCreated) {
        m_pFrame->ShowHistoryDate(date, [this](const MainFrameCore::DayFileRead& read) {
            // The name of the day shown, which may be newer or older than the list's.
            if (read.Exists) m_pFrame->m_szCurrentStationName = read.StationName;
            return true;
        });
        UpdateCalendarDayState();
    }
}

// --- the calendar ---

void CSidebar::OnCalendarSelect() {
    const wxDateTime chosen = m_pCalendar->GetDate();
    const std::int64_t date = NoonOfDate(chosen);
    // The station list never offers a station 0: without a station chosen
    // there is no day to show.
    if (m_pFrame->m_nCurrentStationID == 0) {
        platform::ShowMessageBox(kNoStationText, MainFrameCore::kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    }
    m_pFrame->ShowHistoryDate(date, [this, date](const MainFrameCore::DayFileRead& read) {
        if (read.Exists) {
            m_pFrame->m_szCurrentStationName = read.StationName;
        } else {
            ShowNoDataMessage(date);
        }
        return true;
    });
    m_pCalendar->SetDate(chosen);
}

void CSidebar::ShowViewerDay(std::int64_t date) {
    m_pFrame->ShowHistoryDate(date, [this, date](const MainFrameCore::DayFileRead& read) {
        if (!read.Exists) ShowNoDataMessage(date);
        return true;
    });
    SetCalendarDate(date);
}

// The marks of the month shown: which of its days have a file of the shown
// station, looked up on a worker. Marks of another month or station are
// cleared at once, and the new ones set when they come, if the calendar still
// shows that month and station.
void CSidebar::UpdateCalendarDayState() {
    if (m_pCalendar == nullptr || m_pFrame == nullptr) return;
    // The calendar shows one month; the days of the neighbouring months it
    // shows around it are not marked.
    const wxDateTime shown = m_pCalendar->GetDate();
    const std::int32_t station = m_pFrame->m_nCurrentStationID;
    m_pFrame->m_History.m_nCurrentStationID = station;
    const std::filesystem::path folder = m_pFrame->m_History.m_Locations.NetworkLogFolder;
    const int month = shown.GetYear() * 12 + static_cast<int>(shown.GetMonth());
    std::vector<std::int64_t> days;
    for (int day = 1; day <= DaysInMonthOf(shown) && station != 0; ++day) {
        wxDateTime date = shown;
        date.SetDay(static_cast<wxDateTime::wxDateTime_t>(day));
        days.push_back(NoonOfDate(date));
    }
    const auto marked = std::make_tuple(month, station, folder);
    if (marked != m_Marked) {
        for (int day = 1; day <= 31; ++day) MarkCalendarDay(day, false);
        m_Marked = marked;
    }
    m_CalendarMarks.Request<std::vector<bool>>(
        folder,
        [folder, station, days] {
            std::vector<bool> hasFile;
            for (const std::int64_t date : days) hasFile.push_back(FileExists(::GetHistoryFileName(folder, station, date)));
            return hasFile;
        },
        [this, marked](const std::vector<bool>& hasFile) {
            if (m_pCalendar == nullptr || marked != m_Marked) return;
            for (int day = 1; day <= 31; ++day) {
                const auto index = static_cast<std::size_t>(day - 1);
                MarkCalendarDay(day, index < hasFile.size() && hasFile[index]);
            }
        });
}

void CSidebar::MarkCalendarDay(int day, bool hasFile) {
    m_MarkedDays[static_cast<std::size_t>(day)] = hasFile;
    m_pCalendar->Mark(static_cast<std::size_t>(day), hasFile);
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
