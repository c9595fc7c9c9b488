#pragma once
// CDataView: the "Spectral Data" list of a spectrum plot, the frequency and
// value of each bin of the plot's analysis range, one value column per trace,
// scrolled through with its own scroll bar. The plot opens and closes it
// ("&View Data Values"); its close box asks the plot, which releases it with
// Destroy() (the list never outlives its plot).

#include "plots/DataViewRows.h"

#include <wx/event.h>
#include <wx/frame.h>

class SpectralData;
class wxScrollBar;

// What a data view asks of the frame: the vibration series' velocity display
// and which analysers feed the plots.
class DataViewHost {
public:
    virtual ~DataViewHost() = default;
    virtual bool IsVelocityDisplay() const { return false; }
    virtual int GetChannelProcessing() const { return 0; }
};

// The step of a scroll bar event.
ScrollCode ScrollCodeOfEvent(wxEventType type);

// The list's close box, to its owner plot (the event's object is the list).
wxDECLARE_EVENT(wxEVT_VANTOREL_DATA_VIEW_CLOSING, wxCommandEvent);

class CDataView : public wxFrame {
public:
    static constexpr int kScrollBarId = 109;
    static constexpr int kScrollBarWidth = 12;
    static constexpr const char* kCaption = "DataView";
    static constexpr const char* kTitle = "Spectral Data";

    // A tool window of 234 x 218 owned by the plot, its top-left at pos
    // (screen pixels). plotIndex: the spectrum plot's index (0 or 1).
    CDataView(wxWindow* ownerPlot, const wxPoint& pos, SpectralData* trace1, SpectralData* trace2, int plotIndex);

    // Sets the title.
    virtual void InitView();
    // New analysers (when the processing chain is rebuilt): the scroll range
    // follows.
    void SetSpectralData(SpectralData* trace1, SpectralData* trace2);
    // Redraws the values (not the frequencies and headers).
    void RefreshValues();

    int GetScrollPosition() const;
    void ScrollTo(ScrollCode code, int thumb = 0);
    // The rows as they are drawn now.
    std::vector<DataViewRow> Rows() const;
    DataViewHeaders Headers() const;

    // Paints the list into dc over its client rectangle.
    void DrawContents(wxDC& dc, const wxRect& rect);

private:
    bool VelocityMode() const;
    void UpdateScrollRange();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnCloseBox(wxCloseEvent& event);

    wxWindow* m_POwnerPlot;
    std::int16_t m_nSourceKind = 2;
    int m_nPlotIndex;
    SpectralData* m_PTrace1;
    SpectralData* m_PTrace2;
    bool m_bPaintEnabled = true;
    wxScrollBar* m_ScrollBar = nullptr;
    wxWindow* m_PList = nullptr;  // the painted area left of the scroll bar
};
