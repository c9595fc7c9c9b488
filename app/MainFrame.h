#pragma once
// CMainFrame: the one main window. It owns the program's state (its
// toolkit-free part is MainFrameCore), the side panel, toolbar and status
// bar, the views of the three display modes and the utility windows, the
// frame timers, the menus and the accelerators. Window thread only.
//
// The frame's operations: its own life, views and commands (MainFrame.cpp,
// MainFrameViews.cpp, MainFrameCommands.cpp), the settings dialogs
// (MainFrameDialogs.cpp and the settings families' files), the utility
// windows and printing (MainFrameUtilities.cpp), the Station Viewer's reports
// (MainFrameReports.cpp). The views below the frame never see this class:
// each asks a host interface of its own, which FrameViewHosts implements.

#include "framecore/MainFrameCore.h"
#include "generator/SigGenSettings.h"

#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CActivityScreen;
class FrameViewHosts;
class CAnalysisView;
class CLightSpectrumPlot;
class CSidebar;
class CSigGen;
class CStatusbar;
class CToolbar2;
class TSeriesPlot;
class TTessalPlot;
class wxHtmlHelpController;
class wxMenuBar;

namespace platform {
class SoundCardWatcher;
}

// How a frame is made: the program passes its command line; tests also their
// environment and a shorter splash.
struct FrameOptions {
    std::string commandLine;  // the text after the program name
    std::optional<StartupEnvironment> environment;  // the running program's when empty
    int splashMilliseconds = 3000;
    bool watchSoundCards = true;  // the card watcher posts device changes
};

class CMainFrame : public wxFrame, public MainFrameCore {
public:
    // Whether the frame watches the sound cards coming and going (the
    // station's device changes; the Station Viewer watches none).
    bool IsWatchingSoundCards() const { return m_pCardWatcher != nullptr; }
    static constexpr const char* kWindowClassName = "Quillex-RT";
    static constexpr const char* kStationIdZeroText = "The Station ID is zero.  Please enter a valid Station ID.";
    static constexpr const char* kNoHelpText =
        "The help files are not installed.  The help topics cannot be shown.";
    static constexpr const char* kLicenceMissingText = "The license agreement \"%s\" is not installed.";
    static constexpr const char* kNoTextViewerText =
        "No program to show text documents is installed.  The license agreement is the file \"%s\".";
    static constexpr const char* kWebsite = "https://www.brackwen.com/vantorel";
    static constexpr int kSidePanelWidth = 214;

    // The constructor's settings (MainFrameCore), then the window: splash,
    // menu, bars, the DAQ and the processing chain. The start-up that follows
    // the first sizing (views, today's day, timers, Activities screen,
    // station-ID prompt, autostart) runs from the event loop once the window
    // shows, or from RunStartup.
    explicit CMainFrame(const FrameOptions& options = FrameOptions{});
    ~CMainFrame() override;

    // The one-time start-up; nothing after the first call.
    void RunStartup();
    // The program is to close (a signal): what the start-up has still to do
    // is not done.
    void RequestClose() { m_bCloseRequested = true; }
    bool IsStartupDone() const { return m_bStartupDone; }

    // --- the frame window (MainFrame.cpp) ---
    void RecalcLayout();
    void OnClose(wxCloseEvent& event);
    void ReportLostSeconds();
    void OnSysColorChange(wxSysColourChangedEvent& event);
    // A utility window closed itself: its toggle closes it and records its
    // placement.
    void OnClosingUtility(wxWindow* window);
    // Placement of a window slot (type 0 main window, 6..11 utility windows).
    void SaveWindowPlacement(int type);
    void RestoreWindowPlacement(int type);
    PixelRect GetDefaultWindowRect(int type) const;
    PixelRect GetSavedWindowRect(int type) const;
    // The wx window of a slot's window, or null.
    wxWindow* GetSlotWindow(int type) const;
    DesktopSize Desktop() const;
    // The part of the main screen that windows may take (screen pixels): the
    // whole screen less the desktop's panels, where a window manager says.
    PixelRect WorkArea() const;
    // Sends a frame command as a menu or an accelerator does.
    void SendCommand(int id);
    bool IsFrameTimerRunning(int id) const;
    int GetFrameTimerInterval(int id) const;

    // --- views and display modes (MainFrameViews.cpp) ---
    void CreateViews();
    void CreateSpectrumPlot(int index);
    void CreateTimeHistoryPlot(int index);
    void DestroySpectrumPlot(int index);
    void OnCloseAllPlots();
    void ShowSpectrumView();
    void ShowTimeHistoryView();
    void ShowActivitiesView() override;
    void UpdateViewVisibility();
    void UpdateWindowTitle() override;

    // --- frame commands (MainFrameCommands.cpp) ---
    void OnStartMeasurements();
    void OnStopMeasurements();
    void OnSetStorageLocations();
    void OnRefreshCurrentFile();
    void OnRefreshAllFiles();
    void OnHelpContents();
    void OnLicenseAgreement();
    // Openers of the licence started and not yet ended (their failure is
    // reported as they end).
    static int LicenceOpenersRunning();
    void OnGoToWebsite();
    void UpdateUtilityMenuChecks();
    void OnStationInformation();
    void OnAbout();
    // Shows a help topic by its context number; a message when no help file
    // is installed.
    void ShowHelpTopic(int context);
    // The help window's controller once a topic has been shown; null before.
    wxHtmlHelpController* HelpController() const { return m_pHelp; }

