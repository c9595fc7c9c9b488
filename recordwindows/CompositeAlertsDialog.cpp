/*
 * Builds the modal dialog that edits two records reached through the caller's pointers, the alert
 * e-mail addresses and the composite alert rules, and sends a test message on request. The
 * constructor creates and binds the controls and ends with FillControls, which copies the records
 * into them. From then on the controls hold the user's edits, until OnOK calls AcceptFields, which
 * gathers them through GetFields. Picking an alert type and sending a test e-mail write to the
 * records before OK. Both records must outlive the dialog, which keeps only their pointers.
 */
#include "recordwindows/CompositeAlertsDialog.h"

#include "widgets/TimeOfDayControl.h"
#include "platform/MessageBox.h"
#include "records/AlertEmailQueue.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

namespace {

constexpr const char* kCaption = "Vantorel";

wxString Text(const std::string& text) { return wxString::FromUTF8(text); }
std::string Text(const wxString& text) { return text.utf8_string(); }

}  // namespace

// The ids come in two runs; the numbers between them include the first five threshold boxes and
// the hold-off control (2425). Row 4 gives 2414 + 4 = 2418, row 5 gives 2425 + 1 = 2426. The row
// is not range-checked, so callers keep it within 0 to 8.
int CCompositeAlertsDialog::EnableId(int row) {
    if (row == 0) return IDC_SENTRY_ENABLE;
    return row <= 4 ? 2414 + row : 2425 + (row - 4);  // 2415-2418, 2426-2429
}

int CCompositeAlertsDialog::StationIdId(int row) { return 2370 + row; }  // 2370-2378

// Split like the check box ids: row 4 gives 2423 and row 5 gives 2430. The second run starts right
// after the last check box id, 2429, so a ninth secondary row would make the two collide.
int CCompositeAlertsDialog::ThresholdId(int row) {
    return row <= 4 ? 2419 + row : 2429 + (row - 4);  // 2419-2423, 2430-2433
}

