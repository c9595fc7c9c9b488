#include "framecore/ConfigFile.h"

#include "platform/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// What a lookup gives when the key is not found.
constexpr const char* kMissing = "<default>";

struct Lookup {
    std::string section;
    std::string key;
    std::string expected;  // kMissing when the default must come back
    std::size_t outSize = kConfigValueSize;
};

struct ParseCase {
    const char* name;
    std::string text;  // "\n" line ends; the file form of the case has CR LF
    std::vector<Lookup> lookups;
    std::function<void(const ConfigTable&)> checkTable = {};  // optional
};

std::string Lines(const std::string& line, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += line;
    return result;
}

std::vector<ParseCase> ParseCases() {
    std::vector<ParseCase> cases;
    cases.push_back({"section and key names ignore letter case",
                     "[device]\nInputDeviceType=1\n",
                     {{"Device", "InputDeviceType", "1"}, {"DEVICE", "inputdevicetype", "1"}}});
    cases.push_back({"a blank behind the closing bracket hides the section",
                     "[Device] \nInputDeviceType=1\n",
                     {{"Device", "InputDeviceType", kMissing}}});
    cases.push_back({"blanks around the equals sign belong to key and value",
                     "[S]\nKey =1\nOther= 2\nTail=v \n",
                     {{"S", "Key", kMissing}, {"S", "Key ", "1"}, {"S", "Other", " 2"}, {"S", "Tail", "v "}}});
    cases.push_back({"the first equals sign splits, the value keeps the second",
                     "[S]\na=b=c\n",
                     {{"S", "a", "b=c"}}});
    cases.push_back({"nothing after the equals sign is an empty value",
                     "[S]\nEmpty=\nNext=x\n",
                     {{"S", "Empty", ""}, {"S", "Next", "x"}}});
    cases.push_back({"a line starting with equals and a line without one carry nothing",
                     "[S]\n=k=1\nk\nj\nj=2\n",
                     {{"S", "k", kMissing}, {"S", "j", "2"}},
                     [](const ConfigTable& table) {
                         ASSERT_EQ(table.Entries().size(), 5u);
                         for (std::size_t i = 1; i < 4; ++i) {
                             EXPECT_EQ(table.Entries()[i].kind, ConfigEntryKey);
                             EXPECT_TRUE(table.Entries()[i].key.empty()) << "line " << i;
                         }
                     }});
    cases.push_back({"only the first section of a name is searched",
                     "[S]\na=1\n[T]\nb=2\n[s]\na=3\nc=4\n",
                     {{"S", "a", "1"}, {"S", "c", kMissing}, {"T", "b", "2"}, {"T", "a", kMissing}}});
    cases.push_back({"of two equal keys the first wins",
                     "[S]\na=1\nA=2\n",
                     {{"S", "a", "1"}, {"S", "A", "1"}}});
    cases.push_back({"key lines above the first section are never found",
                     "a=1\n[S]\nb=2\n",
                     {{"S", "a", kMissing}, {"S", "b", "2"}}});
    cases.push_back({"a key line over 255 characters loses its 255th and goes on as a new line",
                     "[S]\nlong=" + std::string(300, 'x') + "\nk=" + std::string(253, 'y') + "tail=9\nafter=1\n",
                     {{"S", "long", std::string(249, 'x')},
                      {"S", "k", std::string(252, 'y')},
                      {"S", "tail", "9"},
                      {"S", "after", "1"}},
                     [](const ConfigTable& table) {
                         // [S], two pieces of the first long line, two of the second, after.
                         EXPECT_EQ(table.Entries().size(), 6u);
                     }});
    cases.push_back({"a line of 254 characters is whole, one of 255 is split",
                     "[S]\nj=" + std::string(252, 'w') + "\nk=" + std::string(253, 'z') + "\nl=1\n",
                     {{"S", "j", std::string(252, 'w')}, {"S", "k", std::string(252, 'z')}, {"S", "l", "1"}},
                     [](const ConfigTable& table) {
                         // The line break left over from k's line is a line of its own.
                         EXPECT_EQ(table.Entries().size(), 5u);
                     }});
    cases.push_back({"a last line without a line break is not used",
                     "[S]\na=1\nb=2",
                     {{"S", "a", "1"}, {"S", "b", kMissing}}});
    cases.push_back({"a last section line without a line break is not used",
                     "[S]\na=1\n[T]",
                     {{"S", "a", "1"}},
                     [](const ConfigTable& table) { EXPECT_EQ(table.Entries().size(), 2u); }});
    cases.push_back({"lines after the 12000th are ignored",
                     "[S]\n" + Lines("x=0\n", 11998) + "last=1\nover=2\n",
                     {{"S", "last", "1"}, {"S", "over", kMissing}},
                     [](const ConfigTable& table) { EXPECT_EQ(table.Entries().size(), CONFIG_MAX_LINES); }});
    cases.push_back({"names longer than their 40-character field are cut",
                     "[" + std::string(60, 'N') + "]\nk=1\n[" + std::string(38, 'M') + "]\nm=2\n[S]\n" +
                         std::string(50, 'K') + "=v\n",
                     // Names compare on their first 40 characters.
                     {{std::string(38, 'M'), "m", "2"},
                      {"S", std::string(50, 'K'), "v"},
                      {"S", std::string(40, 'K'), "v"},
                      {"S", std::string(39, 'K'), kMissing}},
                     [](const ConfigTable& table) {
                         ASSERT_EQ(table.Entries().size(), 6u);
                         EXPECT_EQ(table.Entries()[0].kind, ConfigEntrySection);
                         EXPECT_LE(table.Entries()[0].section.size(), kConfigNameSize);
                         EXPECT_EQ(table.Entries()[5].key, std::string(40, 'K'));
                     }});
    cases.push_back({"a zero byte ends the text of its line",
                     std::string("[S]\nk=a\0b\nj=1\0=2\n", 17),
                     {{"S", "k", "a"}, {"S", "j", "1"}}});
    cases.push_back({"lookups are held to the output size, the default too",
                     "[S]\nlabel=abcdefgh\n",
                     {{"S", "label", "abcd", 5}, {"S", "missing", "<de", 4}}});
    cases.push_back({"an empty text gives every default", "", {{"S", "a", kMissing}},
                     [](const ConfigTable& table) { EXPECT_TRUE(table.Entries().empty()); }});
    return cases;
}

