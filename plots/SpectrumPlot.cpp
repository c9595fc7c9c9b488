/*
 * Draws one or two spectrum traces with axes, overlays, markers and a power meter in a plot
 * window, and runs the controls around them. Settings and traces are reached through pointers
 * handed to Create. Commands that change the layout or the frequency range store the new settings
 * and call Recalculate, which lays out the window, reloads the overlays, builds the polylines and
 * repaints. Live data takes a shorter path: RefreshData rebuilds the polylines and redraws part of
 * the window over a stored picture of the static parts. Printing uses the same tables and paint
 * methods once LayoutForPrinter has replaced the rectangles. Polylines are built from the column
 * table and the area rectangles, so those must be current first.
 */
#include "plots/SpectrumPlot.h"

#include "widgets/Bitmaps.h"
#include "widgets/ToolBtn.h"
#include "app/Utility.h"
#include "engine/SpectralData.h"
#include "plots/DataView.h"
#include "plots/LimitScroll.h"
#include "plots/OverlayDialogs.h"
#include "plots/PlotPrinting.h"
#include "plots/PlotText.h"
#include "plots/SpectrumTextExport.h"
#include "platform/Text.h"

#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The order is shared with the places and shown arrays in Recalculate, which are matched to the
// toggles by index: toolbar, power meter, overlay controls.
constexpr int kToggleIds[3] = {IDC_TOOLBAR_TOGGLE, IDC_POWER_METER_TOGGLE, IDC_OVERLAY_CONTROLS_TOGGLE};
constexpr int kGraphIds[3] = {IDC_GRAPH_LINE, IDC_GRAPH_BAR, IDC_GRAPH_STEP_BAR};
constexpr int kZoomIds[4] = {IDC_ZOOM_IN, IDC_ZOOM_FULL, IDC_ZOOM_2X_IN, IDC_ZOOM_2X_OUT};
// Indexed by the slot number from 0. The last slot holds the composite overlay, so its button
// carries a C and opens a dialog instead of saving a trace.
constexpr const char* kSlotLabels[kOverlaySlots] = {"1", "2", "3", "4", "5", "6", "C"};

// A COLORREF keeps red in the lowest byte, which is also the order SetRGB expects, so the value
// goes over without swapping: 0x0000FF is pure red on both sides.
wxColour Colour(COLORREF color) {
    wxColour c;
    c.SetRGB(color);
    return c;
}


// A small button the toolkit cannot make as small as the plot's 10 x 10
// toggles and 14 x 14 overlay buttons and boxes: a face with its label, or a
// check box. A click sends the parent wxEVT_BUTTON (a box wxEVT_CHECKBOX with
// its new state) with the button's id.
class SmallButton : public wxControl {
public:
    // The control starts as a single pixel at the origin; the plot's layout methods give it its
    // real place and size later.
    SmallButton(wxWindow* parent, int id, const wxString& label, bool checkBox)
        : wxControl(parent, id, wxPoint(0, 0), wxSize(1, 1), wxBORDER_NONE), m_bCheckBox(checkBox) {
        SetLabel(label);
        // With this style wx does not erase the background first, so OnPaint has to fill the whole
        // client area itself, as its first rectangle does.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // An explicit minimum keeps the toolkit's default best size from standing in the way of a
        // 10 pixel button.
        SetMinSize(wxSize(1, 1));
        Bind(wxEVT_PAINT, &SmallButton::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            m_bPressed = true;
            Refresh(false);
        });
        Bind(wxEVT_LEFT_UP, &SmallButton::OnLeftUp, this);
    }
    bool IsChecked() const { return m_bChecked; }
    // Sends no event, unlike Click. The plot can therefore bring a box into line with the settings
    // without ShowOverlay being run in return.
    void SetChecked(bool checked) {
        if (checked == m_bChecked) return;
        m_bChecked = checked;
        Refresh(false);
    }
    // As a click does.
    void Click() {
        // The state flips before the event is built, so the handler receives the new state through
        // GetInt. A plain button leaves m_bChecked false and sends 0.
        if (m_bCheckBox) m_bChecked = !m_bChecked;
        wxCommandEvent event(m_bCheckBox ? wxEVT_CHECKBOX : wxEVT_BUTTON, GetId());
        event.SetEventObject(this);
        event.SetInt(m_bChecked ? 1 : 0);
        Refresh(false);
        // The parent's handler runs to its end inside this call, including any modal dialog it
        // opens.
        GetParent()->GetEventHandler()->ProcessEvent(event);
    }

private:
    // A release counts as a click when the press began on this button too. The flag is cleared and
    // the repaint asked for before Click, because the handler may open a dialog and the button
    // would otherwise still count as pressed while it is up.
    void OnLeftUp(wxMouseEvent&) {
        const bool wasPressed = m_bPressed;
        m_bPressed = false;
        Refresh(false);
        if (wasPressed) Click();
    }
    void OnPaint(wxPaintEvent&) {
        wxPaintDC dc(this);
        DisableAntialiasing(dc);
        const wxSize size = GetClientSize();
        const wxColour face = m_bCheckBox ? *wxWHITE : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetBrush(wxBrush(m_bPressed ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW) : face));
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.DrawRectangle(0, 0, size.x, size.y);
        dc.SetTextForeground(*wxBLACK);
        if (m_bCheckBox) {
            if (m_bChecked) {
                // The tick is two strokes scaled to the box. In a 14 x 14 box they run from (3, 7)
                // down to (6, 10) and from there up to (11, 3).
                dc.SetPen(wxPen(*wxBLACK, 2));
                dc.DrawLine(3, size.y / 2, size.x / 2 - 1, size.y - 4);
                dc.DrawLine(size.x / 2 - 1, size.y - 4, size.x - 3, 3);
            }
            return;
        }
        // The font only when the size changed: the plot repaints its
        // children with every live redraw.
        const int pixels = std::max(size.y - 2, 8);
        if (pixels != m_nFontPixels) {
            m_Font = MakePixelFont("Arial", pixels);
            m_nFontPixels = pixels;
        }
        dc.SetFont(m_Font);
        const wxSize text = dc.GetTextExtent(GetLabel());
        dc.DrawText(GetLabel(), (size.x - text.x) / 2, (size.y - text.y) / 2);
    }

    bool m_bCheckBox;
    bool m_bChecked = false;
    bool m_bPressed = false;
    wxFont m_Font;
    // The pixel height m_Font was made for. Zero stands for no font yet, and since OnPaint asks
    // for at least 8, the first paint of a labelled button makes one.
    int m_nFontPixels = 0;
};

// Gives null for a window of another class. The callers use the result at once, so they may pass
// just the boxes in m_PShowOverlayBox, which CreateControls fills with SmallButtons.
SmallButton* AsSmall(wxWindow* window) { return dynamic_cast<SmallButton*>(window); }

// A host that does nothing, for a plot without a frame.
class NoSpectrumHost : public SpectrumPlotHost {
public:
    bool IsVelocityDisplay() const override { return false; }
    // Create copies this empty path into the plot's temp folder when there is neither a host nor a
    // frame.
    std::filesystem::path GetTempFolder() const override { return {}; }
    std::filesystem::path GetOverlayFolder() const override { return {}; }
    void SetOverlayFolder(const std::filesystem::path&) override {}
    void RestartRevertToActivityTimer() override {}
    void RelayoutUtilityWindows() override {}
    void RunPlotOptions(int) override {}
    void PrintPlot(int) override {}
    void ShowHelpTopic(int) override {}
};

// Asks for the data source when peak hold runs (1 peak hold, 0 live); false
// when cancelled.
bool AskDataSource(wxWindow* parent, std::uint8_t& choice) {
    // The dialog works on the caller's variable. Both callers pass one with static storage, so an
    // answer is still there the next time the question comes up.
    TOverlaySourceSelectDialog dialog(parent, &choice);
    return dialog.ShowModal() == wxID_OK;
}

}  // namespace

// A single variable for the whole program, shared by all plot windows. The returned reference lets
// CopyAsText and its dialog change it in place. Saving an overlay keeps its own separate choice.
std::uint8_t& TTessalPlot::ClipboardSourceChoice() {
    static std::uint8_t choice = 0;  // live at the start of the program
    return choice;
}

// Starting values for the layout. Create replaces the right margin when there are options, and
// ShowToolbar sets the strip height and top margin again on each layout. The top margin of 90 is
// the 70 pixel strip plus 20 pixels above the plot.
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

TTessalPlot::~TTessalPlot() {
    // Windows are ended with Destroy and not with delete, since wx may still hold events for them.
    if (m_PDataView != nullptr) m_PDataView->Destroy();
}

// Looks for a host set on this plot, then for the frame's, and falls back on one that does
// nothing. The result is never null, which is why callers use it without a check. The fallback has
// no state, so a single static object serves every plot.
SpectrumPlotHost* TTessalPlot::Host() const {
    static NoSpectrumHost none;
    if (m_pHost) return m_pHost;
    SpectrumPlotHost* frame = GetFrameSpectrumPlotHost();
    return frame ? frame : &none;
}

// Keeps the settings and trace pointers without copying what they point to, so those objects must
// outlive the plot or be replaced through SetSpectralData. Returns false if the window cannot be
// made; the controls are then not created either.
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
    // Two areas need both traces. A second trace without a first still gives one area.
    m_nAreaCount = trace1 && trace2 ? 2 : 1;
    m_szOverlayFolder = Host()->GetOverlayFolder();
    m_szTempFolder = Host()->GetTempFolder();
    if (m_POptions) m_Margins.Right = SpectrumRightMargin(*m_POptions);
    m_PDataView = nullptr;
    // Set before the window exists, because creating it and its controls can raise events.
    // Recalculate and the edit handlers return while it is true, and InitPlotWindow clears it once
    // the controls stand.
    m_bInitialising = true;
    if (!CreatePlotWindow(parent, title ? title : "Spectrum", rect, style)) return false;
    InitPlotWindow();
    return true;
}

// --- helpers ----------------------------------------------------------------------

int TTessalPlot::FreqScaleType() const { return m_PScaling ? m_PScaling->FreqScaleType : 0; }
int TTessalPlot::AmpScaleType() const { return m_PScaling ? m_PScaling->AmpScaleType : 1; }
bool TTessalPlot::IsPeakHoldOn() const { return m_POptions && m_POptions->PeakHold != 0; }
// Just the plot with index 1 can show velocity, and the host is asked for that plot alone.
// LiveRange and PeakRange narrow it further to area 1.
bool TTessalPlot::IsVelocityDisplay() const { return m_nChannel == 1 && Host()->IsVelocityDisplay(); }

void TTessalPlot::RestartTimer() { Host()->RestartRevertToActivityTimer(); }

// Areas are counted from 1. With a single area any number gives the whole plot rectangle, so
// callers need not treat that case apart.
PlotRect TTessalPlot::Area(int area) const {
    if (m_nAreaCount < 2) return m_Areas.PlotArea;
    return area == 2 ? m_Areas.Area2 : m_Areas.Area1;
}

PlotRect TTessalPlot::GetAreaRect(int area) const { return Area(area); }

// Built anew from the current settings at each call, so a changed top or range takes effect
// without a refresh. An area that shows coherence is flagged and gets its own kind of scale. The
// options must be set.
LevelScale TTessalPlot::ScaleOf(int area) const {
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    return LevelScale(AmpScaleType(), m_POptions->PlotTop, m_POptions->PlotRange, IsCoherenceArea(processing, area));
}

// The returned function holds the trace pointer as it is now, so it is meant for use at once and
// must not be kept across SetSpectralData. The trace has to exist; callers check TraceOf or the
// spectrum pointer first.
RangeValue TTessalPlot::LiveRange(int area) const {
    SpectralData* trace = TraceOf(area);
    if (area == 1 && IsVelocityDisplay()) return [trace](int a, int b) { return trace->GetMaxVelocityInRange(a, b); };
    return [trace](int a, int b) { return trace->GetMaxAmplitudeInRange(a, b); };
}

// The held counterpart of LiveRange. It follows the same rule for velocity in area 1, so the live
// and the held curve of an area show the same quantity.
RangeValue TTessalPlot::PeakRange(int area) const {
    SpectralData* trace = TraceOf(area);
    if (area == 1 && IsVelocityDisplay()) {
        return [trace](int a, int b) { return trace->GetCheckedMaxVelocityInRange(a, b); };
    }
    return [trace](int a, int b) { return trace->GetPeakHoldMaxInRange(a, b); };
}