CCompositeAlertsDialog::CCompositeAlertsDialog(wxWindow* parent, EmailAlertSettings* email,
                                               CompositeAlertSettings* settings, const StationInfo& station,
                                               const std::filesystem::path& tempFolder)
    : wxDialog(parent, kDialogId, kTitle, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_pEmail(email), m_pSettings(settings), m_Station(station), m_TempFolder(tempFolder) {
    auto* intro = new wxStaticText(this, wxID_ANY, kIntroText);
    intro->Wrap(FromDIP(720));
    m_pEnable = new wxCheckBox(this, IDC_ENABLE, "Enable Alerts");

    // Left: the addresses, the test e-mail, the alert type and the rules.
    auto* addresses = new wxStaticBoxSizer(wxVERTICAL, this, "Email Addresses");
    auto* addressGrid = new wxFlexGridSizer(2, FromDIP(wxSize(6, 6)));
    addressGrid->AddGrowableCol(1);
    const wxSize editSize = FromDIP(wxSize(260, 84));
    m_pTo = new wxTextCtrl(addresses->GetStaticBox(), IDC_TO, "", wxDefaultPosition, editSize, wxTE_MULTILINE);
    m_pCc = new wxTextCtrl(addresses->GetStaticBox(), IDC_CC, "", wxDefaultPosition, editSize, wxTE_MULTILINE);
    addressGrid->Add(new wxStaticText(addresses->GetStaticBox(), wxID_ANY, "To:"), 0, wxALIGN_TOP);
    addressGrid->Add(m_pTo, 1, wxEXPAND);
    addressGrid->Add(new wxStaticText(addresses->GetStaticBox(), wxID_ANY, "cc:"), 0, wxALIGN_TOP);
    addressGrid->Add(m_pCc, 1, wxEXPAND);
    addresses->Add(addressGrid, 1, wxEXPAND | wxALL, FromDIP(4));
    addresses->Add(new wxStaticText(addresses->GetStaticBox(), wxID_ANY, kAddressHint), 0, wxLEFT | wxRIGHT, FromDIP(4));
    auto* sendTest = new wxButton(addresses->GetStaticBox(), IDC_SEND_TEST, "Send Test Email");
    addresses->Add(sendTest, 0, wxALIGN_RIGHT | wxALL, FromDIP(4));

    auto* type = new wxBoxSizer(wxHORIZONTAL);
    type->Add(new wxStaticText(this, wxID_ANY, "Alert Type:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    // wxRB_GROUP opens a radio group that the Noise button, created next without the flag, joins.
    // ApplyAlertType relies on this when it reads the Vibration button alone.
    m_pVibration = new wxRadioButton(this, IDC_VIBRATION, "Vibration", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_pNoise = new wxRadioButton(this, IDC_NOISE, "Noise");
    type->Add(m_pVibration, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    type->Add(m_pNoise, 0, wxALIGN_CENTER_VERTICAL);

    auto* span = new wxStaticBoxSizer(wxHORIZONTAL, this, "Active Time Span");
    m_pStart = new CTimeOfDayControl(span->GetStaticBox(), IDC_START_TIME);
    m_pStop = new CTimeOfDayControl(span->GetStaticBox(), IDC_STOP_TIME);
    span->Add(new wxStaticText(span->GetStaticBox(), wxID_ANY, "Start Time"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              FromDIP(4));
    span->Add(m_pStart, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    span->Add(new wxStaticText(span->GetStaticBox(), wxID_ANY, "Stop Time"), 0, wxALIGN_CENTER_VERTICAL | wxALL,
              FromDIP(4));
    span->Add(m_pStop, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));

    m_pDisableDuringActivity =
        new wxCheckBox(this, IDC_DISABLE_DURING_ACTIVITY, "Disable Alerts During Lab Activities");
    auto* holdOff = new wxBoxSizer(wxHORIZONTAL);
    m_pHoldOff = new CTimeOfDayControl(this, IDC_HOLD_OFF);
    holdOff->Add(new wxStaticText(this, wxID_ANY, "Hold Off Time"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 FromDIP(8));
    holdOff->Add(m_pHoldOff, 0, wxALIGN_CENTER_VERTICAL);
    auto* required = new wxBoxSizer(wxHORIZONTAL);
    m_pRequired = new wxTextCtrl(this, IDC_REQUIRED, "", wxDefaultPosition, FromDIP(wxSize(48, -1)));
    required->Add(new wxStaticText(this, wxID_ANY, "Number of secondary stations required for alert"), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
    required->Add(m_pRequired, 0, wxALIGN_CENTER_VERTICAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(addresses, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    left->Add(type, 0, wxBOTTOM, FromDIP(8));
    left->Add(span, 0, wxEXPAND | wxBOTTOM, FromDIP(8));
    left->Add(m_pDisableDuringActivity, 0, wxBOTTOM, FromDIP(8));
    left->Add(holdOff, 0, wxBOTTOM, FromDIP(2));
    left->Add(new wxStaticText(this, wxID_ANY, kHoldOffNote), 0, wxBOTTOM, FromDIP(8));
    left->Add(required, 0);

    // Right: the Sentry and the eight Secondary Stations.
    auto* stations = new wxStaticBoxSizer(wxVERTICAL, this, "Stations");
    wxWindow* box = stations->GetStaticBox();
    auto* grid = new wxFlexGridSizer(3, FromDIP(wxSize(10, 4)));
    grid->Add(new wxStaticText(box, wxID_ANY, ""));
    grid->Add(new wxStaticText(box, wxID_ANY, "Station ID"), 0, wxALIGN_CENTER_HORIZONTAL);
    m_pThresholdTitle = new wxStaticText(box, IDC_THRESHOLD_TITLE, "VIB Threshold");
    grid->Add(m_pThresholdTitle, 0, wxALIGN_CENTER_HORIZONTAL);
    for (int row = 0; row < kCompositeDialogStations; ++row) {
        // The three arrays share this index: entry 0 is the Sentry, entry k is Secondary Station
        // k.
        const auto k = static_cast<std::size_t>(row);
        const wxString name = row == 0 ? wxString("Sentry Station") : wxString::Format("Secondary Station %d", row);
        m_pStationEnable[k] = new wxCheckBox(box, EnableId(row), name);
        m_pStationID[k] = new wxTextCtrl(box, StationIdId(row), "", wxDefaultPosition, FromDIP(wxSize(80, -1)));
        m_pThreshold[k] = new wxTextCtrl(box, ThresholdId(row), "", wxDefaultPosition, FromDIP(wxSize(90, -1)));
        grid->Add(m_pStationEnable[k], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_pStationID[k], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_pThreshold[k], 0, wxALIGN_CENTER_VERTICAL);
        // The Sentry always takes part.
        if (row == 0) m_pStationEnable[k]->Disable();
    }
    stations->Add(grid, 0, wxALL, FromDIP(6));

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, FromDIP(16));
    columns->Add(stations, 0, wxALIGN_TOP);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(intro, 0, wxALL, FromDIP(10));
    top->Add(m_pEnable, 0, wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    top->Add(columns, 1, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(top);
    CentreOnParent();

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ApplyEnableState(); }, IDC_ENABLE);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyAlertType(); }, IDC_VIBRATION);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ApplyAlertType(); }, IDC_NOISE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SendCompositeTestEmail(false); }, IDC_SEND_TEST);
    // OnOK does not skip the event, so the stock wxDialog handling does not run and OK closes the
    // dialog only through EndModal.
    Bind(wxEVT_BUTTON, &CCompositeAlertsDialog::OnOK, this, wxID_OK);
    // Mouse events do not propagate to parent windows, so the menu opens on a right click on the
    // dialog's own background. PopupMenu returns once the menu is dismissed, so a local wxMenu
    // lives long enough.
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
        wxMenu menu;
        menu.Append(ID_DEBUG_SEND_TEST, "Debug Send Test Email");
        PopupMenu(&menu, event.GetPosition());
    });
    Bind(wxEVT_MENU, [this](wxCommandEvent&) { SendCompositeTestEmail(true); }, ID_DEBUG_SEND_TEST);

    FillControls();
}

// ChangeValue and SetValue raise no change events, so nothing reacts while the controls are half
// filled, and the two Apply calls at the end have to be made by hand.
void CCompositeAlertsDialog::FillControls() {
    const CompositeAlertsDialogFields f = FillCompositeAlertsDialog(*m_pEmail, *m_pSettings);
    m_pTo->ChangeValue(Text(f.To));
    m_pCc->ChangeValue(Text(f.Cc));
    m_pEnable->SetValue(f.Enable);
    for (std::size_t k = 0; k < f.StationID.size(); ++k) {
        m_pStationEnable[k]->SetValue(f.StationEnable[k]);
        m_pStationID[k]->ChangeValue(Text(f.StationID[k]));
        m_pThreshold[k]->ChangeValue(Text(f.Threshold[k]));
    }
    // The hold-off is a duration shown in the same control as the clock times: 5400 seconds are
    // set as second 5400 of the day, which as a time is 01:30.
    m_pHoldOff->SetSecondOfDay(f.HoldOffSecs);
    m_pStart->SetSecondOfDay(f.ActiveStartTime);
    m_pStop->SetSecondOfDay(f.ActiveStopTime);
    m_pDisableDuringActivity->SetValue(f.DisableDuringActivity);
    m_pRequired->ChangeValue(Text(f.Required));
    m_pVibration->SetValue(f.Vibration);
    m_pNoise->SetValue(!f.Vibration);
    // Must follow the radio buttons: ApplyAlertType reads them and writes the type back to the
    // settings, so an earlier call would store a type the record never had.
    ApplyAlertType();
    ApplyEnableState();
}

// Station IDs, thresholds and the required count leave here as typed text, unparsed; judging them
// is left to AcceptCompositeAlertsDialog. Greyed controls are read as well, so their values are
// kept while alerts are switched off.
CompositeAlertsDialogFields CCompositeAlertsDialog::GetFields() const {
    CompositeAlertsDialogFields f;
    f.To = Text(m_pTo->GetValue());
    f.Cc = Text(m_pCc->GetValue());
    f.Enable = m_pEnable->GetValue();
    for (std::size_t k = 0; k < f.StationID.size(); ++k) {
        f.StationEnable[k] = m_pStationEnable[k]->GetValue();
        f.StationID[k] = Text(m_pStationID[k]->GetValue());
        f.Threshold[k] = Text(m_pThreshold[k]->GetValue());
    }
    f.ActiveStartTime = m_pStart->GetSecondOfDay();
    f.ActiveStopTime = m_pStop->GetSecondOfDay();
    f.HoldOffSecs = m_pHoldOff->GetSecondOfDay();
    f.DisableDuringActivity = m_pDisableDuringActivity->GetValue();
    f.Vibration = m_pVibration->GetValue();
    f.Required = Text(m_pRequired->GetValue());
    return f;
}

// The master check box stays usable so that alerts can be switched on again. The Send Test Email
// button is not touched either, so a test can be sent with alerts off.
void CCompositeAlertsDialog::ApplyEnableState() {
    const bool enable = m_pEnable->GetValue();
    m_pTo->Enable(enable);
    m_pCc->Enable(enable);
    for (std::size_t k = 0; k < m_pStationID.size(); ++k) {
        // Row 0 is left out so that the Sentry's check box stays greyed as the constructor set it;
        // otherwise the user could untick it.
        if (k > 0) m_pStationEnable[k]->Enable(enable);
        m_pStationID[k]->Enable(enable);
        m_pThreshold[k]->Enable(enable);
    }
    m_pStart->Enable(enable);
    m_pStop->Enable(enable);
    m_pHoldOff->Enable(enable);
    m_pDisableDuringActivity->Enable(enable);
    m_pRequired->Enable(enable);
    m_pVibration->Enable(enable);
    m_pNoise->Enable(enable);
}

// Stores the type at once, without waiting for OK, and takes the column title from the stored
// value so the two agree. Threshold texts are not converted: a number typed for vibration stays in
// its box under the noise title.
void CCompositeAlertsDialog::ApplyAlertType() {
    m_pSettings->AlertType = m_pVibration->GetValue() ? AlertTypeHighVibration : AlertTypeHighNoise;
    m_pThresholdTitle->SetLabel(Text(std::string(CompositeThresholdTitle(m_pSettings->AlertType))));
    Layout();
}

// An empty result means accepted; otherwise it carries the message to show. On false, OnOK leaves
// the dialog open with the user's entries still in the controls.
bool CCompositeAlertsDialog::AcceptFields() {
    const std::optional<std::string> refused = AcceptCompositeAlertsDialog(GetFields(), *m_pEmail, *m_pSettings);
    if (refused) {
        platform::ShowMessageBox(*refused, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
    }
    return !refused;
}

void CCompositeAlertsDialog::OnOK(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}

// Takes just the two address boxes from the form, since the composite rules are not passed to the
// call below. The addresses stay in the e-mail record afterwards, whether or not OK follows.
void CCompositeAlertsDialog::SendCompositeTestEmail(bool showSender) {
    m_pEmail->ToAddress = ReadAddressLines(Text(m_pTo->GetValue()));
    m_pEmail->CcAddress = ReadAddressLines(Text(m_pCc->GetValue()));
    // Declared before the queue and so destroyed after it: the busy cursor lasts until the queue
    // is torn down. The call below needs its leading :: because this member function hides the
    // free one of the same name.
    wxBusyCursor wait;
    AlertEmailQueue queue(true);
    ::SendCompositeTestEmail(queue, m_Station, *m_pEmail, m_TempFolder, showSender);
}
