/*
 * The window side of a time history plot: it turns buttons, mouse, menu and scrolling into calls
 * on its SeriesPlotModel, and draws the scenes built from that model. Recalculate is the full
 * path, from margins and tools through the point arrays and trace to a redraw, while RefreshData
 * draws only what new data changed. A change of time window either recalculates this plot alone or
 * goes to the host, which passes it to the whole group. The host may be null, so its uses are
 * guarded. Create must succeed before the rest is used, because it sets the options pointer.
 */
#include "plotwindows/SeriesPlot.h"

#include "platform/Edition.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "plots/PlotText.h"
#include "records/PlotSettings.h"
#include "widgets/Bitmaps.h"
#include "widgets/ToolBtn.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {


// Where the top plot's zoom buttons sit in its tool strip, 65 x 65 each.
struct ToolPlace {
    int Id;
    int X;
};
// The buttons stand 77 pixels apart, 65 for the button and 12 for the gap: 12, 89, 166, 243.
constexpr ToolPlace kToolPlaces[] = {{TSeriesPlot::IDC_ZOOM_IN, 12},
                                     {TSeriesPlot::IDC_ZOOM_2X_IN, 89},
                                     {TSeriesPlot::IDC_ZOOM_2X_OUT, 166},
                                     {TSeriesPlot::IDC_ZOOM_FULL, 243}};
constexpr int kToolSize = 65;
// LayoutTools puts the buttons at row 1, so they end at row 66 and leave a few pixels of the strip
// free below.
constexpr int kToolStripHeight = 70;

// The symbol bitmap of a plot, loaded once.
const wxBitmap& SymbolBitmap(int index) {
    static std::array<wxBitmap, 6> bitmaps;
    static std::array<bool, 6> loaded{};
    // An index out of range takes the nearest symbol: -1 uses the first and 9 the sixth.
    const auto i = static_cast<std::size_t>(std::clamp(index, 0, 5));
    // The flag is set whether or not the load worked, so a bitmap that cannot be loaded is not
    // tried again on each paint.
    if (!loaded[i]) {
        bitmaps[i] = LoadBitmapResource(kSeriesSymbolBitmaps[i]);
        loaded[i] = true;
    }
    return bitmaps[i];
}

}  // namespace

// The base version passes on only the two display settings. The other inputs keep their defaults
// unless a host overrides this.
SeriesHeaderInputs SeriesPlotHost::GetHeaderInputs(const SeriesPlotOptions& topOptions) {
    SeriesHeaderInputs in;
    in.TemperatureUnits = topOptions.TemperatureUnits;
    in.VibrationDisplayMode = topOptions.VibrationDisplayMode;
    return in;
}

// Starting values only: Recalculate replaces the tool strip height and the top and bottom margins,
// while the left and right margins stay as set here.
TSeriesPlot::TSeriesPlot() {
    m_Margins.ToolStripHeight = kToolStripHeight;
    m_Margins.Top = 8;
    m_Margins.Bottom = 5;
    m_Margins.Left = 150;
    m_Margins.Right = 136;
    m_Margins.AreaGap = 4;
    m_nXLabelWidth = 54;
    m_nXLabelHeight = 15;
    m_nYLabelWidth = 48;
    m_nYLabelHeight = 17;
    m_nXReadoutFormat = ReadoutElapsedTime;
    m_nYReadoutFormat = ReadoutDecimals2;
    m_szXUnits = " sec";
}

TSeriesPlot::~TSeriesPlot() = default;

bool TSeriesPlot::Create(const char* title, long style, const wxRect& rect, SeriesPlotOptions* options,
                         SampleBuffer* series, SampleBuffer* secondSeries, TWaveData* /*wave*/, int plotIndex,
                         wxWindow* parent) {
    // The options are used without a check throughout the class, so a plot without them is refused
    // before any window exists.
    if (options == nullptr) return false;
    m_pOptions = options;
    m_nPlotIndex = plotIndex;
    m_nSeriesIndex = plotIndex;
    m_Model = SeriesPlotModel(options, plotIndex);
    m_Model.SetSeries(series);
    m_pSecondSeries = secondSeries;
    // Holds Recalculate off while the window is being made, since a size event could otherwise
    // reach it before the buttons and point arrays exist.
    m_bInitialising = true;
    // A host set before Create is kept; the frame's is only the fallback.
    if (m_pHost == nullptr) m_pHost = GetFrameSeriesPlotHost();
    if (!CreatePlotWindow(parent, title != nullptr ? title : "Time History", rect, style)) return false;
    Bind(wxEVT_BUTTON, &TSeriesPlot::OnButton, this);
    Bind(wxEVT_RIGHT_DOWN, &TSeriesPlot::OnRightDown, this);
    Bind(wxEVT_SCROLL_LINEUP, &TSeriesPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &TSeriesPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEUP, &TSeriesPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &TSeriesPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TSeriesPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &TSeriesPlot::OnScrollEvent, this);
    InitPlotWindow();
    return true;
}

