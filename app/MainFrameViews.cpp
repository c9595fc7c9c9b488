// The frame's views and display modes: the spectrum view, the time-history
// view and the Activities screen, which of the frame's children each shows,
// the return to the Activities screen and the window title.

#include "app/MainFrame.h"

#include "app/Sidebar.h"
#include "app/Toolbar.h"
#include "generatorwindows/SigGen.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"
#include "widgets/WxRect.h"

#include <wx/menu.h>

// Restores the main window's placement first, then makes the plots and the Activities screen, and
// only then lets UpdateViewVisibility choose what shows. Each create step declines a slot already
// filled, so a repeated call makes no second plot.
void CMainFrame::CreateViews() {
    if (m_bClosing) return;
    RestoreWindowPlacement(UtilityWindowMain);
    CreateSpectrumPlot(0);
    if (m_ProcessingSettings.Format.NumChannels == 2) CreateSpectrumPlot(1);
    for (int i = 0; i < kHistorySeries; ++i) CreateTimeHistoryPlot(i);
    if (m_PActivityScreen == nullptr) {
        auto* screen = new CActivityScreen();
        if (screen->Create("Activities", 0, wxRect(100, 100, 100, 100), this)) {
            m_PActivityScreen = screen;
        } else {
            delete screen;
        }
    }
    UpdateViewVisibility();
    // These commands toggle: each opens its view only while the view's pointer is null, and would
    // close one already open. No second visibility pass is needed, as a new view shows or hides
    // itself by the display mode.
    if (IsWindowSlotOpen(UtilityWindowPeakFrequency)) OnPeakFrequency();
    if (IsWindowSlotOpen(UtilityWindowPeakLevel)) OnPeakLevel();
    if (IsWindowSlotOpen(UtilityWindowAverageLevel)) OnAverageLevel();
    if (IsWindowSlotOpen(UtilityWindowEnvironmental)) OnEnvironmental();
    UpdateWindowTitle();
}

void CMainFrame::CreateSpectrumPlot(int index) {
    if (IsStationViewer() || m_bClosing) return;
    if (index < 0 || index > 1 || m_PSpectrumPlot[static_cast<std::size_t>(index)] != nullptr) return;
    // Two channels alone do not give two plots. With ChannelProcessing 2 but the independent
    // setting off, index 0 gets the plain title "Spectrum" and index 1 gets no plot; with both
    // set, the pair is titled left and right.
    const bool independent =
        m_ProcessingSettings.IndependentScalingAndCalibration && m_ProcessingSettings.ChannelProcessing == 2;
    if (index == 1 && !independent) return;
    const char* title = "Spectrum";
    if (independent) title = index == 0 ? "Spectrum - Left" : "Spectrum - Right";
    auto* plot = new TTessalPlot();
    // Made hidden: a plot draws its first picture when its view shows it, at
    // the size the layout gives it, not at the size it is made with.
    plot->Hide();
    const auto i = static_cast<std::size_t>(index);
    if (!plot->Create(title, 0, ToWxRect(GetSavedWindowRect(-1)), &m_ProcessingSettings, &m_Scaling[i], &m_Markers[i],
                      &m_SpectrumOptions[i], GetPlotAnalyser(index, false), GetPlotAnalyser(index, true), index,
                      this)) {
        // The slot is filled only after Create succeeds, so a failed plot leaves null there, which
        // the view code tests for, and a later call can try again.
        delete plot;
        return;
    }
    m_PSpectrumPlot[i] = plot;
    if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
}

void CMainFrame::CreateTimeHistoryPlot(int index) {
    if (m_bClosing) return;
    if (index < 0 || index >= kHistorySeries || m_PHistoryPlot[static_cast<std::size_t>(index)] != nullptr) return;
    const auto i = static_cast<std::size_t>(index);
    auto* plot = new TSeriesPlot();
    plot->Hide();
    if (!plot->Create("Time History", 0, ToWxRect(GetSavedWindowRect(-1)), &m_SeriesOptions[i],
                      m_PHistorySeries[i].get(), nullptr, nullptr, index, this)) {
        delete plot;
        return;
    }
    m_PHistoryPlot[i] = plot;
    if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
}

void CMainFrame::DestroySpectrumPlot(int index) {
    if (index < 0 || index > 1) return;
    // A reference to the slot, so the null assigned below lands in the array and
    // CreateSpectrumPlot can fill the place again.
    auto& plot = m_PSpectrumPlot[static_cast<std::size_t>(index)];
    if (plot == nullptr) return;
    plot->Destroy();
    plot = nullptr;
    if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
}

