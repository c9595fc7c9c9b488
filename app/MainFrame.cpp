/*
 * Builds, lays out, runs and closes the program's main window. The constructor loads the state,
 * creates the window and its bars, and leaves the rest of the start to RunStartup, which the event
 * loop calls once. From then on size, timer and utility-window events drive the frame, while small
 * forwarding methods pass data to whichever plots and bars exist. Closing stops the timers and
 * input, writes the day and saves window placements before the views go; the destructor then
 * releases what is left. The flag m_bClosing, set on both ways out, keeps late layout, timer and
 * start-up calls from touching a frame that is going.
 */
#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "app/FrameViewHosts.h"
#include "widgets/Bitmaps.h"
#include "widgets/FrameEvents.h"
#include "app/NotesDialogs.h"
#include "app/Sidebar.h"
#include "app/Statusbar.h"
#include "app/TessalApp.h"
#include "app/Toolbar.h"
#include "framecore/Utility.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/SoundCardWatcher.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"
#include "generatorwindows/SigGen.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"

#include <wx/display.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>

namespace {

// Set first thing in the constructor and cleared in the destructor, so GetMainFrame returns null
// outside a frame's life and may return a frame that is still being built.
CMainFrame* g_pMainFrame = nullptr;

// Style of the main window: an ordinary resizable top-level window.
constexpr long kFrameStyle = wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN;

}  // namespace

CMainFrame* GetMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame(const FrameOptions& options) : m_Options(options) {
    g_pMainFrame = this;
    // The hosts are installed before any window is made, so a view can ask its questions from its
    // own creation on.
    m_pViewHosts = std::make_unique<FrameViewHosts>(*this);
    // An environment given in the options replaces the one worked out from the desktop. The state
    // has to exist before Create, which takes the window title from it.
    ConstructFrameState(m_Options.environment ? *m_Options.environment : CurrentStartupEnvironment(Desktop()));

    Create(nullptr, wxID_ANY, wxString::FromUTF8(m_szProductName), wxDefaultPosition, wxSize(1024, 768),
           kFrameStyle, kWindowClassName);
    const wxBitmap icon = LoadBitmapResource(IsStationViewer() ? "IDI_VIEWER_APP" : "IDI_MAIN_APP");
    if (icon.IsOk()) {
        wxIcon frameIcon;
        frameIcon.CopyFromBitmap(icon);
        SetIcon(frameIcon);
    }
    SetBackgroundColour(wxColour(69, 68, 70));
    // The frame's paint (under every child's repaint) asks for its font and
    // text colour, and a frame without its own looks the theme's up in a new
    // style context each time: it keeps the same ones as its own. Its
    // children keep theirs.
    SetOwnFont(GetFont());
    SetOwnForegroundColour(GetForegroundColour());
    OnCreateFrame();

    // Bound only after OnCreateFrame: RecalcLayout tests m_Sidebar alone and then uses all three
    // bars, so a size event must not reach it while the bars are still being made.
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        TrackNormalRect();
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_TIMER, &CMainFrame::OnTimerEvent, this);
    Bind(wxEVT_SYS_COLOUR_CHANGED, &CMainFrame::OnSysColorChange, this);
    Bind(wxEVT_VANTOREL_CLOSING_UTILITY, &CMainFrame::OnClosingUtilityEvent, this);
    BindCommands();

    // Sound cards that come and go reach the frame as device changes. The
    // Station Viewer takes no sound input: it watches no cards.
    platform::SetDeviceChangeHook([this] { OnDeviceChange(); });
    if (m_Options.watchSoundCards && !IsStationViewer()) {
        m_pCardWatcher = std::make_unique<platform::SoundCardWatcher>();
        m_pCardWatcher->Start();
    }
    // The one-time start-up runs once the window shows, from the event loop.
    CallAfter([this] { RunStartup(); });
}