// RebuildTables hands this one factor to both the column table and the frequency labels, which
// keeps the trace and its axis in step. Without processing settings it is 1.
float TTessalPlot::ColumnScaleNow() const {
    if (!m_PProcessing) return 1.0f;
    return ColumnScale(m_PProcessing->FFTsize, m_PProcessing->Format.SamplingRate, m_bQuefrency);
}

wxWindow* TTessalPlot::GetControl(int id) const { return FindWindow(id); }

// The trace counts from 1 and the slot from 0. A slot out of range gives a reference to a static
// empty list, so the reference is valid in either case. The contents change whenever the overlays
// are loaded or their polylines rebuilt.
const std::vector<PlotPoint>& TTessalPlot::GetOverlayPoints(int trace, int slot) const {
    static const std::vector<PlotPoint> none;
    if (slot < 0 || slot >= kOverlaySlots) return none;
    return m_POverlayPoints[Index(trace)][static_cast<std::size_t>(slot)];
}

// Null both for a slot out of range and for a slot with nothing loaded, such as one that is not
// shown. LoadOverlays deletes the object, so the pointer should not be kept.
const TOverlayData* TTessalPlot::GetOverlay(int trace, int slot) const {
    if (slot < 0 || slot >= kOverlaySlots) return nullptr;
    return m_POverlay[Index(trace)][static_cast<std::size_t>(slot)].get();
}

// --- creation ----------------------------------------------------------------------

void TTessalPlot::InitPlotWindow() {
    // The base comes first, then the controls, since the steps after them write into the edits,
    // buttons and boxes.
    TPlotBase::InitPlotWindow();
    CreateControls();
    SetUpLevelEdits(true);
    // While m_bInitialising is set this stores just the bin range. The settings keep their
    // frequencies and no layout starts.
    SetFrequencyRange(m_POptions->StartFreq, m_POptions->StopFreq);
    LatchPlotTypeButton();
    for (int trace = 0; trace < 2; ++trace) {
        for (int n = 0; n < kOverlaySlots; ++n) {
            const OverlaySlotSettings& slot = m_POptions->Overlays[static_cast<std::size_t>(n)];
            if ((trace == 0 ? slot.Show1 : slot.Show2) != 0) {
                // Setting a box sends no event, so the overlay files are not read once per box;
                // the Recalculate at the end reads them in one go.
                AsSmall(m_PShowOverlayBox[static_cast<std::size_t>(trace)][static_cast<std::size_t>(n)])->SetChecked(true);
            }
        }
    }
    SetLabel(wxString::FromUTF8(m_szTitle));
    // Has to be cleared before the next call, because Recalculate returns at once while it is set.
    m_bInitialising = false;
    Recalculate();
}

// Makes the controls at the origin and binds the handlers last; placing them is left to
// LayoutToolStrip, LayoutOverlayControls and Recalculate. The controls are children of the plot,
// so wx deletes them with it and the members are plain pointers.
void TTessalPlot::CreateControls() {
    const wxFont font = m_hReadoutFont;
    for (int trace = 0; trace < 2; ++trace) {
        // The ids of trace 2 lie 10 above those of trace 1. Slot index 3 of trace 2 gets the first
        // id plus 13, and the command handlers read 13 back as trace 2, slot 3.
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
    // The grey picture is null for buttons that have no greyed state.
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
    // The switch files each button under the index the rest of the class relies on: zoom in is 0,
    // full span 1, 2x in 2 and 2x out 3, and the graph buttons follow PlotType. The default takes
    // whatever is left as the marker button, so a new row in the table needs its own case.
    for (const auto& b : buttons) {
        auto* button = new CToolBtn(this, b.id, b.up, b.down, b.grey, b.tip);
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
    // The limits and step given here are just a start: SetUpLevelEdits replaces them with values
    // that suit the amplitude scale.
    m_PPlotTopSpin = new TLimitScroll(this, IDC_PLOT_TOP_SPIN, wxRect(0, 0, 12, 20), m_PPlotTopEdit, 300, -300, 5);
    m_PPlotRangeSpin = new TLimitScroll(this, IDC_PLOT_RANGE_SPIN, wxRect(0, 0, 12, 20), m_PPlotRangeEdit, 200, -200, 5);
    m_PPeakHoldList = new wxChoice(this, IDC_PEAK_HOLD_LIST, wxPoint(0, 0), wxSize(72, -1));
    for (const char* item : kPeakHoldItems) m_PPeakHoldList->Append(item);
    // A stored mode outside 0 to 4 is shown as the nearest entry; the setting itself is not
    // changed by this.
    m_PPeakHoldList->SetSelection(std::clamp<int>(m_POptions->PeakHold, 0, 4));
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_PPlotTopEdit, m_PPlotRangeEdit, m_PPeakHoldList}) w->SetFont(font);
    // The plus sign is a placeholder until Recalculate sets the text that goes with each toggle's
    // state.
    for (int i = 0; i < 3; ++i) m_PToggles[static_cast<std::size_t>(i)] = new SmallButton(this, kToggleIds[i], "+", false);

    Bind(wxEVT_BUTTON, &TTessalPlot::OnControlCommand, this);
    Bind(wxEVT_CHECKBOX, &TTessalPlot::OnControlCommand, this);
    // These handlers run on each change of the text, so also while the user is still typing. Code
    // in this class that rewrites an edit uses ChangeValue, which sends no wxEVT_TEXT and so does
    // not come back here.
    m_PPlotTopEdit->Bind(wxEVT_TEXT, &TTessalPlot::OnPlotTopEdited, this);
    m_PPlotRangeEdit->Bind(wxEVT_TEXT, &TTessalPlot::OnPlotRangeEdited, this);
    m_PPeakHoldList->Bind(wxEVT_CHOICE, &TTessalPlot::OnPeakHoldSelected, this);
    // Scroll events travel up from child windows, so those of other scrolling children can arrive
    // here as well; OnScrollEvent sorts them out by id.
    Bind(wxEVT_SCROLL_LINEUP, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_LINEDOWN, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEUP, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_PAGEDOWN, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBTRACK, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_SCROLL_THUMBRELEASE, &TTessalPlot::OnScrollEvent, this);
    Bind(wxEVT_RIGHT_DOWN, &TTessalPlot::OnRightDown, this);
    // Without a Skip the release ends here and gets no default handling. The menu has already been
    // opened by the press.
    Bind(wxEVT_RIGHT_UP, [](wxMouseEvent&) {});
    Bind(wxEVT_VANTOREL_DATA_VIEW_CLOSING, &TTessalPlot::OnDataViewClosing, this);
    // Skip lets the base class handle the new size too. Here the controls are merely put in their
    // places, and not before the plot is fully set up.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!m_bInitialising) {
            LayoutToolStrip();
            LayoutOverlayControls();
        }
    });
}

// Brings both edits and their spinners into line with the settings and the amplitude scale. It
// runs at creation and again in each Recalculate, so it has to leave alone what is already right.
void TTessalPlot::SetUpLevelEdits(bool atCreation) {
    const SpinSetup top = PlotTopSpinSetup(AmpScaleType(), m_POptions->PlotTop, atCreation);
    const SpinSetup range = PlotRangeSpinSetup(AmpScaleType(), m_POptions->PlotRange);
    const auto apply = [](TLimitScroll* spin, wxTextCtrl* edit, const SpinSetup& setup) {
        spin->SetDecimals(setup.decimals);
        spin->SetStep(setup.step, setup.mode);
        spin->SetRange(setup.max, setup.min);
        // The text is written when it differs and not otherwise, so a layout does not disturb the
        // caret or selection in an edit whose value is unchanged. ChangeValue keeps the edit
        // handlers from running.
        if (edit->GetValue().utf8_string() != setup.text) edit->ChangeValue(wxString::FromUTF8(setup.text));
        edit->Enable(setup.enabled);
        spin->Enable(setup.enabled);
    };
    apply(m_PPlotTopSpin, m_PPlotTopEdit, top);
    apply(m_PPlotRangeSpin, m_PPlotRangeEdit, range);
}

// Latches the button whose index equals PlotType and releases the others. A PlotType outside 0 to
// 2 leaves none latched.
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

// Stores the choice, sets the margins and shows or hides the strip's controls. The plot keeps 20
// pixels above it in both cases: 70 + 20 = 90 with the strip, 0 + 20 without.
void TTessalPlot::ShowToolbar(bool show) {
    m_POptions->ShowToolbar = show ? 1 : 0;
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
    // Does the full layout when ShowToolbar is called from outside. When Recalculate itself is the
    // caller, its m_bRecalculating flag makes this return at once, which stops the two from
    // calling each other without end.
    Recalculate();
}

// Places the strip's controls. It returns early when the strip is hidden or the edits do not exist
// yet.
void TTessalPlot::LayoutToolStrip() {
    if (!m_POptions || !m_POptions->ShowToolbar || !m_PPlotTopEdit) return;
    // The leading colons pick the free function of the same name, which works out the rectangles;
    // without them the member would be meant.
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
    // A zoom selection in progress belongs to the old geometry, so placing the strip again cancels
    // it.
    if (m_PZoomButtons[0]->IsLatched()) {
        m_PZoomButtons[0]->ReleaseLatch();
        ClearZoomRect();
    }
}

// Shows or hides the save buttons, show boxes and options button of each trace and puts them
// beside its area. The area rectangles must be current.
void TTessalPlot::LayoutOverlayControls() {
    if (!m_POptions || !m_POverlayOptionsBtn[0]) return;
    const bool shown = m_POptions->ShowOverlayControls != 0;
    for (int trace = 0; trace < 2; ++trace) {
        // The controls of trace 2 appear when there are two areas, whatever the setting says.
        const bool traceShown = shown && (trace == 0 || m_nAreaCount == 2);
        const auto t = static_cast<std::size_t>(trace);
        std::vector<wxWindow*> controls(m_PSaveOverlayBtn[t].begin(), m_PSaveOverlayBtn[t].end());
        controls.insert(controls.end(), m_PShowOverlayBox[t].begin(), m_PShowOverlayBox[t].end());
        controls.push_back(m_POverlayOptionsBtn[t]);
        for (wxWindow* w : controls) w->Show(traceShown);
        // Hidden controls need no place on the screen, so the layout is worked out when they are
        // shown or while printing.
        if (!shown && !m_bPrinting) continue;
        const OverlayControlsLayout l = ::LayoutOverlayControls(Area(trace + 1), m_Areas.PlotArea, m_POptions->ShowPowerMeter);
        for (int k = 0; k < kOverlaySlots; ++k) {
            m_PSaveOverlayBtn[t][static_cast<std::size_t>(k)]->SetSize(ToWxRect(l.saveButton[static_cast<std::size_t>(k)]));
            m_PShowOverlayBox[t][static_cast<std::size_t>(k)]->SetSize(ToWxRect(l.showBox[static_cast<std::size_t>(k)]));
        }
        m_POverlayOptionsBtn[t]->SetSize(ToWxRect(l.optionsButton));
    }
}

// Zooming in stays possible in every state. Full span and 2x out are greyed when the whole range
// is already visible, and RunCommand ignores a greyed button, also when the command comes by
// another way.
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
    // Swaps the pointers here and in the data view and does no more. The area count and the tables
    // follow at the next Recalculate.
    m_PSpectrum1 = trace1;
    m_PSpectrum2 = trace2;
    if (m_PDataView != nullptr) m_PDataView->SetSpectralData(trace1, trace2);
}

void TTessalPlot::SetQuefrencyMode(bool quefrency) {
    // A change alters the factor of the column table and the unit of the axis, which takes a full
    // layout; an unchanged mode spares it.
    if (m_bQuefrency == quefrency) return;
    m_bQuefrency = quefrency;
    m_szXUnits = quefrency ? " msec" : " Hz";
    Recalculate();
}

void TTessalPlot::UpdateColors() {
    TPlotBase::UpdateColors();
    // Colours are in none of the tables, so a repaint is enough. m_bLiveUpdate is false here, and
    // that makes Paint draw the static layer again in the new colours.
    RedrawPlot();
}

