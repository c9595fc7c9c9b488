/*
 * Keeps a plot's picture in a backing bitmap, copies it to the window on paint events, and lays
 * cursors and readouts over the copy, so a mouse drag never redraws the plot itself. Data changes
 * go through the redraw methods, which run the Paint hooks on the backing and invalidate the
 * window; while the plot is hidden they just set a stale flag that a later paint clears. Mouse
 * presses set the tracking state that PaintOverlay reads. Layout comes before anything that uses
 * the plot areas. Printing borrows the same Paint hooks with swapped fonts and restores the screen
 * state afterwards.
 */
#include "plotwindows/PlotBase.h"

#include "widgets/Bitmaps.h"
#include "widgets/FileDialogs.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "plots/PlotText.h"

#include <wx/clipbrd.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>

#include <algorithm>
#include <climits>
#include <array>

namespace {

// The plot windows' control id.
constexpr int kPlotWindowId = 2;


// A cursor drawn from rows of text: 'X' black, '.' white, anything else
// transparent; the hot spot as given.
wxCursor MakeCursor(const std::vector<std::string>& rows, int hotX, int hotY) {
    // The first row sets the width, so no later row may be shorter.
    const int height = static_cast<int>(rows.size());
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    wxImage image(width, height);
    image.InitAlpha();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const char c = rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            // Transparent characters come out black here too; their alpha of 0 below keeps that
            // from showing.
            const unsigned char v = c == '.' ? 255 : 0;
            image.SetRGB(x, y, v, v, v);
            image.SetAlpha(x, y, c == 'X' || c == '.' ? 255 : 0);
        }
    }
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, hotX);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, hotY);
    return wxCursor(image);
}

// Cursor 103: a thin cross 19 x 19, its hot spot at the centre; black with a
// white edge, so it shows on any plot.
wxCursor MakePlotCursor() {
    std::vector<std::string> rows(19, std::string(19, ' '));
    for (int i = 0; i < 19; ++i) {
        // Skipping 8 to 10 leaves the middle 3 x 3 pixels transparent, so the plot point under the
        // hot spot (9, 9) stays visible.
        if (i >= 8 && i <= 10) continue;
        rows[static_cast<std::size_t>(i)][8] = '.';
        rows[static_cast<std::size_t>(i)][10] = '.';
        rows[static_cast<std::size_t>(i)][9] = 'X';
        rows[8][static_cast<std::size_t>(i)] = '.';
        rows[10][static_cast<std::size_t>(i)] = '.';
        rows[9][static_cast<std::size_t>(i)] = 'X';
    }
    return MakeCursor(rows, 9, 9);
}

// Cursor 105: a small cross at the top left with a box outline below right of
// it; hot spot at the cross (4, 4).
wxCursor MakeZoomCursor() {
    std::vector<std::string> rows = {
        "    X           ",
        "    X           ",
        "    X           ",
        "                ",
        "XXX   XXX       ",
        "                ",
        "    X           ",
        "    X XXXXXXXXX ",
        "    X X       X ",
        "      X       X ",
        "      X       X ",
        "      X       X ",
        "      X       X ",
        "      XXXXXXXXX ",
        "                ",
        "                ",
    };
    return MakeCursor(rows, 4, 4);
}

}  // namespace

TPlotBase::TPlotBase() = default;

TPlotBase::~TPlotBase() {
    // A window must not be destroyed while it holds the mouse capture; the toolkit still has it on
    // record.
    if (HasCapture()) ReleaseMouse();
}

bool TPlotBase::CreatePlotWindow(wxWindow* parent, const std::string& title, const wxRect& rect, long style) {
    m_szTitle = title.substr(0, 259);
    // The toolkit then leaves out the background erase, which would flicker. In return
    // OnPaintEvent has to cover the whole client area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxWindow::Create(parent, kPlotWindowId, rect.GetPosition(), rect.GetSize(), style | wxBORDER_NONE,
                          wxString::FromUTF8(m_szTitle))) {
        // Returns before the handlers are bound, so a failed window gets no events from here.
        return false;
    }
    SetBackgroundColour(ToWxColour(kPlotBackgroundColor));
    Bind(wxEVT_PAINT, &TPlotBase::OnPaintEvent, this);
    Bind(wxEVT_SIZE, &TPlotBase::OnSizeEvent, this);
    Bind(wxEVT_SHOW, &TPlotBase::OnShowEvent, this);
    Bind(wxEVT_LEFT_DOWN, &TPlotBase::OnLeftDownEvent, this);
    Bind(wxEVT_LEFT_UP, &TPlotBase::OnLeftUpEvent, this);
    Bind(wxEVT_MOTION, &TPlotBase::OnMotionEvent, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TPlotBase::OnCaptureLost, this);
    return true;
}

// --- operations of the frame ---

void TPlotBase::UpdateColors() {
    SetBackgroundColour(ToWxColour(kPlotBackgroundColor));
    Refresh(false);
}

