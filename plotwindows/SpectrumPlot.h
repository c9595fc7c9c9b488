#pragma once
// TTessalPlot: the live spectrum plot of one input channel, a child of the
// main frame. Trace 1 (the channel's analyser) is drawn in area 1 and, when
// a second analyser is given, trace 2 in area 2 below it. The plot reads
// every value through the SpectralData accessors when it draws or exports;
// it keeps only the pixel tables it derives from them, rebuilt on every
// Recalculate. A live redraw (RefreshData) draws again only what changes with
// the data: the areas, the overall levels and the power meter's bars; a plot
// not on the screen draws nothing and builds no trace until it is shown, and
// is then drawn whole. Its settings records (options, markers, scaling, processing)
// belong to the frame and are read at every layout and paint; the plot's own
// commands write into them.
//
// What the plot computes is plots/SpectrumGeometry.h, its controls
// plots/SpectrumToolStrip.h, its overlays plots/OverlayData.h and its text
// export plots/SpectrumTextExport.h. Window thread only.

#include "framecore/ViewHost.h"
#include "plots/OverlayData.h"
#include "plots/PlotScene.h"
#include "plots/SpectrumGeometry.h"
#include "plots/SpectrumToolStrip.h"
#include "plotwindows/PlotBase.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct MarkerTable;
struct ProcessingSettings;
struct ScalingSettings;
struct SpectrumPlotOptions;
class SpectralData;
class CDataView;
class CToolBtn;
class TLimitScroll;
class wxChoice;
class wxTextCtrl;

// What a spectrum plot asks of the frame. The frame's own is used while the
// program's main frame exists; tests may set another.
class SpectrumPlotHost {
public:
    virtual ~SpectrumPlotHost() = default;
    // Channel 1 of a frame in the vibration series' velocity display.
    virtual bool IsVelocityDisplay() const = 0;
    virtual std::filesystem::path GetTempFolder() const = 0;
    virtual std::filesystem::path GetOverlayFolder() const = 0;
    virtual void SetOverlayFolder(const std::filesystem::path& folder) = 0;
    virtual void RestartRevertToActivityTimer() = 0;
    virtual void RelayoutUtilityWindows() = 0;
    virtual void RunPlotOptions(int channel) = 0;
    virtual void PrintPlot(int channel) = 0;
    virtual void ShowHelpTopic(int context) = 0;
};

// The main frame as the spectrum plots' host; null while there is no frame.
inline SpectrumPlotHost* GetFrameSpectrumPlotHost() { return ViewHost<SpectrumPlotHost>::Installed(); }

class TTessalPlot : public TPlotBase {
public:
    // Commands of the plot's menus and controls.
    enum SpectrumCommand : int {
        ID_COPY_AS_TEXT = 802,
        ID_VIEW_DATA_VALUES = 804,
        ID_SET_MARKER_1 = 811,  // 811..816, then 822, 823 for markers 7 and 8
        ID_SET_MARKER_7 = 822,
        ID_SET_MARKER_8 = 823,
        ID_CLEAR_SPECTRUM = 818,
        ID_CLEAR_PEAK_HOLD = 819,
        ID_AUTOSCALE = 820,
        ID_CLEAR_MARKER_1 = 851,  // 851..858
        ID_CLEAR_ALL_MARKERS = 859,
        ID_MARKER_OPTIONS = 860,
        ID_PULL_CURSOR_TO_TRACE = 870,
        ID_PRINT = 873,
        ID_SAVE_OVERLAY_1 = 1201,    // 1201..1207 trace 1, 1211..1217 trace 2
        ID_SHOW_OVERLAY_1 = 1221,    // 1221..1227 trace 1, 1231..1237 trace 2
        ID_OVERLAY_OPTIONS_1 = 1400,
        ID_OVERLAY_OPTIONS_2 = 1401,
        ID_PROPERTIES = 1500,
        ID_PLOT_HELP = 1501,
        ID_COPY_AS_BITMAP = 1502,
        ID_COPY_CURSOR_VALUES = 1503,
        ID_WRITE_TEXT_FILE = 1520,
    };
    static constexpr int kPlotHelpContext = 130;
    static constexpr const char* kCopyTextMemoryText =
        "Spectrum Plot - Insufficient memory available for clipboard operation";