void CMainFrame::OnCloseAllPlots() {
    for (auto& plot : m_PSpectrumPlot) {
        if (plot == nullptr) continue;
        plot->Destroy();
        plot = nullptr;
        // Runs after the slot is cleared, so whatever reads the slot during the update finds null
        // and not a destroyed plot.
        if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
    }
    for (auto& plot : m_PHistoryPlot) {
        if (plot == nullptr) continue;
        plot->Destroy();
        plot = nullptr;
        if (m_Toolbar != nullptr) m_Toolbar->UpdateToolbarButtons();
    }
    UpdateWindowTitle();
}

void CMainFrame::ShowSpectrumView() {
    // The Station Viewer has no spectrum plots, since CreateSpectrumPlot declines there, so the
    // switch is refused.
    if (!IsStationViewer()) ShowPlotView(DisplayModeSpectrum);
}

void CMainFrame::ShowTimeHistoryView() { ShowPlotView(DisplayModeTimeHistory); }

// The spectrum or the time-history view; nothing when it shows already.
void CMainFrame::ShowPlotView(std::int16_t mode) {
    if (m_nDisplayMode == mode) return;
    // The mode is set first because UpdateViewVisibility reads it. The layout comes before that
    // call so that a plot shown for the first time already has its final size.
    m_nDisplayMode = mode;
    UpdateStatusbar(StatusbarRelayout);
    RecalcLayout();
    RelayoutUtilityWindows();
    UpdateViewVisibility();
    UpdateSidebarButtons();
    RestartRevertToActivityTimer();
}

void CMainFrame::ShowActivitiesView() {
    if (m_nDisplayMode == DisplayModeActivities) return;
    // This is the view the timer returns to, so the timer stops here; ShowPlotView starts it
    // again.
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    m_nDisplayMode = DisplayModeActivities;
    UpdateStatusbar(StatusbarRelayout);
    // A past day gives way to today. The shown date moves at once, but the calendar follows only
    // when today's file exists. In the Station Viewer that is known only in the callback, which
    // may run after this method has returned and so holds its own copy of the time.
    if (!IsToday(m_History.m_tHistoryShown)) {
        const std::int64_t now = platform::CurrentTime();
        m_History.m_tHistoryShown = now;
        if (IsStationViewer()) {
            // Read on a worker: the day is shown when its file is there.
            ShowHistoryDate(now, [this, now](const DayFileRead& read) {
                if (read.Exists) SetCalendarDate(now);
                return read.Exists;
            });
        } else if (m_History.HistoryFileExists(now)) {
            ShowHistoryDate(now);
            SetCalendarDate(now);
        }
    }
    RecalcLayout();
    RelayoutUtilityWindows();
    UpdateViewVisibility();
    UpdateSidebarButtons();
}

void CMainFrame::UpdateViewVisibility() {
    const int mode = m_nDisplayMode;
    for (TTessalPlot* plot : m_PSpectrumPlot) {
        if (plot != nullptr) plot->Show(mode == DisplayModeSpectrum);
    }
    for (int i = 0; i < kHistorySeries; ++i) {
        TSeriesPlot* plot = m_PHistoryPlot[static_cast<std::size_t>(i)];
        if (plot == nullptr) continue;
        if (mode == DisplayModeTimeHistory) {
            // The series is bound again and recalculated before the plot is shown, so the picture
            // that appears is drawn from the frame's current series.
            m_SeriesOptions[static_cast<std::size_t>(i)].DataSource = 1;
            plot->SetDataSeries(m_PHistorySeries[static_cast<std::size_t>(i)].get(), nullptr);
            plot->Recalculate();
        }
        plot->Show(mode == DisplayModeTimeHistory);
    }
    if (m_PActivityScreen != nullptr) m_PActivityScreen->Show(mode == DisplayModeActivities);
    if (m_Sidebar != nullptr) m_Sidebar->Show(mode != DisplayModeActivities && m_bShowMainToolbar);
    for (CAnalysisView* view : m_PAnalysisView) {
        if (view != nullptr) view->Show(mode != DisplayModeActivities);
    }
    if (m_PLightSpectrumPlot != nullptr) m_PLightSpectrumPlot->Show(mode != DisplayModeActivities);
    // Activities mode leaves the menu bar as it is; the plot modes put the frame's menu back only
    // if another one, or none, is set.
    if ((mode == DisplayModeSpectrum || mode == DisplayModeTimeHistory) && m_Menu != nullptr &&
        GetMenuBar() != m_Menu) {
        SetMenuBar(m_Menu);
    }
    if (m_PActivityScreen != nullptr && mode == DisplayModeActivities) m_PActivityScreen->Raise();
}

void CMainFrame::UpdateWindowTitle() {
    std::string title = "Vantorel";
    // Station 0 counts as no station and keeps the plain title. Station 7 named North adds
    // "[StationID: 7 North]" after the name.
    if (IsStationViewer() && m_nCurrentStationID != 0) {
        title = platform::Format("%s [StationID: %d %s]", "Vantorel", m_nCurrentStationID,
                                 m_szCurrentStationName.c_str());
    }
    SetTitle(wxString::FromUTF8(title));
}
