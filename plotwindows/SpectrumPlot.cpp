// The spectrum plot's window: its creation and controls' layout, the frame's
// operations on it, and its visible range and zoom. Its commands, markers,
// overlays, drawing and export are in the SpectrumPlot*.cpp files beside it.

#include "plotwindows/SpectrumPlotParts.h"

using namespace spectrum_plot_parts;

// Returns a reference to a function-local static, so a caller can assign through it, and every
// plot window shares the one choice until the program ends.
std::uint8_t& TTessalPlot::ClipboardSourceChoice() {
    static std::uint8_t choice = 0;  // live at the start of the program
    return choice;
}

// The top margin is the strip's height plus 20 pixels (70 + 20 = 90), the same pair ShowToolbar
// sets when the strip is shown, so change both together. The right margin here is only a start
// value: Create and Recalculate work it out again from the options.
TTessalPlot::TTessalPlot() {
    m_Margins.ToolStripHeight = 70;
    m_Margins.Top = 90;
    m_Margins.Bottom = 33;
    m_Margins.Left = 62;
    m_Margins.Right = 40;
    m_Margins.AreaGap = 20;
    m_nXLabelWidth = 90;
    m_nYLabelWidth = 58;
    m_nXReadoutFormat = 4;
    m_nYReadoutFormat = 2;
    m_szXUnits = " Hz";
}

// The pointer must be null once the data view has gone by itself, since a non-null one is called
// here.
TTessalPlot::~TTessalPlot() {
    if (m_PDataView != nullptr) m_PDataView->Destroy();
}

// Tries the host set on this plot, then the frame's, then a static fallback object, so the result
// is never null and callers chain calls on it unchecked. The frame is asked on each call and not
// remembered, so a host that appears later is picked up.
SpectrumPlotHost* TTessalPlot::Host() const {
    static NoSpectrumHost none;
    if (m_pHost) return m_pHost;
    SpectrumPlotHost* frame = GetFrameSpectrumPlotHost();
    return frame ? frame : &none;
}

// The settings, options and traces are kept as plain pointers, so they must outlive the window or
// be replaced. They are stored before the window is made because InitPlotWindow reads them.
// m_bInitialising goes up first and comes down only at the end of InitPlotWindow; if the window
// can't be made, it stays up and Recalculate does nothing.
bool TTessalPlot::Create(const char* title, long style, const wxRect& rect, ProcessingSettings* settings,
                         ScalingSettings* scaling, MarkerTable* markers, SpectrumPlotOptions* options,
                         SpectralData* trace1, SpectralData* trace2, int plotIndex, wxWindow* parent) {
    m_PProcessing = settings;
    m_PScaling = scaling;
    m_PMarkers = markers;
    m_POptions = options;
    m_PSpectrum1 = trace1;
    m_PSpectrum2 = trace2;
    m_nChannel = plotIndex;
    m_nAreaCount = trace1 && trace2 ? 2 : 1;
    m_szOverlayFolder = Host()->GetOverlayFolder();
    m_szTempFolder = Host()->GetTempFolder();
    if (m_POptions) m_Margins.Right = SpectrumRightMargin(*m_POptions);
    m_PDataView = nullptr;
    m_bInitialising = true;
    if (!CreatePlotWindow(parent, title ? title : "Spectrum", rect, style)) return false;
    InitPlotWindow();
    return true;
}

// --- helpers ----------------------------------------------------------------------

int TTessalPlot::FreqScaleType() const { return m_PScaling ? m_PScaling->FreqScaleType : 0; }
// Without scaling settings the type is 1, so the steps that call TakeLevelScale for type 0 are not
// taken.
int TTessalPlot::AmpScaleType() const { return m_PScaling ? m_PScaling->AmpScaleType : 1; }
bool TTessalPlot::IsPeakHoldOn() const { return m_POptions && m_POptions->PeakHold != 0; }
// Only plot index 1 can show velocity; for any other index the host isn't asked at all.
bool TTessalPlot::IsVelocityDisplay() const { return m_nChannel == 1 && Host()->IsVelocityDisplay(); }

void TTessalPlot::RestartTimer() { Host()->RestartRevertToActivityTimer(); }

// Areas are numbered from 1. With a single area, any number gives the whole plot area; with two,
// anything but 2 gives the first.
PixelRect TTessalPlot::Area(int area) const {
    if (m_nAreaCount < 2) return m_Areas.PlotArea;
    return area == 2 ? m_Areas.Area2 : m_Areas.Area1;
}

PixelRect TTessalPlot::GetAreaRect(int area) const { return Area(area); }

// Built afresh from the options on each call, so a change of PlotTop or PlotRange must come before
// the call that is to use it. m_POptions must not be null.
LevelScale TTessalPlot::ScaleOf(int area) const {
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    return LevelScale(AmpScaleType(), m_POptions->PlotTop, m_POptions->PlotRange, IsCoherenceArea(processing, area));
}

// The choice between velocity and amplitude is made once, here, and not at each lookup. The
// function returned holds the bare trace pointer: test the trace for null first, as BuildPolylines
// does, and don't keep the function past a change of traces.
RangeValue TTessalPlot::LiveRange(int area) const {
    SpectralData* trace = TraceOf(area);
    if (area == 1 && IsVelocityDisplay()) return [trace](int a, int b) { return trace->GetMaxVelocityInRange(a, b); };
    return [trace](int a, int b) { return trace->GetMaxAmplitudeInRange(a, b); };
}

