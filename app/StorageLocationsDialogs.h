#pragma once
// The storage-location dialogs built in code: the station's "Set File
// Storage Locations" (CSetPathsDlg, dialog 158) and the Station Viewer's "Set
// Station File Locations" (CSetPathsViewerDlg, dialog 159), over the plain
// functions of StorageLocations.h. Each edits the PathSettings record it was
// given and changes it only when OK succeeds. Window thread.

#include "framecore/StorageLocations.h"
#include "platform/FileWorker.h"

#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <optional>

class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

// The folder browser: the chosen folder, or nullopt when cancelled. Tests
// replace it.
using FolderBrowser = std::function<std::optional<std::filesystem::path>(wxWindow* parent, const char* title,
                                                                          const std::filesystem::path& start)>;
std::optional<std::filesystem::path> BrowseForFolder(wxWindow* parent, const char* title,
                                                     const std::filesystem::path& start);

// The file work of "Test": NetworkTestFileWritable unless replaced. Tests
// replace it with a stand-in for a folder that hangs; returns the one it
// replaces. Window thread.
using NetworkFolderCheck = std::function<bool(const std::string& folderText)>;
NetworkFolderCheck SetNetworkFolderCheck(NetworkFolderCheck check);

// Shown beside "Test" while a test runs.
inline constexpr const char* kNetworkTestRunningText = "Testing...";

// "Test" of either dialog. The test runs on a worker of its own, since a
// network folder that stopped answering can hold its open in the kernel for
// minutes, and the window thread runs the measurements: meanwhile the
// button is off, "Testing..." shows beside it and the dialog stays usable;
// the result box comes when the test ends. A test still running when the
// dialog closes is given up, its result dropped.
class NetworkFolderTest {
public:
    NetworkFolderTest(wxDialog* dialog, int edit, int button) : m_pDialog(dialog), m_nEdit(edit), m_nButton(button) {}
    // The status text, made once in parent beside the button.
    wxStaticText* MakeStatus(wxWindow* parent);
    wxStaticText* GetStatus() const { return m_pStatus; }
    // Starts a test of the edit's folder; nothing while one runs.
    void Start();
    bool IsRunning() const { return m_Worker.IsBusy(); }

private:
    void Finish(bool writable);

    wxDialog* m_pDialog;
    int m_nEdit;
    int m_nButton;
    wxStaticText* m_pStatus = nullptr;
    // Waits this long at the dialog's end for a test about to finish.
    platform::FileWorker m_Worker{std::chrono::milliseconds(250)};
};

class CSetPathsDlg : public wxDialog {
public:
    enum : int {
        IDC_LOG = 1989,
        IDC_ENABLE_NETWORK = 2156,
        IDC_NETWORK = 1986,
        IDC_INTERVAL = 1987,
        IDC_TEST = 2305,
        IDC_SELECT = 2306,
        IDC_OVERLAY = 1988,
        IDC_TEMP = 1984,
        IDC_SPECIES = 1985,
        IDC_DEFAULTS = 1994,
        IDC_SET_OR_CREATE = 2273,
    };
    CSetPathsDlg(wxWindow* parent, PathSettings* paths, std::filesystem::path dataRoot);

    StationPathFields ReadFields() const;
    void ShowFields(const StationPathFields& fields);
    // OK: true (and the dialog ends) when the record was accepted.
    bool AcceptFields();
    const NetworkFolderTest& GetNetworkTest() const { return m_Test; }

private:
    void UpdateNetworkControls();

    PathSettings* m_pPaths;
    std::filesystem::path m_DataRoot;
    FolderBrowser m_Browser = BrowseForFolder;
    NetworkFolderTest m_Test{this, IDC_NETWORK, IDC_TEST};
};

class CSetPathsViewerDlg : public wxDialog {
public:
    enum : int {
        IDC_NETWORK = 1986,
        IDC_SELECT = 2306,
        IDC_TEST = 2305,
        IDC_ENABLE_REFRESH = 2396,
        IDC_INTERVAL = 2397,
        IDC_TEMP = 1984,
        IDC_CONFIG = 1985,
    };
    CSetPathsViewerDlg(wxWindow* parent, PathSettings* paths);

    ViewerPathFields ReadFields() const;
    void ShowFields(const ViewerPathFields& fields);
    bool AcceptFields();
    const NetworkFolderTest& GetNetworkTest() const { return m_Test; }

private:
    PathSettings* m_pPaths;
    FolderBrowser m_Browser = BrowseForFolder;
    NetworkFolderTest m_Test{this, IDC_NETWORK, IDC_TEST};
};