// The full layout, to be called after any change that moves the areas or the frequency range. The
// flag guards against re-entry: ShowToolbar and SetFrequencyRange are called from here and would
// otherwise start a new layout themselves.
void TTessalPlot::Recalculate() {
    if (m_bInitialising || m_bRecalculating || !m_POptions) return;
    m_bRecalculating = true;
    if (m_PDataView != nullptr) m_PDataView->Refresh();
    // Comes early because it sets the strip height and the top margin, which the layout below
    // needs.
    ShowToolbar(m_POptions->ShowToolbar != 0);

    m_Margins.AreaGap = 20;
    m_Margins.Right = SpectrumRightMargin(*m_POptions);
    m_nAreaCount = m_PSpectrum1 && m_PSpectrum2 ? 2 : 1;
    SetPlotAreaCount(m_nAreaCount);
    // With m_bRecalculating set this turns the stored frequencies into bins and leaves the
    // settings as they are. The settings are thus the source of the visible range, and whoever
    // changes the bins must store the frequencies too.
    SetFrequencyRange(m_POptions->StartFreq, m_POptions->StopFreq);
    SetUpLevelEdits(false);
    LatchPlotTypeButton();
    m_PPeakHoldList->SetSelection(std::clamp<int>(m_POptions->PeakHold, 0, 4));
    // The margins, the area count and the visible bins are set before this call, and m_Areas is
    // read after it.
    TPlotBase::Recalculate();
    if (m_PZoomButtons[0]->IsLatched()) {
        m_PZoomButtons[0]->ReleaseLatch();
        ClearZoomRect();
    }

    const wxSize size = GetClientSize();
    const ToggleLayout toggles = LayoutToggles({0, 0, size.x, size.y}, m_Margins.ToolStripHeight, m_Areas.PlotArea,
                                               m_Margins.Right);
    const PlotRect places[3] = {toggles.toolbar, toggles.powerMeter, toggles.overlayControls};
    // Same order as kToggleIds and the rectangles above.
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
    for (auto& points : m_TracePoints) points.clear();
    for (auto& points : m_PeakPoints) points.clear();
    // Needs the column table and rectangles of this layout, as the overlay polylines are built
    // from both.
    LoadOverlays();
    LayoutToolStrip();
    LayoutOverlayControls();
    SetLabel(wxString::FromUTF8(m_szTitle));
    PlaceWatermark();
    // The layout is finished at this point; what follows draws from tables that no longer change.
    m_bRecalculating = false;
    if (m_PSpectrum1) {
        BuildPolylines();
        RedrawPlot();
    } else {
        RedrawPlot();
    }
    Host()->RelayoutUtilityWindows();
}

// Turns a frequency range into the visible bins. Called from outside a layout it also stores the
// frequencies of those bins, so the settings end up on bin positions and not on the exact values
// asked for. The Recalculate it starts comes back here with the flag set and goes no deeper.
void TTessalPlot::SetFrequencyRange(float start, float stop) {
    if (!m_PSpectrum1) return;
    const BinRange bins = FrequencyRangeToBins(*m_PSpectrum1, start, stop);
    m_nVisibleStart = bins.first;
    m_nVisibleEnd = bins.last;
    if (m_bInitialising || m_bRecalculating) return;
    // Asked from outside a layout: the settings take the range, or the next
    // layout would put the old one back.
    m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(bins.first);
    m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(bins.last);
    Recalculate();
}

// Fits the visible bins into the analysis range, then brings the scroll bar, the zoom buttons, the
// stored frequencies and the tables into line with the result.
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
    // At an end of the analysis range the setting takes the spectrum's own start or stop frequency
    // in place of the one stored. The two lines after these cut off what lies outside: a stop of
    // 2000 on a spectrum that ends at 1000 becomes 1000.
    if (visible.first == analysis.first) m_POptions->StartFreq = m_PSpectrum1->GetStartFrequency();
    if (visible.last == analysis.last) m_POptions->StopFreq = m_PSpectrum1->GetStopFrequency();
    m_POptions->StopFreq = std::min(m_POptions->StopFreq, m_PSpectrum1->GetStopFrequency());
    m_POptions->StartFreq = std::max(m_POptions->StartFreq, m_PSpectrum1->GetStartFrequency());
    // Last, because the column table is made from the start and stop frequencies settled just
    // above.
    RebuildTables(m_Areas.PlotArea.Width());
}

// Builds the columns, then the frequency labels from them, then the level labels. The width is in
// pixels of the screen or of the printer. A spectrum must be present; both callers check for it.
void TTessalPlot::RebuildTables(int plotWidth) {
    const float q = ColumnScaleNow();
    m_Columns = BuildColumnTable(*m_PSpectrum1, FreqScaleType(), m_POptions->StartFreq, m_POptions->StopFreq,
                                 plotWidth, q);
    m_FreqLabels = BuildFrequencyLabels(m_Columns, m_POptions->StartFreq, m_POptions->StopFreq, q, FreqScaleType(),
                                        m_bPrinting);
    RebuildLevelLabels();
}

void TTessalPlot::RebuildLevelLabels() {
    // For this scale type the level settings are refreshed first, because ScaleOf reads the top
    // and range from the options just below.
    if (AmpScaleType() == 0) TakeLevelScale(*m_POptions, 0, false);
    const AxisNumberFormat format = [](float v) { return ::FormatAxisNumber(v); };
    // One set of labels serves both areas, which relies on their being equally high.
    // LayoutForPrinter splits the page so that they are.
    const int height = Area(1).Height();
    m_LevelLabels = BuildLevelLabels(ScaleOf(1), height, format, m_bPrinting);
    // Coherence has its own fixed scale, so the top and range go in as zeros. The set is built
    // even when no area shows coherence, and the painters choose between the two sets for each
    // area.
    m_CoherenceLabels = BuildLevelLabels(LevelScale(AmpScaleType(), 0.0f, 0.0f, true), height, format, m_bPrinting);
}

void TTessalPlot::UpdateScrollRange() {
    if (!m_PSpectrum1) {
        m_nScrollMax = 0;
        return;
    }
    // The range follows from the visible bins and the analysis range, so it has to be worked out
    // after the visible bins have been set.
    m_nScrollMax = ScrollRange({m_nVisibleStart, m_nVisibleEnd}, AnalysisRange(*m_PSpectrum1));
}

// The path of live data. The throttle decides from the time of day and the options whether this
// call redraws; if not, nothing is touched, the data view included. Otherwise the polylines are
// rebuilt and the live part is drawn over the stored static picture.
void TTessalPlot::RefreshData(float timeOfDay) {
    if (!m_PSpectrum1 || !m_POptions) return;
    if (!m_Throttle.ShouldRedraw(timeOfDay, *m_POptions)) return;
    if (m_PDataView != nullptr) m_PDataView->RefreshValues();
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(wxGetTopLevelParent(this));
    // With nothing to see, drawing is left out. The polylines are still renewed unless there has
    // been no usable layout, so a window that comes back shows current data.
    if (m_nPointCapacity == 0 || (top && top->IsIconized()) || !IsShownOnScreen()) {
        if (m_nPointCapacity != 0) BuildPolylines();
        return;
    }
    BuildPolylines();
    // Tells Paint that it may reuse the static layer. It is cleared right after this redraw so
    // that other repaints make the layer anew.
    m_bLiveUpdate = true;
    RedrawPlotPart(LivePart());
    m_bLiveUpdate = false;
    // Has pending paints done now and not when the event loop next gets to them.
    Update();
}

PlotRect TTessalPlot::LivePart() const {
    // The areas with the overall level above them and the power meter beside
    // them; the tool strip above and the overlay controls farther right stay
    // untouched (repainting child windows costs more than the trace).
    PlotRect part{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    // The part starts with its edges inside out, so the first rectangle replaces all four. Empty
    // rectangles are skipped, as those of markers that have had no label would pull the part out
    // to where they lie.
    const auto unite = [&part](const PlotRect& r) {
        if (r.IsEmpty()) return;
        part = {std::min(part.left, r.left), std::min(part.top, r.top), std::max(part.right, r.right),
                std::max(part.bottom, r.bottom)};
    };
    // The frame of the meter scale ends 30 pixels right of the area plus 1 for its edge, hence 31.
    // Without the meter one pixel for the area's own edge is enough. The number must follow
    // PaintPowerMeterScale.
    const int meter = m_POptions->ShowPowerMeter ? 31 : 1;
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const PlotRect r = Area(area);
        // The overall level is written one font height plus 3 pixels above the area, so the part
        // starts one pixel higher still.
        unite({r.left - 1, r.top - m_nReadoutFontHeight - 4, r.right + meter, r.bottom + 1});
    }
    // Marker labels (above their tips) as drawn last time.
    for (const auto& set : m_MarkerLabelRect) {
        // A label that moves with its marker has to be wiped from its old place, which these
        // stored frames remember.
        for (const PlotRect& r : set) unite({r.left, r.top, r.right + 1, r.bottom + 1});
    }
    return part;
}

// Turns the current data into pixel polylines and meter bars for each area. It relies on the
// column table, the rectangles and the point capacity of the last layout, and is run again
// whenever the data or the level scale change.
void TTessalPlot::BuildPolylines() {
    if (!m_PSpectrum1) return;
    // Has to come before ScaleOf in the loop, which reads the level settings from the options.
    if (AmpScaleType() == 0) TakeLevelScale(*m_POptions, 0, false);
    for (int area = 1; area <= m_nAreaCount; ++area) {
        const auto a = Index(area);
        // Emptied before the trace is checked, so an area without a trace draws nothing left over
        // from an earlier one.
        m_TracePoints[a].clear();
        m_PeakPoints[a].clear();
        m_Meter[a].reset();
        SpectralData* trace = TraceOf(area);
        if (!trace) continue;
        const PlotRect rect = Area(area);
        const LevelScale scale = ScaleOf(area);
        const int type = m_POptions->PlotType;
        const bool velocity = area == 1 && IsVelocityDisplay();
        if (IsBandScale() && type != PlotTypeBar) {
            // Band traces are drawn as curves of their bands.
            const TOverlayData live(*trace, 0.0f, false, velocity);
            // The live and held values are wrapped as overlay data with an offset of 0, so a trace
            // and its overlays go through the same curve builder and lie on each other when their
            // values agree.
            m_TracePoints[a] = BuildCurvePolyline(m_Columns, rect, live, *trace, scale, true, type);
            if (IsPeakHoldOn()) {
                const TOverlayData held(*trace, 0.0f, true, velocity);
                m_PeakPoints[a] = BuildCurvePolyline(m_Columns, rect, held, *trace, scale, true, type);
            }
        } else {
            // Bar graphs come this way on a band scale too, and PaintTraces makes filled bars out
            // of the resulting points on the screen.
            m_TracePoints[a] = BuildTracePolyline(m_Columns, rect, type, scale, LiveRange(area), m_nPointCapacity);
            if (IsPeakHoldOn()) {
                m_PeakPoints[a] = BuildTracePolyline(m_Columns, rect, type, scale, PeakRange(area), m_nPointCapacity);
            }
        }
        if (m_POptions->ShowPowerMeter && m_PScaling) {
            const PowerMeterReading reading = ReadPowerMeter(*trace, *m_PScaling, IsPeakHoldOn(), velocity);
            m_Meter[a] = PowerMeterBars(reading, scale, rect.Height());
            // The meter paints the peak bar first and the live bar over it. With no peak to show,
            // the peak takes the live height and vanishes behind it: live 120 and peak 150 become
            // 120 and 120.
            if (m_Meter[a] && !reading.showPeak) m_Meter[a]->peak = m_Meter[a]->live;
        }
    }
}

// --- visible range and zoom -------------------------------------------------------------

void TTessalPlot::ZoomToRect(const PlotRect& rect) {
    TPlotBase::ZoomToRect(rect);
    if (!m_PSpectrum1) return;
    // Normalized so that a drag from right to left selects the same range as one from left to
    // right.
    const PlotRect r = rect.Normalized();
    // Columns count from the left edge of the plot: with the edge at 62, a window x of 262 is
    // column 200. If no range comes back, the view stays as it was.
    const auto zoom = ZoomToColumns(*m_PSpectrum1, m_Columns, r.left - m_Areas.PlotArea.left, r.right - m_Areas.PlotArea.left);
    if (!zoom) return;
    m_nVisibleStart = zoom->bins.first;
    m_nVisibleEnd = zoom->bins.last;
    // The frequencies must be stored along with the bins, since Recalculate works the bins out
    // again from the settings.
    m_POptions->StartFreq = zoom->startValue;
    m_POptions->StopFreq = zoom->stopValue;
    Recalculate();
    // One drag makes one zoom: the zoom button is released and the selection rectangle removed.
    m_PZoomButtons[0]->ReleaseLatch();
    ClearZoomRect();
}

