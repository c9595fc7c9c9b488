/*
 * Asks a two-way question in a modal dialog and writes the choice through the caller's pointer,
 * which must stay valid until the dialog ends.
 */
#include "plotwindows/CalibrationQuery.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CQueryCalibrationDlg::CQueryCalibrationDlg(wxWindow* parent, std::uint8_t* answer)
    : wxDialog(parent, 190, "Calibration Warning"), m_pAnswer(answer) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(new wxStaticText(this, IDC_TEXT, kText), 0, wxALL, 14);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* keep = new wxButton(this, IDC_CONTINUE, "Continue using Current Calibration");
    buttons->Add(keep, 0, wxRIGHT, 8);
    buttons->Add(new wxButton(this, IDC_DISABLE, "Disable Calibration"));
    top->Add(buttons, 0, wxALIGN_CENTER | wxLEFT | wxRIGHT | wxBOTTOM, 14);
    SetSizerAndFit(top);
    // Enter therefore keeps the calibration, which is answer 0.
    keep->SetDefault();
    CentreOnParent();
    Bind(wxEVT_BUTTON, &CQueryCalibrationDlg::OnAnswer, this, IDC_CONTINUE);
    Bind(wxEVT_BUTTON, &CQueryCalibrationDlg::OnAnswer, this, IDC_DISABLE);
}

void CQueryCalibrationDlg::OnAnswer(wxCommandEvent& event) {
    if (m_pAnswer != nullptr) *m_pAnswer = event.GetId() == IDC_DISABLE ? 1 : 0;
    // Both buttons end with the same code, so the caller has to read the answer byte to tell them
    // apart.
    EndModal(wxID_OK);
}
