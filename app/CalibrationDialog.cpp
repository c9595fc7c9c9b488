// The Calibration page of the Processing Settings sheet: the noise and
// vibration channels' calibration, titles, serial numbers and the
// temperature offset, and the microphone calibration run with its progress.

#include "app/ProcessingSettingsSheet.h"

#include "widgets/DialogControls.h"
#include "framecore/MainFrameState.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

// copies, frame and manager are kept as plain pointers and must outlive the page; copies and frame
// are used here without a null test. The run object gets a callback that redraws its progress, and
// m_bFilled keeps that callback from touching the controls before they are built and filled.
CCalibrationDialog::CCalibrationDialog(wxWindow* parent, ProcessingSettingsCopies* copies,
                                       const MainFrameState* frame, TDAQManager* manager)
    : CSettingsPage(parent, 123), m_pCopies(copies), m_pFrame(frame), m_pManager(manager),
      m_Run([this] { ShowRunDisplay(); }), m_Timer(this, IDT_CALIBRATION) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    auto* noise = new wxBoxSizer(wxVERTICAL);
    noise->Add(new wxStaticText(this, wxID_ANY, "------------ Noise Channel ------------"), 0, wxBOTTOM, 6);
    noise->Add(MakeChoice(this, IDC_TRANSDUCER, kTransducerItems), 0, wxBOTTOM, 6);
    // wxRB_GROUP starts a new group and the next radio button joins it. Without it on the milli-g
    // button further down, all four buttons would exclude one another.
    noise->Add(new wxRadioButton(this, IDC_CALIBRATOR, "Using Microphone Calibrator", wxDefaultPosition,
                                 wxDefaultSize, wxRB_GROUP));
    noise->Add(new wxRadioButton(this, IDC_SENSITIVITY, "Directly to Microphone Sensitivity"), 0, wxTOP, 4);
    // Room for the longest texts the control update gives the labels.
    noise->Add(new wxStaticText(this, IDC_LEVEL_LABEL, "Hydrophone Sensitivity (dB re V/uPa)"), 0, wxTOP, 10);
    noise->Add(new wxTextCtrl(this, IDC_LEVEL, "", wxDefaultPosition, wxSize(110, -1)), 0, wxTOP, 2);
    noise->Add(new wxStaticText(this, IDC_MIC_SERIAL_LABEL, "Microphone Serial Number"), 0, wxTOP, 8);
    noise->Add(new wxTextCtrl(this, IDC_MIC_SERIAL, "", wxDefaultPosition, wxSize(200, -1)), 0, wxTOP, 2);
    noise->Add(new wxButton(this, IDC_PERFORM, "&Perform Calibration (approximately 10 seconds)"), 0, wxTOP, 12);
    // The range of 100 lets the run's percentage be used directly as the gauge value.
    noise->Add(new wxGauge(this, IDC_PROGRESS, 100, wxDefaultPosition, wxSize(-1, 14)), 0, wxEXPAND | wxTOP, 6);
    columns->Add(noise, 1, wxRIGHT, 24);

    auto* vibration = new wxBoxSizer(wxVERTICAL);
    vibration->Add(new wxStaticText(this, IDC_VIBRATION_HEADING, "---------- Vibration Channel ----------"), 0,
                   wxBOTTOM, 6);
    vibration->Add(new wxRadioButton(this, IDC_MILLI_G, "Calibrate to milli-g", wxDefaultPosition, wxDefaultSize,
                                     wxRB_GROUP));
    vibration->Add(new wxRadioButton(this, IDC_METERS, "Calibrate to meters/sec^2"), 0, wxTOP, 4);
    vibration->Add(new wxStaticText(this, IDC_ACCEL_LABEL, "Accelerometer Sensitivity (mV/m/s^2)"), 0, wxTOP, 10);
    vibration->Add(new wxTextCtrl(this, IDC_ACCEL_SENSITIVITY, "", wxDefaultPosition, wxSize(110, -1)), 0, wxTOP, 2);
    vibration->Add(new wxStaticText(this, IDC_ACCEL_SERIAL_LABEL, "Accelerometer Serial Number"), 0, wxTOP, 8);
    vibration->Add(new wxTextCtrl(this, IDC_ACCEL_SERIAL, "", wxDefaultPosition, wxSize(200, -1)), 0, wxTOP, 2);
    columns->Add(vibration, 1);
    top->Add(columns, 0, wxEXPAND | wxALL, 10);

    auto* titles = new wxStaticBoxSizer(wxHORIZONTAL, this, "Channel Title (shown on top of plot)");
    titles->Add(new wxTextCtrl(titles->GetStaticBox(), IDC_NOISE_TITLE, "", wxDefaultPosition, wxSize(200, -1)), 1,
                wxALL, 6);
    titles->Add(new wxTextCtrl(titles->GetStaticBox(), IDC_VIBRATION_TITLE, "", wxDefaultPosition, wxSize(200, -1)),
                1, wxALL, 6);
    top->Add(titles, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* sensors = new wxStaticBoxSizer(wxHORIZONTAL, this, "Environmental Sensors");
    AddLabel(sensors->GetStaticBox(), sensors, wxID_ANY, "Temperature Offset (F)", wxALL);
    sensors->Add(new wxTextCtrl(sensors->GetStaticBox(), IDC_TEMPERATURE_OFFSET, "", wxDefaultPosition,
                                wxSize(80, -1)),
                 0, wxALL, 6);
    top->Add(sensors, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    ShowFields(FillCalibrationFields(copies->Calibration, copies->TemperatureOffsetF, frame->m_szProfilePath));
    // Set only after the fields are filled: UpdateControls reads the controls and writes them
    // back, and on an unfilled page it would work with empty texts.
    m_bFilled = true;
    UpdateControls();
    ShowRunDisplay();

    // The two radio pairs and the transducer list share one handler, because a change in one can
    // alter labels and enabling elsewhere on the page. Setting these controls from code raises no
    // such event, so UpdateControls does not call itself again.
    const auto update = [this](wxCommandEvent&) { UpdateControls(); };
    for (int id : {IDC_CALIBRATOR, IDC_SENSITIVITY, IDC_MILLI_G, IDC_METERS}) Bind(wxEVT_RADIOBUTTON, update, id);
    Bind(wxEVT_CHOICE, update, IDC_TRANSDUCER);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { StartCalibration(); }, IDC_PERFORM);
    Bind(wxEVT_TIMER, &CCalibrationDialog::OnCalibrationTimer, this, IDT_CALIBRATION);
}

