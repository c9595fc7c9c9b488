/*
 * Fills two modal dialogs from a caller's settings object and writes the controls back into it, on
 * OK and also on Cancel. The constructors build the controls first, then load the values, then
 * bind the buttons. Since Cancel writes too, a caller takes the result over just when ShowModal
 * returns wxID_OK, as AccountSettings does with its own copy. Both dialogs keep a pointer to the
 * edited settings and a reference to the saved ones, so both objects must outlive them. Long work
 * receives a wait step, either the one set from outside or a fresh progress dialog for each run.
 */
#include "recordwindows/ZeverDialogs.h"

#include "widgets/DateControl.h"
#include "widgets/DialogControls.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/progdlg.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include <memory>

namespace {

// Wrap puts line breaks into the label at width pixels. It has to run before the dialog is fitted,
// because the fit takes the label's height from the broken lines.
wxStaticText* Wrapped(wxWindow* parent, const std::string& text, int width) {
    auto* label = new wxStaticText(parent, wxID_ANY, ToWx(text));
    label->Wrap(width);
    return label;
}

}  // namespace

// The closure holds a shared pointer to the dialog's owner, so copies of the step share one dialog
// and the step stays copyable. The text is kept as a bare pointer and read at the first call, so
// it must live that long; the callers here pass string literals.
ZeverWaitStep ProgressWaitStep(wxWindow* parent, const char* text) {
    auto dialog = std::make_shared<std::unique_ptr<wxProgressDialog>>();
    return [dialog, parent, text]() {
        // The dialog is created at the first call, so a step that is never called shows no window.
        if (!*dialog) {
            *dialog = std::make_unique<wxProgressDialog>(
                "Vantorel", ToWx(text), 100, parent, wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_ELAPSED_TIME);
        }
        // Sets the pace: ten calls take at least one second. Pulse then handles pending window
        // events and returns false once Cancel was pressed.
        wxMilliSleep(100);
        // A program told to close gives up the wait (the work is cancelled).
        return (*dialog)->Pulse() && !platform::IsCloseRequested();
    };
}

// ------------------------------------------------------------ account dialog

CZeverAccountInfoDialog::CZeverAccountInfoDialog(wxWindow* parent, ZeverSettings* edited, const ZeverSettings& saved,
                                                 std::atomic<bool>& inProgress, ZeverConnectionOptions options)
    : wxDialog(parent, 224, kZeverAccountTitle), m_pEdited(edited), m_Saved(saved), m_InProgress(inProgress),
      m_Options(std::move(options)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, wxID_ANY,
                              "Enter the URL of your Zadu@rov account (the host name only, for example "
                              "zadurov.example.org):"),
             0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxTextCtrl(this, IDC_URL, "", wxDefaultPosition, wxSize(500, -1), wxHSCROLL), 0,
             wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxStaticText(this, wxID_ANY, "Username"), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxTextCtrl(this, IDC_USER, "", wxDefaultPosition, wxSize(240, -1), wxHSCROLL), 0,
             wxLEFT | wxRIGHT | wxTOP, 10);
    top->Add(new wxStaticText(this, wxID_ANY, kZeverPasswordLabel), 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* passwordRow = new wxBoxSizer(wxHORIZONTAL);
    passwordRow->Add(new wxTextCtrl(this, IDC_PASSWORD, "", wxDefaultPosition, wxSize(240, -1),
                                    wxTE_PASSWORD | wxHSCROLL));
    passwordRow->Add(new wxButton(this, IDC_SHOW, "Show"), 0, wxLEFT, 8);
    top->Add(passwordRow, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_TEST, "Test Connection..."));
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);
    // Hidden after the fit, so the dialog's size was still worked out with this button in the row.
    FindWindow(IDC_SHOW)->Hide();
    CentreOnParent();

    // ChangeValue, unlike SetValue, sends no text event while the fields are being filled.
    const ZeverAccountFields fields = FillZeverAccountFields(*edited);
    Find<wxTextCtrl>(this, IDC_URL)->ChangeValue(ToWx(fields.URL));
    Find<wxTextCtrl>(this, IDC_USER)->ChangeValue(ToWx(fields.UserName));
    Find<wxTextCtrl>(this, IDC_PASSWORD)->ChangeValue(ToWx(fields.Password));
    // The handler doesn't skip the event, so the default OK handling stays out and the dialog
    // remains open when AcceptFields refuses.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptFields(); }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelChanges(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CancelChanges(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { TestConnection(); }, IDC_TEST);
}