// The held counterpart of LiveRange, with the same choice of velocity for the first area, so that
// the live and held lines of one area show the same quantity.
RangeValue TTessalPlot::PeakRange(int area) const {
    SpectralData* trace = TraceOf(area);
    if (area == 1 && IsVelocityDisplay()) {
        return [trace](int a, int b) { return trace->GetCheckedMaxVelocityInRange(a, b); };
    }
    return [trace](int a, int b) { return trace->GetPeakHoldMaxInRange(a, b); };
}

// The scale depends on m_bQuefrency as well as on the FFT size and sampling rate, so the column
// table must be rebuilt after any of them changes.
float TTessalPlot::ColumnScaleNow() const {
    if (!m_PProcessing) return 1.0f;
    return ColumnScale(m_PProcessing->FFTsize, m_PProcessing->Format.SamplingRate, m_bQuefrency);
}

wxWindow* TTessalPlot::GetControl(int id) const { return FindWindow(id); }

// A slot out of range gives a reference to a static empty list, so callers can loop over the
// result without a test. The trace number goes through Index, while the slot counts from 0.
const std::vector<PlotPoint>& TTessalPlot::GetOverlayPoints(int trace, int slot) const {
    static const std::vector<PlotPoint> none;
    if (slot < 0 || slot >= kOverlaySlots) return none;
    return m_POverlayPoints[Index(trace)][static_cast<std::size_t>(slot)];
}

// The slot keeps ownership: the pointer is only borrowed and is good until the slot's overlay is
// replaced. It is null for a slot out of range or an empty one.
const TOverlayData* TTessalPlot::GetOverlay(int trace, int slot) const {
    if (slot < 0 || slot >= kOverlaySlots) return nullptr;
    return m_POverlay[Index(trace)][static_cast<std::size_t>(slot)].get();
}

// --- creation ----------------------------------------------------------------------

void TTessalPlot::InitPlotWindow() {
    // The base comes first, then the controls, because the steps after them write to the edits,
    // buttons and boxes without creating any.
    TPlotBase::InitPlotWindow();
    CreateControls();
    SetUpLevelEdits(true);
    // While m_bInitialising is set this only works out the visible bins; it neither writes the
    // options back nor starts a layout.
    SetFrequencyRange(m_POptions->StartFreq, m_POptions->StopFreq);
    LatchPlotTypeButton();
    for (int trace = 0; trace < 2; ++trace) {
        for (int n = 0; n < kOverlaySlots; ++n) {
            const OverlaySlotSettings& slot = m_POptions->Overlays[static_cast<std::size_t>(n)];
            if ((trace == 0 ? slot.Show1 : slot.Show2) != 0) {
                AsSmall(m_PShowOverlayBox[static_cast<std::size_t>(trace)][static_cast<std::size_t>(n)])->SetChecked(true);
            }
        }
    }
    SetLabel(wxString::FromUTF8(m_szTitle));
    // Must be cleared before Recalculate below, which returns at once while it is set.
    m_bInitialising = false;
    // Made at the rectangle its creator gave, often the whole window, before
    // the layout gives it its place: the first paint draws it, at that place.
    m_bCreating = true;
    Recalculate();
    m_bCreating = false;
}

