#pragma once
// CSidebar: the 214-pixel strip at the left of the main window. The station
// edition carries the start, stop, settings, species and view buttons, a date
// control that picks the day of the time-history plots and the special notes
// button; the Station Viewer carries the station list, a month calendar, the
// special notes button and the station scan's progress bar. Shown in the
// spectrum and time-history views, hidden on the Activities screen.

#include "platform/FileWorker.h"
#include "records/StationFolder.h"

#include <wx/bitmap.h>
#include <wx/calctrl.h>  // wxCalendarCtrl is a macro on some ports: no forward declaration
#include <wx/window.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class CToolBtn;
class CCalendarHeading;
class CMainFrame;
class CDateControl;
class wxButton;
class wxCalendarEvent;
class wxGauge;
class wxListCtrl;
class wxListEvent;

class CSidebar : public wxWindow {
public:
    static constexpr int kWidth = 214;
    static constexpr int kId = 101;
    static constexpr const char* kNoDataText = "Data is not available for the selected date (%s)";
    static constexpr const char* kNoStationText =
        "No Station is currently selected.  Please click a Station and then select the date.";

    // Control ids.
    enum : int {
        IDC_START = 201,
        IDC_STOP = 202,
        IDC_SETTINGS = 430,
        IDC_SPECIES = 436,
        IDC_SPECTRUM_VIEW = 301,
        IDC_HISTORY_VIEW = 302,
        IDC_ACTIVITY_VIEW = 303,
        IDC_DATE = 501,
        IDC_STATION_LIST = 601,
        IDC_CALENDAR = 500,
        IDC_PROGRESS = 780,
        IDC_SPECIAL_NOTES = 602,
        IDC_PREVIOUS_DAY = 502,
        IDC_NEXT_DAY = 503,
    };

    CSidebar() = default;
    ~CSidebar() override;
    // Creates the window "Sidebar" (id 101) under the frame and its controls.
    bool CreateSidebar(wxWindow* parent, CMainFrame* frame);

    // Latches Start or Stop by the running flag and the view button of the
    // display mode (station edition).
    void UpdateSidebarButtons();
    void RefreshSidebarButtons() { UpdateSidebarButtons(); }
    // Puts a date into the calendar and the date control, where they exist.
    void SetCalendarDate(std::int64_t date);
    void ShowNoDataMessage(std::int64_t date);
    void OnPreviousDay();
    void OnNextDay();
    void OnSpecialNotes();
    void OnDateCtrlChange(std::int64_t date);

    // --- Station Viewer ---
    // The files of the shared folder, which may stop answering, are read on
    // workers; what they read is shown when it comes, a later request's
    // answer over an earlier one's.
    // Scans the shared folder for the station list again; then, with
    // selectCurrent, shows the frame's current station again.
    void RefreshStationList(bool selectCurrent = false);
    // Whether the station scan runs (the plots say "Reading Station Files").
    bool IsReadingStationFiles() const { return m_StationScanWork.IsBusy(); }
    // Whether any of the panel's reads of the shared folder waits for its
    // answer (the scan, the calendar's marks, the special notes).
    bool IsReadingSharedFolder() const {
        return m_StationScanWork.IsBusy() || m_CalendarMarks.IsBusy() || m_NotesRead.IsBusy();
    }
    // Whether the calendar marks the day (1..31) of its month as one with data.
    bool IsCalendarDayMarked(int day) const { return day >= 1 && day <= 31 && m_MarkedDays[static_cast<std::size_t>(day)]; }
    void SelectStation(std::int32_t stationID);
    int GetStationCount() const { return static_cast<int>(m_Stations.size()); }
    void SetProgress(int value);
    void HideProgress();
    // What the station scans have read (the report set-up scans with it too).
    StationScanCache& GetStationScanCache() { return m_StationScan; }

    CToolBtn* GetButton(int id) const;
    CDateControl* GetDateControl() const { return m_pDate; }
    // The Station Viewer's month calendar (null in the station), which shows
    // its weeks under a heading of its own: the month and year with their
    // arrows, and the weekday names.
    wxCalendarCtrl* GetCalendar() const { return m_pCalendar; }
    CCalendarHeading* GetCalendarHeading() const { return m_pCalendarHeading; }
    // The font of the station's date calendar (20 high, 10 wide).
    static wxFont CalendarFont();
    // The font of the Station Viewer's month calendar (16 high, 6 wide).
    static wxFont ViewerCalendarFont();
    // The logo's size; it is drawn at the panel's top-left corner.
    wxSize GetLogoSize() const { return m_Logo.IsOk() ? m_Logo.GetSize() : wxSize(); }

private:
    void CreateControls();
    void CreateViewerControls();
    void LayoutControls();
    void LayoutViewerControls();
    void SetViewerCalendarDate(std::int64_t date);
    // Station Viewer (app/SidebarViewer.cpp): the station table's scan, the
    // list's rows and sorting, a station or a calendar day chosen, the
    // calendar's marks.
    void ReadHistoryFileHeaderInfo(bool selectCurrent);
    void ResetStationList();
    void FillStationList();
    void SortStationList(int column);
    void OnStationSelected();
    void OnCalendarSelect();
    void UpdateCalendarDayState();
    // Viewer: the day of date shown, with the "no data" message when it has
    // no file.
    void ShowViewerDay(std::int64_t date);
    void ShowSpecialNotes(std::int64_t date, const PPESettings& notes);
    void MarkCalendarDay(int day, bool hasFile);
    void OnPaint(wxPaintEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnRefreshStations(wxCommandEvent& event);

    CMainFrame* m_pFrame = nullptr;
    // Start, Stop, Settings, Species, Spectrum, History, Activity (station).
    std::array<CToolBtn*, 7> m_pButton{};
    CToolBtn* m_pSpecialNotes = nullptr;
    CDateControl* m_pDate = nullptr;
    wxListCtrl* m_pStationList = nullptr;
    wxCalendarCtrl* m_pCalendar = nullptr;
    CCalendarHeading* m_pCalendarHeading = nullptr;
    wxGauge* m_pProgress = nullptr;
    wxButton* m_pPrevious = nullptr;
    wxButton* m_pNext = nullptr;
    bool m_bCreated = false;
    bool m_bProgressVisible = false;
    int m_nLastProgress = 0;
    // The station table (StationEntry is the newest day file of a station).
    std::vector<StationEntry> m_Stations;
    // What the last scans read, so that a scan again reads only new files.
    StationScanCache m_StationScan;
    bool m_bSelectingStation = false;  // SelectStation's own selection: its handler runs once
    bool m_bCalendarMonthChanged = false;  // the calendar's page moved: its day change is no choice
    // Viewer: the station scan, the calendar's marks and the special notes'
    // read, each on its own worker; stopped with the panel.
    platform::LatestFileWork m_StationScanWork{std::chrono::milliseconds(500)};
    platform::LatestFileWork m_CalendarMarks{std::chrono::milliseconds(500)};
    platform::LatestFileWork m_NotesRead{std::chrono::milliseconds(500)};
    // What the scan's progress posts reach while the panel lives (window
    // thread only).
    std::shared_ptr<CSidebar*> m_Self = std::make_shared<CSidebar*>(this);
    // The month (year * 12 + month), station and folder of the calendar's
    // marks.
    std::tuple<int, std::int32_t, std::filesystem::path> m_Marked;
    std::array<bool, 32> m_MarkedDays{};  // by day of the month
    wxBitmap m_Logo;
};
