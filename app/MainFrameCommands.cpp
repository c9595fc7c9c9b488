// The frame's menus, accelerators and commands: monitoring start and stop,
// storage locations, the Station Viewer's file refresh, help and documents,
// the station identity and the About box.

#include "app/MainFrame.h"

#include "app/AboutDialog.h"
#include "framecore/StationIdentity.h"
#include "app/Sidebar.h"
#include "app/Toolbar.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "recordwindows/ActivityScreen.h"

#include <wx/accel.h>
#include <wx/bookctrl.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/menu.h>
#include <wx/mimetype.h>
#include <wx/process.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include <memory>
#include <vector>

namespace {

// The help frame's settings, held in memory only: the program keeps no help
// settings between runs. A base of the controller below so that it outlives
// the controller's own destructor, which writes the frame's settings back.
struct HelpFrameSettings {
    // Owns the settings; the controller gets only a bare pointer to them, so they must not be
    // freed or replaced while the controller lives.
    std::unique_ptr<wxFileConfig> Settings;
    explicit HelpFrameSettings(wxSize size) {
        // A config read from a stream has no file behind it, so what the help frame writes into it
        // stays in memory.
        wxStringInputStream none("");
        Settings = std::make_unique<wxFileConfig>(none);
        // The toolkit's help frame takes its first width and height from these two keys. Their
        // group must stay the same as the root path given to UseConfig in the constructor below,
        // or the size is not found.
        Settings->Write("/Help/hcW", size.x);
        Settings->Write("/Help/hcH", size.y);
    }
};

// The help frame is made at its size, wide enough for the contents' titles
// beside a topic, and laid out before it is shown: the toolkit's help window
// comes out of its making 20 x 20, its notebook pages unsized; shown like
// that, its scroll bars are squeezed and the toolkit complains.
class SizedHelpController : private HelpFrameSettings, public wxHtmlHelpController {
public:
    SizedHelpController(wxWindow* parent, wxSize size)
        : HelpFrameSettings(size), wxHtmlHelpController(wxHF_DEFAULT_STYLE, parent) {
        // Must happen before the first topic is shown: the frame is made then and reads its size
        // from these settings.
        UseConfig(Settings.get(), "/Help");
    }

protected:
    // Called by the toolkit when it first needs the help frame. The base class makes the frame as
    // usual, and only its sizes are put right before it is handed back.
    wxHtmlHelpFrame* CreateHelpFrame(wxHtmlHelpData* data) override {
        wxHtmlHelpFrame* frame = wxHtmlHelpController::CreateHelpFrame(data);
        if (wxWindow* window = frame->GetHelpWindow(); window != nullptr) {
            // The order matters: Layout shares out the size the window has at that moment, and
            // LayOutPages measures each page by a book that must already have its size.
            window->SetSize(frame->GetClientSize());
            window->Layout();
            LayOutPages(window);
        }
        return frame;
    }
    // Each page at about its size (the book's own allocation on showing
    // trims it to below the tabs).
    static void LayOutPages(wxWindow* window) {
        // The notebook is found by its type anywhere in the window tree, so the code does not
        // depend on how the toolkit nests its panels. Windows of other types are only passed
        // through.
        if (auto* book = dynamic_cast<wxBookCtrlBase*>(window); book != nullptr) {
            for (std::size_t i = 0; i < book->GetPageCount(); ++i) {
                book->GetPage(i)->SetSize(book->GetClientSize());
                book->GetPage(i)->Layout();
            }
        }
        // The children come after the pages of this window are sized, so a book nested in a page
        // is measured inside a parent that already has its size.
        for (wxWindow* child : window->GetChildren()) LayOutPages(child);
    }
};

// The help files of the data folder installed with the program.
std::filesystem::path HelpFile(const std::filesystem::path& programFile) {
    // Without an installed data folder the result is an empty path, which ShowHelp treats like a
    // missing help file.
    const auto data = platform::InstallDataFolder(programFile);
    if (!data) return {};
    return *data / "help" / "Vantorel.hhp";
}

}  // namespace