// The controls are made as children of this window, which deletes them with itself; the members
// are plain pointers for later layout. All the event bindings are made here too, once the controls
// they name exist.
void TTessalPlot::CreateControls() {
    const wxFont font = m_hReadoutFont;
    for (int trace = 0; trace < 2; ++trace) {
        // Ids of the second trace's slot controls start 10 above the first's: slot 3 of the second
        // trace gets ID_SAVE_OVERLAY_1 + 13. The ids stay distinct only while there are at most 10
        // slots.
        const int base = trace == 0 ? 0 : 10;
        m_POverlayOptionsBtn[static_cast<std::size_t>(trace)] =
            new SmallButton(this, ID_OVERLAY_OPTIONS_1 + trace, "Options...", false);
        for (int k = 0; k < kOverlaySlots; ++k) {
            m_PSaveOverlayBtn[static_cast<std::size_t>(trace)][static_cast<std::size_t>(k)] =
                new SmallButton(this, ID_SAVE_OVERLAY_1 + base + k, kSlotLabels[k], false);
            m_PShowOverlayBox[static_cast<std::size_t>(trace)][static_cast<std::size_t>(k)] =
                new SmallButton(this, ID_SHOW_OVERLAY_1 + base + k, "", true);
        }
    }
    // A null grey picture marks a button that isn't greyed by UpdateZoomButtons.
    const struct {
        int id;
        const char *up, *down, *grey, *tip;
    } buttons[] = {
        {IDC_ZOOM_IN, "ZoomInUp", "ZoomInDn", "ZoomInGry", "Zoom in along frequency axis"},
        {IDC_ZOOM_FULL, "ZoomFullUp", "ZoomFullDn", "ZoomFullGry", "Zoom out to show full frequency span"},
        {IDC_ZOOM_2X_IN, "Zoom2XInUp", "Zoom2XInDn", "Zoom2XInGry", "Zoom in by a factor of 2x"},
        {IDC_ZOOM_2X_OUT, "Zoom2XOutUp", "Zoom2XOutDn", "Zoom2XOutGry", "Zoom out by a factor of 2x"},
        {IDC_GRAPH_LINE, "GraphLineUp", "GraphLineDn", nullptr, "Display spectrum as line graph"},
        {IDC_GRAPH_BAR, "GraphBarUp", "GraphBarDn", nullptr, "Display spectrum as bar graph"},
        {IDC_GRAPH_STEP_BAR, "GraphStepBarUp", "GraphStepBarDn", nullptr, "Display spectrum as stepped bar graph"},
        {IDC_OPTIONS_BUTTON, "OptionsUp", "OptionsDn", nullptr, "Set additional spectrum display options"},
        {IDC_AUTOSCALE_BUTTON, "AutoScaleUp", "AutoScaleDn", "AutoGr", "Autoscale current spectrum"},
        {IDC_MARKER_BUTTON, "MarkerUp", "MarkerDown", nullptr, "Marker Options"},
    };
    for (const auto& b : buttons) {
        auto* button = new CToolBtn(this, b.id, b.up, b.down, b.grey, b.tip);
        // The array positions matter: the zoom buttons are used elsewhere by fixed index (0 in, 1
        // full, 2 twice in, 3 twice out), and a graph button's index is the PlotType it stands
        // for. The default case takes the marker button, so a new row in the table needs a case of
        // its own or it would replace that pointer.
        switch (b.id) {
        case IDC_ZOOM_IN: m_PZoomButtons[0] = button; break;
        case IDC_ZOOM_FULL: m_PZoomButtons[1] = button; break;
        case IDC_ZOOM_2X_IN: m_PZoomButtons[2] = button; break;
        case IDC_ZOOM_2X_OUT: m_PZoomButtons[3] = button; break;
        case IDC_GRAPH_LINE: m_PGraphButtons[0] = button; break;
        case IDC_GRAPH_BAR: m_PGraphButtons[1] = button; break;
        case IDC_GRAPH_STEP_BAR: m_PGraphButtons[2] = button; break;
        case IDC_OPTIONS_BUTTON: m_POptionsBtn = button; break;
        case IDC_AUTOSCALE_BUTTON: m_PAutoScaleBtn = button; break;
        default: m_PMarkerBtn = button; break;
        }
    }
    m_PPlotTopEdit = new wxTextCtrl(this, IDC_PLOT_TOP_EDIT, "", wxPoint(0, 0), wxSize(56, 20), wxBORDER_SIMPLE);
    m_PPlotRangeEdit = new wxTextCtrl(this, IDC_PLOT_RANGE_EDIT, "", wxPoint(0, 0), wxSize(56, 20), wxBORDER_SIMPLE);
    // These limits and steps hold only until SetUpLevelEdits sets the ones that fit the amplitude
    // scale. The maximum is given before the minimum, as in SetRange.
    m_PPlotTopSpin = new TLimitScroll(this, IDC_PLOT_TOP_SPIN, wxRect(0, 0, 12, 20), m_PPlotTopEdit, 300, -300, 5);
    m_PPlotRangeSpin = new TLimitScroll(this, IDC_PLOT_RANGE_SPIN, wxRect(0, 0, 12, 20), m_PPlotRangeEdit, 200, -200, 5);
    m_PPeakHoldList = new wxChoice(this, IDC_PEAK_HOLD_LIST, wxPoint(0, 0), wxSize(72, -1));
    for (const char* item : kPeakHoldItems) m_PPeakHoldList->Append(item);
    // A stored value outside the list is shown as the nearest entry, for example 7 as entry 4; the
    // option itself is left as it is.
    m_PPeakHoldList->SetSelection(std::clamp<int>(m_POptions->PeakHold, 0, 4));
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_PPlotTopEdit, m_PPlotRangeEdit, m_PPeakHoldList}) w->SetFont(font);
    for (int i = 0; i < 3; ++i) m_PToggles[static_cast<std::size_t>(i)] = new SmallButton(this, kToggleIds[i], "+", false);

    // Button and checkbox events are command events and travel from a child to its parent, so one
    // handler on the window serves all the small buttons and tool buttons.
    Bind(wxEVT_BUTTON, &TTessalPlot::OnControlCommand, this);
    Bind(wxEVT_CHECKBOX, &TTessalPlot::OnControlCommand, this);
    m_PPlotTopEdit->Bind(wxEVT_TEXT, &TTessalPlot::OnPlotTopEdited, this);
    m_PPlotRangeEdit->Bind(wxEVT_TEXT, &TTessalPlot::OnPlotRangeEdited, this);
    m_PPeakHoldList->Bind(wxEVT_CHOICE, &TTessalPlot::OnPeakHoldSelected, this);
    Bind(wxEVT_SCROLL_LINEUP, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEUP, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &TTessalPlot::OnRightDown, this);
    // An empty handler without Skip ends the processing of the right button's release here.
    Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
    Bind(wxEVT_VANTOREL_DATA_VIEW_CLOSING, &TTessalPlot::OnDataViewClosing, this);
    // Before the base shows the backing (bound later, so called first): a
    // picture missed while hidden is drawn whole, at the size laid out now.
    Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        DrawIfStale();
        // Skip hands the event on to the handler bound earlier; without it the backing would not
        // be shown.
        event.Skip();
    });
    // Size events can arrive while the window is still being set up, so the layout waits for
    // m_bInitialising to clear. Skip lets the other size handlers have the event as well.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!m_bInitialising) {
            LayoutToolStrip();
            LayoutOverlayControls();
        }
    });
}