CCalibrationDialog::~CCalibrationDialog() {
    // A run in progress ends here: its port goes before its recording.
    m_Timer.Stop();
    // The run's callback draws into the child controls, so the run has to end here, before the
    // base class takes them down.
    m_Run.Stop();
}

// Collects the raw texts and choices with no check of the numbers; that is left to
// ValidateAndStore. One button of each radio pair is enough, as the other is its opposite.
CalibrationFields CCalibrationDialog::ReadFields() const {
    CalibrationFields f;
    // Only the second item gives 1. The first item, or no selection at all (-1), gives 0.
    f.Transducer = Find<wxChoice>(this, IDC_TRANSDUCER)->GetSelection() == 1 ? 1 : 0;
    f.CalibratorMethod = Find<wxRadioButton>(this, IDC_CALIBRATOR)->GetValue();
    f.Level = TextOf(Find<wxTextCtrl>(this, IDC_LEVEL));
    f.MicSerialNumber = TextOf(Find<wxTextCtrl>(this, IDC_MIC_SERIAL));
    f.MetersPerSecondSquared = Find<wxRadioButton>(this, IDC_METERS)->GetValue();
    f.AccelSensitivity = TextOf(Find<wxTextCtrl>(this, IDC_ACCEL_SENSITIVITY));
    f.AccelSerialNumber = TextOf(Find<wxTextCtrl>(this, IDC_ACCEL_SERIAL));
    f.NoiseTitle = TextOf(Find<wxTextCtrl>(this, IDC_NOISE_TITLE));
    f.VibrationTitle = TextOf(Find<wxTextCtrl>(this, IDC_VIBRATION_TITLE));
    f.TemperatureOffset = TextOf(Find<wxTextCtrl>(this, IDC_TEMPERATURE_OFFSET));
    return f;
}

