/*
 * Builds the two modal dialogs in which the station and the Station Viewer edit their storage
 * folders, and runs the network folder test they share. Values travel from the PathSettings record
 * into a plain fields struct, from there into the controls, and back the same way on OK, where an
 * accept function decides whether the record changes. Controls are found by id, so they must exist
 * before ShowFields or ReadFields is called. The test copies the folder text, works on its own
 * worker and comes back through Finish to restore the button and show the result.
 */
#include "app/StorageLocationsDialogs.h"

#include "widgets/DialogControls.h"
#include "app/MainFrame.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {

wxTextCtrl* FolderEdit(wxWindow* parent, int id) {
    return new wxTextCtrl(parent, id, "", wxDefaultPosition, wxSize(420, -1));
}

// A label above its edit.
void AddFolderRow(wxWindow* parent, wxSizer* sizer, const char* label, int id) {
    sizer->Add(new wxStaticText(parent, wxID_ANY, ToWx(label)), 0, wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->Add(FolderEdit(parent, id), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 8);
}

// An empty function here means the built-in check, which Start fills in. The static is made on
// first use, so it does not depend on the initialization order of other files.
NetworkFolderCheck& CurrentNetworkFolderCheck() {
    static NetworkFolderCheck check;
    return check;
}

// "Test" and "Select Folder" of either dialog, on the network folder's edit.
void BindNetworkButtons(wxDialog* dialog, int edit, NetworkFolderTest* test, int testButton, int select,
                        const char* title, const FolderBrowser* browser) {
    // The handlers keep raw pointers to the test and the browser, which are members of the dialog
    // and so live as long as its bindings. Going through the browser pointer at click time means a
    // function assigned to the member later is the one called.
    dialog->Bind(wxEVT_BUTTON, [test](wxCommandEvent&) { test->Start(); }, testButton);
    dialog->Bind(wxEVT_BUTTON,
                 [dialog, edit, title, browser](wxCommandEvent&) {
                     auto* field = Find<wxTextCtrl>(dialog, edit);
                     const auto chosen = (*browser)(dialog, title, TextOf(field));
                     if (!chosen) return;
                     // A choice that AcceptBrowsedNetworkFolder turns down leaves the edit as it
                     // was, just as a cancelled browse does.
                     if (const auto text = AcceptBrowsedNetworkFolder(*chosen)) field->ChangeValue(ToWx(*text));
                 },
                 select);
}

wxSizer* OkCancel(wxDialog* dialog) {
    auto* buttons = dialog->CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    return buttons;
}

}  // namespace

NetworkFolderCheck SetNetworkFolderCheck(NetworkFolderCheck check) {
    // After the swap the parameter holds the former check, so a caller can put it back later.
    // Passing an empty function restores the built-in one.
    std::swap(CurrentNetworkFolderCheck(), check);
    return check;
}

wxStaticText* NetworkFolderTest::MakeStatus(wxWindow* parent) {
    // Made at its full width so that the row does not move when it shows.
    m_pStatus = new wxStaticText(parent, wxID_ANY, kNetworkTestRunningText, wxDefaultPosition, wxDefaultSize,
                                 wxST_NO_AUTORESIZE | wxALIGN_RIGHT);
    m_pStatus->SetLabel("");
    return m_pStatus;
}

void NetworkFolderTest::Start() {
    if (IsRunning()) return;
    const std::string folder = TextOf(Find<wxTextCtrl>(m_pDialog, m_nEdit));
    NetworkFolderCheck check = CurrentNetworkFolderCheck();
    if (!check) check = [](const std::string& text) { return NetworkTestFileWritable(text); };
    // The worker's function owns copies of the check and the folder text, so it touches neither
    // the controls nor the shared static, and later edits to the field do not affect a running
    // test. Finish does touch controls and belongs on the window thread.
    const bool started =
        m_Worker.Start<bool>([check, folder] { return check(folder); }, [this](bool writable) { Finish(writable); });
    if (!started) return;
    // The button goes off only once the worker has taken the job; otherwise no Finish would come
    // to switch it on again. This order also relies on Finish not being called from inside Start.
    m_pDialog->FindWindow(m_nButton)->Disable();
    if (m_pStatus != nullptr) m_pStatus->SetLabel(kNetworkTestRunningText);
}