// Builds one of two menu sets, for the station or for the Station Viewer, and a key table to
// match. Item ids go through ToMenuItemId, and OnMenuCommand turns them back with FromMenuItemId;
// an item added with a bare id would miss that pairing.
void CMainFrame::CreateMenus() {
    m_Menu = new wxMenuBar();
    auto* file = new wxMenu();
    file->Append(ToMenuItemId(ID_SET_STORAGE_LOCATIONS), "Set Storage Locations...");
    auto* help = new wxMenu();
    help->Append(ToMenuItemId(ID_HELP_CONTENTS), "&Contents...\tF1");
    help->Append(ToMenuItemId(ID_LICENSE_AGREEMENT), "&License Agreement...");
    help->AppendSeparator();
    help->Append(ToMenuItemId(ID_GO_TO_WEBSITE), "Go To Website");

    if (!IsStationViewer()) {
        auto* settings = new wxMenu();
        settings->Append(ToMenuItemId(ID_PROCESSING_SETTINGS), "Processing Settings...\tF3");
        settings->Append(ToMenuItemId(ID_PLOT_OPTIONS), "Plot Options...\tF4");
        settings->AppendSeparator();
        settings->Append(ToMenuItemId(ID_ZEVER_SETTINGS), "Zadu@rov Settings");
        auto* utilities = new wxMenu();
        // These five are check items because each stands for a window that is open or not;
        // UpdateUtilityMenuChecks sets the marks. The viewer's menus below do not have them.
        utilities->AppendCheckItem(ToMenuItemId(ID_PEAK_FREQUENCY), "Peak &Frequency");
        utilities->AppendCheckItem(ToMenuItemId(ID_PEAK_LEVEL), "&Peak Level");
        utilities->AppendCheckItem(ToMenuItemId(ID_AVERAGE_LEVEL), "&Average Level");
        utilities->AppendCheckItem(ToMenuItemId(ID_ENVIRONMENTAL), "&Environmental");
        utilities->AppendCheckItem(ToMenuItemId(ID_LIGHT_SPECTRUM), "Light Spectrum");
        utilities->AppendSeparator();
        utilities->Append(ToMenuItemId(ID_ADVANCED_DATA_LOGGING), "Advanced Data &Logging");
        utilities->AppendSeparator();
        utilities->Append(ToMenuItemId(ID_CLOSE_ALL_UTILITIES), "&Close All Utilities");
        help->AppendSeparator();
        help->Append(ToMenuItemId(ID_STATION_INFORMATION), "Station Information...");
        help->AppendSeparator();
        help->Append(ToMenuItemId(ID_APP_ABOUT), "&About Vantorel");
        m_Menu->Append(file, "&File");
        m_Menu->Append(settings, "&Settings");
        m_Menu->Append(utilities, "&Utilities");
        m_Menu->Append(help, "&Help");
    } else {
        file->AppendSeparator();
        file->Append(ToMenuItemId(ID_REFRESH_CURRENT_FILE), "Refresh Current File \tF5");
        file->Append(ToMenuItemId(ID_REFRESH_ALL_FILES), "Refresh All Files");
        auto* settings = new wxMenu();
        settings->Append(ToMenuItemId(ID_PLOT_OPTIONS), "Plot Options...\tF4");
        settings->Append(ToMenuItemId(ID_COMPOSITE_EMAIL_ALERTS), "Composite Email Alerts...");
        auto* config = new wxMenu();
        config->Append(ToMenuItemId(ID_SAVE_CONFIGURATION), "Save Configuration");
        config->Append(ToMenuItemId(ID_LOAD_CONFIGURATION), "Load Configuration");
        auto* reports = new wxMenu();
        reports->Append(ToMenuItemId(ID_MONTHLY_REPORT), "Monthly...");
        reports->Append(ToMenuItemId(ID_EVENT_REPORT), "Event...");
        help->AppendSeparator();
        help->Append(ToMenuItemId(ID_APP_ABOUT), "&About Vantorel");
        m_Menu->Append(file, "&File");
        m_Menu->Append(settings, "&Settings");
        m_Menu->Append(config, "&Config");
        m_Menu->Append(reports, "&Reports");
        m_Menu->Append(help, "&Help");
    }
    // From here the frame owns the menu bar, and the bar owns the menus appended to it; m_Menu is
    // only a pointer for later look-ups and must not be deleted.
    SetMenuBar(m_Menu);

    // F1, F3, F4 and F5 repeat the keys named in the menu texts and must be changed together with
    // them. Alt+R, Alt+S and Ctrl+F7 lead to commands that have no item in these menus.
    std::vector<wxAcceleratorEntry> keys;
    keys.emplace_back(wxACCEL_NORMAL, WXK_F1, ToMenuItemId(ID_HELP_CONTENTS));
    keys.emplace_back(wxACCEL_NORMAL, WXK_F4, ToMenuItemId(ID_PLOT_OPTIONS));
    if (!IsStationViewer()) {
        keys.emplace_back(wxACCEL_NORMAL, WXK_F3, ToMenuItemId(ID_PROCESSING_SETTINGS));
        keys.emplace_back(wxACCEL_ALT, 'R', ToMenuItemId(ID_START_MEASUREMENTS));
        keys.emplace_back(wxACCEL_ALT, 'S', ToMenuItemId(ID_STOP_MEASUREMENTS));
        keys.emplace_back(wxACCEL_CTRL, WXK_F7, ToMenuItemId(ID_SAVE_SPECIES_FILE));
    } else {
        keys.emplace_back(wxACCEL_NORMAL, WXK_F5, ToMenuItemId(ID_REFRESH_CURRENT_FILE));
    }
    // The table copies the entries, so the local vector may go when the method ends.
    SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(keys.size()), keys.data()));
}

