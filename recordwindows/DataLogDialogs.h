#pragma once
// The Advanced Data Logging sheet: one page per channel that has a
// per-second analyser, on which the user enables logging, picks the values
// and the file name prefix. The sheet works on a copy of the settings; its
// checks and records are the plain functions of records/DataLogSheet.h.

#include "records/DataLogSettings.h"
#include "records/DataLogSheet.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class wxCheckBox;
class wxCheckListBox;
class wxTextCtrl;

// What the sheet needs of the frame.
struct DataLogSheetContext {
    int ChannelProcessing = 0;
    std::int32_t MicrophoneRefUnits = 0;        // 10: the page is titled "Hydrophone"
    std::array<std::string, 2> ChannelNames;    // the calibration records' channel names
    std::function<std::filesystem::path()> LogFolder;  // the data-logging folder now
    std::function<void()> SetStorageLocations;  // the frame's storage-locations dialog
    std::function<void(int context)> ShowHelp;
};

// Dialog 197 "Data Logging setup", bound to one channel's settings.
class CDataLogSetupDlg : public wxPanel {
public:
    enum { IDC_OPEN_FOLDER = 3, IDC_SET_FOLDER = 4, IDC_ENABLE = 2156, IDC_PREFIX = 2317, IDC_ITEMS = 2318 };
    static constexpr const char* kCannotOpenFolderText = "The data logging folder cannot be opened:\r\r     %s";

    CDataLogSetupDlg(wxWindow* parent, DataLogChannel* channel, int channelNumber, const DataLogSheetContext& context);

    int GetChannel() const { return m_nChannel; }
    // Shows the channel's settings again (after Defaults).
    void Refill();
    // What the page holds now.
    DataLogPageFields Fields() const;

    wxCheckBox* GetEnableBox() const { return m_pEnable; }
    wxCheckListBox* GetItemList() const { return m_pItems; }
    wxTextCtrl* GetPrefixEdit() const { return m_pPrefix; }
    // The folder button: the data-logging folder in the desktop's file
    // manager (no shell); a message when it does not exist or cannot be shown.
    void OnOpenFolder(wxCommandEvent& event);

private:
    void FillList();
    void StoreListChecks();
    void ApplyEnableState();
    void OnEnable(wxCommandEvent& event);

    DataLogChannel* m_pChannel;
    int m_nChannel;
    const DataLogSheetContext& m_Context;
    std::vector<DataLogListEntry> m_Entries;
    wxCheckBox* m_pEnable = nullptr;
    wxCheckListBox* m_pItems = nullptr;
    wxTextCtrl* m_pPrefix = nullptr;
};

// The sheet "Advanced Data Logging" over a copy of the settings.
class CDataLoggingMainDlg : public wxPropertySheetDialog {
public:
    enum { IDC_DEFAULTS = 301, IDC_HELP = 303 };
    static constexpr int kHelpContext = 430;

    CDataLoggingMainDlg(wxWindow* parent, DataLogSettings* settings, DataLogSheetContext context);

    int GetPageCount() const;
    CDataLogSetupDlg* GetPage(int index) const;
    // OK: each page in order stored into the settings; the first refusal is
    // shown with its page brought forward. Returns whether all passed.
    bool AcceptPages();
    // The Defaults button on the page shown.
    void ApplyDefaults();

private:
    void OnOk(wxCommandEvent& event);

    DataLogSettings* m_pSettings;
    DataLogSheetContext m_Context;
    std::vector<CDataLogSetupDlg*> m_Pages;
};