void TPlotBase::Recalculate() {
    // The order matters: the scroll bar is placed along the plot area just laid out, and the
    // visible range is checked after UpdateScrollRange has run.
    LayoutPlotAreas();
    UpdateScrollBar();
    ValidateVisibleRange();
}

void TPlotBase::RefreshData(float /*timeOfDay*/) {
    RedrawPlot();
    // Paints at once instead of waiting for the event loop, so new data is on screen when this
    // returns.
    Update();
}

void TPlotBase::MarkRunning() {
    m_bStopped = false;
    // Invalidates the watermark's rectangle alone; the backing picture is not redrawn here.
    RefreshRect(ToWxRect(m_rcWatermark), true);
}

void TPlotBase::MarkStopped() {
    m_bStopped = true;
    RefreshRect(ToWxRect(m_rcWatermark), true);
}

// --- layout ---

void TPlotBase::InitPlotWindow() {
    // The window must exist by now: the cursor, the client size and the scroll bar's parent all
    // depend on it.
    m_hPlotCursor = MakePlotCursor();
    m_hTrackCursor = wxCursor(wxCURSOR_BLANK);
    m_hArrowCursor = wxCursor(wxCURSOR_ARROW);
    m_hZoomCursor = MakeZoomCursor();
    // This height is also the key by which GetSceneFonts knows whether its fonts still fit.
    m_nReadoutFontHeight = 15;
    m_hReadoutFont = MakePixelFont("Arial", m_nReadoutFontHeight);
    SetPlotCursor(m_hArrowCursor);
    PlaceWatermark();
    Recalculate();
}

// The leading :: reaches the free function; without it the name would find this member again.
void TPlotBase::LayoutPlotAreas() {
    const wxSize size = GetClientSize();
    ::LayoutPlotAreas({0, 0, size.x, size.y}, m_Margins, GetScrollBarHeight(), m_nPlotAreas, m_Areas);
}

// The height depends on both flags, so the areas must be laid out again after either changes, as
// ShowScrollBar, HideScrollBar and Print do.
int TPlotBase::GetScrollBarHeight() const { return ::GetScrollBarHeight(m_bScrollBarShown, m_bPrinting); }

void TPlotBase::UpdateScrollBar() {
    // Runs first because a derived plot can set m_nScrollMax here, which the lines below read.
    UpdateScrollRange();
    const PixelRect& plot = m_Areas.PlotArea;
    // The bar is made on the first call and is a child of this window, which destroys it; nothing
    // here deletes it. A width of at least 1 keeps it valid in a very narrow window.
    if (m_PScrollBar == nullptr) {
        m_PScrollBar = new wxScrollBar(this, IDC_PLOT_SCROLLBAR, wxPoint(plot.left, plot.bottom),
                                       wxSize(std::max(plot.Width(), 1), kPlotScrollBarHeight), wxSB_HORIZONTAL);
        m_PScrollBar->Hide();
    } else {
        m_PScrollBar->SetSize(plot.left, plot.bottom, std::max(plot.Width(), 1), kPlotScrollBarHeight);
    }
    // Positions 0..m_nScrollMax, a thumb of one position.
    const int position = std::clamp(m_PScrollBar->GetThumbPosition(), 0, std::max(m_nScrollMax, 0));
    // The range is one more than the last position: with m_nScrollMax 10 it is 11 and the thumb
    // moves over 0..10; with 0 it is 1 and the thumb cannot move. A position beyond a shrunken
    // range has been pulled back above.
    m_PScrollBar->SetScrollbar(position, 1, std::max(m_nScrollMax, 0) + 1, 1, true);
}

void TPlotBase::ShowScrollBar() {
    if (m_bScrollBarShown) return;
    m_bScrollBarShown = true;
    if (m_PScrollBar != nullptr) m_PScrollBar->Show();
    // The flag is already set, so this layout reserves the bar's height.
    LayoutPlotAreas();
    UpdateScrollBar();
    Refresh(false);
}

void TPlotBase::HideScrollBar() {
    if (!m_bScrollBarShown) return;
    m_bScrollBarShown = false;
    if (m_PScrollBar != nullptr) m_PScrollBar->Hide();
    LayoutPlotAreas();
    UpdateScrollBar();
    Refresh(false);
}

void TPlotBase::SetPlotAreaCount(int n) {
    // Other counts are ignored and the old one stays. The areas themselves change at the next
    // layout, while HitTestPlotArea uses the new count right away.
    if (n == 1 || n == 2) m_nPlotAreas = n;
}

void TPlotBase::PlaceWatermark() {
    const wxBitmap logo = LoadBitmapResource("WATERMARK_LOGO");
    // Derived from the plot area, so it has to be placed again after a layout that moves the area,
    // as OnSizeEvent does.
    m_rcWatermark = WatermarkRect(m_Areas.PlotArea, GetBitmapWidth(&logo), GetBitmapHeight(&logo));
}

