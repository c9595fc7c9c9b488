#pragma once
// CQueryCalibrationDlg (dialog 190): asked when a wave file without
// calibration data is opened while the input is calibrated: keep the current
// calibration (answer 0) or disable it (answer 1). Closing it any other way
// leaves the answer as the caller set it.

#include <wx/dialog.h>

#include <cstdint>

class CQueryCalibrationDlg : public wxDialog {
public:
    enum : int { IDC_CONTINUE = 2261, IDC_DISABLE = 2262, IDC_TEXT = 2263 };
    static constexpr const char* kText = "The wave file does not contain calibration data. What do you want to do?";

    CQueryCalibrationDlg(wxWindow* parent, std::uint8_t* answer);

private:
    void OnAnswer(wxCommandEvent& event);
    std::uint8_t* m_pAnswer;
};
