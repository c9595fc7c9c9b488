// The Noise and Vibration, Device and Email Alerts pages of the Processing
// Settings sheet: their controls, laid out with sizers, over the plain
// functions of each page.

#include "app/ProcessingSettingsSheet.h"

#include "widgets/DialogControls.h"
#include "framecore/MainFrameState.h"
#include "widgets/TimeOfDayControl.h"
#include "platform/Trace.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gbsizer.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <algorithm>

namespace {

// The Noise and Vibration page's grid: the gap between its columns, the
// band box's gaps, its edits' width and the border AddLabel leaves left of
// the accelerometer's band labels.
constexpr int kColumnGap = 16;
constexpr int kBandGap = 8;
// Used both to create the band edits and to compute the column widths in AlignBandColumns, so the
// two agree.
constexpr int kEditWidth = 90;
constexpr int kLabelBorder = 4;

// The height of -1 leaves the toolkit's default. The parent owns the edit, and its text comes
// later from the page's ShowFields.
wxTextCtrl* MakeEdit(wxWindow* parent, int id, int width = 90) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(width, -1));
}

}  // namespace

// Base of the sheet's pages. When the user changes tabs, the sheet calls ValidateAndStore on the
// page being left, then its OnLeft if it accepted, then OnActivated on the page that comes into
// view. Pages work on the caller's copies through pointers, so those copies must outlive them.
CSettingsPage::CSettingsPage(wxWindow* parent, int id) : wxPanel(parent, id) {}

// ------------------------------------------------------ Noise and Vibration

