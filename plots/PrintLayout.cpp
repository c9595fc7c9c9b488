/*
 * Places the texts around a printed plot and converts the annotation dialog's fields from and to
 * PrintOptions. LayoutPrintAnnotations turns the inch margins into printer pixels first, because
 * the header, title and comment positions are built on them. MakePrintAnnotationFields and
 * ApplyPrintAnnotationFields are a pair: both take the margins as left, right, top, bottom and the
 * comments in line order, so a change of order in one needs the same change in the other.
 */
#include "plots/PrintLayout.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <string>

namespace {

constexpr std::size_t kMaxTitleChars = 79;
constexpr std::size_t kMaxMarginChars = 79;
constexpr std::size_t kMaxCommentChars = 255;
constexpr int kCommentLines = 10;

std::string Cut(std::string_view text, std::size_t length) { return std::string(text.substr(0, length)); }

}  // namespace

PrintAnnotationLayout LayoutPrintAnnotations(int pageWidth, int pageHeight, int ppiX, int ppiY,
                                             const PrintOptions& options) {
    PrintAnnotationLayout page;
    page.MarginLeft = InchesToPixels(options.MarginLeft, ppiX);
    page.MarginRight = InchesToPixels(options.MarginRight, ppiX);
    page.MarginTop = InchesToPixels(options.MarginTop, ppiY);
    page.MarginBottom = InchesToPixels(options.MarginBottom, ppiY);
    // Nine points at 72 to the inch: 600 pixels per inch gives -75, and the pitch of 1.1 heights
    // truncates 82.5 to 82.
    page.FontHeight = -(9 * ppiY) / 72;
    page.LinePitch = static_cast<int>(page.FontHeight * -1.1);

    page.HeaderX = pageWidth - page.MarginRight - 10;
    page.HeaderY1 = page.MarginTop + 6;
    page.HeaderY2 = page.MarginTop + page.LinePitch + 6;
    page.TitleX = page.MarginLeft + (pageWidth - page.MarginRight - page.MarginLeft) / 2;
    page.TitleY1 = page.HeaderY1;
    page.TitleY2 = page.HeaderY2;

    page.PlotMarginBottom = options.MarginBottom;
    if (options.EnableCommentBlock != 0) {
        // The block's top, in pixels from the page's bottom edge.
        const int t = page.MarginBottom + static_cast<int>(1.4 * ppiY);
        page.CommentBox = {page.MarginLeft, pageHeight - t, pageWidth - page.MarginRight,
                           pageHeight - page.MarginBottom};
        page.CommentX = page.MarginLeft + 10;
        page.CommentY = pageHeight - t + 10;
        // The block's top in inches: a 300 pixel margin at 600 pixels per inch makes t 300 + 840 =
        // 1140, so the plot keeps 1.9 inches free. A resolution of zero would divide by zero.
        if (ppiY > 0) page.PlotMarginBottom = static_cast<float>(t) / static_cast<float>(ppiY);
    }
    return page;
}

std::string PrintedByText() { return platform::Format("Printed By: %s", kPrintDocumentName); }

std::string FormatPrintTime(std::int64_t time) {
    return platform::FormatTime("%a %b %d %H:%M:%S %Y", platform::LocalTime(time));
}

PrintAnnotationFields MakePrintAnnotationFields(const PrintOptions& options) {
    PrintAnnotationFields fields;
    fields.Title1 = options.Annotation1;
    fields.Title2 = options.Annotation2;
    const float margins[4] = {options.MarginLeft, options.MarginRight, options.MarginTop, options.MarginBottom};
    for (int i = 0; i < 4; ++i) fields.Margins[static_cast<std::size_t>(i)] = platform::Format("%3.2f", margins[i]);
    fields.EnableCommentBlock = options.EnableCommentBlock != 0;
    for (int k = 0; k < kCommentLines; ++k) {
        // An empty comment still adds its line break, so that comment k comes back as line k.
        if (k > 0) fields.Comments += '\n';
        fields.Comments += options.Comment[static_cast<std::size_t>(k)];
    }
    return fields;
}

void ApplyPrintAnnotationFields(const PrintAnnotationFields& fields, PrintOptions& options) {
    options.Annotation1 = Cut(fields.Title1, kMaxTitleChars);
    options.Annotation2 = Cut(fields.Title2, kMaxTitleChars);
    float* margins[4] = {&options.MarginLeft, &options.MarginRight, &options.MarginTop, &options.MarginBottom};
    for (int i = 0; i < 4; ++i) {
        const std::string_view text = fields.Margins[static_cast<std::size_t>(i)];
        *margins[i] = static_cast<float>(platform::ParseDouble(text.substr(0, kMaxMarginChars)));
    }
    // A field with fewer than ten lines ends the loop below early; without this the later comments
    // would keep their old text.
    for (std::string& comment : options.Comment) comment.clear();
    std::string_view rest = fields.Comments;
    for (int k = 0; k < kCommentLines; ++k) {
        const std::size_t end = rest.find('\n');
        // After the last break end is npos, and substr then takes all that is left.
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        options.Comment[static_cast<std::size_t>(k)] = Cut(line, kMaxCommentChars);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    options.EnableCommentBlock = fields.EnableCommentBlock ? 1 : 0;
}
