/*
 * Shows a day's special notes in a read-only dialog, and short messages in a window that closes
 * itself. The notes' lines are first joined with "\r\n" into one text, which the dialog converts
 * to the edit control's own line breaks. Both windows take the top-level window above the given
 * parent as their owner.
 */
#include "app/NotesDialogs.h"

#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/DayHistory.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

std::string SpecialNotesText(const PPESettings& notes) {
    std::string text;
    bool any = false;
    for (std::size_t i = 0; i < notes.NotesLine.size(); ++i) {
        const std::string& line = notes.NotesLine[i];
        // Empty lines are left out: "A", "", "C" gives "A\r\nC". If every line is empty, the fixed
        // no-notes text is returned instead.
        if (line.empty()) continue;
        any = true;
        if (i > 0) text += "\r\n";
        text += line;
    }
    return any ? text : CShowSpecialNotesDialog::kNoNotesText;
}

std::string SpecialNotesCaption(std::int64_t date) {
    return "Special Notes for " + FormatShownDate(date);
}

namespace {

// Opened from the side panel, a dialog still belongs to (and is centred
// over) the main window, not the narrow strip at its edge.
wxWindow* OwnerWindow(wxWindow* parent) { return parent != nullptr ? wxGetTopLevelParent(parent) : nullptr; }

}  // namespace

CShowSpecialNotesDialog::CShowSpecialNotesDialog(wxWindow* parent, const std::int64_t* date, const PPESettings* notes)
    : wxDialog(OwnerWindow(parent), 205, "Special Notes", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pEdit = new wxTextCtrl(this, kNotesEdit, "", wxDefaultPosition, wxSize(560, 260),
                             wxTE_MULTILINE | wxTE_READONLY);
    top->Add(m_pEdit, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateButtonSizer(wxOK), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);
    CentreOnParent();
    // The controls are already built here, so without a date or notes the dialog still opens, with
    // its general title and an empty edit.
    if (date == nullptr || notes == nullptr) return;
    SetTitle(wxString::FromUTF8(SpecialNotesCaption(*date)));
    std::string text = SpecialNotesText(*notes);
    if (text.size() > 3000) text.resize(3000);
    // The edit shows "\r\n" as one line break.
    m_pEdit->ChangeValue(wxString::FromUTF8(platform::FromCrLf(text)));
}

CMessageWithTimeout::CMessageWithTimeout(wxWindow* parent, const std::string& text, int timeoutMs)
    : wxDialog(OwnerWindow(parent), 212, "", wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxFRAME_FLOAT_ON_PARENT),
      m_szText(text),
      m_Timer(this, kTimer) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* label = new wxStaticText(this, kText, wxString::FromUTF8(text), wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_CENTRE_HORIZONTAL);
    top->Add(label, 0, wxEXPAND | wxALL, 12);
    SetMinSize(wxSize(372, -1));
    SetSizerAndFit(top);
    Bind(wxEVT_TIMER, &CMessageWithTimeout::OnTimeout, this, kTimer);
    m_Timer.StartOnce(timeoutMs);
}

// The window destroys itself when its one-shot timer fires, so it must be created with new and its
// creator must not keep using the pointer after the timeout.
void CMessageWithTimeout::OnTimeout(wxTimerEvent&) {
    m_Timer.Stop();
    Destroy();
}
