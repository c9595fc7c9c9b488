// Which analyser each spectrum plot shows, by the channel processing code:
// 0 the left channel, 1 the right, 2 both, 10 coherence, 11 and 12 the
// dual-channel results.

#include "framecore/MainFrameState.h"

namespace {
constexpr int kLeftLive = 0;
constexpr int kRightLive = 1;
constexpr int kDualChannel = 4;
constexpr int kCoherence = 5;
}  // namespace

int MainFrameState::GetPlotSpectralDataIndex(int plot) const {
    const int processing = m_ProcessingSettings.ChannelProcessing;
    if (plot == 0) {
        switch (processing) {
        case 0:
        case 2:
            return kLeftLive;
        case 1:
            return kRightLive;
        case 10:
            return kCoherence;
        default:
            return processing <= 12 ? kDualChannel : kNoAnalyser;
        }
    }
    if (plot == 1) {
        if (processing == 2) return kRightLive;
        if (processing == 11 || processing == 12) return kCoherence;
    }
    return kNoAnalyser;
}

int MainFrameState::GetSpectrumPlotDataIndex(int plot) const {
    if (plot != 0 && plot != 1) return kNoAnalyser;
    const int processing = m_ProcessingSettings.ChannelProcessing;
    if (m_ProcessingSettings.IndependentScalingAndCalibration) {
        // Each channel in its own plot, with its own scaling and markers.
        if (processing == 2) return plot == 0 ? kLeftLive : kRightLive;
        if (processing == 1) return plot == 1 ? kRightLive : kNoAnalyser;
    }
    return plot == 0 ? GetPlotSpectralDataIndex(0) : kNoAnalyser;
}

int MainFrameState::GetSpectrumPlotSecondDataIndex(int plot) const {
    if (plot != 0) return kNoAnalyser;
    const int processing = m_ProcessingSettings.ChannelProcessing;
    if (processing == 11 || processing == 12) return kCoherence;
    if (processing == 2 && !m_ProcessingSettings.IndependentScalingAndCalibration) return kRightLive;
    return kNoAnalyser;
}
