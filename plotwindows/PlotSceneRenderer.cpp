/*
 * Turns the steps of a plot scene into wxDC calls. DrawPlotScene walks the items in order and
 * hands each to the Draw overload for its type; texts take their own branch because they can also
 * report where they landed. The overloads set whatever pen, brush, font or text colours they need
 * and do not put them back. DrawPlotScene therefore saves these settings before the first item and
 * restores them after the last.
 */
#include "plotwindows/PlotSceneRenderer.h"

#include "widgets/Bitmaps.h"

#include <wx/control.h>
#include <wx/dcclient.h>

#include <algorithm>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// One step along a line toward its start: the device draws end points, the
// plots' lines leave them out.
wxPoint StepBack(PlotPoint from, PlotPoint to) {
    // Each difference of comparisons gives -1, 0 or 1, the direction of travel on that axis. A
    // line from (10,5) to (20,5) ends at (19,5), and one from (10,5) to (20,8) ends at (19,7).
    const int dx = (to.x > from.x) - (to.x < from.x);
    const int dy = (to.y > from.y) - (to.y < from.y);
    return {to.x - dx, to.y - dy};
}

// Widths below 1 are raised to 1, so a width of 0 still gives a one-pixel pen.
wxPen MakePen(COLORREF color, int width, ScenePen style) {
    wxPen pen(ToWxColour(color), std::max(width, 1));
    switch (style) {
    case ScenePen::Dot: {
        // 1 on, 2 off, as a cosmetic dotted pen draws.
        static const wxDash dots[] = {1, 2};
        pen.SetStyle(wxPENSTYLE_USER_DASH);
        // The pen keeps the pointer and does not copy the dashes, so the array has to be static to
        // outlive this call.
        pen.SetDashes(2, dots);
        break;
    }
    case ScenePen::DashDotDot: {
        static const wxDash dashes[] = {9, 6, 3, 6, 3, 6};
        pen.SetStyle(wxPENSTYLE_USER_DASH);
        pen.SetDashes(6, dashes);
        break;
    }
    case ScenePen::Solid:
        break;
    }
    // The default round caps would lengthen wide lines past their end points and eat into the gaps
    // between dashes.
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

// Clips the device for one drawing step; an empty rectangle means no clipping. The destructor
// removes the device's whole clipping region, not just this one, so scopes must not be nested.
class ClipScope {
public:
    ClipScope(wxDC& dc, const PixelRect& clip) : m_dc(dc), m_active(!clip.IsEmpty()) {
        if (m_active) m_dc.SetClippingRegion(clip.left, clip.top, clip.Width(), clip.Height());
    }
    ~ClipScope() {
        if (m_active) m_dc.DestroyClippingRegion();
    }
    // A copy would remove the clipping a second time, possibly while the first scope still needs
    // it.
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    wxDC& m_dc;
    bool m_active;
};

void Draw(wxDC& dc, const SceneFillRect& fill, const SceneFonts&) {
    if (fill.Rect.IsEmpty()) return;
    // Without an outline pen the brush alone covers exactly Width by Height pixels.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(ToWxColour(fill.Color)));
    dc.DrawRectangle(fill.Rect.left, fill.Rect.top, fill.Rect.Width(), fill.Rect.Height());
}

void Draw(wxDC& dc, const SceneLine& line, const SceneFonts&) {
    if (line.From == line.To) return;
    ClipScope clip(dc, line.Clip);
    dc.SetPen(MakePen(line.Color, line.Width, line.Pen));
    const wxPoint end = StepBack(line.From, line.To);
    // A line one pixel long steps back onto its own start: (5,5) to (6,5) becomes the single point
    // (5,5), which DrawLine might not draw.
    if (end == wxPoint(line.From.x, line.From.y)) {
        dc.DrawPoint(end);
    } else {
        dc.DrawLine(line.From.x, line.From.y, end.x, end.y);
    }
}

// Unlike a single line, a polyline is drawn through to its last point, with no step back.
void Draw(wxDC& dc, const ScenePolyline& line, const SceneFonts&) {
    if (line.Points.empty()) return;
    ClipScope clip(dc, line.Clip);
    dc.SetPen(MakePen(line.Color, line.Width, ScenePen::Solid));
    // The marker squares below use this brush too, so the trace shows through them.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    std::vector<wxPoint> points;
    points.reserve(line.Points.size());
    for (const PlotPoint& p : line.Points) points.emplace_back(p.x, p.y);
    // DrawLines needs at least two points.
    if (points.size() == 1) {
        dc.DrawPoint(points[0]);
    } else {
        dc.DrawLines(static_cast<int>(points.size()), points.data());
    }
    if (line.Markers) {
        // A 3 x 3 square outline around each point.
        for (const wxPoint& p : points) dc.DrawRectangle(p.x - 1, p.y - 1, 3, 3);
    }
}

void Draw(wxDC& dc, const SceneEllipse& ellipse, const SceneFonts&) {
    // Pen and brush share the colour, so outline and inside make one solid shape.
    dc.SetPen(wxPen(ToWxColour(ellipse.Color)));
    dc.SetBrush(wxBrush(ToWxColour(ellipse.Color)));
    dc.DrawEllipse(ellipse.Rect.left, ellipse.Rect.top, ellipse.Rect.Width(), ellipse.Rect.Height());
}

void Draw(wxDC& dc, const SceneText& text, const SceneFonts& fonts, std::vector<SceneTextBox>* drawn) {
    if (text.Text.empty()) return;
    // Choosing a font is dear on this toolkit: only when it changes.
    const wxFont& font = fonts.Of(text.Font);
    if (!dc.GetFont().IsSameAs(font)) dc.SetFont(font);
    wxString s = wxString::FromUTF8(text.Text);
    // A MaxWidth of 0 or less means no limit. Longer texts are cut at the end and given an
    // ellipsis.
    if (text.MaxWidth > 0 && dc.GetTextExtent(s).x > text.MaxWidth) {
        s = wxControl::Ellipsize(s, dc, wxELLIPSIZE_END, text.MaxWidth);
    }
    wxCoord width = 0;
    wxCoord height = 0;
    wxCoord descent = 0;
    // Measured again because shortening changes the width that right-aligned or centred placement
    // depends on.
    dc.GetTextExtent(s, &width, &height, &descent);
    const PixelRect placed = PlaceSceneText(text, width, height, descent);
    // The text is recorded as shown, with any ellipsis, and not as the scene gave it.
    if (drawn != nullptr) drawn->push_back({s.utf8_string(), placed});
    // Opaque text ignores the scene's colour and is black on white.
    if (text.Opaque) {
        dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
        dc.SetTextBackground(*wxWHITE);
        dc.SetTextForeground(*wxBLACK);
    } else {
        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        dc.SetTextForeground(ToWxColour(text.Color));
    }
    dc.DrawText(s, placed.left, placed.top);
}

void Draw(wxDC& dc, const SceneBitmap& bitmap, const SceneFonts&) {
    // The plots draw few named bitmaps, over and over: keep them.
    static std::map<std::string, wxBitmap> cache;
    auto it = cache.find(bitmap.Name);
    if (it == cache.end()) it = cache.emplace(bitmap.Name, LoadBitmapResource(bitmap.Name.c_str())).first;
    // A bitmap that failed to load stays in the cache as well, so it is tried once and then
    // skipped quietly.
    if (it->second.IsOk()) dc.DrawBitmap(it->second, bitmap.At.x, bitmap.At.y, true);
}

}  // namespace