void TSeriesPlot::InitPlotWindow() {
    m_bInitialising = true;
    TPlotBase::InitPlotWindow();
    // The zoom tools (shown on the top plot) and the header's day buttons; the
    // segment, options and autoscale tools and the value fields stay hidden
    // for good and are not made.
    m_PZoomInButton = new CToolBtn(this, IDC_ZOOM_IN, "ZoomInUp", "ZoomInDn", "ZoomInGry",
                                   "Zoom in along time axis - press button and then click and drag across plot area "
                                   "to set desired time span");
    m_PZoom2xInButton = new CToolBtn(this, IDC_ZOOM_2X_IN, "Zoom2XInUp", "Zoom2XInDn", "Zoom2XInGry",
                                     "Zoom in on time axis by a factor of 2x");
    m_PZoom2xOutButton = new CToolBtn(this, IDC_ZOOM_2X_OUT, "Zoom2XOutUp", "Zoom2XOutDn", "Zoom2XOutGry",
                                      "Zoom out on time axis by a factor of 2x");
    m_PZoomFullButton = new CToolBtn(this, IDC_ZOOM_FULL, "ZoomFullUp", "ZoomFullDn", "ZoomFullGry",
                                     "Zoom out on time axis to show entire 24 hour data set");
    m_PPrevDayButton = new CToolBtn(this, IDC_PREVIOUS_DAY, "Btn_Prev_Day", "Btn_Prev_Day", nullptr, "Go back one day");
    m_PNextDayButton =
        new CToolBtn(this, IDC_NEXT_DAY, "Btn_Next_Day", "Btn_Next_Day", nullptr, "Go forward one day");
    for (CToolBtn* button : {m_PZoomInButton, m_PZoom2xInButton, m_PZoom2xOutButton, m_PZoomFullButton,
                             m_PPrevDayButton, m_PNextDayButton}) {
        // Recalculate shows the zoom buttons when the toolbar is on, and Paint shows the day
        // buttons when the header calls for them.
        button->Hide();
    }
    m_Model.MakePointArrays();
    m_Model.SetTimeWindow(m_pOptions->WindowStart, m_pOptions->WindowEnd);
    // Must be cleared before the next line, because Recalculate returns at once while it is set.
    m_bInitialising = false;
    Recalculate();
}

// Also gives nullptr for a known id whose button has not been made yet, so callers check the
// result.
CToolBtn* TSeriesPlot::GetToolButton(int id) const {
    switch (id) {
    case IDC_ZOOM_IN: return m_PZoomInButton;
    case IDC_ZOOM_FULL: return m_PZoomFullButton;
    case IDC_ZOOM_2X_IN: return m_PZoom2xInButton;
    case IDC_ZOOM_2X_OUT: return m_PZoom2xOutButton;
    case IDC_PREVIOUS_DAY: return m_PPrevDayButton;
    case IDC_NEXT_DAY: return m_PNextDayButton;
    default: return nullptr;
    }
}

// The model is given the series only when it is a different buffer. Nothing is redrawn here; that
// is left to the caller.
void TSeriesPlot::SetDataSeries(SampleBuffer* series, SampleBuffer* secondSeries) {
    if (series != m_Model.GetSeries()) m_Model.SetSeries(series);
    m_pSecondSeries = secondSeries;
}

// Changes the model only. The picture follows at the next Recalculate.
void TSeriesPlot::SetTimeWindow(float start, float end) { m_Model.SetTimeWindow(start, end); }

void TSeriesPlot::SetTitleLines(bool station, bool date) {
    m_bShowStationTitle = station;
    m_bShowDateTitle = date;
    RedrawPlot();
}

void TSeriesPlot::UpdateColors() {}

// --- layout ---

void TSeriesPlot::LayoutTools() {
    for (const ToolPlace& place : kToolPlaces) {
        if (CToolBtn* button = GetToolButton(place.Id)) button->SetSize(place.X, 1, kToolSize, kToolSize);
    }
    // The latched button and m_bZoomSelect both say that a zoom drag is armed, so they are always
    // released together.
    if (m_PZoomInButton != nullptr && m_PZoomInButton->IsLatched()) m_PZoomInButton->ReleaseLatch();
    m_bZoomSelect = 0;
    RefreshRect(wxRect(0, 0, GetClientSize().x, m_Margins.ToolStripHeight), false);
}

void TSeriesPlot::ShowDayButtons(bool show) {
    if (m_PPrevDayButton != nullptr) m_PPrevDayButton->Show(show);
    if (m_PNextDayButton != nullptr) m_PNextDayButton->Show(show);
}

