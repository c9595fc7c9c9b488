#pragma once
// CLightSpectrumPlot: the tool window of the light spectrum sensor's 13
// channels, a bar chart in a CDataPlot. The frame toggles it, refreshes its bars after every acquisition
// step and re-lays it out after settings changes. Its place is fixed: no
// placement is saved.

#include "plots/LightSpectrumChart.h"

#include <wx/control.h>
#include <wx/frame.h>

#include <functional>
#include <string>

class TEnvironmentSensors;

// What the light spectrum window asks of the frame: the sensors it shows and
// whether monitoring runs.
class LightSpectrumHost {
public:
    virtual ~LightSpectrumHost() = default;
    // The environment sensors; null when there are none.
    virtual TEnvironmentSensors* GetEnvironmentSensors() const { return nullptr; }
    virtual bool IsMonitoringRunning() const { return false; }
};

// The owner-drawn chart: its model (series, axes, mode) and its painting.
class CDataPlot : public wxControl {
public:
    static constexpr int kDefaultId = 501;

    CDataPlot(wxWindow* parent, int id = kDefaultId, const wxRect& rect = wxRect(0, 0, 100, 20));

    DataPlotModel& Model() { return m_Model; }
    const DataPlotModel& Model() const { return m_Model; }
    // Invalidates the chart without erasing.
    void Redraw() { Refresh(false); }
    // The channel names written under the bars (none: no labels).
    void SetChannelNames(std::function<std::string(int)> names) { m_ChannelName = std::move(names); }

    // Paints the chart over rect.
    void DrawItem(wxDC& dc, const wxRect& rect);

private:
    void OnPaint(wxPaintEvent& event);

    DataPlotModel m_Model;
    std::function<std::string(int)> m_ChannelName;
};

class CLightSpectrumPlot : public wxFrame {
public:
    static constexpr const char* kCaption = "Light Spectrum";

    // Makes the window at (300, 300), 400 x 240, its chart, and runs InitView.
    // host outlives the window.
    CLightSpectrumPlot(wxWindow* parent, LightSpectrumHost& host);

    // Relayout; while monitoring runs the sensor's connected state; values.
    virtual void InitView();
    // The chart fills the window and takes the light spectrum's set-up.
    void Relayout();
    // The sensor's channels into the chart, and a redraw.
    void UpdateValues();
    void RefreshValues() { UpdateValues(); }

    CDataPlot* GetChart() const { return m_PPlot; }

private:
    void OnSize(wxSizeEvent& event);
    void OnCloseBox(wxCloseEvent& event);

    LightSpectrumHost& m_Host;
    CDataPlot* m_PPlot = nullptr;
};
