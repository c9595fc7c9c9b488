#pragma once
// A picture as a list of drawing steps in the order they are drawn: filled
// rectangles, lines, polylines, ellipses, texts and named bitmaps, in pixels
// and 0x00BBGGRR colours. The plots build their pictures as scenes with plain
// functions (tested as tables) and one renderer in the window library draws a
// scene on any device: the window's backing bitmap, an exported bitmap, a
// printer page.

#include "plots/PlotGeometry.h"
#include "records/PlotSettings.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

enum class ScenePen { Solid, Dot, DashDotDot };

// The fonts a plot draws with: the readout font (its pixel height is the
// plot's readout font height F), the header's big (F + 6) and normal (F)
// fonts, and the device's default font.
enum class SceneFont { Readout, HeaderBig, HeaderNormal, Default };
enum class SceneAlign { Left, Center, Right };
// Where the text's y lies: its top, or its baseline.
enum class SceneAnchor { Top, Baseline };

struct SceneFillRect {
    PixelRect Rect;
    COLORREF Color = 0;
    bool operator==(const SceneFillRect&) const = default;
};

// A line from From to To, To itself not drawn.
struct SceneLine {
    PlotPoint From;
    PlotPoint To;
    COLORREF Color = 0;
    int Width = 1;
    ScenePen Pen = ScenePen::Solid;
    PixelRect Clip;  // empty: not clipped
    bool operator==(const SceneLine&) const = default;
};

// Connected points; with Markers each point also gets a 3 x 3 square outline.
struct ScenePolyline {
    std::vector<PlotPoint> Points;
    COLORREF Color = 0;
    int Width = 1;
    PixelRect Clip;  // empty: not clipped
    bool Markers = false;
    bool operator==(const ScenePolyline&) const = default;
};

// A filled ellipse inside Rect, outline and fill in Color.
struct SceneEllipse {
    PixelRect Rect;
    COLORREF Color = 0;
    bool operator==(const SceneEllipse&) const = default;
};

// Text at At, aligned horizontally about At.x; transparent unless Opaque
// (then black on white, the device's defaults).
struct SceneText {
    std::string Text;
    PlotPoint At;
    COLORREF Color = 0xFFFFFF;
    SceneFont Font = SceneFont::Readout;
    SceneAlign Align = SceneAlign::Left;
    SceneAnchor Anchor = SceneAnchor::Top;
    bool Opaque = false;
    // Wider than this (pixels) the text is cut and ends in an ellipsis; 0:
    // drawn whole.
    int MaxWidth = 0;
    // The text is kept inside this rectangle (see PlaceSceneText); empty: not held.
    PixelRect Within{};
    bool operator==(const SceneText&) const = default;
};

// Where a text of width x height pixels (descent below its baseline) is
// drawn: aligned about At.x, At.y its top or its baseline, then moved inside
// Within when it would reach out of it (a label at the edge of a plot window
// that the window would cut). Both the renderer and the layout checks place
// texts with it.
inline PixelRect PlaceSceneText(const SceneText& text, int width, int height, int descent) {
    int x = text.At.x;
    if (text.Align == SceneAlign::Center) x -= width / 2;
    if (text.Align == SceneAlign::Right) x -= width;
    int y = text.At.y;
    if (text.Anchor == SceneAnchor::Baseline) y -= height - descent;
    const PixelRect& within = text.Within;
    if (!within.IsEmpty()) {
        x = std::max(std::min(x, within.right - width), within.left);
        y = std::max(std::min(y, within.bottom - height), within.top);
    }
    return {x, y, x + width, y + height};
}

// A text as it was drawn, with its rectangle in the device's pixels.
struct SceneTextBox {
    std::string Text;
    PixelRect Rect;
    bool operator==(const SceneTextBox&) const = default;
};

// A bitmap of the program's own, by name, unscaled with its top-left at At.
struct SceneBitmap {
    std::string Name;
    PlotPoint At;
    bool operator==(const SceneBitmap&) const = default;
};

using SceneItem = std::variant<SceneFillRect, SceneLine, ScenePolyline, SceneEllipse, SceneText, SceneBitmap>;

struct PlotScene {
    std::vector<SceneItem> Items;
    bool operator==(const PlotScene&) const = default;

    void Fill(const PixelRect& rect, COLORREF color) { Items.emplace_back(SceneFillRect{rect, color}); }
    void Line(PlotPoint from, PlotPoint to, COLORREF color, int width = 1, ScenePen pen = ScenePen::Solid,
              const PixelRect& clip = {}) {
        Items.emplace_back(SceneLine{from, to, color, width, pen, clip});
    }
    void Text(std::string text, PlotPoint at, COLORREF color, SceneFont font, SceneAlign align = SceneAlign::Left,
              SceneAnchor anchor = SceneAnchor::Top) {
        Items.emplace_back(SceneText{std::move(text), at, color, font, align, anchor, false, 0, {}});
    }
    void Append(PlotScene&& other) {
        Items.insert(Items.end(), std::make_move_iterator(other.Items.begin()),
                     std::make_move_iterator(other.Items.end()));
    }
};

inline constexpr COLORREF kSceneWhite = ColorRef(255, 255, 255);
inline constexpr COLORREF kSceneBlack = ColorRef(0, 0, 0);

// A scene for paper: what is drawn white on the screen's dark background
// (texts, marks) is drawn black.
inline void UsePaperColors(PlotScene& scene) {
    for (SceneItem& item : scene.Items) {
        std::visit(
            [](auto& step) {
                if constexpr (requires { step.Color; }) {
                    if (step.Color == kSceneWhite) step.Color = kSceneBlack;
                }
            },
            item);
    }
}