CSettingsDlg::CSettingsDlg(wxWindow* parent, ProcessingSettings* processing, std::array<ScalingSettings, 2>* scaling)
    : CSettingsPage(parent, 120), m_pProcessing(processing), m_pScaling(scaling) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    // The rate follows the device type; its list is kept, hidden.
    auto* rateRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, rateRow, IDC_SAMPLING_RATE_LABEL, "Sampling Rate", wxRIGHT)->Hide();
    // A sizer gives hidden windows no room, so the row takes no space while its controls can still
    // be found by id.
    rateRow->Add(new wxChoice(this, IDC_SAMPLING_RATE), 0)->GetWindow()->Hide();
    top->Add(rateRow, 0);

    auto* channelsRow = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(this, channelsRow, wxID_ANY, "Channels", wxRIGHT);
    channelsRow->Add(MakeChoice(this, IDC_CHANNELS, kChannelItems), 0, wxALIGN_CENTER_VERTICAL);
    top->Add(channelsRow, 0, wxALL, 10);

    auto* grid = new wxFlexGridSizer(3, wxSize(kColumnGap, 8));
    // An empty cell above the row labels. The grid fills its cells in the order of the Add calls,
    // three to a row, so each row must add its label, microphone control and accelerometer control
    // in turn.
    grid->Add(0, 0);
    auto* micHeading = new wxStaticText(this, wxID_ANY, "Microphone Channel");
    grid->Add(micHeading, 0, wxALIGN_CENTER_HORIZONTAL);
    grid->Add(new wxStaticText(this, IDC_ACCEL_HEADING, "Accelerometer Channel"), 0, wxALIGN_CENTER_HORIZONTAL);
    const wxStaticText* rowLabels[3] = {};
    wxChoice* micLists[3] = {};
    rowLabels[0] = AddLabel(this, grid, wxID_ANY, "Frequency Scaling");
    grid->Add(micLists[0] = MakeChoice(this, IDC_MIC_FREQUENCY, kMicFrequencyScaleItems), 0, wxEXPAND);
    grid->Add(MakeChoice(this, IDC_ACCEL_FREQUENCY, kAccelFrequencyScaleItems), 0, wxEXPAND);
    rowLabels[1] = AddLabel(this, grid, wxID_ANY, "Amplitude Scaling");
    grid->Add(micLists[1] = MakeChoice(this, IDC_MIC_AMPLITUDE, kAmplitudeScaleItems), 0, wxEXPAND);
    grid->Add(MakeChoice(this, IDC_ACCEL_AMPLITUDE, kAmplitudeScaleItems), 0, wxEXPAND);
    rowLabels[2] = AddLabel(this, grid, wxID_ANY, "Averaging Speed");
    grid->Add(micLists[2] = MakeChoice(this, IDC_MIC_AVERAGING, kAveragingSpeedItems), 0, wxEXPAND);
    grid->Add(MakeChoice(this, IDC_ACCEL_AVERAGING, kAveragingSpeedItems), 0, wxEXPAND);
    top->Add(grid, 0, wxLEFT | wxRIGHT, 10);

    auto* band = new wxStaticBoxSizer(wxVERTICAL, this, "Measurement Frequency Span for Data Log Values");
    auto* bandGrid = new wxFlexGridSizer(4, wxSize(kBandGap, 6));
    // The band's controls are children of the group box, not of the page. AlignBandColumns relies
    // on this when it takes the first label's parent as the box; FindWindow still reaches them
    // because it searches all descendants.
    wxStaticBox* box = band->GetStaticBox();
    m_pMicBandLabels[0] = AddLabel(box, bandGrid, wxID_ANY, "Start (Hz)");
    bandGrid->Add(MakeEdit(box, IDC_MIC_START, kEditWidth));
    m_pAccelBandLabels[0] = AddLabel(box, bandGrid, IDC_ACCEL_START_LABEL, "Start (Hz)", wxLEFT);
    bandGrid->Add(MakeEdit(box, IDC_ACCEL_START, kEditWidth));
    m_pMicBandLabels[1] = AddLabel(box, bandGrid, wxID_ANY, "Stop (Hz)");
    bandGrid->Add(MakeEdit(box, IDC_MIC_STOP, kEditWidth));
    m_pAccelBandLabels[1] = AddLabel(box, bandGrid, IDC_ACCEL_STOP_LABEL, "Stop (Hz)", wxLEFT);
    bandGrid->Add(MakeEdit(box, IDC_ACCEL_STOP, kEditWidth));
    band->Add(bandGrid, 0, wxALL, kBandGap);
    top->Add(band, 0, wxALL, 10);

    // The microphone's lists leave room beside its band edit for the
    // accelerometer's band labels.
    int accelLabelWidth = 0;
    for (const wxStaticText* label : m_pAccelBandLabels) accelLabelWidth = std::max(accelLabelWidth, label->GetBestSize().x);
    // Wide enough for an edit, the label border and the widest accelerometer label. With a label
    // of 60 this gives 90 + 4 + 60 = 154, and AlignBandColumns then computes 154 + 16 - 90 - 8 - 8
    // - 4 = 60, just the label's width.
    int micColumn = std::max(micHeading->GetBestSize().x, kEditWidth + kLabelBorder + accelLabelWidth);
    for (const wxChoice* list : micLists) micColumn = std::max(micColumn, list->GetBestSize().x);
    // The minimum width makes the grid's real column as wide as the computed one; the alignment
    // would be out if the lists kept their natural widths.
    for (wxChoice* list : micLists) list->SetMinSize(wxSize(micColumn, -1));
    m_nRowLabelColumn = 0;
    for (const wxStaticText* label : rowLabels) m_nRowLabelColumn = std::max(m_nRowLabelColumn, label->GetBestSize().x);
    // Both widths must be set before the first AlignBandColumns call, which computes the band's
    // label widths from them.
    m_nMicColumn = micColumn;
    SetSizer(top);
    AlignBandColumns();

    // Comes after all controls exist, since ShowFields finds them by id. It also applies the
    // channels rule for the first time.
    ShowFields(FillNoiseVibrationFields(*m_pProcessing, *m_pScaling));
    Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyChannelsRule(); }, IDC_CHANNELS);
    // Sized before its first showing: aligned again once it is on the screen.
    Bind(wxEVT_SIZE, [this](wxSizeEvent&) {
        // The event is not skipped, so the Layout call inside AlignBandColumns is what lays the
        // page out. The second, deferred call runs after pending events, when screen positions can
        // be measured.
        AlignBandColumns();
        CallAfter([this] { AlignBandColumns(); });
    });
}

