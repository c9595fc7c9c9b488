/*
 * Moves plot options between the frame and a set of working copies. TakePlotOptionsCopies fills
 * the copies, the caller edits them, and ApplyPlotOptions writes them back, spreads the history
 * page over the series and saves the configuration. The page-count and start-page functions depend
 * on the channel count and the edition.
 */
#include "app/PlotOptionsSheet.h"

#include "app/Edition.h"
#include "app/MainFrameState.h"

int PlotOptionsPageCount(int channels) {
    if constexpr (IsStationViewer()) return 1;
    return channels == 2 ? 3 : 2;
}

// Page 0 serves every kind but the spectrum. With two channels, channel 0 opens page 1 and channel
// 1 opens page 2; with one channel a spectrum request opens page 1.
int PlotOptionsStartPage(int kind, int channel, int channels) {
    if (kind != PlotOptionsSpectrum || PlotOptionsPageCount(channels) == 1) return 0;
    return channel == 1 && channels == 2 ? 2 : 1;
}

PlotOptionsCopies TakePlotOptionsCopies(MainFrameState& frame) {
    // The scales in m_SeriesOptions win: the frame's own page is refreshed from them before it is
    // copied.
    for (int i = 0; i < kHistorySeries; ++i) {
        frame.m_HistoryOptionsPage.PlotTop[i] = frame.m_SeriesOptions[i].PlotTop;
        frame.m_HistoryOptionsPage.PlotBottom[i] = frame.m_SeriesOptions[i].PlotBottom;
    }
    PlotOptionsCopies copies;
    copies.History.Page = frame.m_HistoryOptionsPage;
    copies.History.WindowStart = frame.m_fHistoryWindowStart;
    copies.History.WindowEnd = frame.m_fHistoryWindowEnd;
    copies.History.TemperatureUnits = frame.m_nTemperatureUnits;
    copies.History.VibrationDisplayMode = frame.m_nVibrationDisplayMode;
    copies.History.EnableAutoScroll = frame.m_bEnableAutoScroll;
    copies.History.AutoScrollMinutes = frame.m_nAutoScrollTimeSpanMinutes;
    // The second copy stays unedited so that ApplyPlotOptions can tell what changed.
    copies.Spectrum = copies.SpectrumBefore = frame.m_SpectrumOptions;
    copies.Markers = copies.MarkersBefore = frame.m_Markers;
    return copies;
}

PlotOptionsOutcome ApplyPlotOptions(MainFrameState& frame, const PlotOptionsCopies& copies) {
    const HistoryPlotSettings& history = copies.History;
    frame.m_HistoryOptionsPage = history.Page;
    frame.m_fHistoryWindowStart = history.WindowStart;
    frame.m_fHistoryWindowEnd = history.WindowEnd;
    frame.m_nTemperatureUnits = history.TemperatureUnits;
    frame.m_nVibrationDisplayMode = history.VibrationDisplayMode;
    frame.m_bEnableAutoScroll = history.EnableAutoScroll;
    frame.m_nAutoScrollTimeSpanMinutes = history.AutoScrollMinutes;
    frame.m_SpectrumOptions = copies.Spectrum;
    frame.m_Markers = copies.Markers;

    PlotOptionsOutcome outcome;
    for (int channel = 0; channel < 2; ++channel) {
        // Compares with the copy taken earlier, because the frame already holds the new values
        // here.
        outcome.SpectrumChanged[channel] = !(copies.Spectrum[channel] == copies.SpectrumBefore[channel]) ||
                                           !(copies.Markers[channel] == copies.MarkersBefore[channel]);
    }
    const HistoryOptionsPage& page = history.Page;
    for (int i = 0; i < kHistorySeries; ++i) {
        SeriesPlotOptions& series = frame.m_SeriesOptions[i];
        // Scales and thresholds are kept per series; the settings from GridYEnabled on are the
        // same for all.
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
    // Saved last, once the frame holds every new value.
    outcome.ConfigurationSaved = frame.SaveConfiguration(frame.m_szConfigFile);
    return outcome;
}
