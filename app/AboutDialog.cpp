/*
 * Two dialogs are laid out in code here, with sizers instead of a resource template. The first
 * shows the station's identity read-only and doubles as the start-up splash: it copies what it
 * needs from the station while it is built, and either the OK button or a one-shot timer ends it.
 * The second keeps a pointer to the station, fills its fields from it, and on OK runs the texts
 * through a check on a copy. The station itself is written only once that check accepts, so Cancel
 * or a refusal leaves it as it was.
 */
#include "app/AboutDialog.h"

#include "framecore/StationIdentity.h"
#include "platform/Edition.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "widgets/DialogControls.h"
#include "widgets/ToolBtn.h"

#include <chrono>
#include <ctime>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// station may be null: the labels then show ID 0 and empty texts. It is read only during
// construction and not kept.
CAboutDialog::CAboutDialog(wxWindow* parent, const StationInfo* station, bool splash, int splashMilliseconds)
    : wxDialog(parent, 100, "About Vantorel", wxDefaultPosition, wxDefaultSize,
               splash ? wxBORDER_SIMPLE : wxDEFAULT_DIALOG_STYLE),
      m_bSplash(splash),
      m_Timer(this, kSplashTimer) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* logo = new CToolBtn(this, 102, "SPLASH_SCREEN_LOGO", "SPLASH_SCREEN_LOGO", nullptr, "");
    logo->SetMinSize(wxSize(500, 266));
    top->AddSpacer(12);
    top->Add(logo, 0, wxLEFT | wxRIGHT, 24);

    auto* version = new wxStaticText(this, kVersionStatic, VersionText());
    top->Add(version, 0, wxLEFT | wxRIGHT | wxTOP, 24);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Station");
    // The Station Viewer edition leaves out the System ID row; name and company are shown in both
    // editions.
    if (!IsStationViewer()) {
        group->Add(new wxStaticText(group->GetStaticBox(), 2358,
                                    wxString::FromUTF8(platform::Format("System ID %d", station ? station->StationID : 0))),
                   0, wxALL, 4);
    }
    group->Add(new wxStaticText(group->GetStaticBox(), 2359, UserTextLabel(station ? station->Name : "")), 0,
               wxALL, 4);
    group->Add(new wxStaticText(group->GetStaticBox(), 1815, UserTextLabel(station ? station->Company : "")), 0,
               wxALL, 4);
    top->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 24);

    auto* ok = new wxButton(this, wxID_OK, "OK");
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 12);
    SetSizerAndFit(top);
    CentreOnScreen();
    ok->SetDefault();
    // The focus is set from the event queue, after construction has finished. The call is queued
    // on this dialog, so it is dropped if the dialog is destroyed first and the captured button
    // pointer is not used afterwards.
    CallAfter([ok] { ok->SetFocus(); });

    Bind(wxEVT_BUTTON, &CAboutDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_TIMER, &CAboutDialog::OnSplashTimer, this, kSplashTimer);
    if (m_bSplash) {
        // The program's first frame on the screen: its time, for the
        // developer's start-up measurements (wall clock, milliseconds).
        Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
            // Paint events come again whenever the window is uncovered, so the flag limits the
            // trace to the first one.
            if (!m_bPainted) {
                m_bPainted = true;
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
                // And the processor time the process has used until then.
                const auto cpu = static_cast<long long>(std::clock() * 1000.0 / CLOCKS_PER_SEC);
                // The count's integer type differs between platforms; the cast makes it match
                // %lld.
                platform::TraceF("First frame painted at %lld ms\n", static_cast<long long>(ms));
                platform::TraceF("First frame after %lld ms of processor time\n", cpu);
            }
            // Without Skip this handler would swallow the event and the window's normal painting
            // would not run.
            event.Skip();
        });
    }
    // A time of 0 or less becomes 1 ms, so the timer gets a valid positive interval. The time
    // counts from here, not from the first paint.
    if (m_bSplash) m_Timer.StartOnce(std::max(splashMilliseconds, 1));
}

// The leading std::string makes each + a string join; two plain character pointers could not be
// added.
wxString CAboutDialog::VersionText() {
    return wxString::FromUTF8(std::string("Vantorel\nVersion ") + kVersion +
                              "\nA monitoring station for a room of a laboratory animal facility");
}