// Called at creation and again on every layout, since the limits, steps, decimals and enabled
// state depend on the amplitude scale. Only the setup of the plot top distinguishes the creation
// call.
void TTessalPlot::SetUpLevelEdits(bool atCreation) {
    const SpinSetup top = PlotTopSpinSetup(AmpScaleType(), m_POptions->PlotTop, atCreation);
    const SpinSetup range = PlotRangeSpinSetup(AmpScaleType(), m_POptions->PlotRange);
    const auto apply = [](TLimitScroll* spin, wxTextCtrl* edit, const SpinSetup& setup) {
        spin->SetDecimals(setup.decimals);
        spin->SetStep(setup.step, setup.mode);
        spin->SetRange(setup.max, setup.min);
        // The text is replaced only when it differs, so a layout doesn't disturb the caret of an
        // edit in use. ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so OnPlotTopEdited and
        // OnPlotRangeEdited are not called for a text the program itself put there.
        if (edit->GetValue().utf8_string() != setup.text) edit->ChangeValue(wxString::FromUTF8(setup.text));
        edit->Enable(setup.enabled);
        spin->Enable(setup.enabled);
    };
    apply(m_PPlotTopSpin, m_PPlotTopEdit, top);
    apply(m_PPlotRangeSpin, m_PPlotRangeEdit, range);
}

// Releases the other two as it latches the chosen one, so at most one is down. A PlotType outside
// 0 to 2 leaves all three released.
void TTessalPlot::LatchPlotTypeButton() {
    for (int i = 0; i < 3; ++i) {
        CToolBtn* button = m_PGraphButtons[static_cast<std::size_t>(i)];
        if (!button) continue;
        if (m_POptions->PlotType == i) {
            button->LatchDown();
        } else {
            button->ReleaseLatch();
        }
    }
}

// Serves two callers: a switch of the strip from outside, and each Recalculate, which passes the
// option's current value to bring margins and controls in line with it.
void TTessalPlot::ShowToolbar(bool show) {
    m_POptions->ShowToolbar = show ? 1 : 0;
    // The top margin keeps 20 pixels beyond the strip in both cases: 70 + 20 = 90 when shown, 0 +
    // 20 = 20 when hidden.
    m_Margins.ToolStripHeight = show ? 70 : 0;
    m_Margins.Top = show ? 90 : 20;
    wxWindow* strip[] = {m_PZoomButtons[0], m_PZoomButtons[1], m_PZoomButtons[2], m_PZoomButtons[3],
                         m_PPlotTopEdit, m_PPlotTopSpin, m_PPlotRangeEdit, m_PPlotRangeSpin, m_PPeakHoldList};
    for (wxWindow* w : strip) {
        if (w) w->Show(show);
    }
    // The graph, options and marker buttons stay hidden; autoscale keeps
    // its creation size and is reached through the context menu.
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_PGraphButtons[0], m_PGraphButtons[1], m_PGraphButtons[2],
                                                       m_POptionsBtn, m_PMarkerBtn, m_PAutoScaleBtn}) {
        if (w) w->Hide();
    }
    if (show) LayoutToolStrip();
    // When Recalculate is the caller, m_bRecalculating is set and this returns at once. Called
    // from outside, it runs the full layout, which comes through here once more with the same
    // value and stops.
    Recalculate();
}

// Does nothing while the strip is hidden or before the edits exist. The positions come from the
// free function of the same name, hence the leading colons.
void TTessalPlot::LayoutToolStrip() {
    if (!m_POptions || !m_POptions->ShowToolbar || !m_PPlotTopEdit) return;
    const ToolStripLayout l = ::LayoutToolStrip(m_Margins.ToolStripHeight);
    m_PZoomButtons[0]->SetSize(ToWxRect(l.zoomIn));
    m_PZoomButtons[2]->SetSize(ToWxRect(l.zoom2xIn));
    m_PZoomButtons[3]->SetSize(ToWxRect(l.zoom2xOut));
    m_PZoomButtons[1]->SetSize(ToWxRect(l.zoomFull));
    m_PPlotTopEdit->SetSize(ToWxRect(l.plotTopEdit));
    m_PPlotTopSpin->SetSize(ToWxRect(l.plotTopSpin));
    m_PPlotRangeEdit->SetSize(ToWxRect(l.plotRangeEdit));
    m_PPlotRangeSpin->SetSize(ToWxRect(l.plotRangeSpin));
    // GTK's list needs more than 72 pixels to show "Forever".
    m_PPeakHoldList->SetSize(l.peakHoldList.left, l.peakHoldList.top,
                             std::max(l.peakHoldList.Width(), m_PPeakHoldList->GetBestSize().x), -1);
    // A latched zoom button means a zoom rectangle may be under way; its pixels belong to the old
    // layout, so the selection is dropped.
    if (m_PZoomButtons[0]->IsLatched()) {
        m_PZoomButtons[0]->ReleaseLatch();
        ClearZoomRect();
    }
}

// Shows or hides each trace's controls first and places them afterwards. The test of the options
// button covers calls made before CreateControls.
void TTessalPlot::LayoutOverlayControls() {
    if (!m_POptions || !m_POverlayOptionsBtn[0]) return;
    const bool shown = m_POptions->ShowOverlayControls != 0;
    for (int trace = 0; trace < 2; ++trace) {
        // The second trace's controls appear only when it has an area of its own; with a single
        // area they are hidden whatever the option says.
        const bool traceShown = shown && (trace == 0 || m_nAreaCount == 2);
        const auto t = static_cast<std::size_t>(trace);
        std::vector<wxWindow*> controls(m_PSaveOverlayBtn[t].begin(), m_PSaveOverlayBtn[t].end());
        controls.insert(controls.end(), m_PShowOverlayBox[t].begin(), m_PShowOverlayBox[t].end());
        controls.push_back(m_POverlayOptionsBtn[t]);
        for (wxWindow* w : controls) w->Show(traceShown);
        // Hidden controls are normally not moved, but during printing their places are still
        // brought up to date.
        if (!shown && !m_bPrinting) continue;
        const OverlayControlsLayout l = ::LayoutOverlayControls(Area(trace + 1), m_Areas.PlotArea, m_POptions->ShowPowerMeter);
        for (int k = 0; k < kOverlaySlots; ++k) {
            m_PSaveOverlayBtn[t][static_cast<std::size_t>(k)]->SetSize(ToWxRect(l.saveButton[static_cast<std::size_t>(k)]));
            m_PShowOverlayBox[t][static_cast<std::size_t>(k)]->SetSize(ToWxRect(l.showBox[static_cast<std::size_t>(k)]));
        }
        m_POverlayOptionsBtn[t]->SetSize(ToWxRect(l.optionsButton));
    }
}

