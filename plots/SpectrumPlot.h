#pragma once
// TTessalPlot: the live spectrum plot of one channel.

#include "plots/PlotBase.h"

struct MarkerTable;
struct ProcessingSettings;
struct ScalingSettings;
struct SpectrumPlotOptions;
class SpectralData;

class TTessalPlot : public TPlotBase {
public:
    TTessalPlot();

    // The settings records belong to the frame and outlive the plot; trace 2
    // may be null.
    bool Create(const char* title, long style, const wxRect& rect, ProcessingSettings* settings,
                ScalingSettings* scaling, MarkerTable* markers, SpectrumPlotOptions* options, SpectralData* trace1,
                SpectralData* trace2, int plotIndex, wxWindow* parent);
    // The analysers the plot shows (either may be null).
    void SetSpectralData(SpectralData* trace1, SpectralData* trace2);
    // The x readout in quefrency; recalculates.
    void SetQuefrencyMode(bool quefrency);

    SpectralData* GetTrace1() const { return m_pTrace1; }
    SpectralData* GetTrace2() const { return m_pTrace2; }
    int GetPlotIndex() const { return m_nPlotIndex; }

private:
    SpectralData* m_pTrace1 = nullptr;
    SpectralData* m_pTrace2 = nullptr;
    int m_nPlotIndex = 0;
    bool m_bQuefrency = false;
};