PixelRect TPlotBase::HitTestPlotArea(PlotPoint point) const { return ::HitTestPlotArea(m_Areas, m_nPlotAreas, point); }

void TPlotBase::ValidateVisibleRange() {}
void TPlotBase::UpdateScrollRange() {}
// The base just leaves zoom mode. While m_bZoomSelect stays non-zero, the next press in a plot
// area starts another selection.
void TPlotBase::ZoomToRect(const PixelRect& /*rect*/) { m_bZoomSelect = 0; }

// Ends zoom mode as well as dropping the rectangle, so code that starts a zoom drag resets
// m_rcZoom directly instead.
void TPlotBase::ClearZoomRect() {
    m_rcZoom = {};
    m_bZoomSelect = 0;
}

void TPlotBase::TrackZoomRect(int x, int /*y*/) {
    const PixelRect& plot = m_Areas.PlotArea;
    // A left edge of 0 means no selection has begun. The first call fixes the left edge and the
    // full plot height, later ones move just the right edge: a press at 100 gives 100..101, a move
    // to 180 gives 100..180. Dragging left puts right before left, so readers normalise it.
    if (m_rcZoom.left == 0) {
        const int start = std::clamp(x, plot.left, plot.right);
        m_rcZoom = {start, plot.top, start + 1, plot.bottom};
    } else {
        m_rcZoom.right = x;
    }
}

// --- drawing ---

void TPlotBase::PaintBackground(wxDC& /*dc*/, int /*flag*/, const PixelRect& /*client*/) {}
void TPlotBase::PaintLabels(wxDC& /*dc*/, int /*flag*/, const PixelRect& /*client*/) {}
void TPlotBase::PaintExtras(wxDC& /*dc*/, int /*flag*/, const PixelRect& /*client*/) {}

void TPlotBase::Paint(wxDC& dc, int flag, const PixelRect& clip) {
    PaintBackground(dc, flag, clip);
    PaintLabels(dc, flag, clip);
}

void TPlotBase::BeginCursorDraw(wxDC& /*dc*/) {}
void TPlotBase::EndCursorDraw(wxDC& /*dc*/) {}

const SceneFonts& TPlotBase::GetSceneFonts() {
    // Fonts are rebuilt when the readout height changes. Printing changes it, so scene fonts are
    // made for the page, and again for the screen at their next use.
    if (m_nSceneFontHeight != m_nReadoutFontHeight) {
        m_SceneFonts = MakeSceneFonts(m_nReadoutFontHeight);
        m_nSceneFontHeight = m_nReadoutFontHeight;
    }
    return m_SceneFonts;
}

// This is false as well when a parent window is hidden, for example on a page that is not in
// front.
bool TPlotBase::IsDrawingShown() const { return IsShownOnScreen(); }

void TPlotBase::RedrawPlot() {
    // Hidden plots cost no drawing: however many updates arrive, the flag leads to a single whole
    // redraw when the picture is next needed.
    if (!IsDrawingShown()) {
        m_bPictureStale = true;
        return;
    }
    DrawWholePicture();
    Refresh(false);
}

void TPlotBase::DrawWholePicture() {
    const wxSize size = GetClientSize();
    // A bitmap cannot have a zero side. The stale flag stays as it was, so the picture is still
    // drawn once there is room.
    if (size.x <= 0 || size.y <= 0) return;
    // The bitmap is reused while the client size is unchanged.
    if (!m_Backing.IsOk() || m_Backing.GetSize() != size) m_Backing = wxBitmap(size, 24);
    m_bPictureStale = false;
    wxMemoryDC dc(m_Backing);
    DisableAntialiasing(dc);
    dc.SetBackground(wxBrush(ToWxColour(kPlotBackgroundColor)));
    dc.Clear();
    Paint(dc, 1, {0, 0, size.x, size.y});
}

// Brings the picture up to date even for a hidden plot. The reference is to the member, which
// hiding the window empties; with no client area it may be invalid, so callers test IsOk.
const wxBitmap& TPlotBase::GetCurrentPlotBitmap() {
    if (m_bPictureStale || !m_Backing.IsOk() || m_Backing.GetSize() != GetClientSize()) DrawWholePicture();
    return m_Backing;
}

// True means the backing is current and may be drawn on. On false the caller has nothing left to
// do: the plot is either hidden and marked stale, or has just been redrawn whole.
bool TPlotBase::CanDrawPartsNow() {
    if (!IsDrawingShown()) {
        m_bPictureStale = true;
        return false;
    }
    if (m_bPictureStale || !m_Backing.IsOk() || m_Backing.GetSize() != GetClientSize()) {
        RedrawPlot();
        return false;
    }
    return true;
}