void CSettingsDlg::AlignBandColumns() {
    // The band's label column is the grid's less the group box's inset, and
    // the accelerometer's labels fill what the microphone's column leaves
    // beside its edit. The box's inset as the toolkit reports it can be a
    // pixel off where it draws its children, so once the page is on the
    // screen the shift that remains is measured and taken out.
    int boxTop = 0;
    int boxSide = 0;
    static_cast<wxStaticBox*>(m_pMicBandLabels[0]->GetParent())->GetBordersForSizer(&boxTop, &boxSide);
    const auto place = [this, boxSide] {
        const auto size = [](const std::array<wxStaticText*, 2>& labels, int width) {
            // The text's own width: a label's best size follows its minimum once set.
            for (wxStaticText* label : labels) {
                // Never narrower than the text, so a long label is not cut off even when the
                // computed width is too small or negative.
                label->SetMinSize(wxSize(std::max(width, label->GetTextExtent(label->GetLabel()).x), -1));
            }
        };
        // The label, the box's inset, the band's border and one gap must add up to the grid's
        // label column and its gap. With a label column of 120 and an inset of 5 the width is 120
        // + 16 - 8 - 5 - 8 = 115, and 5 + 8 + 115 + 8 gives 136, the same as 120 + 16.
        size(m_pMicBandLabels, m_nRowLabelColumn + kColumnGap - kBandGap - boxSide - kBandGap + m_nBandShift);
        // Puts the accelerometer's edit under its list. For a microphone column of 200 the label
        // gets 200 + 16 - 90 - 8 - 8 - 4 = 106, so edit, gap, border, label and gap take 90 + 8 +
        // 4 + 106 + 8 = 216, the column plus its gap.
        size(m_pAccelBandLabels, m_nMicColumn + kColumnGap - kEditWidth - kBandGap - kBandGap - kLabelBorder);
        Layout();
    };
    place();
    // Screen positions mean nothing for the alignment until the page is visible, so the computed
    // widths stand until a later call.
    if (!IsShownOnScreen()) return;
    const int off =
        FindWindow(IDC_MIC_FREQUENCY)->GetScreenPosition().x - FindWindow(IDC_MIC_START)->GetScreenPosition().x;
    if (off == 0) return;
    // Added to the earlier shift rather than replacing it, because place starts from the computed
    // widths each time. If the list is at 150 and the edit at 149, the label grows by 1 and moves
    // the edit under the list.
    m_nBandShift += off;
    place();
}

// Takes the controls as they stand, without checking them: lists give their selected index, or -1
// with nothing selected, and the band limits stay text until validation. Disabled accelerometer
// controls are read too.
NoiseVibrationFields CSettingsDlg::ReadFields() const {
    NoiseVibrationFields f;
    f.Channels = Find<wxChoice>(this, IDC_CHANNELS)->GetSelection();
    f.MicFrequencyScale = Find<wxChoice>(this, IDC_MIC_FREQUENCY)->GetSelection();
    f.AccelFrequencyScale = Find<wxChoice>(this, IDC_ACCEL_FREQUENCY)->GetSelection();
    f.MicAmplitudeScale = Find<wxChoice>(this, IDC_MIC_AMPLITUDE)->GetSelection();
    f.AccelAmplitudeScale = Find<wxChoice>(this, IDC_ACCEL_AMPLITUDE)->GetSelection();
    f.MicAveraging = Find<wxChoice>(this, IDC_MIC_AVERAGING)->GetSelection();
    f.AccelAveraging = Find<wxChoice>(this, IDC_ACCEL_AVERAGING)->GetSelection();
    f.MicStart = TextOf(Find<wxTextCtrl>(this, IDC_MIC_START));
    f.MicStop = TextOf(Find<wxTextCtrl>(this, IDC_MIC_STOP));
    f.AccelStart = TextOf(Find<wxTextCtrl>(this, IDC_ACCEL_START));
    f.AccelStop = TextOf(Find<wxTextCtrl>(this, IDC_ACCEL_STOP));
    return f;
}