void CMainFrame::BindCommands() {
    // Bound without an id, so every menu event reaching the frame arrives at one handler, which
    // passes on the ids it does not know.
    Bind(wxEVT_MENU, &CMainFrame::OnMenuCommand, this);
    // GTK hands Alt+S and Alt+R to the menu bar's mnemonics ("&Settings",
    // "&Reports") before any accelerator: the station's start and stop keys
    // are taken here first.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        // In the viewer the keys are left alone, so Alt+S and Alt+R still open its Settings and
        // Reports menus.
        if (!IsStationViewer()) {
            // The comparison is exact: Alt+S is taken, but Alt+Shift+S or Ctrl+Alt+S goes on as an
            // ordinary key.
            if (event.GetModifiers() == wxMOD_ALT) {
                const int key = event.GetKeyCode();
                if (key == 'S' || key == 's') {
                    SendCommand(ID_STOP_MEASUREMENTS);
                    // Returning without Skip uses the key up; otherwise the Settings menu would
                    // open as well as the measurements stopping.
                    return;
                }
                if (key == 'R' || key == 'r') {
                    SendCommand(ID_START_MEASUREMENTS);
                    return;
                }
            }
        }
        // Every key not taken above must be skipped, or the windows of the frame would get no
        // keyboard input.
        event.Skip();
    });
}

void CMainFrame::SendCommand(int id) {
    wxCommandEvent event(wxEVT_MENU, ToMenuItemId(id));
    event.SetEventObject(this);
    // The event is handled at once and not queued: when SendCommand returns, the command's handler
    // has already run.
    ProcessWindowEvent(event);
}