CMainFrame::~CMainFrame() {
    // The children go while the frame is still whole: the toolkit sends
    // events (sizes, focus) to the frame while it takes them down.
    m_bClosing = true;
    // Must run in this destructor's body: once the members are gone, an event sent by a dying
    // child would reach a half-destroyed frame.
    DestroyChildren();
    // The watcher stops before the hook is emptied. The hook holds this frame's address and must
    // not outlive it.
    if (m_pCardWatcher) m_pCardWatcher->Stop();
    platform::SetDeviceChangeHook({});
    // After an ordinary close this is the second call, as OnClose has already made one, so
    // ShutDown has to accept being repeated.
    ShutDown();
    m_Timers.clear();
    SaveSettingsAtExit();
    delete m_pHelp;
    // The hosts go after the children and the help window, which may still ask them something on
    // their way out.
    m_pViewHosts.reset();
    // If another frame has taken the pointer since, it keeps it.
    if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

DesktopSize CMainFrame::Desktop() const {
    const wxRect area = wxDisplay(0u).GetGeometry();
    return DesktopSize{area.width, area.height};
}

// Display 0 without the desktop's panels, with width and height turned into edges: an area at y 30
// that is 1050 high ends at bottom 1080.
PixelRect CMainFrame::WorkArea() const {
    const wxRect area = wxDisplay(0u).GetClientArea();
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

// The window's creation: the splash, the menu, the bars, the DAQ and the
// processing chain.
void CMainFrame::OnCreateFrame() {
    // A station ID of 0 gets no splash; outside the Station Viewer, RunStartup asks for the
    // station's details instead. The splash is modal, so nothing below runs until it has closed.
    if (m_Station.StationID != 0) {
        CAboutDialog splash(this, &m_Station, true, m_Options.splashMilliseconds);
        splash.ShowModal();
    }
    CreateMenus();

    m_Sidebar = new CSidebar();
    m_Sidebar->CreateSidebar(this, this);
    m_Toolbar = new CToolbar2();
    m_Toolbar->Create(this, this);
    m_Statusbar = new CStatusbar();
    m_Statusbar->Create(this, this);

    UpdateUtilityMenuChecks();
    UpdateStatusbar(StatusbarRelayout);

    if (!IsStationViewer()) {
        FindDAQDevice();
        m_PSoundIn =
            std::make_unique<TSoundInput>(m_nInputDeviceIndex, static_cast<SoundPortType>(m_nSoundPortType));
        m_PSoundIn->SetFormat(m_ProcessingSettings.Format);
    }
    BuildProcessingChain();
    RelayoutUtilityWindows();
    ComputeDelaySamples();
    RestartProcessing(0);
}

void CMainFrame::RunStartup() {
    // The call was queued by the constructor, so the frame may have begun to close before it
    // arrives. The flag keeps the start from running twice.
    if (m_bStartupDone || m_bClosing) return;
    m_bStartupDone = true;

    if (!m_Options.commandLine.empty() && IsConfigFileName(m_Options.commandLine)) {
        LoadConfigurationFile(std::filesystem::path(m_Options.commandLine));
        // The file's loading makes the plots; the Activities screen, which the
        // station shows next, is made here.
        CreateViews();
    } else {
        CreateViews();
        RecalcLayout();
        RelayoutUtilityWindows();
    }
    UpdateSidebarButtons();
    UpdateWindowTitle();

    if (!IsStationViewer()) {
        // These three timers stand still until today's records are open and loaded, and then start
        // on a full period.
        KillFrameTimer(IDT_HISTORY_SAVE);
        KillFrameTimer(IDT_NETWORK_COPY);
        KillFrameTimer(IDT_IDLE_SECOND);
        m_History.OpenToday();
        LoadDaySeries(m_History.m_HistoryToday.get());
        RedrawHistoryPlots();
        SetFrameTimer(IDT_HISTORY_SAVE, kHistorySavePeriodMs);
        // The setting is in minutes and the timer takes milliseconds: 5 gives 300000.
        SetFrameTimer(IDT_NETWORK_COPY, m_Paths.NetworkCopyInterval * 60000);
        SetFrameTimer(IDT_IDLE_SECOND, kIdleSecondPeriodMs);
        SetFrameTimer(IDT_DAILY_UPLOAD, kDailyUploadPeriodMs);
        if (m_nDisplayMode != DisplayModeActivities) ShowActivitiesView();
        if (m_Station.StationID == 0) {
            platform::ShowMessageBox(kStationIdZeroText, kCaption, platform::MessageBoxButtons::Ok,
                                     platform::MessageBoxIcon::Information);
            OnStationInformation();
            // The program may have been told to close while the dialog was open.
            if (m_bClosing || m_bCloseRequested) return;
        }
    } else {
        wxCommandEvent refresh(wxEVT_VANTOREL_REFRESH_STATIONS);
        // Posted, not processed: the sidebar handles it after this method has returned to the
        // event loop.
        wxPostEvent(m_Sidebar, refresh);
        KillFrameTimer(IDT_VIEWER_REFRESH);
        SetFrameTimer(IDT_VIEWER_REFRESH, m_Paths.ViewerRefreshInterval * 60000);
        KillFrameTimer(IDT_COMPOSITE_ALERTS);
        SetFrameTimer(IDT_COMPOSITE_ALERTS, m_CompositeAlerts.IntervalMinutes * 60000);
    }
    // Input starts last, when the views exist and the day is open for its records.
    if (!IsStationViewer() && m_bAutostart && !m_bCloseRequested) StartInput();
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    TrackNormalRect();
    RecalcLayout();
    event.Skip();
}

// wx keeps no normal rectangle of a maximised window: the last one seen
// while neither maximised nor minimised is the one to save.
void CMainFrame::TrackNormalRect() {
    // While the frame is hidden its rectangle is not yet a place the user has seen, so it is left
    // out too.
    if (IsShown() && !IsMaximized() && !IsIconized()) m_NormalRect = GetScreenRect();
}

void CMainFrame::RecalcLayout() {
    if (m_Sidebar == nullptr || m_bClosing) return;
    const wxSize client = GetClientSize();
    const int w = client.x;
    const int h = client.y;
    // A hidden bar counts as size 0, so the plots take over its space without a separate case.
    const int s = m_bShowMainToolbar ? kSidePanelWidth : 0;
    const int t = m_bShowButtonBar ? CToolbar2::kHeight : 0;
    const int b = m_bShowStatusbar ? CStatusbar::kHeight : 0;
    const int bottom = h - b;

    // The button bar lies over the plots only: across the whole width it
    // would cover the side panel's logo.
    m_Sidebar->SetSize(0, 0, s, bottom);
    m_Toolbar->SetSize(s, 0, w - s, t);
    m_Statusbar->SetSize(0, bottom, w, b);
    m_Toolbar->Show(m_bShowButtonBar != 0);
    m_Statusbar->Show(m_bShowStatusbar != 0);

    const int p = w - s;
    const int a = bottom - t;
    if (m_PSpectrumPlot[0] != nullptr) {
        // One plot fills the area and two share it. The halves are rounded down: with a = 701 each
        // gets 350, and one pixel row at the bottom stays free.
        m_PSpectrumPlot[0]->SetSize(s, t, p, m_PSpectrumPlot[1] != nullptr ? a / 2 : a);
    }
    if (m_PSpectrumPlot[1] != nullptr) m_PSpectrumPlot[1]->SetSize(s, t + a / 2, p, a / 2);

    // The first plot is 70 taller than the middle ones, and the last takes what remains, including
    // the remainder of the division. With six plots and a = 708: each is 100, the first 170, the
    // four middle ones 100 and the last 708 - 500 - 70 = 138, together 708 again.
    const int each = (a - 108) / 6;
    int y = t;
    for (int i = 0; i < kHistorySeries; ++i) {
        int height = each;
        if (i == 0) height = each + 70;
        if (i == kHistorySeries - 1) height = a - 5 * each - 70;
        if (m_PHistoryPlot[static_cast<std::size_t>(i)] != nullptr) {
            // In a very low window the heights turn negative (a = 60 gives each = -8). They are
            // held at 0 because the toolkit reads -1 as "default size", not as a length.
            m_PHistoryPlot[static_cast<std::size_t>(i)]->SetSize(s, y, p, std::max(height, 0));
        }
        y += height;
    }
    // The Activities screen takes the whole client area, the bars' space included.
    if (m_PActivityScreen != nullptr) m_PActivityScreen->SetSize(0, 0, w, h);
    Refresh();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
    if (m_bClosing) return;
    // Set before anything else: a second close event that arrives during this work returns at
    // once, and the resizing caused by vanishing windows no longer runs the layout.
    m_bClosing = true;
    BeginWaitCursor();
    // Timers first, so no handler runs while things go; then every worker
    // ends and the day is written (monitoring stops on the way).
    for (int id : kFrameTimerIds) KillFrameTimer(id);
    if (!IsStationViewer()) StopInput();
    ShutDown();

    // Placements are read from live windows, so the main window's and the generator's are saved
    // before the generator is closed.
    SaveWindowPlacement(UtilityWindowMain);
    SaveWindowPlacement(UtilityWindowSignalGenerator);
    if (m_PSigGen != nullptr) OnSignalGenerator();  // gone before the frame
    OnCloseAllUtilities();
    SaveWindowPlacement(UtilityWindowRecorder);

    for (auto& plot : m_PSpectrumPlot) {
        if (plot != nullptr) plot->Destroy();
        // The slot is emptied along with the plot, because the layout and refresh methods take a
        // non-null pointer as a living plot.
        plot = nullptr;
    }
    for (std::size_t i = 0; i < m_PHistoryPlot.size(); ++i) {
        if (m_PHistoryPlot[i] != nullptr) m_PHistoryPlot[i]->Destroy();
        m_PHistoryPlot[i] = nullptr;
        // The series is released after the plot of the same index, so no plot outlives its series.
        m_PHistorySeries[i].reset();
    }
    if (m_PActivityScreen != nullptr) m_PActivityScreen->Destroy();
    m_PActivityScreen = nullptr;
    if (m_pHelp != nullptr) m_pHelp->Quit();
    EndWaitCursor();
    // Asked only after ShutDown, which makes the last write, and while the frame still exists to
    // stand behind the message box.
    if (FinalWriteFailed()) ReportLostSeconds();
    // The event is fully handled here. Destroy only queues a top-level window for deletion, so the
    // destructor runs later, from the event loop.
    event.Skip(false);
    Destroy();
}

// The close's last write of the day failed: the seconds since the last write
// that landed are lost. Said in a message box over the frame (answered at once
// when a signal closes the program, as every dialog then is), in the error
// log, on standard error, which a service's journal keeps, and by the exit
// status.
void CMainFrame::ReportLostSeconds() {
    const std::string text = m_History.ReportLostSeconds();
    // The message box waits for an answer, so the line on standard error and the exit status come
    // first and hold even while it stays open.
    std::fprintf(stderr, "Vantorel: %s\n", text.c_str());
    std::fflush(stderr);
    CTessalApp::SetExitStatus(CTessalApp::kExitStatusDayNotWritten);
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
}

void CMainFrame::OnSysColorChange(wxSysColourChangedEvent& event) {
    for (TTessalPlot* plot : m_PSpectrumPlot) {
        if (plot != nullptr) plot->UpdateColors();
    }
    if (m_Sidebar != nullptr) m_Sidebar->Refresh();
    if (m_Toolbar != nullptr) m_Toolbar->ReloadButtonBitmaps();
    event.Skip();
}

void CMainFrame::OnClosingUtilityEvent(wxCommandEvent& event) {
    // The cast gives null for an event without a window as its source, and OnClosingUtility then
    // returns without doing anything more.
    OnClosingUtility(dynamic_cast<wxWindow*>(event.GetEventObject()));
}

void CMainFrame::OnClosingUtility(wxWindow* window) {
    platform::Trace("Closing Utility\n");
    if (window == nullptr) return;
    // The window is recognised by its address, and the command that belongs to it does the
    // closing. Since window is not null here, an empty slot cannot match. An unknown window runs
    // no command, yet the buttons and menu ticks are still refreshed.
    if (window == static_cast<wxWindow*>(m_PAnalysisView[0])) OnPeakFrequency();
    else if (window == static_cast<wxWindow*>(m_PAnalysisView[1])) OnPeakLevel();
    else if (window == static_cast<wxWindow*>(m_PAnalysisView[2])) OnAverageLevel();
    else if (window == static_cast<wxWindow*>(m_PAnalysisView[3])) OnEnvironmental();
    else if (window == static_cast<wxWindow*>(m_PLightSpectrumPlot)) OnLightSpectrum();
    else if (window == static_cast<wxWindow*>(m_PSigGen)) OnSignalGenerator();
    if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
    UpdateUtilityMenuChecks();
}

// --- window slots ---

wxWindow* CMainFrame::GetSlotWindow(int type) const {
    switch (type) {
    case UtilityWindowMain:
        return const_cast<CMainFrame*>(this);
    case UtilityWindowPeakFrequency:
    case UtilityWindowPeakLevel:
    case UtilityWindowAverageLevel:
    case UtilityWindowEnvironmental:
        // Needs the four analysis types to be consecutive and in the order of m_PAnalysisView, the
        // same order OnClosingUtility uses: peak frequency is 0 and environmental is 3.
        return static_cast<wxWindow*>(m_PAnalysisView[static_cast<std::size_t>(type - UtilityWindowPeakFrequency)]);
    case UtilityWindowSignalGenerator:
        return static_cast<wxWindow*>(m_PSigGen);
    default:
        return nullptr;
    }
}

void CMainFrame::SaveWindowPlacement(int type) {
    wxWindow* window = GetSlotWindow(type);
    // With no window there is nothing to measure; the base class gets a null placement for this
    // slot.
    if (window == nullptr) {
        MainFrameState::SaveWindowPlacement(type, nullptr);
        return;
    }
    WindowPlacement placement;
    auto* top = dynamic_cast<wxTopLevelWindow*>(window);
    placement.showCmd = SW_SHOWNORMAL;
    if (top != nullptr && top->IsMaximized()) placement.showCmd = SW_SHOWMAXIMIZED;
    // Tested last, so a window that is both maximised and minimised is saved as minimised.
    if (top != nullptr && top->IsIconized()) placement.showCmd = SW_SHOWMINIMIZED;
    placement.minPosition = {-1, -1};
    placement.maxPosition = {-1, -1};
    // A maximised window's screen rectangle is the full screen. Saving the last normal one lets
    // the window return to its former size when it is restored.
    const wxRect rect = top != nullptr && top->IsMaximized() ? m_NormalRect : window->GetScreenRect();
    placement.normalPosition = {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
    MainFrameState::SaveWindowPlacement(type, &placement);
}

PixelRect CMainFrame::GetDefaultWindowRect(int type) const {
    switch (type) {
    case UtilityWindowMain: {
        const DesktopSize desktop = Desktop();
        return {0, 0, desktop.width, desktop.height - 28};
    }
    case UtilityWindowPeakFrequency:
        // The four analysis windows stack in one column at x 690, each 72 high with a gap of 8:
        // the first ends at 272 and the next begins at 280.
        return {690, 200, 870, 272};
    case UtilityWindowPeakLevel:
        return {690, 280, 870, 352};
    case UtilityWindowAverageLevel:
        return {690, 360, 910, 432};
    case UtilityWindowEnvironmental:
        return {690, 440, 910, 512};
    default: {
        const wxSize client = GetClientSize();
        return {0, 0, client.x, client.y};
    }
    }
}

PixelRect CMainFrame::GetSavedWindowRect(int type) const {
    const int slot = WindowSlotIndex(type);
    // A type without a slot has no saved text, so its default rectangle is returned as it is,
    // without being fitted to the work area.
    if (slot < 0) return GetDefaultWindowRect(type);
    bool maximized = false;
    const PixelRect saved = SavedWindowRect(m_WindowSlots[static_cast<std::size_t>(slot)], GetDefaultWindowRect(type),
                                            Desktop(), IsIconized(), maximized);
    return FitRectInWorkArea(saved, WorkArea());
}

void CMainFrame::RestoreWindowPlacement(int type) {
    const int slot = WindowSlotIndex(type);
    wxWindow* window = GetSlotWindow(type);
    if (slot < 0 || window == nullptr) return;
    const WindowPlacementSlot& saved = m_WindowSlots[static_cast<std::size_t>(slot)];
    // A slot that was not open, has no text or cannot be parsed leaves the window where it is.
    if (!saved.IsOpen || saved.Placement.empty()) return;
    WindowPlacement placement;
    if (!ParsePlacementText(saved.Placement, placement, Desktop(), IsIconized())) return;
    // A placement saved on a larger screen (the stock one is 1920 x 1080)
    // opens whole on this one; a maximised window stays maximised.
    const PixelRect r = FitRectInWorkArea(placement.normalPosition, WorkArea());
    window->SetSize(r.left, r.top, r.Width(), r.Height());
    // TrackNormalRect ignores a frame that is hidden or maximised, so the rectangle is noted by
    // hand. Otherwise a frame that opens maximised and is closed that way would have no normal
    // size to save.
    if (type == UtilityWindowMain) m_NormalRect = wxRect(r.left, r.top, r.Width(), r.Height());
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(window)) {
        // Maximising comes after SetSize, so the window has a normal size to go back to.
        if (placement.showCmd == SW_SHOWMAXIMIZED) top->Maximize(true);
        if (placement.showCmd == SW_SHOWMINIMIZED || placement.showCmd == SW_MINIMIZE) top->Iconize(true);
    }
}

// --- timers ---

void CMainFrame::SetFrameTimer(int id, int milliseconds) {
    // One timer object per id, made on first use and started again on later calls. It names the
    // frame as owner, so its ticks reach OnTimerEvent with this id.
    auto& timer = m_Timers[id];
    if (!timer) timer = std::make_unique<wxTimer>(this, id);
    // A period of 0 or less would make the timer reuse its last one.
    const int period = std::max(milliseconds, 1);
    // The acquisition timer fires once for each call and must be set again for its next tick, so
    // ticks cannot pile up behind a slow one. The others repeat until stopped.
    timer->Start(period, id == IDT_ACQUISITION ? wxTIMER_ONE_SHOT : wxTIMER_CONTINUOUS);
}

void CMainFrame::KillFrameTimer(int id) {
    const auto found = m_Timers.find(id);
    // The timer is stopped but stays in the map, so GetFrameTimerInterval still reports its last
    // period; it gives 0 only for an id that was never set.
    if (found != m_Timers.end() && found->second) found->second->Stop();
}

bool CMainFrame::IsFrameTimerRunning(int id) const {
    const auto found = m_Timers.find(id);
    return found != m_Timers.end() && found->second && found->second->IsRunning();
}

int CMainFrame::GetFrameTimerInterval(int id) const {
    const auto found = m_Timers.find(id);
    return found != m_Timers.end() && found->second ? found->second->GetInterval() : 0;
}

void CMainFrame::OnTimerEvent(wxTimerEvent& event) {
    // Timers of a frame that closes do nothing.
    if (m_bClosing) return;
    OnTimer(event.GetId());
}

// --- MainFrameCore's window operations ---

void CMainFrame::UpdateStatusbar(int kind) {
    // The status bar is null until OnCreateFrame makes it, so an earlier update falls through. The
    // other forwarding methods below treat missing windows the same way.
    if (m_Statusbar != nullptr) m_Statusbar->UpdateStatusbar(kind);
}

void CMainFrame::UpdateSidebarButtons() {
    if (m_Sidebar != nullptr) m_Sidebar->UpdateSidebarButtons();
}

void CMainFrame::BindSpectrumPlots() {
    for (int i = 0; i < 2; ++i) {
        TTessalPlot* plot = m_PSpectrumPlot[static_cast<std::size_t>(i)];
        if (plot == nullptr) continue;
        // Plot and analyser share their index. The new data is set before Recalculate, which would
        // otherwise work on the old.
        plot->SetSpectralData(GetPlotAnalyser(i, false), nullptr);
        plot->Recalculate();
    }
}

void CMainFrame::RefreshSpectrumPlots(float timeOfDay) {
    for (TTessalPlot* plot : m_PSpectrumPlot) {
        if (plot != nullptr) plot->RefreshData(timeOfDay);
    }
}

void CMainFrame::ResetSpectrumPlots() {
    for (TTessalPlot* plot : m_PSpectrumPlot) {
        if (plot == nullptr) continue;
        plot->Recalculate();
        plot->SetQuefrencyMode(false);
    }
}

void CMainFrame::MarkSpectrumPlots(bool running) {
    for (TTessalPlot* plot : m_PSpectrumPlot) {
        if (plot == nullptr) continue;
        if (running) {
            plot->MarkRunning();
        } else {
            plot->MarkStopped();
        }
    }
}

void CMainFrame::RecalculateHistoryPlot(int index) {
    // An index out of range or a plot that is not there is ignored, so callers may run through all
    // series whatever is on display.
    if (index < 0 || index >= kHistorySeries) return;
    if (TSeriesPlot* plot = m_PHistoryPlot[static_cast<std::size_t>(index)]) plot->Recalculate();
}

void CMainFrame::SetHistoryPlotTimeWindow(int index, float start, float end) {
    if (index < 0 || index >= kHistorySeries) return;
    TSeriesPlot* plot = m_PHistoryPlot[static_cast<std::size_t>(index)];
    if (plot == nullptr) return;
    plot->SetTimeWindow(start, end);
    plot->Recalculate();
    // Plots above the bottom one give up their scroll bar, and the bottom one keeps its own for
    // the shared time window.
    if (index < GetBottomHistoryPlotIndex()) plot->HideScrollBar();
}

void CMainFrame::RefreshHistoryPlot(int index, float second) {
    if (index < 0 || index >= kHistorySeries) return;
    if (TSeriesPlot* plot = m_PHistoryPlot[static_cast<std::size_t>(index)]) plot->RefreshData(second);
}

void CMainFrame::SetCurrentValues(const HistoryRecord& record) {
    // The live values go to the top history plot alone, and to the Activities screen if it exists.
    // GetTopHistoryPlotIndex must give a valid index, as it is used without a range test.
    if (TSeriesPlot* top = m_PHistoryPlot[static_cast<std::size_t>(GetTopHistoryPlotIndex())]) {
        top->SetCurrentValues(record);
    }
    if (m_PActivityScreen != nullptr) m_PActivityScreen->SetCurrentValues(record);
}

void CMainFrame::SetCalendarDate(std::int64_t date) {
    if (m_Sidebar != nullptr) m_Sidebar->SetCalendarDate(date);
}

void CMainFrame::ShowTimedMessage(const std::string& text) {
    auto* message = new CMessageWithTimeout(this, text);
    message->CentreOnParent();
    message->Show();
}

void CMainFrame::BeginWaitCursor() {
    // Calls nest, and only the outermost pair touches the toolkit: two begins take the count to 2,
    // the first end to 1, and the second to 0, where the normal cursor returns.
    if (m_nWaitCursors++ == 0) ::wxBeginBusyCursor();
}

void CMainFrame::EndWaitCursor() {
    // An end without a begin is ignored, so the count cannot fall below 0 and spoil the next pair.
    if (m_nWaitCursors > 0 && --m_nWaitCursors == 0) ::wxEndBusyCursor();
}
