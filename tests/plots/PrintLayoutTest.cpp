/*
 * Checks where page annotations land in device pixels, and how the annotation dialog's text fields
 * convert to and from PrintOptions. The layout tests start from equal half-inch margins, so
 * expected pixels follow from page size and resolution. The comment block links two layouts: the
 * annotation layout returns a raised bottom margin, which the caller must pass on to the plot's
 * layout. The dialog tests go one way, then the other, then through both.
 */
#include "plots/PrintLayout.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

PrintOptions HalfInchMargins() {
    PrintOptions options;
    options.MarginLeft = options.MarginRight = options.MarginTop = options.MarginBottom = 0.5f;
    return options;
}

TEST(PrintAnnotations, PageAt600PixelsPerInch) {
    // Letter, landscape, 600 pixels per inch.
    const PrintAnnotationLayout page = LayoutPrintAnnotations(6600, 5100, 600, 600, HalfInchMargins());
    EXPECT_EQ(page.MarginLeft, 300);
    EXPECT_EQ(page.MarginBottom, 300);
    // 9 x 600 / 72 = 75 pixels.
    EXPECT_EQ(page.FontHeight, -75);  // 9 points
    EXPECT_EQ(page.LinePitch, 82);
    EXPECT_EQ(page.HeaderX, 6600 - 300 - 10);
    EXPECT_EQ(page.HeaderY1, 306);
    // One line pitch below the first header line: 306 + 82.
    EXPECT_EQ(page.HeaderY2, 388);
    // Centred between the margins: 6600 - 2 x 300 leaves 6000 pixels.
    EXPECT_EQ(page.TitleX, 300 + 6000 / 2);
    EXPECT_EQ(page.TitleY2, 388);
    EXPECT_TRUE(page.CommentBox.IsEmpty());
    EXPECT_EQ(page.PlotMarginBottom, 0.5f);
}

TEST(PrintAnnotations, CommentBlockRaisesThePlotsBottomMargin) {
    PrintOptions options = HalfInchMargins();
    options.EnableCommentBlock = 1;
    const PrintAnnotationLayout page = LayoutPrintAnnotations(6600, 5100, 600, 600, options);
    const int t = 300 + 840;  // bottom margin + 1.4 inch
    // The block stands on the bottom margin: 5100 - 1140 = 3960 down to 5100 - 300 = 4800.
    EXPECT_EQ(page.CommentBox, (PixelRect{300, 5100 - t, 6300, 4800}));
    EXPECT_EQ(page.CommentX, 310);
    EXPECT_EQ(page.CommentY, 5100 - t + 10);
    EXPECT_FLOAT_EQ(page.PlotMarginBottom, 1.9f);
    // The plot printed with it keeps above the block, 1.4 inch higher (the
    // margin goes through inches as a float: a pixel may be lost).
    PrintOptions plot = options;
    plot.MarginBottom = page.PlotMarginBottom;
    EXPECT_NEAR(LayoutPrintedPlot(6600, 5100, 600, 600, plot).Frame.bottom, 5100 - t, 1);
    // The options themselves are not changed.
    EXPECT_EQ(options.MarginBottom, 0.5f);
}

TEST(PrintAnnotations, HeaderTexts) {
    // Without a fixed zone the expected hour, and even the day, would depend on the machine.
    vantorel::test::ScopedTimeZone zone("UTC0");
    EXPECT_EQ(PrintedByText(), "Printed By: Vantorel");
    // 2 January 1980 02:03:55: the day of the month with a leading zero.
    EXPECT_EQ(FormatPrintTime(315626635), "Wed Jan 02 02:03:55 1980");
}

TEST(PrintAnnotationDialog, FieldsShowTheOptions) {
    PrintOptions options = HalfInchMargins();
    // The nearest float lies just under 1.255, so two decimals give 1.25, not 1.26.
    options.MarginTop = 1.255f;
    options.Annotation1 = "Room 4";
    options.Comment[0] = "first";
    options.Comment[2] = "third";
    options.EnableCommentBlock = 1;
    const PrintAnnotationFields fields = MakePrintAnnotationFields(options);
    EXPECT_EQ(fields.Title1, "Room 4");
    EXPECT_EQ(fields.Margins[0], "0.50");
    EXPECT_EQ(fields.Margins[2], "1.25");
    EXPECT_TRUE(fields.EnableCommentBlock);
    // All ten comments are written, empty ones too, with nine line breaks between them, so each
    // keeps its index when read back.
    EXPECT_EQ(fields.Comments, "first\n\nthird\n\n\n\n\n\n\n");
}

TEST(PrintAnnotationDialog, OkReadsTheFieldsBack) {
    PrintOptions options = HalfInchMargins();
    options.Comment[9] = "old tenth line";
    PrintAnnotationFields fields;
    fields.Title1 = std::string(100, 'a');
    fields.Title2 = "Second";
    // Left, right, top, bottom. The last shows that leading blanks and text after the number are
    // ignored.
    fields.Margins = {"0.75", "abc", "-1", " 2.5 inches"};
    fields.EnableCommentBlock = true;
    std::string comments;
    for (int k = 1; k <= 12; ++k) comments += "line " + std::to_string(k) + (k == 2 ? "\r\n" : "\n");
    // This long text becomes a thirteenth line, so it is dropped whole.
    fields.Comments = comments + std::string(300, 'c');
    ApplyPrintAnnotationFields(fields, options);

    EXPECT_EQ(options.Annotation1, std::string(79, 'a'));
    EXPECT_EQ(options.Annotation2, "Second");
    EXPECT_EQ(options.MarginLeft, 0.75f);
    EXPECT_EQ(options.MarginRight, 0.0f);  // no number
    EXPECT_EQ(options.MarginTop, -1.0f);   // no range check
    EXPECT_EQ(options.MarginBottom, 2.5f);
    EXPECT_EQ(options.Comment[0], "line 1");
    EXPECT_EQ(options.Comment[1], "line 2");  // the CR of a CR LF is dropped
    EXPECT_EQ(options.Comment[9], "line 10");  // lines beyond the tenth are dropped
    EXPECT_EQ(options.EnableCommentBlock, 1);

    // The options still hold ten lines from the first call. The one long line is cut at 255
    // characters and its rest does not run on into the next comment.
    fields.Comments = std::string(300, 'c');
    ApplyPrintAnnotationFields(fields, options);
    EXPECT_EQ(options.Comment[0], std::string(255, 'c'));
    EXPECT_EQ(options.Comment[1], "");  // every comment cleared first
}

TEST(PrintAnnotationDialog, RoundTripKeepsTheOptions) {
    PrintOptions options = HalfInchMargins();
    options.Annotation2 = "Title";
    for (int k = 0; k < 10; ++k) options.Comment[static_cast<std::size_t>(k)] = "comment " + std::to_string(k);
    PrintOptions copy;
    // The margins come back equal because 0.5 is exact in two decimals; 1.255 would return as
    // 1.25.
    ApplyPrintAnnotationFields(MakePrintAnnotationFields(options), copy);
    EXPECT_EQ(copy, options);
}

}  // namespace
