/*
 * Tests the plot options sheet without a window: its page numbers, and the copies that are taken
 * from the frame, edited and applied. Applying writes them back, saves the configuration and
 * reports which spectrum plots changed.
 */
#include "framecore/PlotOptionsCopies.h"

#include "framecore/MainFrameState.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotOptionsSheet, PagesAndStartPage) {
    if (IsStationViewer()) {
        EXPECT_EQ(PlotOptionsPageCount(2), 1);
        EXPECT_EQ(PlotOptionsStartPage(PlotOptionsSpectrum, 1, 2), 0);
    } else {
        // One history page comes first, then one page per spectrum plot, so two plots make three
        // pages.
        EXPECT_EQ(PlotOptionsPageCount(1), 2);
        EXPECT_EQ(PlotOptionsPageCount(2), 3);
        EXPECT_EQ(PlotOptionsStartPage(PlotOptionsHistory, 0, 2), 0);
        EXPECT_EQ(PlotOptionsStartPage(PlotOptionsSpectrum, 0, 2), 1);
        EXPECT_EQ(PlotOptionsStartPage(PlotOptionsSpectrum, 1, 2), 2);
        // Plot 1 would start on page 2, but with one plot the last page is 1, so the result is
        // held there.
        EXPECT_EQ(PlotOptionsStartPage(PlotOptionsSpectrum, 1, 1), 1);
    }
}

TEST(PlotOptionsSheet, OpeningRefreshesTheTopsFromTheSeries) {
    MainFrameState frame;
    frame.m_SeriesOptions[2].PlotTop = 640.0f;
    frame.m_SeriesOptions[2].PlotBottom = 40.0f;
    const PlotOptionsCopies copies = TakePlotOptionsCopies(frame);
    EXPECT_EQ(copies.History.Page.PlotTop[2], 640.0f);
    EXPECT_EQ(frame.m_HistoryOptionsPage.PlotTop[2], 640.0f);  // stays after Cancel
    EXPECT_EQ(frame.m_HistoryOptionsPage.PlotBottom[2], 40.0f);
}

TEST(PlotOptionsSheet, OkWritesEverySeriesAndTellsWhichSpectrumPlotsChanged) {
    vantorel::test::TempFolder folder;
    MainFrameState frame;
    // ApplyPlotOptions saves to this path, so it must be set beforehand.
    frame.m_szConfigFile = folder.Path() / "Vantorel.cfg";
    PlotOptionsCopies copies = TakePlotOptionsCopies(frame);
    PlotOptionsOutcome outcome = ApplyPlotOptions(frame, copies);
    // The extra parentheses keep the macro from splitting its argument at the commas of the array.
    EXPECT_EQ(outcome.SpectrumChanged, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(outcome.ConfigurationSaved);  // written even without a change

    copies = TakePlotOptionsCopies(frame);
    copies.Markers[1].MarkerFreq[3] = 120.0f;  // a marker alone counts as a change
    copies.History.Page.PlotTop[4] = 40.0f;
    copies.History.Page.ThresholdMax[0] = 81.0f;
    // The grid flag, units and display mode exist once in the copies and must reach every series,
    // unlike the tops and thresholds, which are kept per series.
    copies.History.Page.GridYEnabled = 1;
    copies.History.TemperatureUnits = 1;
    copies.History.VibrationDisplayMode = 1;
    outcome = ApplyPlotOptions(frame, copies);
    EXPECT_EQ(outcome.SpectrumChanged, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(frame.m_SeriesOptions[4].PlotTop, 40.0f);
    EXPECT_EQ(frame.m_SeriesOptions[0].ThresholdMax, 81.0f);
    for (const SeriesPlotOptions& s : frame.m_SeriesOptions) {
        EXPECT_EQ(s.GridYEnabled, 1);
        EXPECT_EQ(s.TemperatureUnits, 1);
        EXPECT_EQ(s.VibrationDisplayMode, 1);
    }
    EXPECT_EQ(frame.m_nTemperatureUnits, 1);
    // A new state proves that the edits reached the file and not just the frame.
    MainFrameState reloaded;
    ASSERT_TRUE(reloaded.LoadConfiguration(frame.m_szConfigFile, false));
    EXPECT_EQ(reloaded.m_SeriesOptions[4].PlotTop, 40.0f);
    EXPECT_EQ(reloaded.m_Markers[1].MarkerFreq[3], 120.0f);
    EXPECT_EQ(reloaded.m_nTemperatureUnits, 1);
}

}  // namespace