// Gives the same result code as OK, so a modal caller cannot tell a timeout from a click. EndModal
// is valid only inside a modal loop, hence the test.
void CAboutDialog::OnSplashTimer(wxTimerEvent&) {
    m_Timer.Stop();
    if (IsModal()) EndModal(wxID_OK);
}

// The timer is stopped first so that a late tick does not try to end the dialog a second time.
void CAboutDialog::OnOk(wxCommandEvent&) {
    m_Timer.Stop();
    if (IsModal()) {
        EndModal(wxID_OK);
    } else {
        Close();
    }
}

// station is not owned and must outlive the dialog, since OK writes through it. With null the
// fields stay empty and the ID stays editable.
CStationInfoDlg::CStationInfoDlg(wxWindow* parent, StationInfo* station)
    : wxDialog(parent, 199, "Station Information"), m_pStation(station) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Station Information");
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(2, wxSize(8, 6));
    grid->AddGrowableCol(1);
    auto* idRow = new wxBoxSizer(wxHORIZONTAL);
    m_pId = new wxTextCtrl(box, IDC_STATION_ID, "", wxDefaultPosition, wxSize(120, -1));
    m_pId->SetMaxLength(79);
    m_pChange = new wxButton(box, IDC_CHANGE_ID, "Change Station ID");
    idRow->Add(m_pId, 0, wxALIGN_CENTER_VERTICAL);
    idRow->Add(m_pChange, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 8);
    grid->Add(new wxStaticText(box, wxID_ANY, "Station ID (number only):"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(idRow, 0, wxEXPAND);
    m_pName = new wxTextCtrl(box, IDC_STATION_NAME, "", wxDefaultPosition, wxSize(320, -1));
    m_pName->SetMaxLength(79);
    grid->Add(new wxStaticText(box, wxID_ANY, "Station Name or Location"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pName, 1, wxEXPAND);
    m_pCompany = new wxTextCtrl(box, IDC_COMPANY, "", wxDefaultPosition, wxSize(320, -1));
    m_pCompany->SetMaxLength(79);
    grid->Add(new wxStaticText(box, wxID_ANY, "Company Name"), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_pCompany, 1, wxEXPAND);
    group->Add(grid, 1, wxEXPAND | wxALL, 8);
    top->Add(group, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    if (m_pStation != nullptr) {
        m_pId->ChangeValue(wxString::FromUTF8(platform::Format("%d", m_pStation->StationID)));
        m_pName->ChangeValue(wxString::FromUTF8(m_pStation->Name));
        m_pCompany->ChangeValue(wxString::FromUTF8(m_pStation->Company));
        // ID 0 stands for a station not yet numbered. With 0 the ID field is open and the Change
        // button hidden; with 17 the field is locked and the button is the way to open it.
        const bool set = m_pStation->StationID != 0;
        m_pId->Enable(!set);
        m_pChange->Show(set);
        // A station without an ID opens on the ID, ready to be typed over.
        if (!set) {
            m_pId->SetFocus();
            m_pId->SelectAll();
        }
    }
    // The window was fitted while the Change button was still visible, so hiding it needs a new
    // layout but no more room.
    Layout();
    Bind(wxEVT_BUTTON, &CStationInfoDlg::OnChangeId, this, IDC_CHANGE_ID);
    Bind(wxEVT_BUTTON, &CStationInfoDlg::OnOk, this, wxID_OK);
}

// Yes only unlocks the field; the station keeps its old ID until OK is accepted. Any other answer
// leaves the field locked.
void CStationInfoDlg::OnChangeId(wxCommandEvent&) {
    if (platform::ShowMessageBox(kChangeIdQuestion, "Vantorel", platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Warning) == platform::MessageBoxResult::Yes) {
        m_pId->Enable();
        m_pId->SetFocus();
    }
}

bool CStationInfoDlg::AcceptFields() {
    // The check works on a copy, so a refusal cannot leave the station half changed. Without a
    // station the check still runs on a default one and its result is dropped.
    StationInfo edited = m_pStation ? *m_pStation : StationInfo{};
    if (!AcceptStationInfoFields(m_pId->GetValue().utf8_string(), m_pName->GetValue().utf8_string(),
                                 m_pCompany->GetValue().utf8_string(), edited)) {
        platform::ShowMessageBox(kStationIdNotPositiveText, "Vantorel", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return false;
    }
    if (m_pStation != nullptr) *m_pStation = edited;
    return true;
}

// The event is not skipped, so the toolkit's own OK handling does not close the dialog after a
// refusal.
void CStationInfoDlg::OnOk(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}
