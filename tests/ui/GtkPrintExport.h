#pragma once
// Prints a wxPrintout on GTK's own printer device without a printer or a
// dialog: GTK's print operation exports the pages to a PDF file, and each
// page's device comes to the printout as wx's printer does it (the device
// made at "begin-print", StartPage, OnPrintPage, EndPage). After each page,
// inspect runs with the printer device and GTK's drawing context, to find
// where logical points land on the paper.

#include <wx/dcprint.h>
#include <wx/gtk/print.h>
#include <wx/print.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace vantorel::test {

using PrintedPageCheck = std::function<void(wxPrinterDC& dc, cairo_t* paper)>;

// Where logical x lands on the paper, in points from its left edge.
inline double PointsFromPaperLeft(wxDC& dc, cairo_t* paper, int x) {
    double px = dc.LogicalToDeviceX(x);
    double py = dc.LogicalToDeviceY(0);
    cairo_user_to_device(paper, &px, &py);
    return px;
}

// True when GTK exported the printout's pages to pdf.
inline bool ExportThroughGtk(wxPrintData data, wxPrintout& printout, const std::filesystem::path& pdf, int pages,
                             PrintedPageCheck inspect) {
    struct Job {
        wxPrintData* data;
        wxPrintout* printout;
        PrintedPageCheck inspect;
        std::unique_ptr<wxPrinterDC> dc;
    } job{&data, &printout, std::move(inspect), nullptr};
    data.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();
    GtkPrintOperation* operation = gtk_print_operation_new();
    gtk_print_operation_set_print_settings(operation, settings);
    // The page set-up wx gives its own print operations: the paper's own
    // margins, in the job's orientation.
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
        gtk_paper_size_free(paper);
    }
    gtk_print_operation_set_default_page_setup(operation, setup);
    g_object_unref(setup);
    gtk_print_operation_set_n_pages(operation, pages);
    gtk_print_operation_set_export_filename(operation, pdf.c_str());
    const auto begin = +[](GtkPrintOperation*, GtkPrintContext* context, gpointer user) {
        auto* j = static_cast<Job*>(user);
        static_cast<wxGtkPrintNativeData*>(j->data->GetNativeData())->SetPrintContext(context);
        j->dc = std::make_unique<wxPrinterDC>(*j->data);
        j->printout->SetDC(j->dc.get());
        j->printout->SetPPIPrinter(j->dc->GetResolution(), j->dc->GetResolution());
        int w = 0, h = 0;
        j->dc->GetSize(&w, &h);
        j->printout->SetPageSizePixels(w, h);
        j->printout->SetPaperRectPixels(wxRect(0, 0, w, h));
    };
    const auto draw = +[](GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer user) {
        auto* j = static_cast<Job*>(user);
        j->dc->StartPage();
        j->printout->OnPrintPage(page + 1);
        j->inspect(*j->dc, gtk_print_context_get_cairo_context(context));
        j->dc->EndPage();
    };
    g_signal_connect(operation, "begin-print", G_CALLBACK(begin), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(draw), &job);
    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    if (error != nullptr) g_error_free(error);
    printout.SetDC(nullptr);
    g_object_unref(operation);
    return result == GTK_PRINT_OPERATION_RESULT_APPLY;
}

}  // namespace vantorel::test