const wxFont& SceneFonts::Of(SceneFont font) const {
    switch (font) {
    case SceneFont::Readout: return Readout;
    case SceneFont::HeaderBig: return HeaderBig;
    case SceneFont::HeaderNormal: return HeaderNormal;
    case SceneFont::Default: return Default;
    }
    // Reached only by a value outside the enumeration; without it the function would end without
    // returning a reference.
    return Readout;
}

SceneFonts MakeSceneFonts(int pixelHeight) {
    SceneFonts fonts;
    fonts.Readout = MakePixelFont("Arial", pixelHeight);
    fonts.HeaderBig = MakePixelFont("Arial", pixelHeight + 6);
    fonts.HeaderNormal = fonts.Readout;
    fonts.Default = *wxNORMAL_FONT;
    return fonts;
}


wxColour ToWxColour(COLORREF color) {
    // The low byte is red and the third is blue, so 0xFF8000 becomes red 0, green 128, blue 255.
    return wxColour(static_cast<unsigned char>(color & 0xFF), static_cast<unsigned char>((color >> 8) & 0xFF),
                    static_cast<unsigned char>((color >> 16) & 0xFF));
}

void DrawPlotScene(wxDC& dc, const PlotScene& scene, const SceneFonts& fonts, std::vector<SceneTextBox>* texts) {
    DisableAntialiasing(dc);
    const wxPen pen = dc.GetPen();
    const wxBrush brush = dc.GetBrush();
    const wxFont font = dc.GetFont();
    const wxColour foreground = dc.GetTextForeground();
    const wxColour background = dc.GetTextBackground();
    const int mode = dc.GetBackgroundMode();
    for (const SceneItem& item : scene.Items) {
        if (const auto* text = std::get_if<SceneText>(&item)) {
            Draw(dc, *text, fonts, texts);
        } else {
            // The visitor is compiled for every item type, and the three-argument Draw has no
            // overload for SceneText, so that case has to be removed at compile time.
            std::visit([&](const auto& step) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(step)>, SceneText>) Draw(dc, step, fonts);
            }, item);
        }
    }
    dc.SetPen(pen);
    dc.SetBrush(brush);
    dc.SetFont(font);
    dc.SetTextForeground(foreground);
    dc.SetTextBackground(background);
    dc.SetBackgroundMode(mode);
}
