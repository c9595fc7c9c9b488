#pragma once
// Draws a plot scene (plots/PlotScene.h) on a device: the plot's backing
// bitmap, an exported bitmap or a printer page. Antialiasing is switched off,
// so that colours and pixels are exact; lines leave out their end point, as
// the plots' drawing code expects.

#include "plots/PlotScene.h"
#include "widgets/WxRect.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <functional>
#include <vector>

// The fonts a scene names, made by the caller at the pixel heights it lays
// the plot out with.
struct SceneFonts {
    wxFont Readout;
    wxFont HeaderBig;
    wxFont HeaderNormal;
    wxFont Default;
    const wxFont& Of(SceneFont font) const;
};

// Readout and header fonts of a plot whose readout font is pixelHeight high
// ("Arial" at that height, the header's big font 6 pixels higher).
SceneFonts MakeSceneFonts(int pixelHeight);

wxColour ToWxColour(COLORREF color);

// Draws every step of the scene in order. A stroke leaves the device's pen,
// brush, font and text settings as they were. Each text drawn, with where it
// was drawn, is added to texts when given.
void DrawPlotScene(wxDC& dc, const PlotScene& scene, const SceneFonts& fonts,
                   std::vector<SceneTextBox>* texts = nullptr);
