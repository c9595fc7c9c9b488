#include "widgets/PrinterOrigin.h"

#include <wx/dcprint.h>

#include <cairo.h>

#include <cmath>

namespace {

// The printer device's drawing surface counts in points.
constexpr double kPointsPerInch = 72.0;

}  // namespace

PaperOffset OriginOffsetOnPaper(wxDC& dc) {
    if (dynamic_cast<wxPrinterDC*>(&dc) == nullptr) return {};
    auto* cairo = static_cast<cairo_t*>(dc.GetHandle());
    const int ppi = dc.GetPPI().x;
    if (cairo == nullptr || ppi <= 0) return {};
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    // A page the toolkit turned on the paper has no corner of ours to compare.
    if (matrix.xy != 0.0 || matrix.yx != 0.0) return {};
    double x = dc.LogicalToDeviceX(0);
    double y = dc.LogicalToDeviceY(0);
    cairo_user_to_device(cairo, &x, &y);
    return {static_cast<int>(std::lround(x * ppi / kPointsPerInch)),
            static_cast<int>(std::lround(y * ppi / kPointsPerInch))};
}

void PutOriginOnPaperCorner(wxDC& dc) {
    const PaperOffset offset = OriginOffsetOnPaper(dc);
    if (offset.x == 0 && offset.y == 0) return;
    const wxPoint origin = dc.GetDeviceOrigin();
    dc.SetDeviceOrigin(origin.x - offset.x, origin.y - offset.y);
}