void TTessalPlot::OnPlotScroll(ScrollCode code, int position) {
    if (!m_PSpectrum1) return;
    RestartTimer();
    const BinRange visible =
        ScrollVisibleRange({m_nVisibleStart, m_nVisibleEnd}, AnalysisRange(*m_PSpectrum1), code, position);
    m_nVisibleStart = visible.first;
    m_nVisibleEnd = visible.last;
    // Stored because Recalculate derives the bins from these frequencies; with the bins alone
    // changed, the plot would jump back to its old position.
    m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(visible.first);
    m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(visible.last);
    Recalculate();
}

void TTessalPlot::OnScrollEvent(wxScrollEvent& event) {
    // The scroll events of other children, such as the spinners beside the edits, are passed on
    // and do not move the plot.
    if (event.GetId() != IDC_PLOT_SCROLLBAR) {
        event.Skip();
        return;
    }
    OnPlotScroll(ScrollCodeOfEvent(event.GetEventType()), event.GetPosition());
}

// Finds one level scale that fits the visible bins of all areas, writes it to the options and lets
// Recalculate bring it into the edits. Both traces must exist when there are two areas, as the
// loop uses them without a check.
void TTessalPlot::Autoscale() {
    RestartTimer();
    if (!m_PSpectrum1 || (m_nAreaCount == 2 && !m_PSpectrum2)) return;
    // The present scale as top and bottom: a top of 100 with a range of 80 gives 100 and 20.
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
        // A trace without usable bounds ends the whole attempt, and the old scale stays.
        if (!bounds) return;
        if (!combined) {
            combined = bounds;
        } else {
            // Both areas share one scale, so the higher top and the lower bottom win: 90 to 10 and
            // 70 to -20 together give 90 to -20.
            combined->top = std::max(combined->top, bounds->top);
            combined->bottom = std::min(combined->bottom, bounds->bottom);
        }
    }
    ApplyAutoscale(*m_POptions, AmpScaleType(), *combined);
    Recalculate();
}

// --- controls and commands ------------------------------------------------------------

void TTessalPlot::OnControlCommand(wxCommandEvent& event) {
    const int id = event.GetId();
    // Handled here and not in RunCommand because the new state of the box travels in the event.
    // The span of 17 is the offset of 10 for trace 2 plus 7 slots; the unused ids between the two
    // traces give slots 7 to 9, which ShowOverlay turns down.
    if (id >= ID_SHOW_OVERLAY_1 && id < ID_SHOW_OVERLAY_1 + 17) {
        const int trace = id >= ID_SHOW_OVERLAY_1 + 10 ? 2 : 1;
        ShowOverlay(trace, id - ID_SHOW_OVERLAY_1 - (trace == 2 ? 10 : 0), event.GetInt() != 0);
        return;
    }
    RunCommand(id);
}

void TTessalPlot::RunCommand(int id) {
    // Buttons and the context menu both end up here with nothing but an id, so a command behaves
    // alike from either.
    if (!m_POptions) return;
    const auto greyed = [this](int index) { return m_PZoomButtons[static_cast<std::size_t>(index)]->IsGreyed(); };
    switch (id) {
    case IDC_ZOOM_IN:
        if (!m_PSpectrum1 || greyed(0)) return;
        RestartTimer();
        // The button works as a switch: the first click arms the selection of a range with the
        // mouse, a second one before the drag cancels it.
        if (!m_PZoomButtons[0]->IsLatched()) {
            m_PZoomButtons[0]->LatchDown();
            m_bZoomSelect = 1;
            m_nZoomAxis = 0;
        } else {
            m_PZoomButtons[0]->ReleaseLatch();
            ClearZoomRect();
        }
        return;
    case IDC_ZOOM_FULL:
    case IDC_ZOOM_2X_IN:
    case IDC_ZOOM_2X_OUT: {
        // The index into m_PZoomButtons, in the order in which CreateControls files them.
        const int index = id == IDC_ZOOM_FULL ? 1 : id == IDC_ZOOM_2X_IN ? 2 : 3;
        if (!m_PSpectrum1 || greyed(index)) return;
        RestartTimer();
        const BinRange analysis = AnalysisRange(*m_PSpectrum1);
        BinRange visible{m_nVisibleStart, m_nVisibleEnd};
        if (id == IDC_ZOOM_FULL) {
            if (visible.Span() < analysis.Span()) visible = analysis;
        } else if (id == IDC_ZOOM_2X_IN) {
            visible = ZoomIn2x(visible);
        } else {
            visible = ZoomOut2x(visible, analysis);
        }
        m_nVisibleStart = visible.first;
        m_nVisibleEnd = visible.last;
        // The new range goes into the settings because Recalculate takes it from there; setting
        // the bins alone would have no lasting effect.
        m_POptions->StartFreq = m_PSpectrum1->BinToFrequency(visible.first);
        m_POptions->StopFreq = m_PSpectrum1->BinToFrequency(visible.last);
        Recalculate();
        return;
    }
    case IDC_GRAPH_LINE:
    case IDC_GRAPH_BAR:
    case IDC_GRAPH_STEP_BAR:
        RestartTimer();
        // Relies on the three graph ids being consecutive and in the order of the plot types: line
        // is 0, bar 1 and step bar 2.
        m_POptions->PlotType = static_cast<std::uint16_t>(id - IDC_GRAPH_LINE);
        Recalculate();
        return;
    case IDC_OPTIONS_BUTTON:
    case ID_PROPERTIES:
        RestartTimer();
        Host()->RunPlotOptions(m_nChannel);
        return;
    case IDC_AUTOSCALE_BUTTON:
    case ID_AUTOSCALE: Autoscale(); return;
    case IDC_TOOLBAR_TOGGLE:
    case IDC_POWER_METER_TOGGLE:
    case IDC_OVERLAY_CONTROLS_TOGGLE:
        if (m_bInitialising || m_bRecalculating) return;
        if (id == IDC_TOOLBAR_TOGGLE) m_POptions->ShowToolbar = !m_POptions->ShowToolbar;
        if (id == IDC_POWER_METER_TOGGLE) m_POptions->ShowPowerMeter = !m_POptions->ShowPowerMeter;
        if (id == IDC_OVERLAY_CONTROLS_TOGGLE) m_POptions->ShowOverlayControls = !m_POptions->ShowOverlayControls;
        Recalculate();
        if (id != IDC_TOOLBAR_TOGGLE && m_PZoomButtons[0]->IsShown()) m_PZoomButtons[0]->SetFocus();
        return;
    case ID_COPY_AS_TEXT: CopyAsText(); return;
    case ID_WRITE_TEXT_FILE: WriteTextFile(); return;
    case ID_COPY_AS_BITMAP: CopyBitmapToClipboard(); return;
    case ID_CLEAR_SPECTRUM:
        RestartTimer();
        if (m_PSpectrum1) m_PSpectrum1->ClearAverages();
        if (m_PSpectrum2) m_PSpectrum2->ClearAverages();
        // The emptied averages are shown at once, without waiting for the next RefreshData that
        // the throttle lets through.
        BuildPolylines();
        RedrawPlot();
        return;
    case ID_CLEAR_PEAK_HOLD:
        RestartTimer();
        if (m_PSpectrum1) m_PSpectrum1->ClearPeakHold();
        if (m_PSpectrum2) m_PSpectrum2->ClearPeakHold();
        BuildPolylines();
        RedrawPlot();
        return;
    case ID_VIEW_DATA_VALUES: RestartTimer(); ToggleDataView(); return;
    case ID_PRINT: RestartTimer(); Host()->PrintPlot(m_nChannel); return;
    case ID_PLOT_HELP: RestartTimer(); Host()->ShowHelpTopic(kPlotHelpContext); return;
    case ID_PULL_CURSOR_TO_TRACE:
        RestartTimer();
        m_POptions->GrabCursorFlag = m_POptions->GrabCursorFlag == 1 ? 0 : 1;
        return;
    case ID_MARKER_OPTIONS:
    case IDC_MARKER_BUTTON: OnMarkerOptions(); return;
    case ID_CLEAR_ALL_MARKERS:
        RestartTimer();
        for (int n = 1; n <= kMarkers; ++n) ClearMarker(n);
        return;
    case ID_OVERLAY_OPTIONS_1: OnOverlayOptions(1); return;
    case ID_OVERLAY_OPTIONS_2: OnOverlayOptions(2); return;
    default: break;
    }
    // The ids of markers 1 to 6 follow one another, while 7 and 8 have ids of their own: the first
    // id plus 4 is marker 5. The position is that of the right click which opened the menu.
    if (id >= ID_SET_MARKER_1 && id <= ID_SET_MARKER_1 + 5) {
        SetMarkerAt(id - ID_SET_MARKER_1 + 1, m_ptLastRightClick);
    } else if (id == ID_SET_MARKER_7 || id == ID_SET_MARKER_8) {
        SetMarkerAt(id == ID_SET_MARKER_7 ? 7 : 8, m_ptLastRightClick);
    } else if (id >= ID_CLEAR_MARKER_1 && id < ID_CLEAR_MARKER_1 + kMarkers) {
        RestartTimer();
        ClearMarker(id - ID_CLEAR_MARKER_1 + 1);
    } else if (id >= ID_SAVE_OVERLAY_1 && id <= ID_SAVE_OVERLAY_1 + 16) {
        // Undoes the numbering of CreateControls: an offset of 12 from the first id is trace 2,
        // slot index 2.
        const int trace = id >= ID_SAVE_OVERLAY_1 + 10 ? 2 : 1;
        const int slot = id - ID_SAVE_OVERLAY_1 - (trace == 2 ? 10 : 0);
        // The last slot cannot take a trace; its button opens the composite settings instead.
        if (slot == kOverlaySlots - 1) {
            OnCompositeOverlay(trace);
        } else {
            SaveTraceAsOverlay(trace, slot);
        }
    }
}

void TTessalPlot::OnPlotTopEdited(wxCommandEvent&) {
    // A text change caused by setting up or laying out the plot is not user input and must not be
    // stored as a level.
    if (m_bInitialising || m_bRecalculating) return;
    RestartTimer();
    const float value = static_cast<float>(platform::ParseDouble(m_PPlotTopEdit->GetValue().utf8_string().substr(0, 20)));
    // Hands over PlotTop by reference. The typed value is checked together with the range, since
    // the two describe one scale.
    ApplyTypedLevel(PlotTopTyped(AmpScaleType(), value, m_POptions->PlotRange), m_PPlotTopSpin, m_PPlotTopEdit,
                    m_POptions->PlotTop);
}

void TTessalPlot::OnPlotRangeEdited(wxCommandEvent&) {
    if (m_bInitialising || m_bRecalculating) return;
    RestartTimer();
    const float value =
        static_cast<float>(platform::ParseDouble(m_PPlotRangeEdit->GetValue().utf8_string().substr(0, 40)));
    // The same for the range, with PlotTop as the value that stays.
    ApplyTypedLevel(PlotRangeTyped(AmpScaleType(), value, m_POptions->PlotTop), m_PPlotRangeSpin, m_PPlotRangeEdit,
                    m_POptions->PlotRange);
}

// Stores a typed top or range and redraws what depends on the level scale. The setting is a
// reference to the option that belongs to the edit. When there is no value to store, the option
// and the spinner stay as they are.
void TTessalPlot::ApplyTypedLevel(const TypedValue& typed, TLimitScroll* spin, wxTextCtrl* edit, float& setting) {
    // The linear scale has no range: its spinner stays as it is.
    if (typed.store) {
        spin->SetDecimals(typed.spin.decimals);
        spin->SetStep(typed.spin.step, typed.spin.mode);
        spin->SetRange(typed.spin.max, typed.spin.min);
        setting = *typed.store;
    }
    // Given when the text in the edit has to be replaced. ChangeValue raises no text event, so the
    // handler that led here is not started again.
    if (typed.text) edit->ChangeValue(wxString::FromUTF8(*typed.text));
    // The rectangles and the column table do not depend on levels, so a full Recalculate is not
    // needed. The labels come first, then the curves that are measured on the same scale.
    RebuildLevelLabels();
    LoadOverlays();
    BuildPolylines();
    RedrawPlot();
}