// A part that lies wholly outside comes back with its edges crossed, so callers test IsEmpty. In
// an 800 x 600 client, {-5, 10, 50, 700} becomes {0, 10, 50, 600}.
PixelRect TPlotBase::WithinClient(const PixelRect& part) const {
    const wxSize size = GetClientSize();
    return {std::max(part.left, 0), std::max(part.top, 0), std::min(part.right, size.x), std::min(part.bottom, size.y)};
}

void TPlotBase::RedrawPlotPart(const PixelRect& part) {
    if (!CanDrawPartsNow()) return;
    const PixelRect r = WithinClient(part);
    if (r.IsEmpty()) return;
    {
        // The inner block ends this DC, and with it the hold on the bitmap, before a paint event
        // needs to draw from the same bitmap.
        wxMemoryDC dc(m_Backing);
        DisableAntialiasing(dc);
        dc.SetClippingRegion(ToWxRect(r));
        Paint(dc, 1, r);
        dc.DestroyClippingRegion();
    }
    RefreshRect(ToWxRect(r), false);
}

// Runs Paint once for all the parts together, where RedrawPlotPart would run it for each.
void TPlotBase::RedrawPlotParts(const std::vector<PixelRect>& parts) {
    if (!CanDrawPartsNow()) return;
    std::vector<PixelRect> inside;
    inside.reserve(parts.size());
    // Starts inside out so that the first part sets all four edges. {10, 10, 20, 20} and {100, 50,
    // 120, 60} give {10, 10, 120, 60}.
    PixelRect box{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    for (const PixelRect& part : parts) {
        const PixelRect r = WithinClient(part);
        if (r.IsEmpty()) continue;
        inside.push_back(r);
        box = {std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
    }
    if (inside.empty()) return;
    {
        wxMemoryDC dc(m_Backing);
        DisableAntialiasing(dc);
        // No clipping is set and the box also spans the gaps between parts, so this list is how
        // Paint code can tell the parts from the gaps. It points to a local and must be cleared
        // before the return.
        m_pPartsBeingDrawn = &inside;
        Paint(dc, 1, box);
        m_pPartsBeingDrawn = nullptr;
    }
    // The gaps are not invalidated; whatever Paint drew there is not copied by these calls.
    for (const PixelRect& r : inside) RefreshRect(ToWxRect(r), false);
}

// Adds to the current picture without running Paint. A later whole redraw starts from a cleared
// bitmap, so Paint must be able to draw the same content or it disappears.
void TPlotBase::DrawOnPlot(const PlotScene& scene, const PixelRect& changed) {
    if (!CanDrawPartsNow()) return;
    if (changed.IsEmpty()) return;
    {
        wxMemoryDC dc(m_Backing);
        dc.SetClippingRegion(ToWxRect(changed));
        DrawPlotScene(dc, scene, GetSceneFonts());
        dc.DestroyClippingRegion();
    }
    RefreshRect(ToWxRect(changed), false);
}

void TPlotBase::Draw3DFrame(wxDC& dc, const PixelRect& rect, int penWidth) {
    // Light below and right, shadow above and left make the frame look sunken; on paper both are
    // black.
    const wxColour light = m_bPrinting ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT);
    const wxColour shadow = m_bPrinting ? *wxBLACK : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    dc.SetPen(wxPen(light, penWidth));
    // A line omits its end point, and each of the four starts where another ends, so every corner
    // is drawn once.
    dc.DrawLine(rect.left, rect.bottom, rect.right, rect.bottom);
    dc.DrawLine(rect.right, rect.bottom, rect.right, rect.top);
    dc.SetPen(wxPen(shadow, penWidth));
    dc.DrawLine(rect.right, rect.top, rect.left, rect.top);
    dc.DrawLine(rect.left, rect.top, rect.left, rect.bottom);
}

void TPlotBase::FormatAxisNumber(float value, char* output, std::size_t size) {
    ::FormatAxisNumber(value, output, size);
}

void TPlotBase::OnPaintEvent(wxPaintEvent& /*event*/) {
    // A paint handler has to create this DC even if it draws nothing; otherwise the system may
    // keep asking for a repaint.
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    // A picture left behind while the plot was hidden is drawn whole now.
    if (m_bPictureStale || !m_Backing.IsOk() || m_Backing.GetSize() != size) DrawWholePicture();
    if (m_Backing.IsOk()) {
        // Only the damaged part is copied: a live update damages a few small
        // areas, and copying the whole backing for them cost more than
        // drawing them.
        const wxRegion& damaged = GetUpdateRegion();
        const bool partial = !damaged.IsEmpty() && damaged.GetBox() != wxRect(size);
        if (partial) dc.SetDeviceClippingRegion(damaged);
        dc.DrawBitmap(m_Backing, 0, 0, false);
        // Lifted before the overlay, whose own clipping regions would otherwise be cut by this
        // one.
        if (partial) dc.DestroyClippingRegion();
    } else {
        // Without a backing the area is cleared here, since the background style leaves out the
        // erase.
        dc.SetBackground(wxBrush(ToWxColour(kPlotBackgroundColor)));
        dc.Clear();
    }
    DisableAntialiasing(dc);
    PaintOverlay(dc);
}

void TPlotBase::OnShowEvent(wxShowEvent& event) {
    event.Skip();
    // A hidden plot keeps no picture: the next paint draws it at the size
    // the plot has then.
    if (!event.IsShown()) {
        // Frees the bitmap's memory for as long as the plot is hidden.
        m_Backing = wxNullBitmap;
        m_bPictureStale = true;
    }
}

void TPlotBase::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    // The backing is not redrawn here: its size no longer matches the client, and OnPaintEvent
    // takes that as the sign to draw it whole.
    Recalculate();
    PlaceWatermark();
    Refresh(false);
}

