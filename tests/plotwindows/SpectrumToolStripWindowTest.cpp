// The spectrum plot's tool strip as a person sees it: the "Plot Top" and
// "Plot Range"/"Plot Bottom" edits hold the whole of what they show on every
// amplitude scale, and their labels stand clear of the controls.

#include "app/MainFrame.h"
#include "plots/SpectrumToolStrip.h"
#include "plotwindows/SpectrumPlot.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/dcclient.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PumpEvents;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

TEST(SpectrumToolStripWindow, TheLevelEditsHoldTheirTextOnEveryScale) {
    // The widest texts each scale writes: "%3.3f" of 10000000 and "N/A"
    // (linear), "%3.2f" of -300 and "%3.1f" of -300 (dB), "%3.4f" of 10000
    // and "%3.6f" of 0.0001 and of 100 (logarithmic).
    const struct {
        int scale;
        float top, range;
    } cases[] = {
        {0, 10000000.0f, 0.0f}, {1, -300.0f, -300.0f}, {2, 10000.0f, 0.0001f}, {2, 1000.0f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " top " << c.top << " range " << c.range);
        SimulatedHardwareScope hardware;
        FrameSetup setup;
        setup.configure = [&c](MainFrameState& settings) {
            settings.m_ProcessingSettings.ChannelProcessing = 2;
            settings.m_ProcessingSettings.IndependentScalingAndCalibration = 1;
            for (auto& scaling : settings.m_Scaling) scaling.AmpScaleType = static_cast<std::int16_t>(c.scale);
            for (auto& options : settings.m_SpectrumOptions) {
                options.ShowToolbar = 1;
                options.PlotTop = c.top;
                options.PlotRange = c.range;
            }
        };
        FrameHarness harness(setup);
        CMainFrame& frame = harness.Frame();
        frame.ShowSpectrumView();
        ASSERT_NE(frame.m_PSpectrumPlot[0], nullptr);
        TTessalPlot& plot = *frame.m_PSpectrumPlot[0];
        plot.Recalculate();
        PumpEvents(100);
        for (const int id : {IDC_PLOT_TOP_EDIT, IDC_PLOT_RANGE_EDIT}) {
            auto* edit = dynamic_cast<wxTextCtrl*>(plot.FindWindow(id));
            ASSERT_NE(edit, nullptr);
            const wxString text = edit->GetValue();
            EXPECT_LE(edit->GetSizeFromText(text).x, edit->GetSize().x)
                << "edit " << id << " cuts \"" << text.utf8_string() << "\"";
        }
        // Each label ends 3 pixels left of its edit and starts right of the
        // control before it.
        const ToolStripLayout strip = LayoutToolStrip(70);
        wxClientDC dc(&plot);
        dc.SetFont(plot.FindWindow(IDC_PLOT_TOP_EDIT)->GetFont());
        const int topLabel = dc.GetTextExtent("Plot Top:").x;
        const int rangeLabel = dc.GetTextExtent(PlotRangeLabel(c.scale)).x;
        EXPECT_GT(strip.plotTopEdit.left - 3 - topLabel, strip.zoomFull.right);
        EXPECT_GT(strip.plotRangeEdit.left - 3 - rangeLabel, strip.plotTopSpin.right);
        if (c.scale == 2 && c.range < 1.0f) SaveWindowPng(&plot, "spectrum-tool-strip-log");
        frame.StopInput();
    }
}

}  // namespace