void TTessalPlot::OnPeakHoldSelected(wxCommandEvent&) {
    if (m_bInitialising) return;
    RestartTimer();
    const int selected = m_PPeakHoldList->GetSelection();
    // A negative selection means that no entry is chosen. Choosing the current mode again changes
    // nothing and causes no redraw.
    if (selected < 0 || selected == m_POptions->PeakHold) return;
    m_POptions->PeakHold = static_cast<std::uint16_t>(selected);
    for (SpectralData* trace : {m_PSpectrum1, m_PSpectrum2}) {
        // Both traces get the same mode, so the areas stay comparable.
        if (trace) trace->SetPeakHoldMode(m_POptions->PeakHold);
    }
    BuildPolylines();
    RedrawPlot();
    Host()->RelayoutUtilityWindows();
}

// Opens the window of data values or closes it. A null m_PDataView means that it is closed, and
// the context menu takes its check mark from that.
void TTessalPlot::ToggleDataView() {
    if (m_PDataView != nullptr) {
        m_PDataView->Destroy();
        m_PDataView = nullptr;
        return;
    }
    // The window opens 20 pixels inside the plot area, converted to screen coordinates.
    const wxPoint corner = ClientToScreen(wxPoint(m_Areas.PlotArea.left + 20, m_Areas.PlotArea.top + 20));
    m_PDataView = new CDataView(this, corner, m_PSpectrum1, m_PSpectrum2, m_nChannel);
    m_PDataView->Show();
}

void TTessalPlot::OnDataViewClosing(wxCommandEvent& event) {
    // An event from a view other than the one held is ignored, so a late message cannot close a
    // newer window. Clearing the pointer keeps the other methods from using the destroyed view.
    if (m_PDataView != nullptr && event.GetEventObject() == m_PDataView) {
        m_PDataView->Destroy();
        m_PDataView = nullptr;
    }
}

void TTessalPlot::OnRightDown(wxMouseEvent& event) {
    RestartTimer();
    const PlotPoint point{event.GetX(), event.GetY()};
    // While a measurement cursor is being dragged a short menu replaces the full one.
    if (IsTracking()) {
        wxMenu menu;
        menu.Append(ID_COPY_CURSOR_VALUES, "Copy measurement cursor Values to clipboard");
        menu.Append(ID_COPY_AS_BITMAP, "Copy to clipboard as Bitmap");
        const int choice = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
        if (choice == ID_COPY_CURSOR_VALUES && wxTheClipboard->Open()) {
            // The clipboard takes over the data object, so it is not deleted here.
            wxTheClipboard->SetData(new wxTextDataObject(SpectrumCursorValuesText(GetCursorX(), GetCursorY())));
            wxTheClipboard->Close();
        } else if (choice == ID_COPY_AS_BITMAP) {
            CopyBitmapToClipboard();
        }
        // Ends the tracking as if the left button had been released at this point.
        OnLButtonUp(0, point);
        return;
    }
    // Kept for the Set Marker commands, which are given by id and so have no position of their
    // own.
    m_ptLastRightClick = point;
    if (HitTestPlotArea(point).IsEmpty()) return;
    wxMenu menu;
    menu.Append(ID_COPY_AS_TEXT, "&Copy As Text");
    menu.Append(ID_WRITE_TEXT_FILE, "Write to &Text File...");
    menu.Append(ID_COPY_AS_BITMAP, "Copy As &Bitmap");
    menu.AppendSeparator();
    menu.Append(ID_CLEAR_SPECTRUM, "Clear &Spectrum");
    menu.Append(ID_CLEAR_PEAK_HOLD, "Clear &Peak Hold");
    menu.Append(ID_AUTOSCALE, "&Autoscale Spectrum");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_PULL_CURSOR_TO_TRACE, "Pull Cursor To Trace");
    menu.Check(ID_PULL_CURSOR_TO_TRACE, m_POptions->GrabCursorFlag != 0);
    menu.AppendSeparator();
    auto* setMarker = new wxMenu;
    auto* clearMarker = new wxMenu;
    for (int n = 1; n <= kMarkers; ++n) {
        // Follows the numbering that RunCommand decodes: 1 to 6 count on from the first id, and 7
        // and 8 have separate ones.
        const int set = n <= 6 ? ID_SET_MARKER_1 + n - 1 : (n == 7 ? ID_SET_MARKER_7 : ID_SET_MARKER_8);
        setMarker->Append(set, wxString::Format("%d", n));
        clearMarker->Append(ID_CLEAR_MARKER_1 + n - 1, wxString::Format("%d", n));
        // Clearing is offered just for markers that are set.
        clearMarker->Enable(ID_CLEAR_MARKER_1 + n - 1, m_PMarkers->MarkerEnable[static_cast<std::size_t>(n - 1)] == 1);
    }
    clearMarker->Append(ID_CLEAR_ALL_MARKERS, "All");
    // The main menu owns its submenus after this, so they go away with it.
    menu.AppendSubMenu(setMarker, "Set Marker");
    menu.AppendSubMenu(clearMarker, "Clear Marker");
    menu.Append(ID_MARKER_OPTIONS, "Marker &Options...");
    menu.AppendSeparator();
    menu.Append(ID_PRINT, "Print");
    menu.AppendSeparator();
    menu.AppendCheckItem(ID_VIEW_DATA_VALUES, "&View Data Values");
    menu.Check(ID_VIEW_DATA_VALUES, m_PDataView != nullptr);
    menu.AppendSeparator();
    menu.Append(ID_PROPERTIES, "&Properties");
    menu.Append(ID_PLOT_HELP, "&Help");
    const int choice = GetPopupMenuSelectionFromUser(menu, event.GetPosition());
    // Closing the menu without a choice gives wxID_NONE.
    if (choice != wxID_NONE) RunCommand(choice);
}

// --- markers ---------------------------------------------------------------------------

void TTessalPlot::SetMarkerAt(int n, PlotPoint point) {
    // Markers are counted from 1 here and in the ids, but from 0 in the marker table.
    if (n < 1 || n > kMarkers) return;
    RestartTimer();
    const auto i = static_cast<std::size_t>(n - 1);
    // The frequency is stored and not the pixel, so the marker keeps its place on the trace
    // through zooming, scrolling and printing.
    m_PMarkers->MarkerFreq[i] = ValueOfColumn(m_Columns, point.x - m_Areas.PlotArea.left);
    m_PMarkers->MarkerEnable[i] = 1;
    RedrawPlot();
}

// Switches the marker off and leaves its frequency and label in the table. Numbers outside 1 to
// kMarkers are ignored.
void TTessalPlot::ClearMarker(int n) {
    if (n < 1 || n > kMarkers) return;
    m_PMarkers->MarkerEnable[static_cast<std::size_t>(n - 1)] = 0;
    RedrawPlot();
}

void TTessalPlot::OnMarkerOptions() {
    RestartTimer();
    // The dialog edits a copy, so cancelling leaves the table untouched.
    MarkerTable copy = *m_PMarkers;
    TMarkerOptionsDialog dialog(this, &copy);
    if (dialog.ShowModal() != wxID_OK) return;
    *m_PMarkers = copy;
    RedrawPlot();
}

// --- cursor hooks ------------------------------------------------------------------------

float TTessalPlot::GetXValueAt(PlotPoint point) { return ValueOfColumn(m_Columns, point.x - m_Areas.PlotArea.left); }

// Reads the level under the cursor, from the trace itself when the cursor is pulled to it and from
// the pointer's height otherwise. It also sets the format of the readout to suit the value, so it
// is not a pure query. Outside the areas, or without a spectrum, it gives 0 and leaves the format
// alone.
float TTessalPlot::GetYValueAt(PlotPoint point) {
    const PlotRect area = HitTestPlotArea(point);
    if (area.IsEmpty() || !m_PSpectrum1) return 0.0f;
    // The hit test returns a rectangle, so the area number is found by comparing it with area 2.
    const int index = (m_nAreaCount == 2 && area == m_Areas.Area2) ? 2 : 1;
    float value;
    if (m_POptions->GrabCursorFlag && TraceOf(index)) {
        value = TraceValueAtColumn(m_Columns, point.x - m_Areas.PlotArea.left, LiveRange(index));
    } else {
        // Window y grows downwards while levels grow upwards, so the height is measured from the
        // bottom: with a bottom of 500, a y of 200 is 300 pixels up.
        value = ScaleOf(index).ValueAt(area.bottom - point.y, area.Height());
    }
    m_nYReadoutFormat = YReadoutFormat(AmpScaleType(), value);
    return value;
}

std::uint16_t TTessalPlot::GetHarmonicCount(PlotPoint point) {
    // Bounded by the visible stop frequency, since harmonics beyond it have no place on the plot.
    return static_cast<std::uint16_t>(HarmonicCount(GetXValueAt(point), m_POptions->StopFreq));
}

PlotPoint TTessalPlot::GetHarmonicOffset(int n, PlotPoint point) {
    // The multiple is taken in frequency and then turned into a column, so it is right on any
    // frequency scale: the third harmonic of 60 Hz is the column of 180 Hz. The x returned counts
    // from the left edge of the plot, unlike that of the point passed in.
    return {ColumnOfValue(m_Columns, static_cast<float>(n) * GetXValueAt(point)), point.y};
}

PlotPoint TTessalPlot::GetLowerSidebandOffset(int n, PlotPoint anchor, PlotPoint point) {
    // Works from the frequencies of the two points and not from their distance in pixels, because
    // equal steps in frequency need not be equally wide on the axis.
    return {LowerSidebandColumn(m_Columns, GetXValueAt(anchor), GetXValueAt(point), n), point.y};
}

PlotPoint TTessalPlot::GetUpperSidebandOffset(int n, PlotPoint anchor, PlotPoint point) {
    return {UpperSidebandColumn(m_Columns, GetXValueAt(anchor), GetXValueAt(point), n), point.y};
}

void TTessalPlot::SnapCursorToTrace(PlotPoint& point) {
    // Moves the point up or down to the trace and leaves its x alone. Nothing happens unless the
    // cursor is set to be pulled to the trace.
    if (!m_PSpectrum1 || !m_POptions->GrabCursorFlag) return;
    const PlotRect area = HitTestPlotArea(point);
    if (area.IsEmpty()) return;
    const int index = (m_nAreaCount == 2 && area == m_Areas.Area2) ? 2 : 1;
    if (!TraceOf(index)) return;
    // The same reading that GetYValueAt makes, so the crosshair and the number beside it agree.
    const float value = TraceValueAtColumn(m_Columns, point.x - m_Areas.PlotArea.left, LiveRange(index));
    const std::optional<int> y = SnapToLevel(area, value, ScaleOf(index));
    // Besides the case of no level to snap to, this stops the circle in which moving the pointer
    // causes a move event that snaps again.
    if (!y || *y == point.y) return;
    point.y = *y;
    // The pointer follows the crosshair (X11); the move it causes lands on
    // the same point and changes nothing.
    if (IsShownOnScreen()) WarpPointer(point.x, point.y);
}

// --- text export ---------------------------------------------------------------------------

void TTessalPlot::CopyAsText() {
    if (!m_PSpectrum1) return;
    std::uint8_t& choice = ClipboardSourceChoice();
    if (!IsPeakHoldOn()) {
        // With peak hold off there is nothing to choose, and the remembered answer goes back to
        // live.
        choice = 0;
    } else if (!AskDataSource(this, choice)) {
        return;
    }
    // Opened after the dialog has closed, so that the clipboard is not held while the user
    // decides.
    if (!wxTheClipboard->Open()) return;
    wxBusyCursor wait;
    const SpectrumTextSource source{m_PSpectrum1, m_PSpectrum2, m_nVisibleStart, m_nVisibleEnd, m_nChannel,
                                    IsVelocityDisplay()};
    const std::string text = SpectrumClipboardText(source, choice == 1);
    // Two formats are offered together: the text, marked as preferred, and a block in a format of
    // its own. A program that pastes takes whichever it understands.
    auto* both = new wxDataObjectComposite;
    both->Add(new wxTextDataObject(wxString::FromUTF8(text)), true);
    auto* link = new wxCustomDataObject(wxDataFormat(kLinkClipboardFormat));
    const std::array<char, 128> block = LinkClipboardBlock();
    // The object makes its own copy of the bytes, so the local array may go out of scope.
    link->SetData(block.size(), block.data());
    both->Add(link);
    wxTheClipboard->Clear();
    // The clipboard becomes the owner of the composite, which in turn owns its two parts.
    wxTheClipboard->SetData(both);
    wxTheClipboard->Close();
}