// The values are matched by position, so their order must stay that of the struct's members.
ZeverAccountFields CZeverAccountInfoDialog::ReadFields() const {
    return ZeverAccountFields{TextOf(Find<wxTextCtrl>(this, IDC_URL)), TextOf(Find<wxTextCtrl>(this, IDC_USER)),
                              TextOf(Find<wxTextCtrl>(this, IDC_PASSWORD))};
}

// A refusal leaves the dialog open. EndModal is valid just for a modal dialog; the IsModal check
// lets this be called without ShowModal.
bool CZeverAccountInfoDialog::AcceptFields() {
    if (!ReadZeverAccountFields(ReadFields(), *m_pEdited, true)) return false;
    if (IsModal()) EndModal(wxID_OK);
    return true;
}

// The typed fields go into the edited settings first, or the comparison would miss them. The
// result of that reading is ignored: input that OK would refuse must not block Cancel.
bool CZeverAccountInfoDialog::CancelChanges() {
    ReadZeverAccountFields(ReadFields(), *m_pEdited, false);
    if (!ConfirmDiscardZeverChanges(*m_pEdited, m_Saved)) return false;
    if (IsModal()) EndModal(wxID_CANCEL);
    return true;
}

// Tests what is typed at the moment, before OK has accepted it.
void CZeverAccountInfoDialog::TestConnection() {
    const ZeverWaitStep wait = m_Wait ? m_Wait : ProgressWaitStep(this, "Testing the connection to Zadu@rov...");
    RunZeverConnectionTestOnWorker(ReadFields(), *m_pEdited, m_InProgress, m_Options, wait);
}

// ----------------------------------------------------------- settings dialog

CZeverConfigDialog::CZeverConfigDialog(wxWindow* parent, ZeverSettings* edited, const ZeverSettings& saved,
                                       const StationInfo& station, ZeverDailyUpload& upload, ZeverUploadContext context)
    : wxDialog(parent, 218, kZeverSettingsTitle), m_pEdited(edited), m_Saved(saved), m_Station(station),
      m_Upload(upload), m_Context(std::move(context)) {
    constexpr int kTextWidth = 560;
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(Wrapped(this, kZeverIntroText, kTextWidth), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(Wrapped(this, kZeverRoomNameText, kTextWidth), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    const std::string stationLine = platform::Format(kZeverStationLineFormat, station.Name.c_str());
    top->Add(new wxStaticText(this, IDC_STATION, UserTextLabel(stationLine)), 0, wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(Wrapped(this,
                     "The Station Name is set under Station Information... in the Help menu.  Please contact "
                     "Brackwen for more information.",
                     kTextWidth),
             0, wxLEFT | wxRIGHT | wxTOP, 12);
    top->Add(new wxCheckBox(this, IDC_AUTO_UPLOAD, kZeverAutoUploadText), 0, wxLEFT | wxRIGHT | wxTOP, 12);

    // The controls in the frame are children of the static box, not of the dialog. Their button
    // events still travel up to the dialog, where the upload handler is bound.
    auto* manual = new wxStaticBoxSizer(wxHORIZONTAL, this, "Manually upload");
    wxWindow* box = manual->GetStaticBox();
    manual->Add(new wxButton(box, IDC_UPLOAD, "Upload data for\nselected dates", wxDefaultPosition, wxSize(150, 56)),
                0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    manual->AddStretchSpacer();
    // Two columns filled row by row, so each label must be added just before its picker.
    auto* dates = new wxFlexGridSizer(2, wxSize(8, 6));
    AddLabel(box, dates, wxID_ANY, "Start Date");
    dates->Add(new CDateControl(box, IDC_START, wxDefaultPosition, wxSize(200, 26)));
    AddLabel(box, dates, wxID_ANY, "End Date");
    dates->Add(new CDateControl(box, IDC_END, wxDefaultPosition, wxSize(200, 26)));
    manual->Add(dates, 0, wxALIGN_CENTER_VERTICAL | wxALL, 10);
    top->Add(manual, 0, wxEXPAND | wxALL, 12);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_TRANSACTION_LOG, "Open Transaction Log"));
    buttons->Add(new wxButton(this, IDC_ACCOUNT, "Zadu@rov account settings"), 0, wxLEFT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL));
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(top);
    CentreOnParent();

    // Any nonzero value ticks the box; ReadControls writes back exactly 1 or 0.
    Find<wxCheckBox>(this, IDC_AUTO_UPLOAD)->SetValue(edited->AutoUpload != 0);
    GetStartPicker()->SetDate(wxDateTime(static_cast<time_t>(ZeverPickerDate(edited->startDate))));
    GetEndPicker()->SetDate(wxDateTime(static_cast<time_t>(ZeverPickerDate(edited->stopDate))));

    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             ReadControls();
             EndModal(wxID_OK);
         },
         wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CancelChanges(); }, wxID_CANCEL);
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { CancelChanges(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UploadSelectedDates(); }, IDC_UPLOAD);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenTransactionLog(); }, IDC_TRANSACTION_LOG);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AccountSettings(); }, IDC_ACCOUNT);
}

