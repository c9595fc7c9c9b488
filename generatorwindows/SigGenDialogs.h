#pragma once
// The generator's settings dialogs: the tone table, the frequency sweep, the
// frequency step, the level sweep, and the output level. Each edits one
// record in place on OK (the output-level dialog a working copy the panel
// copies back); the checks and the record written are the plain functions of
// generator/SignalSettingsChecks.h. Refusals keep the dialog open.

#include "generator/SigGenSettings.h"
#include "generator/SignalSettingsChecks.h"
#include "platform/MessageBox.h"

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;

// What the five share: OK (wxID_OK), Cancel (wxID_CANCEL) and Help (1001,
// opening the dialog's help topic). OK runs AcceptFields.
class CSignalSettingsDialog : public wxDialog {
public:
    static constexpr int IDC_HELP = 1001;

    // OK's work: the fields checked and written, or the first refusal shown
    // (captioned "Vantorel") and false.
    virtual bool AcceptFields() = 0;

protected:
    CSignalSettingsDialog(wxWindow* parent, int id, const char* caption, int helpContext);
    // The button row under content; sizes and centres the dialog.
    void Finish(wxSizer* content);
    // Whether a check passed (refusal empty); a refusal is shown, captioned
    // "Vantorel", with the signal dialogs' error icon unless told otherwise.
    static bool Accepted(const std::string& refusal,
                         platform::MessageBoxIcon icon = platform::MessageBoxIcon::Error);

private:
    void OnOk(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    int m_nHelpContext;
};

// 149 "Tone Settings": ten rows of an on/off box, a frequency and a level.
class CTones : public CSignalSettingsDialog {
public:
    static constexpr int kHelpContext = 530;
    enum : int { IDC_TONE_ON = 1899, IDC_TONE_FREQUENCY = 1909, IDC_TONE_LEVEL = 1919 };
    CTones(wxWindow* parent, std::array<ToneSettings, kSigGenTones>* tones, std::int32_t n);
    bool AcceptFields() override;