void CSettingsDlg::ShowFields(const NoiseVibrationFields& f) {
    SelectItem(Find<wxChoice>(this, IDC_CHANNELS), f.Channels);
    SelectItem(Find<wxChoice>(this, IDC_MIC_FREQUENCY), f.MicFrequencyScale);
    SelectItem(Find<wxChoice>(this, IDC_ACCEL_FREQUENCY), f.AccelFrequencyScale);
    SelectItem(Find<wxChoice>(this, IDC_MIC_AMPLITUDE), f.MicAmplitudeScale);
    SelectItem(Find<wxChoice>(this, IDC_ACCEL_AMPLITUDE), f.AccelAmplitudeScale);
    SelectItem(Find<wxChoice>(this, IDC_MIC_AVERAGING), f.MicAveraging);
    SelectItem(Find<wxChoice>(this, IDC_ACCEL_AVERAGING), f.AccelAveraging);
    Find<wxTextCtrl>(this, IDC_MIC_START)->ChangeValue(ToWx(f.MicStart));
    Find<wxTextCtrl>(this, IDC_MIC_STOP)->ChangeValue(ToWx(f.MicStop));
    Find<wxTextCtrl>(this, IDC_ACCEL_START)->ChangeValue(ToWx(f.AccelStart));
    Find<wxTextCtrl>(this, IDC_ACCEL_STOP)->ChangeValue(ToWx(f.AccelStop));
    // Setting controls from code sends no choice event, so the rule bound to the channels list has
    // to be applied here by hand.
    ApplyChannelsRule();
}

// Enables or greys the accelerometer's controls, headings included, by the channel selection now
// on screen. Greyed controls keep their values, so switching back to both channels shows them
// again.
void CSettingsDlg::ApplyChannelsRule() {
    const bool both = AccelerometerControlsEnabled(ReadFields());
    for (int id : {IDC_ACCEL_FREQUENCY, IDC_ACCEL_AMPLITUDE, IDC_ACCEL_AVERAGING, IDC_ACCEL_START, IDC_ACCEL_STOP,
                   IDC_ACCEL_HEADING, IDC_ACCEL_START_LABEL, IDC_ACCEL_STOP_LABEL}) {
        FindWindow(id)->Enable(both);
    }
}

void CSettingsDlg::OnActivated() {
    FindWindow(IDC_MIC_FREQUENCY)->Enable();
    FindWindow(IDC_MIC_AVERAGING)->Enable();
    // Deferred so that the page is on the screen when its columns are measured; before that
    // AlignBandColumns stops after the computed widths.
    CallAfter([this] { AlignBandColumns(); });
}

// Stores into the sheet's working copies through the two pointers; the frame's settings are not
// touched here.
bool CSettingsDlg::ValidateAndStore() { return ValidateNoiseVibrationPage(ReadFields(), *m_pProcessing, *m_pScaling); }

// Writes the defaults straight into the working copies and shows them at once, replacing unsaved
// edits on this page. They reach the frame only if the sheet is closed with OK.
void CSettingsDlg::Defaults() {
    SetNoiseVibrationDefaults(*m_pProcessing, *m_pScaling);
    ShowFields(FillNoiseVibrationFields(*m_pProcessing, *m_pScaling));
}

// ------------------------------------------------------------------ Device

