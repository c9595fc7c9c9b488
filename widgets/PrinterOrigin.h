#pragma once
// Where a printed page's logical (0, 0) lies on the paper.
//
// GTK's printer device moves the origin into the page's margins by the
// bottom margin of the portrait page when the page is landscape, and wx takes
// it back by the left margin. On paper whose margins differ (US Letter: 0.56
// inch at the foot, 0.25 inch elsewhere) every landscape page lands 0.31 inch
// to the right: an even 0.5-inch margin on each side prints as 0.81 and 0.19
// inch. A printout calls PutOriginOnPaperCorner first, so that its page
// layout, in printer pixels from the paper's corner, is where it lands.

#include <wx/dc.h>

// Printer pixels by which logical (0, 0) lies right of and below the paper's
// top-left corner: (0, 0) on any device other than a printer, and on a
// printer whose page the toolkit turns itself.
struct PaperOffset {
    int x = 0;
    int y = 0;
};
PaperOffset OriginOffsetOnPaper(wxDC& dc);

// Moves the device's origin by that offset, so that logical (0, 0) is the
// paper's top-left corner.
void PutOriginOnPaperCorner(wxDC& dc);