// The two zoom-in buttons are usable at any range. Full span and zoom out by two are greyed when
// the whole range is visible, as there is nothing further out to show.
void TTessalPlot::UpdateZoomButtons(bool wholeRange) {
    if (!m_PZoomButtons[0]) return;
    m_PZoomButtons[0]->ClearGreyed();
    m_PZoomButtons[2]->ClearGreyed();
    if (wholeRange) {
        m_PZoomButtons[1]->SetGreyed();
        m_PZoomButtons[3]->SetGreyed();
    } else {
        m_PZoomButtons[1]->ClearGreyed();
        m_PZoomButtons[3]->ClearGreyed();
    }
}

// --- the frame's operations ----------------------------------------------------------

void TTessalPlot::SetSpectralData(SpectralData* trace1, SpectralData* trace2) {
    // Only the pointers change here. The number of areas, the bins and the tables still belong to
    // the old traces until the next Recalculate.
    m_PSpectrum1 = trace1;
    m_PSpectrum2 = trace2;
    // The data view has its own hold on the traces, so it must be told, or it would go on reading
    // the old ones.
    if (m_PDataView != nullptr) m_PDataView->SetSpectralData(trace1, trace2);
}

// An unchanged mode returns early and saves a full layout. Otherwise the mode is set before
// Recalculate, because the column scale worked out in the layout reads it.
void TTessalPlot::SetQuefrencyMode(bool quefrency) {
    if (m_bQuefrency == quefrency) return;
    m_bQuefrency = quefrency;
    m_szXUnits = quefrency ? " msec" : " Hz";
    Recalculate();
}

void TTessalPlot::UpdateColors() {
    TPlotBase::UpdateColors();
    // Colours don't alter any geometry, so the existing polylines are drawn again without being
    // rebuilt.
    RedrawPlot();
}

// The full layout: options to margins and area count, then the visible bins, the base's layout,
// the controls, and last the drawing. Every change of options or range ends here. m_bRecalculating
// stops the steps that would call back into it, ShowToolbar and SetFrequencyRange among them.
void TTessalPlot::Recalculate() {
    if (m_bInitialising || m_bRecalculating || !m_POptions) return;
    m_bRecalculating = true;
    if (m_PDataView != nullptr) m_PDataView->Refresh();
    ShowToolbar(m_POptions->ShowToolbar != 0);

    m_Margins.AreaGap = 20;
    m_Margins.Right = SpectrumRightMargin(*m_POptions);
    m_nAreaCount = m_PSpectrum1 && m_PSpectrum2 ? 2 : 1;
    SetPlotAreaCount(m_nAreaCount);
    // Within a layout this takes the bins from the options and goes no further, so the options are
    // the source and the bins follow.
    SetFrequencyRange(m_POptions->StartFreq, m_POptions->StopFreq);
    SetUpLevelEdits(false);
    LatchPlotTypeButton();
    m_PPeakHoldList->SetSelection(std::clamp<int>(m_POptions->PeakHold, 0, 4));
    // Margins, area count and visible bins are settled before the base's layout; the toggles,
    // point capacity and overlays after it work from m_Areas.
    TPlotBase::Recalculate();
    if (m_PZoomButtons[0]->IsLatched()) {
        m_PZoomButtons[0]->ReleaseLatch();
        ClearZoomRect();
    }

    const wxSize size = GetClientSize();
    const ToggleLayout toggles = LayoutToggles({0, 0, size.x, size.y}, m_Margins.ToolStripHeight, m_Areas.PlotArea,
                                               m_Margins.Right);
    const PixelRect places[3] = {toggles.toolbar, toggles.powerMeter, toggles.overlayControls};
    const bool shown[3] = {m_POptions->ShowToolbar != 0, m_POptions->ShowPowerMeter != 0,
                           m_POptions->ShowOverlayControls != 0};
    for (int i = 0; i < 3; ++i) {
        wxWindow* toggle = m_PToggles[static_cast<std::size_t>(i)];
        toggle->SetSize(ToWxRect(places[i]));
        toggle->SetLabel(ToggleText(shown[i]));
        toggle->Refresh(false);
    }
    for (int trace = 0; trace < 2; ++trace) {
        for (int n = 0; n < kOverlaySlots; ++n) {
            const OverlaySlotSettings& slot = m_POptions->Overlays[static_cast<std::size_t>(n)];
            if ((trace == 0 ? slot.Show1 : slot.Show2) != 0) {
                AsSmall(m_PShowOverlayBox[static_cast<std::size_t>(trace)][static_cast<std::size_t>(n)])->SetChecked(true);
            }
        }
    }
    // The tables are rebuilt before anything draws: no polyline of an older
    // size survives a relayout.
    m_nPointCapacity = static_cast<std::size_t>(std::max(m_Areas.PlotArea.Width(), 0)) * 4;
    // The capacity is four points for each pixel column: a plot area 800 wide allows 3200. A
    // negative width counts as 0, and RefreshData takes a capacity of 0 to mean that no layout has
    // been made yet.
    for (auto& points : m_TracePoints) points.clear();
    for (auto& points : m_PeakPoints) points.clear();
    LoadOverlays();
    LayoutToolStrip();
    LayoutOverlayControls();
    SetLabel(wxString::FromUTF8(m_szTitle));
    PlaceWatermark();
    // Cleared before DrawIfStale, which refuses to draw while a layout is in progress.
    m_bRecalculating = false;
    // A plot not on the screen (its view hidden) or being created builds no
    // trace and draws nothing: its first paint draws it at the size it has
    // then.
    m_bStale = true;
    if (IsShownOnScreen() && !m_bCreating) DrawIfStale();
    Host()->RelayoutUtilityWindows();
}

