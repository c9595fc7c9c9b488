/*
 * Checks the plots' pixel arithmetic against rectangles that can be worked out by hand. Layout
 * turns a client rectangle, margins and scroll bar height into a PlotAreas, and hit testing works
 * on that result, so layout has to succeed first. Label, repaint, watermark and print checks start
 * from literal sizes. Rectangles read left, top, right, bottom, the last two exclusive. The
 * closing tests cover drawn text: which labels collide or leave the window, and where alignment
 * and a bounding rectangle put one.
 */
#include "plots/PlotGeometry.h"
#include "plots/PlotScene.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotLayout, OneAreaFillsThePlotAreaInsideTheMarginsAndAboveTheScrollBar) {
    const PlotMargins margins{75, 95, 33, 20, 20, 20};
    PlotAreas areas;
    // The bottom edge gives up both the bottom margin and the scroll bar, ending at 549. The 75
    // among the margins affects no edge of this result.
    ASSERT_TRUE(LayoutPlotAreas({0, 0, 800, 600}, margins, GetScrollBarHeight(true, false), 1, areas));
    EXPECT_EQ(areas.PlotArea, (PixelRect{20, 95, 780, 600 - 33 - 18}));
    EXPECT_EQ(areas.Area1, areas.PlotArea);
}

TEST(PlotLayout, ClientTooSmallKeepsEveryRectangle) {
    const PlotMargins margins;  // 20 + 20 across, 95 + 33 down
    const PlotAreas before{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    struct Case {
        const char* name;
        PixelRect client;
    };
    // The limits are exact: 40 equals the side margins and 128 equals 95 + 33, so no pixel is left
    // for the plot and layout refuses.
    const Case cases[] = {
        {"40 wide", {0, 0, 40, 500}},
        {"exactly top plus bottom margin high", {0, 0, 500, 128}},
        {"no size", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlotAreas areas = before;
        EXPECT_FALSE(LayoutPlotAreas(c.client, margins, 0, 2, areas));
        // A refused layout must not write part of its result. The twelve distinct numbers in
        // before make a change to any edge show up.
        EXPECT_EQ(areas, before);
    }
}

TEST(PlotLayout, TwoAreasShareTheHeightAroundTheGap) {
    // Plot area heights 100 (even) and 101 (odd), gap 20: both areas are
    // H - H/2 - 10 high, the gap 20 or 19.
    struct Case {
        int plotHeight;
        PixelRect area1, area2;
    };
    // For 101, H/2 is 50 in integer division: the height is 101 - 50 - 10 = 41 and the second area
    // starts at 50 + 10 = 60. The odd pixel comes out of the gap, which keeps both areas equally
    // high.
    const Case cases[] = {
        {100, {0, 0, 100, 40}, {0, 60, 100, 100}},
        {101, {0, 0, 100, 41}, {0, 60, 100, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plotHeight);
        PlotAreas areas;
        const PlotMargins margins{0, 0, 0, 0, 0, 20};
        ASSERT_TRUE(LayoutPlotAreas({0, 0, 100, c.plotHeight}, margins, 0, 2, areas));
        EXPECT_EQ(areas.Area1, c.area1);
        EXPECT_EQ(areas.Area2, c.area2);
        EXPECT_EQ(areas.Area1.Height(), areas.Area2.Height());
    }
}

TEST(PlotLayout, AreaCountsOtherThanTwoGiveOneArea) {
    for (int count : {0, 1, 3}) {
        PlotAreas areas;
        ASSERT_TRUE(LayoutPlotAreas({0, 0, 300, 300}, PlotMargins{}, 0, count, areas));
        EXPECT_EQ(areas.Area1, areas.PlotArea) << count;
    }
}

TEST(PlotLayout, ScrollBarTakesNoHeightWhilePrinting) {
    EXPECT_EQ(GetScrollBarHeight(true, false), 18);
    EXPECT_EQ(GetScrollBarHeight(true, true), 0);
    EXPECT_EQ(GetScrollBarHeight(false, false), 0);
}

TEST(PlotHitTest, AreasOfAPoint) {
    PlotAreas areas;
    ASSERT_TRUE(LayoutPlotAreas({0, 0, 100, 100}, PlotMargins{0, 0, 0, 0, 0, 20}, 0, 2, areas));
    struct Case {
        const char* name;
        int count;
        PlotPoint point;
        PixelRect expected;
    };
    // With one area the point is ignored, so (500, 500) still yields the plot area of a 100 x 100
    // client. With two, the areas cover rows 0 to 39 and 60 to 99, and a miss gives a default
    // PixelRect.
    const Case cases[] = {
        {"one area: no test at all", 1, {500, 500}, areas.PlotArea},
        {"upper area", 2, {10, 10}, areas.Area1},
        {"lower area", 2, {10, 70}, areas.Area2},
        {"in the gap", 2, {10, 50}, {}},
        {"right edge is outside", 2, {100, 10}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HitTestPlotArea(areas, c.count, c.point), c.expected);
    }
}

TEST(PlotReadoutLabels, SitUnderAndLeftOfTheAreaCentredOnTheCursor) {
    const PixelRect area{150, 78, 1700, 300};
    // One pixel stays free between area and label, hence 300 + 1 and 150 - 1. Centring subtracts
    // half the size: 400 - 54/2 = 373 and 200 - 17/2 = 192.
    EXPECT_EQ(XReadoutLabelRect(area, {400, 200}, 54, 15), (PixelRect{373, 301, 427, 316}));
    EXPECT_EQ(YReadoutLabelRect(area, {400, 200}, 48, 17), (PixelRect{101, 192, 149, 209}));
    // Halves of odd sizes round toward zero.
    EXPECT_EQ(XReadoutLabelRect(area, {400, 200}, 55, 15).left, 373);
}

TEST(PlotReadoutLabels, StripsRepaintedAfterADrag) {
    // The 60 widens the left strip sideways and the 17 extends it up and down: 100 - 60 = 40, 50 -
    // 17 = 33, 250 + 17 = 267. The edges facing the area stay just off it, at 99, 49 and 501.
    const auto strips = CursorRepaintStrips({100, 50, 500, 250}, 60, 17);
    EXPECT_EQ(strips[0], (PixelRect{40, 33, 99, 267}));
    EXPECT_EQ(strips[1], (PixelRect{40, 32, 560, 49}));
    EXPECT_EQ(strips[2], (PixelRect{501, 32, 700, 268}));
}

TEST(PlotWatermark, TopRightOfThePlotAreaOrNone) {
    EXPECT_EQ(WatermarkRect({20, 95, 780, 549}, 100, 30), (PixelRect{679, 96, 779, 126}));
    EXPECT_TRUE(WatermarkRect({20, 95, 780, 549}, 0, 0).IsEmpty());
}

TEST(PlotCursors, HarmonicAndSidebandLimits) {
    EXPECT_EQ(LastHarmonicCursor(1), 1);  // nothing from 2 to 1
    EXPECT_EQ(LastHarmonicCursor(5), 5);
    EXPECT_EQ(LastHarmonicCursor(5000), 1000);
    EXPECT_EQ(LastHarmonicCursor(-3), 1);
    EXPECT_EQ(kSidebandPairs, 12);
}

TEST(PrintedPlot, HalfInchMarginsAt600PixelsPerInch) {
    PrintOptions options;
    options.MarginLeft = options.MarginRight = options.MarginTop = options.MarginBottom = 0.5f;
    // Half an inch is 300 pixels here, giving 300, 6600 - 300 and 5100 - 300. The top lies another
    // 450 pixels below its margin, and the font height of 75 is an eighth of an inch.
    const PrintPageGeometry page = LayoutPrintedPlot(6600, 5100, 600, 600, options);
    EXPECT_EQ(page.Frame, (PixelRect{300, 750, 6300, 4800}));
    EXPECT_EQ(page.ReadoutFontHeight, 75);
    EXPECT_TRUE(page.IsPrintable());
}

TEST(PrintedPlot, MarginsThatLeaveNoRoomPrintNothing) {
    struct Case {
        const char* name;
        float left, right, top, bottom;
        bool printable;
    };
    // At 100 pixels per inch the page is 11 by 8.5 inches, so 6 + 5 and 4.5 + 4 use it up exactly,
    // and a frame without width or height is not printable. The 1e30 margin must not count as one
    // that covers the page.
    const Case cases[] = {
        {"left and right cover the page", 6.0f, 5.0f, 0.5f, 0.5f, false},
        {"top and bottom cover the page", 0.5f, 0.5f, 4.5f, 4.0f, false},
        {"negative margins are taken as typed", -1.0f, -1.0f, 0.0f, 0.0f, true},
        {"a margin that was no number", 1e30f, 0.5f, 0.5f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrintOptions options;
        options.MarginLeft = c.left;
        options.MarginRight = c.right;
        options.MarginTop = c.top;
        options.MarginBottom = c.bottom;
        EXPECT_EQ(LayoutPrintedPlot(1100, 850, 100, 100, options).IsPrintable(), c.printable);
    }
}

}  // namespace

namespace {

TEST(DrawnLabels, OverlapsAndLabelsCutByTheirWindow) {
    // Labels as the time-history plots draw them: a value label left of the
    // area, time labels under it, the statistics panel's text at the right.
    const std::vector<PixelRect> labels = {
        {100, 0, 144, 17},     // 0 the top value label, at the window's top
        {100, 40, 144, 57},    // 1 the next value label
        {130, 50, 170, 67},    // 2 a time label reaching into it
        {170, 50, 210, 67},    // 3 the next time label, touching 2 only at its edge
        {300, 90, 340, 107},   // 4 past the window's bottom
        {-3, 10, 20, 27},      // 5 left of the window
        {400, 10, 400, 27},    // 6 empty: nothing drawn
        {500, 10, 560, 31},    // 7 a header line
        {505, 30, 555, 51},    // 8 the line under it, sharing only the line gap's row
        {600, 10, 660, 31},    // 9 a header line
        {605, 29, 655, 50},    // 10 two rows into it
    };
    using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
    // Rectangles 7 and 8 share only row 30, which is tolerated; 9 and 10 share rows 29 and 30 and
    // are reported. Each pair gives the lower index first.
    EXPECT_EQ(OverlappingRects(labels), (Pairs{{1, 2}, {9, 10}}));
    EXPECT_EQ(RectsOutside(labels, {0, 0, 800, 100}), (std::vector<std::size_t>{4, 5}));
    EXPECT_TRUE(OverlappingRects({}).empty());
}

TEST(DrawnLabels, PlacedByAlignmentAndHeldInsideTheirRectangle) {
    struct Case {
        const char* name;
        SceneAlign align;
        SceneAnchor anchor;
        PlotPoint at;
        PixelRect within;
        PixelRect expected;
    };
    // A text 40 x 17 pixels with 4 below its baseline.
    const Case cases[] = {
        {"left, top", SceneAlign::Left, SceneAnchor::Top, {10, 20}, {}, {10, 20, 50, 37}},
        {"centred", SceneAlign::Center, SceneAnchor::Top, {100, 20}, {}, {80, 20, 120, 37}},
        {"right", SceneAlign::Right, SceneAnchor::Top, {100, 20}, {}, {60, 20, 100, 37}},
        {"on its baseline", SceneAlign::Left, SceneAnchor::Baseline, {10, 20}, {}, {10, 7, 50, 24}},
        {"a value label above the window's top comes down", SceneAlign::Right, SceneAnchor::Top, {144, -3},
         {0, 0, 800, 100}, {104, 0, 144, 17}},
        {"a time label past the window's bottom goes up", SceneAlign::Center, SceneAnchor::Top, {300, 90},
         {0, 0, 800, 100}, {280, 83, 320, 100}},
        {"past the right edge goes left", SceneAlign::Center, SceneAnchor::Top, {795, 10}, {0, 0, 800, 100},
         {760, 10, 800, 27}},
        {"inside stays", SceneAlign::Center, SceneAnchor::Top, {300, 10}, {0, 0, 800, 100}, {280, 10, 320, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneText text;
        text.Text = "12:00";
        text.At = c.at;
        text.Align = c.align;
        text.Anchor = c.anchor;
        text.Within = c.within;
        // Of the 17 rows, 13 lie above the baseline, so a baseline at 20 puts the top at 7.
        // Holding shifts a label without shrinking it: rows 90 to 107 in a window ending at 100
        // move up by 7. A default Within leaves the label where alignment put it.
        EXPECT_EQ(PlaceSceneText(text, 40, 17, 4), c.expected);
    }
}

}  // namespace