void TSeriesPlot::Recalculate() {
    // A call that arrives during a running one is dropped, not queued, which stops layout changes
    // made below from recursing.
    if (m_bInitialising || m_bRecalculating) return;
    m_bRecalculating = true;
    m_Margins.Bottom = IsBottomPlot() ? 33 : 16;
    // With the toolbar, Top is 4 + 70 = 74. Without it and with a readout font of 20 pixels, Top
    // is max(4, 10) = 10.
    const bool toolbar = m_pOptions->ShowToolbar != 0;
    m_Margins.ToolStripHeight = toolbar ? kToolStripHeight : 0;
    // Without the tool strip the area would start the area gap (4 pixels)
    // below the window's top, and its top value label, centred on the
    // area's top edge, would be cut there: the area starts low enough for it.
    m_Margins.Top = toolbar ? m_Margins.AreaGap + kToolStripHeight
                            : std::max(m_Margins.AreaGap, m_nReadoutFontHeight / 2);
    for (const ToolPlace& place : kToolPlaces) {
        if (CToolBtn* button = GetToolButton(place.Id)) button->Show(toolbar);
    }
    if (toolbar) LayoutTools();
    PlaceWatermark();

    m_nXReadoutFormat = ReadoutElapsedTime;
    // These plots show one channel in one area.
    if (m_pHost == nullptr || m_pHost->GetInputChannelCount() == 1) m_pOptions->ChannelMode = 0;
    // Two areas need a host with two input channels and ChannelMode 2. Any other combination,
    // including no host, gives one.
    SetPlotAreaCount(m_pHost != nullptr && m_pHost->GetInputChannelCount() == 2 && m_pOptions->ChannelMode == 2 ? 2
                                                                                                              : 1);
    m_pOptions->PlotTop = RoundedPlotTop(m_pOptions->PlotTop);
    if (m_PZoomInButton != nullptr && m_PZoomInButton->IsLatched()) m_PZoomInButton->ReleaseLatch();
    m_bZoomSelect = 0;
    m_szXUnits = " sec";

    // Margins, tools and area count are settled before this call so that the base class lays out
    // with the new values.
    TPlotBase::Recalculate();

    ShowDayButtons(false);
    PlaceWatermark();
    m_Model.MakePointArrays();
    // A time of 0 asks for the whole trace. RefreshData does not draw while m_bRecalculating is
    // set, so the picture is made once, by RedrawPlot below.
    RefreshData(0.0f);
    ClearZoomRect();
    RedrawPlot();
    if (IsStationViewer()) Update();
    m_bRecalculating = false;
}

void TSeriesPlot::UpdateScrollBar() {
    TPlotBase::UpdateScrollBar();
    // The bottom plot's bar always runs 0..86400: ValidateVisibleRange and
    // OnPlotScroll place the window on that scale.
    if (m_PScrollBar != nullptr) {
        // The last position a scroll bar reaches is its range less the thumb size. With a thumb of
        // 1 the range must be one larger, 86401, for position 86400 to be reachable.
        m_PScrollBar->SetScrollbar(m_PScrollBar->GetThumbPosition(), 1, kHistoryScrollRange + 1, 1, true);
    }
}

// The largest start index that still fills the window. With last index 86399 and a span of 3599 it
// is 82800; a window as wide as the data gives 0.
void TSeriesPlot::UpdateScrollRange() {
    const int last = LastSampleIndex(m_Model.GetSeries());
    const int span = m_Model.GetRange().Span();
    m_nScrollMax = span < last ? last - span : 0;
}

void TSeriesPlot::ValidateVisibleRange() {
    if (m_Model.GetSeries() == nullptr) return;
    RestartRevertTimer();
    const int last = LastSampleIndex(m_Model.GetSeries());
    // The leading :: calls the free function; without it the name would mean this method.
    m_Model.SetRange(::ValidateVisibleRange(m_Model.GetRange(), last));
    // Only the bottom plot carries a scroll bar, and only while the window shows less than the
    // whole series.
    if (m_Model.IsWholeSeries() || !IsBottomPlot()) {
        HideScrollBar();
    } else {
        ShowScrollBar();
    }
    // The area is final only now that the scroll bar has taken its room.
    m_Model.SetPrinting(m_bPrinting);
    m_Model.SetArea(m_Areas.Area1);
    m_Model.Validate();
    // The model has the final say on position and range; the base class members and the bar are
    // copies taken after Validate.
    m_nScrollPosition = m_Model.GetScrollPosition();
    if (m_PScrollBar != nullptr) m_PScrollBar->SetThumbPosition(m_nScrollPosition);
    m_nVisibleStart = m_Model.GetRange().Start;
    m_nVisibleEnd = m_Model.GetRange().End;
}

// --- data ---

void TSeriesPlot::RefreshData(float timeOfDay) {
    // The statistics are brought up to date first, in every accepted refresh. What follows depends
    // on the plot: hidden, it is only marked stale; shown again, it is redrawn whole; with a time
    // of 0 or less the full trace is computed; otherwise only the columns changed by the new
    // second are drawn.
    if (!m_Model.AcceptRefresh(timeOfDay)) return;
    const bool running = m_pHost != nullptr && m_pHost->IsMonitoringRunning();
    m_Model.RefreshStatistics(running, timeOfDay);
    if (!IsDrawingShown()) {
        // A hidden plot keeps its statistics current; its trace and its
        // picture are made whole when it shows again.
        m_bTraceStale = true;
        MarkPictureStale();
        return;
    }
    const bool draw = !m_bRecalculating && m_Model.GetSeries() != nullptr && m_pHost != nullptr;
    if (draw && m_bTraceStale) {
        // Shown again: trace, panels and picture made whole at once.
        RedrawPlot();
        return;
    }
    if (draw) {
        const SeriesPaintContext context = MakePaintContext({0, 0, GetClientSize().x, GetClientSize().y});
        PlotScene panel = BuildStatisticsPanel(m_Model, context);
        // Comparing with the panel last drawn saves a redraw when the refresh changed no visible
        // text.
        if (!(panel == m_LastStatistics)) {
            RedrawRegion(StatisticsRect(m_Model, context), panel);
            m_LastStatistics = std::move(panel);
        }
    }
    // There is nothing to compute the trace into before MakePointArrays has run.
    if (m_Model.GetPointCapacity() == 0) return;
    if (!draw || timeOfDay <= 0.0f) {
        if (m_Model.ComputeTrace()) m_Model.KeepTrace();
        m_bTraceStale = false;
        if (draw) RedrawPlot();
        return;
    }
    // The nearest whole second is used: 3600.4 gives 3600 and 3600.6 gives 3601.
    const int second = static_cast<int>(std::lround(timeOfDay));
    const auto changed = m_Model.ComputeTraceAfterSecond(second);
    // An empty result means no column changed. Otherwise the pair gives the first and last column,
    // and strip receives the rectangle to redraw.
    if (changed) {
        PixelRect strip;
        const PlotScene scene = BuildSeriesColumnsScene(m_Model, changed->first, changed->second, &strip);
        DrawOnPlot(scene, strip);
    }
    m_Model.KeepTrace();
}

