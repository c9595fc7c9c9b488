/*
 * Checks the functions behind the activity and PPE dialogs without opening a window: text as typed
 * goes in, and the value to store comes out, or nullopt where the text is refused. Labels go a
 * step further, through an ini profile in a temporary folder and back. The PPE tests run in both
 * directions, from box text to stored lines and from stored lines to box text, because opening a
 * dialog and pressing OK must not alter a record.
 */
#include "records/ActivityDialogs.h"

#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace vantorel::test;

namespace {

// A leading blank and trailing letters are tolerated, so " 25s" gives 25, while text without a
// number is refused like a value below 10. 4294967308 is 2^32 + 12: cut to 32 bits it would pass
// as 12 seconds instead of being held to 86400.
TEST(ActivityOptions, TimeoutBelowTenIsRefusedAndLargeOnesAreHeldToADay) {
    const struct {
        const char* Text;
        std::optional<std::int32_t> Seconds;
    } cases[] = {
        {"10", 10},       {"9", std::nullopt},   {"0", std::nullopt},          {"", std::nullopt},
        {"abc", std::nullopt}, {"-30", std::nullopt}, {" 25s", 25},        {"86400", 86400},
        {"86401", 86400}, {"2147484", 86400},  {"4294967308", 86400},  // would wrap as milliseconds or 32 bits
    };
    for (const auto& c : cases) EXPECT_EQ(ReadRevertTimeout(c.Text), c.Seconds) << c.Text;
    // The longest timeout, 86,400,000 ms, must fit a signed 32-bit millisecond count.
    EXPECT_LE(std::int64_t{kMaxRevertToActivitySecs} * 1000, std::int64_t{INT32_MAX});
    EXPECT_EQ(std::string(kMinimumTimeoutText), "The minimum time out is 10 seconds.");
}

// The number beside a choice is its one-based slot in the stored list, and 0 marks the current
// label. Empty slots are skipped without renumbering, so "Visitors" keeps 5. "OTHER" in slot 2 is
// left out as a repeat of the current label, but "other" in slot 8 stays, because this comparison
// minds case.
TEST(ActivityLabel, ChoicesListTheCurrentLabelFirstThenTheOthers) {
    const ActivityLabelList stored{"MICE", "OTHER", "Rats", "", "Visitors", "", "", "other"};
    const std::vector<ActivityLabelChoice> expected{
        {"OTHER", 0}, {"MICE", 1}, {"Rats", 3}, {"Visitors", 5}, {"other", 8}};
    EXPECT_EQ(ActivityLabelChoices("OTHER", stored), expected);
}

// The return value tells whether the list changed. "Mice" finds "MICE" and leaves its spelling and
// place alone; "Rabbits" goes to the front, and "H" drops off the end of the eight slots.
TEST(ActivityLabel, AMatchIgnoringCaseKeepsTheListAndANewLabelPushesItDown) {
    ActivityLabelList labels{"A", "B", "MICE", "D", "E", "F", "G", "H"};
    const ActivityLabelList before = labels;
    EXPECT_FALSE(RememberActivityLabel(labels, "Mice"));
    EXPECT_EQ(labels, before);
    EXPECT_TRUE(RememberActivityLabel(labels, "Rabbits"));
    EXPECT_EQ(labels, (ActivityLabelList{"Rabbits", "A", "B", "MICE", "D", "E", "F", "G"}));
}

TEST(ActivityLabel, TypedLabelIsCutToFifteenBytesAndMayNotBeEmpty) {
    EXPECT_EQ(ReadActivityLabel("VISITORS"), "VISITORS");
    EXPECT_EQ(ReadActivityLabel("0123456789ABCDEFGH"), "0123456789ABCDE");
    EXPECT_EQ(ReadActivityLabel("Käfigwechsel-Maus"), "Käfigwechsel-M");  // 15 bytes: ä is two
    EXPECT_EQ(ReadActivityLabel("ééééééééé"), "ééééééé") << "never half a character";
    EXPECT_EQ(ReadActivityLabel(""), std::nullopt);
}

// Profile keys count from 1, so key "2" fills index 1. Empty slots hold their places: a new label
// moves "Cleaners" from index 1 to index 2, and the gap survives writing and reading.
TEST(ActivityLabel, ListRoundTripsThroughTheProfile) {
    TempFolder folder;
    const std::filesystem::path profile = folder.Path() / "Vantorel.ini";
    ASSERT_TRUE(platform::WriteProfileString(profile, "ActivityCustomLabels", "2", std::string_view("Cleaners")));
    ActivityLabelList labels = ReadActivityLabels(profile);
    EXPECT_EQ(labels, (ActivityLabelList{"", "Cleaners", "", "", "", "", "", ""}));
    RememberActivityLabel(labels, "Vet visit");
    ASSERT_TRUE(WriteActivityLabels(profile, labels));
    EXPECT_EQ(ReadActivityLabels(profile), (ActivityLabelList{"Vet visit", "", "Cleaners", "", "", "", "", ""}));
    EXPECT_EQ(platform::ReadProfileString(profile, "ActivityCustomLabels", "1", "?"), "Vet visit");
}

// The two texts differ in their line ends as well, "\n" in one and "\r\n" in the other, and both
// must split alike.
TEST(PpeDialog, TenNoteLinesAreKeptAndMoreAreDroppedAfterTheMessage) {
    std::string ten;
    std::string twelve;
    for (int k = 1; k <= 12; ++k) {
        const std::string line = "Line " + std::to_string(k);
        if (k <= 10) ten += line + "\n";
        twelve += line + (k < 12 ? "\r\n" : "");
    }
    PpeDialogFields fields;
    fields.Notes = ten;  // ends with a newline: still ten lines
    PpeDialogResult result = ApplyPpeDialog(fields);
    EXPECT_FALSE(result.TooManyNotesLines);
    EXPECT_EQ(result.Settings.NotesLine[9], "Line 10");

    fields.Notes = twelve;
    result = ApplyPpeDialog(fields);
    EXPECT_TRUE(result.TooManyNotesLines);
    EXPECT_EQ(result.Settings.NotesLine[0], "Line 1");
    EXPECT_EQ(result.Settings.NotesLine[9], "Line 10");
}

// The limits seen here are 15 bytes for the label, 79 for a note line and two contact lines. An
// empty note line between others becomes one blank because an empty string marks an unused line.
TEST(PpeDialog, EmptyLinesAreStoredAsOneBlankAndLongLinesAreCut) {
    PpeDialogFields fields;
    fields.Required[0] = fields.Required[9] = true;
    fields.GenericLabel = "Face shield, full length";
    fields.Notes = "Quarantine room\n\n" + std::string(100, 'x');
    fields.Contact = "Dr. A. Smith, ext 4411\nNight: 555-0100\nthird line dropped";
    const PPESettings ppe = ApplyPpeDialog(fields).Settings;
    std::array<std::uint8_t, 10> required{};
    required[0] = required[9] = 1;
    EXPECT_EQ(ppe.Require, required);
    EXPECT_EQ(ppe.GenericLabel, "Face shield, fu");
    EXPECT_EQ(ppe.NotesLine[0], "Quarantine room");
    EXPECT_EQ(ppe.NotesLine[1], " ");
    EXPECT_EQ(ppe.NotesLine[2], std::string(79, 'x'));
    EXPECT_EQ(ppe.NotesLine[3], "");
    EXPECT_EQ(ppe.ContactLine[0], "Dr. A. Smith, ext 4411");
    EXPECT_EQ(ppe.ContactLine[1], "Night: 555-0100");

    // Joining stops at the unused lines, so no line ends trail after the last text.
    EXPECT_EQ(JoinNotesLines(ppe), "Quarantine room\r\n \r\n" + std::string(79, 'x'));
    EXPECT_EQ(JoinContactLines(ppe), "Dr. A. Smith, ext 4411\r\nNight: 555-0100");
    EXPECT_TRUE(ApplyPpeDialog(PpeDialogFields{}).Settings == PPESettings{}) << "empty boxes store nothing";
}

TEST(PpeDialog, OpeningAndOkGiveBackTheSameRecord) {
    PPESettings ppe;
    ppe.Require[3] = 1;
    ppe.NotesLine = {"One", " ", "Three", "", "", "", "", "", "", ""};
    ppe.ContactLine = {"Call 555", ""};
    PpeDialogFields fields;
    fields.Required[3] = true;
    fields.Notes = JoinNotesLines(ppe);
    fields.Contact = JoinContactLines(ppe);
    EXPECT_EQ(ApplyPpeDialog(fields).Settings, ppe);
}

// A newline ends a line rather than separating two: "a\n" is one line, "\n" is one empty line, and
// empty text has no lines.
TEST(EditLines, SplitOnNewlines) {
    EXPECT_TRUE(SplitEditLines("").empty());
    EXPECT_EQ(SplitEditLines("a"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitEditLines("a\n"), std::vector<std::string>{"a"});
    EXPECT_EQ(SplitEditLines("\n"), std::vector<std::string>{""});
    EXPECT_EQ(SplitEditLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
}

}  // namespace
