/*
 * Checks the rules behind the overlay, composite and marker dialogs without opening a dialog.
 * Settings become text fields through the start functions, a test edits those fields, and the
 * apply functions either write them back or return a message that refuses them. The overlay tests
 * also work on slot files in a temporary folder, comparing them byte for byte after renaming,
 * loading and saving. Each test builds its own settings and folder, so the tests can run in any
 * order, but the steps inside a test often build on the state left by earlier ones.
 */
#include "plots/SpectrumDialogRules.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

// Takes the entries as typed text, so a case can hold input that is not a number. The names stay
// at their defaults.
OverlayDialogFields Fields(const std::string& legend, std::array<std::string, 7> offsets) {
    OverlayDialogFields f;
    f.legendSize = legend;
    f.offsets = offsets;
    return f;
}

TEST(OverlayDialogRules, LegendSizeAndOffsets) {
    const std::array<std::string, 7> zero{"0", "0", "0", "0", "0", "0", "0"};
    const struct {
        const char* legend;
        std::array<std::string, 7> offsets;
        const char* message;  // null: accepted
    } cases[] = {
        {"3", zero, "Overlay Legend size must be between 4 and 24"},
        {"25", zero, "Overlay Legend size must be between 4 and 24"},
        {"x", zero, "Overlay Legend size must be between 4 and 24"},
        {"4", zero, nullptr},
        {"24", {"-100", "100", "0", "0", "0", "0", "0"}, nullptr},
        {"8", {"1", "100.5", "2", "0", "0", "0", "0"}, "Overlay Offset must be between -100 and +100 dB"},
    };
    // The table probes both sides of each limit: 4 and 24 are accepted while 3 and 25 are not, and
    // offsets of exactly -100 and 100 pass while 100.5 fails. Every case starts from fresh
    // options, so nothing carries over.
    for (const auto& c : cases) {
        SpectrumPlotOptions options;
        options.OverlayLegendSize = 8;
        for (auto& slot : options.Overlays) slot.Offset1 = slot.Offset2 = 7.0f;
        const auto refused = ApplyOverlayDialog(Fields(c.legend, c.offsets), options, 1);
        if (c.message) {
            ASSERT_TRUE(refused) << c.legend;
            EXPECT_EQ(*refused, c.message);
        } else {
            EXPECT_FALSE(refused) << c.legend;
            EXPECT_EQ(options.OverlayLegendSize, std::stoi(c.legend));
        }
    }
    // Rows after a refused offset keep their old offsets; those before it
    // are stored; trace 2 writes Offset2.
    SpectrumPlotOptions options;
    // No row enters 7, so an offset that still reads 7 was not written.
    for (auto& slot : options.Overlays) slot.Offset1 = slot.Offset2 = 7.0f;
    EXPECT_TRUE(ApplyOverlayDialog(Fields("8", {"1", "100.5", "2", "0", "0", "0", "0"}), options, 2));
    EXPECT_EQ(options.Overlays[0].Offset2, 1.0f);
    EXPECT_EQ(options.Overlays[1].Offset2, 7.0f);
    EXPECT_EQ(options.Overlays[2].Offset2, 7.0f);
    EXPECT_EQ(options.Overlays[0].Offset1, 7.0f);
}

TEST(OverlayDialogRules, StartFieldsAndDefaults) {
    TempFolder temp;
    // The title line after the semicolon supplies the row's name: R2.ovl names the second row, and
    // rows without a file get an empty name.
    WriteBytes(temp.Path() / "R2.ovl", ";Rat\r\n1 1\r\n2 2\r\n3 3\r\n");
    SpectrumPlotOptions options;
    options.OverlayLegendSize = 12;
    options.Overlays[1].Offset2 = -3.5f;
    const OverlayDialogFields start = OverlayDialogStartFields(options, temp.Path(), 0, 2);
    EXPECT_EQ(start.names[1], "Rat");
    EXPECT_EQ(start.names[0], "");
    // Offsets are padded to six characters with two decimals, hence the leading blanks here and in
    // the zero below.
    EXPECT_EQ(start.offsets[1], " -3.50");
    EXPECT_EQ(start.offsets[0], "  0.00");
    EXPECT_EQ(start.legendSize, "12");

    // The defaults do not follow the current settings: the legend size comes back as 8 although
    // the options hold 12. The colours are checked in the options, because they are not among the
    // returned fields.
    const OverlayDialogFields defaults = OverlayDialogDefaults(options);
    EXPECT_EQ(defaults.names[0], "Overlay 1");
    EXPECT_EQ(defaults.names[5], "Overlay 6");
    EXPECT_EQ(defaults.names[6], "Composite");
    EXPECT_EQ(defaults.offsets[3], "0.0");
    EXPECT_EQ(defaults.legendSize, "8");
    const COLORREF colors[] = {ColorRef(255, 0, 0),     ColorRef(0, 174, 174),  ColorRef(255, 194, 230),
                               ColorRef(255, 0, 255),   ColorRef(174, 174, 230), ColorRef(255, 128, 64),
                               ColorRef(255, 255, 255)};
    for (int n = 0; n < 7; ++n) EXPECT_EQ(options.Overlays[static_cast<std::size_t>(n)].OverlayColor, colors[n]);
    // The argument counts from 1, so 2 is the second colour, (0, 174, 174). A COLORREF keeps red
    // in the lowest byte: 174 * 65536 + 174 * 256 = 11447808.
    EXPECT_EQ(DefaultOverlayColor(2), 11447808u);
}

