#pragma once
// What the galleries of both programs picture of their main frame the same
// way: the time-history view with and without its bars, and the help viewer.

#include "app/MainFrame.h"
#include "framecore/FrameIds.h"
#include "plots/PlotGeometry.h"
#include "plotwindows/SeriesPlot.h"
#include "plotwindows/SpectrumPlot.h"
#include "tests/ui/Gallery.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/html/helpfrm.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace vantorel::test {

// The main window lies wholly on the screen, as the program placed it.
inline void ExpectMainWindowOnScreen(CMainFrame& frame) {
    const wxRect screen = ScreenOf(frame);
    const wxRect window = frame.GetScreenRect();
    EXPECT_TRUE(screen.Contains(window)) << "main window " << window.x << "," << window.y << " " << window.width
                                         << "x" << window.height << " on a screen of " << screen.width << "x"
                                         << screen.height;
}

// No two labels a shown plot drew (its texts as placed by the plots' own
// geometry) share a pixel, and none reaches out of the plot's window, which
// would cut it; view names the view in the failures.
inline void ExpectPlotLabelsApart(const wxWindow& plot, const std::vector<SceneTextBox>& texts,
                                  const std::string& view) {
    if (!plot.IsShownOnScreen()) return;
    std::vector<PixelRect> rects;
    for (const SceneTextBox& text : texts) rects.push_back(text.Rect);
    const auto describe = [&](std::size_t i) {
        const PixelRect& r = texts[i].Rect;
        return "\"" + texts[i].Text + "\" (" + std::to_string(r.left) + "," + std::to_string(r.top) + " to " +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    };
    for (const auto& [i, j] : OverlappingRects(rects)) {
        ADD_FAILURE() << view << ": " << describe(i) << " runs into " << describe(j);
    }
    const wxSize client = plot.GetClientSize();
    for (const std::size_t i : RectsOutside(rects, {0, 0, client.x, client.y})) {
        ADD_FAILURE() << view << ": " << describe(i) << " is cut by its window of " << client.x << "x" << client.y;
    }
}

// Each shown plot of the frame's current view: the time-history plots and
// the spectrum plots.
inline void ExpectFramePlotLabelsApart(CMainFrame& frame, const std::string& view) {
    for (std::size_t i = 0; i < frame.m_PHistoryPlot.size(); ++i) {
        if (TSeriesPlot* plot = frame.m_PHistoryPlot[i]) {
            ExpectPlotLabelsApart(*plot, plot->GetDrawnTexts(), view + " plot " + std::to_string(i));
        }
    }
    for (std::size_t i = 0; i < frame.m_PSpectrumPlot.size(); ++i) {
        if (TTessalPlot* plot = frame.m_PSpectrumPlot[i]) {
            ExpectPlotLabelsApart(*plot, plot->GetDrawnTexts(), view + " spectrum " + std::to_string(i));
        }
    }
}

// The time-history view as "main-time-history", then with the button bar
// and the status bar as "main-time-history-with-bars"; whileBarsShown runs
// before the bars are hidden again.
inline void TakeTimeHistoryViews(Gallery& gallery, CMainFrame& frame, const std::function<void()>& whileBarsShown = {}) {
    frame.ShowTimeHistoryView();
    PumpEvents(100);
    gallery.Take(frame, "main-time-history");
    ExpectFramePlotLabelsApart(frame, "time history");
    frame.m_bShowButtonBar = 1;
    frame.m_bShowStatusbar = 1;
    frame.RecalcLayout();
    PumpEvents(100);
    gallery.Take(frame, "main-time-history-with-bars");
    if (whileBarsShown) whileBarsShown();
    frame.m_bShowButtonBar = 0;
    frame.m_bShowStatusbar = 0;
    frame.RecalcLayout();
    PumpEvents(50);
}

// The help viewer on its contents, as "help-contents", hidden again after.
inline void TakeHelpContents(Gallery& gallery, CMainFrame& frame) {
    TakeNewWindows(gallery, [&] { frame.SendCommand(ID_HELP_CONTENTS); }, "help-contents");
    for (wxWindow* window : wxTopLevelWindows) {
        if (wxDynamicCast(window, wxHtmlHelpFrame) != nullptr) window->Hide();
    }
}

}  // namespace vantorel::test