// --- cursors and readouts, drawn over the picture ---

void TPlotBase::PaintOverlay(wxDC& dc) {
    // The two cursor hooks enclose every overlay paint, whether or not a drag is going on.
    BeginCursorDraw(dc);
    if (m_bZoomSelect != 0 && m_bTracking != 0 && !m_rcZoom.IsEmpty()) {
        // The zoom rectangle's outline, clipped to the plot area.
        const PixelRect& clip = m_Areas.PlotArea;
        dc.SetClippingRegion(ToWxRect(clip));
        dc.SetPen(wxPen(*wxWHITE, 1));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        const PixelRect zoom = m_rcZoom.Normalized();
        dc.DrawRectangle(zoom.left, zoom.top, std::max(zoom.Width(), 1), zoom.Height());
        dc.DestroyClippingRegion();
    } else if (m_bTracking != 0) {
        DrawCursorLines(dc);
        const PixelRect area = m_rcPressedArea;
        const PlotPoint p = m_ptLastCursor;
        // A press resets the point to (0, 0), so a zero coordinate counts as no cursor position
        // and no labels are drawn.
        if (p.x != 0 && p.y != 0) {
            DrawReadoutLabel(dc, XReadoutLabelRect(area, p, m_nXLabelWidth, m_nXLabelHeight),
                             FormatReadout(m_fCursorX, m_nXReadoutFormat, m_szXUnits));
            // The plain cursor in DrawCursorLines leaves out its horizontal line by the same test.
            if (m_nSeriesIndex != 5) {
                DrawReadoutLabel(dc, YReadoutLabelRect(area, p, m_nYLabelWidth, m_nYLabelHeight),
                                 FormatReadout(m_fCursorY, m_nYReadoutFormat, m_szYUnits));
            }
        }
    }
    EndCursorDraw(dc);
}

void TPlotBase::DrawCursorLines(wxDC& dc) {
    const PixelRect area = m_rcPressedArea;
    const PlotPoint p = m_ptLastCursor;
    dc.SetClippingRegion(ToWxRect(area));
    dc.SetPen(wxPen(*wxWHITE, 1));
    // Lines leave out their end point, as on the plots' own drawings.
    const auto vertical = [&](int x) { dc.DrawLine(x, area.top, x, area.bottom - 1); };
    const auto horizontal = [&](int y) { dc.DrawLine(area.left, y, area.right - 1, y); };
    // Sideband mode draws its own pair of crossing lines below instead of this cross.
    if (m_bSidebandCursors == 0) {
        if (m_nSeriesIndex != 5) horizontal(p.y);
        vertical(p.x);
    }
    const int orientation = GetCursorOrientation();
    if (m_bHarmonicCursors != 0) {
        const int last = LastHarmonicCursor(GetHarmonicCount(p));
        // Starts at 2 because the cursor itself stands on the first. A last number below 2 draws
        // nothing.
        for (int k = 2; k <= last; ++k) {
            const PlotPoint offset = GetHarmonicOffset(k, p);
            // Offsets count from the area's left edge and, for horizontal lines, upwards from its
            // bottom. With left 60 an offset of 200 gives x 260; with bottom 400 an offset of 150
            // gives y 250.
            if (orientation == 0) vertical(area.left + offset.x);
            if (orientation == 1) horizontal(area.bottom - offset.y);
        }
    }
    if (m_bSidebandCursors != 0) {
        if (orientation == 0) {
            // One line stays at the anchor where the button went down; the other follows the
            // cursor across it.
            vertical(m_ptAnchor.x);
            horizontal(p.y);
        } else if (orientation == 1) {
            horizontal(m_ptAnchor.y);
            vertical(p.x);
        }
        // Each step draws one line of a pair on either side, both worked out from the anchor and
        // the present cursor.
        for (int k = 1; k <= kSidebandPairs; ++k) {
            const PlotPoint lower = GetLowerSidebandOffset(k, m_ptAnchor, p);
            const PlotPoint upper = GetUpperSidebandOffset(k, m_ptAnchor, p);
            if (orientation == 0) {
                vertical(area.left + lower.x);
                vertical(area.left + upper.x);
            } else if (orientation == 1) {
                horizontal(area.bottom - lower.y);
                horizontal(area.bottom - upper.y);
            }
        }
    }
    if (m_bDeltaCursor != 0 && m_bSidebandCursors == 0) dc.DrawLine(m_ptAnchor.x, m_ptAnchor.y, p.x, p.y);
    dc.DestroyClippingRegion();
}

