/*
 * Defines the program's private event types and the shared answer of tool windows to their close
 * box.
 */
#include "widgets/FrameEvents.h"

#include <wx/window.h>

wxDEFINE_EVENT(wxEVT_VANTOREL_CLOSING_UTILITY, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_VANTOREL_SHOW_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_VANTOREL_SET_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_VANTOREL_HIDE_PROGRESS, wxThreadEvent);
wxDEFINE_EVENT(wxEVT_VANTOREL_REFRESH_STATIONS, wxCommandEvent);

void CloseThroughOwner(wxWindow& window, wxCloseEvent& event, wxEvtHandler* owner, wxEventType closingType) {
    if (event.CanVeto() && owner != nullptr) {
        // The veto keeps the window alive, since the posted event reaches the owner only after
        // this returns.
        event.Veto();
        wxCommandEvent closing(closingType);
        closing.SetEventObject(&window);
        wxPostEvent(owner, closing);
        return;
    }
    window.Destroy();
}
