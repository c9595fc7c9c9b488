// The shared folder as the Station Viewer reads it: the header of one day
// file and the scan that lists one entry per station.

#include "records/StationFolder.h"

#include "tests/records/StationFolderFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;
using vantorel::test::WriteHeaderOnly;

namespace {

std::string Header(int id, const std::string& date, const std::string& name) {
    return "FileVersion=4000\r\nDate=" + date + "\r\nSystemID=" + std::to_string(id) + "\r\nSystemName=" + name +
           "\r\nSpecies=Unknown\r\n";
}

struct Listed {
    std::int32_t id;
    std::string name;
    int year, month, day;
};

void ExpectStations(const std::vector<StationFileHeader>& got, const std::vector<Listed>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].SystemID, want[i].id);
        EXPECT_EQ(got[i].SystemName, want[i].name);
        EXPECT_EQ(got[i].FileVersion, 4000);
        EXPECT_EQ(got[i].Year, want[i].year);
        EXPECT_EQ(got[i].Month, want[i].month);
        EXPECT_EQ(got[i].Day, want[i].day);
    }
}

}  // namespace

// Three stations over a week, a station whose newer file has another name,
// a re-saved file, and what else lies in a shared folder: a file with a bad
// header, a FIFO, an oversized file and a folder named like day files, other
// files, and a name in other letter case.
TEST(StationScan, ListsEachStationOnceWithItsNewestFile) {
    TempFolder folder;
    const fs::path& f = folder.Path();
    for (int d = 1; d <= 7; ++d) {
        const std::string date = "2026_03_0" + std::to_string(d);
        WriteHeaderOnly(f / ("Station_3_Date_" + date + ".csv"), Header(3, date, d == 7 ? "Room 3 (moved)" : "Room 3"));
    }
    WriteHeaderOnly(f / "Station_7_Date_2026_03_01.csv", Header(7, "2026_03_01", "Old seven"));
    WriteHeaderOnly(f / "Station_7_Date_2026_03_05.csv", Header(7, "2026_03_05", "Seven"));
    // A spreadsheet saved this one again: commas after every value.
    WriteBytes(f / "Station_9_Date_2026_03_02.csv",
               "[Header],,,,\r\nFileVersion=4000,,,,\r\nDate=2026_03_02\r\nSystemID=9\r\nSystemName=Nine,,,,\r\n"
               "[EndHeader],,,,\r\n");
    WriteBytes(f / "Station_5_Date_2026_03_02.csv", "this is no day file\r\n\r\n");
    ASSERT_EQ(::mkfifo((f / "Station_8_Date_2026_03_03.csv").c_str(), 0600), 0);
    WriteHeaderOnly(f / "Station_6_Date_2026_03_03.csv", Header(6, "2026_03_03", "Huge"));
    fs::resize_file(f / "Station_6_Date_2026_03_03.csv", kMaxStationFileBytes + 1);
    fs::create_directory(f / "Station_4_Date_2026_03_03.csv");
    WriteHeaderOnly(f / "Other.csv", Header(12, "2026_03_03", "Not a day file name"));
    WriteHeaderOnly(f / "Station_13_Date_2026_03_03.txt", Header(13, "2026_03_03", "Not a day file name"));
    WriteHeaderOnly(f / "station_11_date_2026_03_03.CSV", Header(11, "2026_03_03", "Eleven"));

    std::vector<int> progress;
    const std::vector<StationFileHeader> stations =
        ReadHistoryFileHeaderInfo(f, [&progress](int percent) { progress.push_back(percent); });
    ExpectStations(stations, {{3, "Room 3 (moved)", 2026, 3, 7},
                              {7, "Seven", 2026, 3, 5},
                              {9, "Nine", 2026, 3, 2},
                              {11, "Eleven", 2026, 3, 3}});
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

// The header decides, not the name: a file named for station 1 that says
// station 2 lists station 2, and an older-named file with a newer date wins.
TEST(StationScan, TheHeaderDecidesStationAndDate) {
    TempFolder folder;
    WriteHeaderOnly(folder.Path() / "Station_1_Date_2026_03_09.csv", Header(2, "2026_03_01", "From the name of 1"));
    WriteHeaderOnly(folder.Path() / "Station_2_Date_2026_03_02.csv", Header(2, "2026_03_02", "Two"));
    ExpectStations(ReadHistoryFileHeaderInfo(folder.Path()), {{2, "Two", 2026, 3, 2}});
}

// Files of one station with the same newest date give one entry (the first
// in name order), and do not push another station out of the list.
TEST(StationScan, EqualNewestDatesListTheStationOnce) {
    TempFolder folder;
    WriteHeaderOnly(folder.Path() / "Station_7_Date_2026_03_02.csv", Header(7, "2026_03_02", "First"));
    WriteHeaderOnly(folder.Path() / "System_7_Date_2026_03_02.csv", Header(7, "2026_03_02", "Second"));
    WriteHeaderOnly(folder.Path() / "Station_8_Date_2026_03_02.csv", Header(8, "2026_03_02", "Eight"));
    ExpectStations(ReadHistoryFileHeaderInfo(folder.Path()), {{7, "First", 2026, 3, 2}, {8, "Eight", 2026, 3, 2}});
}

// Dates compare as their local midnights: 31 February is 3 March.
TEST(StationScan, DatesBeyondTheMonthCountIntoTheNext) {
    TempFolder folder;
    WriteHeaderOnly(folder.Path() / "Station_7_Date_a.csv", Header(7, "2026_02_31", "Late February"));
    WriteHeaderOnly(folder.Path() / "Station_7_Date_b.csv", Header(7, "2026_03_02", "Second of March"));
    ExpectStations(ReadHistoryFileHeaderInfo(folder.Path()), {{7, "Late February", 2026, 2, 31}});
}

TEST(StationScan, EmptyOrMissingFolderListsNothing) {
    TempFolder folder;
    EXPECT_TRUE(ReadHistoryFileHeaderInfo(folder.Path()).empty());
    EXPECT_TRUE(ReadHistoryFileHeaderInfo(folder.Path() / "missing").empty());
    WriteHeaderOnly(folder.Path() / "Station_0_Date_2026_03_02.csv", Header(0, "2026_03_02", "No ID"));
    EXPECT_TRUE(ReadHistoryFileHeaderInfo(folder.Path()).empty());
}

// A scan again reads only what is new or changed; what it returns is what a
// scan without the cache returns.
TEST(StationScan, AScanAgainReadsOnlyNewOrChangedFiles) {
    TempFolder folder;
    const fs::path& f = folder.Path();
    WriteHeaderOnly(f / "Station_3_Date_2026_03_01.csv", Header(3, "2026_03_01", "Three"));
    WriteHeaderOnly(f / "Station_7_Date_2026_03_01.csv", Header(7, "2026_03_01", "Seven"));
    WriteHeaderOnly(f / "Station_8_Date_2026_03_01.csv", Header(8, "2026_03_01", "Eight"));
    StationScanCache cache;
    const std::vector<StationFileHeader> first = ReadHistoryFileHeaderInfo(f, {}, &cache);
    EXPECT_EQ(first, ReadHistoryFileHeaderInfo(f));
    EXPECT_EQ(cache.Folder, f);
    EXPECT_EQ(cache.Files.size(), 3u);

    // Station 3's file rewritten in place with its size and time kept is
    // taken as the same file: it is not read again.
    const fs::path three = f / "Station_3_Date_2026_03_01.csv";
    const auto time = fs::last_write_time(three);
    WriteHeaderOnly(three, Header(3, "2026_03_01", "THREE"));
    fs::last_write_time(three, time);
    // Station 7's file replaced by a copy renamed over it, a new day of
    // station 8, and a file gone.
    WriteHeaderOnly(f / "copy.tmp", Header(7, "2026_03_01", "Seven again"));
    fs::rename(f / "copy.tmp", f / "Station_7_Date_2026_03_01.csv");
    WriteHeaderOnly(f / "Station_8_Date_2026_03_02.csv", Header(8, "2026_03_02", "Eight today"));
    fs::remove(f / "Station_8_Date_2026_03_01.csv");
    ExpectStations(ReadHistoryFileHeaderInfo(f, {}, &cache),
                   {{3, "Three", 2026, 3, 1}, {7, "Seven again", 2026, 3, 1}, {8, "Eight today", 2026, 3, 2}});
    EXPECT_EQ(cache.Files.size(), 3u);
    EXPECT_EQ(cache.Files.count("Station_8_Date_2026_03_01.csv"), 0u);

    // A cache of another folder is not used.
    cache.Folder = f / "elsewhere";
    EXPECT_EQ(ReadHistoryFileHeaderInfo(f, {}, &cache)[0].SystemName, "THREE");
}

struct DateCase {
    const char* text;
    int year, month, day;
};

class HeaderDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(HeaderDate, TenCharactersOrTheFirstOf2000) {
    const DateCase& c = GetParam();
    std::int32_t year = 0, month = 0, day = 0;
    ParseHeaderDate(c.text, year, month, day);
    EXPECT_EQ(year, c.year);
    EXPECT_EQ(month, c.month);
    EXPECT_EQ(day, c.day);
}

INSTANTIATE_TEST_SUITE_P(Dates, HeaderDate,
                         ::testing::Values(DateCase{"2026_03_01", 2026, 3, 1}, DateCase{"2026_3_1", 2000, 1, 1},
                                           DateCase{"2026_03_1", 2000, 1, 1}, DateCase{"1999_03_01", 2000, 3, 1},
                                           DateCase{"3001_05_05", 2000, 5, 5}, DateCase{"3000_12_31", 3000, 12, 31},
                                           DateCase{"2026_13_01", 2026, 1, 1}, DateCase{"2026_00_00", 2026, 1, 1},
                                           DateCase{"2026_02_32", 2026, 2, 1}, DateCase{"2026_02_31", 2026, 2, 31},
                                           DateCase{"abcd_ef_gh", 2000, 1, 1}, DateCase{"", 2000, 1, 1},
                                           DateCase{"2026_03_011", 2000, 1, 1}));

// The profile functions' rules on the head of the file only.
TEST(StationFileHeaderRead, KeysOfTheFirstHeaderSectionUpToTheHeaderEnd) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Station_4_Date_2026_03_02.csv";
    WriteBytes(path,
               "[header]\n  systemid = 4  \nSYSTEMNAME = \"Room 4\"\nSystemID=99\nFileVersion=4000\n"
               "[Header]\nDate=2026_03_02\n[EndHeader]\nDate=2026_03_02\n");
    const std::optional<StationFileHeader> header = ReadStationFileHeader(path);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->SystemID, 4);        // the first line of a key
    EXPECT_EQ(header->SystemName, "Room 4");  // trimmed and unquoted
    EXPECT_EQ(header->FileVersion, 4000);
    // Neither the second [Header] nor anything after [EndHeader] counts.
    EXPECT_EQ(header->Year, 2000);

    // Nothing after the head of the file is read, even without a header end.
    std::string longHead = "[Header]\r\n";
    while (longHead.size() < 70000) longHead += "; a comment line of some length to fill the head\r\n";
    WriteBytes(path, longHead + "SystemID=5\r\n");
    EXPECT_EQ(ReadStationFileHeader(path)->SystemID, 0);
}