void TPlotBase::DrawReadoutLabel(wxDC& dc, const PixelRect& rect, const std::string& text) {
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(ToWxRect(rect));
    // The fallback serves a window whose readout font has not been made yet.
    dc.SetFont(m_hReadoutFont.IsOk() ? m_hReadoutFont : *wxNORMAL_FONT);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const wxString s = wxString::FromUTF8(text);
    const wxSize extent = dc.GetTextExtent(s);
    // Centres the text: in a label at 100, 60 wide, a text 40 wide starts at 100 + 30 - 20 = 110.
    // A wider text runs over both sides, as nothing clips it.
    dc.DrawText(s, rect.left + rect.Width() / 2 - extent.x / 2, rect.top + 1);
}

// --- mouse ---

int TPlotBase::KeyFlags(const wxMouseEvent& event) {
    return (event.ControlDown() ? kControlKey : 0) | (event.ShiftDown() ? kShiftKey : 0);
}

void TPlotBase::SetPlotCursor(const wxCursor& cursor) {
    if (cursor.IsOk()) SetCursor(cursor);
}

PlotPoint TPlotBase::HoldToPressedArea(PlotPoint point) const {
    const PixelRect& a = m_rcPressedArea;
    // An empty area would give std::clamp a lower bound above its upper one, which is undefined.
    if (a.IsEmpty()) return point;
    // Right and bottom are exclusive: an area from 50 to 450 holds x to 50..449.
    return {std::clamp(point.x, a.left, a.right - 1), std::clamp(point.y, a.top, a.bottom - 1)};
}

// The base answers of this group make a plot without overrides read 0 and have no harmonics.
float TPlotBase::GetXValueAt(PlotPoint /*point*/) { return 0.0f; }
float TPlotBase::GetYValueAt(PlotPoint /*point*/) { return 0.0f; }
std::uint16_t TPlotBase::GetHarmonicCount(PlotPoint /*point*/) { return 0; }
PlotPoint TPlotBase::GetHarmonicOffset(int /*n*/, PlotPoint /*point*/) { return {}; }
PlotPoint TPlotBase::GetLowerSidebandOffset(int /*n*/, PlotPoint /*anchor*/, PlotPoint /*point*/) { return {}; }
PlotPoint TPlotBase::GetUpperSidebandOffset(int /*n*/, PlotPoint /*anchor*/, PlotPoint /*point*/) { return {}; }
int TPlotBase::GetCursorOrientation() { return 0; }
// An override may move the point. Callers therefore snap first and read the values at the moved
// point.
void TPlotBase::SnapCursorToTrace(PlotPoint& /*point*/) {}
void TPlotBase::LayoutForPrinter(wxDC& /*dc*/, PrintOptions /*options*/, const PrintDevice& /*device*/) {}

void TPlotBase::GetSelectionRange(float& start, float& end) {
    start = 0.0f;
    end = 0.0f;
}

void TPlotBase::OnLButtonDown(int keys, PlotPoint point) {
    // Old modes are dropped before the hit test, so a press outside the plot areas also leaves no
    // drag or cursor behind.
    m_bDeltaCursor = m_bHarmonicCursors = m_bSidebandCursors = 0;
    m_bTracking = 0;
    m_ptLastCursor = {};
    const PixelRect area = HitTestPlotArea(point);
    if (!area.Contains(point)) return;
    // The whole drag is held to this area, even when the mouse crosses into the second one.
    m_rcPressedArea = area;
    if (m_bZoomSelect != 0) {
        m_rcZoom = {};
        // Capture keeps the moves and the release coming when the mouse leaves the window.
        // Capturing twice is an error in the toolkit, hence the test.
        if (!HasCapture()) CaptureMouse();
        TrackZoomRect(point.x, point.y);
        m_bTracking = 1;
        SetPlotCursor(m_hZoomCursor);
        Refresh(false);
        return;
    }
    m_bTracking = 1;
    const bool control = (keys & kControlKey) != 0;
    const bool shift = (keys & kShiftKey) != 0;
    // Both keys must be tested first; the Control branch would otherwise take this case.
    if (control && shift) {
        m_bSidebandCursors = 1;
    } else if (control) {
        m_bDeltaCursor = 1;
    } else if (shift) {
        m_bHarmonicCursors = 1;
    }
    ClearZoomRect();
    SetPlotCursor(m_hTrackCursor);
    if (!HasCapture()) CaptureMouse();
    SnapCursorToTrace(point);
    m_fCursorX = GetXValueAt(point);
    m_fCursorY = GetYValueAt(point);
    if (m_bDeltaCursor != 0 || m_bSidebandCursors != 0) {
        // The anchor is the snapped point. Readouts in these two modes are differences from it, so
        // they start at 0.
        m_ptAnchor = point;
        m_fAnchorX = m_fCursorX;
        m_fAnchorY = m_fCursorY;
        m_fCursorX = 0.0f;
        m_fCursorY = 0.0f;
    }
    m_ptLastCursor = point;
    Refresh(false);
}