CDeviceDlg::CDeviceDlg(wxWindow* parent, ProcessingSettingsCopies* copies, const MainFrameState* frame,
                       TDAQManager* manager)
    : CSettingsPage(parent, 124), m_pCopies(copies), m_pFrame(frame), m_pManager(manager),
      m_Timer(this, IDT_DEVICE_CHANGE) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Vantorel DAQ module");
    wxWindow* box = group->GetStaticBox();
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    auto* radios = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group and the next button joins it, so exactly one device type can be
    // chosen. ReadFields therefore needs to ask only the first button.
    radios->Add(new wxRadioButton(box, IDC_ACOUSTIC,
                                  "Acoustic Data Acquisition Hardware (20 kHz frequency range)", wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP));
    radios->Add(new wxRadioButton(box, IDC_ULTRASONIC,
                                  "Ultrasonic Data Acquistion Hardware (90 kHz frequency range)"),
                0, wxTOP, 6);
    kinds->Add(radios, 1);
    kinds->Add(new wxButton(box, IDC_DETECT, "Detect..."), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
    group->Add(kinds, 0, wxEXPAND | wxALL, 8);
    group->Add(new wxStaticText(box, IDC_STATUS, "Vantorel DAQ Status"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxStaticText(box, IDC_SERIAL, "Vantorel DAQ Serial Number:"), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* range = new wxBoxSizer(wxHORIZONTAL);
    AddLabel(box, range, IDC_RANGE_LABEL, "Voltage Range:", wxRIGHT);
    auto* list = new wxChoice(box, IDC_RANGE);
    // Appended in table order, so the selected index that ReadFields returns as VoltageRange is
    // also the index into kVoltageRangeItems.
    for (const VoltageRangeItem& item : kVoltageRangeItems) list->Append(ToWx(item.text));
    range->Add(list, 0, wxALIGN_CENTER_VERTICAL);
    group->Add(range, 0, wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxStaticText(box, IDC_RANGE_NOTE, "+/-625 mVolts  is the recommended value"), 0,
               wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxCheckBox(box, IDC_IEPE_LEFT, "Enable IEPE transducer power for microphone channel"), 0,
               wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxCheckBox(box, IDC_IEPE_RIGHT, "Enable IEPE transducer power for accelerometer channel"), 0,
               wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxCheckBox(box, IDC_POWER_DOWN, "Put DAQ into low power mode when program closes"), 0,
               wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxCheckBox(box, IDC_AUTOSTART, "Automatically start analyzer when program opens"), 0, wxALL, 8);
    top->Add(group, 0, wxEXPAND | wxALL, 10);
    SetSizer(top);

    // The order matters: UpdateDeviceStatus takes the device type from the radio buttons, which
    // ShowFields has to set first.
    ShowFields(FillDeviceFields(copies->InputDeviceType, copies->DAQ, copies->Autostart));
    UpdateDeviceStatus();
    const auto radio = [this](wxCommandEvent&) {
        platform::Trace("Device Type Change\n");
        UpdateDeviceStatus();
    };
    Bind(wxEVT_RADIOBUTTON, radio, IDC_ACOUSTIC);
    Bind(wxEVT_RADIOBUTTON, radio, IDC_ULTRASONIC);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Detect(); }, IDC_DETECT);
    Bind(wxEVT_TIMER, &CDeviceDlg::OnDeviceChangeTimer, this, IDT_DEVICE_CHANGE);
    // The frame keeps its own handling of a device change; the page adds its
    // status update while it lives.
    m_PreviousHook = platform::SetDeviceChangeHook([this] {
        // Runs the frame's handling first, then the page's. The member is read when a change
        // arrives, by which time it holds the hook that SetDeviceChangeHook returned.
        if (m_PreviousHook) m_PreviousHook();
        OnDeviceChange();
    });
}

// The installed hook captures this page, so it must be gone before the page is. Hooks nest: one
// installed after this page's has to be removed first, or it would be overwritten here.
CDeviceDlg::~CDeviceDlg() { platform::SetDeviceChangeHook(m_PreviousHook); }

DeviceFields CDeviceDlg::ReadFields() const {
    DeviceFields f;
    // Device type 1 is acoustic and 0 ultrasonic. ShowFields treats any value but 1 as ultrasonic,
    // so such a value reads back as 0.
    f.DeviceType = Find<wxRadioButton>(this, IDC_ACOUSTIC)->GetValue() ? 1 : 0;
    f.VoltageRange = Find<wxChoice>(this, IDC_RANGE)->GetSelection();
    f.IEPELeft = Find<wxCheckBox>(this, IDC_IEPE_LEFT)->GetValue();
    f.IEPERight = Find<wxCheckBox>(this, IDC_IEPE_RIGHT)->GetValue();
    f.PowerDown = Find<wxCheckBox>(this, IDC_POWER_DOWN)->GetValue();
    f.Autostart = Find<wxCheckBox>(this, IDC_AUTOSTART)->GetValue();
    return f;
}

void CDeviceDlg::ShowFields(const DeviceFields& f) {
    Find<wxRadioButton>(this, f.DeviceType == 1 ? IDC_ACOUSTIC : IDC_ULTRASONIC)->SetValue(true);
    SelectItem(Find<wxChoice>(this, IDC_RANGE), f.VoltageRange);
    Find<wxCheckBox>(this, IDC_IEPE_LEFT)->SetValue(f.IEPELeft);
    Find<wxCheckBox>(this, IDC_IEPE_RIGHT)->SetValue(f.IEPERight);
    Find<wxCheckBox>(this, IDC_POWER_DOWN)->SetValue(f.PowerDown);
    Find<wxCheckBox>(this, IDC_AUTOSTART)->SetValue(f.Autostart);
}