TEST(OverlayDialogRules, RenamingKeepsBandFilesAtTheirLevels) {
    TempFolder temp;
    WriteBytes(temp.Path() / "L1.ovl", ";Old\r\n100.000000\t10.000000\r\n200.000000\t20.000000\r\n");
    WriteBytes(temp.Path() / "L2.ovl", "not an overlay\r\n");
    OverlayDialogFields fields;
    fields.names = {"Mouse", "Two", "", "", "", "", ""};
    vantorel::test::MessageBoxRecorder boxes;
    RenameOverlaySlots(fields, temp.Path(), 0, 1, 2);
    RenameOverlaySlots(fields, temp.Path(), 0, 1, 2);  // OK twice: the levels stay
    // Only the title changes. The input already has the written form, with tabs, six decimals and
    // CRLF, so any shift in the levels would show up in the comparison.
    EXPECT_EQ(ReadBytes(temp.Path() / "L1.ovl"), ";Mouse\r\n100.000000\t10.000000\r\n200.000000\t20.000000\r\n");
    // A file that cannot be read as an overlay keeps its bytes even though its row was given a
    // name, and a slot without a file does not get one.
    EXPECT_EQ(ReadBytes(temp.Path() / "L2.ovl"), "not an overlay\r\n");
    EXPECT_FALSE(std::filesystem::exists(temp.Path() / "L3.ovl"));
}

TEST(OverlayDialogRules, LoadAndSaveSlots) {
    TempFolder temp;
    const std::filesystem::path source = temp.Path() / "hearing.OVL";
    // The source uses bare line feeds, blanks and whole numbers. Loading rewrites it in the slot
    // format and carries the SPLINE OFF line over.
    WriteBytes(source, ";Hearing\n;SPLINE OFF\n100 40\n1000 10\n10000 30\n");
    const std::filesystem::path slot = temp.Path() / "L3.ovl";
    EXPECT_EQ(LoadOverlaySlot(source, slot, 0), "Hearing");
    EXPECT_EQ(ReadBytes(slot),
              ";Hearing\r\n;SPLINE OFF\r\n100.000000\t40.000000\r\n1000.000000\t10.000000\r\n10000.000000\t30.000000\r\n");

    // A refused file names the row but leaves the slot as it was.
    vantorel::test::MessageBoxRecorder boxes;
    WriteBytes(temp.Path() / "short.ovl", ";Short\n1 1\n");
    EXPECT_EQ(LoadOverlaySlot(temp.Path() / "short.ovl", slot, 0), "Short");
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // Nine characters cover the semicolon, the seven letters of the title and the carriage return,
    // enough to tell the old slot from one titled Short.
    EXPECT_EQ(ReadBytes(slot).substr(0, 9), ";Hearing\r");

    // Saving a band-scale slot with an offset of 250 adds 100 dB.
    WriteBytes(temp.Path() / "L2.ovl", ";B\r\n100 10\r\n200 20\r\n");
    const std::filesystem::path out = temp.Path() / "out.ovl";
    // The typed 250 is limited to 100, so 10 becomes 110 and 20 becomes 120. The row's name
    // replaces the title B.
    ASSERT_TRUE(SaveOverlaySlot(temp.Path() / "L2.ovl", "250", "Row two", out, 2));
    EXPECT_EQ(ReadBytes(out), ";Row two\r\n100.000000\t110.000000\r\n200.000000\t120.000000\r\n");
    // No L6.ovl was written in this folder, so there is nothing to save and the call reports
    // failure.
    EXPECT_FALSE(SaveOverlaySlot(temp.Path() / "L6.ovl", "0", "x", out, 0));
}