void TPlotBase::OnPlotMouseMove(int /*keys*/, PlotPoint point) {
    if (m_bZoomSelect != 0 && m_bTracking != 0) {
        SetPlotCursor(m_hZoomCursor);
        const PlotPoint held = HoldToPressedArea(point);
        TrackZoomRect(held.x, held.y);
        Refresh(false);
        return;
    }
    if (m_bTracking != 0 || m_bDeltaCursor != 0) {
        PlotPoint held = HoldToPressedArea(point);
        SetPlotCursor(m_hTrackCursor);
        SnapCursorToTrace(held);
        const bool relative = m_bDeltaCursor != 0 || m_bSidebandCursors != 0;
        // With the anchor at 1000 and the cursor at 1250, a relative readout shows 250.
        m_fCursorX = GetXValueAt(held) - (relative ? m_fAnchorX : 0.0f);
        m_fCursorY = GetYValueAt(held) - (relative ? m_fAnchorY : 0.0f);
        m_ptLastCursor = held;
        Refresh(false);
        return;
    }
    const bool inside = HitTestPlotArea(point).Contains(point);
    if (m_bZoomSelect != 0) {
        SetPlotCursor(m_hZoomCursor);
    } else {
        // With no drag going on, a move changes just the cursor's shape.
        SetPlotCursor(inside ? m_hPlotCursor : m_hArrowCursor);
    }
}

void TPlotBase::OnLButtonUp(int /*keys*/, PlotPoint point) {
    if (m_bZoomSelect != 0) {
        if (m_bTracking != 0) {
            const PlotPoint held = HoldToPressedArea(point);
            TrackZoomRect(held.x, held.y);
            // Copied before the drag ends, because ZoomToRect may clear m_rcZoom. A click without
            // movement gives a width of 0: the press at 100 makes 100..101 and the release sets
            // right back to 100, so overrides must accept that.
            const PixelRect rect = m_rcZoom.Normalized();
            // Capture and tracking end before the hook, so whatever it redraws no longer shows the
            // selection.
            EndDrag();
            ZoomToRect(rect);
        }
        SetPlotCursor(m_hPlotCursor);
    } else {
        // Every release ends a drag, inside the area or not.
        EndDrag();
        SetPlotCursor(m_hPlotCursor);
    }
    m_bDeltaCursor = m_bHarmonicCursors = m_bSidebandCursors = 0;
    Refresh(false);
}

void TPlotBase::EndDrag() {
    m_bTracking = 0;
    // Releasing a capture the window does not hold is an error in the toolkit.
    if (HasCapture()) ReleaseMouse();
}

void TPlotBase::OnLeftDownEvent(wxMouseEvent& event) {
    OnLeftButtonDown(KeyFlags(event), {event.GetX(), event.GetY()});
    // Default handling of the press is what gives the window the keyboard focus.
    event.Skip();
}

void TPlotBase::OnLeftUpEvent(wxMouseEvent& event) {
    OnLeftButtonUp(KeyFlags(event), {event.GetX(), event.GetY()});
    event.Skip();
}

void TPlotBase::OnMotionEvent(wxMouseEvent& event) {
    OnPlotMouseMove(KeyFlags(event), {event.GetX(), event.GetY()});
    event.Skip();
}

// The toolkit demands this handler of a window that captures the mouse. The capture is already
// gone, so it is not released here.
void TPlotBase::OnCaptureLost(wxMouseCaptureLostEvent& /*event*/) {
    // Another window took the mouse: the drag ends as a release would end it.
    m_bTracking = 0;
    m_bDeltaCursor = m_bHarmonicCursors = m_bSidebandCursors = 0;
    // The selection is dropped without zooming, but zoom mode stays on for another try.
    if (m_bZoomSelect != 0) m_rcZoom = {};
    Refresh(false);
}

// --- copy, export and printing ---

bool TPlotBase::CopyBitmapToClipboard() {
    if (!GetCurrentPlotBitmap().IsOk()) return false;
    // The tool strip is cut off the top, but at least one row remains. A strip of 30 on an 800 x
    // 600 picture leaves 800 x 570.
    const int strip = std::clamp(m_Margins.ToolStripHeight, 0, m_Backing.GetHeight() - 1);
    const wxBitmap copy = m_Backing.GetSubBitmap(wxRect(0, strip, m_Backing.GetWidth(), m_Backing.GetHeight() - strip));
    // Opening fails while another program holds the clipboard.
    if (!wxTheClipboard->Open()) return false;
    wxTheClipboard->Clear();
    // The clipboard takes ownership of the data object, so it is not deleted here.
    const bool ok = wxTheClipboard->SetData(new wxBitmapDataObject(copy));
    wxTheClipboard->Close();
    return ok;
}