void NetworkFolderTest::Finish(bool writable) {
    if (m_pStatus != nullptr) m_pStatus->SetLabel("");
    // The copy may have been switched off meanwhile.
    const auto* edit = Find<wxTextCtrl>(m_pDialog, m_nEdit);
    // The edit's state stands in for the network copy checkbox: if the copy was switched off
    // during the test, the button stays off. In the viewer dialog nothing here disables the edit,
    // so the button comes back. The result box is left to the end, when the controls are already
    // restored.
    m_pDialog->FindWindow(m_nButton)->Enable(edit->IsEnabled());
    ShowNetworkTestResult(writable);
}

std::optional<std::filesystem::path> BrowseForFolder(wxWindow* parent, const char* title,
                                                     const std::filesystem::path& start) {
    wxDirDialog dialog(parent, ToWx(title), ToWx(start.string()), wxDD_DEFAULT_STYLE);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return std::filesystem::path(FromWx(dialog.GetPath()));
}

CSetPathsDlg::CSetPathsDlg(wxWindow* parent, PathSettings* paths, std::filesystem::path dataRoot)
    : wxDialog(parent, 158, "Set File Storage Locations"), m_pPaths(paths), m_DataRoot(std::move(dataRoot)) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* log = new wxStaticBoxSizer(wxVERTICAL, this, "Data Log File Storage");
    // Controls inside the group are made as children of the static box, while the sizer only
    // places them.
    wxWindow* logBox = log->GetStaticBox();
    AddFolderRow(logBox, log, "Data Log Files (local drive):", IDC_LOG);
    log->Add(new wxCheckBox(logBox, IDC_ENABLE_NETWORK, "Copy Data Log File to Network Storage Location"), 0,
             wxLEFT | wxRIGHT | wxTOP, 8);
    AddFolderRow(logBox, log, "Network Location:", IDC_NETWORK);
    auto* networkRow = new wxBoxSizer(wxHORIZONTAL);
    networkRow->Add(new wxTextCtrl(logBox, IDC_INTERVAL, "", wxDefaultPosition, wxSize(60, -1)), 0,
                    wxALIGN_CENTER_VERTICAL);
    AddLabel(logBox, networkRow, wxID_ANY, "Interval (minutes)", wxLEFT);
    networkRow->AddStretchSpacer();
    networkRow->Add(m_Test.MakeStatus(logBox), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    networkRow->Add(new wxButton(logBox, IDC_TEST, "Test"));
    networkRow->Add(new wxButton(logBox, IDC_SELECT, "Select Folder"), 0, wxLEFT, 8);
    log->Add(networkRow, 0, wxEXPAND | wxALL, 8);
    top->Add(log, 0, wxEXPAND | wxALL, 10);

    auto* other = new wxStaticBoxSizer(wxVERTICAL, this, "Additional File Types");
    wxWindow* otherBox = other->GetStaticBox();
    AddFolderRow(otherBox, other, "Overlay Files:", IDC_OVERLAY);
    AddFolderRow(otherBox, other, "Temp Files:", IDC_TEMP);
    AddFolderRow(otherBox, other, "Species Files:", IDC_SPECIES);
    other->AddSpacer(8);
    top->Add(other, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, IDC_DEFAULTS, "Defaults"));
    buttons->Add(new wxButton(this, IDC_SET_OR_CREATE, "Set or Create Path..."), 0, wxLEFT, 8);
    buttons->AddStretchSpacer();
    buttons->Add(OkCancel(this));
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    // Hidden before the fit, so the sizer reserves no room for it.
    FindWindow(IDC_SET_OR_CREATE)->Hide();
    SetSizerAndFit(top);
    CentreOnParent();

    ShowFields(FillStationPathFields(*paths));
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateNetworkControls(); }, IDC_ENABLE_NETWORK);
    Bind(wxEVT_BUTTON,
         [this](wxCommandEvent&) {
             // Defaults go through the fields and the controls, not the record, so Cancel still
             // discards them. Reading the controls first hands SetStationPathDefaults the user's
             // present entries to work on.
             StationPathFields fields = ReadFields();
             SetStationPathDefaults(fields, m_DataRoot);
             ShowFields(fields);
         },
         IDC_DEFAULTS);
    // This handler does not skip the event, so wxDialog's own OK handling, which would close the
    // dialog, does not run. A refused entry thus leaves the dialog open. Cancel keeps the default
    // handling and never reaches the record.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptFields(); }, wxID_OK);
    BindNetworkButtons(this, IDC_NETWORK, &m_Test, IDC_TEST, IDC_SELECT, kBrowseStationTitle, &m_Browser);
}

