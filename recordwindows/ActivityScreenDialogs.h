#pragma once
// The Activities screen's settings dialogs: the automatic return to the
// screen, the label of activity 32, and the PPE requirements with the
// special notes and the emergency contact. Their checks and records are the
// plain functions of records/ActivityDialogs.h; OK runs AcceptFields, which
// shows a refusal and keeps the dialog open, or stores and closes.

#include "records/PPESettings.h"

#include <wx/dialog.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

// Dialog 204 "Activity Screen Options" on the frame's revert flag and
// time-out (seconds).
class CActivityOptionsDialog : public wxDialog {
public:
    enum { IDC_ENABLE = 2156, IDC_TIMEOUT = 2404 };

    CActivityOptionsDialog(wxWindow* parent, std::uint8_t* enable, std::int32_t* timeoutSecs);
    // OK: a time-out under 10 s is refused with its message; otherwise the
    // time-out (held to one day) and the flag are stored. Returns whether.
    bool AcceptFields();

    wxCheckBox* GetEnableBox() const { return m_pEnable; }
    wxTextCtrl* GetTimeoutEdit() const { return m_pTimeout; }

private:
    void OnEnable(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);

    std::uint8_t* m_pEnableFlag;
    std::int32_t* m_pTimeoutSecs;
    wxCheckBox* m_pEnable = nullptr;
    wxTextCtrl* m_pTimeout = nullptr;
};

// Dialog 202 "Activity Label": the label of activity 32 with the recently
// used labels of the paths profile's [ActivityCustomLabels].
class CEditActivityLabelDialog : public wxDialog {
public:
    enum { IDC_LABEL = 2408 };

    CEditActivityLabelDialog(wxWindow* parent, std::string* label, std::filesystem::path profile);
    // OK: an empty label is refused; otherwise the label (15 bytes) is stored
    // and, unless it matches a stored one ignoring case, becomes the most
    // recent in the profile. Returns whether.
    bool AcceptFields();

    wxComboBox* GetLabelBox() const { return m_pLabel; }

private:
    void OnOk(wxCommandEvent& event);

    std::string* m_pLabelText;
    std::filesystem::path m_Profile;
    wxComboBox* m_pLabel = nullptr;
};

// Dialog 203 "Setup PPE requirements", working directly on the frame's
// record, which only OK writes.
class CEditPPEDialog : public wxDialog {
public:
    enum { IDC_REQUIRE_FIRST = 2156, IDC_CONTACT = 2404, IDC_NOTES = 2405, IDC_GENERIC = 2407 };

    CEditPPEDialog(wxWindow* parent, PPESettings* ppe);
    // OK: the record from the fields; more than 10 note lines show their
    // message and the rest is dropped. Always true.
    bool AcceptFields();

    wxCheckBox* GetRequireBox(int item) const { return m_pRequire.at(static_cast<std::size_t>(item)); }
    wxTextCtrl* GetGenericEdit() const { return m_pGeneric; }
    wxTextCtrl* GetNotesEdit() const { return m_pNotes; }
    wxTextCtrl* GetContactEdit() const { return m_pContact; }

private:
    void OnOk(wxCommandEvent& event);

    PPESettings* m_pPPE;
    std::array<wxCheckBox*, 10> m_pRequire{};
    wxTextCtrl* m_pGeneric = nullptr;
    wxTextCtrl* m_pNotes = nullptr;
    wxTextCtrl* m_pContact = nullptr;
};