// Uses the backing as it stands; SaveAsBitmap brings it up to date first. Without one the result
// is plain background.
wxBitmap TPlotBase::MakeExportBitmap() const {
    const wxSize size = GetClientSize();
    const int w = std::max(size.x, 1);
    const int s = m_Margins.ToolStripHeight;
    // One row more than the picture below the strip: height 600 and strip 30 give 571, with the
    // picture in rows 1..570.
    const int h = std::max(size.y - s + 1, 1);
    wxBitmap bitmap(w, h, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(ToWxColour(kPlotBackgroundColor)));
    dc.Clear();
    if (m_Backing.IsOk()) {
        // The picture below the tool strip, one row down.
        wxMemoryDC source;
        // Selecting as a source leaves the bitmap unmodified, which this const method needs.
        source.SelectObjectAsSource(m_Backing);
        dc.Blit(0, 1, w, h - 1, &source, 0, s);
    }
    DisableAntialiasing(dc);
    dc.SetPen(wxPen(ToWxColour(kPlotBackgroundColor), 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // An outline in the background colour, one pixel wide, covers the outermost pixels on all four
    // sides.
    dc.DrawRectangle(0, 0, w, h);
    // Frees the bitmap from the DC before it is handed to the caller.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// Without a path the user is asked, and a cancelled dialog returns false with no message.
bool TPlotBase::SaveAsBitmap(const std::filesystem::path* path) {
    std::filesystem::path file;
    if (path != nullptr) {
        file = *path;
    } else {
        wxFileDialog dialog(this, "Select Bitmap File", wxEmptyString, "*.bmp", "Bitmap Files (*.bmp)|*.bmp",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        const std::optional<std::filesystem::path> chosen = ShowFileDialogForName(dialog);
        if (!chosen) return false;
        file = *chosen;
        if (file.extension().empty()) file += ".bmp";
    }
    const std::string text = file.string();
    if (text.empty()) return false;
    if (text.size() > kMaxBitmapPath) {
        platform::ShowMessageBox(platform::Format(kBitmapPathTooLongText, text.c_str()), "Vantorel",
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        return false;
    }
    // Called for its effect: MakeExportBitmap then copies a current picture, even if the plot is
    // hidden.
    GetCurrentPlotBitmap();
    // The failure is reported here, not by the toolkit's own log window.
    const bool ok = WriteImageFile(MakeExportBitmap().ConvertToImage(), file, wxBITMAP_TYPE_BMP);
    // A caller that gave its own path gets just the false result, with no message box.
    if (!ok && path == nullptr) {
        platform::ShowMessageBox(platform::Format(kBitmapNotSavedText, text.c_str()), "Vantorel",
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    }
    return ok;
}

void TPlotBase::Print(wxDC& dc, const PrintOptions& options, bool pageLayout, std::int16_t position) {
    // Takes page size and resolution from the DC itself; the other overload lets the caller state
    // them separately.
    Print(dc, options, pageLayout, position, PrintDevice{dc.GetSize(), dc.GetPPI()});
}

void TPlotBase::Print(wxDC& dc, const PrintOptions& options, bool /*pageLayout*/, std::int16_t /*position*/,
                      const PrintDevice& device) {
    const PrintPageGeometry page = LayoutPrintedPlot(device.PageSize.x, device.PageSize.y, device.PixelsPerInch.x,
                                                     device.PixelsPerInch.y, options);
    // Margins that leave no width or height print nothing.
    if (!page.IsPrintable()) return;
    const PixelRect& f = page.Frame;
    // The first corner is repeated at the end to close the frame.
    const wxPoint frame[] = {{f.left, f.top}, {f.right, f.top}, {f.right, f.bottom}, {f.left, f.bottom},
                             {f.left, f.top}};
    dc.DrawLines(5, frame);

    const wxFont screenFont = m_hReadoutFont;
    const int screenHeight = m_nReadoutFontHeight;
    m_hReadoutFont = MakePixelFont("Arial", page.ReadoutFontHeight);
    m_nReadoutFontHeight = page.ReadoutFontHeight;
    // Set before the layout and the drawing, since the scroll bar's height and the frame colours
    // depend on it.
    m_bPrinting = true;
    LayoutForPrinter(dc, options, device);
    Paint(dc, 1, {0, 0, device.PageSize.x, device.PageSize.y});
    m_bPrinting = false;
    m_hReadoutFont = screenFont;
    m_nReadoutFontHeight = screenHeight;
    // Lays out for the screen again, after the flag and fonts are back, because LayoutForPrinter
    // may have changed the areas.
    Recalculate();
    Refresh(false);
}