TEST(StationFileHeaderRead, NamesAreCutAndLoseASpreadsheetsCommas) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Station_4_Date_2026_03_02.csv";
    struct NameCase {
        std::string written, listed, asItStands;
    };
    const std::string e = "\xC3\xA9";  // a two-byte character
    const NameCase cases[] = {
        {"Room 4,,,,", "Room 4", "Room 4,,,,"},
        {"a,,", "a", "a,,"},
        {",,", ",,", ",,"},
        {std::string(78, 'x') + e, std::string(78, 'x'), std::string(78, 'x')},
        {std::string(77, 'x') + e, std::string(77, 'x') + e, std::string(77, 'x') + e},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.written);
        WriteHeaderOnly(path, Header(4, "2026_03_02", c.written));
        EXPECT_EQ(ReadStationFileHeader(path)->SystemName, c.listed);
        EXPECT_EQ(ReadStationName(path), c.asItStands);
    }
    WriteHeaderOnly(path, "SystemID=4\r\n");
    EXPECT_EQ(ReadStationName(path), "Unknown");
    EXPECT_EQ(ReadStationName(folder.Path() / "missing.csv"), "Unknown");
}

// Outside input that is no day file is refused without waiting on it.
TEST(StationFileHeaderRead, OnlyRegularFilesOfADaysSizeAreRead) {
    TempFolder folder;
    const fs::path fifo = folder.Path() / "Station_8_Date_2026_03_03.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadStationFileHeader(fifo));
    EXPECT_EQ(ReadStationName(fifo), "Unknown");
    EXPECT_FALSE(ReadStationFileHeader(folder.Path()));
    EXPECT_FALSE(ReadStationFileHeader("/dev/null"));

    const fs::path big = folder.Path() / "Station_6_Date_2026_03_03.csv";
    WriteHeaderOnly(big, Header(6, "2026_03_03", "Big"));
    fs::resize_file(big, kMaxStationFileBytes);
    EXPECT_EQ(ReadStationFileHeader(big)->SystemID, 6);
    fs::resize_file(big, kMaxStationFileBytes + 1);
    EXPECT_FALSE(ReadStationFileHeader(big));
}