void TSeriesPlot::SetCurrentValues(HistoryRecord record) {
    // Stored before the checks, so a plot that cannot draw now shows the new values at its next
    // full paint, through HeaderInputs.
    m_CurrentValues = record;
    if (!IsTopPlot() || m_pHost == nullptr) return;
    if (!IsDrawingShown() || !GetPlotBitmap().IsOk()) {
        MarkPictureStale();
        return;
    }
    // Only the values' rectangle is redrawn, although the whole header scene is built; the rest of
    // it falls outside the region.
    m_Header = BuildSeriesHeader(m_Model.GetArea(), m_Margins.Right, HeaderInputs());
    RedrawRegion(m_Header.ValuesRect, m_Header.Scene);
}

// --- drawing ---

SeriesPaintContext TSeriesPlot::MakePaintContext(const PixelRect& clip) const {
    SeriesPaintContext context;
    const wxSize size = GetClientSize();
    context.Client = {0, 0, size.x, size.y};
    context.Clip = clip;
    context.LeftMargin = m_Margins.Left;
    context.RightMargin = m_Margins.Right;
    context.FontHeight = m_nReadoutFontHeight;
    context.ScrollBarHeight = GetScrollBarHeight();
    context.Printing = m_bPrinting;
    context.BottomPlot = IsBottomPlot();
    const wxBitmap& symbol = SymbolBitmap(m_nPlotIndex);
    context.SymbolWidth = GetBitmapWidth(&symbol);
    context.SymbolHeight = GetBitmapHeight(&symbol);
    // Without a host the context holds only geometry and flags, and everything below keeps its
    // default.
    if (m_pHost == nullptr) return context;
    context.AccelerometerRefUnits = m_pHost->GetAccelerometerRefUnits();
    if (m_Model.IsActivityPlot()) {
        // Each band is looked up over the window kept in the options, so the band marks follow the
        // zoom.
        for (std::size_t band = 0; band < kActivityBandBits.size(); ++band) {
            context.ActivitiesInWindow[band] = m_pHost->FindActivityInWindow(
                kActivityBandBits[band], m_pOptions->WindowStart, m_pOptions->WindowEnd);
        }
    }
    context.ShowStationTitle = m_bShowStationTitle;
    context.ShowDateTitle = m_bShowDateTitle;
    if (m_bShowStationTitle || m_bShowDateTitle) {
        context.TitleStationID = m_pHost->GetShownStationID();
        context.TitleStationName = m_pHost->GetShownStationName();
        context.TitleDate = FormatShownDate(m_pHost->GetShownDate());
    }
    // The header stays unset for the other plots and on paper. Paint tests for it before touching
    // the day buttons.
    if (IsTopPlot() && !m_bPrinting) {
        context.Header = HeaderInputs();
    }
    return context;
}

// Uses the host without a check, so both callers test it first.
SeriesHeaderInputs TSeriesPlot::HeaderInputs() const {
    SeriesHeaderInputs inputs = m_pHost->GetHeaderInputs(*m_pOptions);
    inputs.Values = m_CurrentValues;
    // The header is rebuilt with each new set of values, so the date's width is measured only when
    // its text changes.
    if (inputs.ShownDate != m_MeasuredDate) {
        const SceneFonts fonts = MakeSceneFonts(m_nReadoutFontHeight);
        int height = 0;
        GetTextExtent(wxString::FromUTF8(inputs.ShownDate), &m_nMeasuredDateWidth, &height, nullptr, nullptr,
                      &fonts.HeaderBig);
        m_MeasuredDate = inputs.ShownDate;
    }
    inputs.ShownDateWidth = m_nMeasuredDateWidth;
    return inputs;
}

