#pragma once
// The Zadu@rov dialogs built in code: the settings dialog (CZeverConfigDialog,
// dialog 218) with the automatic upload and the manual range upload, and the
// account dialog (CZeverAccountInfoDialog, dialog 224) with the connection
// test. Both edit a copy and compare with the frame's saved settings on
// Cancel; the connection test and the upload run on a worker behind a
// progress dialog with Cancel. Station edition, window thread.

#include "records/ZeverSettingsEditing.h"

#include <wx/dialog.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

class CDateControl;
class wxCheckBox;
class wxTextCtrl;

// Keeps the window responsive while a worker runs: a modal progress dialog
// with Cancel, pulsed every 100 ms. Returns the wait step for the worker
// functions; the dialog lives as long as the returned step.
ZeverWaitStep ProgressWaitStep(wxWindow* parent, const char* text);

class CZeverAccountInfoDialog : public wxDialog {
public:
    enum : int { IDC_URL = 2404, IDC_USER = 2405, IDC_PASSWORD = 2406, IDC_TEST = 2305, IDC_SHOW = 2446 };

    // saved: the frame's settings, which Cancel compares with; inProgress:
    // the upload's flag, which the test takes while it runs.
    CZeverAccountInfoDialog(wxWindow* parent, ZeverSettings* edited, const ZeverSettings& saved,
                            std::atomic<bool>& inProgress, ZeverConnectionOptions options);
    ZeverAccountFields ReadFields() const;
    bool AcceptFields();
    // Cancel: true (and the dialog ends) unless the user keeps the changes.
    bool CancelChanges();
    void TestConnection();
    void SetWaitStep(ZeverWaitStep wait) { m_Wait = std::move(wait); }

private:
    ZeverSettings* m_pEdited;
    const ZeverSettings& m_Saved;
    std::atomic<bool>& m_InProgress;
    ZeverConnectionOptions m_Options;
    ZeverWaitStep m_Wait;  // tests replace the progress dialog
};

class CZeverConfigDialog : public wxDialog {
public:
    enum : int {
        IDC_AUTO_UPLOAD = 2156,
        IDC_UPLOAD = 2305,
        IDC_START = 2401,
        IDC_END = 2402,
        IDC_TRANSACTION_LOG = 2440,
        IDC_ACCOUNT = 2441,
        IDC_STATION = 2450,
    };

    CZeverConfigDialog(wxWindow* parent, ZeverSettings* edited, const ZeverSettings& saved, const StationInfo& station,
                       ZeverDailyUpload& upload, ZeverUploadContext context);
    void ReadControls();
    bool CancelChanges();
    void UploadSelectedDates();
    void OpenTransactionLog();
    void AccountSettings();
    CDateControl* GetStartPicker() const;
    CDateControl* GetEndPicker() const;
    void SetWaitStep(ZeverWaitStep wait) { m_Wait = std::move(wait); }

private:
    ZeverSettings* m_pEdited;
    const ZeverSettings& m_Saved;
    StationInfo m_Station;
    ZeverDailyUpload& m_Upload;
    ZeverUploadContext m_Context;
    ZeverWaitStep m_Wait;
};
