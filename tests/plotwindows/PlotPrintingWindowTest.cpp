// A plot printed on GTK's printer device: the page's logical corner is the
// paper's, so the margins the annotation dialog gives are the margins on
// paper, also in landscape on Letter, whose margins differ at its foot.

#include "app/MainFrame.h"
#include "plotwindows/PlotPrinting.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/GtkPrintExport.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/cmndata.h>

#include <gtest/gtest.h>

namespace {

TEST(PlotPrintingGtk, ThePageStartsAtThePapersCorner) {
    vantorel::test::SimulatedHardwareScope hardware;
    vantorel::test::FrameHarness harness;
    int checked = 0;
    PrintJobSteps steps;
    steps.ChoosePrinter = [](wxPrintDialogData& data) {
        data.GetPrintData().SetOrientation(wxLANDSCAPE);
        data.GetPrintData().SetPaperId(wxPAPER_LETTER);
        return true;
    };
    steps.Annotate = [](PrintOptions&) { return true; };
    steps.Print = [&](wxPrintDialogData& data, wxPrintout& printout) {
        return vantorel::test::ExportThroughGtk(
            data.GetPrintData(), printout, harness.Home() / "plot.pdf", 1, [&](wxPrinterDC& dc, cairo_t* paper) {
                int w = 0, h = 0;
                dc.GetSize(&w, &h);
                EXPECT_NEAR(vantorel::test::PointsFromPaperLeft(dc, paper, 0), 0.0, 0.5);
                EXPECT_NEAR(vantorel::test::PointsFromPaperLeft(dc, paper, w), 792.0, 0.5);
                ++checked;
            });
    };
    const PrintJobSteps previous = SetPrintJobSteps(steps);
    PrintPlots(harness.Frame(), 0, true);
    SetPrintJobSteps(previous);
    EXPECT_EQ(checked, 1);
}

}  // namespace