void CheckLookups(const ParseCase& c, const ConfigTable& table) {
    for (const Lookup& lookup : c.lookups) {
        EXPECT_EQ(ConfigLookup(lookup.section, lookup.key, kMissing, lookup.outSize, table), lookup.expected)
            << "[" << lookup.section << "] " << lookup.key;
    }
    if (c.checkTable) c.checkTable(table);
}

TEST(ConfigTableParse, LinesAndLookups) {
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(c.name);
        CheckLookups(c, ConfigTable::Parse(c.text));
    }
}

// Files on disk have CR LF line ends; the parse must be the same as with LF.
TEST(ConfigTableParse, FilesWithCrLfReadAsWithLf) {
    TempFolder folder;
    const auto path = folder.Path() / "case.cfg";
    for (const ParseCase& c : ParseCases()) {
        SCOPED_TRACE(c.name);
        WriteBytes(path, platform::ToCrLf(c.text));
        const auto table = ConfigTable::Load(path);
        ASSERT_TRUE(table.has_value());
        CheckLookups(c, *table);
    }
}

TEST(ConfigTableParse, MixedLineEndsInOneFile) {
    TempFolder folder;
    const auto path = folder.Path() / "mixed.cfg";
    WriteBytes(path, "[A]\r\nx=1\n[B]\ny=2\r\n");
    const auto table = ConfigTable::Load(path);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(ConfigLookup("A", "x", kMissing, kConfigValueSize, *table), "1");
    EXPECT_EQ(ConfigLookup("B", "y", kMissing, kConfigValueSize, *table), "2");
}

TEST(ConfigTableParse, MissingFileCannotBeLoaded) {
    TempFolder folder;
    EXPECT_FALSE(ConfigTable::Load(folder.Path() / "none.cfg").has_value());
}

TEST(ConfigTextWriter, WritesASectionLineOnlyWhenTheSectionChanges) {
    ConfigTextWriter writer;
    writer.WriteConfigLine("A", "k", "1");
    writer.WriteConfigLine("A", "l", "");
    // Compared with case: "a" is another section for the writer.
    writer.WriteConfigLine("a", "m", "3");
    writer.WriteConfigLine("A", "n", "x=y");
    EXPECT_EQ(writer.Text(), "[A]\nk=1\nl=\n[a]\nm=3\n[A]\nn=x=y\n");

    // What the writer writes reads back, the first [A] winning.
    const ConfigTable table = ConfigTable::Parse(writer.Text());
    EXPECT_EQ(ConfigLookup("A", "l", kMissing, kConfigValueSize, table), "");
    EXPECT_EQ(ConfigLookup("A", "n", kMissing, kConfigValueSize, table), kMissing);
}

}  // namespace
