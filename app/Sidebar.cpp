/*
 * Builds the left panel and turns its clicks and date choices into calls on the main frame. The
 * station edition gets a column of buttons, a date control and the notes button; the viewer
 * branches go to CreateViewerControls, LayoutViewerControls and ShowViewerDay. The running flag,
 * display mode, shown day and station live in the frame, and the panel reads them back after a
 * command instead of keeping copies. CreateSidebar comes first, since the day and notes methods
 * need the frame pointer it stores. In the viewer, notes are read on a worker and dropped if the
 * day or station has changed meanwhile.
 */
#include "app/Sidebar.h"

#include "widgets/Bitmaps.h"
#include "widgets/DateControl.h"
#include "widgets/FrameEvents.h"
#include "app/MainFrame.h"
#include "app/NotesDialogs.h"
#include "widgets/ToolBtn.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayFile.h"
#include "records/DayHistory.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/dateevt.h>
#include <wx/dcbuffer.h>

namespace {

const wxColour kBackground(69, 68, 70);

// One row of the station's button column. The row's index is also the button's index in m_pButton
// and its place from the top, so the table and that array must keep the same order and length. The
// down name may be null, as it is for Activity.
struct SidebarButtonSpec {
    int id;
    const char* up;
    const char* down;
    const char* tip;
};

// Start, Stop, Settings, Species, Spectrum, History, Activity, top to bottom.
constexpr SidebarButtonSpec kButtons[7] = {
    {CSidebar::IDC_START, "RunUp", "RunDown", "Start Vantorel Measurements"},
    {CSidebar::IDC_STOP, "StopUp", "StopDown", "Stop Measurements"},
    {CSidebar::IDC_SETTINGS, "SettingsUp", "SettingsDown", "Change Processing Settings..."},
    {CSidebar::IDC_SPECIES, "SpeciesUp", "SpeciesDown", "Select Species..."},
    {CSidebar::IDC_SPECTRUM_VIEW, "SpectrumUp", "SpectrumDown", "Show Live Spectrum Plots"},
    {CSidebar::IDC_HISTORY_VIEW, "HistoryUp", "HistoryDown", "Show Data Log Plots"},
    {CSidebar::IDC_ACTIVITY_VIEW, "ActivityUp", nullptr, "Show Activity Check In/Out Screen"},
};

}  // namespace

// The workers stop with the panel: no answer reaches it after this.
CSidebar::~CSidebar() {
    // Progress posts of the station scan hold only a weak pointer to m_Self. Dropping it first
    // turns a post still waiting in the queue into a no-op while the workers are being stopped.
    m_Self.reset();
    m_StationScanWork.Stop();
    m_CalendarMarks.Stop();
    m_NotesRead.Stop();
}

// Second step after the default constructor; false means that the window could not be created, and
// no controls exist then. The frame is stored first because laying out and updating the controls
// already reads it.
bool CSidebar::CreateSidebar(wxWindow* parent, CMainFrame* frame) {
    m_pFrame = frame;
    if (!wxWindow::Create(parent, kId, wxPoint(0, 0), wxSize(kWidth, 500), wxBORDER_NONE, "Sidebar")) return false;
    // wxAutoBufferedPaintDC needs this style. The toolkit then erases nothing, so OnPaint has to
    // cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetBackgroundColour(kBackground);
    m_Logo = LoadBitmapResource("SIDEBAR_LOGO");
    Bind(wxEVT_PAINT, &CSidebar::OnPaint, this);
    // Button events travel up from the child controls, so this one binding serves them all and
    // OnCommand tells them apart by id.
    Bind(wxEVT_BUTTON, &CSidebar::OnCommand, this);
    // Only the station's column depends on the panel's height; the viewer's
    // layout also reads the calendar's days from the shared folder, which a
    // resize must not do.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        // Until m_bCreated is set, the controls may not all exist, and LayoutControls uses the day
        // buttons without a null check.
        if (m_bCreated && !IsStationViewer()) LayoutControls();
    });
    Bind(wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
        if (event.GetId() == IDC_DATE) OnDateCtrlChange(NoonOfDate(event.GetDate()));
    });
    Bind(wxEVT_VANTOREL_REFRESH_STATIONS, &CSidebar::OnRefreshStations, this);
    CreateControls();
    return true;
}

