/*
 * Computes the pixel rectangles of a plot window, its readout labels and a printed page from the
 * sizes passed in, and keeps no state between calls. LayoutPlotAreas fills the PlotAreas that
 * HitTestPlotArea later searches, so both must be given the same area count. OverlappingRects and
 * RectsOutside test finished label rectangles and report indexes into the caller's list.
 */
#include "plots/PlotGeometry.h"

#include <algorithm>
#include <cmath>

int GetScrollBarHeight(bool scrollBarShown, bool printing) {
    return scrollBarShown && !printing ? kPlotScrollBarHeight : 0;
}

bool LayoutPlotAreas(const PixelRect& client, const PlotMargins& margins, int scrollBarHeight, int areaCount,
                     PlotAreas& areas) {
    if (client.Width() <= margins.Left + margins.Right) return false;
    if (client.Height() <= margins.Top + margins.Bottom) return false;
    const PixelRect plot{client.left + margins.Left, client.top + margins.Top, client.right - margins.Right,
                        client.bottom - margins.Bottom - scrollBarHeight};
    areas.PlotArea = plot;
    // With one area, Area2 keeps its former content; HitTestPlotArea does not look at it unless
    // the count is 2.
    if (areaCount != 2) {
        areas.Area1 = plot;
        return true;
    }
    // Both areas are H - h - g high; the gap is 2g, or 2g - 1 for an odd H.
    const int h = plot.Height() / 2;
    const int g = margins.AreaGap / 2;
    areas.Area1 = plot;
    areas.Area1.bottom = plot.bottom - h - g;
    areas.Area2 = plot;
    // Mirrors Area1's bottom edge about the plot's middle. With top 95, bottom 495 and gap 20, h
    // is 200 and g is 10: Area1 ends at 285, Area2 starts at 95 + 495 - 285 = 305, and both are
    // 190 high.
    areas.Area2.top = plot.top + plot.bottom - areas.Area1.bottom;
    return true;
}

PixelRect HitTestPlotArea(const PlotAreas& areas, int areaCount, PlotPoint point) {
    if (areaCount != 2) return areas.PlotArea;
    if (areas.Area2.Contains(point)) return areas.Area2;
    if (areas.Area1.Contains(point)) return areas.Area1;
    return {};
}

PixelRect XReadoutLabelRect(const PixelRect& area, PlotPoint point, int width, int height) {
    const int left = point.x - width / 2;
    // The bottom edge is already the first row outside the area, so adding 1 leaves one row free
    // between area and label.
    const int top = area.bottom + 1;
    return {left, top, left + width, top + height};
}

PixelRect YReadoutLabelRect(const PixelRect& area, PlotPoint point, int width, int height) {
    const int left = area.left - width - 1;
    const int top = point.y - height / 2;
    return {left, top, left + width, top + height};
}

std::array<PixelRect, 3> CursorRepaintStrips(const PixelRect& area, int xLabelWidth, int yLabelHeight) {
    const int w = xLabelWidth;
    const int h = yLabelHeight;
    return {{
        {area.left - w, area.top - h, area.left - 1, area.bottom + h},
        {area.left - w, area.top - h - 1, area.right + w, area.top - 1},
        {area.right + 1, area.top - h - 1, area.right + 200, area.bottom + h + 1},
    }};
}

PixelRect WatermarkRect(const PixelRect& plotArea, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    return {plotArea.right - width - 1, plotArea.top + 1, plotArea.right - 1, plotArea.top + height + 1};
}

int InchesToPixels(float inches, int pixelsPerInch) {
    const double pixels = static_cast<double>(inches) * pixelsPerInch;
    // Beyond a million pixels no page is meant; the cast would be undefined.
    if (!std::isfinite(pixels) || std::fabs(pixels) > 1.0e6) return 0;
    return static_cast<int>(pixels);
}

PrintPageGeometry LayoutPrintedPlot(int pageWidth, int pageHeight, int ppiX, int ppiY, const PrintOptions& options) {
    const int left = InchesToPixels(options.MarginLeft, ppiX);
    const int right = InchesToPixels(options.MarginRight, ppiX);
    // Truncating term by term can lose a pixel: a 0.25 inch top margin at 203 pixels per inch
    // gives 50 + 152 = 202, where the untruncated sum is 203. Margins too large for the page are
    // not caught here; they give an empty frame, which IsPrintable reports.
    const int bottom = InchesToPixels(options.MarginBottom, ppiY);
    // The frame begins 0.75 inch below the top margin (each term truncated by itself).
    const int top = InchesToPixels(options.MarginTop, ppiY) + static_cast<int>(0.75 * ppiY);
    PrintPageGeometry page;
    page.Frame = {left, top, pageWidth - right, pageHeight - bottom};
    page.ReadoutFontHeight = static_cast<int>(ppiY * 0.125);
    return page;
}

std::vector<std::pair<std::size_t, std::size_t>> OverlappingRects(const std::vector<PixelRect>& rects) {
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const PixelRect& a = rects[i];
            const PixelRect& b = rects[j];
            if (a.IsEmpty() || b.IsEmpty()) continue;
            // Zero or negative when the rectangles are apart, so the test below needs no separate
            // case. Rows 10 to 24 and 23 to 37 share 24 - 23 = 1 row, which is not reported.
            const int columns = std::min(a.right, b.right) - std::max(a.left, b.left);
            const int rows = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            if (columns > 1 && rows > 1) pairs.emplace_back(i, j);
        }
    }
    return pairs;
}

std::vector<std::size_t> RectsOutside(const std::vector<PixelRect>& rects, const PixelRect& client) {
    std::vector<std::size_t> outside;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const PixelRect& r = rects[i];
        if (r.IsEmpty()) continue;
        // Touching the client's edge counts as inside, since right and bottom are exclusive in
        // both rectangles.
        if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom) {
            outside.push_back(i);
        }
    }
    return outside;
}
