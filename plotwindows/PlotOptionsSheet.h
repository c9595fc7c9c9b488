#pragma once
// The "Plot Options" sheet (CPlotOptionsMain) built in code: the history
// page "Data Log Plots" (CPlotOptionsHistory, dialog 112) and a spectrum page
// per channel (CPlotOptionsSpectrum, dialog 113), over the plain functions of
// PlotOptionsPages.h; the frame's RunPlotOptions runs it. Window thread.

#include "engine/AnalysisSettings.h"
#include "framecore/PlotOptionsCopies.h"

#include <wx/panel.h>
#include <wx/propdlg.h>

#include <array>
#include <vector>

class wxTextCtrl;

// A page of the sheet: filled when made; read and checked by OK.
class CPlotOptionsPage : public wxPanel {
public:
    CPlotOptionsPage(wxWindow* parent, int id) : wxPanel(parent, id) {}
    virtual bool ReadControls() = 0;
};

class CPlotOptionsHistory : public CPlotOptionsPage {
public:
    static constexpr std::array<int, kHistoryPageRows> kTopIds = {2346, 2347, 2348, 2349, 2350};
    static constexpr std::array<int, kHistoryPageRows> kBottomIds = {1014, 1016, 1017, 1020, 1021};
    static constexpr std::array<int, kHistoryPageRows> kHiIds = {2351, 2352, 2353, 2354, 2355};
    static constexpr std::array<int, kHistoryPageRows> kLoIds = {1022, 1023, 1024, 1025, 1026};
    enum : int {
        IDC_AUTO_SCROLL = 2156,
        IDC_MINUTES = 1029,
        IDC_VERTICAL_GRID = 1013,
        IDC_HORIZONTAL_GRID = 1015,
        IDC_THRESHOLD_LINES = 1027,
        IDC_THICK_TRACE = 1028,
        IDC_FAHRENHEIT = 2356,
        IDC_CELSIUS = 2357,
        IDC_ACCELERATION = 2358,
        IDC_VELOCITY = 2359,
        IDC_HELP = 1001,
        IDC_DEFAULTS = 1002,
    };
    CPlotOptionsHistory(wxWindow* parent, HistoryPlotSettings* settings);
    bool ReadControls() override;  // never refuses
    HistoryPageFields ReadFields() const;
    void ShowFields(const HistoryPageFields& fields);

private:
    HistoryPlotSettings* m_pSettings;
};

class CPlotOptionsSpectrum : public CPlotOptionsPage {
public:
    enum : int {
        IDC_LINE_GRAPH = 1023,
        IDC_BAR_GRAPH = 1024,
        IDC_STEPPED_BAR = 1025,
        IDC_PLOT_TOP = 1005,
        IDC_TOP_SPIN = 1008,
        IDC_PLOT_RANGE = 1006,
        IDC_RANGE_SPIN = 1009,
        IDC_RANGE_LABEL = 1865,
        IDC_PEAK_HOLD = 1852,
        IDC_PULL_CURSOR = 1033,
        IDC_THICK_SPECTRUM = 2309,
        IDC_THICK_PEAK_HOLD = 2310,
        IDC_THICK_OVERLAYS = 2311,
        IDC_THICK_MARKERS = 2312,
        IDC_START = 1026,
        IDC_STOP = 1027,
        IDC_LINE_COLOUR = 1010,
        IDC_PEAK_COLOUR = 1034,
        IDC_BACKGROUND_COLOUR = 1011,
        IDC_GRID_COLOUR = 1012,
        IDC_MARKER_COLOUR = 1035,
        IDC_LINE_SAMPLE = 1029,
        IDC_PEAK_SAMPLE = 1031,
        IDC_BACKGROUND_SAMPLE = 1028,
        IDC_GRID_SAMPLE = 1030,
        IDC_MARKER_SAMPLE = 1032,
        IDC_MARKER_OPTIONS = 1696,
        IDC_VERTICAL_GRID = 1013,
        IDC_HORIZONTAL_GRID = 1015,
        IDC_SHOW_TOOLBAR = 1017,
        IDC_OVERLAY_CONTROLS = 1882,
        IDC_AS_OFTEN = 1020,
        IDC_SPECIFIC = 1021,
        IDC_INTERVAL = 1007,
        IDC_INTERVAL_SPIN = 1022,
        IDC_POWER_METER = 1038,
        IDC_ZOOMED_POWER = 1039,
        IDC_HELP = 1001,
        IDC_DEFAULTS = 1002,
    };
    CPlotOptionsSpectrum(wxWindow* parent, int channel, int ampScaleType, SpectrumPlotOptions* options,
                         MarkerTable* markers);
    bool ReadControls() override;
    SpectrumPageFields ReadFields() const;
    void ShowFields(const SpectrumPageFields& fields);
    // A colour button: the colour dialog, starting at the current colour.
    void ChooseColour(int button);

private:
    struct ColourButton {
        int button;
        int sample;
        COLORREF SpectrumPageFields::*colour;
    };
    static const std::array<ColourButton, 5> kColourButtons;
    void UpdateIntervalControls();

    int m_nChannel;
    int m_nAmpScaleType;
    SpectrumPlotOptions* m_pOptions;
    MarkerTable* m_pMarkers;
    SpectrumPageFields m_Colours;  // the colours shown, until OK reads them
};

class CPlotOptionsMain : public wxPropertySheetDialog {
public:
    // kind 1 opens on the history page, 2 on the channel's spectrum page;
    // channels: the acquisition's channel count.
    CPlotOptionsMain(wxWindow* parent, PlotOptionsCopies* copies, const std::array<ScalingSettings, 2>& scaling,
                     int channels, int kind, int channel);
    // OK: the history page, then each spectrum page; the first that refuses
    // becomes the active page. True when the sheet closed with OK.
    bool ValidateAndClose();
    int GetPageCount() const;
    CPlotOptionsPage* GetOptionsPage(int index) const { return m_Pages[static_cast<std::size_t>(index)]; }

private:
    std::vector<CPlotOptionsPage*> m_Pages;
};