// The counterpart of ReadFields. ChangeValue is used because, unlike SetValue, it sends no text
// event. Setting one radio button clears the other of its pair.
void CCalibrationDialog::ShowFields(const CalibrationFields& f) {
    SelectItem(Find<wxChoice>(this, IDC_TRANSDUCER), f.Transducer);
    Find<wxRadioButton>(this, f.CalibratorMethod ? IDC_CALIBRATOR : IDC_SENSITIVITY)->SetValue(true);
    Find<wxTextCtrl>(this, IDC_LEVEL)->ChangeValue(ToWx(f.Level));
    Find<wxTextCtrl>(this, IDC_MIC_SERIAL)->ChangeValue(ToWx(f.MicSerialNumber));
    Find<wxRadioButton>(this, f.MetersPerSecondSquared ? IDC_METERS : IDC_MILLI_G)->SetValue(true);
    Find<wxTextCtrl>(this, IDC_ACCEL_SENSITIVITY)->ChangeValue(ToWx(f.AccelSensitivity));
    Find<wxTextCtrl>(this, IDC_ACCEL_SERIAL)->ChangeValue(ToWx(f.AccelSerialNumber));
    Find<wxTextCtrl>(this, IDC_NOISE_TITLE)->ChangeValue(ToWx(f.NoiseTitle));
    Find<wxTextCtrl>(this, IDC_VIBRATION_TITLE)->ChangeValue(ToWx(f.VibrationTitle));
    Find<wxTextCtrl>(this, IDC_TEMPERATURE_OFFSET)->ChangeValue(ToWx(f.TemperatureOffset));
}

// Reads the page, works out labels and enabling for the current channel count, and applies them.
// It stores nothing from the page itself; ValidateAndStore does that.
void CCalibrationDialog::UpdateControls() {
    if (!m_bFilled) return;
    CalibrationFields fields = ReadFields();
    const CalibrationControls controls =
        UpdateCalibrationControls(fields, m_pCopies->Calibration, m_pCopies->Processing.Format.NumChannels);
    // Shown again so that any adjustment made to the fields during the call above reaches the
    // controls.
    ShowFields(fields);
    FindWindow(IDC_CALIBRATOR)->Enable(controls.CalibratorRadioEnabled);
    Find<wxRadioButton>(this, IDC_SENSITIVITY)->SetLabel(ToWx(controls.SensitivityRadioText));
    Find<wxStaticText>(this, IDC_LEVEL_LABEL)->SetLabel(ToWx(controls.LevelLabel));
    Find<wxStaticText>(this, IDC_MIC_SERIAL_LABEL)->SetLabel(ToWx(controls.SerialLabel));
    Find<wxStaticText>(this, IDC_ACCEL_LABEL)->SetLabel(ToWx(controls.AccelSensitivityLabel));
    // During a run this button is the one that stops it and ShowRunDisplay decides its state, so
    // the page's rule must not disable it.
    if (!m_Run.IsRunning()) FindWindow(IDC_PERFORM)->Enable(controls.PerformEnabled);
    // FindWindow searches nested children too, so the title field inside its static box is found
    // from the page.
    for (int id : {IDC_VIBRATION_HEADING, IDC_ACCEL_LABEL, IDC_ACCEL_SENSITIVITY, IDC_VIBRATION_TITLE, IDC_MILLI_G,
                   IDC_METERS}) {
        FindWindow(id)->Enable(controls.VibrationEnabled);
    }
    Layout();
}

