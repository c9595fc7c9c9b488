/*
 * Builds the dialog in code, loads it from the caller's ActivityEdit and writes the answers back
 * to that same object. The times go back as soon as a picker changes, through ShowDuration, while
 * the activity and the description go back in AcceptFields once the checks pass. The selected list
 * item decides whether the description row is visible.
 */
#include "recordwindows/ActivityDialog.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "widgets/TimeOfDayControl.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

CInsertActivityDialog::CInsertActivityDialog(wxWindow* parent, ActivityEdit* edit, bool shownIsToday)
    : wxDialog(parent, IDD, kActivityDialogCaption), m_pEdit(edit), m_bShownIsToday(shownIsToday) {
    auto* grid = new wxFlexGridSizer(2, wxSize(12, 8));
    // The grid has two columns filled in the order of adding, so a label must be followed by its
    // control.
    const auto label = [&](const char* text, int id = wxID_ANY) {
        auto* l = new wxStaticText(this, id, text);
        grid->Add(l, 0, wxALIGN_CENTER_VERTICAL);
        return l;
    };
    label(kActivityStartLabel);
    m_pStart = new CTimeOfDayControl(this, IDC_START_TIME);
    grid->Add(m_pStart, 0, wxEXPAND);
    label(kActivityStopLabel);
    m_pStop = new CTimeOfDayControl(this, IDC_STOP_TIME);
    grid->Add(m_pStop, 0, wxEXPAND);
    label(kActivityDurationLabel);
    m_pDuration = new wxStaticText(this, IDC_DURATION, "00:00:00");
    grid->Add(m_pDuration, 0, wxALIGN_CENTER_VERTICAL);
    label(kActivityListLabel);
    m_pActivity = new wxChoice(this, IDC_ACTIVITY);
    // Appended in table order, because SelectedBit uses the selection as an index into the same
    // table.
    for (const ActivityListItem& item : kActivityListItems) m_pActivity->Append(item.Name);
    grid->Add(m_pActivity, 0, wxEXPAND);
    m_pDescriptionLabel = label(kActivityDescriptionLabel, IDC_DESCRIPTION_LABEL);
    m_pDescription = new wxTextCtrl(this, IDC_DESCRIPTION);
    m_pDescription->SetMaxLength(static_cast<unsigned long>(kMaxActivityDescriptionChars));
    grid->Add(m_pDescription, 0, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
    buttons->Realize();
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxEXPAND | wxALL, 12);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    // Fitted while the description row is still visible, so there is room for it when OTHER is
    // picked later.
    SetSizerAndFit(top);

    // The first item, then the one of the edit's activity.
    m_pActivity->SetSelection(0);
    m_pActivity->SetSelection(ActivityListIndex(m_pEdit->Activity));
    m_pDescription->ChangeValue(wxString::FromUTF8(m_pEdit->Description.substr(0, kMaxActivityDescriptionChars)));
    m_pStart->SetSecondOfDay(ClampPickerSecond(m_pEdit->StartSecond));
    m_pStop->SetSecondOfDay(ClampPickerSecond(m_pEdit->StopSecond));
    // Must follow the two SetSecondOfDay calls: it copies the pickers into the edit and would
    // otherwise replace the edit's times with the pickers' initial ones.
    ShowDuration();
    ShowDescription();
    CentreOnParent();

    Bind(wxEVT_TIME_CHANGED, &CInsertActivityDialog::OnTimeChanged, this);
    m_pActivity->Bind(wxEVT_CHOICE, &CInsertActivityDialog::OnActivityChanged, this);
    // The handler does not skip the event, so wxDialog's own OK handling, which would close the
    // dialog, does not run after a refusal.
    Bind(wxEVT_BUTTON, &CInsertActivityDialog::OnOk, this, wxID_OK);
}

std::int32_t CInsertActivityDialog::SelectedBit() const {
    const int i = m_pActivity->GetSelection();
    // GetSelection gives -1 (wxNOT_FOUND) when nothing is selected; the first item's bit is used
    // then.
    if (i < 0 || i >= static_cast<int>(kActivityListItems.size())) return kActivityListItems[0].Bit;
    return kActivityListItems[static_cast<std::size_t>(i)].Bit;
}

void CInsertActivityDialog::ShowDuration() {
    m_pEdit->StartSecond = m_pStart->GetSecondOfDay();
    m_pEdit->StopSecond = m_pStop->GetSecondOfDay();
    m_pDuration->SetLabel(FormatActivityDuration(m_pEdit->StartSecond, m_pEdit->StopSecond));
}

void CInsertActivityDialog::ShowDescription() {
    const bool other = SelectedBit() == ActivityOther;
    m_pDescription->Show(other);
    m_pDescriptionLabel->Show(other);
    if (other) m_pDescription->SetFocus();
    // Show does not move the neighbours by itself, so the sizer is run again.
    Layout();
}

void CInsertActivityDialog::OnTimeChanged(wxEvent& /*event*/) { ShowDuration(); }

void CInsertActivityDialog::OnActivityChanged(wxCommandEvent& /*event*/) { ShowDescription(); }

bool CInsertActivityDialog::AcceptFields() {
    // The checks run on a copy, so a refusal leaves the activity and description in the caller's
    // edit as they were.
    ActivityEdit edit = *m_pEdit;
    edit.Activity = SelectedBit();
    edit.StartSecond = m_pStart->GetSecondOfDay();
    edit.StopSecond = m_pStop->GetSecondOfDay();
    const std::int32_t now = GetSecondsOfDay(platform::CurrentTime());
    if (const auto refusal = CheckActivityEdit(edit, m_bShownIsToday, now)) {
        platform::ShowMessageBox(*refusal, "Vantorel", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return false;
    }
    edit.Description = m_pDescription->GetValue().utf8_string().substr(0, kMaxActivityDescriptionChars);
    *m_pEdit = edit;
    return true;
}

void CInsertActivityDialog::OnOk(wxCommandEvent& /*event*/) {
    if (AcceptFields()) EndModal(wxID_OK);
}