// The one place where a whole picture is built and drawn, reached from a layout, a live refresh or
// a paint. With nothing stale it costs only the test, so the paint handler can call it each time.
void TTessalPlot::DrawIfStale() {
    if (!m_bStale || m_bInitialising || m_bRecalculating || !m_POptions) return;
    const wxSize size = GetClientSize();
    // With an empty client area the stale mark is left standing, so the picture is drawn once the
    // window has a size.
    if (size.x <= 0 || size.y <= 0) return;
    // Cleared before the drawing, so a call that arrives meanwhile doesn't build the same picture
    // again.
    m_bStale = false;
    BuildPolylines();
    RedrawPlot();
}

// Works in two ways. During creation or a layout it only turns the frequencies into visible bins;
// from outside it also stores the range and lays out again. Without a first trace there are no
// bins to count in, and nothing changes.
void TTessalPlot::SetFrequencyRange(float start, float stop) {
    if (!m_PSpectrum1) return;
    const BinRange bins = FrequencyRangeToBins(*m_PSpectrum1, start, stop);
    m_nVisibleStart = bins.first;
    m_nVisibleEnd = bins.last;
    if (m_bInitialising || m_bRecalculating) return;
    // Asked from outside a layout: the settings take the range, or the next
    // layout would put the old one back.
    m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(bins.first);
    // The options get the frequencies of the chosen bins, not the ones asked for, so settings and
    // visible bins agree when Recalculate converts them back.
    m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(bins.last);
    Recalculate();
}

// Brings bins, scroll bar, zoom buttons, options and tables into agreement with the analysis
// range. The order matters: the bins are limited first, the options are adjusted to them, and the
// tables are built last from the adjusted options.
void TTessalPlot::ValidateVisibleRange() {
    if (!m_PSpectrum1) return;
    const BinRange analysis = AnalysisRange(*m_PSpectrum1);
    const BinRange visible = ::ValidateVisibleRange({m_nVisibleStart, m_nVisibleEnd}, analysis);
    m_nVisibleStart = visible.first;
    m_nVisibleEnd = visible.last;
    const bool whole = visible == analysis;
    if (whole) {
        HideScrollBar();
    } else {
        ShowScrollBar();
        // The position counts from the first analysis bin, as the range does.
        if (m_PScrollBar) m_PScrollBar->SetThumbPosition(ScrollPosition(visible, analysis));
    }
    UpdateZoomButtons(whole);
    // An end that lies on the limit of the analysis takes the trace's own start or stop frequency.
    // The two lines after that hold the other end within the same limits.
    if (visible.first == analysis.first) m_POptions->StartFreq = m_PSpectrum1->GetStartFrequency();
    if (visible.last == analysis.last) m_POptions->StopFreq = m_PSpectrum1->GetStopFrequency();
    m_POptions->StopFreq = std::min(m_POptions->StopFreq, m_PSpectrum1->GetStopFrequency());
    m_POptions->StartFreq = std::max(m_POptions->StartFreq, m_PSpectrum1->GetStartFrequency());
    RebuildTables(m_Areas.PlotArea.Width());
}

// The frequency labels are placed from the column table, so the columns come first. The first
// trace must not be null here; ValidateVisibleRange tests it before calling.
void TTessalPlot::RebuildTables(int plotWidth) {
    const float q = ColumnScaleNow();
    m_Columns = BuildColumnTable(*m_PSpectrum1, FreqScaleType(), m_POptions->StartFreq, m_POptions->StopFreq,
                                 plotWidth, q);
    m_FreqLabels = BuildFrequencyLabels(m_Columns, m_POptions->StartFreq, m_POptions->StopFreq, q, FreqScaleType(),
                                        m_bPrinting);
    RebuildLevelLabels();
}

void TTessalPlot::RebuildLevelLabels() {
    // Must come before ScaleOf below, which reads PlotTop and PlotRange from the options.
    // BuildPolylines takes the same step, so labels and lines share one scale.
    if (AmpScaleType() == 0) TakeLevelScale(*m_POptions, 0, false);
    const AxisNumberFormat format = [](float v) { return ::FormatAxisNumber(v); };
    // The first area's height serves both sets of labels.
    const int height = Area(1).Height();
    m_LevelLabels = BuildLevelLabels(ScaleOf(1), height, format, m_bPrinting);
    m_CoherenceLabels = BuildLevelLabels(LevelScale(AmpScaleType(), 0.0f, 0.0f, true), height, format, m_bPrinting);
}

// Without a trace the maximum is 0, which leaves no range to scroll over.
void TTessalPlot::UpdateScrollRange() {
    if (!m_PSpectrum1) {
        m_nScrollMax = 0;
        return;
    }
    m_nScrollMax = ScrollRange({m_nVisibleStart, m_nVisibleEnd}, AnalysisRange(*m_PSpectrum1));
}