    TTessalPlot();
    ~TTessalPlot() override;

    // The settings records belong to the frame and outlive the plot; trace 2
    // may be null. plotIndex is the channel (0 left, 1 right).
    bool Create(const char* title, long style, const wxRect& rect, ProcessingSettings* settings,
                ScalingSettings* scaling, MarkerTable* markers, SpectrumPlotOptions* options, SpectralData* trace1,
                SpectralData* trace2, int plotIndex, wxWindow* parent);
    void SetHost(SpectrumPlotHost* host) { m_pHost = host; }
    // The analysers the plot shows (either may be null); the caller
    // recalculates. An open data view takes them too.
    void SetSpectralData(SpectralData* trace1, SpectralData* trace2);
    // The x axis in milliseconds of quefrency; recalculates.
    void SetQuefrencyMode(bool quefrency);
    // Shows or hides the tool strip (its height and the top margin follow).
    void ShowToolbar(bool show);

    void UpdateColors() override;
    void Recalculate() override;
    // Draws the newest spectrum; time in seconds, 0 for at once.
    void RefreshData(float timeOfDay) override;

    // The plot's own operations.
    virtual void SetFrequencyRange(float start, float stop);
    virtual void CopyAsText();
    virtual void WriteTextFile();
    // The text file of the visible bins to path (live values); false when it
    // cannot be written.
    bool WriteTextFileTo(const std::filesystem::path& path);
    // One command as its menu item or control sends it.
    void RunCommand(int id);
    void OnPlotScroll(ScrollCode code, int position);

    // Overlays: trace 1 or 2, slot 0..6 for slots 1..7.
    void LoadOverlays();
    void ShowOverlay(int trace, int slot, bool show);
    void SaveTraceAsOverlay(int trace, int slot);
    void OnCompositeOverlay(int trace);
    void BuildCompositeOverlay(int trace);
    void OnOverlayOptions(int trace);
    // Markers: n = 1..8.
    void SetMarkerAt(int n, PlotPoint point);
    void ClearMarker(int n);
    void OnMarkerOptions();
    void Autoscale();

    // --- what the plot shows now (tests and the frame read these) ---
    SpectralData* GetTrace1() const { return m_PSpectrum1; }
    int GetAreaCount() const { return m_nAreaCount; }
    BinRange GetVisibleRange() const { return {m_nVisibleStart, m_nVisibleEnd}; }
    const std::vector<PlotColumn>& GetColumns() const { return m_Columns; }
    const std::vector<AxisLabel>& GetFrequencyLabels() const { return m_FreqLabels; }
    const std::vector<AxisLabel>& GetLevelLabels() const { return m_LevelLabels; }
    // The axis labels of the last picture on the screen, where each was
    // drawn (client pixels): for checks that no two run into each other.
    const std::vector<SceneTextBox>& GetDrawnTexts() const { return m_DrawnTexts; }
    const std::vector<PlotPoint>& GetTracePoints(int area) const { return m_TracePoints[Index(area)]; }
    const std::vector<PlotPoint>& GetPeakPoints(int area) const { return m_PeakPoints[Index(area)]; }
    const std::vector<PlotPoint>& GetOverlayPoints(int trace, int slot) const;
    const TOverlayData* GetOverlay(int trace, int slot) const;
    std::optional<PowerMeterHeights> GetPowerMeter(int area) const { return m_Meter[Index(area)]; }
    PixelRect GetAreaRect(int area) const;
    CDataView* GetDataView() const { return m_PDataView; }
    wxWindow* GetControl(int id) const;
    // The source choice of the clipboard copy (1 peak hold), kept for the
    // program's run.
    static std::uint8_t& ClipboardSourceChoice();
    // The level scale of an area (1 or 2) as it is drawn now.
    LevelScale ScaleOf(int area) const;
    bool IsVelocityDisplay() const;

protected:
    void ZoomToRect(const PixelRect& rect) override;
    void ValidateVisibleRange() override;
    void UpdateScrollRange() override;
    void PaintLabels(wxDC& dc, int flag, const PixelRect& client) override;
    float GetXValueAt(PlotPoint point) override;
    float GetYValueAt(PlotPoint point) override;
    std::uint16_t GetHarmonicCount(PlotPoint point) override;
    PlotPoint GetHarmonicOffset(int n, PlotPoint point) override;
    PlotPoint GetLowerSidebandOffset(int n, PlotPoint anchor, PlotPoint point) override;
    PlotPoint GetUpperSidebandOffset(int n, PlotPoint anchor, PlotPoint point) override;
    int GetCursorOrientation() override { return 0; }
    void SnapCursorToTrace(PlotPoint& point) override;
    void InitPlotWindow() override;
    void Paint(wxDC& dc, int flag, const PixelRect& clip) override;
    void LayoutForPrinter(wxDC& dc, PrintOptions options, const PrintDevice& device) override;

private:
    static std::size_t Index(int area) { return area == 2 ? 1 : 0; }
    SpectrumPlotHost* Host() const;
    SpectralData* TraceOf(int area) const { return area == 2 ? m_PSpectrum2 : m_PSpectrum1; }
    PixelRect Area(int area) const;
    int FreqScaleType() const;
    int AmpScaleType() const;
    bool IsBandScale() const { return FreqScaleType() == 2; }
    bool IsPeakHoldOn() const;
    RangeValue LiveRange(int area) const;
    RangeValue PeakRange(int area) const;
    void RestartTimer();

