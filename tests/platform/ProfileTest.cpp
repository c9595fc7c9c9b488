/*
 * Checks reading and writing of INI files through ReadProfileString, WriteProfileString and
 * ProfileSnapshot. Two tables drive most of it: one pairs file contents with the value a read
 * should give, the other pairs a file before a write with its exact bytes after. Each case works
 * on its own file in a temporary folder. The fixture tests then cover what a table can't show,
 * such as failed writes, refused names, many writes in a row and random contents.
 */
#include "platform/Profile.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// One read: the bytes of the file, the names asked for and the value expected. The strings are
// std::string where zero bytes may occur, as a char pointer would end at the first one.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    std::string expected;
    // Rows that leave this out use 255, which is why the value of 100000 characters is expected to
    // come back as its first 255.
    std::size_t maxChars = 255;
};

// A missing key gives the text "default", which the test passes in, while a key with nothing after
// the equals sign gives an empty string. Only the first section of a name counts: with k=1 in [A]
// and j=4 in a later [a], asking for j gives the default. One matching pair of quotes is removed
// before the length cut, so "abcdef" in quotes with a limit of 4 gives abcd. Rows with zero bytes
// need the s suffix, or the literal would end at the first of them.
const ReadCase kReadCases[] = {
    {"CrLf", "[Paths]\r\nData=/srv/data\r\n", "Paths", "Data", "/srv/data"},
    {"Lf", "[Paths]\nData=/srv/data\n", "Paths", "Data", "/srv/data"},
    {"LastLineWithoutLineEnd", "[A]\r\nk=end", "A", "k", "end"},
    {"NamesIgnoreCase", "[pATHS]\r\nDATA=v\r\n", "Paths", "data", "v"},
    {"BlanksAroundNames", "  [ Paths ]  \r\n\t Data \t=  v a l \t\r\n", "Paths", "Data", "v a l"},
    {"BlanksAroundCallerNames", "[Paths]\r\nData=v\r\n", " Paths ", "\tData ", "v"},
    {"DoubleQuotes", "[A]\r\nk = \"  quoted  \"\r\n", "A", "k", "  quoted  "},
    {"SingleQuotes", "[A]\r\nk='x'\r\n", "A", "k", "x"},
    {"UnmatchedQuotesStay", "[A]\r\nk=\"x'\r\n", "A", "k", "\"x'"},
    {"OnePairOfQuotesOnly", "[A]\r\nk=\"\"x\"\"\r\n", "A", "k", "\"x\""},
    {"LoneQuoteStays", "[A]\r\nk=\"\r\n", "A", "k", "\""},
    {"EqualsInValue", "[A]\r\nk=a=b\r\n", "A", "k", "a=b"},
    {"EmptyValueIsNotMissing", "[A]\r\nk=\r\n", "A", "k", ""},
    {"FirstKeyWins", "[A]\r\nk=1\r\nK=2\r\n", "A", "k", "1"},
    {"FirstSectionWins", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n[a]\r\nk=3\r\n", "a", "k", "1"},
    {"LaterSectionOfSameNameIgnored", "[A]\r\nk=1\r\n[a]\r\nj=4\r\n", "A", "j", "default"},
    {"KeyOfAnotherSection", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", "default"},
    {"KeyBeforeAnySection", "k=1\r\n[A]\r\nx=2\r\n", "A", "k", "default"},
    {"MissingSection", "[A]\r\nk=1\r\n", "B", "k", "default"},
    {"CommentedKey", "[A]\r\n;k=1\r\n  ; k=2\r\nk=3\r\n", "A", "k", "3"},
    {"OnlyCommentedKey", "[A]\r\n;k=1\r\n", "A", "k", "default"},
    {"LineWithoutEquals", "[A]\r\nk\r\nk=5\r\n", "A", "k", "5"},
    {"LineStartingWithEquals", "[A]\r\n=v\r\nk=1\r\n", "A", "k", "1"},
    {"SectionWithoutBracketIsNoSection", "[A]\r\n[B\r\nk=1\r\n", "A", "k", "1"},
    {"SectionWithoutBracketNamesNothing", "[B\r\nk=1\r\n", "B", "k", "default"},
    {"TextAfterSectionBracket", "[A] ; note\r\nk=1\r\n", "A", "k", "1"},
    {"ZeroBytesInOtherLines", "[A]\r\nz=a\0b\r\n\0\r\nj=2\r\n"s, "A", "j", "2"},
    {"ZeroByteInValue", "[A]\r\nk=a\0b\r\n"s, "A", "k", "a\0b"s},
    {"CutToMaxChars", "[A]\r\nk=abcdef\r\n", "A", "k", "abc", 3},
    {"QuotesGoBeforeTheCut", "[A]\r\nk=\"abcdef\"\r\n", "A", "k", "abcd", 4},
    {"DefaultCutToMaxChars", "[A]\r\n", "A", "k", "defa", 4},
    {"MaxCharsZero", "[A]\r\nk=abc\r\n", "A", "k", "", 0},
    {"VeryLongLines", "[A]\r\n" + std::string(100000, 'x') + "\r\nk=" + std::string(100000, 'v') + "\r\n", "A", "k",
     std::string(255, 'v')},
    {"EmptyFile", "", "A", "k", "default"},
};

// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileRead, FindsTheValueOrTheDefault) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    const fs::path profile = folder.Path() / "Vantorel.ini";
    WriteBytes(profile, c.file);
    // The limit applies to the default as well: with 4, a missing key gives "defa".
    EXPECT_EQ(platform::ReadProfileString(profile, c.section, c.key, "default", c.maxChars), c.expected);
}

// The case name becomes part of the test name, so it must be unique in the table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Profile, ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// One write: the file before, the change asked for and the whole file expected after. An absent
// file and an empty one are different starting points, as are removing a key and giving it an
// empty value.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file yet
    const char* section;
    const char* key;
    std::optional<std::string> value;  // nullopt: remove the key
    std::string after;
};

