#pragma once
// The special notes of one day (dialog 205, read-only) and the one-line
// message without a caption that closes itself after three seconds
// (dialog 212).

#include "records/PPESettings.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <cstdint>
#include <string>

class wxTextCtrl;

// The notes' text: the non-empty lines joined by "\r\n" (a text that starts
// with an empty first line starts with "\r\n"), or the no-notes text.
std::string SpecialNotesText(const PPESettings& notes);
// "Special Notes for %s" with the date as "%B %d, %Y".
std::string SpecialNotesCaption(std::int64_t date);

class CShowSpecialNotesDialog : public wxDialog {
public:
    static constexpr int kNotesEdit = 2404;
    static constexpr const char* kNoNotesText = "No special notes are available for this date";

    // date or notes null: an empty dialog.
    CShowSpecialNotesDialog(wxWindow* parent, const std::int64_t* date, const PPESettings* notes);
    wxTextCtrl* GetNotesEdit() const { return m_pEdit; }

private:
    wxTextCtrl* m_pEdit = nullptr;
};

class CMessageWithTimeout : public wxDialog {
public:
    static constexpr int kTimer = 251;
    static constexpr int kTimeoutMs = 3000;
    static constexpr int kText = 2427;

    // Modeless: the caller shows it; it destroys itself when its timer fires.
    CMessageWithTimeout(wxWindow* parent, const std::string& text, int timeoutMs = kTimeoutMs);
    const std::string& GetText() const { return m_szText; }

private:
    void OnTimeout(wxTimerEvent& event);

    std::string m_szText;
    wxTimer m_Timer;
};
