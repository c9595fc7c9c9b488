#pragma once
// CAnalysisView: the small tool windows of the live analysis (peak frequency,
// peak level, average level, environmental values), each a table in a
// CDataGrid. The frame toggles them, refreshes their values after every
// acquisition step and re-lays them out after every change of settings or
// view. A view closed with its close box asks the window that holds it to
// close it, so that its placement is recorded; that window releases it with
// Destroy().

#include "plots/AnalysisViewValues.h"

#include <wx/frame.h>

#include <string>

class CDataGrid;

// What an analysis view asks of the frame: the analysers of the two spectrum
// plots with their settings, and the environmental readings.
class AnalysisViewHost {
public:
    virtual ~AnalysisViewHost() = default;
    // The analyser of spectrum plot 0 or 1; null when that plot shows none.
    virtual SpectralData* GetPlotAnalyser(int /*plot*/) const { return nullptr; }
    virtual const SpectrumPlotOptions* GetSpectrumOptions(int plot) const;
    virtual const ScalingSettings* GetScaling(int plot) const;
    // Channel 1 in the vibration series' velocity display.
    virtual bool IsVelocityDisplay() const { return false; }
    virtual EnvironmentReadings GetEnvironmentReadings() const { return {}; }
};

class CAnalysisView : public wxFrame {
public:
    static constexpr int kGridId = 102;
    static constexpr int kCopyCommand = 101;
    static constexpr const char* kCaption = "Analysis Viewer";
    static constexpr const char* kCopyItem = "Copy to clipboard";

    // kind: 0 peak frequency, 1 peak level, 2 average level, 3 environmental
    // (window slot types 7 to 10). Makes the window at rect, its grid, and
    // runs InitView. host outlives the view.
    CAnalysisView(wxWindow* parent, AnalysisViewHost& host, int kind, const wxRect& rect);

    int GetViewType() const { return m_nViewType; }
    // The title a view of that kind starts with.
    static const char* Title(int kind);

    // Title, grid set-up, size rule and values.
    virtual void InitView();
    // Grid set-up, size rule and values; nothing without a grid.
    void Relayout();
    // The grid's size, its fixed texts and colours, then its values.
    void SetupGrid();
    // New values (and title) after an acquisition step.
    void UpdateValues();
    void UpdateEnvironmentValues();
    void RefreshValues() { UpdateValues(); }
    // How many spectrum plots show an analyser; sets the shown flags.
    int CountChannels();

    // Puts the grid's rows on the clipboard as text.
    void CopyToClipboard();

    CDataGrid* GetGrid() const { return m_PGrid; }
    int GetRowHeight() const { return m_nRowHeight; }

private:
    AnalysisViewSources Sources() const;
    void ApplySizeRule(int outerWidth, int outerHeight);
    void OnSize(wxSizeEvent& event);
    void OnCloseBox(wxCloseEvent& event);
    void OnGridRightClick(wxCommandEvent& event);

    AnalysisViewHost& m_Host;
    CDataGrid* m_PGrid = nullptr;
    int m_nViewType;
    bool m_bLeftPlotShown = false;
    bool m_bRightPlotShown = false;
    int m_nRowHeight = kAnalysisMinRowHeight;
    bool m_bSizing = false;  // the size rule is moving the window
};