TEST(CompositeDialogRules, ChecksAndRecord) {
    CompositeOverlaySettings settings;
    // The record has seven flags but the dialog only six. This last one is set so that the final
    // comparison shows that applying the dialog leaves it alone.
    settings.IncludeInAverage[6] = 1;
    CompositeDialogFields fields = CompositeDialogStartFields(settings);
    EXPECT_TRUE(fields.average);
    EXPECT_EQ(fields.subtractFrom, 0);
    EXPECT_EQ(fields.subtracted, 1);

    fields.average = false;
    fields.subtractFrom = fields.subtracted = 1;
    EXPECT_EQ(ApplyCompositeDialog(fields, settings), "Cannot Subtract an overlay from itself");
    fields.subtracted = 4;
    // A false result means no refusal message, so the fields were accepted and stored.
    EXPECT_FALSE(ApplyCompositeDialog(fields, settings));
    EXPECT_EQ(settings.Type, 1);
    EXPECT_EQ(settings.DifferenceIndex1, 1);
    EXPECT_EQ(settings.DifferenceIndex2, 4);

    fields.average = true;
    // One ticked row is too few, and the seventh flag in the record does not count towards the
    // two. Ticking row 5 as well makes the same fields acceptable.
    fields.include = {false, true, false, false, false, false};
    EXPECT_EQ(ApplyCompositeDialog(fields, settings), "At least 2 overlays must be selected for averaging");
    fields.include[5] = true;
    EXPECT_FALSE(ApplyCompositeDialog(fields, settings));
    EXPECT_EQ(settings.IncludeInAverage, (std::array<std::uint8_t, 7>{0, 1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(settings.Type, 0);
}

TEST(MarkerDialogRules, FrequenciesLabelsAndRowStates) {
    MarkerTable markers;
    markers.MarkerFreq.fill(1000.0f);
    markers.LabelType.fill(2);
    MarkerDialogFields fields = MarkerDialogStartFields(markers);
    EXPECT_EQ(fields.rows[0].frequency, "1000.00");
    EXPECT_FALSE(fields.rows[0].enabled);

    // A disabled marker at "0" is accepted and keeps its values.
    fields.rows[0].frequency = "0";
    // The label is longer than the record keeps: of 40 characters typed, 29 are stored.
    fields.rows[1] = {true, "2500.5", 4, std::string(40, 'c')};
    fields.peakHoldFlag = true;
    EXPECT_FALSE(ApplyMarkerDialog(fields, markers));
    EXPECT_EQ(markers.MarkerFreq[0], 1000.0f);
    EXPECT_EQ(markers.MarkerEnable[1], 1);
    // 2500.5 is exactly representable as a float, so an exact comparison works.
    EXPECT_EQ(markers.MarkerFreq[1], 2500.5f);
    EXPECT_EQ(markers.LabelType[1], 4);
    EXPECT_EQ(markers.CustomLabel[1], std::string(29, 'c'));
    EXPECT_EQ(markers.PeakHoldFlag, 1);

    // Zero, text that is no number and a negative value all get the same refusal. Row 0 still
    // reads "0" but is disabled, so the message comes from row 2. Row 3 is valid and enabled, yet
    // is not reached.
    for (const char* bad : {"0", "abc", "-5"}) {
        MarkerTable table = markers;
        fields.rows[2] = {true, bad, 1, ""};
        fields.rows[3] = {true, "3000", 1, ""};
        EXPECT_EQ(ApplyMarkerDialog(fields, table), "Marker Frequency must be greater than zero") << bad;
        EXPECT_EQ(table.MarkerEnable[3], markers.MarkerEnable[3]);  // rows after the refusal untouched
    }

    // The custom label field is open only for label type 4 on an enabled marker. Disabling the
    // marker closes all three fields, whatever the type.
    EXPECT_EQ(MarkerDialogRowState({true, "1", 4, ""}).customLabel, true);
    EXPECT_EQ(MarkerDialogRowState({true, "1", 3, ""}).customLabel, false);
    const MarkerRowState off = MarkerDialogRowState({false, "1", 4, ""});
    EXPECT_FALSE(off.frequency || off.labelType || off.customLabel);
    // Compares the characters, since the table entry and the literal may be different pointers.
    EXPECT_STREQ(kMarkerLabelTypes[3], "Frequency and Amplitude");
}

}  // namespace