void TTessalPlot::WriteTextFile() {
    if (!m_PSpectrum1) return;
    wxFileDialog dialog(this, "Save Text File", "", "*.txt", "Text Files (*.txt)|*.txt;*.TXT",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::filesystem::path path(dialog.GetPath().utf8_string());
    // A name typed as run1 becomes run1.txt, while one that already has an extension is kept.
    if (!path.has_extension()) path += ".txt";
    WriteTextFileTo(path);
}

// Writes to the given path without asking anything and passes on the result of the writing; false
// also when there is no spectrum. The visible bin range goes into the source, so what is written
// follows the zoom.
bool TTessalPlot::WriteTextFileTo(const std::filesystem::path& path) {
    if (!m_PSpectrum1) return false;
    wxBusyCursor wait;
    const SpectrumTextSource source{m_PSpectrum1, m_PSpectrum2, m_nVisibleStart, m_nVisibleEnd, m_nChannel,
                                    IsVelocityDisplay()};
    return WriteSpectrumTextFile(path, SpectrumTextFile(source));
}

// --- overlays ------------------------------------------------------------------------------

void TTessalPlot::LoadOverlays() {
    // Drops all loaded overlays, reads those that are shown from their files and builds their
    // polylines. It uses the current columns, rectangles and level scale, so it has to run after
    // those have been renewed.
    if (m_bInitialising || !m_POptions) return;
    wxBusyCursor wait;
    for (int trace = 1; trace <= 2; ++trace) {
        const auto t = Index(trace);
        const bool present = trace == 1 || m_nAreaCount == 2;
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            m_POverlay[t][s].reset();
            m_POverlayPoints[t][s].clear();
            // Names are read for hidden slots too, since the legend on the screen lists every
            // slot. File paths count slots from 1, hence n + 1.
            m_OverlayNames[t][s] = OverlayLegendName(OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1), n + 1);
        }
        // The slots of trace 2 have been emptied above even when there is one area, so nothing of
        // an earlier two-area layout remains.
        if (!present) continue;
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            const OverlaySlotSettings& slot = m_POptions->Overlays[s];
            if ((trace == 1 ? slot.Show1 : slot.Show2) == 0) continue;
            if (n == kOverlaySlots - 1) {
                // The composite is made again from the slots now; one that
                // cannot be made draws nothing (its file keeps its name).
                BuildCompositeOverlay(trace);
                continue;
            }
            // The offset of the slot is applied on loading and is not part of the saved file, so
            // changing it needs no new save.
            m_POverlay[t][s] = std::make_unique<TOverlayData>(OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1),
                                                              FreqScaleType(), trace == 1 ? slot.Offset1 : slot.Offset2,
                                                              false, false);
        }
        BuildOverlayPolylines(trace);
    }
}

void TTessalPlot::BuildOverlayPolylines(int trace) {
    // The spectrum is needed beside the overlay because the curve builder takes both.
    SpectralData* spectrum = TraceOf(trace);
    if (!spectrum) return;
    const auto t = Index(trace);
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        // Cleared before the check below, so a slot whose overlay is gone loses its old curve as
        // well.
        m_POverlayPoints[t][s].clear();
        if (!m_POverlay[t][s]) continue;
        m_POverlayPoints[t][s] = BuildCurvePolyline(m_Columns, Area(trace), *m_POverlay[t][s], *spectrum, ScaleOf(trace),
                                                    IsBandScale(), m_POptions->PlotType);
    }
}

void TTessalPlot::BuildCompositeOverlay(int trace) {
    const auto t = Index(trace);
    SpectralData* spectrum = TraceOf(trace);
    const OverlaySlotSettings& seven = m_POptions->Overlays[kOverlaySlots - 1];
    // Nothing is made unless the composite slot is shown, so a caller has to set the show flag
    // first, as ShowOverlay does.
    if ((trace == 1 ? seven.Show1 : seven.Show2) == 0 || (trace == 2 && m_nAreaCount != 2) || !spectrum) return;
    // The first array owns the overlays, and the second holds plain pointers to them, null where a
    // slot has no file. The owners must stay alive until the composite has been built.
    std::array<std::unique_ptr<TOverlayData>, TOverlayData::kSourceSlots> sources;
    std::array<const TOverlayData*, TOverlayData::kSourceSlots> slots{};
    for (int n = 0; n < TOverlayData::kSourceSlots; ++n) {
        const OverlaySlotSettings& slot = m_POptions->Overlays[static_cast<std::size_t>(n)];
        const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, n + 1);
        // What counts is whether a slot has a file, not whether it is shown, so hidden overlays go
        // into the composite too.
        if (!std::filesystem::exists(file)) continue;
        sources[static_cast<std::size_t>(n)] = std::make_unique<TOverlayData>(
            file, FreqScaleType(), trace == 1 ? slot.Offset1 : slot.Offset2, false, false);
        slots[static_cast<std::size_t>(n)] = sources[static_cast<std::size_t>(n)].get();
    }
    auto composite = std::make_unique<TOverlayData>(*spectrum, slots, GetCompositeSettings(*m_POptions, trace));
    const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, kOverlaySlots);
    auto& held = m_POverlay[t][kOverlaySlots - 1];
    if (!composite->HasTable()) {
        // The slot is emptied, but the file on disk is not written, which keeps the name stored in
        // it.
        held.reset();
        return;
    }
    // Opened for its name, and before the save below overwrites the file, so that the composite
    // keeps the name it had.
    const TOverlayData named(file, 0, 0.0f, true, false);
    composite->SaveOverlay(file, named.GetName());
    held = std::move(composite);
}

void TTessalPlot::ShowOverlay(int trace, int slot, bool show) {
    // Turns down slots out of range and trace 2 when it has no area.
    if (slot < 0 || slot >= kOverlaySlots || (trace == 2 && m_nAreaCount != 2)) return;
    RestartTimer();
    OverlaySlotSettings& settings = m_POptions->Overlays[static_cast<std::size_t>(slot)];
    (trace == 2 ? settings.Show2 : settings.Show1) = show ? 1 : 0;
    // A click has already set the box, but OnCompositeOverlay comes here without one. Setting it
    // sends no event, so this does not call itself.
    AsSmall(m_PShowOverlayBox[Index(trace)][static_cast<std::size_t>(slot)])->SetChecked(show);
    LoadOverlays();
    RedrawPlot();
}

void TTessalPlot::SaveTraceAsOverlay(int trace, int slot) {
    // The last slot is excluded because it holds the composite, which is calculated and not saved
    // from a trace.
    if (slot < 0 || slot >= kOverlaySlots - 1 || (trace == 2 && m_nAreaCount != 2)) return;
    RestartTimer();
    SpectralData* spectrum = TraceOf(trace);
    if (!spectrum) return;
    // Asked for again at each save, as the host's folder may have changed since Create.
    m_szTempFolder = Host()->GetTempFolder();
    if (!CheckFolderExists(m_szTempFolder, true)) return;
    static std::uint8_t overlaySource = 0;  // this command's own choice
    bool peakHold = false;
    if (IsPeakHoldOn()) {
        // Cancelling the question cancels the save before any file is written.
        if (!AskDataSource(this, overlaySource)) return;
        peakHold = overlaySource == 1;
    }
    // Saved without the slot's offset: the slot is loaded with it.
    TOverlayData curve(*spectrum, 0.0f, peakHold, trace == 1 && IsVelocityDisplay());
    const std::filesystem::path file = OverlaySlotPath(m_szTempFolder, m_nChannel, trace, slot + 1);
    // The name is looked up through the existing file before it is overwritten, so a name given to
    // the slot lives on with the new curve.
    curve.SaveOverlay(file, OverlayLegendName(file, slot + 1));
    OverlaySlotSettings& settings = m_POptions->Overlays[static_cast<std::size_t>(slot)];
    (trace == 2 ? settings.Show2 : settings.Show1) = 1;
    // A newly saved overlay is switched on at once, and the box has to follow the setting.
    AsSmall(m_PShowOverlayBox[Index(trace)][static_cast<std::size_t>(slot)])->SetChecked(true);
    LoadOverlays();
    RedrawPlot();
}

void TTessalPlot::OnCompositeOverlay(int trace) {
    if (trace == 2 && m_nAreaCount != 2) return;
    RestartTimer();
    CompositeOverlaySettings copy = GetCompositeSettings(*m_POptions, trace);
    TCompositeOverlayDialog dialog(this, &copy);
    if (dialog.ShowModal() != wxID_OK) return;
    SetCompositeSettings(*m_POptions, trace, copy);
    // Stores the show flag and reloads the overlays, and that is where the composite is built with
    // the settings just stored.
    ShowOverlay(trace, kOverlaySlots - 1, true);
}

void TTessalPlot::OnOverlayOptions(int trace) {
    if (trace == 2 && m_nAreaCount != 2) return;
    RestartTimer();
    // The dialog gets a copy of all options, so cancelling changes nothing. Its result may affect
    // any slot or margin, hence the full Recalculate.
    SpectrumPlotOptions copy = *m_POptions;
    TOverlayDialog dialog(this, &copy, m_szTempFolder, m_nChannel, FreqScaleType(), trace);
    if (dialog.ShowModal() != wxID_OK) return;
    *m_POptions = copy;
    Recalculate();
}

// --- drawing ----------------------------------------------------------------------------------

wxColour TTessalPlot::PrintColour(COLORREF color) const {
    // White does not show on paper.
    return color == ColorRef(255, 255, 255) ? wxColour(192, 192, 192) : Colour(color);
}

// Draws connected points inside a clip rectangle. The print style picks a dash pattern and is
// ignored on the screen; 0 and unknown numbers give a solid line.
void TTessalPlot::DrawPolyline(wxDC& dc, const std::vector<PlotPoint>& points, const wxColour& colour, int width,
                               const PlotRect& clip, int printStyle) {
    // Fewer than two points make no line, so callers can pass an empty list for a trace or overlay
    // without data.
    if (points.size() < 2) return;
    wxDCClipper clipper(dc, ToWxRect(clip));
    wxPen pen(colour, width);
    if (m_bPrinting && printStyle != 0) {
        // Static because the pen keeps a pointer to this array and does not copy it. The numbers
        // are pairs of stroke and gap: one long stroke followed by two dots.
        static const wxDash kDashDotDot[] = {6, 2, 1, 2, 1, 2};
        switch (printStyle) {
        case 1: pen.SetStyle(wxPENSTYLE_LONG_DASH); break;
        case 2: pen.SetStyle(wxPENSTYLE_DOT); break;
        case 3: pen.SetStyle(wxPENSTYLE_DOT_DASH); break;
        case 4:
            pen.SetStyle(wxPENSTYLE_USER_DASH);
            pen.SetDashes(6, kDashDotDot);
            break;
        default: break;
        }
    }
    dc.SetPen(pen);
    const auto draw = [&dc](const std::vector<PlotPoint>& part) {
        std::vector<wxPoint> wx;
        wx.reserve(part.size());
        for (const PlotPoint& p : part) wx.emplace_back(p.x, p.y);
        dc.DrawLines(static_cast<int>(wx.size()), wx.data());
    };
    if (m_bPrinting && !IsColorDevice(dc)) {
        for (const auto& half : SplitPolylineInHalves(points)) draw(half);
    } else {
        draw(points);
    }
}

void TTessalPlot::PaintLabels(wxDC& dc, int flag, const PlotRect& client) {
    TPlotBase::PaintLabels(dc, flag, client);
    // The captions belong to the controls in the strip, so they are left out when it is hidden and
    // on paper.
    if (m_bPrinting || !m_POptions || !m_POptions->ShowToolbar || !m_PPlotTopEdit) return;
    dc.SetFont(m_hReadoutFont);
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Writes a caption that ends 3 pixels left of its control and is centred on its height: for a
    // control at x 200 and a text 50 wide it starts at 147.
    const auto right = [&](const char* text, const wxRect& control) {
        const wxSize size = dc.GetTextExtent(text);
        dc.DrawText(text, control.x - 3 - size.x, control.y + (control.height - size.y) / 2);
    };
    right("Plot Top:", m_PPlotTopEdit->GetRect());
    right(PlotRangeLabel(AmpScaleType()), m_PPlotRangeEdit->GetRect());
    right("Peak Hold:", m_PPeakHoldList->GetRect());
}

