#pragma once
// TSeriesPlot: one of the six stacked time-history plots of a day.

#include "plots/PlotBase.h"
#include "records/DayHistory.h"

struct SeriesPlotOptions;
class SampleBuffer;
class TWaveData;

class TSeriesPlot : public TPlotBase {
public:
    TSeriesPlot();

    // options and the series belong to the frame and outlive the plot.
    bool Create(const char* title, long style, const wxRect& rect, SeriesPlotOptions* options, SampleBuffer* series,
                SampleBuffer* secondSeries, TWaveData* wave, int plotIndex, wxWindow* parent);
    void SetDataSeries(SampleBuffer* series, SampleBuffer* secondSeries);
    // The header's current values (the top plot shows them).
    void SetCurrentValues(HistoryRecord record);
    // The shown span, seconds of the day.
    void SetTimeWindow(float start, float end);
    void HideScrollBar();

    int GetPlotIndex() const { return m_nPlotIndex; }
    SampleBuffer* GetSeries() const { return m_pSeries; }
    const HistoryRecord& GetCurrentValues() const { return m_CurrentValues; }
    float GetWindowStart() const { return m_fStart; }
    float GetWindowEnd() const { return m_fEnd; }

private:
    SeriesPlotOptions* m_pOptions = nullptr;
    SampleBuffer* m_pSeries = nullptr;
    SampleBuffer* m_pSecondSeries = nullptr;
    int m_nPlotIndex = 0;
    HistoryRecord m_CurrentValues;
    float m_fStart = 0.0f;
    float m_fEnd = 86400.0f;
};