void TSeriesPlot::Paint(wxDC& dc, int flag, const PixelRect& clip) {
    if (m_Model.GetPointCapacity() == 0) return;
    TPlotBase::Paint(dc, flag, clip);
    if (m_Model.GetSeries() == nullptr || m_pHost == nullptr) return;
    // Catches up a trace left stale while the plot was hidden. A printed page skips this because
    // LayoutForPrinter has just computed the trace for the paper.
    if (m_bTraceStale && !m_bPrinting) {
        if (m_Model.ComputeTrace()) m_Model.KeepTrace();
        m_bTraceStale = false;
    }
    const SeriesPaintContext context = MakePaintContext(clip);
    // Remembered for later; OnLeftButtonDown tests clicks against the symbol rectangle.
    m_rcSymbol = SymbolRect(m_Model, context);
    m_rcStatistics = StatisticsRect(m_Model, context);
    SeriesHeader header;
    PlotScene scene = BuildSeriesPlotScene(m_Model, context, &header);
    // Keeps RefreshData's comparison in step with what the window now shows. A print leaves it
    // alone, since the screen does not change.
    if (!m_bPrinting) m_LastStatistics = BuildStatisticsPanel(m_Model, context);
    // On paper the white texts and marks print black.
    if (m_bPrinting) UsePaperColors(scene);
    // The text list describes the full window, so a partial paint neither clears it nor adds to
    // it; it would otherwise lose or repeat entries.
    const bool whole = !m_bPrinting && clip == context.Client;
    if (whole) m_DrawnTexts.clear();
    DrawPlotScene(dc, scene, GetSceneFonts(), whole ? &m_DrawnTexts : nullptr);
    if (context.Header) {
        m_Header = std::move(header);
        if (m_Header.ShowDayButtons) {
            // Sized before they are shown, so the buttons do not flash at their old place.
            m_PPrevDayButton->SetSize(ToWxRect(m_Header.PreviousDayButton));
            m_PNextDayButton->SetSize(ToWxRect(m_Header.NextDayButton));
        }
        ShowDayButtons(m_Header.ShowDayButtons);
    }
    PaintExtras(dc, flag, clip);
}

void TSeriesPlot::RedrawRegion(const PixelRect& region, const PlotScene& scene) {
    const wxBitmap& backing = GetPlotBitmap();
    // With no backing bitmap there is nothing to update; the next full paint covers the region.
    if (!backing.IsOk() || region.IsEmpty()) return;
    const PixelRect bounds{0, 0, backing.GetWidth(), backing.GetHeight()};
    if (!region.Intersects(bounds)) return;
    PlotScene steps;
    // The background goes first to wipe out the old contents, since new text is drawn transparent
    // over whatever is there.
    steps.Fill(region, kPlotBackgroundColor);
    steps.Items.insert(steps.Items.end(), scene.Items.begin(), scene.Items.end());
    DrawOnPlot(steps, region);
}

void TSeriesPlot::PaintOverlay(wxDC& dc) {
    // The zoom band the drag left (a drag too short to zoom keeps it) over
    // the full height of the plot area.
    if (!m_rcZoom.IsEmpty() && !(m_bZoomSelect != 0 && m_bTracking != 0)) {
        // A drag from right to left gives a rectangle with left and right swapped, so it is put in
        // order first.
        const PixelRect zoom = m_rcZoom.Normalized();
        const PixelRect& area = m_Model.GetArea();
        dc.SetPen(*wxTRANSPARENT_PEN);
        // Alpha 96 of 255 is about 38 percent white, which leaves the trace visible under the
        // band.
        dc.SetBrush(wxBrush(wxColour(255, 255, 255, 96)));
        dc.DrawRectangle(zoom.left, area.top, std::max(zoom.Width(), 1), area.Height());
    }
    // The base class overlay comes last so that it lies on top of the band.
    TPlotBase::PaintOverlay(dc);
}

// --- printing ---

void TSeriesPlot::LayoutForPrinter(wxDC& /*dc*/, PrintOptions options, const PrintDevice& device) {
    // The order matters: the area must be set before Validate, and the point arrays must fit it
    // before the trace is computed. The printing flag is on only for these steps. The areas and
    // points remain those of the paper until the plot is laid out for the screen again.
    const PixelRect area = PrintedSeriesArea(device.PageSize.x, device.PageSize.y, device.PixelsPerInch.x,
                                            device.PixelsPerInch.y, options);
    m_Areas.PlotArea = m_Areas.Area1 = area;
    m_Model.SetPrinting(true);
    m_Model.SetArea(area);
    m_Model.Validate();
    m_Model.MakePointArrays();
    m_Model.ComputeTrace();
    m_Model.SetPrinting(false);
}

// --- cursor ---

float TSeriesPlot::GetXValueAt(PlotPoint point) { return m_Model.XValueAt(point.x); }

float TSeriesPlot::GetYValueAt(PlotPoint point) {
    // Outside the plot area the value is 0 and the readout format is left alone.
    if (!HitTestPlotArea(point).Contains(point)) return 0.0f;
    const CursorValue value = m_Model.YValueAt(point);
    // The format changes along with the value, so the readout always matches the last value asked
    // for.
    m_nYReadoutFormat = value.ReadoutFormat;
    return value.Value;
}

void TSeriesPlot::SnapCursorToTrace(PlotPoint& point) {
    if (m_pOptions->GrabCursorFlag == 0) return;
    // No trace row at this column means the cursor stays where the user put it.
    const auto row = m_Model.TraceRowAt(point.x);
    if (!row) return;
    point.y = *row;
    // The mouse pointer itself is moved as well, so the next move event starts from the trace and
    // not from the old height.
    WarpPointer(point.x, point.y);
}