    wxCheckBox* GetEnabledBox(int row) const { return m_pEnabled[static_cast<std::size_t>(row)]; }
    wxTextCtrl* GetFrequencyEdit(int row) const { return m_pFrequency[static_cast<std::size_t>(row)]; }
    wxTextCtrl* GetLevelEdit(int row) const { return m_pLevel[static_cast<std::size_t>(row)]; }

private:
    std::array<ToneSettings, kSigGenTones>* m_pTones;
    std::int32_t m_nMaxFrequency;
    std::array<wxCheckBox*, kSigGenTones> m_pEnabled{};
    std::array<wxTextCtrl*, kSigGenTones> m_pFrequency{};
    std::array<wxTextCtrl*, kSigGenTones> m_pLevel{};
};

// The span, the type radios and the pass controls of the sweep and the step
// dialogs.
struct SweepPassControls {
    wxTextCtrl* start = nullptr;
    wxTextCtrl* stop = nullptr;
    wxRadioButton* typeFirst = nullptr;
    wxRadioButton* typeSecond = nullptr;
    wxRadioButton* backFirst = nullptr;   // jump back
    wxRadioButton* backSecond = nullptr;  // sweep or step back
    wxCheckBox* single = nullptr;
    wxTextCtrl* time = nullptr;
};

// 156 "Frequency Sweep Settings".
class CFreqSweep : public CSignalSettingsDialog {
public:
    static constexpr int kHelpContext = 510;
    enum : int {
        IDC_START = 1958,
        IDC_STOP = 1959,
        IDC_LINEAR = 1960,
        IDC_LOGARITHMIC = 1961,
        IDC_JUMP_BACK = 1962,
        IDC_SWEEP_BACK = 1963,
        IDC_SINGLE = 1964,
        IDC_TIME = 1956,
    };
    CFreqSweep(wxWindow* parent, FreqSweepSettings* sweep, std::int32_t n);
    bool AcceptFields() override;
    const SweepPassControls& Controls() const { return m_Controls; }

private:
    FreqSweepSettings* m_pSweep;
    std::int32_t m_nMaxFrequency;
    SweepPassControls m_Controls;
};

// 157 "Frequency Step Settings".
class CFreqStep : public CSignalSettingsDialog {
public:
    static constexpr int kHelpContext = 515;
    enum : int {
        IDC_START = 1958,
        IDC_STOP = 1959,
        IDC_LINEAR = 1967,
        IDC_OCTAVE = 1966,
        IDC_STEP_SIZE = 1971,
        IDC_OCTAVE_LIST = 1972,
        IDC_JUMP_BACK = 1962,
        IDC_STEP_BACK = 1969,
        IDC_SINGLE = 1968,
        IDC_DWELL = 1970,
    };
    CFreqStep(wxWindow* parent, FreqStepSettings* step, std::int32_t n);
    bool AcceptFields() override;
    const SweepPassControls& Controls() const { return m_Controls; }
    wxTextCtrl* GetStepSizeEdit() const { return m_pStepSize; }
    wxChoice* GetOctaveList() const { return m_pOctaves; }

private:
    FreqStepSettings* m_pStep;
    std::int32_t m_nMaxFrequency;
    SweepPassControls m_Controls;
    wxTextCtrl* m_pStepSize = nullptr;
    wxChoice* m_pOctaves = nullptr;
};

// 155 "Level Sweep Settings".
class CLevelSweep : public CSignalSettingsDialog {
public:
    static constexpr int kHelpContext = 500;
    enum : int { IDC_START_LEVEL = 1953, IDC_STOP_LEVEL = 1954, IDC_FREQUENCY = 1955, IDC_TIME = 1956 };
    CLevelSweep(wxWindow* parent, LevelSweepSettings* sweep, std::int32_t n);
    bool AcceptFields() override;
    wxTextCtrl* GetStartEdit() const { return m_pStart; }
    wxTextCtrl* GetFrequencyEdit() const { return m_pFrequency; }

private:
    LevelSweepSettings* m_pSweep;
    std::int32_t m_nMaxFrequency;
    wxTextCtrl* m_pStart = nullptr;
    wxTextCtrl* m_pStop = nullptr;
    wxTextCtrl* m_pFrequency = nullptr;
    wxTextCtrl* m_pTime = nullptr;
};

// 182 "Generator Output Level". With isDAQ (the output is the ultrasonic DAQ,
// whose full scale is known) the working copy is made ready for it and the
// full-scale part is not shown.
class CSigGenOutputLevelDlg : public CSignalSettingsDialog {
public:
    static constexpr int kHelpContext = 600;
    enum : int {
        IDC_LEFT_LEVEL = 2222,
        IDC_RIGHT_LEVEL = 2223,
        IDC_UNITS = 2224,
        IDC_RELATIVE_ONLY = 2225,
        IDC_FULL_SCALE_KNOWN = 2226,
        IDC_FULL_SCALE = 2227,
        IDC_FULL_SCALE_GROUP = 2278,
    };
    CSigGenOutputLevelDlg(wxWindow* parent, SigGenOutputLevel* level, bool isDAQ);
    bool AcceptFields() override;

    wxTextCtrl* GetLeftEdit() const { return m_pLeft; }
    wxTextCtrl* GetRightEdit() const { return m_pRight; }
    wxChoice* GetUnitsList() const { return m_pUnits; }
    wxRadioButton* GetRelativeRadio() const { return m_pRelative; }
    wxRadioButton* GetKnownRadio() const { return m_pKnown; }
    wxTextCtrl* GetFullScaleEdit() const { return m_pFullScale; }
    wxStaticBox* GetFullScaleGroup() const { return m_pGroup; }
    // A selection in the units list, as the list's own event does it.
    void SelectUnits(int index);

private:
    // The radio rule: the units list and the full-scale edit follow the
    // checked radio.
    void ApplyRadioRule();
    void OnRadio(wxCommandEvent& event);
    void OnUnits(wxCommandEvent& event);

    SigGenOutputLevel* m_pLevel;
    bool m_bIsDAQ;
    std::vector<std::int32_t> m_Units;
    wxTextCtrl* m_pLeft = nullptr;
    wxTextCtrl* m_pRight = nullptr;
    wxChoice* m_pUnits = nullptr;
    wxRadioButton* m_pRelative = nullptr;
    wxRadioButton* m_pKnown = nullptr;
    wxTextCtrl* m_pFullScale = nullptr;
    wxStaticBox* m_pGroup = nullptr;
};
