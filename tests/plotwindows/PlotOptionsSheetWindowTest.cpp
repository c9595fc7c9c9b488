// The plot options sheet of the station: the history page and a spectrum
// page for each of two channels, each page whole and readable.

#include "plotwindows/PlotOptionsSheet.h"

#include "tests/plotwindows/PlotOptionsSheetChecks.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotOptionsSheet, EveryPageOfTheStationSheetFits) {
    PlotOptionsCopies copies;
    const std::array<ScalingSettings, 2> scaling{};
    for (const int scale : {0, 1, 2}) {
        // The log-magnitude scale shows the Plot Bottom with six decimals.
        std::array<ScalingSettings, 2> scaled = scaling;
        scaled[0].AmpScaleType = scaled[1].AmpScaleType = scale;
        copies.Spectrum[0].PlotRange = copies.Spectrum[1].PlotRange = 0.0001f;
        copies.Spectrum[0].PlotTop = 10000.0f;
        copies.Spectrum[0].StartFreq = 11.71875f;
        copies.Spectrum[0].StopFreq = 95000.0f;
        CPlotOptionsMain sheet(nullptr, &copies, scaled, 2, PlotOptionsHistory, 0);
        ASSERT_EQ(sheet.GetPageCount(), 3);
        vantorel::test::ExpectEverySheetPageFits(sheet, "plot-options-station-scale" + std::to_string(scale));
    }
}

}  // namespace