void TSeriesPlot::OnPlotMouseMove(int keys, PlotPoint point) {
    TPlotBase::OnPlotMouseMove(keys, point);
    // The Viewer's header shows the values of the second under the cursor.
    if (IsStationViewer() && m_bTracking != 0 && m_bZoomSelect == 0 && m_pHost != nullptr) {
        // The cast drops the fraction: a cursor at 3599.9 shows the record of second 3599. The
        // values go to the top plot, which owns the header, even when the drag is on another plot.
        if (TSeriesPlot* top = m_pHost->GetTopPlot()) {
            top->SetCurrentValues(m_pHost->GetShownDayRecord(static_cast<int>(GetXValueAt(point))));
        }
    }
}

void TSeriesPlot::OnLeftButtonDown(int keys, PlotPoint point) {
    RestartRevertTimer();
    // A click on the symbol is used up here and never starts a cursor or zoom drag.
    if (m_rcSymbol.Contains(point)) {
        // The symbol strip: the activity plot leads to the Activities screen
        // (station), the others to the plot options.
        if (m_Model.IsActivityPlot()) {
            if (!IsStationViewer() && m_pHost != nullptr) m_pHost->ShowActivitiesView();
        } else if (m_pHost != nullptr) {
            m_pHost->RunPlotOptions();
        }
        return;
    }
    OnLButtonDown(keys, point);
}

void TSeriesPlot::OnLeftButtonUp(int keys, PlotPoint point) {
    RestartRevertTimer();
    // Read before the release is handled, because a successful ZoomToRect clears m_bZoomSelect.
    const bool zoomSelect = m_bZoomSelect != 0;
    OnLButtonUp(keys, point);
    // All six plots follow the window, changed or not.
    if (zoomSelect) HandToAllPlots();
    if (IsStationViewer() && m_pHost != nullptr) {
        // An empty record takes the cursor's values out of the header again.
        if (TSeriesPlot* top = m_pHost->GetTopPlot()) top->SetCurrentValues(HistoryRecord{});
    }
}

void TSeriesPlot::GetSelectionRange(float& start, float& end) {
    start = end = 0.0f;
    // Start and end are both 0 when no band is selected, which callers can take as no selection.
    if (m_rcZoom.IsEmpty()) return;
    start = static_cast<float>(m_Model.TimeAtPixel(m_rcZoom.left));
    end = static_cast<float>(m_Model.TimeAtPixel(m_rcZoom.right));
}

// --- commands ---

void TSeriesPlot::RestartRevertTimer() {
    if (m_pHost != nullptr) m_pHost->RestartRevertToActivityTimer();
}

void TSeriesPlot::HandToAllPlots() {
    // The host sets the window on the whole group, so this plot must not count on being the only
    // one to change.
    if (m_pHost != nullptr) m_pHost->SetHistoryTimeWindow(GetWindowStart(), GetWindowEnd());
}

void TSeriesPlot::ClearZoomRect() {
    m_rcZoom = {};
    m_bZoomSelect = 0;
    Refresh(false);
}

void TSeriesPlot::ZoomToRect(const PixelRect& rect) {
    // The drag zooms only while the zoom tool is latched.
    if (m_PZoomInButton == nullptr || !m_PZoomInButton->IsLatched()) return;
    RestartRevertTimer();
    // Stored before the length test, so a drag that is too short leaves its band for PaintOverlay
    // to show.
    m_rcZoom = rect;
    if (!m_Model.ZoomToPixels(rect.left, rect.right)) return;  // too short: the tool stays armed
    m_PZoomInButton->ReleaseLatch();
    m_bZoomSelect = 0;
    m_rcZoom = {};
    Recalculate();
}

void TSeriesPlot::OnCommand(int id) {
    switch (id) {
    case IDC_ZOOM_IN:
        RestartRevertTimer();
        ClearZoomRect();
        if (m_PZoomInButton->IsGreyed()) return;
        // A second press disarms the tool without zooming.
        if (m_PZoomInButton->IsLatched()) {
            m_PZoomInButton->ReleaseLatch();
            m_bZoomSelect = 0;
            return;
        }
        m_nZoomAxis = 0;
        m_bZoomSelect = 1;
        m_rcZoom = {};
        m_PZoomInButton->LatchDown();
        // Arming the top plot's tool arms the zoom on the other plots through the host, so the
        // drag can be made on any of them.
        if (IsTopPlot() && m_pHost != nullptr) m_pHost->SyncHistoryPlotsZoomMode();
        return;
    case IDC_ZOOM_FULL:
        RestartRevertTimer();
        ClearZoomRect();
        m_Model.WholeDay();
        // The top plot's tools act for the whole group; on another plot only that plot goes back
        // to the full day.
        if (IsTopPlot()) {
            HandToAllPlots();
        } else {
            Recalculate();
        }
        return;
    case IDC_ZOOM_2X_IN:
        RestartRevertTimer();
        ClearZoomRect();
        // A greyed button or a refused zoom step ends here. The old band is already gone by then.
        if (m_PZoom2xInButton->IsGreyed() || !m_Model.ZoomIn2x()) return;
        if (IsTopPlot()) HandToAllPlots();
        return;
    case IDC_ZOOM_2X_OUT:
        RestartRevertTimer();
        ClearZoomRect();
        if (m_PZoom2xOutButton->IsGreyed() || !m_Model.ZoomOut2x()) return;
        if (IsTopPlot()) HandToAllPlots();
        return;
    case IDC_PREVIOUS_DAY:
        if (m_pHost != nullptr) m_pHost->ShowPreviousDay();
        return;
    case IDC_NEXT_DAY:
        if (m_pHost != nullptr) m_pHost->ShowNextDay();
        return;
    case ID_AUTOSCALE:
        RestartRevertTimer();
        if (m_Model.Autoscale()) Recalculate();
        return;
    case ID_PULL_CURSOR_TO_TRACE:
        // The toggle lives in the options, which SnapCursorToTrace and the menu's check mark read.
        m_pOptions->GrabCursorFlag = m_pOptions->GrabCursorFlag != 0 ? 0 : 1;
        return;
    case ID_COPY_AS_TEXT:
        CopyText();
        return;
    case ID_PROPERTIES:
        if (m_pHost != nullptr) m_pHost->RunPlotOptions();
        return;
    case ID_PLOT_HELP:
        if (m_pHost != nullptr) m_pHost->ShowHelpTopic(kPlotHelpContext);
        return;
    case ID_COPY_AS_BITMAP:
        CopyBitmap();
        return;
    case ID_WRITE_BITMAP_FILE:
        SaveAsBitmap(nullptr);
        return;
    default:
        return;
    }
}