// Called with new data. The checks run from cheap to costly: throttle, layout, visibility, then
// the state of the backing. The data view is refreshed before the visibility check, so its values
// go on changing while this plot is hidden or minimised.
void TTessalPlot::RefreshData(float timeOfDay) {
    if (!m_PSpectrum1 || !m_POptions) return;
    if (!m_Throttle.ShouldRedraw(timeOfDay, *m_POptions)) return;
    if (m_PDataView != nullptr) m_PDataView->RefreshValues();
    if (m_nPointCapacity == 0) return;  // not laid out yet
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(this));
    if ((top && top->IsIconized()) || !IsShownOnScreen()) {
        // The analysers keep the data; the picture follows when shown.
        m_bStale = true;
        return;
    }
    const wxBitmap& backing = GetPlotBitmap();
    // Redrawing parts relies on a finished picture of the right size around them. If the backing
    // is missing or has another size, the whole picture is drawn instead.
    if (!backing.IsOk() || backing.GetSize() != GetClientSize()) m_bStale = true;
    if (m_bStale) {
        DrawIfStale();
        return;
    }
    // Only the live parts are drawn again, each over its piece of the static
    // layer; the toolkit shows them with its next frame.
    BuildPolylines();
    // Set only around the partial redraws, and must be cleared after them so that later full
    // drawing isn't taken for a live update.
    m_bLiveUpdate = true;
    // No value means the changes can't be told apart and each area is drawn whole; an empty list
    // means no line has changed and no part of an area is drawn.
    if (const auto changed = ChangedTraceParts()) {
        RedrawPlotParts(*changed);
    } else {
        for (int area = 1; area <= m_nAreaCount; ++area) {
            if (!Area(area).IsEmpty()) RedrawPlotPart(Area(area));
        }
    }
    // Drawn in either case, because these lie outside the areas and the comparison of trace lines
    // says nothing about them.
    for (const PixelRect& part : LiveParts()) RedrawPlotPart(part);
    m_bLiveUpdate = false;
}

// Gives up to two rectangles for each area that isn't empty: with two areas and both the level
// line and the meter shown, four.
std::vector<PixelRect> TTessalPlot::LiveParts() const {
    // Around each area: the line of the overall level above it and the power
    // meter's bars beside it. Markers and their labels are clipped to the
    // area; the axes, titles, legends, tool strip and overlay controls stay.
    std::vector<PixelRect> parts;
    const bool meter = m_POptions->ShowPowerMeter != 0;
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const PixelRect r = Area(area);
        if (r.IsEmpty()) continue;
        if (m_POptions->ShowRMSLevel) parts.push_back(OverallLevelRect(r));
        if (meter) parts.push_back(PowerMeterBarsRect(r));
    }
    return parts;
}

std::optional<std::vector<PixelRect>> TTessalPlot::ChangedTraceParts() const {
    // Filled bars reach down to the area's bottom, and a marker's label
    // changes its width with its value: such areas are drawn whole.
    if (IsBandScale() && m_POptions->PlotType == PlotTypeBar) return std::nullopt;
    if (m_PMarkers && std::any_of(m_PMarkers->MarkerEnable.begin(), m_PMarkers->MarkerEnable.end(),
                                  [](auto enabled) { return enabled != 0; })) {
        return std::nullopt;
    }
    // Each part costs about as much as 16000 pixels more of one: strips of
    // 32 columns are joined into a few parts while they waste less.
    constexpr int kStripWidth = 32;
    // In an area 400 pixels high a full strip is 32 x 400 = 12800 pixels, so bridging one
    // unchanged strip costs less than a separate part, while bridging two, 25600 pixels, costs
    // more.
    constexpr int kJoinPixels = 16000;
    std::vector<PixelRect> parts;
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const PixelRect r = Area(area);
        if (r.IsEmpty()) continue;
        const auto a = Index(area);
        ChangedStrips strips(r, kStripWidth);
        // Both the lines on the screen and the new ones are added: the old must be painted over
        // and the new drawn. kPenReach widens the strips for the pen, so no edge of a line is left
        // behind.
        for (const auto* points : {&m_ShownTracePoints[a], &m_TracePoints[a], &m_ShownPeakPoints[a], &m_PeakPoints[a]}) {
            strips.AddPolyline(*points, kPenReach);
        }
        for (const PixelRect& part : strips.Rects(kJoinPixels)) parts.push_back(part);
    }
    return parts;
}

