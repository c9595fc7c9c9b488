#pragma once
// What a picture of a window can show wrong without a person to look at it:
// a control drawn outside its parent, two sibling controls on top of each
// other, a text wider or taller than the control that draws it, a window not
// wholly on the screen. The checks read the window's layout as the toolkit
// has it after the window is shown.
//
// What is left out on principle: hidden windows (a notebook page not shown,
// a control hidden until needed) and everything in them; the children of a
// scrolled window, which reach past its visible part by design; the inside
// of controls the toolkit composes itself (a grid, a list, a calendar); the
// frame's menu bar, tool bar and status bar, which lie outside its client
// area; siblings wholly inside a static box drawn around them; and texts
// that shorten themselves with an ellipsis.

#include <wx/gdicmn.h>
#include <wx/toplevel.h>

#include <string>
#include <vector>

namespace vantorel::test {

// The checks' names, as they appear in a fault and in a table of known ones.
inline constexpr const char* kOutsideParent = "outside parent";
inline constexpr const char* kOverlappingSiblings = "overlapping siblings";
inline constexpr const char* kClippedText = "clipped text";
inline constexpr const char* kOffScreen = "off screen";
// GTK's own word that it gave a widget less room than the widget needs (a
// check box's mark squeezed, a scroll bar without room for its arrows),
// logged while the window was built and shown.
inline constexpr const char* kToolkitComplaint = "toolkit complaint";

// One thing found wrong in one window.
struct LayoutFault {
    std::string check;   // one of the names above
    std::string detail;  // which controls, with their rectangles in pixels
};

// Checks a shown top-level window and every shown control in it against the
// screen's rectangle (pixels, the display's own coordinates). Returns every
// fault found, none for a window that is right.
std::vector<LayoutFault> CheckWindowLayout(const wxTopLevelWindow& window, const wxRect& screen);

// The rectangle of the display the window is on.
wxRect ScreenOf(const wxWindow& window);

// "control "label" (x,y w x h)": how a fault names a control.
std::string DescribeControl(const wxWindow& control);

}  // namespace vantorel::test