// The single way from menus, keys and SendCommand to the command methods. SendCommand can bring
// any id, whatever the menus offer, so commands tied to one edition are checked here again;
// starting and stopping check the edition in their own methods.
void CMainFrame::OnMenuCommand(wxCommandEvent& event) {
    switch (FromMenuItemId(event.GetId())) {
    case ID_START_MEASUREMENTS:
        OnStartMeasurements();
        break;
    case ID_STOP_MEASUREMENTS:
        OnStopMeasurements();
        break;
    case ID_PROCESSING_SETTINGS:
        if (!IsStationViewer()) ShowProcessingSettings(-1);
        break;
    case ID_PLOT_OPTIONS:
        OnPlotOptions();
        break;
    case ID_ZEVER_SETTINGS:
        if (!IsStationViewer()) OnZeverSettings();
        break;
    case ID_SET_STORAGE_LOCATIONS:
        OnSetStorageLocations();
        break;
    case ID_PEAK_FREQUENCY:
        OnPeakFrequency();
        break;
    case ID_PEAK_LEVEL:
        OnPeakLevel();
        break;
    case ID_AVERAGE_LEVEL:
        OnAverageLevel();
        break;
    case ID_ENVIRONMENTAL:
        OnEnvironmental();
        break;
    case ID_LIGHT_SPECTRUM:
        OnLightSpectrum();
        break;
    case ID_ADVANCED_DATA_LOGGING:
        if (!IsStationViewer()) OnAdvancedDataLogging();
        break;
    case ID_CLOSE_ALL_UTILITIES:
        OnCloseAllUtilities();
        break;
    case ID_HELP_CONTENTS:
        OnHelpContents();
        break;
    case ID_LICENSE_AGREEMENT:
        OnLicenseAgreement();
        break;
    case ID_GO_TO_WEBSITE:
        OnGoToWebsite();
        break;
    case ID_STATION_INFORMATION:
        OnStationInformation();
        break;
    case ID_APP_ABOUT:
        OnAbout();
        break;
    case ID_SAVE_SPECIES_FILE:
        if (!IsStationViewer()) OnSaveSpeciesFile();
        break;
    case ID_CLOSE_ALL_PLOTS:
        OnCloseAllPlots();
        break;
    case ID_PRINT_PLOT:
        OnPrintPlot();
        break;
    case ID_REFRESH_CURRENT_FILE:
        if (IsStationViewer()) OnRefreshCurrentFile();
        break;
    case ID_REFRESH_ALL_FILES:
        if (IsStationViewer()) OnRefreshAllFiles();
        break;
    case ID_COMPOSITE_EMAIL_ALERTS:
        if (IsStationViewer()) OnCompositeEmailAlerts();
        break;
    case ID_MONTHLY_REPORT:
        if (IsStationViewer()) OnMonthlyReport();
        break;
    case ID_EVENT_REPORT:
        if (IsStationViewer()) OnEventReport();
        break;
    case ID_SAVE_CONFIGURATION:
        if (IsStationViewer()) OnSaveConfiguration();
        break;
    case ID_LOAD_CONFIGURATION:
        if (IsStationViewer()) OnLoadConfiguration();
        break;
    default:
        // Lets other handlers see an id that is not the frame's.
        event.Skip();
        break;
    }
}

void CMainFrame::OnStartMeasurements() {
    if (!IsStationViewer()) StartInput();
}

void CMainFrame::OnStopMeasurements() {
    if (!IsStationViewer()) {
        StopInput();
        StopGeneratorOutput();
    }
}

void CMainFrame::OnSetStorageLocations() {
    // The return to the Activities screen is held off while the dialog is open and is armed again
    // at the end, whether the dialog was accepted or cancelled.
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    if (!IsStationViewer()) {
        if (RunSetPathsDialog()) {
            // The dialog works on m_Paths itself; after OK the accepted values are copied, stored
            // in the profile and passed on to the history.
            m_SavedPaths = m_Paths;
            SavePathsProfile(m_szProfilePath);
            ApplySettingsToHistory();
        }
    } else {
        KillFrameTimer(IDT_VIEWER_REFRESH);
        // Copied before the dialog runs, because the dialog changes m_Paths; without the copy a
        // new network folder could not be told from the old one.
        const std::filesystem::path networkFolder = m_Paths.NetworkLogFolder;
        if (!RunSetPathsDialog()) {
            // Cancelled: the refresh stopped above goes on with a full new interval. The setting
            // is in minutes and the timer in milliseconds, so 5 gives 300000.
            if (m_Paths.EnableViewerRefresh) SetFrameTimer(IDT_VIEWER_REFRESH, m_Paths.ViewerRefreshInterval * 60000);
        } else {
            ApplySettingsToHistory();
            // The station list depends on the network folder, so it is read again only when that
            // folder has changed.
            if (m_Paths.NetworkLogFolder != networkFolder && m_Sidebar != nullptr) m_Sidebar->RefreshStationList();
            RedrawHistoryPlots();
            m_SavedPaths = m_Paths;
            SavePathsProfile(m_szProfilePath);
            // If the refresh was switched off in the dialog, the timer simply stays stopped.
            if (m_Paths.EnableViewerRefresh) SetFrameTimer(IDT_VIEWER_REFRESH, m_Paths.ViewerRefreshInterval * 60000);
        }
    }
    // In Activities mode there is nothing to return from, so the timer stays off. The timeout is
    // in seconds: 90 gives 90000 milliseconds.
    if (m_nDisplayMode != DisplayModeActivities) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
}