// Turns the traces' current values into lines and meter bars but draws nothing. Each call must be
// followed by a redraw: a second build without one would push the lines really on the screen out
// of the shown lists, and ChangedTraceParts would compare with lines that were never drawn.
void TTessalPlot::BuildPolylines() {
    if (!m_PSpectrum1) return;
    if (AmpScaleType() == 0) TakeLevelScale(*m_POptions, 0, false);
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const auto a = Index(area);
        // The lines drawn last are kept for the next live redraw, and their
        // storage is used again for the new ones.
        std::swap(m_ShownTracePoints[a], m_TracePoints[a]);
        std::swap(m_ShownPeakPoints[a], m_PeakPoints[a]);
        // Emptied before the test for a trace, so an area without one ends up with no lines and no
        // meter.
        m_TracePoints[a].clear();
        m_PeakPoints[a].clear();
        m_Meter[a].reset();
        SpectralData* trace = TraceOf(area);
        if (!trace) continue;
        const PixelRect rect = Area(area);
        const LevelScale scale = ScaleOf(area);
        const int type = m_POptions->PlotType;
        const bool velocity = area == 1 && IsVelocityDisplay();
        if (IsBandScale() && type != PlotTypeBar) {
            // Band traces are drawn as curves of their bands.
            const TOverlayData live(*trace, 0.0f, false, velocity);
            m_TracePoints[a] = BuildCurvePolyline(m_Columns, rect, live, *trace, scale, true, type);
            // With peak hold off, the held line stays empty from the clearing above.
            if (IsPeakHoldOn()) {
                const TOverlayData held(*trace, 0.0f, true, velocity);
                m_PeakPoints[a] = BuildCurvePolyline(m_Columns, rect, held, *trace, scale, true, type);
            }
        } else {
            BuildTracePolyline(m_Columns, rect, type, scale, LiveRange(area), m_nPointCapacity, m_TracePoints[a]);
            if (IsPeakHoldOn()) {
                BuildTracePolyline(m_Columns, rect, type, scale, PeakRange(area), m_nPointCapacity, m_PeakPoints[a]);
            }
        }
        // The meter needs the scaling settings as well as the option; without them its bars stay
        // reset.
        if (m_POptions->ShowPowerMeter && m_PScaling) {
            const PowerMeterReading reading = ReadPowerMeter(*trace, *m_PScaling, IsPeakHoldOn(), velocity);
            m_Meter[a] = PowerMeterBars(reading, scale, rect.Height());
            // With no peak to show, the peak is put at the live level so that it doesn't stand
            // above the bar: live 40 and peak 55 become 40 and 40.
            if (m_Meter[a] && !reading.showPeak) m_Meter[a]->peak = m_Meter[a]->live;
        }
    }
}

// --- visible range and zoom -------------------------------------------------------------

void TTessalPlot::ZoomToRect(const PixelRect& rect) {
    TPlotBase::ZoomToRect(rect);
    if (!m_PSpectrum1) return;
    const PixelRect r = rect.Normalized();
    // The columns count from the plot area's left edge: with that edge at 62, a rectangle from 162
    // to 262 covers columns 100 to 200. The rectangle is normalised first, so dragging leftwards
    // works too.
    const auto zoom = ZoomToColumns(*m_PSpectrum1, m_Columns, r.left - m_Areas.PlotArea.left, r.right - m_Areas.PlotArea.left);
    // A rectangle that gives no zoom leaves range, options and latch as they are.
    if (!zoom) return;
    m_nVisibleStart = zoom->bins.first;
    m_nVisibleEnd = zoom->bins.last;
    m_POptions->StartFreq = zoom->startValue;
    m_POptions->StopFreq = zoom->stopValue;
    // The options must hold the new range by now, because the layout works the visible bins out
    // from them again and would otherwise undo the zoom.
    Recalculate();
    m_PZoomButtons[0]->ReleaseLatch();
    ClearZoomRect();
}

// Moves the visible bins within the analysis range, then stores their frequencies in the options
// before the layout, which reads the range back from there.
void TTessalPlot::OnPlotScroll(ScrollCode code, int position) {
    if (!m_PSpectrum1) return;
    RestartTimer();
    const BinRange visible =
        ScrollVisibleRange({m_nVisibleStart, m_nVisibleEnd}, AnalysisRange(*m_PSpectrum1), code, position);
    m_nVisibleStart = visible.first;
    m_nVisibleEnd = visible.last;
    m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(visible.first);
    m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(visible.last);
    Recalculate();
}

void TTessalPlot::OnScrollEvent(wxScrollEvent& event) {
    // Scroll events from child controls can reach this window as well; those not from the plot's
    // own scroll bar are passed on untouched.
    if (event.GetId() != IDC_PLOT_SCROLLBAR) {
        event.Skip();
        return;
    }
    OnPlotScroll(ScrollCodeOfEvent(event.GetEventType()), event.GetPosition());
}

// Finds one scale that suits all areas over the visible bins. The timer is restarted even when
// there turns out to be nothing to scale.
void TTessalPlot::Autoscale() {
    RestartTimer();
    if (!m_PSpectrum1 || (m_nAreaCount == 2 && !m_PSpectrum2)) return;
    // The options hold top and range, the search works with top and bottom: a top of 120 with a
    // range of 80 starts from 120 and 40.
    const ScaleBounds start{m_POptions->PlotTop, static_cast<double>(m_POptions->PlotTop) - m_POptions->PlotRange};
    std::optional<ScaleBounds> combined;
    for (int area = 1; area <= m_nAreaCount; ++area) {
        AutoscaleRequest request;
        request.ampScaleType = AmpScaleType();
        request.firstBin = m_nVisibleStart;
        request.lastBin = m_nVisibleEnd;
        request.velocity = area == 1 && IsVelocityDisplay();
        request.peakHold = IsPeakHoldOn();
        request.powerMeter = m_POptions->ShowPowerMeter != 0;
        const auto bounds = AutoscaleTrace(*TraceOf(area), request, start);
        // If either area yields no bounds, the whole autoscale is given up and the options keep
        // their values.
        if (!bounds) return;
        if (!combined) {
            combined = bounds;
        } else {
            // The result spans both areas, as they share one top and range: 110 to 30 and 95 to 10
            // give 110 to 10.
            combined->top = std::max(combined->top, bounds->top);
            combined->bottom = std::min(combined->bottom, bounds->bottom);
        }
    }
    ApplyAutoscale(*m_POptions, AmpScaleType(), *combined);
    Recalculate();
}