    // Controls.
    void CreateControls();
    void LayoutToolStrip();
    void LayoutOverlayControls();
    void SetUpLevelEdits(bool atCreation);
    void UpdateZoomButtons(bool wholeRange);
    void OnControlCommand(wxCommandEvent& event);
    void OnPlotTopEdited(wxCommandEvent& event);
    void OnPlotRangeEdited(wxCommandEvent& event);
    // A typed level: the spinner's set-up, the setting, the edit's text, a
    // redraw.
    void ApplyTypedLevel(const TypedValue& typed, TLimitScroll* spin, wxTextCtrl* edit, float& setting);
    void OnPeakHoldSelected(wxCommandEvent& event);
    void OnScrollEvent(wxScrollEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnDataViewClosing(wxCommandEvent& event);
    void ToggleDataView();
    void LatchPlotTypeButton();

    // Tables.
    void RebuildTables(int plotWidth);
    void RebuildLevelLabels();
    void BuildPolylines();
    // What a live redraw paints again (client pixels) besides the areas: the
    // line of each area's overall level and its power meter's bars.
    std::vector<PixelRect> LiveParts() const;
    // The parts of the areas where the trace lines were or are now; nullopt
    // when the areas are drawn whole (filled band bars, marker labels).
    std::optional<std::vector<PixelRect>> ChangedTraceParts() const;
    // A picture missed while the plot was not on the screen: the tables and
    // the whole picture again. Nothing when the picture is current.
    void DrawIfStale();
    void BuildOverlayPolylines(int trace);
    float ColumnScaleNow() const;

    // Drawing.
    void PaintStatic(wxDC& dc);
    // The live parts drawn again; clip: the part of the picture drawn now.
    void PaintDynamic(wxDC& dc, const PixelRect& clip);
    // Where an area's overall level and its power meter's bars are drawn.
    PixelRect OverallLevelRect(const PixelRect& area) const;
    static PixelRect PowerMeterBarsRect(const PixelRect& area);
    // An area's background, and the ticks of its level axis (a pixel of each
    // lies inside the area).
    void FillArea(wxDC& dc, int area);
    bool IsAnArea(const PixelRect& r) const;
    // How far a pen's pixels reach from its line (2 pixels wide with round
    // caps at most on the screen), with a pixel to spare.
    static constexpr int kPenReach = 3;
    void PaintLevelTicks(wxDC& dc, int area);
    void PaintAxes(wxDC& dc, int area);
    void PaintTitle(wxDC& dc, int area);
    void PaintPowerMeterScale(wxDC& dc, int area);
    void PaintPowerMeterBars(wxDC& dc, int area);
    void PaintTraces(wxDC& dc, int area);
    void PaintOverlays(wxDC& dc, int area);
    void PaintOverlayLegend(wxDC& dc, int area);
    void PaintMarkers(wxDC& dc, int area);
    void PaintOverallLevel(wxDC& dc, int area);
    void PaintGrids(wxDC& dc, int area);
    // The fonts the drawing uses besides the readout font, made again only
    // when the readout font's height or the marker thickness changes.
    struct DrawingFonts {
        int readoutHeight = 0;
        bool thickMarkers = false;
        wxFont marker;      // marker labels
        wxFont columnHead;  // "Set" and "On" above the overlay controls
        wxFont underlined;  // the overlay legend's heading
    };
    const DrawingFonts& Fonts();
    void DrawPolyline(wxDC& dc, const std::vector<PlotPoint>& points, const wxColour& colour, int width,
                      const PixelRect& clip, int printStyle);
    wxColour PrintColour(COLORREF color) const;

    SpectrumPlotHost* m_pHost = nullptr;
    CDataView* m_PDataView = nullptr;
    std::filesystem::path m_szOverlayFolder;
    std::filesystem::path m_szTempFolder;
    ProcessingSettings* m_PProcessing = nullptr;
    ScalingSettings* m_PScaling = nullptr;
    MarkerTable* m_PMarkers = nullptr;
    SpectrumPlotOptions* m_POptions = nullptr;
    SpectralData* m_PSpectrum1 = nullptr;
    SpectralData* m_PSpectrum2 = nullptr;
    int m_nChannel = 0;
    int m_nAreaCount = 1;

    std::array<CToolBtn*, 4> m_PZoomButtons{};  // 401 zoom in, 402 full, 403 2x in, 404 2x out
    std::array<CToolBtn*, 3> m_PGraphButtons{};  // 471, 472, 473
    CToolBtn* m_POptionsBtn = nullptr;
    CToolBtn* m_PAutoScaleBtn = nullptr;
    CToolBtn* m_PMarkerBtn = nullptr;
    wxTextCtrl* m_PPlotTopEdit = nullptr;
    wxTextCtrl* m_PPlotRangeEdit = nullptr;
    TLimitScroll* m_PPlotTopSpin = nullptr;
    TLimitScroll* m_PPlotRangeSpin = nullptr;
    wxChoice* m_PPeakHoldList = nullptr;
    std::array<wxWindow*, 3> m_PToggles{};  // 1410, 1411, 1412
    std::array<std::array<wxWindow*, kOverlaySlots>, 2> m_PSaveOverlayBtn{};
    std::array<std::array<wxWindow*, kOverlaySlots>, 2> m_PShowOverlayBox{};
    std::array<wxWindow*, 2> m_POverlayOptionsBtn{};

    bool m_bInitialising = false;
    bool m_bRecalculating = false;
    bool m_bLiveUpdate = false;  // a RefreshData redraw: the static layer may be reused
    // The picture misses what changed while the plot was not on the screen
    // (or it was never drawn): it is drawn whole before it is shown.
    bool m_bStale = true;
    bool m_bCreating = false;

    std::vector<PlotColumn> m_Columns;
    std::vector<AxisLabel> m_FreqLabels;
    std::vector<AxisLabel> m_LevelLabels;
    std::vector<AxisLabel> m_CoherenceLabels;
    std::size_t m_nPointCapacity = 0;
    std::array<std::vector<PlotPoint>, 2> m_TracePoints;
    std::array<std::vector<PlotPoint>, 2> m_PeakPoints;
    // The lines the picture showed before the last BuildPolylines: what a
    // live redraw must draw over.
    std::array<std::vector<PlotPoint>, 2> m_ShownTracePoints;
    std::array<std::vector<PlotPoint>, 2> m_ShownPeakPoints;
    std::array<std::optional<PowerMeterHeights>, 2> m_Meter;
    std::array<std::array<std::unique_ptr<TOverlayData>, kOverlaySlots>, 2> m_POverlay;
    std::array<std::array<std::vector<PlotPoint>, kOverlaySlots>, 2> m_POverlayPoints;
    std::array<std::array<std::string, kOverlaySlots>, 2> m_OverlayNames;  // the legend's names
    std::array<std::array<PlotPoint, kMarkers>, 3> m_MarkerPos{};
    std::array<std::array<PixelRect, kMarkers>, 3> m_MarkerLabelRect{};
    PlotPoint m_ptLastRightClick;
    bool m_bQuefrency = false;
    RedrawThrottle m_Throttle;
    std::vector<SceneTextBox> m_DrawnTexts;
    wxBitmap m_StaticLayer;  // everything but the live parts, for live redraws
    DrawingFonts m_Fonts;
};
