/*
 * Builds three modal settings dialogs and carries their values to and from storage owned by the
 * caller. Each constructor lays out the controls, fills them through the pointer it was given and
 * binds OK to its own handler. That handler runs AcceptFields, which checks the fields, writes
 * through the pointer and says whether the dialog may close. Cancel has no handler here, so it
 * takes the toolkit's default and leaves the caller's data as it was. The pointers are kept, not
 * copied from once, so their targets must outlive the dialog.
 */
#include "recordwindows/ActivityScreenDialogs.h"

#include "widgets/Bitmaps.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "records/ActivityDialogs.h"
#include "records/ActivityScreenLayout.h"
#include "records/DayHistory.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstdint>

namespace {

// FromUTF8 yields an empty string when the bytes are not valid UTF-8, so damaged text shows as
// blank rather than as wrong characters.
wxString Utf8(const std::string& text) { return wxString::FromUTF8(text); }
std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

void ShowInformation(const char* text) {
    platform::ShowMessageBox(text, kActivityScreenMessageCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Information);
}

// OK and Cancel at the bottom right, the toolkit's order.
void AddOkCancel(wxDialog* dialog, wxSizer* top) {
    // The sizer creates buttons with the standard ids, and wxID_OK is the id each constructor
    // binds its OnOk to.
    top->Add(dialog->CreateSeparatedButtonSizer(wxOK | wxCANCEL), wxSizerFlags().Expand().Border(wxALL, 10));
}

}  // namespace

// --- Activity Screen Options ---

CActivityOptionsDialog::CActivityOptionsDialog(wxWindow* parent, std::uint8_t* enable, std::int32_t* timeoutSecs)
    : wxDialog(parent, wxID_ANY, "Activity Screen Options"), m_pEnableFlag(enable), m_pTimeoutSecs(timeoutSecs) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxString title = "Automatically switch back to Activity Screen from data plots ";
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, title);
    // The toolkit does not widen a group for its title.
    group->SetMinSize(wxSize(GetTextExtent(title).GetWidth() + 40, -1));
    // Controls inside the group take the static box as parent, not the dialog, because the box is
    // a window of its own and encloses them.
    m_pEnable = new wxCheckBox(group->GetStaticBox(), IDC_ENABLE, "Enable");
    group->Add(m_pEnable, wxSizerFlags().Border(wxALL, 6));
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(group->GetStaticBox(), wxID_ANY, "Timeout Value (seconds)"),
             wxSizerFlags().CenterVertical().Border(wxRIGHT, 8));
    m_pTimeout = new wxTextCtrl(group->GetStaticBox(), IDC_TIMEOUT, "", wxDefaultPosition, wxSize(90, -1));
    row->Add(m_pTimeout, wxSizerFlags().CenterVertical());
    group->Add(row, wxSizerFlags().Border(wxALL, 6));
    top->Add(group, wxSizerFlags().Expand().Border(wxALL, 10));
    AddOkCancel(this, top);
    SetSizerAndFit(top);

    m_pEnable->SetValue(*m_pEnableFlag != 0);
    // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
    // typing.
    m_pTimeout->ChangeValue(platform::Format("%d", *m_pTimeoutSecs));
    m_pTimeout->Enable(m_pEnable->GetValue());
    m_pEnable->Bind(wxEVT_CHECKBOX, &CActivityOptionsDialog::OnEnable, this);
    // This handler takes the place of wxDialog's own treatment of OK. As OnOk does not skip the
    // event, the dialog closes only through its EndModal call.
    Bind(wxEVT_BUTTON, &CActivityOptionsDialog::OnOk, this, wxID_OK);
    CentreOnParent();
}

// Unticking only greys the time-out; its text stays and is still read on OK.
void CActivityOptionsDialog::OnEnable(wxCommandEvent&) { m_pTimeout->Enable(m_pEnable->GetValue()); }

