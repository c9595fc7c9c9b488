#pragma once
// Small helpers of the settings dialogs' windows: texts between the
// toolkit's strings and ours (UTF-8), lists selected by a code that may have
// no item, and labelled rows for sizers.

#include <wx/choice.h>
#include <wx/control.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <string>

inline wxString ToWx(const std::string& text) { return wxString::FromUTF8(text); }
inline wxString ToWx(const char* text) { return wxString::FromUTF8(text); }
inline std::string FromWx(const wxString& text) { return text.utf8_string(); }
// A label's text that shows a user's text (a station name, a company) as
// typed: a label would take an "&" in it for a mnemonic and drop it.
inline wxString UserTextLabel(const std::string& text) { return wxControl::EscapeMnemonics(ToWx(text)); }
inline std::string TextOf(const wxTextCtrl* edit) { return FromWx(edit->GetValue()); }

// A dialog's or page's control by its id (which the caller knows the kind of).
template <class T>
T* Find(const wxWindow* owner, int id) {
    return static_cast<T*>(owner->FindWindow(id));
}

// A drop-down list of the items.
template <class Items>
wxChoice* MakeChoice(wxWindow* parent, int id, const Items& items) {
    auto* choice = new wxChoice(parent, id);
    for (const char* item : items) choice->Append(ToWx(item));
    return choice;
}

// Selects item, or nothing for an item the list does not have (the toolkit
// asserts on those, and files hold such codes).
inline void SelectItem(wxChoice* choice, int item) {
    choice->SetSelection(item >= 0 && item < static_cast<int>(choice->GetCount()) ? item : wxNOT_FOUND);
}

// A label of the id and text, vertically centred in its sizer cell.
inline wxStaticText* AddLabel(wxWindow* parent, wxSizer* sizer, int id, const char* text, int flags = 0) {
    auto* label = new wxStaticText(parent, id, ToWx(text));
    sizer->Add(label, 0, wxALIGN_CENTER_VERTICAL | flags, 4);
    return label;
}
