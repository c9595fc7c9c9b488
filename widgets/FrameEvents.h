#pragma once
// The program's private window messages as wx event types. Each has its own
// type, so the status bar's progress messages and the data grid's clicks,
// which once shared numbers, never meet.

#include <wx/event.h>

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
