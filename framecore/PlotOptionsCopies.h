#pragma once
// The "Plot Options" sheet without its window: the copies of the frame's
// plot settings it edits, its pages and the one it opens on, and what OK
// does to the frame's settings and the configuration file. Window thread.

#include "plots/PlotOptionsPages.h"
#include "records/PlotSettings.h"

#include <array>

class MainFrameState;

// How the sheet is opened: on the history page, or on a channel's spectrum
// page.
enum PlotOptionsKind : int { PlotOptionsHistory = 1, PlotOptionsSpectrum = 2 };

// Pages: the history page, then a spectrum page per channel in the station
// edition (the second only with two channels); the Station Viewer has the
// history page alone.
int PlotOptionsPageCount(int channels);
// The page a kind and channel open on.
int PlotOptionsStartPage(int kind, int channel, int channels);

struct PlotOptionsCopies {
    HistoryPlotSettings History;
    std::array<SpectrumPlotOptions, 2> Spectrum;
    std::array<MarkerTable, 2> Markers;
    // As they were when the sheet opened, to tell which plots changed.
    std::array<SpectrumPlotOptions, 2> SpectrumBefore;
    std::array<MarkerTable, 2> MarkersBefore;
};

// Refreshes the frame's history copy of the plots' tops and bottoms from the
// six series (this stays, whatever the sheet's end) and copies what the
// sheet edits.
PlotOptionsCopies TakePlotOptionsCopies(MainFrameState& frame);

struct PlotOptionsOutcome {
    // Per channel: its spectrum settings or markers differ from before.
    std::array<bool, 2> SpectrumChanged{};
    bool ConfigurationSaved = false;
};

// OK: the copies go back into the frame; every series takes its range and
// thresholds and the shared grid, threshold-line, trace, temperature-unit and
// vibration-unit settings; the configuration file is rewritten. The frame
// then redraws the changed spectrum plots, gives their analysers the peak
// hold, reloads the day series of the day shown and redraws the history.
PlotOptionsOutcome ApplyPlotOptions(MainFrameState& frame, const PlotOptionsCopies& copies);