// A replaced line is written as name=value with the caller's spelling and no blanks or quotes,
// while its position stays. A new key goes after the last line of its section that isn't blank:
// [A], x=1, blank, [B] becomes [A], x=1, k=v, blank, [B]. A new section goes to the end of the
// file. A write that changes something also turns LF line ends into CR LF but keeps a lone CR;
// removing what isn't there leaves the bytes as they were, LF included.
const WriteCase kWriteCases[] = {
    {"ReplaceInPlaceKeepsEverythingElse",
     "; station settings\r\n\r\n[Paths]\r\nData=old\r\nLog = x\r\n\r\n[Other]\r\nData=keep\r\n  ; end\r\n",
     "Paths", "Data", "new",
     "; station settings\r\n\r\n[Paths]\r\nData=new\r\nLog = x\r\n\r\n[Other]\r\nData=keep\r\n  ; end\r\n"},
    {"ReplaceTurnsLfIntoCrLf", "[A]\nk=1\nj=2\n", "A", "k", "3", "[A]\r\nk=3\r\nj=2\r\n"},
    {"ReplaceMatchesWithoutCase", "[PATHS]\r\nlog=old\r\n", "Paths", "Log", "v", "[PATHS]\r\nLog=v\r\n"},
    {"ReplaceQuotedValue", "[A]\r\n  k = \"old\"  \r\n", "A", "k", "new", "[A]\r\nk=new\r\n"},
    {"ReplaceLastLineWithoutLineEnd", "[A]\r\nk=1", "A", "k", "2", "[A]\r\nk=2"},
    {"ReplaceKeepsZeroBytesAndLoneCr", "[A]\r\nz=a\0b\r\nk=1\r\nr=x\ry\r\n"s, "A", "k", "2",
     "[A]\r\nz=a\0b\r\nk=2\r\nr=x\ry\r\n"s},
    {"AppendKeyBeforeBlankLinesAndNextSection", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "k", "v",
     "[A]\r\nx=1\r\nk=v\r\n\r\n[B]\r\ny=2\r\n"},
    {"AppendKeyAfterTrailingComment", "[A]\r\nx=1\r\n; note\r\n\r\n[B]\r\n", "A", "k", "v",
     "[A]\r\nx=1\r\n; note\r\nk=v\r\n\r\n[B]\r\n"},
    {"AppendKeyToEmptySection", "[A]\r\n\r\n[B]\r\n", "A", "k", "v", "[A]\r\nk=v\r\n\r\n[B]\r\n"},
    {"AppendKeyAtEndWithoutLineEnd", "[A]\r\nx=1", "A", "k", "v", "[A]\r\nx=1\r\nk=v\r\n"},
    {"AppendKeyToFirstSectionOfName", "[A]\r\nx=1\r\n[B]\r\n[a]\r\nk=old\r\n", "a", "k", "new",
     "[A]\r\nx=1\r\nk=new\r\n[B]\r\n[a]\r\nk=old\r\n"},
    {"AppendSection", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
    {"AppendSectionWithoutLineEnd", "[A]\r\nx=1", "B", "k", "v", "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
    {"AppendSectionNotMatchingUnclosedOne", "[A\r\nk=1\r\n", "A", "k", "2", "[A\r\nk=1\r\n[A]\r\nk=2\r\n"},
    {"CreateFile", std::nullopt, " Paths ", " Data ", "v", "[Paths]\r\nData=v\r\n"},
    {"WriteToEmptyFile", "", "Paths", "Data", "v", "[Paths]\r\nData=v\r\n"},
    {"EmptyValueIsKept", "[A]\r\nk=1\r\n", "A", "k", "", "[A]\r\nk=\r\n"},
    {"RemoveKey", "[A]\r\nx=1\r\nK=2\r\ny=3\r\n", "A", "k", std::nullopt, "[A]\r\nx=1\r\ny=3\r\n"},
    {"RemoveLastKeyWithoutLineEnd", "[A]\r\nx=1\r\nk=2", "A", "k", std::nullopt, "[A]\r\nx=1\r\n"},
    {"RemoveMissingKeyChangesNothing", "[A]\n\nx=1\n", "A", "k", std::nullopt, "[A]\n\nx=1\n"},
    {"RemoveFromMissingSectionChangesNothing", "[A]\nk=1\n", "B", "k", std::nullopt, "[A]\nk=1\n"},
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWrite, ChangesOnlyTheKeyLine) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    const fs::path profile = folder.Path() / "Vantorel.ini";
    if (c.before) WriteBytes(profile, *c.before);

    // The view borrows the string held in the table, which outlives the call. An absent value
    // stays absent and asks for removal.
    const std::optional<std::string_view> value =
        c.value ? std::optional<std::string_view>(*c.value) : std::nullopt;
    ASSERT_TRUE(platform::WriteProfileString(profile, c.section, c.key, value));
    EXPECT_EQ(ReadBytes(profile), c.after);
    // Reads back through the other function, so both must agree on trimming, case and which
    // section counts. After a removal the default has to appear.
    EXPECT_EQ(platform::ReadProfileString(profile, c.section, c.key, "(none)"), c.value.value_or("(none)"));
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

class ProfileFile : public ::testing::Test {
protected:
    TempFolder m_folder;
    // Built from m_folder, so it must stay declared after it: members are initialised in the order
    // of declaration.
    fs::path m_profile = m_folder.Path() / "Vantorel.ini";
};

TEST_F(ProfileFile, MissingFileGivesDefaultAndRemovingCreatesNothing) {
    EXPECT_EQ(platform::ReadProfileString(m_profile, "A", "k", "fallback"), "fallback");
    // Removing a key from a file that doesn't exist counts as success, since the key is already
    // gone.
    EXPECT_TRUE(platform::WriteProfileString(m_profile, "A", "k", std::nullopt));
    EXPECT_FALSE(fs::exists(m_profile));
}

TEST_F(ProfileFile, WriteThatCannotReplaceTheFileFailsAndKeepsIt) {
    const std::string before = "[A]\r\nk=1\r\n";
    WriteBytes(m_profile, before);
    {
        // The disk fills up during the write (a file-size limit holds for root too).
        vantorel::test::ScopedFileSizeLimit limit(5);
        // The new text would take 10 bytes, 5 for each line with its CR LF, which is more than the
        // limit of 5.
        EXPECT_FALSE(platform::WriteProfileString(m_profile, "A", "k", "2"));
    }
    EXPECT_EQ(ReadBytes(m_profile), before);
    // The profile must be the only entry in the folder; a half-written helper file left behind
    // would make it two.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(platform::WriteProfileString(m_folder.Path() / "missing" / "Vantorel.ini", "A", "k", "2"));
    // A folder where the file should be cannot be read, so it is not replaced.
    EXPECT_FALSE(platform::WriteProfileString(m_folder.Path(), "A", "k", "2"));
    EXPECT_TRUE(fs::is_directory(m_folder.Path()));
}

TEST_F(ProfileFile, NamesAndValuesThatCannotBeReadBackAreRefused) {
    const std::string before = "[A]\r\nk=1\r\n";
    WriteBytes(m_profile, before);
    // Each row would change meaning when read back. A line break in a value could start a new
    // section, an equals sign in a key would move the split, a leading semicolon makes a comment,
    // a leading bracket looks like a section, and a closing bracket ends the section name early. A
    // key of blanks is empty once trimmed.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } refused[] = {
        {"A", "k", "1\r\n[B]\r\nx=2"}, {"A", "k", "line\nbreak"}, {"A\n", "k", "v"}, {"A", "k\rx", "v"},
        {"A", "", "v"},                {"A", "  ", "v"},          {"A", "a=b", "v"}, {"A", ";k", "v"},
        {"A", "[k", "v"},              {"A]", "k", "v"},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(platform::WriteProfileString(m_profile, r.section, r.key, r.value)) << r.key << " " << r.value;
    }
    EXPECT_EQ(ReadBytes(m_profile), before);
}

TEST_F(ProfileFile, ManyKeysInManySectionsReadBack) {
    // The first round adds every key, the second replaces every value.
    for (int round = 0; round < 2; ++round) {
        for (int s = 0; s < 5; ++s) {
            for (int k = 0; k < 10; ++k) {
                // Each round, section and key gives a different number: round 1, section 3, key 7
                // gives 137. A value that ended up in the wrong place, or was left from round 0,
                // is therefore noticed.
                const std::string value = std::to_string(round * 100 + s * 10 + k);
                ASSERT_TRUE(platform::WriteProfileString(m_profile, "S" + std::to_string(s), "K" + std::to_string(k),
                                                         value));
            }
        }
    }
    for (int s = 0; s < 5; ++s) {
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(platform::ReadProfileString(m_profile, "s" + std::to_string(s), "k" + std::to_string(k), ""),
                      std::to_string(100 + s * 10 + k));
        }
    }
    const std::string text = ReadBytes(m_profile);
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    // 5 section lines and 50 key lines. More would mean that the second round added keys instead
    // of replacing them.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 55);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 55);
}

