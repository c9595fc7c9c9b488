#pragma once
// The plot base's geometry, shared by the spectrum and the time-history plots:
// the division of a plot window's client area into tool strip, margins and one
// or two plot areas, the hit test of those areas, where the readout labels sit,
// what is repainted after a cursor drag, the watermark's place, and the page
// frame of a printed plot. Plain functions of the geometry, so that the window,
// the backing bitmap, the bitmap export and the printer lay a plot out alike.
//
// All values are pixels (client pixels of the plot window, or printer pixels
// on a page); rectangles are left, top, right, bottom with the right and bottom
// edges outside the rectangle, as in the window system.

#include "platform/PixelRect.h"
#include "records/PlotSettings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct PlotPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PlotPoint&) const = default;
};

// The frame colour of a plot window's background and of the exported bitmap's
// border: RGB(69, 68, 70).
inline constexpr COLORREF kPlotBackgroundColor = ColorRef(69, 68, 70);

// Height of the horizontal scroll bar under the plot area, pixels.
inline constexpr int kPlotScrollBarHeight = 18;

// Margins around the plot area and the tool strip at the top of the client
// area; the plots set their own values (and change some at run time).
struct PlotMargins {
    int ToolStripHeight = 75;  // left out of bitmap copies and exports
    int Top = 95;              // client top to the plot area
    int Bottom = 33;           // plot area to the client bottom, the scroll bar not counted
    int Left = 20;
    int Right = 20;
    int AreaGap = 20;          // vertical gap between two plot areas
    bool operator==(const PlotMargins&) const = default;
};

// The plot area inside the margins and its one or two areas.
struct PlotAreas {
    PixelRect PlotArea;
    PixelRect Area1;  // the upper area (the whole plot area when there is one)
    PixelRect Area2;  // the lower area; used only with two areas
    bool operator==(const PlotAreas&) const = default;
};

// 18 when the scroll bar is shown and the plot is not being printed, else 0.
int GetScrollBarHeight(bool scrollBarShown, bool printing);

// Lays the plot area and its areas out in the client rectangle. A client not
// wider than the left and right margins together, or not higher than the top
// and bottom margins together, changes nothing (returns false). areaCount 2
// splits the plot area into two of equal height with the gap between them;
// any other count gives one area.
bool LayoutPlotAreas(const PixelRect& client, const PlotMargins& margins, int scrollBarHeight, int areaCount,
                     PlotAreas& areas);

// The area that contains the point: with one area the whole plot area, without
// any test; with two areas the first or the second (the second wins where both
// contain it); otherwise an empty rectangle.
PixelRect HitTestPlotArea(const PlotAreas& areas, int areaCount, PlotPoint point);

// Where the readout labels sit for a cursor at point in area: the X label just
// under the area, centred on the cursor's x; the Y label left of the area,
// centred on the cursor's y (halves rounded toward zero).
PixelRect XReadoutLabelRect(const PixelRect& area, PlotPoint point, int width, int height);
PixelRect YReadoutLabelRect(const PixelRect& area, PlotPoint point, int width, int height);

// The three strips around an area that are repainted when a cursor drag ends
// (left, top, right), with W the X label's width and H the Y label's height.
std::array<PixelRect, 3> CursorRepaintStrips(const PixelRect& area, int xLabelWidth, int yLabelHeight);

// The watermark's place at the top right of the plot area for a picture of
// width x height; empty when there is no picture (a size that is not positive).
PixelRect WatermarkRect(const PixelRect& plotArea, int width, int height);

// Harmonic cursors are drawn for k = 2 up to the plot's harmonic count, never
// beyond kMaxHarmonicCursor; sideband cursors are always kSidebandPairs pairs.
inline constexpr int kMaxHarmonicCursor = 1000;
inline constexpr int kSidebandPairs = 12;
// The last harmonic drawn for a harmonic count (below 2: none, 1 is returned).
inline int LastHarmonicCursor(int harmonicCount) { return std::clamp(harmonicCount, 1, kMaxHarmonicCursor); }

// The page of a printed plot, in printer pixels.
struct PrintPageGeometry {
    PixelRect Frame;          // the page frame the plot is drawn in; 0.75 inch below the top margin
    int ReadoutFontHeight = 0;  // one eighth of an inch
    // Margins that leave no room (a frame without width or height) print nothing.
    bool IsPrintable() const { return !Frame.IsEmpty(); }
    bool operator==(const PrintPageGeometry&) const = default;
};

// The frame and font of a plot printed on a page of pageWidth x pageHeight
// pixels at ppiX x ppiY pixels per inch, with the options' margins (inches).
PrintPageGeometry LayoutPrintedPlot(int pageWidth, int pageHeight, int ppiX, int ppiY, const PrintOptions& options);

// The pairs (i, j), i < j, of drawn labels drawn over each other: their
// rectangles share more than one row or column of pixels. A text's
// rectangle is its font's whole cell, whose last row is the font's line gap:
// lines set one font height apart (a header's stacked lines) share that row
// and no ink. Empty rectangles share none.
std::vector<std::pair<std::size_t, std::size_t>> OverlappingRects(const std::vector<PixelRect>& rects);
// The labels that reach out of the client rectangle of the window that draws
// them: the window cuts them there.
std::vector<std::size_t> RectsOutside(const std::vector<PixelRect>& rects, const PixelRect& client);

// inches x pixels per inch, truncated toward zero; margins that are not finite
// or are far outside any page count as 0 (a margin text that was no number).
int InchesToPixels(float inches, int pixelsPerInch);