wxFont CSidebar::CalendarFont() { return MakePixelFontOfWidth("Arial", 20, 10); }

// The toolkit cannot narrow a face, and one made smaller until its letters
// were 6 pixels wide would lose height too (its digits 8 pixels high, not 9).
// The day numbers fit their columns at the face's own width, so the font keeps
// its height.
wxFont CSidebar::ViewerCalendarFont() { return MakePixelFont("Arial", 16); }

void CSidebar::CreateControls() {
    const wxFont small = MakePixelFont("Arial", 15);
    if (!IsStationViewer()) {
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            const SidebarButtonSpec& b = kButtons[i];
            m_pButton[i] = new CToolBtn(this, b.id, b.up, b.down, nullptr, b.tip);
        }
        m_pSpecialNotes = new CToolBtn(this, IDC_SPECIAL_NOTES, "SpecialNotes_Up", "SpecialNotes_Dn", nullptr,
                                       "Show Special Notes");
        m_pDate = new CDateControl(this, IDC_DATE, wxPoint(2, 696), wxSize(200, 28));
        m_pDate->SetFont(MakePixelFont("Arial", 20));
        m_pDate->SetCalendarFont(CalendarFont());
    } else {
        CreateViewerControls();
    }
    m_pPrevious = new wxButton(this, IDC_PREVIOUS_DAY, "<");
    m_pNext = new wxButton(this, IDC_NEXT_DAY, ">");
    m_pPrevious->SetFont(small);
    m_pNext->SetFont(small);
    LayoutControls();
    UpdateSidebarButtons();
    // Set last, because the steps above depend on it being false: ResetStationList inserts the
    // list's columns only before this point, and the size handler stays quiet.
    m_bCreated = true;
}

void CSidebar::LayoutControls() {
    if (!IsStationViewer()) {
        // The buttons stand 87 pixels apart; on a panel too short for the
        // notes button below them (an 800-pixel screen with the status bar
        // shown) they close up, never so far that two touch.
        const int buttons = static_cast<int>(m_pButton.size());
        const int height = GetClientSize().y;
        // The fixed parts take 161 pixels: 87 above the buttons, 36 from the date control to the
        // notes button, 34 for that button and 4 spare. A height of 770 or more gives the full
        // step of 87; 720 gives 559 / 7 = 79. The floor of 77 leaves 2 pixels between buttons 75
        // high and is reached at 700; below that the notes button runs off the bottom. A height of
        // 0, before the panel has a size, takes the full step.
        const int step = height > 0 ? std::clamp((height - 4 - 87 - 36 - 34) / buttons, 77, 87) : 87;
        for (int i = 0; i < buttons; ++i) {
            if (m_pButton[i] != nullptr) m_pButton[i]->SetSize(2, 87 + step * i, 200, 75);
        }
        const int date = 87 + step * buttons;
        if (m_pDate != nullptr) m_pDate->SetSize(2, date, 200, 28);
        if (m_pSpecialNotes != nullptr) m_pSpecialNotes->SetSize(34, date + 36, 140, 34);
    } else {
        LayoutViewerControls();
    }
    // The day buttons are kept for their commands but never shown.
    m_pPrevious->Hide();
    m_pNext->Hide();
}

// Null for an unknown id, and in the viewer also for the seven column buttons, which are not
// created there.
CToolBtn* CSidebar::GetButton(int id) const {
    if (id == IDC_SPECIAL_NOTES) return m_pSpecialNotes;
    for (std::size_t i = 0; i < std::size(kButtons); ++i) {
        if (kButtons[i].id == id) return m_pButton[i];
    }
    return nullptr;
}