// Without a spectrum the base paints the plot alone. Otherwise the static parts come first, the
// traces and markers go over them, and the base's extras lie on top.
void TTessalPlot::Paint(wxDC& dc, int flag, const PlotRect& clip) {
    if (!m_PSpectrum1 || !m_POptions) {
        TPlotBase::Paint(dc, flag, clip);
        return;
    }
    const wxSize size = GetClientSize();
    if (m_bPrinting) {
        PaintStatic(dc);
    } else {
        // The axes, labels and legends change only with the layout: a live
        // redraw starts from the picture they made last time.
        if (!m_bLiveUpdate || !m_StaticLayer.IsOk() || m_StaticLayer.GetSize() != size) {
            // Made anew on any redraw that is not live, and also when there is no picture yet or
            // the window has changed its size.
            m_StaticLayer = wxBitmap(size, 24);
            // The memory DC lives in this block alone. It must be gone before DrawBitmap, because
            // a bitmap should not be drawn while it is still selected into a DC.
            wxMemoryDC layer(m_StaticLayer);
            DisableAntialiasing(layer);
            layer.SetBackground(wxBrush(Colour(kPlotBackgroundColor)));
            layer.Clear();
            PaintStatic(layer);
        }
        dc.DrawBitmap(m_StaticLayer, 0, 0, false);
    }
    PaintDynamic(dc);
    TPlotBase::PaintExtras(dc, flag, clip);
}

// Draws what stays the same between layouts: backgrounds, titles, grids, axes, the meter scale and
// the legend. Anything that changes with the data belongs in PaintDynamic, or a live redraw would
// show it out of date.
void TTessalPlot::PaintStatic(wxDC& dc) {
    const wxSize size = GetClientSize();
    TPlotBase::Paint(dc, 1, {0, 0, size.x, size.y});
    dc.SetFont(m_hReadoutFont);
    for (int area = 1; area <= m_nAreaCount; ++area) {
        // On paper the background colour is left out. On the screen it has to come before the
        // grid, which it would otherwise cover.
        if (!m_bPrinting) {
            const PlotRect r = Area(area);
            dc.SetPen(*wxTRANSPARENT_PEN);
            dc.SetBrush(wxBrush(Colour(m_POptions->BackgroundColor)));
            dc.DrawRectangle(ToWxRect(r));
        }
        PaintTitle(dc, area);
        PaintGrids(dc, area);
        PaintAxes(dc, area);
        if (m_POptions->ShowPowerMeter) PaintPowerMeterScale(dc, area);
        // The printed legend does not depend on the overlay controls being shown on the screen.
        if (m_POptions->ShowOverlayControls || m_bPrinting) PaintOverlayLegend(dc, area);
    }
    // The axis titles.
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    const std::string xTitle = m_bQuefrency ? "Quefrency (msec)" : "Frequency (Hz)";
    const wxSize xSize = dc.GetTextExtent(xTitle);
    if (m_bPrinting) {
        const PlotRect last = Area(m_nAreaCount);
        // On paper the title is centred under the last area; on the screen it is centred in the
        // window.
        dc.DrawText(xTitle, (last.left + last.right - xSize.x) / 2, last.bottom + m_nReadoutFontHeight + 50);
    } else {
        dc.DrawText(xTitle, (size.x - xSize.x) / 2, size.y - m_nReadoutFontHeight - 2);
    }
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    std::string yTitle = m_PSpectrum1->GetSpectralUnitName(false);
    if (IsCoherenceArea(processing, 1)) yTitle = "Coherence";
    // Later lines win here: velocity replaces coherence, which replaces the unit of the spectrum.
    if (IsVelocityDisplay()) yTitle = "Velocity micro-m/s";
    const wxSize ySize = dc.GetTextExtent(yTitle);
    const PlotRect& plot = m_Areas.PlotArea;
    const int yMiddle = (plot.top + plot.bottom) / 2 + 6;
    const int yX = m_bPrinting ? plot.left - static_cast<int>(0.65 * dc.GetPPI().x) : 4;
    // Text turned by 90 degrees runs upwards from its start, so it starts half its length below
    // the middle: with a middle of 250 and a length of 100 it begins at 300.
    dc.DrawRotatedText(yTitle, yX, yMiddle + ySize.x / 2, 90.0);
    // The window of channel 0 closes its bottom row with a line.
    if (!m_bPrinting && m_nChannel == 0) {
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    }
}

void TTessalPlot::PaintDynamic(wxDC& dc) {
    // Draws what changes with the data, from the polylines and meter heights that BuildPolylines
    // left behind. Later items lie over earlier ones, so markers stay visible on the traces.
    dc.SetFont(m_hReadoutFont);
    for (int area = 1; area <= m_nAreaCount; ++area) {
        PaintTraces(dc, area);
        // Filled band bars hide the grid of the static layer, so it is drawn once more over them.
        if (IsBandScale() && m_POptions->PlotType == PlotTypeBar) PaintGrids(dc, area);
        PaintOverlays(dc, area);
        PaintMarkers(dc, area);
        PaintOverallLevel(dc, area);
        if (m_POptions->ShowPowerMeter) PaintPowerMeterBars(dc, area);
    }
}

// Draws the lines at the positions of the axis labels, measured from the left and top of the area,
// so grid, ticks and meter scale line up. It must stay cheap, as it can run on live redraws too.
void TTessalPlot::PaintGrids(wxDC& dc, int area) {
    const PlotRect r = Area(area);
    dc.SetPen(wxPen(m_bPrinting ? wxColour(128, 128, 128) : Colour(m_POptions->GridColor)));
    if (m_POptions->GridXEnabled) {
        for (const AxisLabel& label : m_FreqLabels) {
            const int x = r.left + label.position;
            dc.DrawLine(x, r.top, x, r.bottom);
        }
    }
    if (m_POptions->GridYEnabled) {
        const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
        const auto& labels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
        for (const AxisLabel& label : labels) {
            const int y = r.top + label.position;
            dc.DrawLine(r.left, y, r.right, y);
        }
    }
}

void TTessalPlot::PaintAxes(wxDC& dc, int area) {
    const PlotRect r = Area(area);
    const wxColour text = m_bPrinting ? *wxBLACK : *wxWHITE;
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    const auto& levels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
    dc.SetPen(wxPen(text));
    for (const AxisLabel& label : levels) {
        const int y = r.top + label.position;
        dc.DrawLine(r.left, y, r.left - 3, y);
        // A label without text still has its tick but no number.
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        // The numbers are right-aligned beside the axis: with the area at x 62 and a text 20 wide,
        // it starts at 36 on the screen.
        const int x = (m_bPrinting ? r.left - 80 : r.left - 6) - size.x;
        dc.DrawText(label.text, x, y - size.y / 2);
    }
    // Frequency labels under the single plot rectangle, or under area 2.
    if (area != m_nAreaCount) return;
    // The scroll bar lies directly under the area, so ticks and numbers start below it.
    const int base = r.bottom + GetScrollBarHeight();
    for (const AxisLabel& label : m_FreqLabels) {
        const int x = r.left + label.position;
        dc.DrawLine(x, base, x, base + 3);
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        dc.DrawText(label.text, x - size.x / 2, base + 3 + (m_bPrinting ? 20 : 0));
    }
}

void TTessalPlot::PaintTitle(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!trace || !m_PScaling) return;
    const PlotRect r = Area(area);
    const int y = r.top - m_nReadoutFontHeight - 3;
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    const std::string title = trace->GetTitle();
    const wxSize titleSize = dc.GetTextExtent(wxString::FromUTF8(title));
    // The overall level takes the left end of this row when it is shown, so the title moves out of
    // its way: to the right normally, or to the middle when the density text already has the right
    // end.
    const bool rms = m_POptions->ShowRMSLevel != 0;
    if (m_PScaling->SpectralDensityFlag) {
        const std::string psd = m_PScaling->SpectralDensityType == 0 ? "PSD: Units^2/Hz" : "PSD: Units/sqrt(Hz)";
        dc.DrawText(psd, r.right - dc.GetTextExtent(psd).x, y);
        dc.DrawText(wxString::FromUTF8(title), rms ? (r.left + r.right - titleSize.x) / 2 : r.left, y);
    } else {
        dc.DrawText(wxString::FromUTF8(title), rms ? r.right - titleSize.x : (r.left + r.right - titleSize.x) / 2, y);
    }
}

// Drawn with the dynamic parts because the level changes with the data. It uses the left end of
// the row that PaintTitle keeps free for it.
void TTessalPlot::PaintOverallLevel(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!m_POptions->ShowRMSLevel || !trace || !m_PScaling) return;
    const PlotRect r = Area(area);
    // Summed over the visible bins, so zooming or scrolling changes the level shown.
    const float level =
        trace->GetTotalPower(m_nVisibleStart, m_nVisibleEnd, static_cast<std::int16_t>(AmpScaleType()), -1);
    dc.SetTextForeground(m_bPrinting ? *wxBLACK : *wxWHITE);
    dc.DrawText(OverallLevelText(m_PScaling->StandardWeighting, level), r.left, r.top - m_nReadoutFontHeight - 3);
}

void TTessalPlot::PaintPowerMeterScale(wxDC& dc, int area) {
    const PlotRect r = Area(area);
    const int ppi = m_bPrinting ? dc.GetPPI().x : 0;
    // On the screen the meter lies from 10 to 30 pixels right of the area. On paper it lies from
    // an eighth to a quarter of an inch, which is 37 to 75 pixels at 300 per inch.
    // PaintPowerMeterBars and LivePart repeat these numbers.
    const int left = r.right + (m_bPrinting ? ppi / 8 : 10);
    const int right = r.right + (m_bPrinting ? ppi / 4 : 30);
    const int scroll = GetScrollBarHeight();
    Draw3DFrame(dc, {left - 1, r.top - 1, right + 1, r.bottom + 1 + scroll}, 1);
    if (!m_bPrinting) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(Colour(m_POptions->BackgroundColor)));
        dc.DrawRectangle(left, r.top, right - left, r.Height());
    }
    const wxColour text = m_bPrinting ? *wxBLACK : *wxWHITE;
    dc.SetPen(wxPen(text));
    dc.SetTextForeground(text);
    const int processing = m_PProcessing ? m_PProcessing->ChannelProcessing : 0;
    // The same label set as the area beside it, so a bar can be read against the grid.
    const auto& levels = IsCoherenceArea(processing, area) ? m_CoherenceLabels : m_LevelLabels;
    for (const AxisLabel& label : levels) {
        const int y = r.top + label.position;
        dc.DrawLine(right, y, right + 3, y);
        if (label.text.empty()) continue;
        const wxSize size = dc.GetTextExtent(label.text);
        dc.DrawText(label.text, right + (m_bPrinting ? 60 : 6), y - size.y / 2);
    }
    const char* name = PowerLabel(m_PScaling ? m_PScaling->TotalPowerWeighting : 0);
    dc.DrawText(name, left, r.bottom + scroll + 3 + (m_bPrinting ? 20 : 0));
}

void TTessalPlot::PaintPowerMeterBars(wxDC& dc, int area) {
    const auto& meter = m_Meter[Index(area)];
    // Empty when the area has no trace, or when there was no reading to turn into bars.
    if (!meter) return;
    const PlotRect r = Area(area);
    const int ppi = m_bPrinting ? dc.GetPPI().x : 0;
    // Inside the frame of the scale with 2 pixels free at each side, so from 12 to 28 on the
    // screen.
    const int left = r.right + (m_bPrinting ? ppi / 8 : 10) + 2;
    const int right = r.right + (m_bPrinting ? ppi / 4 : 30) - 2;
    // A printer without colour gets outlines, since filled bars in one colour could not be told
    // apart.
    const bool outlines = m_bPrinting && !IsColorDevice(dc);
    const auto bar = [&](int height, const wxColour& colour) {
        dc.SetPen(wxPen(outlines ? *wxBLACK : colour));
        dc.SetBrush(outlines ? *wxTRANSPARENT_BRUSH : wxBrush(colour));
        // Heights count up from the bottom. With a bottom of 500 and a height of 120, the bar
        // starts at 380 and is 119 high.
        dc.DrawRectangle(left, r.bottom - height, right - left, height - 1);
    };
    // The peak goes first, so the live bar covers its lower part and just the excess shows above.
    if (IsPeakHoldOn()) bar(meter->peak, m_bPrinting ? PrintColour(m_POptions->PeakColor) : Colour(m_POptions->PeakColor));
    bar(meter->live, m_bPrinting ? PrintColour(m_POptions->LineColor) : Colour(m_POptions->LineColor));
}