void CMainFrame::OnRefreshCurrentFile() {
    // The history must have the selected station before either way of reading the day below
    // starts.
    m_History.m_nCurrentStationID = m_nCurrentStationID;
    if (IsStationViewer()) {
        // The shared folder may not answer: the day is read on a worker.
        RequestShownDay(m_History.m_tHistoryShown);
        return;
    }
    // Here the day is read before the call returns, so the plots can be redrawn straight away; the
    // viewer's request above returns without redrawing.
    ReadShownDay(m_History.m_tHistoryShown);
    RedrawHistoryPlots();
}

void CMainFrame::OnRefreshAllFiles() {
    if (m_Sidebar != nullptr) m_Sidebar->RefreshStationList();
}

// The common way to the help for topics and the index. The file is looked for on every call, so a
// missing book gives the message each time, even after the controller was made.
void CMainFrame::ShowHelp(const std::function<void(wxHtmlHelpController& help)>& display) {
    const std::filesystem::path file = HelpFile(m_szExePath);
    std::error_code ec;
    // With the error code, a path that cannot be examined counts as no file and does not throw.
    if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
        platform::ShowMessageBox(kNoHelpText, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return;
    }
    if (m_pHelp == nullptr) {
        // Made once and kept, so the book is added a single time and later calls reuse the same
        // help window.
        m_pHelp = new SizedHelpController(this, FromDIP(wxSize(900, 620)));
        m_pHelp->AddBook(wxFileName(file.string()));
    }
    display(*m_pHelp);
}

void CMainFrame::ShowHelpTopic(int context) {
    ShowHelp([context](wxHtmlHelpController& help) {
        // The topics carry their context ids in the help book's contents; an
        // id the book does not know opens the contents rather than an empty
        // page.
        if (context <= 0 || !help.Display(context)) help.DisplayContents();
    });
}

// F1 opens the help on its index.
void CMainFrame::OnHelpContents() {
    ShowHelp([](wxHtmlHelpController& help) { help.DisplayIndex(); });
}