void CSidebar::UpdateSidebarButtons() {
    if (IsStationViewer() || m_pFrame == nullptr) return;
    // Touches a button only when its latch differs from the wanted state, so repeated updates
    // change nothing.
    auto latch = [this](int id, bool state) {
        CToolBtn* button = GetButton(id);
        if (button == nullptr || button->IsLatched() == state) return;
        if (state) {
            button->LatchDown();
        } else {
            button->ReleaseLatch();
        }
    };
    // Start and Stop follow the same flag in opposite senses, so exactly one of them is latched. A
    // start that leaves the flag false leaves Stop down.
    latch(IDC_START, m_pFrame->m_bIsRunning);
    latch(IDC_STOP, !m_pFrame->m_bIsRunning);
    latch(IDC_SPECTRUM_VIEW, m_pFrame->m_nDisplayMode == DisplayModeSpectrum);
    latch(IDC_HISTORY_VIEW, m_pFrame->m_nDisplayMode == DisplayModeTimeHistory);
    latch(IDC_ACTIVITY_VIEW, m_pFrame->m_nDisplayMode == DisplayModeActivities);
}

// Each edition creates just one of the two controls, so one of these branches does the work.
void CSidebar::SetCalendarDate(std::int64_t date) {
    if (m_pDate != nullptr) m_pDate->SetDate(DateOfTime(date));
    if (m_pCalendar != nullptr) SetViewerCalendarDate(date);
}

void CSidebar::OnCommand(wxCommandEvent& event) {
    if (m_pFrame == nullptr) return;
    switch (event.GetId()) {
    case IDC_START:
        if (!IsStationViewer()) {
            m_pFrame->OnStartMeasurements();
            UpdateSidebarButtons();
        }
        break;
    case IDC_STOP:
        if (!IsStationViewer()) {
            m_pFrame->OnStopMeasurements();
            UpdateSidebarButtons();
        }
        break;
    case IDC_SPECTRUM_VIEW:
        if (!IsStationViewer()) {
            m_pFrame->ShowSpectrumView();
            UpdateSidebarButtons();
        }
        break;
    case IDC_HISTORY_VIEW:
        m_pFrame->ShowTimeHistoryView();
        UpdateSidebarButtons();
        break;
    case IDC_ACTIVITY_VIEW:
        m_pFrame->ShowActivitiesView();
        UpdateSidebarButtons();
        break;
    case IDC_SETTINGS:
        if (!IsStationViewer()) m_pFrame->ShowProcessingSettings(0);
        break;
    case IDC_SPECIES:
        if (!IsStationViewer()) m_pFrame->OnLoadSpeciesFile();
        break;
    case IDC_PREVIOUS_DAY:
        OnPreviousDay();
        break;
    case IDC_NEXT_DAY:
        OnNextDay();
        break;
    case IDC_SPECIAL_NOTES:
        OnSpecialNotes();
        break;
    default:
        // Buttons not known here pass on to the parent windows.
        event.Skip();
        break;
    }
}

void CSidebar::OnDateCtrlChange(std::int64_t date) {
    platform::Trace("OnDateCtrlChange\n");
    // Picking the day already on screen must not load it again; only the local date counts, not
    // the time of day.
    if (IsSameLocalDate(date, m_pFrame->m_History.m_tHistoryShown)) {
        platform::Trace("OnDateCtrlChange - Matching Date - nothing to do\n");
        return;
    }
    if (IsStationViewer()) {
        m_pFrame->ShowHistoryDate(date, [this, date](const MainFrameCore::DayFileRead& read) {
            if (!read.Exists) {
                if (!IsToday(date)) ShowNoDataMessage(date);
                SetCalendarDate(date);
            }
            return true;
        });
        return;
    }
    if (m_pFrame->m_History.HistoryFileExists(date)) {
        m_pFrame->ShowHistoryDate(date);
        return;
    }
    // A day without a file is still shown, and the date control follows it. Only the message
    // depends on the day: today without a file brings none.
    if (!IsToday(date)) {
        platform::Trace(m_pFrame->m_History.GetHistoryFileName(date).string() + "\n");
        ShowNoDataMessage(date);
    }
    m_pFrame->ShowHistoryDate(date);
    SetCalendarDate(date);
}