StationPathFields CSetPathsDlg::ReadFields() const {
    StationPathFields f;
    f.LogFolder = TextOf(Find<wxTextCtrl>(this, IDC_LOG));
    f.EnableNetworkLog = Find<wxCheckBox>(this, IDC_ENABLE_NETWORK)->GetValue();
    f.NetworkLogFolder = TextOf(Find<wxTextCtrl>(this, IDC_NETWORK));
    // The interval stays raw text here; judging it is left to AcceptStationPathFields.
    f.Interval = TextOf(Find<wxTextCtrl>(this, IDC_INTERVAL));
    f.OverlayFolder = TextOf(Find<wxTextCtrl>(this, IDC_OVERLAY));
    f.TempFolder = TextOf(Find<wxTextCtrl>(this, IDC_TEMP));
    f.SpeciesFolder = TextOf(Find<wxTextCtrl>(this, IDC_SPECIES));
    return f;
}

void CSetPathsDlg::ShowFields(const StationPathFields& f) {
    Find<wxTextCtrl>(this, IDC_LOG)->ChangeValue(ToWx(f.LogFolder));
    Find<wxCheckBox>(this, IDC_ENABLE_NETWORK)->SetValue(f.EnableNetworkLog);
    Find<wxTextCtrl>(this, IDC_NETWORK)->ChangeValue(ToWx(f.NetworkLogFolder));
    Find<wxTextCtrl>(this, IDC_INTERVAL)->ChangeValue(ToWx(f.Interval));
    Find<wxTextCtrl>(this, IDC_OVERLAY)->ChangeValue(ToWx(f.OverlayFolder));
    Find<wxTextCtrl>(this, IDC_TEMP)->ChangeValue(ToWx(f.TempFolder));
    Find<wxTextCtrl>(this, IDC_SPECIES)->ChangeValue(ToWx(f.SpeciesFolder));
    // ChangeValue and the checkbox's SetValue send no events, so the checkbox handler does not run
    // and the enabled states must be brought up to date by hand.
    UpdateNetworkControls();
}

void CSetPathsDlg::UpdateNetworkControls() {
    const bool enabled = NetworkCopyControlsEnabled(ReadFields());
    // The checkbox is not in this list, as it must stay usable to switch the copy on again. Test
    // has a further condition: clearing and setting the checkbox during a test must not enable a
    // second start, and Finish switches the button on later.
    for (int id : {IDC_NETWORK, IDC_INTERVAL, IDC_SELECT}) FindWindow(id)->Enable(enabled);
    FindWindow(IDC_TEST)->Enable(enabled && !m_Test.IsRunning());
}

bool CSetPathsDlg::AcceptFields() {
    if (!AcceptStationPathFields(ReadFields(), *m_pPaths)) return false;
    // EndModal is valid only for a dialog shown with ShowModal; the guard lets AcceptFields be
    // called on one that is not.
    if (IsModal()) EndModal(wxID_OK);
    return true;
}