void TSeriesPlot::OnButton(wxCommandEvent& event) { OnCommand(event.GetId()); }

// There are three menus: one for copying during a cursor drag, one for the activity plot and one
// for the other plots. The drag is tested first, so its menu also opens off the plot area. An
// entry with Id 0 stands for a separator, and an empty list means no menu.
std::vector<TSeriesPlot::MenuEntry> TSeriesPlot::ContextMenuEntries(PlotPoint point) const {
    if (m_bTracking != 0) {
        return {{ID_COPY_CURSOR_VALUES, "Copy measurement cursor Values to clipboard", false},
                {ID_COPY_AS_BITMAP, "Copy to clipboard as Bitmap", false},
                {ID_WRITE_BITMAP_FILE, "Write to Bitmap File", false}};
    }
    if (!HitTestPlotArea(point).Contains(point)) return {};
    if (m_Model.IsActivityPlot()) {
        std::vector<MenuEntry> entries = {
            {ID_COPY_AS_BITMAP, "Copy as &Bitmap", false}, {ID_WRITE_BITMAP_FILE, "Write to Bitmap File", false}, {}};
        // A set bit means the point lies on an activity, which can be edited or deleted; an empty
        // spot offers insertion instead.
        if (m_Model.ActivityBitAt(point) != 0) {
            entries.push_back({ID_EDIT_ACTIVITY, "Edit/View Activity", false});
            entries.push_back({ID_DELETE_ACTIVITY, "Delete Activity", false});
        } else {
            entries.push_back({ID_INSERT_ACTIVITY, "Insert Activity", false});
        }
        return entries;
    }
    return {{ID_COPY_AS_TEXT, "Copy as &Text", false},
            {ID_COPY_AS_BITMAP, "Copy as &Bitmap", false},
            {ID_WRITE_BITMAP_FILE, "Write to Bitmap File", false},
            {},
            {ID_AUTOSCALE, "Auto&scale Display", false},
            {ID_PULL_CURSOR_TO_TRACE, "Pull Cursor To Trace", m_pOptions->GrabCursorFlag != 0},
            {},
            {ID_PROPERTIES, "&Properties", false},
            {ID_PLOT_HELP, "&Help", false}};
}

void TSeriesPlot::CarryOutContextCommand(int id, PlotPoint point) {
    // Used only for inserting; editing and deleting ask the model for the second that belongs to
    // the activity hit.
    const int second = static_cast<int>(m_Model.TimeAtPixel(point.x));
    switch (id) {
    case ID_COPY_CURSOR_VALUES:
        if (wxTheClipboard->Open()) {
            wxTheClipboard->Clear();
            // The clipboard takes ownership of the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(CursorValuesText(m_fCursorX, m_fCursorY)));
            wxTheClipboard->Close();
        }
        return;
    case ID_INSERT_ACTIVITY:
        if (m_pHost != nullptr) m_pHost->InsertActivityFromPlot(second);
        return;
    case ID_EDIT_ACTIVITY:
    case ID_DELETE_ACTIVITY: {
        const std::int32_t bit = m_Model.ActivityBitAt(point);
        // The bit is looked up again from the point, and 0 means there is no activity to act on.
        if (m_pHost == nullptr || bit == 0) return;
        const int at = m_Model.ActivitySecondAt(point.x, bit);
        if (id == ID_EDIT_ACTIVITY) {
            m_pHost->EditActivityFromPlot(bit, at);
        } else {
            m_pHost->DeleteActivityFromPlot(bit, at);
        }
        return;
    }
    default:
        // The remaining menu ids are shared with the tool buttons.
        OnCommand(id);
        return;
    }
}