namespace {

// The desktop's opener of the licence: ends on its own; one that ends with a
// failure (no program takes text documents) is reported. It may outlive the
// frame, so it touches no window.
class LicenceViewer final : public wxProcess {
public:
    // Keeps its own copy of the path, since the failure message may be needed long after
    // OnLicenseAgreement has returned.
    explicit LicenceViewer(std::string licence) : m_licence(std::move(licence)) {}
    // Counted once the process is started: the toolkit ends it then.
    void Started() { ++s_running; }
    // Called by the toolkit when the opener's process ends. The count drops only after the failure
    // has been reported, so LicenceOpenersRunning still includes an opener whose message is being
    // shown. The object frees itself, so nothing may touch a member after the delete.
    void OnTerminate(int, int status) override {
        if (status != 0) ReportNoViewer(m_licence);
        --s_running;
        delete this;
    }
    static int Running() { return s_running; }
    static void ReportNoViewer(const std::string& licence) {
        platform::ShowMessageBox(platform::Format(CMainFrame::kNoTextViewerText, licence.c_str()),
                                 MainFrameCore::kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
    }

private:
    static inline int s_running = 0;
    std::string m_licence;
};

}  // namespace

int CMainFrame::LicenceOpenersRunning() { return LicenceViewer::Running(); }

void CMainFrame::OnLicenseAgreement() {
    const auto data = platform::InstallDataFolder(m_szExePath);
    // Without a data folder the name is taken relative to the current folder, and the check below
    // decides whether it is there.
    const std::filesystem::path licence = data ? *data / "disclaim.txt" : std::filesystem::path("disclaim.txt");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(licence, ec)) {
        platform::ShowMessageBox(platform::Format(kLicenceMissingText, licence.string().c_str()), kCaption,
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
        return;
    }
    const std::optional<std::vector<std::string>> command = platform::OpenDocumentCommand(licence);
    if (!command) {
        // With no command for text documents nothing is started, so the message comes at once and
        // no viewer object is made.
        LicenceViewer::ReportNoViewer(licence.string());
        return;
    }
    // The pointers lead into the strings of command, which must stay unchanged until wxExecute has
    // returned. The null at the end marks the end of the list for wxExecute.
    std::vector<const char*> argv;
    for (const std::string& argument : *command) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    auto* viewer = new LicenceViewer(licence.string());
    // Not started at all (no process could be made): the toolkit never ends
    // the viewer object then, so it is left rather than risk freeing it twice.
    if (wxExecute(argv.data(), wxEXEC_ASYNC, viewer) == 0) {
        LicenceViewer::ReportNoViewer(licence.string());
    } else {
        viewer->Started();
    }
}

void CMainFrame::OnGoToWebsite() { wxLaunchDefaultBrowser(kWebsite); }

// Takes each mark from whether the window exists, not from the item's last click. The toolkit
// flips a check item by itself when it is clicked, so this also puts right a mark whose window did
// not open.
void CMainFrame::UpdateUtilityMenuChecks() {
    if (m_Menu == nullptr) return;
    auto check = [this](int id, bool state) {
        wxMenuItem* item = m_Menu->FindItem(ToMenuItemId(id));
        // The viewer's menus lack these items, so the look-up may give null there; the toolkit
        // also objects to checking an item that is not checkable.
        if (item != nullptr && item->IsCheckable()) item->Check(state);
    };
    check(ID_PEAK_FREQUENCY, m_PAnalysisView[0] != nullptr);
    check(ID_PEAK_LEVEL, m_PAnalysisView[1] != nullptr);
    check(ID_AVERAGE_LEVEL, m_PAnalysisView[2] != nullptr);
    check(ID_ENVIRONMENTAL, m_PAnalysisView[3] != nullptr);
    check(ID_LIGHT_SPECTRUM, m_PLightSpectrumPlot != nullptr);
}

void CMainFrame::OnStationInformation() {
    KillFrameTimer(IDT_REVERT_TO_ACTIVITY);
    // Read again first, so the dialog starts from the stored values and not from what the frame
    // has held since the last read.
    ReadStationInfo(&m_Station);
    // The dialog edits a copy; on Cancel the changes go with it and m_Station is untouched.
    StationInfo edited = m_Station;
    CStationInfoDlg dialog(this, &edited);
    if (dialog.ShowModal() == wxID_OK) WriteStationInfo(edited);
    // Read back after the dialog, so the frame goes on with what is really stored, even if the
    // write did not keep everything.
    ReadStationInfo(&m_Station);
    // The dialog runs its own event loop, in which the frame may have begun to close; plots must
    // not be made nor timers started after that.
    if (m_bClosing) return;
    ApplySettingsToHistory();
    // All history plots are made again before the layout, which then places the new windows; which
    // of them are seen is settled last.
    for (int i = 0; i < kHistorySeries; ++i) CreateTimeHistoryPlot(i);
    RecalcLayout();
    RelayoutUtilityWindows();
    UpdateViewVisibility();
    if (m_nDisplayMode != DisplayModeActivities) {
        SetFrameTimer(IDT_REVERT_TO_ACTIVITY, m_nRevertToActivityTimeoutSecs * 1000);
    }
    if (m_PActivityScreen != nullptr) m_PActivityScreen->RefreshLayout();
}

void CMainFrame::OnAbout() {
    // The dialog is given the frame's own station data by address, not a copy, and is gone when
    // the method returns.
    CAboutDialog about(this, &m_Station, false);
    about.ShowModal();
}
