/*
 * Checks, from one table, which data index each of the two plots gets for a ChannelProcessing
 * value and the independent scaling flag. Each row sets both on a new state and asks the three
 * index getters.
 */
#include "framecore/MainFrameState.h"

#include <gtest/gtest.h>

namespace {

constexpr int None = MainFrameState::kNoAnalyser;

TEST(PlotDataSelection, FollowsChannelProcessingAndIndependentScaling) {
    struct Case {
        int processing;
        bool independent;
        int plotSpectral[2];  // GetPlotSpectralDataIndex of plots 0 and 1
        int plotData[2];      // GetSpectrumPlotDataIndex
        int secondData;       // GetSpectrumPlotSecondDataIndex of plot 0
    };
    // With value 2, independent plots show 0 and 1 separately; otherwise plot 0 takes both, 1 as
    // its second index. Values 11 and 12 share plot 0 in the same way. Unlisted 3 and -1 give 4,
    // but 13 gives none.
    const Case cases[] = {
        {0, true, {0, None}, {0, None}, None},
        {1, true, {1, None}, {None, 1}, None},
        {2, true, {0, 1}, {0, 1}, None},
        {2, false, {0, 1}, {0, None}, 1},
        {10, true, {5, None}, {5, None}, None},
        {11, true, {4, 5}, {4, None}, 5},
        {12, false, {4, 5}, {4, None}, 5},
        {3, true, {4, None}, {4, None}, None},
        {-1, true, {4, None}, {4, None}, None},
        {13, true, {None, None}, {None, None}, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ChannelProcessing " << c.processing << " independent " << c.independent);
        MainFrameState state;
        state.m_ProcessingSettings.ChannelProcessing = static_cast<std::int16_t>(c.processing);
        state.m_ProcessingSettings.IndependentScalingAndCalibration = c.independent ? 1 : 0;
        for (int plot = 0; plot < 2; ++plot) {
            EXPECT_EQ(state.GetPlotSpectralDataIndex(plot), c.plotSpectral[plot]) << "plot " << plot;
            EXPECT_EQ(state.GetSpectrumPlotDataIndex(plot), c.plotData[plot]) << "plot " << plot;
        }
        EXPECT_EQ(state.GetSpectrumPlotSecondDataIndex(0), c.secondData);
        EXPECT_EQ(state.GetSpectrumPlotSecondDataIndex(1), None);
        // Plot numbers outside 0 and 1 give None for every row.
        EXPECT_EQ(state.GetPlotSpectralDataIndex(2), None);
        EXPECT_EQ(state.GetSpectrumPlotDataIndex(-1), None);
    }
}

}  // namespace
