/*
 * Builds the annotation and margin dialog in code and moves values between its controls and the
 * caller's PrintOptions. The constructor lays out the controls and then fills them from the
 * options through MakePrintAnnotationFields. OK runs the other way: GetFields collects the
 * controls and ApplyPrintAnnotationFields writes them to the options. Nothing is written before
 * that, so Cancel leaves the options as they were.
 */
#include "plotwindows/PrintAnnotationDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// The dialog keeps the options pointer without owning it and reads through it here, so it must not
// be null and must outlive the dialog.
CPrintAnnotationDialog::CPrintAnnotationDialog(wxWindow* parent, PrintOptions* options)
    : wxDialog(parent, IDD, "Print Annotations and Margins"), m_pOptions(options) {
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* titles = new wxStaticBoxSizer(wxVERTICAL, this, "Annotation (centered above plot)");
    auto* titleGrid = new wxFlexGridSizer(2, wxSize(8, 6));
    titleGrid->AddGrowableCol(1);
    // Adds one label and edit pair to the grid. Both have the static box as parent, as controls
    // inside a static box sizer should.
    const auto titleRow = [&](const char* label, int id) {
        titleGrid->Add(new wxStaticText(titles->GetStaticBox(), wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(titles->GetStaticBox(), id, wxEmptyString, wxDefaultPosition, wxSize(420, -1));
        // The limit counts characters, not the UTF-8 bytes GetFields later produces, so accented
        // text can take more than 79 bytes.
        edit->SetMaxLength(79);
        titleGrid->Add(edit, 1, wxEXPAND);
        return edit;
    };
    m_pTitle1 = titleRow("Title line 1:", IDC_TITLE1);
    m_pTitle2 = titleRow("Title line 2:", IDC_TITLE2);
    titles->Add(titleGrid, 1, wxEXPAND | wxALL, 6);
    top->Add(titles, 0, wxEXPAND | wxALL, 10);

    auto* margins = new wxStaticBoxSizer(wxHORIZONTAL, this, "Margins (inches)");
    const char* labels[4] = {"Left:", "Right:", "Top:", "Bottom:"};
    // The order left, right, top, bottom is also the index order of m_pMargins, which GetField and
    // the Margins array of the fields rely on. Change all of them together.
    const int ids[4] = {IDC_MARGIN_LEFT, IDC_MARGIN_RIGHT, IDC_MARGIN_TOP, IDC_MARGIN_BOTTOM};
    for (int i = 0; i < 4; ++i) {
        margins->Add(new wxStaticText(margins->GetStaticBox(), wxID_ANY, labels[i]), 0,
                     wxALIGN_CENTER_VERTICAL | wxLEFT, i == 0 ? 6 : 14);
        auto* edit = new wxTextCtrl(margins->GetStaticBox(), ids[i], wxEmptyString, wxDefaultPosition, wxSize(70, -1));
        edit->SetMaxLength(79);
        margins->Add(edit, 0, wxLEFT | wxTOP | wxBOTTOM, 6);
        m_pMargins[static_cast<std::size_t>(i)] = edit;
    }
    top->Add(margins, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);

    m_pEnable = new wxCheckBox(this, IDC_COMMENT_ENABLE, "Print comment section");
    top->Add(m_pEnable, 0, wxALL, 10);
    auto* comments = new wxStaticBoxSizer(wxVERTICAL, this, "Comments (10 lines maximum, shown below plot)");
    m_pComments = new wxTextCtrl(comments->GetStaticBox(), IDC_COMMENTS, wxEmptyString, wxDefaultPosition,
                                 wxSize(-1, 170), wxTE_MULTILINE);
    comments->Add(m_pComments, 1, wxEXPAND | wxALL, 6);
    top->Add(comments, 1, wxEXPAND | wxLEFT | wxRIGHT, 10);

    auto* buttons = new wxStdDialogButtonSizer();
    auto* ok = new wxButton(this, wxID_OK, "&Ok");
    ok->SetDefault();
    buttons->AddButton(ok);
    buttons->AddButton(new wxButton(this, wxID_CANCEL, "&Cancel"));
    // Realize puts the buttons in the platform's order and must come after the last AddButton.
    buttons->Realize();
    top->Add(buttons, 0, wxEXPAND | wxALL, 10);
    SetSizerAndFit(top);

    const PrintAnnotationFields fields = MakePrintAnnotationFields(*m_pOptions);
    // ChangeValue, unlike SetValue, sends no text event, so filling the fields does not look like
    // typing.
    m_pTitle1->ChangeValue(wxString::FromUTF8(fields.Title1));
    m_pTitle2->ChangeValue(wxString::FromUTF8(fields.Title2));
    for (std::size_t i = 0; i < 4; ++i) m_pMargins[i]->ChangeValue(fields.Margins[i]);
    m_pEnable->SetValue(fields.EnableCommentBlock);
    m_pComments->ChangeValue(wxString::FromUTF8(fields.Comments));
    CentreOnParent();
    // OnOk does not skip the event, so the standard OK handling of wxDialog does not run after it
    // and OnOk must close the dialog itself.
    Bind(wxEVT_BUTTON, &CPrintAnnotationDialog::OnOk, this, wxID_OK);
}

// Covers the text fields only. The check box has its own getter, and its id gives nullptr here
// like an unknown one.
wxTextCtrl* CPrintAnnotationDialog::GetField(int id) const {
    switch (id) {
    case IDC_TITLE1: return m_pTitle1;
    case IDC_TITLE2: return m_pTitle2;
    case IDC_MARGIN_LEFT: return m_pMargins[0];
    case IDC_MARGIN_RIGHT: return m_pMargins[1];
    case IDC_MARGIN_TOP: return m_pMargins[2];
    case IDC_MARGIN_BOTTOM: return m_pMargins[3];
    case IDC_COMMENTS: return m_pComments;
    default: return nullptr;
    }
}

// Only reads the controls, so it can be called at any time without touching the options.
PrintAnnotationFields CPrintAnnotationDialog::GetFields() const {
    PrintAnnotationFields fields;
    fields.Title1 = m_pTitle1->GetValue().utf8_string();
    fields.Title2 = m_pTitle2->GetValue().utf8_string();
    for (std::size_t i = 0; i < 4; ++i) fields.Margins[i] = m_pMargins[i]->GetValue().utf8_string();
    fields.EnableCommentBlock = m_pEnable->GetValue();
    fields.Comments = m_pComments->GetValue().utf8_string();
    return fields;
}

// Kept apart from OnOk so that the fields can be applied without a modal loop to end.
void CPrintAnnotationDialog::AcceptFields() { ApplyPrintAnnotationFields(GetFields(), *m_pOptions); }

void CPrintAnnotationDialog::OnOk(wxCommandEvent& /*event*/) {
    AcceptFields();
    EndModal(wxID_OK);
}
