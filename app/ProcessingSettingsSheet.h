#pragma once
// The Processing Settings sheet (COptionsMain) and its four pages, built in
// code: Email Alerts (CAlertsDlg), Noise and Vibration (CSettingsDlg),
// Calibration (CCalibrationDialog, with the microphone calibration run) and
// Device (CDeviceDlg). Each page shows the sheet's working copies
// (ProcessingSettingsCopies) and hands its controls to the plain functions of
// its page; the frame's ShowProcessingSettings runs the sheet. Station
// edition, window thread.

#include "framecore/CalibrationPage.h"
#include "framecore/DevicePage.h"
#include "framecore/EmailAlertsPage.h"
#include "framecore/MicCalibration.h"
#include "framecore/NoiseVibrationPage.h"
#include "framecore/ProcessingSettingsCopies.h"
#include "platform/WindowPost.h"

#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/timer.h>

#include <array>
#include <memory>
#include <string>

class MainFrameState;
class TDAQManager;
class CTimeOfDayControl;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;

// What every page has: its working copies are read from the controls by
// ValidateAndStore (false, with the page's own message, when refused) and
// reset by Defaults.
class CSettingsPage : public wxPanel {
public:
    CSettingsPage(wxWindow* parent, int id);
    virtual bool ValidateAndStore() = 0;
    virtual void Defaults() = 0;
    // The page is shown again (activation).
    virtual void OnActivated() {}
    // The page is left (validated and accepted).
    virtual void OnLeft() {}
};

// Noise and Vibration, dialog 120.
class CSettingsDlg : public CSettingsPage {
public:
    enum : int {
        IDC_SAMPLING_RATE = 2008,
        IDC_SAMPLING_RATE_LABEL = 2410,
        IDC_CHANNELS = 2183,
        IDC_MIC_FREQUENCY = 2181,
        IDC_ACCEL_FREQUENCY = 2184,
        IDC_MIC_AMPLITUDE = 2129,
        IDC_ACCEL_AMPLITUDE = 2130,
        IDC_MIC_AVERAGING = 1307,
        IDC_ACCEL_AVERAGING = 1310,
        IDC_MIC_START = 2299,
        IDC_MIC_STOP = 2300,
        IDC_ACCEL_START = 2304,
        IDC_ACCEL_STOP = 2305,
        IDC_ACCEL_HEADING = 2322,
        IDC_ACCEL_START_LABEL = 2325,
        IDC_ACCEL_STOP_LABEL = 2326,
    };
    CSettingsDlg(wxWindow* parent, ProcessingSettings* processing, std::array<ScalingSettings, 2>* scaling);
    bool ValidateAndStore() override;
    void Defaults() override;
    void OnActivated() override;

    NoiseVibrationFields ReadFields() const;
    void ShowFields(const NoiseVibrationFields& fields);

private:
    void ApplyChannelsRule();
    // Sizes the band's label columns so that its edits stand under their
    // channels' lists.
    void AlignBandColumns();

    ProcessingSettings* m_pProcessing;
    std::array<ScalingSettings, 2>* m_pScaling;
    std::array<wxStaticText*, 2> m_pMicBandLabels{};    // Start, Stop
    std::array<wxStaticText*, 2> m_pAccelBandLabels{};  // 2325, 2326
    int m_nRowLabelColumn = 0;  // pixels
    int m_nMicColumn = 0;
    int m_nBandShift = 0;  // pixels the toolkit's box inset is off
};

// Calibration, dialog 123.
class CCalibrationDialog : public CSettingsPage {
public:
    enum : int {
        IDC_TRANSDUCER = 2445,
        IDC_CALIBRATOR = 2279,
        IDC_SENSITIVITY = 2306,
        IDC_LEVEL_LABEL = 2302,
        IDC_LEVEL = 2300,
        IDC_MIC_SERIAL_LABEL = 2303,
        IDC_MIC_SERIAL = 2301,
        IDC_PERFORM = 1657,
        IDC_PROGRESS = 2332,
        IDC_VIBRATION_HEADING = 2322,
        IDC_MILLI_G = 2348,
        IDC_METERS = 2349,
        IDC_ACCEL_LABEL = 2316,
        IDC_ACCEL_SENSITIVITY = 2315,
        IDC_ACCEL_SERIAL_LABEL = 2304,
        IDC_ACCEL_SERIAL = 2305,
        IDC_NOISE_TITLE = 2330,
        IDC_VIBRATION_TITLE = 2331,
        IDC_TEMPERATURE_OFFSET = 2361,
        IDT_CALIBRATION = kCalibrationTimerId,
    };
    CCalibrationDialog(wxWindow* parent, ProcessingSettingsCopies* copies, const MainFrameState* frame,
                       TDAQManager* manager);
    ~CCalibrationDialog() override;
    bool ValidateAndStore() override;
    void Defaults() override;
    void OnActivated() override;
    void OnLeft() override;

    // Button 1657: starts a run, or aborts the one running.
    void StartCalibration();
    MicCalibrationRun& Run() { return m_Run; }
    CalibrationFields ReadFields() const;
    void ShowFields(const CalibrationFields& fields);

private:
    void UpdateControls();
    void ShowRunDisplay();
    void OnCalibrationTimer(wxTimerEvent& event);