// Called by the run whenever it reports a change, and by the page after filling and after a start.
// It only copies the run's display state to the gauge and the button.
void CCalibrationDialog::ShowRunDisplay() {
    if (!m_bFilled) return;
    const CalibrationRunDisplay& d = m_Run.Display();
    auto* gauge = Find<wxGauge>(this, IDC_PROGRESS);
    // The gauge accepts 0 to 100 only: a report of 104 is shown as 100, and -1 as 0.
    gauge->SetValue(std::clamp(d.ProgressPercent, 0, 100));
    // A new layout is made only when the gauge appears or disappears, not at each step of
    // progress.
    if (gauge->IsShown() != d.ProgressShown) {
        gauge->Show(d.ProgressShown);
        Layout();
    }
    auto* button = Find<wxButton>(this, IDC_PERFORM);
    // The button starts with its accelerator; the run's texts have none.
    if (d.ButtonText != m_ShownButtonText) {
        // The comparison uses the text last taken from the run, not the button's label, so an
        // unchanged run text does not overwrite the label.
        m_ShownButtonText = d.ButtonText;
        button->SetLabel(ToWx(d.ButtonText));
    }
    button->Enable(d.ButtonEnabled);
    // The finish pauses between changes: show each one at once.
    Update();
}

// The button both starts and stops. A press during a run stops the timer, then the run, and then
// lets UpdateControls decide the button's state again, which it does only once the run has ended.
void CCalibrationDialog::StartCalibration() {
    if (m_Run.IsRunning()) {
        m_Timer.Stop();
        m_Run.Stop();
        UpdateControls();
        return;
    }
    // The page's values first; a refusal shows its message and the run goes on.
    ValidateAndStore();
    // Device, channel count and calibration come from the sheet's copies, so the run uses the
    // values just stored from the page; the data folder and the device finders come from the
    // frame.
    CalibrationRunSetup setup;
    setup.InputDeviceType = m_pCopies->InputDeviceType;
    setup.DAQ = m_pCopies->DAQ;
    setup.Channels = m_pCopies->Processing.Format.NumChannels;
    setup.DataFolder = m_pFrame->m_szDataFolder;
    setup.DAQManager = m_pManager;
    setup.Finders = m_pFrame->m_DeviceFinders;
    // The run is handed a pointer into the copies, which must therefore stay in place while it
    // runs. If the start fails no timer is armed, but the display is still refreshed.
    if (m_Run.Start(setup, &m_pCopies->Calibration[0])) m_Timer.StartOnce(kCalibrationPollMs);
    ShowRunDisplay();
}

// The timer fires once and is armed again only after Poll has returned true, so a slow poll delays
// the next one instead of piling up ticks. The serial number is read afresh each time, so typing
// during the run counts.
void CCalibrationDialog::OnCalibrationTimer(wxTimerEvent&) {
    if (m_Run.Poll(TextOf(Find<wxTextCtrl>(this, IDC_MIC_SERIAL)))) {
        m_Timer.StartOnce(kCalibrationPollMs);
    } else {
        // The run is over, so the page's own rule for the Perform button applies again.
        UpdateControls();
    }
}

bool CCalibrationDialog::ValidateAndStore() {
    const bool accepted =
        ValidateCalibrationPage(ReadFields(), m_pCopies->Calibration, m_pCopies->Processing.Format.NumChannels,
                                m_pCopies->TemperatureOffsetF, m_pFrame->m_szProfilePath, &m_Run);
    // The check above is given the run and may end it; the timer must not go on polling a run that
    // has stopped.
    if (!m_Run.IsRunning()) m_Timer.Stop();
    return accepted;
}

// The channel count in the shared copies may have changed while another page was in front, so
// labels and enabling are worked out again.
void CCalibrationDialog::OnActivated() { UpdateControls(); }

// A calibration does not go on behind another page. The timer is stopped first so that no poll
// follows.
void CCalibrationDialog::OnLeft() {
    m_Timer.Stop();
    m_Run.Stop();
}

// The defaults go into the copies first, then to the controls, and UpdateControls comes last. In
// another order it would read the old texts and write them back.
void CCalibrationDialog::Defaults() {
    m_Timer.Stop();
    SetCalibrationDefaults(m_pCopies->Calibration, m_pCopies->TemperatureOffsetF, &m_Run);
    ShowFields(FillCalibrationFields(m_pCopies->Calibration, m_pCopies->TemperatureOffsetF, m_pFrame->m_szProfilePath));
    UpdateControls();
}