CDateControl* CZeverConfigDialog::GetStartPicker() const { return Find<CDateControl>(this, IDC_START); }
CDateControl* CZeverConfigDialog::GetEndPicker() const { return Find<CDateControl>(this, IDC_END); }

// Dates are stored as seconds since 1970 in UTC: 2 January 1970, 00:00 UTC, is 86400.
void CZeverConfigDialog::ReadControls() {
    m_pEdited->AutoUpload = Find<wxCheckBox>(this, IDC_AUTO_UPLOAD)->GetValue() ? 1 : 0;
    m_pEdited->startDate = static_cast<std::int64_t>(GetStartPicker()->GetDate().GetTicks());
    m_pEdited->stopDate = static_cast<std::int64_t>(GetEndPicker()->GetDate().GetTicks());
}

// Reads the controls first so that the comparison with the saved settings sees the latest input.
bool CZeverConfigDialog::CancelChanges() {
    ReadControls();
    if (!ConfirmDiscardZeverChanges(*m_pEdited, m_Saved)) return false;
    if (IsModal()) EndModal(wxID_CANCEL);
    return true;
}

// The range comes straight from the pickers and isn't stored in the edited settings here. The
// order of the two dates isn't checked at this point, and an auto-upload tick not yet read by
// ReadControls isn't in the settings passed on.
void CZeverConfigDialog::UploadSelectedDates() {
    const auto start = static_cast<std::int64_t>(GetStartPicker()->GetDate().GetTicks());
    const auto end = static_cast<std::int64_t>(GetEndPicker()->GetDate().GetTicks());
    const ZeverWaitStep wait = m_Wait ? m_Wait : ProgressWaitStep(this, "Uploading summary data to Zadu@rov...");
    RunZeverRangeUploadOnWorker(m_Upload, m_Context, start, end, m_Station.StationID, *m_pEdited, wait);
}

// A failed launch leaves a trace line and shows the user no message from here.
void CZeverConfigDialog::OpenTransactionLog() {
    const std::filesystem::path log = m_Context.DataFolder / kZeverTransactionLogName;
    if (!wxLaunchDefaultApplication(ToWx(log.string()))) platform::Trace("No program opens " + log.string() + "\n");
}

// The account dialog works on its own copy, since its Cancel also writes the typed fields. It gets
// the upload's in-progress flag, so the connection test and the upload share one flag.
void CZeverConfigDialog::AccountSettings() {
    ZeverSettings account = *m_pEdited;
    CZeverAccountInfoDialog dialog(this, &account, m_Saved, m_Upload.InProgressFlag(), m_Context.Connection);
    // Hands a replaced wait step on, so the inner dialog's test doesn't open a progress dialog
    // either.
    if (m_Wait) dialog.SetWaitStep(m_Wait);
    if (dialog.ShowModal() == wxID_OK) *m_pEdited = account;
}