    ProcessingSettingsCopies* m_pCopies;
    const MainFrameState* m_pFrame;
    TDAQManager* m_pManager;
    MicCalibrationRun m_Run;
    wxTimer m_Timer;
    bool m_bFilled = false;  // the control update waits for the first filling
    std::string m_ShownButtonText = kPerformCalibrationText;
};

// Device, dialog 124.
class CDeviceDlg : public CSettingsPage {
public:
    enum : int {
        IDC_ACOUSTIC = 2410,
        IDC_ULTRASONIC = 2409,
        IDC_DETECT = 2305,
        IDC_STATUS = 2278,
        IDC_SERIAL = 2277,
        IDC_RANGE_LABEL = 2275,
        IDC_RANGE = 1317,
        IDC_RANGE_NOTE = 2276,
        IDC_IEPE_LEFT = 2156,
        IDC_IEPE_RIGHT = 2157,
        IDC_POWER_DOWN = 2313,
        IDC_AUTOSTART = 2314,
        IDT_DEVICE_CHANGE = 105,
    };
    CDeviceDlg(wxWindow* parent, ProcessingSettingsCopies* copies, const MainFrameState* frame, TDAQManager* manager);
    ~CDeviceDlg() override;
    bool ValidateAndStore() override;
    void Defaults() override;

    void UpdateDeviceStatus();
    // "Detect...".
    void Detect();
    // The platform's device-change event: detection 1500 ms after the last.
    void OnDeviceChange();
    DeviceFields ReadFields() const;
    void ShowFields(const DeviceFields& fields);

private:
    void OnDeviceChangeTimer(wxTimerEvent& event);

    ProcessingSettingsCopies* m_pCopies;
    const MainFrameState* m_pFrame;
    TDAQManager* m_pManager;
    wxTimer m_Timer;
    platform::DeviceChangeHook m_PreviousHook;
};

// Email Alerts, dialog 200.
class CAlertsDlg : public CSettingsPage {
public:
    enum : int {
        IDC_TO = 2363,
        IDC_CC = 2364,
        IDC_SEND_TEST = 2305,
        IDC_ENABLE_FIRST = 2156,      // to 2160
        IDC_DISABLE_DURING_ACTIVITY = 2161,
        IDC_COPY_TO_ALL = 2388,
        IDC_APPLY_TO_PLOTS = 2387,
        IDC_COPY_FROM_PLOTS = 2389,
        IDM_DEBUG_TEST_EMAIL = kDebugTestEmailCommand,
    };
    static constexpr std::array<int, kAlertRows> kMaxIds = {2365, 2366, 2367, 2368, 2369};
    static constexpr std::array<int, kAlertRows> kMinIds = {2370, 2371, 2395, 2396, 2397};
    static constexpr int kDurationFirst = 2372, kHoldOffFirst = 2390, kStartFirst = 2377, kStopFirst = 2382;
    static constexpr std::array<const char*, kAlertRows> kRowNames = {"Temperature", "Humidity", "Light", "Noise",
                                                                     "Vibration"};

    CAlertsDlg(wxWindow* parent, ProcessingSettingsCopies* copies, MainFrameState* frame);
    bool ValidateAndStore() override;
    void Defaults() override;

    void SendTestEmail(bool showSender);
    EmailAlertFields ReadFields() const;
    void ShowFields(const EmailAlertFields& fields);

private:
    ProcessingSettingsCopies* m_pCopies;
    MainFrameState* m_pFrame;
    std::array<CTimeOfDayControl*, kAlertRows> m_Duration{}, m_HoldOff{}, m_Start{}, m_Stop{};
};

// The sheet: the four pages on the working copies, OK validating them all.
class COptionsMain : public wxPropertySheetDialog {
public:
    enum : int { IDC_DEFAULTS = 301, IDC_HELP = 302 };

    COptionsMain(wxWindow* parent, ProcessingSettingsCopies* copies, MainFrameState* frame, TDAQManager* manager,
                 int startPage);

    // OK: every page validated in order; the first that refuses becomes the
    // active page and the sheet stays. True when the sheet closed with OK.
    bool ValidateAndClose();
    void OnDefaultsButton();
    void OnHelpButton();

    CSettingsPage* GetSettingsPage(int index) const { return m_Pages[static_cast<std::size_t>(index)]; }
    CAlertsDlg* GetAlertsPage() const { return m_pAlerts; }
    CSettingsDlg* GetNoiseVibrationPage() const { return m_pNoiseVibration; }
    CCalibrationDialog* GetCalibrationPage() const { return m_pCalibration; }
    CDeviceDlg* GetDevicePage() const { return m_pDevice; }
    int GetActivePage() const;

private:
    bool m_bInitializing = true;
    std::array<CSettingsPage*, kProcessingSettingsPages> m_Pages{};
    CAlertsDlg* m_pAlerts = nullptr;
    CSettingsDlg* m_pNoiseVibration = nullptr;
    CCalibrationDialog* m_pCalibration = nullptr;
    CDeviceDlg* m_pDevice = nullptr;
};
