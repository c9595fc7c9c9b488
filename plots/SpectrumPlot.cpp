#include "plots/SpectrumPlot.h"

TTessalPlot::TTessalPlot() = default;

bool TTessalPlot::Create(const char* title, long style, const wxRect& rect, ProcessingSettings* /*settings*/,
                         ScalingSettings* /*scaling*/, MarkerTable* /*markers*/, SpectrumPlotOptions* /*options*/,
                         SpectralData* trace1, SpectralData* trace2, int plotIndex, wxWindow* parent) {
    m_pTrace1 = trace1;
    m_pTrace2 = trace2;
    m_nPlotIndex = plotIndex;
    return CreatePlotWindow(parent, title ? title : "Spectrum", rect, style);
}

void TTessalPlot::SetSpectralData(SpectralData* trace1, SpectralData* trace2) {
    m_pTrace1 = trace1;
    m_pTrace2 = trace2;
}

void TTessalPlot::SetQuefrencyMode(bool quefrency) {
    m_bQuefrency = quefrency;
    Recalculate();
}
