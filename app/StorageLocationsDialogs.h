#pragma once
// The storage-location dialogs built in code: the station's "Set File
// Storage Locations" (CSetPathsDlg, dialog 158) and the Station Viewer's "Set
// Station File Locations" (CSetPathsViewerDlg, dialog 159), over the plain
// functions of StorageLocations.h. Each edits the PathSettings record it was
// given and changes it only when OK succeeds. Window thread.

#include "app/StorageLocations.h"

#include <wx/dialog.h>

#include <filesystem>
#include <functional>
#include <optional>

class wxCheckBox;
class wxTextCtrl;

// The folder browser: the chosen folder, or nullopt when cancelled. Tests
// replace it.
using FolderBrowser = std::function<std::optional<std::filesystem::path>(wxWindow* parent, const char* title,
                                                                          const std::filesystem::path& start)>;
std::optional<std::filesystem::path> BrowseForFolder(wxWindow* parent, const char* title,
                                                     const std::filesystem::path& start);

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
    void SetFolderBrowser(FolderBrowser browser) { m_Browser = std::move(browser); }

private:
    void UpdateNetworkControls();

    PathSettings* m_pPaths;
    std::filesystem::path m_DataRoot;
    FolderBrowser m_Browser = BrowseForFolder;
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
    void SetFolderBrowser(FolderBrowser browser) { m_Browser = std::move(browser); }

private:
    PathSettings* m_pPaths;
    FolderBrowser m_Browser = BrowseForFolder;
};
