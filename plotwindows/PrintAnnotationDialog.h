#pragma once
// CPrintAnnotationDialog: "Print Annotations and Margins" (dialog 144), run
// by the print job before it prints: two title lines, the four margins in
// inches and the comment block. It edits the frame's PrintOptions in place
// on OK; it writes no configuration file.

#include "plots/PrintLayout.h"

#include <wx/dialog.h>

#include <array>

class wxCheckBox;
class wxTextCtrl;

class CPrintAnnotationDialog : public wxDialog {
public:
    static constexpr int IDD = 144;
    enum ControlId : int {
        IDC_TITLE1 = 1857,
        IDC_TITLE2 = 1858,
        IDC_MARGIN_LEFT = 1859,
        IDC_MARGIN_RIGHT = 1860,
        IDC_MARGIN_TOP = 1861,
        IDC_MARGIN_BOTTOM = 1862,
        IDC_COMMENT_ENABLE = 1863,
        IDC_COMMENTS = 1864,
    };

    CPrintAnnotationDialog(wxWindow* parent, PrintOptions* options);

    // What the fields hold now, and OK's work (always accepted).
    PrintAnnotationFields GetFields() const;
    void AcceptFields();

    wxTextCtrl* GetField(int id) const;
    wxCheckBox* GetCommentEnable() const { return m_pEnable; }

private:
    void OnOk(wxCommandEvent& event);

    PrintOptions* m_pOptions;
    wxTextCtrl* m_pTitle1 = nullptr;
    wxTextCtrl* m_pTitle2 = nullptr;
    std::array<wxTextCtrl*, 4> m_pMargins{};
    wxCheckBox* m_pEnable = nullptr;
    wxTextCtrl* m_pComments = nullptr;
};
