/*
 * Carries the plot settings from the frame to the copies a sheet edits, and back on OK. One list
 * of pairs serves both directions, so a setting that is taken is also returned. Taking also keeps
 * a snapshot of spectrum options and markers, which applying compares with the edited copies to
 * find the changed channels. Applying then spreads the history options over the series and saves
 * the configuration last, so it needs copies that came from taking.
 */
#include "framecore/PlotOptionsCopies.h"

#include "framecore/MainFrameState.h"
#include "platform/Edition.h"

namespace {

// The frame's plot settings and the sheet's copies, pair by pair;
// copy(frame's, copy's) moves one either way.
template <class Frame, class Copies, class Copy>
void ForEachPlotCopy(Frame& frame, Copies& copies, Copy copy) {
    // A further setting edited by the sheet needs one line here to travel both ways. The template
    // lets either side be const, as the copies are when applying.
    copy(frame.m_HistoryOptionsPage, copies.History.Page);
    copy(frame.m_fHistoryWindowStart, copies.History.WindowStart);
    copy(frame.m_fHistoryWindowEnd, copies.History.WindowEnd);
    copy(frame.m_nTemperatureUnits, copies.History.TemperatureUnits);
    copy(frame.m_nVibrationDisplayMode, copies.History.VibrationDisplayMode);
    copy(frame.m_bEnableAutoScroll, copies.History.EnableAutoScroll);
    copy(frame.m_nAutoScrollTimeSpanMinutes, copies.History.AutoScrollMinutes);
    copy(frame.m_SpectrumOptions, copies.Spectrum);
    copy(frame.m_Markers, copies.Markers);
}

}  // namespace

int PlotOptionsPageCount(int channels) {
    // Tested before the channel count, so two channels do not add pages here.
    if (IsStationViewer()) return 1;
    return channels == 2 ? 3 : 2;
}

int PlotOptionsStartPage(int kind, int channel, int channels) {
    if (kind != PlotOptionsSpectrum || PlotOptionsPageCount(channels) == 1) return 0;
    // Channel 1 opens page 2 with two channels, but falls back to page 1 with one, when page 2
    // does not exist.
    return channel == 1 && channels == 2 ? 2 : 1;
}

PlotOptionsCopies TakePlotOptionsCopies(MainFrameState& frame) {
    // Must run before the copying below, or the sheet would open with the page block's older
    // ranges.
    for (int i = 0; i < kHistorySeries; ++i) {
        frame.m_HistoryOptionsPage.PlotTop[i] = frame.m_SeriesOptions[i].PlotTop;
        frame.m_HistoryOptionsPage.PlotBottom[i] = frame.m_SeriesOptions[i].PlotBottom;
    }
    PlotOptionsCopies copies;
    ForEachPlotCopy(frame, copies, [](const auto& frameSetting, auto& copy) { copy = frameSetting; });
    copies.SpectrumBefore = copies.Spectrum;
    copies.MarkersBefore = copies.Markers;
    return copies;
}

PlotOptionsOutcome ApplyPlotOptions(MainFrameState& frame, const PlotOptionsCopies& copies) {
    ForEachPlotCopy(frame, copies, [](auto& frameSetting, const auto& copy) { frameSetting = copy; });

    PlotOptionsOutcome outcome;
    for (int channel = 0; channel < 2; ++channel) {
        // Compared with the values at opening, so a setting changed and then changed back does not
        // count as a change.
        outcome.SpectrumChanged[channel] = !(copies.Spectrum[channel] == copies.SpectrumBefore[channel]) ||
                                           !(copies.Markers[channel] == copies.MarkersBefore[channel]);
    }
    const HistoryPlotSettings& history = copies.History;
    const HistoryOptionsPage& page = history.Page;
    for (int i = 0; i < kHistorySeries; ++i) {
        SeriesPlotOptions& series = frame.m_SeriesOptions[i];
        // Ranges and thresholds differ by series; the settings below them are the same for all.
        series.PlotTop = page.PlotTop[i];
        series.PlotBottom = page.PlotBottom[i];
        series.ThresholdMax = page.ThresholdMax[i];
        series.ThresholdMin = page.ThresholdMin[i];
        series.GridYEnabled = page.GridYEnabled;
        series.GridXEnabled = page.GridXEnabled;
        series.EnableThresholds = page.EnableThresholds;
        series.DrawThickTrace = page.DrawThickTrace;
        series.TemperatureUnits = static_cast<std::uint16_t>(history.TemperatureUnits);
        series.VibrationDisplayMode = static_cast<std::uint16_t>(history.VibrationDisplayMode);
    }
    // A failed save undoes nothing: the frame keeps the new settings and the caller learns of it
    // from the outcome.
    outcome.ConfigurationSaved = frame.SaveConfiguration(frame.m_szConfigFile);
    return outcome;
}
