#pragma once
// The program's private window messages as wx event types. Each has its own
// type, so the status bar's progress messages and the data grid's clicks,
// which once shared numbers, never meet.

#include <wx/event.h>

class wxWindow;

// A utility window that closes itself tells the frame (lParam: the window,
// carried as the event's object).
wxDECLARE_EVENT(wxEVT_VANTOREL_CLOSING_UTILITY, wxCommandEvent);
// Progress of a long job, to the status bar: show (position 0), set (the
// event's int is the percentage; any thread may queue it), hide.
wxDECLARE_EVENT(wxEVT_VANTOREL_SHOW_PROGRESS, wxThreadEvent);
wxDECLARE_EVENT(wxEVT_VANTOREL_SET_PROGRESS, wxThreadEvent);
wxDECLARE_EVENT(wxEVT_VANTOREL_HIDE_PROGRESS, wxThreadEvent);
// The Station Viewer's side panel refreshes its station list.
wxDECLARE_EVENT(wxEVT_VANTOREL_REFRESH_STATIONS, wxCommandEvent);

// A tool window's close box: while the close may be vetoed and the window has
// an owner, the owner is asked (an event of closingType, posted, with the
// window as its object) to close it, so that it records what it keeps of the
// window and releases it; otherwise the window goes at once.
void CloseThroughOwner(wxWindow& window, wxCloseEvent& event, wxEvtHandler* owner, wxEventType closingType);