TEST(StationFileName, DayFilePatternWithoutLetterCase) {
    EXPECT_TRUE(IsStationFileName("Station_1_Date_2026_03_02.csv"));
    EXPECT_TRUE(IsStationFileName("System_1_Date_2026_03_02.CSV"));
    EXPECT_TRUE(IsStationFileName("s.csv"));
    EXPECT_FALSE(IsStationFileName(".csv"));
    EXPECT_FALSE(IsStationFileName("Other.csv"));
    EXPECT_FALSE(IsStationFileName("Station_1.csv.tmp"));
    EXPECT_FALSE(IsStationFileName(".Station_1_Date_2026_03_02.csv.Ab12Cd"));
}

TEST(StationListOrder, ByIDAsNumbersAndByNameByteForByte) {
    std::vector<StationFileHeader> list(4);
    list[0].SystemID = 10, list[0].SystemName = "b";
    list[1].SystemID = 9, list[1].SystemName = "B";
    list[2].SystemID = 100, list[2].SystemName = "\xC3\xA9";
    list[3].SystemID = 1, list[3].SystemName = "a";
    std::stable_sort(list.begin(), list.end(), StationIDLess);
    EXPECT_EQ((std::vector<int>{list[0].SystemID, list[1].SystemID, list[2].SystemID, list[3].SystemID}),
              (std::vector<int>{1, 9, 10, 100}));
    std::stable_sort(list.begin(), list.end(), StationNameLess);
    EXPECT_EQ((std::vector<std::string>{list[0].SystemName, list[1].SystemName, list[2].SystemName,
                                        list[3].SystemName}),
              (std::vector<std::string>{"B", "a", "b", "\xC3\xA9"}));
}
