#pragma once
// What the galleries of both programs picture of their main frame the same
// way: the time-history view with and without its bars, and the help viewer.

#include "app/FrameIds.h"
#include "app/MainFrame.h"
#include "tests/ui/Gallery.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/html/helpfrm.h>

#include <functional>

namespace vantorel::test {

// The time-history view as "main-time-history", then with the button bar
// and the status bar as "main-time-history-with-bars"; whileBarsShown runs
// before the bars are hidden again.
inline void TakeTimeHistoryViews(Gallery& gallery, CMainFrame& frame, const std::function<void()>& whileBarsShown = {}) {
    frame.ShowTimeHistoryView();
    PumpEvents(100);
    gallery.Take(frame, "main-time-history");
    frame.m_bShowButtonBar = 1;
    frame.m_bShowStatusbar = 1;
    frame.RecalcLayout();
    PumpEvents(100);
    gallery.Take(frame, "main-time-history-with-bars");
    if (whileBarsShown) whileBarsShown();
    frame.m_bShowButtonBar = 0;
    frame.m_bShowStatusbar = 0;
    frame.RecalcLayout();
    PumpEvents(50);
}

// The help viewer on its contents, as "help-contents", hidden again after.
inline void TakeHelpContents(Gallery& gallery, CMainFrame& frame) {
    TakeNewWindows(gallery, [&] { frame.SendCommand(ID_HELP_CONTENTS); }, "help-contents");
    for (wxWindow* window : wxTopLevelWindows) {
        if (wxDynamicCast(window, wxHtmlHelpFrame) != nullptr) window->Hide();
    }
}

}  // namespace vantorel::test