void TTessalPlot::PaintTraces(wxDC& dc, int area) {
    const auto a = Index(area);
    const PlotRect clip = m_nAreaCount == 1 ? m_Areas.PlotArea : Area(area);
    const bool colour = !m_bPrinting || IsColorDevice(dc);
    const wxColour peak = m_bPrinting ? (colour ? PrintColour(m_POptions->PeakColor) : *wxBLACK)
                                      : Colour(m_POptions->PeakColor);
    const wxColour line = m_bPrinting ? (colour ? PrintColour(m_POptions->LineColor) : *wxBLACK)
                                      : Colour(m_POptions->LineColor);
    const int peakWidth = m_bPrinting ? 4 : (m_POptions->DrawThickPeakHold ? 2 : 1);
    const int lineWidth = m_bPrinting ? 4 : (m_POptions->DrawThickSpectrum ? 2 : 1);
    // On paper the band bars fall through to the polyline code below and are printed as outlines.
    if (!m_bPrinting && IsBandScale() && m_POptions->PlotType == PlotTypeBar) {
        // Band bars are filled on the screen.
        wxDCClipper clipper(dc, ToWxRect(clip));
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (IsPeakHoldOn()) {
            dc.SetBrush(wxBrush(peak));
            for (const PlotRect& bar : BandBarRects(m_PeakPoints[a])) {
                dc.DrawRectangle(bar.left, bar.top, bar.Width() + 1, bar.Height());
            }
        }
        dc.SetBrush(wxBrush(line));
        for (const PlotRect& bar : BandBarRects(m_TracePoints[a])) {
            dc.DrawRectangle(bar.left, bar.top, bar.Width() + 1, bar.Height());
        }
        return;
    }
    // Held values are drawn before the live trace, which therefore stays visible where the two
    // meet.
    if (IsPeakHoldOn()) DrawPolyline(dc, m_PeakPoints[a], peak, peakWidth, clip, 0);
    DrawPolyline(dc, m_TracePoints[a], line, lineWidth, clip, 0);
}

void TTessalPlot::PaintOverlays(wxDC& dc, int area) {
    const auto t = Index(area);
    const PlotRect clip = Area(area);
    const bool colour = !m_bPrinting || IsColorDevice(dc);
    const int width = m_bPrinting ? 4 : (m_POptions->DrawThickOverlays ? 2 : 1);
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const OverlaySlotSettings& slot = m_POptions->Overlays[s];
        if ((area == 1 ? slot.Show1 : slot.Show2) == 0) continue;
        const wxColour c = m_bPrinting ? (colour ? PrintColour(slot.OverlayColor) : *wxBLACK) : Colour(slot.OverlayColor);
        // On paper in black and white slots 1 to 4 are dashed, dotted,
        // dash-dotted and dash-dot-dotted.
        const int style = colour ? 0 : (n < 4 ? n + 1 : 0);
        DrawPolyline(dc, m_POverlayPoints[t][s], c, width, clip, style);
    }
}

// Has two forms. On the screen it names every slot beside its buttons; on paper it lists the shown
// slots with a short sample of each line.
void TTessalPlot::PaintOverlayLegend(wxDC& dc, int area) {
    const PlotRect r = Area(area);
    const auto t = Index(area);
    const int h = m_nReadoutFontHeight;
    // The same calculation that places the real buttons and boxes, so the names stand level with
    // them.
    const OverlayControlsLayout controls = ::LayoutOverlayControls(r, m_Areas.PlotArea, m_POptions->ShowPowerMeter != 0);
    const OverlayLegendLayout legend =
        LayoutOverlayLegend(r, controls, m_Margins.Right, m_POptions->ShowPowerMeter != 0, h);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (!m_bPrinting) {
        // One heading serves both areas.
        if (area == 1) {
            // A copy, so underlining it does not change the shared readout font.
            wxFont underlined = m_hReadoutFont;
            underlined.SetUnderlined(true);
            dc.SetFont(underlined);
            dc.SetTextForeground(*wxWHITE);
            const wxSize size = dc.GetTextExtent("Overlays");
            dc.DrawText("Overlays", legend.heading.x - size.x / 2, legend.heading.y);
            dc.SetFont(m_hReadoutFont);
        }
        for (int n = 0; n < kOverlaySlots; ++n) {
            const auto s = static_cast<std::size_t>(n);
            dc.SetTextForeground(Colour(m_POptions->Overlays[s].OverlayColor));
            dc.DrawText(wxString::FromUTF8(m_OverlayNames[t][s]), legend.rows[s].x, legend.rows[s].y);
        }
        // The column heads, written upwards above the buttons and boxes.
        dc.SetFont(MakePixelFont("Arial", std::max(h - 2, 6)));
        dc.SetTextForeground(*wxWHITE);
        dc.DrawRotatedText("Set", legend.set.x, legend.set.y, 90.0);
        dc.DrawRotatedText("On", legend.on.x, legend.on.y, 90.0);
        dc.SetFont(m_hReadoutFont);
        return;
    }
    // Printed: only the shown slots, each with a short line of its style.
    const wxSize ppi = dc.GetPPI();
    const bool colour = IsColorDevice(dc);
    // Starts level with the first box and moves down 0.15 inch per shown slot, so hidden slots
    // leave no gaps in the printed list.
    int y = controls.showBox[0].top;
    for (int n = 0; n < kOverlaySlots; ++n) {
        const auto s = static_cast<std::size_t>(n);
        const OverlaySlotSettings& slot = m_POptions->Overlays[s];
        if ((area == 1 ? slot.Show1 : slot.Show2) == 0) continue;
        const wxColour c = colour ? PrintColour(slot.OverlayColor) : *wxBLACK;
        const int x = controls.showBox[0].left;
        // The sample lies right of the area, so the clip rectangle is simply made large enough not
        // to cut it off.
        DrawPolyline(dc, {{x + static_cast<int>(0.55 * ppi.x), y + static_cast<int>(0.1 * ppi.y)},
                          {x + static_cast<int>(0.58 * ppi.x), y + static_cast<int>(0.1 * ppi.y)}},
                     c, 4, {0, 0, 100000, 100000}, colour ? 0 : (n == 6 ? 4 : n % 4 + 1));
        dc.SetTextForeground(c);
        dc.DrawText(wxString::FromUTF8(m_OverlayNames[t][s]), x + static_cast<int>(0.6 * ppi.x), y);
        y += static_cast<int>(0.15 * ppi.y);
    }
}

// Draws each enabled marker as a triangle with a stem at the trace's level, with an optional
// framed label. Positions are worked out anew each time, so markers follow the live data.
void TTessalPlot::PaintMarkers(wxDC& dc, int area) {
    SpectralData* trace = TraceOf(area);
    if (!trace || !m_PMarkers) return;
    const PlotRect r = Area(area);
    const LevelScale scale = ScaleOf(area);
    // A single area keeps its positions in set 2, and areas 1 and 2 use sets 0 and 1, so the two
    // layouts do not overwrite each other.
    const int set = m_nAreaCount == 1 ? 2 : (area == 2 ? 1 : 0);
    const bool thick = m_POptions->DrawThickMarkers != 0;
    const wxColour colour = m_bPrinting && !IsColorDevice(dc) ? *wxBLACK : Colour(m_POptions->MarkerColor);
    std::optional<wxDCClipper> clipper;
    // Held in an optional because clipping is wanted on the screen alone. It stays in force to the
    // end of the method and so covers the labels too.
    if (!m_bPrinting) clipper.emplace(dc, ToWxRect(r));
    dc.SetPen(wxPen(colour, (!m_bPrinting && thick) ? 2 : (m_bPrinting ? 2 : 1)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    const int fontHeight = m_nReadoutFontHeight + (thick ? 2 : 0);
    dc.SetFont(MakePixelFont("Arial", fontHeight));
    dc.SetTextForeground(colour);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // Markers sit on the held values when the table asks for it and peak hold is actually running;
    // otherwise they follow the live trace.
    const bool markHeld = m_PMarkers->PeakHoldFlag != 0 && IsPeakHoldOn();
    const bool velocity = area == 1 && IsVelocityDisplay();
    for (int n = 0; n < kMarkers; ++n) {
        const auto i = static_cast<std::size_t>(n);
        if (m_PMarkers->MarkerEnable[i] == 0) continue;
        const float frequency = m_PMarkers->MarkerFreq[i];
        const float value = MarkerValue(*trace, frequency, velocity, markHeld);
        const std::optional<PlotPoint> tip = MarkerTip(m_Columns, r, frequency, value, scale);
        if (!tip) break;  // a logarithmic scale upside down: no more markers
        const std::vector<PlotPoint> triangle = MarkerTriangle(*tip);
        // Written as k + 1 < size because the size is unsigned: subtracting 1 from an empty list
        // would wrap to a huge number.
        for (std::size_t k = 0; k + 1 < triangle.size(); ++k) {
            dc.DrawLine(triangle[k].x, triangle[k].y, triangle[k + 1].x, triangle[k + 1].y);
        }
        const auto stem = MarkerStem(*tip);
        dc.DrawLine(stem.first.x, stem.first.y, stem.second.x, stem.second.y);
        // Remembered from screen painting alone, since printer coordinates would mean nothing
        // there.
        if (!m_bPrinting) m_MarkerPos[static_cast<std::size_t>(set)][i] = *tip;
        const std::string text =
            MarkerLabelText(m_PMarkers->LabelType[i], frequency, value, AmpScaleType() == 1, m_PMarkers->CustomLabel[i]);
        // An empty text is a marker without a label, and it gets no frame either.
        if (text.empty()) continue;
        const wxSize size = dc.GetTextExtent(wxString::FromUTF8(text));
        dc.DrawText(wxString::FromUTF8(text), tip->x - size.x / 2, MarkerLabelTop(*tip, fontHeight));
        const PlotRect frame = MarkerLabelFrame(*tip, fontHeight, size.x, size.y);
        dc.DrawRectangle(frame.left, frame.top, frame.Width(), frame.Height());
        // LivePart reads these frames to include the old label in the next live redraw.
        if (!m_bPrinting) m_MarkerLabelRect[static_cast<std::size_t>(set)][i] = frame;
    }
    // Restores what the painters after this one expect, as the overall level is written next with
    // whatever font is set.
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(m_hReadoutFont);
}

// --- printing ----------------------------------------------------------------------------------

void TTessalPlot::LayoutForPrinter(wxDC& /*dc*/, PrintOptions options, const PrintDevice& device) {
    // Replaces the screen rectangles with ones in printer pixels. Margins are given in inches, and
    // fixed space is added for labels: at 300 pixels per inch a left margin of 1 gives 300 + 225 =
    // 525.
    const int px = device.PixelsPerInch.x;
    const int py = device.PixelsPerInch.y;
    const int width = device.PageSize.x;
    const int height = device.PageSize.y;
    PlotRect plot;
    plot.left = static_cast<int>(px * options.MarginLeft) + static_cast<int>(0.75 * px);
    plot.right = width - static_cast<int>(px * options.MarginRight) - static_cast<int>(1.5 * px);
    plot.top = static_cast<int>(py * options.MarginTop) + static_cast<int>(1.2 * py);
    plot.bottom = height - static_cast<int>(py * options.MarginBottom) - static_cast<int>(0.5 * py);
    m_Areas.PlotArea = plot;
    m_Areas.Area1 = plot;
    m_Areas.Area2 = plot;
    if (m_nAreaCount == 2) {
        // Splits the height into two equal areas with a gap of a fifth of an inch. From 600 to
        // 2600 at 300 per inch, area 1 ends at 1570 and area 2 starts at 1630, each 970 high.
        m_Areas.Area1.bottom = plot.bottom - (plot.bottom - plot.top) / 2 - py / 10;
        m_Areas.Area2.top = plot.top + (plot.bottom - m_Areas.Area1.bottom);
    }
    // Margins that leave no room end the layout here, before tables are built for a width of zero
    // or less.
    if (!m_PSpectrum1 || plot.Width() <= 0 || plot.Height() <= 0) return;
    // The tables, overlays and polylines built from here on are the ones the screen uses too, so
    // the window needs a Recalculate before it can paint properly again. The order is that of
    // Recalculate: columns first, then the curves that depend on them.
    RebuildTables(plot.Width());
    m_nPointCapacity = static_cast<std::size_t>(plot.Width()) * 4;
    LoadOverlays();
    BuildPolylines();
}
