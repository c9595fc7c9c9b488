// Printing a plot: the print job that the frame's print command (57782) and
// the spectrum plots' "Print" start.

#include "plotwindows/PlotPrinting.h"

#include "widgets/Bitmaps.h"
#include "widgets/PrinterOrigin.h"
#include "platform/Clock.h"
#include "plotwindows/PrintAnnotationDialog.h"
#include "plotwindows/SpectrumPlot.h"

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/printdlg.h>
#include <wx/utils.h>

#include <cstdlib>
#include <utility>

namespace {

// The printer the user chose last, reused by every later job while the
// program runs; landscape until the user says otherwise.
wxPrintData& FramePrintData() {
    // The lambda runs once, on the first call, so landscape is set a single time. Callers get a
    // reference, and RunPrintJob assigns through it to change what the next job starts from.
    static wxPrintData data = [] {
        wxPrintData d;
        d.SetOrientation(wxLANDSCAPE);
        return d;
    }();
    return data;
}

// Every member starts out empty, and an empty member makes ChoosePrinter, Annotate and PrintJob
// below use the real dialog or printer.
PrintJobSteps& Steps() {
    static PrintJobSteps steps;
    return steps;
}

// The printout borrows the plot and copies the options, so the plot must live until printing ends,
// while later changes to the caller's options do not reach the page.
class PlotPrintout final : public wxPrintout {
public:
    PlotPrintout(TPlotBase* plot, const PrintOptions& options)
        : wxPrintout(kPrintDocumentName), m_pPlot(plot), m_Options(options) {}

    bool HasPage(int page) override { return page == 1 && m_pPlot != nullptr; }
    void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override {
        *minPage = *pageFrom = 1;
        *maxPage = *pageTo = m_pPlot != nullptr ? 1 : 0;
    }
    bool OnPrintPage(int /*page*/) override {
        wxDC* dc = GetDC();
        // Returning false tells the print framework to stop the job.
        if (dc == nullptr) return false;
        // The margins count from the paper's edges.
        PutOriginOnPaperCorner(*dc);
        int w = 0;
        int h = 0;
        // Page size and resolution are both needed: the layout works in device pixels, and the
        // inch margins become pixels through the resolution.
        GetPageSizePixels(&w, &h);
        int ppiX = 0;
        int ppiY = 0;
        GetPPIPrinter(&ppiX, &ppiY);
        RenderPrintPage(*dc, PrintDevice{wxSize(w, h), wxSize(ppiX, ppiY)}, m_Options, m_pPlot,
                        platform::CurrentTime());
        return true;
    }

private:
    TPlotBase* m_pPlot;
    PrintOptions m_Options;
};

bool ChoosePrinter(wxWindow* owner, wxPrintDialogData& data) {
    if (Steps().ChoosePrinter) return Steps().ChoosePrinter(data);
    data.EnableSelection(false);
    data.EnablePageNumbers(false);
    data.EnablePrintToFile(false);
    wxPrintDialog dialog(owner, &data);
    if (dialog.ShowModal() != wxID_OK) return false;
    // The dialog edits its own copy of the data, so the choice has to be copied back. After a
    // cancel the caller's data stays as it was.
    data = dialog.GetPrintDialogData();
    return true;
}

bool Annotate(wxWindow* owner, PrintOptions& options) {
    if (Steps().Annotate) return Steps().Annotate(options);
    CPrintAnnotationDialog dialog(owner, &options);
    return dialog.ShowModal() == wxID_OK;
}

bool PrintJob(wxWindow* owner, wxPrintDialogData& data, wxPrintout& printout) {
    if (Steps().Print) return Steps().Print(data, printout);
    wxPrinter printer(&data);
    // The last argument keeps the printer from showing its own print dialog, since ChoosePrinter
    // has already asked.
    return printer.Print(owner, &printout, false);
}

}  // namespace

// The old steps come back to the caller, who can pass them in again to restore them.
PrintJobSteps SetPrintJobSteps(PrintJobSteps steps) { return std::exchange(Steps(), std::move(steps)); }

void RenderPrintPage(wxDC& dc, const PrintDevice& device, const PrintOptions& options, TPlotBase* plot,
                     std::int64_t now) {
    const PrintAnnotationLayout page =
        LayoutPrintAnnotations(device.PageSize.x, device.PageSize.y, device.PixelsPerInch.x, device.PixelsPerInch.y,
                               options);
    DisableAntialiasing(dc);
    dc.SetTextForeground(*wxBLACK);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    // The sign of the layout's font height is dropped, so -40 and 40 both give a font 40 pixels
    // high.
    const wxFont upright = MakePixelFont("Arial", std::abs(page.FontHeight));
    // Here x is an anchor whose meaning depends on align. A text 200 pixels wide at x 1000 starts
    // at 800 when right-aligned, at 900 when centred and at 1000 otherwise.
    const auto write = [&](const std::string& text, int x, int y, int align) {
        const wxString s = wxString::FromUTF8(text);
        const wxSize extent = dc.GetTextExtent(s);
        if (align == wxALIGN_RIGHT) x -= extent.x;
        if (align == wxALIGN_CENTER_HORIZONTAL) x -= extent.x / 2;
        dc.DrawText(s, x, y);
    };
    // The header, right-aligned in italics.
    dc.SetFont(upright.Italic());
    write(PrintedByText(), page.HeaderX, page.HeaderY1, wxALIGN_RIGHT);
    write(FormatPrintTime(now), page.HeaderX, page.HeaderY2, wxALIGN_RIGHT);
    // The titles, centred.
    dc.SetFont(upright);
    write(options.Annotation1, page.TitleX, page.TitleY1, wxALIGN_CENTER_HORIZONTAL);
    write(options.Annotation2, page.TitleX, page.TitleY2, wxALIGN_CENTER_HORIZONTAL);
    if (options.EnableCommentBlock != 0) {
        for (std::size_t k = 0; k < options.Comment.size(); ++k) {
            write(options.Comment[k], page.CommentX, page.CommentY + static_cast<int>(k) * page.LinePitch, wxALIGN_LEFT);
        }
        const PixelRect& box = page.CommentBox;
        // The first corner is repeated as the fifth point, because DrawLines does not close the
        // outline itself.
        const wxPoint outline[] = {{box.left, box.top}, {box.right, box.top}, {box.right, box.bottom},
                                   {box.left, box.bottom}, {box.left, box.top}};
        dc.SetPen(*wxBLACK_PEN);
        dc.DrawLines(5, outline);
    }
    if (plot == nullptr) return;
    // The bottom margin is changed in a copy, otherwise the caller's own margin would grow or
    // shrink with each print.
    PrintOptions plotOptions = options;
    plotOptions.MarginBottom = page.PlotMarginBottom;
    dc.SetPen(*wxBLACK_PEN);
    plot->Print(dc, plotOptions, true, 0, device);
}

void RunPrintJob(wxWindow* owner, const std::function<TPlotBase*()>& plot, PrintOptions& options) {
    wxPrintDialogData data(FramePrintData());
    const bool chosen = ChoosePrinter(owner, data);
    // The printer chosen is kept for later jobs, also when the job goes no further.
    FramePrintData() = data.GetPrintData();
    // A cancelled printer choice skips the annotation dialog. Annotate edits the caller's options
    // in place, so accepted annotations remain even when printing then fails.
    if (chosen && Annotate(owner, options)) {
        wxWindowDisabler disabled(owner);
        // The plot is asked for only now, because the modal dialogs kept handling events and a
        // pointer taken before them could be out of date.
        PlotPrintout printout(plot(), options);
        PrintJob(owner, data, printout);
    }
}
