#pragma once
// Printing a plot: one landscape page with the header at the top right, two
// centred title lines, an optional comment block above the bottom margin and
// the plot itself inside the margins (TPlotBase::Print). The frame's print
// command and the spectrum plots' "Print" run RunPrintJob.

#include "plots/PrintLayout.h"
#include "plotwindows/PlotBase.h"

#include <cstdint>
#include <functional>

class wxWindow;
class wxPrintDialogData;
class wxPrintout;

// Draws one page: the annotations of options, then plot (none: the page
// without a plot) with the bottom margin the comment block leaves it. now is
// the time of printing for the header.
void RenderPrintPage(wxDC& dc, const PrintDevice& device, const PrintOptions& options, TPlotBase* plot,
                     std::int64_t now);

// The steps of a print job that need a person or a printer; tests replace
// them. Each returns false when it was cancelled or failed.
struct PrintJobSteps {
    std::function<bool(wxPrintDialogData& data)> ChoosePrinter;  // the print dialog
    std::function<bool(PrintOptions& options)> Annotate;         // CPrintAnnotationDialog
    std::function<bool(wxPrintDialogData& data, wxPrintout& printout)> Print;
};
// Replaces the steps (empty members: the real ones); returns the old ones.
PrintJobSteps SetPrintJobSteps(PrintJobSteps steps);

// A print job over owner (disabled while it prints): the printer chosen
// (kept for later jobs), the annotations asked for in options, then one page
// of the plot that plot gives once both are done (null: a page without a
// plot).
void RunPrintJob(wxWindow* owner, const std::function<TPlotBase*()>& plot, PrintOptions& options);