bool CActivityOptionsDialog::AcceptFields() {
    // The time-out is checked even when the box is unticked. Both targets are written only after
    // it passes, so a refusal changes neither of them.
    const std::optional<std::int32_t> seconds = ReadRevertTimeout(ToUtf8(m_pTimeout->GetValue()));
    if (!seconds) {
        ShowInformation(kMinimumTimeoutText);
        return false;
    }
    *m_pTimeoutSecs = *seconds;
    *m_pEnableFlag = m_pEnable->GetValue() ? 1 : 0;
    return true;
}

void CActivityOptionsDialog::OnOk(wxCommandEvent&) {
    // EndModal is valid only under ShowModal. Keeping it out of AcceptFields lets the checks and
    // the storing run without a modal loop.
    if (AcceptFields()) EndModal(wxID_OK);
}

// --- Activity Label ---

CEditActivityLabelDialog::CEditActivityLabelDialog(wxWindow* parent, std::string* label, std::filesystem::path profile)
    : wxDialog(parent, wxID_ANY, "Activity Label"), m_pLabelText(label), m_Profile(std::move(profile)) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The box alone tells nobody what it names.
    top->Add(new wxStaticText(this, wxID_ANY, kActivityLabelPrompt),
             wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 12));
    m_pLabel = new wxComboBox(this, IDC_LABEL, "", wxDefaultPosition, wxSize(240, -1), 0, nullptr, wxCB_DROPDOWN);
    // This limit counts characters, while AcceptFields hands the label on as UTF-8, where one
    // character can take up to four bytes.
    m_pLabel->SetMaxLength(static_cast<unsigned long>(kActivityLabelChars));
    top->Add(m_pLabel, wxSizerFlags().Expand().Border(wxALL, 12));
    AddOkCancel(this, top);
    SetSizerAndFit(top);

    // The key travels as a number inside the client data pointer, so it must never be dereferenced
    // or deleted; the toolkit does not free untyped client data.
    for (const ActivityLabelChoice& choice : ActivityLabelChoices(*m_pLabelText, ReadActivityLabels(m_Profile))) {
        m_pLabel->Append(Utf8(choice.Text), reinterpret_cast<void*>(static_cast<std::intptr_t>(choice.Key)));
    }
    m_pLabel->SetSelection(0);  // the current label comes first
    Bind(wxEVT_BUTTON, &CEditActivityLabelDialog::OnOk, this, wxID_OK);
    CentreOnParent();
}

bool CEditActivityLabelDialog::AcceptFields() {
    const std::optional<std::string> label = ReadActivityLabel(ToUtf8(m_pLabel->GetValue()));
    if (!label) {
        ShowInformation(kEmptyActivityLabelText);
        return false;
    }
    *m_pLabelText = *label;
    // The list is read again here, not kept from the constructor, so labels stored while the
    // dialog was open are not overwritten. The profile is written only when RememberActivityLabel
    // returns true.
    ActivityLabelList labels = ReadActivityLabels(m_Profile);
    if (RememberActivityLabel(labels, *label)) WriteActivityLabels(m_Profile, labels);
    return true;
}

void CEditActivityLabelDialog::OnOk(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}

// --- Setup PPE requirements ---