void TSeriesPlot::OnRightButtonDown(PlotPoint point) {
    RestartRevertTimer();
    const bool tracking = m_bTracking != 0;
    // During a drag the last plain right-click position is kept.
    if (!tracking) m_ptRightClick = point;
    const std::vector<MenuEntry> entries = ContextMenuEntries(point);
    if (entries.empty()) return;
    wxMenu menu;
    for (const MenuEntry& entry : entries) {
        if (entry.Id == 0) {
            menu.AppendSeparator();
        } else if (entry.Id == ID_PULL_CURSOR_TO_TRACE) {
            menu.AppendCheckItem(entry.Id, wxString::FromUTF8(entry.Text))->Check(entry.Checked);
        } else {
            menu.Append(entry.Id, wxString::FromUTF8(entry.Text));
        }
    }
    // Blocks until the menu closes and returns the chosen id, or wxID_NONE when it was dismissed.
    // No command event is sent, so the choice is carried out here.
    const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(point.x, point.y));
    if (chosen != wxID_NONE) CarryOutContextCommand(chosen, point);
    // A menu opened during a drag ends the drag as a release there would.
    if (tracking) OnLButtonUp(0, point);
}

void TSeriesPlot::OnRightDown(wxMouseEvent& event) { OnRightButtonDown({event.GetX(), event.GetY()}); }

void TSeriesPlot::OnPlotScroll(int code, int position) {
    // OnScrollEvent passes -1 for an event type it does not map, and that is dropped here.
    if (code < 0 || code > ScrollThumbTrack) return;
    ClearZoomRect();
    const int bar = m_nScrollPosition;
    // No result means the scroll changes nothing, so neither the bar nor the other plots are
    // touched.
    const auto result = m_Model.Scroll(code, position, bar);
    if (!result) return;
    m_nScrollPosition = *result;
    if (m_PScrollBar != nullptr) m_PScrollBar->SetThumbPosition(*result);
    // The visible scroll bar belongs to the bottom plot and moves the whole group; scrolling
    // another plot moves only that one.
    if (IsBottomPlot()) {
        HandToAllPlots();
    } else {
        Recalculate();
    }
}

// Translates wx event types to the scroll codes the model understands. The position matters for
// the two thumb codes.
void TSeriesPlot::OnScrollEvent(wxScrollEvent& event) {
    const wxEventType type = event.GetEventType();
    int code = -1;
    if (type == wxEVT_SCROLL_LINEUP) code = ScrollLineLeft;
    if (type == wxEVT_SCROLL_LINEDOWN) code = ScrollLineRight;
    if (type == wxEVT_SCROLL_PAGEUP) code = ScrollPageLeft;
    if (type == wxEVT_SCROLL_PAGEDOWN) code = ScrollPageRight;
    if (type == wxEVT_SCROLL_THUMBRELEASE) code = ScrollThumbPosition;
    if (type == wxEVT_SCROLL_THUMBTRACK) code = ScrollThumbTrack;
    OnPlotScroll(code, event.GetPosition());
}

// --- copies ---

wxBitmap TSeriesPlot::MakeCopyBitmap() const {
    const wxSize size = GetClientSize();
    const int w = std::max(size.x, 1);
    // The copy leaves out the tool strip and adds two rows at the bottom for the frame. A client
    // height of 300 with a strip of 70 gives 232 rows, of which the plot fills 230. The lower
    // limits keep the bitmap valid for a tiny window.
    const int h = std::max(size.y + 2 - m_Margins.ToolStripHeight, 2);
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(ToWxColour(kPlotBackgroundColor)));
    dc.Clear();
    if (GetPlotBitmap().IsOk()) {
        wxMemoryDC source;
        // Selected as a read-only source, so the backing bitmap is not copied first.
        source.SelectObjectAsSource(GetPlotBitmap());
        dc.Blit(0, 0, w, std::min(h, size.y - m_Margins.ToolStripHeight), &source, 0, m_Margins.ToolStripHeight);
    }
    DisableAntialiasing(dc);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, w, h);
    dc.SetPen(wxPen(ToWxColour(kPlotBackgroundColor), 1));
    // Repaints the row just above the frame's bottom edge in the background colour: row 230 when
    // the copy is 232 high.
    dc.DrawLine(w - 1, h - 2, 0, h - 2);
    // The bitmap must be released from the device before it is returned and used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

bool TSeriesPlot::CopyBitmap() {
    // Called for its effect, not its result, before MakeCopyBitmap reads the backing bitmap.
    GetCurrentPlotBitmap();
    const wxBitmap bitmap = MakeCopyBitmap();
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    const bool ok = wxTheClipboard->SetData(new wxBitmapDataObject(bitmap));
    wxTheClipboard->Close();
    return ok;
}

bool TSeriesPlot::CopyText() {
    // Opened before the text is built, so a busy clipboard costs no work. Each way out after this
    // must close it.
    if (!wxTheClipboard->Open()) return false;
    std::string text;
    try {
        // The busy cursor ends with the try block, so it is gone before the message box appears.
        wxBusyCursor wait;
        text = m_Model.CopyText();
    } catch (const std::bad_alloc&) {
        platform::ShowMessageBox(kCopyTextMemoryText, "Vantorel", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::None);
        wxTheClipboard->Close();
        return false;
    }
    // Cleared only once the text is complete, so running out of memory leaves the old clipboard
    // contents in place.
    wxTheClipboard->Clear();
    const bool ok = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
    wxTheClipboard->Close();
    return ok;
}
