#pragma once
// The About box (dialog 100), also the three-second splash at start-up, and
// the station information dialog (dialog 199) that edits the station's ID,
// name and company.

#include "records/StationInfo.h"

#include <wx/dialog.h>
#include <wx/timer.h>

class CToolBtn;
class wxButton;
class wxStaticText;
class wxTextCtrl;

class CAboutDialog : public wxDialog {
public:
    static constexpr int kSplashTimer = 211;
    static constexpr int kVersionStatic = 1813;
    static constexpr const char* kVersion = "4.5.0.7";

    // splash: closes itself after splashMilliseconds.
    CAboutDialog(wxWindow* parent, const StationInfo* station, bool splash, int splashMilliseconds = 3000);

    // The version text: product name, a line break, "Version 4.5.0.7", and the
    // lines after it.
    static wxString VersionText();

private:
    void OnSplashTimer(wxTimerEvent& event);
    void OnOk(wxCommandEvent& event);

    bool m_bSplash;
    bool m_bPainted = false;
    wxTimer m_Timer;
};

class CStationInfoDlg : public wxDialog {
public:
    enum : int { IDC_STATION_ID = 2358, IDC_STATION_NAME = 2359, IDC_COMPANY = 1815, IDC_CHANGE_ID = 2305 };
    static constexpr const char* kChangeIdQuestion =
        "The Station ID names this station's day files and e-mails.  Do you really want to change it?";

    // Edits *station in place on OK.
    CStationInfoDlg(wxWindow* parent, StationInfo* station);

    // OK's check: stores the fields in the station and returns true, or shows
    // the refusal and returns false (the dialog stays open).
    bool AcceptFields();

    wxTextCtrl* GetIdEdit() const { return m_pId; }
    wxTextCtrl* GetNameEdit() const { return m_pName; }
    wxButton* GetChangeButton() const { return m_pChange; }

private:
    void OnChangeId(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    StationInfo* m_pStation;
    wxTextCtrl* m_pId = nullptr;
    wxTextCtrl* m_pName = nullptr;
    wxTextCtrl* m_pCompany = nullptr;
    wxButton* m_pChange = nullptr;
};