void CSidebar::OnPreviousDay() {
    if (IsStationViewer()) {
        ShowViewerDay(AddCalendarDays(m_pFrame->m_History.m_tHistoryShown, -1));
        return;
    }
    m_pFrame->ShowPreviousHistoryDay();
    // Read after the frame has moved, so that the date control and the file check use the day it
    // settled on.
    const std::int64_t shown = m_pFrame->m_History.m_tHistoryShown;
    SetCalendarDate(shown);
    if (!m_pFrame->m_History.HistoryFileExists(shown)) ShowNoDataMessage(shown);
}

void CSidebar::OnNextDay() {
    if (IsStationViewer()) {
        ShowViewerDay(AddCalendarDays(m_pFrame->m_History.m_tHistoryShown, 1));
        return;
    }
    m_pFrame->ShowNextHistoryDay();
    const std::int64_t shown = m_pFrame->m_History.m_tHistoryShown;
    SetCalendarDate(shown);
    if (!m_pFrame->m_History.HistoryFileExists(shown)) ShowNoDataMessage(shown);
}

void CSidebar::ShowNoDataMessage(std::int64_t date) {
    const std::string text =
        platform::Format(kNoDataText, FormatShownDate(date).c_str());
    // Shown without blocking: the caller goes on at once, so OnDateCtrlChange still changes the
    // day while the message is up.
    auto* message = new CMessageWithTimeout(this, text);
    message->CentreOnParent();
    message->Show();
}

void CSidebar::OnSpecialNotes() {
    const std::int64_t shown = m_pFrame->m_History.m_tHistoryShown;
    if (!IsStationViewer()) {
        PPESettings notes;
        const bool read = ReadHistoryFileNotes(m_pFrame->m_History.GetHistoryFileName(shown), notes);
        // Notes from the day's file win. If they cannot be read, today falls back to the frame's
        // current notes, while another day shows the notes object as the failed read left it, so
        // today's notes never appear under a past date.
        ShowSpecialNotes(shown, read || !IsToday(shown) ? notes : m_pFrame->m_PPE);
        return;
    }
    // The notes come from the shared folder: the dialog opens once they are
    // read, if the day is still the one shown.
    struct NotesRead {
        bool Read = false;
        PPESettings Notes;
    };
    // Folder, station and day are copied here because the worker must not read the frame, whose
    // values can change while the folder is slow to answer.
    const std::filesystem::path folder = m_pFrame->m_History.m_Locations.NetworkLogFolder;
    const std::int32_t station = m_pFrame->m_nCurrentStationID;
    m_NotesRead.Request<NotesRead>(
        folder,
        [folder, station, shown] {
            NotesRead result;
            result.Read = ReadHistoryFileNotes(::GetHistoryFileName(folder, station, shown), result.Notes);
            return result;
        },
        [this, shown, station](const NotesRead& result) {
            // If the user moved from the 3rd to the 4th during the read, the answer for the 3rd is
            // dropped rather than opening a dialog over another day.
            if (m_pFrame->m_History.m_tHistoryShown != shown || m_pFrame->m_nCurrentStationID != station) return;
            ShowSpecialNotes(shown, result.Read || !IsToday(shown) ? result.Notes : m_pFrame->m_PPE);
        });
}

void CSidebar::ShowSpecialNotes(std::int64_t date, const PPESettings& notes) {
    // The dialog takes pointers to the parameters; they stay valid because ShowModal returns only
    // once it is closed.
    CShowSpecialNotesDialog dialog(this, &date, &notes);
    dialog.ShowModal();
}

void CSidebar::OnRefreshStations(wxCommandEvent&) {
    // True selects the frame's current station again after the scan, since the refresh empties the
    // list.
    if (IsStationViewer()) RefreshStationList(true);
}

void CSidebar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(kBackground));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetPen(*wxBLACK_PEN);
    // Column 213 is the last of the panel's 214, so the line forms its right edge against the main
    // view.
    dc.DrawLine(213, 0, 213, size.y);
    if (m_Logo.IsOk()) dc.DrawBitmap(m_Logo, 0, 0);
}
