#pragma once
// TPlotBase: the base of the interactive plot windows (the spectrum plots and
// the time-history plots). The frame and the acquisition step drive a plot
// only through these virtual operations.

#include <wx/window.h>

#include <string>

class TPlotBase : public wxWindow {
public:
    TPlotBase();
    ~TPlotBase() override;

    // Reloads the plot's colours after a change of the system colours.
    virtual void UpdateColors();
    // Recomputes layout, scroll range and visible range from the settings,
    // and redraws.
    virtual void Recalculate();
    // Shows the newest data; timeOfDay in seconds.
    virtual void RefreshData(float timeOfDay);
    // Monitoring started or stopped.
    virtual void MarkRunning();
    virtual void MarkStopped();

    const std::string& GetTitle() const { return m_szTitle; }

protected:
    // Creates the child window with its title.
    bool CreatePlotWindow(wxWindow* parent, const std::string& title, const wxRect& rect, long style);
    void OnPaint(wxPaintEvent& event);

    std::string m_szTitle;
};
