#pragma once
// The printed page of a plot: the header at the top right ("Printed By:" and
// the time of printing), the two centred title lines, the boxed comment block
// above the bottom margin, and the margin the plot below them keeps. Also the
// print-annotation dialog's record: the texts it shows and how it reads them
// back. Printer pixels throughout; the plot itself is laid out by
// LayoutPrintedPlot (plots/PlotGeometry.h).

#include "plots/PlotGeometry.h"
#include "records/PlotSettings.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The document name of a print job and the printing program named in the header.
inline constexpr const char* kPrintDocumentName = "Vantorel";

struct PrintAnnotationLayout {
    // Margins in pixels (inches x pixels per inch, truncated).
    int MarginLeft = 0;
    int MarginRight = 0;
    int MarginTop = 0;
    int MarginBottom = 0;
    // The annotation font: a 9-point character height, as a negative
    // (character-height) font height, and the line pitch.
    int FontHeight = 0;
    int LinePitch = 0;
    // Header, right-aligned (italic): the first and the second line.
    int HeaderX = 0;
    int HeaderY1 = 0;
    int HeaderY2 = 0;
    // Title lines, centred.
    int TitleX = 0;
    int TitleY1 = 0;
    int TitleY2 = 0;
    // Comment block (when enabled): its box, and the text's left and the top
    // of the first line; line k (1..10) is CommentY + (k - 1) x LinePitch.
    PixelRect CommentBox;
    int CommentX = 0;
    int CommentY = 0;
    // The bottom margin (inches) the plot is printed with: above the comment
    // block when it is printed, else the options' own.
    float PlotMarginBottom = 0.0f;
    bool operator==(const PrintAnnotationLayout&) const = default;
};

// The annotations of a page of pageWidth x pageHeight pixels at ppiX x ppiY
// pixels per inch.
PrintAnnotationLayout LayoutPrintAnnotations(int pageWidth, int pageHeight, int ppiX, int ppiY,
                                             const PrintOptions& options);

// The two header lines: "Printed By: Vantorel" and the local time of printing
// as "Wed Jan 02 02:03:55 1980" (the day of the month always two digits).
std::string PrintedByText();
std::string FormatPrintTime(std::int64_t time);

// --- the print-annotation dialog ---

// What the dialog's fields show: the titles, the margins as "%3.2f", the
// comment lines one per line of the multi-line field ("\n" between lines).
struct PrintAnnotationFields {
    std::string Title1;
    std::string Title2;
    std::array<std::string, 4> Margins;  // left, right, top, bottom
    bool EnableCommentBlock = false;
    std::string Comments;
    bool operator==(const PrintAnnotationFields&) const = default;
};

PrintAnnotationFields MakePrintAnnotationFields(const PrintOptions& options);

// OK of the dialog: titles cut to 79 characters; each margin from its first
// 79 characters as atof reads them (no number: 0); every comment cleared, then
// the first ten lines of the comment field (a line ends at "\n"; a "\r" before
// it is dropped) each cut to 255 characters; the comment flag.
void ApplyPrintAnnotationFields(const PrintAnnotationFields& fields, PrintOptions& options);
