// The plot options sheet of the Station Viewer: its one page, the history
// page, opens whole and readable.

#include "plotwindows/PlotOptionsSheet.h"

#include "tests/plotwindows/PlotOptionsSheetChecks.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotOptionsSheetViewer, TheHistoryPageOpensWhole) {
    PlotOptionsCopies copies;
    copies.History = {};
    CPlotOptionsMain sheet(nullptr, &copies, {}, 2, PlotOptionsHistory, 0);
    ASSERT_EQ(sheet.GetPageCount(), 1);
    vantorel::test::ExpectEverySheetPageFits(sheet, "plot-options-viewer");
}

}  // namespace
