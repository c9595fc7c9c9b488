#pragma once
// CInsertActivityDialog: the "Activity Details" dialog (201) of the activity
// plot's Insert and Edit/View entries. It edits an ActivityEdit in place:
// start and stop time, the activity, and the description of OTHER; OK checks
// the times (records/ActivityLog.h) and stays open on a refusal.

#include "records/ActivityLog.h"

#include <wx/dialog.h>

class CTimeOfDayControl;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class CInsertActivityDialog : public wxDialog {
public:
    static constexpr int IDD = 201;
    enum ControlId : int {
        IDC_START_TIME = 2398,
        IDC_STOP_TIME = 2399,
        IDC_ACTIVITY = 2400,
        IDC_DESCRIPTION = 2402,
        IDC_DESCRIPTION_LABEL = 2403,
        IDC_DURATION = 2441,
    };

    // shownIsToday: the times are checked against the time of day now.
    CInsertActivityDialog(wxWindow* parent, ActivityEdit* edit, bool shownIsToday);

    // The OK button's work: false, with the refusal shown, when a check fails;
    // else the edit is filled in.
    bool AcceptFields();

    CTimeOfDayControl* GetStartTime() const { return m_pStart; }
    CTimeOfDayControl* GetStopTime() const { return m_pStop; }
    wxChoice* GetActivityList() const { return m_pActivity; }

private:
    void OnTimeChanged(wxEvent& event);
    void OnActivityChanged(wxCommandEvent& event);
    void OnOk(wxCommandEvent& event);
    void ShowDuration();
    void ShowDescription();
    std::int32_t SelectedBit() const;

    ActivityEdit* m_pEdit;
    bool m_bShownIsToday;
    CTimeOfDayControl* m_pStart = nullptr;
    CTimeOfDayControl* m_pStop = nullptr;
    wxStaticText* m_pDuration = nullptr;
    wxChoice* m_pActivity = nullptr;
    wxStaticText* m_pDescriptionLabel = nullptr;
    wxTextCtrl* m_pDescription = nullptr;
};