// Asks for the status of the type selected on screen, which may not be stored yet. The controls
// listed below appear or vanish with it, while the autostart box stays for both types. Hidden
// controls keep their values, and ReadFields still returns them.
void CDeviceDlg::UpdateDeviceStatus() {
    const DeviceStatus status = GetDeviceStatus(ReadFields().DeviceType, m_pFrame->m_DeviceFinders, m_pManager);
    Find<wxStaticText>(this, IDC_STATUS)->SetLabel(ToWx(status.Status));
    Find<wxStaticText>(this, IDC_SERIAL)->SetLabel(ToWx(status.SerialNumber));
    for (int id : {IDC_SERIAL, IDC_RANGE_LABEL, IDC_RANGE, IDC_RANGE_NOTE, IDC_IEPE_LEFT, IDC_IEPE_RIGHT,
                   IDC_POWER_DOWN}) {
        FindWindow(id)->Show(status.UltrasonicControlsShown);
    }
    // Showing or hiding a control does not move its neighbours by itself; the new layout closes or
    // opens the gaps and fits the new status texts.
    Layout();
}

void CDeviceDlg::Detect() {
    wxBusyCursor wait;
    // Detection starts from the values on screen, so settings it leaves alone keep the user's
    // unsaved edits. The result goes back to the controls and reaches the working copies only
    // through ValidateAndStore.
    DeviceFields fields = ReadFields();
    DetectDAQHardware(m_pManager, m_pFrame->m_DeviceFinders, fields);
    ShowFields(fields);
    UpdateDeviceStatus();
}

void CDeviceDlg::OnDeviceChange() {
    platform::Trace("On Device Change\n");
    // Starting a running timer restarts it, so a burst of notices leads to one detection, 1.5
    // seconds after the last. Notices at 0, 400 and 900 ms give a single run at 2400 ms.
    m_Timer.StartOnce(1500);
}

void CDeviceDlg::OnDeviceChangeTimer(wxTimerEvent&) {
    m_Timer.Stop();
    wxBusyCursor wait;
    // Only the manager is handed over, so the page's selections stay as they are; the status lines
    // and the visible controls are then brought up to date.
    RedetectDAQAfterDeviceChange(m_pManager);
    UpdateDeviceStatus();
}

bool CDeviceDlg::ValidateAndStore() {
    return ValidateDevicePage(ReadFields(), m_pCopies->InputDeviceType, m_pCopies->DAQ, m_pCopies->Autostart);
}

void CDeviceDlg::Defaults() {
    // Unlike the Noise and Vibration page, the defaults go only into the controls here, and the
    // working copies change when the page is next validated. Starting from the shown fields keeps
    // any value the defaults do not set.
    DeviceFields fields = ReadFields();
    SetDevicePageDefaults(fields);
    ShowFields(fields);
    UpdateDeviceStatus();
}

// ------------------------------------------------------------ Email Alerts