CSetPathsViewerDlg::CSetPathsViewerDlg(wxWindow* parent, PathSettings* paths)
    : wxDialog(parent, 159, "Set Station File Locations"), m_pPaths(paths) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* files = new wxStaticBoxSizer(wxVERTICAL, this, "Data Log Files");
    wxWindow* filesBox = files->GetStaticBox();
    auto* note = new wxStaticText(filesBox, wxID_ANY,
                                  "Each monitoring station keeps one data log file a day on its own drive and can copy "
                                  "it to a network folder.  Enter the location of that network folder here.");
    // Breaks the note into lines of at most 460 pixels before the fit; unwrapped, its single long
    // line would set the dialog's width.
    note->Wrap(460);
    files->Add(note, 0, wxALL, 8);
    AddFolderRow(filesBox, files, "Station Files Folder", IDC_NETWORK);
    auto* folderButtons = new wxBoxSizer(wxHORIZONTAL);
    folderButtons->AddStretchSpacer();
    folderButtons->Add(m_Test.MakeStatus(filesBox), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    folderButtons->Add(new wxButton(filesBox, IDC_TEST, "Test"));
    folderButtons->Add(new wxButton(filesBox, IDC_SELECT, "Select Folder"), 0, wxLEFT, 8);
    files->Add(folderButtons, 0, wxEXPAND | wxALL, 8);
    files->Add(new wxCheckBox(filesBox, IDC_ENABLE_REFRESH,
                              "Automatically refresh the current file if it is todays date"),
               0, wxLEFT | wxRIGHT, 8);
    auto* refresh = new wxBoxSizer(wxHORIZONTAL);
    refresh->Add(new wxTextCtrl(filesBox, IDC_INTERVAL, "", wxDefaultPosition, wxSize(60, -1)), 0,
                 wxALIGN_CENTER_VERTICAL);
    AddLabel(filesBox, refresh, wxID_ANY, "Interval (minutes)", wxLEFT);
    files->Add(refresh, 0, wxALL, 8);
    top->Add(files, 0, wxEXPAND | wxALL, 10);

    auto* other = new wxStaticBoxSizer(wxVERTICAL, this, "Additional File Types");
    wxWindow* otherBox = other->GetStaticBox();
    AddFolderRow(otherBox, other, "Temp Files: ", IDC_TEMP);
    AddFolderRow(otherBox, other, "Config Files: ", IDC_CONFIG);
    other->AddSpacer(8);
    top->Add(other, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
    top->Add(OkCancel(this), 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    CentreOnParent();

    ShowFields(FillViewerPathFields(*paths));
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&) { FindWindow(IDC_INTERVAL)->Enable(ViewerRefreshControlsEnabled(ReadFields())); },
         IDC_ENABLE_REFRESH);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AcceptFields(); }, wxID_OK);
    BindNetworkButtons(this, IDC_NETWORK, &m_Test, IDC_TEST, IDC_SELECT, kBrowseViewerTitle, &m_Browser);
}

ViewerPathFields CSetPathsViewerDlg::ReadFields() const {
    ViewerPathFields f;
    f.NetworkLogFolder = TextOf(Find<wxTextCtrl>(this, IDC_NETWORK));
    f.EnableViewerRefresh = Find<wxCheckBox>(this, IDC_ENABLE_REFRESH)->GetValue();
    f.Interval = TextOf(Find<wxTextCtrl>(this, IDC_INTERVAL));
    f.TempFolder = TextOf(Find<wxTextCtrl>(this, IDC_TEMP));
    // Id 1985 is the config folder in this dialog but the species folder in the station's, and the
    // interval has a different id in each, so the two enums are not interchangeable.
    f.ConfigFolder = TextOf(Find<wxTextCtrl>(this, IDC_CONFIG));
    return f;
}

void CSetPathsViewerDlg::ShowFields(const ViewerPathFields& f) {
    Find<wxTextCtrl>(this, IDC_NETWORK)->ChangeValue(ToWx(f.NetworkLogFolder));
    Find<wxCheckBox>(this, IDC_ENABLE_REFRESH)->SetValue(f.EnableViewerRefresh);
    Find<wxTextCtrl>(this, IDC_INTERVAL)->ChangeValue(ToWx(f.Interval));
    Find<wxTextCtrl>(this, IDC_TEMP)->ChangeValue(ToWx(f.TempFolder));
    Find<wxTextCtrl>(this, IDC_CONFIG)->ChangeValue(ToWx(f.ConfigFolder));
    // Needed for the same reason as in the station dialog: setting the checkbox from code does not
    // trigger its handler.
    FindWindow(IDC_INTERVAL)->Enable(ViewerRefreshControlsEnabled(f));
}

bool CSetPathsViewerDlg::AcceptFields() {
    if (!AcceptViewerPathFields(ReadFields(), *m_pPaths)) return false;
    if (IsModal()) EndModal(wxID_OK);
    return true;
}

// The edition picks the dialog, and both edit the frame's own m_Paths in place. True means that OK
// was accepted; after Cancel the record is as it was, so a caller has nothing to apply.
bool CMainFrame::RunSetPathsDialog() {
    if (IsStationViewer()) {
        CSetPathsViewerDlg dialog(this, &m_Paths);
        return dialog.ShowModal() == wxID_OK;
    } else {
        CSetPathsDlg dialog(this, &m_Paths, m_szDataFolder);
        return dialog.ShowModal() == wxID_OK;
    }
}