    // --- settings dialogs (their own families' files) ---
    // app/ProcessingSettingsSheet.cpp: the sheet on a start page (-1: the
    // page last left with OK).
    void ShowProcessingSettings(int startPage);
    // app/StorageLocationsDialogs.cpp: the storage-locations dialog of the
    // edition on m_Paths; true on OK.
    bool RunSetPathsDialog();
    // app/ConfigurationFiles.cpp: species and configuration files.
    void OnLoadSpeciesFile();
    void OnSaveSpeciesFile();
    void OnSaveConfiguration();
    void OnLoadConfiguration();
    // Loads a configuration file as the start-up's command line asks (it also
    // creates the views).
    void LoadConfigurationFile(const std::filesystem::path& path);
    // After a load: the input, the processing chain and the plots made again
    // from the settings now in force.
    void RebuildAfterLoad();
    // MainFrameDialogs.cpp: the plot options sheet on the history page (kind 1) or
    // on a channel's spectrum page (kind 2), as the plots' commands open it.
    void OnPlotOptions();
    void RunPlotOptions(int kind, int channel);
    void OnZeverSettings();
    void OnAdvancedDataLogging();

    // --- utility windows and printing (MainFrameUtilities.cpp) ---
    // Prints the current plot.
    void OnPrintPlot();
    // The analysis views' toggles and refreshes.
    void OnPeakFrequency();
    void OnPeakLevel();
    void OnAverageLevel();
    void OnEnvironmental();
    void OnCloseAllUtilities();
    void RefreshUtilityWindows() override;
    void RelayoutUtilityWindows() override;
    void OnLightSpectrum();

    // --- Station Viewer (MainFrameDialogs.cpp, MainFrameReports.cpp) ---
    void OnCompositeEmailAlerts();
    void OnMonthlyReport();
    void OnEventReport();

    // --- the window parts ---
    CSidebar* m_Sidebar = nullptr;
    CToolbar2* m_Toolbar = nullptr;
    CStatusbar* m_Statusbar = nullptr;
    wxMenuBar* m_Menu = nullptr;
    std::array<TTessalPlot*, 2> m_PSpectrumPlot{};
    std::array<TSeriesPlot*, kHistorySeries> m_PHistoryPlot{};
    CActivityScreen* m_PActivityScreen = nullptr;
    // Peak frequency, peak level, average level, environmental.
    std::array<CAnalysisView*, 4> m_PAnalysisView{};
    CLightSpectrumPlot* m_PLightSpectrumPlot = nullptr;
    CSigGen* m_PSigGen = nullptr;  // never opened from a control
    // MainFrameUtilities.cpp: the generator's settings (at their defaults at
    // every start; only the lock flag is kept), and the panel's toggle
    // (command 57811), which only code and tests reach.
    std::array<SigGenChannelSettings, 2> m_SigGenChannel{};
    SigGenOutputLevel m_SigGenOutputLevel;
    void OnSignalGenerator();

    // --- DayHistoryViews ---
    void RefreshHistoryPlot(int index, float second) override;
    void SetCurrentValues(const HistoryRecord& record) override;
    void SetCalendarDate(std::int64_t date) override;

    // The answers to the views' questions (FrameViewHosts.cpp).
    FrameViewHosts& ViewHosts() { return *m_pViewHosts; }

protected:
    // --- MainFrameCore's window operations ---
    void SetFrameTimer(int id, int milliseconds) override;
    void KillFrameTimer(int id) override;
    void UpdateStatusbar(int kind) override;
    void UpdateSidebarButtons() override;
    void BindSpectrumPlots() override;
    void RefreshSpectrumPlots(float timeOfDay) override;
    void ResetSpectrumPlots() override;
    void MarkSpectrumPlots(bool running) override;
    void RecalculateHistoryPlot(int index) override;
    void SetHistoryPlotTimeWindow(int index, float start, float end) override;
    void ShowTimedMessage(const std::string& text) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    // MainFrameUtilities.cpp
    void StopGeneratorOutput() override;

private:
    // Opens the help book in the controller (made on first use) and lets
    // display choose the page; a message when no help file is installed.
    void ShowHelp(const std::function<void(wxHtmlHelpController& help)>& display);
    void OnCreateFrame();
    void CreateMenus();
    void BindCommands();
    void OnSize(wxSizeEvent& event);
    void OnTimerEvent(wxTimerEvent& event);
    void OnMenuCommand(wxCommandEvent& event);
    void OnClosingUtilityEvent(wxCommandEvent& event);
    void TrackNormalRect();
    void ShowPlotView(std::int16_t mode);

    FrameOptions m_Options;
    std::unique_ptr<FrameViewHosts> m_pViewHosts;
    std::map<int, std::unique_ptr<wxTimer>> m_Timers;
    bool m_bStartupDone = false;
    bool m_bClosing = false;
    bool m_bCloseRequested = false;
    int m_nWaitCursors = 0;
    wxRect m_NormalRect;  // the main window's last restored rectangle
    std::unique_ptr<platform::SoundCardWatcher> m_pCardWatcher;
    wxHtmlHelpController* m_pHelp = nullptr;
};

// The one frame of the program, or null (before it exists and after it went).
CMainFrame* GetMainFrame();

// Prints spectrum plot plotIndex (0 or 1; any other index, or a plot that
// does not exist, gives a job without a page). Monitoring is stopped for the
// job and started again afterwards when it ran (MainFrameUtilities.cpp).
void PrintPlots(CMainFrame& frame, int plotIndex, bool prompt);

// Starts (run true) or stops one of the frame's running activities.
void SetActivityRunning(CMainFrame& frame, std::int32_t bit, bool run);