CAlertsDlg::CAlertsDlg(wxWindow* parent, ProcessingSettingsCopies* copies, MainFrameState* frame)
    : CSettingsPage(parent, 200), m_pCopies(copies), m_pFrame(frame) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Alert Settings");
    wxWindow* box = group->GetStaticBox();

    auto* addresses = new wxBoxSizer(wxHORIZONTAL);
    auto* addressGrid = new wxFlexGridSizer(2, wxSize(6, 6));
    AddLabel(box, addressGrid, wxID_ANY, "To:");
    addressGrid->Add(new wxTextCtrl(box, IDC_TO, "", wxDefaultPosition, wxSize(300, 64), wxTE_MULTILINE), 1,
                     wxEXPAND);
    AddLabel(box, addressGrid, wxID_ANY, "cc:");
    addressGrid->Add(new wxTextCtrl(box, IDC_CC, "", wxDefaultPosition, wxSize(300, 64), wxTE_MULTILINE), 1,
                     wxEXPAND);
    // An empty cell under the labels, so that the hint lines up with the address boxes.
    addressGrid->Add(0, 0);
    addressGrid->Add(new wxStaticText(box, wxID_ANY,
                                      "One address per line (name@example.org), at most 10 lines."));
    addresses->Add(addressGrid, 1);
    addresses->Add(new wxButton(box, IDC_SEND_TEST, "Send Test Email"), 0, wxALIGN_TOP | wxLEFT, 16);
    group->Add(addresses, 0, wxEXPAND | wxALL, 8);

    // The table: two rows of headings, then a row per measured quantity.
    auto* table = new wxGridBagSizer(4, 10);
    const auto heading = [&](const char* text, int row, int column, int span) {
        table->Add(new wxStaticText(box, wxID_ANY, text), wxGBPosition(row, column), wxGBSpan(1, span),
                   wxALIGN_CENTER_HORIZONTAL | wxALIGN_BOTTOM);
    };
    // Each group heading spans two columns: this one stands over Max and Min, the next over Start
    // Time and Stop Time.
    heading("Alert Thresholds", 0, 1, 2);
    heading("Active Time Span", 0, 5, 2);
    const char* columns[] = {"Enable Alerts", "Max", "Min", "Duration (cummulative)", "Hold Off Time*",
                             "Start Time", "Stop Time"};
    for (int column = 0; column < 7; ++column) heading(columns[column], 1, column, 1);
    for (int row = 0; row < kAlertRows; ++row) {
        // The first two grid rows hold the headings, so alert row 0 sits in grid row 2, the row
        // where the copy button is placed as well.
        const int line = row + 2;
        const auto put = [&](wxWindow* control, int column) {
            table->Add(control, wxGBPosition(line, column), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
        };
        // The check box ids run on from IDC_ENABLE_FIRST, one per row, and ReadFields and
        // ShowFields compute them the same way. The ids after it must stay free for kAlertRows
        // rows.
        put(new wxCheckBox(box, IDC_ENABLE_FIRST + row, kRowNames[row]), 0);
        put(MakeEdit(box, kMaxIds[row], 80), 1);
        put(MakeEdit(box, kMinIds[row], 80), 2);
        // The pointers are kept because ReadFields and ShowFields use these controls directly
        // instead of finding them by id. The box owns and destroys them.
        m_Duration[row] = new CTimeOfDayControl(box, kDurationFirst + row);
        m_HoldOff[row] = new CTimeOfDayControl(box, kHoldOffFirst + row);
        m_Start[row] = new CTimeOfDayControl(box, kStartFirst + row);
        m_Stop[row] = new CTimeOfDayControl(box, kStopFirst + row);
        put(m_Duration[row], 3);
        put(m_HoldOff[row], 4);
        put(m_Start[row], 5);
        put(m_Stop[row], 6);
    }
    table->Add(new wxButton(box, IDC_COPY_TO_ALL, "< Copy To All", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT),
               wxGBPosition(2, 7), wxDefaultSpan, wxALIGN_CENTER_VERTICAL);
    group->Add(table, 0, wxLEFT | wxRIGHT, 8);
    group->Add(new wxStaticText(box, wxID_ANY, "[ Times are in 24 hour HH:MM:SS format ]"), 0,
               wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxStaticText(box, wxID_ANY,
                                "* Hold Off Time: the time to wait before another alert of the same kind is sent."),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    group->Add(new wxCheckBox(box, IDC_DISABLE_DURING_ACTIVITY,
                              "Disable Noise and Vibration Alerts During Lab Activities"),
               0, wxLEFT | wxRIGHT | wxTOP, 8);
    auto* plotButtons = new wxBoxSizer(wxHORIZONTAL);
    plotButtons->Add(new wxButton(box, IDC_APPLY_TO_PLOTS, "Apply Thresholds to Plots"));
    plotButtons->Add(new wxButton(box, IDC_COPY_FROM_PLOTS, "Copy Thresholds from Plots"), 0, wxLEFT, 10);
    group->Add(plotButtons, 0, wxALL, 8);
    top->Add(group, 1, wxEXPAND | wxALL, 10);
    SetSizer(top);

    // Has to follow the loop above, as ShowFields uses the time controls it created.
    ShowFields(FillEmailAlertFields(copies->Email, copies->Alerts));

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendTestEmail(false); }, IDC_SEND_TEST);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             // Reads all fields, changes some and shows all again, so unsaved edits elsewhere on
             // the page survive. Nothing is stored yet.
             EmailAlertFields fields = ReadFields();
             CopyActiveTimesToAllRows(fields);
             ShowFields(fields);
         },
         IDC_COPY_TO_ALL);
    // Works with the thresholds on screen and the frame itself, without going through the working
    // copies or the page's validation.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ApplyThresholdsToPlots(ReadFields(), *m_pFrame); },
         IDC_APPLY_TO_PLOTS);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             EmailAlertFields fields = ReadFields();
             // The thresholds from the plots land in the controls and reach the working copies
             // when the page is validated.
             CopyThresholdsFromPlots(*m_pFrame, fields);
             ShowFields(fields);
         },
         IDC_COPY_FROM_PLOTS);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent&) {
        wxMenu menu;
        menu.Append(IDM_DEBUG_TEST_EMAIL, kDebugTestEmailItem);
        // PopupMenu returns only once the menu is closed, so a local menu is enough. A chosen item
        // arrives at the wxEVT_MENU handler bound below.
        PopupMenu(&menu);
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SendTestEmail(true); }, IDM_DEBUG_TEST_EMAIL);
}

