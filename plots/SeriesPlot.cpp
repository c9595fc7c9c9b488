/*
 * Holds what a time-history plot is given, its options, series, current values and shown span, and
 * opens the window; the pointers are stored without copying what they point to.
 */
#include "plots/SeriesPlot.h"

TSeriesPlot::TSeriesPlot() = default;

bool TSeriesPlot::Create(const char* title, long style, const wxRect& rect, SeriesPlotOptions* options,
                         SampleBuffer* series, SampleBuffer* secondSeries, TWaveData* /*wave*/, int plotIndex,
                         wxWindow* parent) {
    // Stored before the window is created, so they are in place for anything that runs during
    // creation.
    m_pOptions = options;
    m_pSeries = series;
    m_pSecondSeries = secondSeries;
    m_nPlotIndex = plotIndex;
    return CreatePlotWindow(parent, title ? title : "Time History", rect, style);
}

void TSeriesPlot::SetDataSeries(SampleBuffer* series, SampleBuffer* secondSeries) {
    m_pSeries = series;
    m_pSecondSeries = secondSeries;
}

void TSeriesPlot::SetCurrentValues(HistoryRecord record) { m_CurrentValues = record; }

void TSeriesPlot::SetTimeWindow(float start, float end) {
    m_fStart = start;
    m_fEnd = end;
}

void TSeriesPlot::HideScrollBar() {}