CEditPPEDialog::CEditPPEDialog(wxWindow* parent, PPESettings* ppe)
    : wxDialog(parent, wxID_ANY, "Setup PPE requirements"), m_pPPE(ppe) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* columns = new wxBoxSizer(wxHORIZONTAL);

    // The ten items in two columns, each box beside its picture; item 9 is
    // named by its edit.
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Select Required PPE");
    wxWindow* box = group->GetStaticBox();
    auto* grid = new wxFlexGridSizer(5, 2, 6, 16);
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 2; ++column) {
            // The grid sizer fills row by row, but the items are to run down the columns: 0 to 4
            // on the left, 5 to 9 on the right. Row 2 of column 1, for example, is item 1 * 5 + 2
            // = 7.
            const int i = column * 5 + row;
            auto* item = new wxBoxSizer(wxHORIZONTAL);
            item->Add(new wxStaticBitmap(box, wxID_ANY, LoadBitmapResource(kPpeBitmapNames[i])),
                      wxSizerFlags().CenterVertical().Border(wxRIGHT, 6));
            const std::string name = i < 9 ? GetPpeName(*m_pPPE, i).value_or("") : std::string();
            // Control ids follow the item index, so the ten boxes take 2156 to 2165; a new id in
            // this dialog must stay out of that range.
            m_pRequire[i] = new wxCheckBox(box, IDC_REQUIRE_FIRST + i, Utf8(name));
            item->Add(m_pRequire[i], wxSizerFlags().CenterVertical());
            if (i == 9) {
                m_pGeneric = new wxTextCtrl(box, IDC_GENERIC, "", wxDefaultPosition, wxSize(160, -1));
                m_pGeneric->SetMaxLength(static_cast<unsigned long>(kGenericLabelChars));
                item->Add(m_pGeneric, wxSizerFlags().CenterVertical().Border(wxLEFT, 4));
            }
            grid->Add(item, wxSizerFlags().Expand());
        }
    }
    group->Add(grid, wxSizerFlags().Border(wxALL, 8));
    columns->Add(group, wxSizerFlags().Border(wxRIGHT, 10));

    // The toolkit limits only one-line edits; what the record keeps of the
    // multi-line ones (10 and 2 lines of 79 bytes) is far below their limits.
    auto* texts = new wxBoxSizer(wxVERTICAL);
    texts->Add(new wxStaticText(this, wxID_ANY, "Special Notes (10 lines of text max)"));
    m_pNotes = new wxTextCtrl(this, IDC_NOTES, "", wxDefaultPosition, wxSize(460, 230), wxTE_MULTILINE);
    texts->Add(m_pNotes, wxSizerFlags(1).Expand().Border(wxBOTTOM, 10));
    texts->Add(new wxStaticText(this, wxID_ANY, "Emergency Contact Information"));
    m_pContact = new wxTextCtrl(this, IDC_CONTACT, "", wxDefaultPosition, wxSize(460, 70), wxTE_MULTILINE);
    texts->Add(m_pContact, wxSizerFlags().Expand());
    columns->Add(texts, wxSizerFlags(1).Expand());

    top->Add(columns, wxSizerFlags(1).Expand().Border(wxALL, 10));
    AddOkCancel(this, top);
    SetSizerAndFit(top);

    for (int i = 0; i < 10; ++i) m_pRequire[i]->SetValue(m_pPPE->Require[i] != 0);
    m_pGeneric->ChangeValue(Utf8(m_pPPE->GenericLabel));
    // The edit control works with bare line feeds, so the joined lines pass through FromCrLf
    // first.
    m_pNotes->ChangeValue(Utf8(platform::FromCrLf(JoinNotesLines(*m_pPPE))));
    m_pContact->ChangeValue(Utf8(platform::FromCrLf(JoinContactLines(*m_pPPE))));
    Bind(wxEVT_BUTTON, &CEditPPEDialog::OnOk, this, wxID_OK);
    CentreOnParent();
}

bool CEditPPEDialog::AcceptFields() {
    PpeDialogFields fields;
    for (int i = 0; i < 10; ++i) fields.Required[i] = m_pRequire[i]->GetValue();
    fields.GenericLabel = ToUtf8(m_pGeneric->GetValue());
    fields.Notes = ToUtf8(m_pNotes->GetValue());
    fields.Contact = ToUtf8(m_pContact->GetValue());
    // The new record is made from the fields alone; the old one is not passed in. A member added
    // to PPESettings without a field here would therefore lose its old value on OK.
    const PpeDialogResult result = ApplyPpeDialog(fields);
    if (result.TooManyNotesLines) ShowInformation(kTooManyNotesLinesText);
    *m_pPPE = result.Settings;
    // Surplus note lines bring up a message but do not stop the storing, so OK closes this dialog
    // every time.
    return true;
}

void CEditPPEDialog::OnOk(wxCommandEvent&) {
    if (AcceptFields()) EndModal(wxID_OK);
}