TEST_F(ProfileFile, SnapshotReadsTheFileOnce) {
    WriteBytes(m_profile, "[Server]\r\nHost=mail.example.org\r\nPort=465\r\n");
    const platform::ProfileSnapshot snapshot(m_profile);
    WriteBytes(m_profile, "[Server]\r\nHost=changed\r\n");
    // The old host is still given although the file has changed, so values read from one snapshot
    // belong together.
    EXPECT_EQ(snapshot.Read("server", "HOST", ""), "mail.example.org");
    EXPECT_EQ(snapshot.Read("Server", "Port", "587"), "465");
    // The port is in the snapshot but this key is not, so the default is used and cut to 2
    // characters.
    EXPECT_EQ(snapshot.Read("Server", "From", "none", 2), "no");
    // A missing file makes an empty snapshot rather than an error.
    EXPECT_EQ(platform::ProfileSnapshot(m_folder.Path() / "missing.ini").Read("Server", "Host", "default"), "default");
}

// Damaged files of every shape: reading and writing stay within the bytes and
// the written key reads back.
TEST_F(ProfileFile, RandomBytesNeitherCrashNorLoseTheWrite) {
    // The seed is fixed and the sequence of mt19937 is set by the C++ standard, so a failing round
    // can be repeated.
    std::mt19937 random(20240310);
    // Mostly characters with a meaning in the format, which makes broken headers, quotes and line
    // ends frequent even in short texts.
    const char alphabet[] = {'[', ']', '=', ';', '\n', '\r', '\0', '"', '\'', ' ', '\t', 'a', 'k', 'A', 'K', 'x'};
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 200, ' ');
        for (char& c : bytes) c = alphabet[random() % sizeof alphabet];
        WriteBytes(m_profile, bytes);
        // The result is ignored because it depends on the random bytes; the call only has to
        // return.
        platform::ReadProfileString(m_profile, "a", "k", "", 10);
        // Neither Z nor Q is in the alphabet, so the random text can't already hold this section
        // and the write has to add it after whatever damage is there.
        ASSERT_TRUE(platform::WriteProfileString(m_profile, "Z", "Q", "written")) << round;
        EXPECT_EQ(platform::ReadProfileString(m_profile, "Z", "Q", "missing"), "written") << round;
        // Whether this key exists depends on the round; removal must succeed either way.
        ASSERT_TRUE(platform::WriteProfileString(m_profile, "a", "k", std::nullopt)) << round;
    }
}

}  // namespace