// Addresses and thresholds come back as typed, to be checked by ValidateAndStore; times are
// seconds of the day, so 01:30:00 is 5400. A new field must be added here and in ShowFields, or
// the read, change and show steps of the buttons would lose it.
EmailAlertFields CAlertsDlg::ReadFields() const {
    EmailAlertFields f;
    f.To = TextOf(Find<wxTextCtrl>(this, IDC_TO));
    f.Cc = TextOf(Find<wxTextCtrl>(this, IDC_CC));
    for (int row = 0; row < kAlertRows; ++row) {
        f.Enable[row] = Find<wxCheckBox>(this, IDC_ENABLE_FIRST + row)->GetValue();
        f.ThresholdMax[row] = TextOf(Find<wxTextCtrl>(this, kMaxIds[row]));
        f.ThresholdMin[row] = TextOf(Find<wxTextCtrl>(this, kMinIds[row]));
        f.Duration[row] = m_Duration[row]->GetSecondOfDay();
        f.HoldOff[row] = m_HoldOff[row]->GetSecondOfDay();
        f.ActiveStart[row] = m_Start[row]->GetSecondOfDay();
        f.ActiveStop[row] = m_Stop[row]->GetSecondOfDay();
    }
    f.DisableDuringActivity = Find<wxCheckBox>(this, IDC_DISABLE_DURING_ACTIVITY)->GetValue();
    return f;
}

void CAlertsDlg::ShowFields(const EmailAlertFields& f) {
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
    // typing.
    Find<wxTextCtrl>(this, IDC_TO)->ChangeValue(ToWx(f.To));
    Find<wxTextCtrl>(this, IDC_CC)->ChangeValue(ToWx(f.Cc));
    for (int row = 0; row < kAlertRows; ++row) {
        Find<wxCheckBox>(this, IDC_ENABLE_FIRST + row)->SetValue(f.Enable[row]);
        Find<wxTextCtrl>(this, kMaxIds[row])->ChangeValue(ToWx(f.ThresholdMax[row]));
        Find<wxTextCtrl>(this, kMinIds[row])->ChangeValue(ToWx(f.ThresholdMin[row]));
        m_Duration[row]->SetSecondOfDay(f.Duration[row]);
        m_HoldOff[row]->SetSecondOfDay(f.HoldOff[row]);
        m_Start[row]->SetSecondOfDay(f.ActiveStart[row]);
        m_Stop[row]->SetSecondOfDay(f.ActiveStop[row]);
    }
    Find<wxCheckBox>(this, IDC_DISABLE_DURING_ACTIVITY)->SetValue(f.DisableDuringActivity);
}

bool CAlertsDlg::ValidateAndStore() { return ValidateEmailAlertsPage(ReadFields(), m_pCopies->Email, m_pCopies->Alerts); }

void CAlertsDlg::Defaults() {
    // Resets the alerts in the working copies at once; the stored email settings are not passed in
    // and stay as they are.
    SetEmailAlertDefaults(m_pCopies->Alerts);
    EmailAlertFields fields = FillEmailAlertFields(m_pCopies->Email, m_pCopies->Alerts);
    // The addresses on screen stay as they are.
    const EmailAlertFields shown = ReadFields();
    // The stored addresses may be older than what was typed, and ShowFields would overwrite the
    // typed ones. They are read back before that and put into the fields.
    fields.To = shown.To;
    fields.Cc = shown.Cc;
    ShowFields(fields);
}

// Sends with the fields on screen, so alerts can be tried before they are stored. The leading ::
// picks the free function, since this member of the same name would hide it. The button passes
// false for showSender and the context menu's item true.
void CAlertsDlg::SendTestEmail(bool showSender) {
    wxBusyCursor wait;
    ::SendTestEmail(ReadFields(), m_pCopies->Email, *m_pFrame, showSender);
}
