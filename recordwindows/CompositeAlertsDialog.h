#pragma once
// "Composite Email Alerts": the Station Viewer's dialog over the composite
// alert settings and the alert e-mail addresses, with a composite test
// e-mail. It writes into the caller's copies; the caller takes them over
// after OK.

#include "records/AlertSettings.h"
#include "records/CompositeAlerts.h"
#include "records/StationInfo.h"

#include <wx/dialog.h>

#include <array>
#include <filesystem>

class CTimeOfDayControl;
class wxCheckBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

class CCompositeAlertsDialog : public wxDialog {
public:
    static constexpr int kDialogId = 2411;
    static constexpr const char* kTitle = "Composite Email Alerts";
    static constexpr const char* kIntroText =
        "This feature allows you to send an alert email when multiple stations are exceeding their vibration or "
        "noise thresholds at the same time.   You must specify one station as the \"Sentry\" and one or more as "
        "\"Secondary\" stations. ";
    static constexpr const char* kHoldOffNote = "Length of time to wait until sending another alert.  ";
    static constexpr const char* kAddressHint = "Enter one address per line (10 lines at most).";

    // Control ids.
    enum : int {
        IDC_ENABLE = 2162,
        IDC_TO = 2363,
        IDC_CC = 2364,
        IDC_SEND_TEST = 2305,
        IDC_VIBRATION = 2447,
        IDC_NOISE = 2448,
        IDC_SENTRY_ENABLE = 2414,
        IDC_THRESHOLD_TITLE = 2449,
        IDC_START_TIME = 2398,
        IDC_STOP_TIME = 2399,
        IDC_DISABLE_DURING_ACTIVITY = 2161,
        IDC_HOLD_OFF = 2425,
        IDC_REQUIRED = 2404,
        ID_DEBUG_SEND_TEST = 501,
    };
    // Ids of the station rows: 0 the Sentry, 1..8 Secondary Stations 1..8.
    static int EnableId(int row);
    static int StationIdId(int row);
    static int ThresholdId(int row);

    // station and tempFolder are the frame's, for the test e-mail.
    CCompositeAlertsDialog(wxWindow* parent, EmailAlertSettings* email, CompositeAlertSettings* settings,
                           const StationInfo& station, const std::filesystem::path& tempFolder);

    // What the controls hold now.
    CompositeAlertsDialogFields GetFields() const;
    // "Enable Alerts" decides which controls can be used.
    void ApplyEnableState();
    // The alert-type radio buttons: the record's type and the column title.
    void ApplyAlertType();
    // The OK button's work: reads the controls into the records and checks
    // them; a refusal shows its message and gives false (the dialog stays).
    bool AcceptFields();
    // "Send Test Email"; with showSender the sender's progress is logged.
    void SendCompositeTestEmail(bool showSender);

private:
    void FillControls();
    void OnOK(wxCommandEvent& event);

    EmailAlertSettings* m_pEmail;
    CompositeAlertSettings* m_pSettings;
    StationInfo m_Station;
    std::filesystem::path m_TempFolder;

    wxCheckBox* m_pEnable = nullptr;
    wxTextCtrl* m_pTo = nullptr;
    wxTextCtrl* m_pCc = nullptr;
    wxRadioButton* m_pVibration = nullptr;
    wxRadioButton* m_pNoise = nullptr;
    wxStaticText* m_pThresholdTitle = nullptr;
    std::array<wxCheckBox*, kCompositeDialogStations> m_pStationEnable{};
    std::array<wxTextCtrl*, kCompositeDialogStations> m_pStationID{};
    std::array<wxTextCtrl*, kCompositeDialogStations> m_pThreshold{};
    CTimeOfDayControl* m_pStart = nullptr;
    CTimeOfDayControl* m_pStop = nullptr;
    CTimeOfDayControl* m_pHoldOff = nullptr;
    wxCheckBox* m_pDisableDuringActivity = nullptr;
    wxTextCtrl* m_pRequired = nullptr;
};
