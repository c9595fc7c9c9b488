// The day file: names, the reader over every file version and over damaged
// or re-saved files, the writer byte for byte, and the network copy.

#include "records/DayFile.h"

#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <future>
#include <limits>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::LocalDate;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

fs::path Fixture(const char* name) { return fs::path(VANTOREL_TEST_DATA_DIR) / "dayfiles" / name; }

HistoryRecord Rec(float spl, float vib, float temp, float rh, float lux, std::int32_t activity, float vel) {
    return HistoryRecord{spl, vib, temp, rh, lux, activity, vel};
}

struct VersionCase {
    const char* file;
    std::int32_t version;
    HistoryRecord second0;
    HistoryRecord second1;
};

class DayFileVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DayFileVersions, ReadsTheFieldsOfItsVersionAndLeavesTheRestZero) {
    const VersionCase& c = GetParam();
    auto buffer = MakeDayBuffer();
    (*buffer)[500].Spl = 99.0f;  // the reader clears the whole buffer first
    const DayFileReadResult result = ReadHistoryDataFile(Fixture(c.file), *buffer);
    EXPECT_TRUE(result.Ok);
    EXPECT_EQ(result.FileVersion, c.version);
    EXPECT_EQ(result.OtherDescription, "WEIGH");
    EXPECT_EQ((*buffer)[0], c.second0);
    EXPECT_EQ((*buffer)[1], c.second1);
    EXPECT_EQ((*buffer)[500], HistoryRecord{});
    EXPECT_EQ((*buffer)[86399], HistoryRecord{});
    // An unknown version's rows are not read: a rewrite would lose them.
    EXPECT_EQ(result.Complete, c.version != 5000);
}

INSTANTIATE_TEST_SUITE_P(
    EachFileVersion, DayFileVersions,
    ::testing::Values(
        VersionCase{"v4000.csv", 4000, Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 12.345678f),
                    Rec(42.0f, 1.0f, 72.0f, 39.5f, 300.0f, 5, 1.5f)},
        VersionCase{"v3000.csv", 3000, Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 4, 0.0f),
                    Rec(42.0f, 1.0f, 72.0f, 39.5f, 300.0f, 1, 0.0f)},
        VersionCase{"v2003.csv", 2003, Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 0.0f),
                    Rec(42.0f, 1.0f, 72.0f, 39.5f, 300.0f, 0, 0.0f)},
        // No FileVersion key: version 0, five values, the rest of the row ignored.
        VersionCase{"nover.csv", 0, Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 0.0f), HistoryRecord{}},
        // An unknown version reads as an all-zero day, and still succeeds.
        VersionCase{"v5000.csv", 5000, HistoryRecord{}, HistoryRecord{}},
        // A spreadsheet re-save: commas after every header value, no blanks
        // in the rows; the description loses its trailing commas.
        VersionCase{"resave.csv", 4000, Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 12.345678f),
                    Rec(41.2f, 0.5f, 71.4f, 38.0f, 312.0f, 4, 12.1f)}),
    [](const auto& param) {
        std::string name = param.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(DayFileRead, HeaderEndMustComeWithin101Lines) {
    auto buffer = MakeDayBuffer();
    const DayFileReadResult result = ReadHistoryDataFile(Fixture("noend.csv"), *buffer);
    EXPECT_TRUE(result.Opened);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Complete);
    EXPECT_EQ((*buffer)[0], HistoryRecord{});

    // "[EndHeader]" as line 101 ends the header; as line 102 it is not seen.
    TempFolder folder;
    for (const int endLine : {100, 101, 102}) {
        SCOPED_TRACE(endLine);
        std::string text = "[Header]\r\nFileVersion=4000\r\n";
        for (int line = 3; line < endLine; ++line) text += "Key" + std::to_string(line) + "=1\r\n";
        text += "[EndHeader]\r\nTIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n"
                "00:00:00, 41.27, 0.512, 71.4, 38.0, 312.5, 0, 12.345678\r\n";
        WriteBytes(folder.Path() / "day.csv", text);
        const bool within = endLine <= 101;
        EXPECT_EQ(ReadHistoryDataFile(folder.Path() / "day.csv", *buffer).Ok, within);
        EXPECT_FLOAT_EQ((*buffer)[0].Spl, within ? 41.27f : 0.0f);
    }
}

// Rows are read as versions 2003 and lower (five values), 3000 (six) and
// 4000 (seven) have them; every other version gives an all-zero day. A
// header without ActivityDescriptionForOther gives "OTHER".
TEST(DayFileRead, OnlyTheThreeRowLayoutsAreRead) {
    struct Row {
        const char* version;
        int values;  // 0: not read
    };
    const Row rows[] = {{"-1", 5},   {"2003", 5}, {"2004", 0}, {"2999", 0}, {"3000", 6},
                        {"3001", 0}, {"3999", 0}, {"4000", 7}, {"4001", 0}};
    TempFolder folder;
    const fs::path path = folder.Path() / "day.csv";
    const HistoryRecord full = Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 4, 12.5f);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version);
        WriteBytes(path, std::string("[Header]\r\nFileVersion=") + row.version +
                             "\r\n[EndHeader]\r\nTIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n"
                             "00:00:00, 41.27, 0.512, 71.4, 38.0, 312.5, 4, 12.5\r\n");
        auto day = MakeDayBuffer();
        const DayFileReadResult result = ReadHistoryDataFile(path, *day);
        EXPECT_TRUE(result.Ok);
        EXPECT_EQ(result.FileVersion, std::atoi(row.version));
        EXPECT_EQ(result.OtherDescription, "OTHER");
        HistoryRecord expected;
        if (row.values >= 5) expected = Rec(full.Spl, full.VibMilliG, full.TempF, full.Rh, full.Lux, 0, 0.0f);
        if (row.values >= 6) expected.Activity = full.Activity;
        if (row.values >= 7) expected.VelUms = full.VelUms;
        EXPECT_EQ((*day)[0], expected);
    }
}

// A line is read to 255 characters: of a row of 256 the last digit is lost.
TEST(DayFileRead, ALineIsReadTo255Characters) {
    TempFolder folder;
    const fs::path path = folder.Path() / "day.csv";
    std::string text = "[Header]\r\nFileVersion=4000\r\n[EndHeader]\r\nTIME\r\n";
    for (const std::size_t length : {254, 255, 256}) {
        // 45 characters, blanks, then the velocity in the last four.
        std::string row = "00:00:00, 41.27, 0.512, 71.4, 38.0, 312.5, 4,";
        row += std::string(length - row.size() - 4, ' ') + "12.5";
        ASSERT_EQ(row.size(), length);
        text += row + "\r\n";
    }
    WriteBytes(path, text);
    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(path, *day).Ok);
    EXPECT_FLOAT_EQ((*day)[0].VelUms, 12.5f);
    EXPECT_FLOAT_EQ((*day)[1].VelUms, 12.5f);
    EXPECT_FLOAT_EQ((*day)[2].VelUms, 12.0f);
    EXPECT_FLOAT_EQ((*day)[2].Lux, 312.5f);
}

// A re-saved row's TIME word is read to 127 characters; a 128th character
// starts the first value.
TEST(DayFileRead, AResavedRowsTimeWordIsReadTo127Characters) {
    TempFolder folder;
    const fs::path path = folder.Path() / "day.csv";
    const std::string word(127, 't');
    WriteBytes(path, "[Header],,,,,,,\r\nFileVersion=4000,,,,,,,\r\n[EndHeader],,,,,,,\r\n"
                     "TIME,SPL,VIB_mG,TEMP_F,RH,LUX,Activity,VEL_ums\r\n" +
                         word + ",41.2,0.5,71.4,38,312,4,12.1\r\n" + word + "9,41.2,0.5,71.4,38,312,4,12.1\r\n");
    auto day = MakeDayBuffer();
    const DayFileReadResult result = ReadHistoryDataFile(path, *day);
    ASSERT_TRUE(result.SpreadsheetResave);
    EXPECT_EQ((*day)[0], Rec(41.2f, 0.5f, 71.4f, 38.0f, 312.0f, 4, 12.1f));
    EXPECT_FLOAT_EQ((*day)[1].Spl, 9.0f);
    EXPECT_FLOAT_EQ((*day)[1].VibMilliG, 41.2f);
}

TEST(DayFileRead, MissingFileGivesFalseAndAnEmptyDay) {
    auto buffer = MakeDayBuffer();
    (*buffer)[3].Lux = 1.0f;
    const DayFileReadResult result = ReadHistoryDataFile("/nonexistent/Station_1_Date_2019_05_04.csv", *buffer);
    EXPECT_FALSE(result.Opened);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Complete);
    EXPECT_EQ((*buffer)[3], HistoryRecord{});
}

TEST(DayFileRead, OnlyRegularFilesOfADaysSizeAreRead) {
    TempFolder folder;
    auto buffer = MakeDayBuffer();

    // A FIFO named like a day file in the shared folder: not opened, and
    // nothing waits for a writer.
    const fs::path fifo = folder.Path() / "Station_7_Date_2024_05_02.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto read = std::async(std::launch::async, [&] {
        auto day = MakeDayBuffer();
        return std::make_pair(FileExists(fifo), ReadHistoryDataFile(fifo, *day).Opened);
    });
    const bool returned = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets a waiting reader go
        if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(returned);
    EXPECT_EQ(read.get(), std::make_pair(false, false));
    PPESettings notes;
    EXPECT_FALSE(ReadHistoryFileNotes(fifo, notes));
    EXPECT_FALSE(CopyDayFileToFolder(fifo, folder.Path() / "net"));
    EXPECT_EQ(GetHistoryFileName(folder.Path(), 7, LocalDate(2024, 5, 2)), fifo);  // a name, not a file

    // A file larger than any day file: refused unread, the day left empty.
    const fs::path huge = folder.Path() / "Station_7_Date_2024_05_03.csv";
    const std::string header = ReadBytes(Fixture("v4000.csv"));
    WriteBytes(huge, header);
    fs::resize_file(huge, kMaxDayFileBytes + 1);  // sparse: no disk used
    (*buffer)[0].Spl = 1.0f;
    const DayFileReadResult result = ReadHistoryDataFile(huge, *buffer);
    EXPECT_FALSE(result.Opened);
    EXPECT_FALSE(result.Ok);
    EXPECT_EQ((*buffer)[0], HistoryRecord{});
    fs::resize_file(huge, kMaxDayFileBytes);  // the largest that is still read
    EXPECT_TRUE(ReadHistoryDataFile(huge, *buffer).Ok);
    EXPECT_FLOAT_EQ((*buffer)[0].Spl, 41.27f);
}

// The shared folder is others' input: a link planted there under a day
// file's name (to a private file of the user's) is neither shown nor copied
// on, and a copy onto such a link replaces the link with a file of the
// folder's usual permissions, leaving the target as it was.
TEST(DayFileLinks, APlantedLinkIsNeitherReadNorCopiedThrough) {
    using fs::perms;
    const mode_t oldMask = ::umask(022);
    TempFolder home;
    const fs::path local = home.Path() / "Log";
    const fs::path shared = home.Path() / "net";
    fs::create_directories(local);
    fs::create_directories(shared);
    auto day = MakeDayBuffer();
    (*day)[5].Spl = 61.0f;
    DayFileHeader header;
    header.Date = LocalDate(2024, 5, 2);
    header.StationID = 7;
    header.StationName = "Room 7";
    const fs::path secret = home.Path() / "private.csv";
    ASSERT_TRUE(WriteDayFile(secret, header, *day));
    fs::permissions(secret, perms::owner_read | perms::owner_write);
    const std::string secretBytes = vantorel::test::ReadBytes(secret);

    const fs::path planted = shared / "Station_7_Date_2024_05_02.csv";
    fs::create_symlink(secret, planted);
    auto shown = MakeDayBuffer();
    EXPECT_FALSE(FileExists(planted));
    EXPECT_FALSE(ReadHistoryDataFile(planted, *shown).Opened);
    EXPECT_EQ((*shown)[5].Spl, 0.0f);
    PPESettings notes;
    EXPECT_FALSE(ReadHistoryFileNotes(planted, notes));
    DayFileHeader identity;
    EXPECT_FALSE(ReadDayFileIdentity(planted, identity));
    EXPECT_FALSE(CopyDayFileToFolder(planted, home.Path() / "elsewhere"));

    // The station's own copy of that day goes over the link.
    ASSERT_TRUE(WriteDayFile(local / planted.filename(), header, *day));
    ASSERT_TRUE(CopyDayFileToFolder(local / planted.filename(), shared));
    EXPECT_FALSE(fs::is_symlink(planted));
    EXPECT_EQ(fs::status(planted).permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(vantorel::test::ReadBytes(secret), secretBytes);
    EXPECT_EQ(fs::status(secret).permissions(), perms::owner_read | perms::owner_write);
    ::umask(oldMask);
}

TEST(DayFileWrite, TheLargestDayFileTheWriterMakesIsRead) {
    // Every value at the limits of its type, the header texts at their
    // longest: the largest file a station can write.
    auto day = MakeDayBuffer();
    for (HistoryRecord& r : *day) {
        const float most = -std::numeric_limits<float>::max();
        r = HistoryRecord{most, most, most, most, most, std::numeric_limits<std::int32_t>::min(), most};
    }
    DayFileHeader header;
    header.Date = LocalDate(2024, 5, 2);
    header.StationName = std::string(79, 'n');
    header.OtherDescription = std::string(15, 'o');
    header.NotesLine.fill(std::string(79, 'x'));
    const std::string text = FormatDayFile(header, *day);
    EXPECT_LT(text.size(), kMaxDayFileBytes);
    TempFolder folder;
    ASSERT_TRUE(WriteDayFile(folder.Path() / "largest.csv", header, *day));
    auto back = MakeDayBuffer();
    EXPECT_TRUE(ReadHistoryDataFile(folder.Path() / "largest.csv", *back).Ok);
}

TEST(DayFileText, DescriptionIsCutOnACharacterBoundary) {
    // 14 bytes of text, then a two-byte character: 16 bytes, one too many.
    const std::string description = "Wiegen Kaefige\xC3\xA4";
    TempFolder folder;
    auto day = MakeDayBuffer();
    DayFileHeader header;
    header.Date = LocalDate(2024, 5, 2);
    header.OtherDescription = description;
    const fs::path path = folder.Path() / "day.csv";
    ASSERT_TRUE(WriteDayFile(path, header, *day));
    EXPECT_NE(ReadBytes(path).find("\r\nActivityDescriptionForOther=Wiegen Kaefige\r\n"), std::string::npos);
    // 15 characters are written whole, a 16th is cut.
    for (const char* text : {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNOP"}) {
        header.OtherDescription = text;
        EXPECT_NE(FormatDayFile(header, *day).find("\r\nActivityDescriptionForOther=ABCDEFGHIJKLMNO\r\n"),
                  std::string::npos)
            << text;
    }
    header.OtherDescription = description;

    // A file from another station that holds the whole text.
    std::string bytes = ReadBytes(path);
    const std::size_t at = bytes.find("ActivityDescriptionForOther=");
    bytes.replace(at, bytes.find("\r\n", at) - at, "ActivityDescriptionForOther=" + description);
    WriteBytes(path, bytes);
    EXPECT_EQ(ReadHistoryDataFile(path, *day).OtherDescription, "Wiegen Kaefige");
    // Text in an older 8-bit code page is cut at the byte.
    bytes.replace(at, bytes.find("\r\n", at) - at, "ActivityDescriptionForOther=Wiegen K\xE4" "figpl\xE4tze");
    WriteBytes(path, bytes);
    EXPECT_EQ(ReadHistoryDataFile(path, *day).OtherDescription, "Wiegen K\xE4" "figpl\xE4");
}

TEST(DayFileRead, GarbageRowStoresZerosAndABlankLineEndsTheRead) {
    auto buffer = MakeDayBuffer();
    const DayFileReadResult result = ReadHistoryDataFile(Fixture("blank.csv"), *buffer);
    ASSERT_TRUE(result.Ok);
    EXPECT_FALSE(result.Complete);  // rows follow the blank line
    EXPECT_FLOAT_EQ((*buffer)[0].Spl, 41.27f);
    EXPECT_EQ((*buffer)[1], HistoryRecord{});
    EXPECT_FLOAT_EQ((*buffer)[2].Spl, 1.0f);
    EXPECT_EQ((*buffer)[4], HistoryRecord{});  // after the blank line nothing is read
}

TEST(DayFileRead, EveryValueIsWhatStrtofReads) {
    // Numbers of every length, with and without a point or an exponent, and
    // decimals within a hair of the half-way point between two floats,
    // where a value rounded first to double and then to float would come out
    // one float wrong.
    std::uint32_t seed = 2024;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto nearHalfWay = [&next] {
        const float f = std::ldexp(1.0f + static_cast<float>(next() % 8388608u) / 8388608.0f,
                                   static_cast<int>(next() % 24u) - 12);
        const double half = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1.0e30f))) / 2.0;
        // 15, 16 or 17 significant digits, without an exponent.
        const int digits = 15 + static_cast<int>(next() % 3u);
        const int decimals = digits - 1 - static_cast<int>(std::floor(std::log10(half)));
        return platform::Format("%.*f", decimals, half);
    };
    auto anyNumber = [&next] {
        std::string text;
        const unsigned wholeDigits = next() % 11u;
        const unsigned decimals = next() % 13u;
        for (unsigned i = 0; i < wholeDigits; ++i) text += static_cast<char>('0' + next() % 10u);
        if (wholeDigits == 0 || next() % 4u != 0) text += '.';
        for (unsigned i = 0; i < decimals; ++i) text += static_cast<char>('0' + next() % 10u);
        if (wholeDigits == 0 && decimals == 0) text += '0';
        if (next() % 8u == 0) text += platform::Format("e%d", static_cast<int>(next() % 41u) - 20);
        return text;
    };
    std::vector<std::array<std::string, 6>> rows(kSecondsPerDay);
    rows[0] = {"1048576.0625", "1048576.062500000001", "1048576.062499999999", "5.", ".5", "0.1"};
    for (std::size_t s = 1; s < rows.size(); ++s) {
        for (std::string& text : rows[s]) {
            text = (next() % 4u == 0 ? "-" : "") + (next() % 2u == 0 ? nearHalfWay() : anyNumber());
        }
    }
    std::string file = "[Header]\r\nFileVersion=4000\r\n[EndHeader]\r\nTIME, SPL\r\n";
    file.reserve(rows.size() * 200);
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const std::array<std::string, 6>& v = rows[s];
        file.append("00:00:00, ").append(v[0]).append(", ").append(v[1]).append(", ").append(v[2]).append(", ");
        file.append(v[3]).append(", ").append(v[4]).append(", ").append(std::to_string(s % 64)).append(", ");
        file.append(v[5]).append("\r\n");
    }
    TempFolder folder;
    WriteBytes(folder.Path() / "values.csv", file);
    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(folder.Path() / "values.csv", *day).Ok);
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (std::size_t s = 0; s < rows.size(); ++s) {
        const HistoryRecord& r = (*day)[s];
        const float read[6] = {r.Spl, r.VibMilliG, r.TempF, r.Rh, r.Lux, r.VelUms};
        for (std::size_t k = 0; k < 6; ++k) {
            ASSERT_EQ(bits(read[k]), bits(std::strtof(rows[s][k].c_str(), nullptr)))
                << "second " << s << ": " << rows[s][k] << " read as " << read[k];
        }
        ASSERT_EQ(r.Activity, static_cast<std::int32_t>(s % 64)) << "second " << s;
    }
}

TEST(DayFileRead, ShortDecimalsNearHalfWayPointsAreWhatStrtofReads) {
    // Everyday rows hold short decimals (up to seven digits before and after
    // the point), which are read without the general scanner. Those nearest
    // to a point half-way between two floats, at every length, and their
    // neighbours one unit of the last digit away, must still round as strtof
    // rounds them.
    std::uint32_t seed = 77;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    std::vector<std::string> values;
    for (int whole = 0; whole <= 7; ++whole) {
        for (int decimals = 0; decimals <= 7; ++decimals) {
            for (int i = 0; i < 400; ++i) {
                const double top = whole == 0 ? 1.0 : std::pow(10.0, whole);
                const auto f = static_cast<float>(top * (0.1 + 0.9 * (next() % 1000000u) / 1.0e6));
                const double half = (static_cast<double>(f) + static_cast<double>(std::nextafter(f, 1.0e30f))) / 2.0;
                const double scale = std::pow(10.0, decimals);
                const double nearest = std::round(half * scale);
                for (double units : {nearest - 1.0, nearest, nearest + 1.0}) {
                    if (units < 0.0) continue;
                    std::string text = platform::Format("%.*f", decimals, units / scale);
                    if (text.size() > 16 || text.find('.') > 7) continue;
                    values.push_back(std::move(text));
                }
            }
        }
    }
    // Exactly half-way decimals of seven or fewer decimals as well.
    for (const char* text : {"131072.0078125", "0.5", "16777217", "8388608.5", "2097152.125", "4194304.25"})
        values.emplace_back(text);
    std::string file = "[Header]\r\nFileVersion=4000\r\n[EndHeader]\r\nTIME, SPL\r\n";
    const std::size_t rows = std::min<std::size_t>((values.size() + 5) / 6, kSecondsPerDay);
    for (std::size_t s = 0; s < rows; ++s) {
        file += "00:00:00";
        for (std::size_t k = 0; k < 6; ++k) {
            file += ", " + values[(6 * s + k) % values.size()];
            if (k == 4) file += ", 3";
        }
        file += "\r\n";
    }
    TempFolder folder;
    WriteBytes(folder.Path() / "short.csv", file);
    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(folder.Path() / "short.csv", *day).Ok);
    auto bits = [](float x) { return std::bit_cast<std::uint32_t>(x); };
    for (std::size_t s = 0; s < rows; ++s) {
        const HistoryRecord& r = (*day)[s];
        const float read[6] = {r.Spl, r.VibMilliG, r.TempF, r.Rh, r.Lux, r.VelUms};
        for (std::size_t k = 0; k < 6; ++k) {
            const std::string& text = values[(6 * s + k) % values.size()];
            ASSERT_EQ(bits(read[k]), bits(std::strtof(text.c_str(), nullptr))) << text << " read as " << read[k];
        }
        ASSERT_EQ(r.Activity, 3);
    }
}

// The fast reader of written rows against the general one: both give the
// same bits for every row the fast one takes, and it refuses every row it
// cannot read exactly.
bool SameBits(const HistoryRecord& a, const HistoryRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string RecordText(const HistoryRecord& r) {
    return platform::Format("{%a %a %a %a %a %d %a}", static_cast<double>(r.Spl), static_cast<double>(r.VibMilliG),
                            static_cast<double>(r.TempF), static_cast<double>(r.Rh), static_cast<double>(r.Lux),
                            r.Activity, static_cast<double>(r.VelUms));
}

// Expects the general reader's record for line, and the fast reader to take
// the line or not as `fast` says, with the same record when it does.
void ExpectReadersAgree(const std::string& line, bool fast) {
    HistoryRecord general{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1, 1.0f};
    ReadDayFileRowGeneral(line, false, 7, general);
    const HistoryRecord untouched{2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2, 2.0f};
    HistoryRecord quick = untouched;
    const bool taken = ReadDayFileRowFast(line, quick);
    EXPECT_EQ(taken, fast) << line;
    if (taken) {
        EXPECT_TRUE(SameBits(quick, general)) << line << ": fast " << RecordText(quick) << ", general "
                                              << RecordText(general);
    } else {
        EXPECT_TRUE(SameBits(quick, untouched)) << line;
    }
}

// The fast reader, when it takes line, gives the general reader's record;
// when it does not, it leaves the record untouched.
void ExpectFastReadsAsGeneral(const std::string& line) {
    const HistoryRecord untouched{2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2, 2.0f};
    HistoryRecord alone = untouched;
    if (!ReadDayFileRowFast(line, alone)) {
        ASSERT_TRUE(SameBits(alone, untouched)) << line;
    } else {
        HistoryRecord general;
        ReadDayFileRowGeneral(line, false, 7, general);
        ASSERT_TRUE(SameBits(alone, general)) << line << ": fast " << RecordText(alone) << ", general "
                                              << RecordText(general);
    }
}

struct RowCase {
    const char* line;
    bool fast;  // taken by the fast reader
};

TEST(DayFileRowReaders, FastReaderTakesOnlyTheWrittenShape) {
    const RowCase cases[] = {
        {"13:05:09, 41.27, 0.512, 71.4, 38.0, 312.5, 0, 12.345678", true},
        {"00:00:00, 0.00, 0.000, 0.0, 0.0, 0.0, 0, 0.000000", true},
        {"23:59:59, -0.00, -0.000, -0.0, -0.0, -0.0, -0, -0.000000", true},  // negative zeros
        {"00:00:01, -3.12, 1000000.000, -0.0, 100.0, 0.0, -7, 0.000000", true},
        {"00:00:01, 9999999.99, 0.001, 1.5, 2.5, 3.5, 63, 99.999999", true},
        {"00:00:01, 5, 5., 0.5, 7, 1, 12, 3", true},  // no point, no decimals
        // At and around 2^24 and 2^53 in the digits, and exactly half-way
        // between two floats, where the double needs the general reader.
        {"00:00:01, 16777215, 16777216, 16777218, 1677721.6, 1.6777217, 1, 0.16777217", true},
        {"00:00:01, 16777217, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 131072.0078125, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 8388608.5, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        // Rows of the same shape as those two, read after them in turn; and
        // rows whose 16777216s, with their last digit made a 7 below, are
        // each value's half-way case.
        {"00:00:01, 131072.0078124, 1.0, 1.0, 1.0, 1.0, 1, 1.0", true},
        {"00:00:01, 8388608.4, 1.0, 1.0, 1.0, 1.0, 1, 1.0", true},
        {"00:00:01, 16777216, 16777216, 16777216, 16777216, 1.0, 1, 1.0", true},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 16777216, 1, 16777216", true},
        {"00:00:01, 999999999999999, 1.0, 1.0, 1.0, 1.0, 1, 1.0", true},         // 15 digits
        {"00:00:01, 9999999999999999, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},       // 16 digits
        {"00:00:01, 0.0000000000000001, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 999999999, 1.0", true},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, -2147483648, 1.0", false},  // the writer's least Activity
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 99999999999, 1.0", false},  // saturates
        // What the writer makes of values it cannot write in the short form.
        {"00:00:01, nan, -nan, inf, -inf, 1.0, 1, 1.0", false},
        {"00:00:01, 340282346638528859811704183484516925440.00, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1000000000.00, 1.0, 1.0, 1.0, 1.0, 1, 1.0", true},
        // Anything else a file may hold.
        {"00:00:01, 1e5, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0E-3, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, +1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, --1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, .5, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0.5, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0x, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01,41.27,0.512,71.4,38.0,312.5,0,12.345678", false},  // a spreadsheet's row
        {" 00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01,  1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0 , 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01,\t1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0 ", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0\r", false},  // CR CR LF in the file
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0, 5.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1", false},
        {"00:00:01, 1.0, 1.0, , 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1.5, 1.0", false},
        {"0:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00-00-01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00;00;01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00800901, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"x", false},
        {"", false},
        {"   ", false},
        // Rows whose LF (after CR) is the 64th byte, and one byte on each
        // side of it.
        {"00:00:01, 123.5678, 123.5678, 123.5678, 123.5678, 1.0, 1, 1.0", true},
        {"00:00:01, 123.5678, 123.5678, 123.5678, 123.5678, 1.0, 1, 1.00", true},
        {"00:00:01, 123.5678, 123.5678, 123.5678, 123.5678, 1.0, 1, 1.000", true},
        {"00:00:01, 123.5678, 123.5678, 123.5678, 123.5678, 1.0, 1, 1.000\r5", false},
        // Eight and nine digits on each side of the point, 15 and 16 in all.
        {"00:00:01, 12345678.1234567, 1.0, 1.0, 1.0, 1.0, 12345678, -1.0", true},
        {"00:00:01, 1.0, 1234567.12345678, 1.0, 1.0, 1.0, -12345678, 1.0", true},
        {"00:00:01, 1.0, 1.0, 12345678.12345678, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 123456789.5, 1.0, 1, 1.0", true},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 0.123456789, 1, -0.12345678", true},
        // A point or a minus at each place that is not a value's.
        {"00:00:01, -.5, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 5-, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.-5, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, -, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.5., 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1..5, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1., 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0.", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, -1.0-", false},
        {"00:00:01,-1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"-0:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:011, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01., 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01 ,1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0,1.0, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, ", false},
        {"00:00:01, 1.0, 1.0\r, 1.0, 1.0, 1.0, 1, 1.0", false},
        {"00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0\r5", false},
    };
    for (const RowCase& c : cases) ExpectReadersAgree(c.line, c.fast);
    // Every row one byte away from a row taken.
    for (const RowCase& c : cases) {
        if (!c.fast) continue;
        const std::string taken = c.line;
        for (const char other : {'0', '7', ',', ' ', '.', '-', ':', 'x', '\r', '\0'}) {
            for (std::size_t i = 0; i < taken.size(); ++i) {
                std::string line = taken;
                line[i] = other;
                ExpectFastReadsAsGeneral(line);
            }
            // In place of the CR, of the LF.
            ExpectFastReadsAsGeneral(taken + other);
            ExpectFastReadsAsGeneral(taken + '\r' + other);
        }
    }
    // A line of the longest numbers the fast reader takes, and a line too
    // long for it.
    ExpectReadersAgree("00:00:01, -9999999.99999999, -9999999.99999999, -9999999.99999999, -9999999.99999999, "
                       "-9999999.99999999, -999999999, -9999999.99999999",
                       true);
    ExpectReadersAgree("00:00:01, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0" + std::string(300, ' '), false);
}

TEST(DayFileRowReaders, EveryWrittenRowReadsTheSameBothWays) {
    // Values of every size, the floats around each power of ten and of two
    // the digits cross, and what the writer writes in its long form (NaN,
    // infinities, the extremes).
    auto day = MakeDayBuffer();
    std::uint32_t seed = 99;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    auto anyValue = [&next] {
        const float mantissa = static_cast<float>(next() % 16777216u) / 16777216.0f;
        const float v = std::ldexp(mantissa, static_cast<int>(next() % 40u) - 10);
        return next() % 5u == 0 ? -v : v;
    };
    std::vector<float> special = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(),
                                  -std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                                  -std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                  std::numeric_limits<float>::denorm_min(), 1.0e9f, 999999999.0f, 16777216.0f};
    for (float p = 1.0e-7f; p < 1.0e10f; p *= 10.0f) {
        for (float x : {p, std::nextafter(p, 0.0f), std::nextafter(p, 1.0e30f)}) special.push_back(x);
    }
    for (int e = -30; e <= 34; ++e) {
        const float x = std::ldexp(1.0f, e);
        for (float y : {x, std::nextafter(x, 0.0f), std::nextafter(x, 1.0e30f), -x}) special.push_back(y);
    }
    for (int s = 0; s < kSecondsPerDay; ++s) {
        HistoryRecord& r = (*day)[static_cast<std::size_t>(s)];
        float* const fields[6] = {&r.Spl, &r.VibMilliG, &r.TempF, &r.Rh, &r.Lux, &r.VelUms};
        for (float* f : fields) {
            *f = next() % 8u == 0 ? special[next() % special.size()] : anyValue();
        }
        r.Activity = next() % 8u == 0 ? static_cast<std::int32_t>(next() * 511u) : static_cast<std::int32_t>(next() % 64u);
    }
    DayFileHeader header;
    header.Date = LocalDate(2024, 3, 9);
    const std::string text = FormatDayFile(header, *day);
    std::size_t at = 0;
    for (int line = 0; line < 20; ++line) at = text.find("\r\n", at) + 2;
    int taken = 0;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const std::size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        HistoryRecord general;
        ASSERT_TRUE(ReadDayFileRowGeneral(line, false, 7, general));
        HistoryRecord quick;
        const bool fast = ReadDayFileRowFast(line, quick);
        if (fast) {
            ++taken;
            ASSERT_TRUE(SameBits(quick, general))
                << line << ": fast " << RecordText(quick) << ", general " << RecordText(general);
        }
    }
    EXPECT_GT(taken, kSecondsPerDay / 4);  // the rows of everyday values

    // A day of everyday values is read wholly by the fast reader.
    for (int s = 0; s < kSecondsPerDay; ++s) {
        (*day)[static_cast<std::size_t>(s)] =
            Rec(static_cast<float>(next() % 14000u) / 100.0f, static_cast<float>(next() % 100000u) / 1000.0f,
                static_cast<float>(next() % 1200u) / 10.0f - 20.0f, static_cast<float>(next() % 1000u) / 10.0f,
                static_cast<float>(next() % 1000000u) / 10.0f, static_cast<std::int32_t>(next() % 64u),
                static_cast<float>(next() % 100000000u) / 1.0e6f);
    }
    const std::string everyday = FormatDayFile(header, *day);
    at = 0;
    for (int line = 0; line < 20; ++line) at = everyday.find("\r\n", at) + 2;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const std::size_t end = everyday.find("\r\n", at);
        const std::string line = everyday.substr(at, end - at);
        at = end + 2;
        HistoryRecord general;
        HistoryRecord quick;
        ASSERT_TRUE(ReadDayFileRowGeneral(line, false, 7, general));
        ASSERT_TRUE(ReadDayFileRowFast(line, quick)) << line;
        ASSERT_TRUE(SameBits(quick, general)) << line;
    }
}

// The rows of a file, whichever reader takes each, give what the general
// reader gives line by line: the n-th line is second n, whatever time it
// holds, the read stops at the first line without anything to read, blank
// lines at the end leave the file complete, and only the seconds asked for
// are filled.
class DayFileRows : public ::testing::Test {
protected:
    static constexpr const char* kHeader =
        "[Header]\r\nFileVersion=4000\r\n[EndHeader]\r\nTIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n";

    // The one pass, line by line, with the general row reader.
    static bool ReadInOnePass(const std::string& rows, int first, int last, HistoryDayBuffer& day) {
        std::vector<std::string> lines;
        for (std::size_t at = 0; at < rows.size();) {
            const std::size_t end = std::min(rows.find('\n', at), rows.size());
            std::string line = rows.substr(at, end - at);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line.substr(0, 255));
            at = end + 1;
        }
        day.fill(HistoryRecord{});
        first = std::max(first, 0);
        last = std::min(last, kSecondsPerDay - 1);
        for (int i = first; i <= last && i < static_cast<int>(lines.size()); ++i) {
            HistoryRecord r;
            if (!ReadDayFileRowGeneral(lines[static_cast<std::size_t>(i)], false, 7, r)) {
                for (std::size_t rest = static_cast<std::size_t>(i); rest < lines.size(); ++rest) {
                    if (lines[rest].find_first_not_of(" \t\r") != std::string::npos) return false;
                }
                return true;
            }
            day[static_cast<std::size_t>(i)] = r;
        }
        return true;
    }

    // Reads the file of these rows for each range of seconds, against the
    // one pass.
    void ExpectReadAsOnePass(const std::string& rows, const std::vector<std::pair<int, int>>& ranges) {
        const fs::path path = folder.Path() / "rows.csv";
        WriteBytes(path, kHeader + rows);
        auto expected = MakeDayBuffer();
        auto day = MakeDayBuffer();
        for (const auto& [first, last] : ranges) {
            const bool complete = ReadInOnePass(rows, first, last, *expected);
            day->fill(HistoryRecord{9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9, 9.0f});
            const DayFileReadResult result = ReadHistoryDataFile(path, *day, first, last);
            ASSERT_TRUE(result.Ok);
            EXPECT_EQ(result.Complete, complete) << "seconds " << first << ".." << last;
            if (std::memcmp(day->data(), expected->data(), sizeof(HistoryDayBuffer)) == 0) continue;
            for (std::size_t s = 0; s < day->size(); ++s) {
                ASSERT_TRUE(SameBits((*day)[s], (*expected)[s]))
                    << "seconds " << first << ".." << last << ": second " << s << " is " << RecordText((*day)[s])
                    << ", not " << RecordText((*expected)[s]);
            }
        }
    }

    static std::string Row(int s) {
        return platform::Format("%02d:%02d:%02d, %0.2f, 0.512, 71.4, 38.0, %0.1f, %d, 12.345678\r\n", s / 3600,
                                s / 60 % 60, s % 60, 40.0 + s % 100 / 4.0, static_cast<double>(s % 7), s % 64);
    }
    static std::string Rows(int from, int to) {
        std::string text;
        for (int s = from; s < to; ++s) text += Row(s);
        return text;
    }

    TempFolder folder;
};

TEST_F(DayFileRows, EveryKindOfRow) {
    struct FileCase {
        const char* what;
        std::string rows;
    };
    const std::string overlong = "00:00:01, 1.5, 2.5" + std::string(400, ' ') + ", 3.5\r\n";
    const FileCase files[] = {
        {"written rows", Rows(0, 40)},
        {"an unreadable row among later rows", Rows(0, 30) + "   \r\n" + Rows(31, 40)},
        {"blank lines at the end", Rows(0, 30) + "\r\n  \r\n\t\r\n\r\r\n"},
        {"a vertical tab, blank to the row reader, not to the end", Rows(0, 20) + "\v\r\n" + Rows(21, 25) + "\r\n"},
        {"rows only the general reader reads",
         Rows(0, 5) + "00:00:05,41.27,0.512,71.4,38.0,312.5,0,12.345678\r\n" + Rows(6, 9) +
             "00:00:09, nan, -inf, 1e5, +2.5, .5, 3, 131072.0078125\r\n" + "x\r\n" + overlong +
             "00:00:12, 1.0, 1.0, 1.0, 1.0, 1.0, 1, 1.0\r\r\n" + Rows(13, 20) + "00:00:20, 1.0, 1.0\n" +
             "00:00:21, 7.25, 1.0, 1.0, 1.0, 1.0, 1, 1.0"},  // the last without a line end
        // Times that do not give the line's second: the line's place does.
        {"a second missing", Rows(0, 17) + Rows(18, 40)},
        {"a second twice", Rows(0, 17) + Rows(16, 40)},
        {"times a second ahead of their lines", Rows(1, 41)},
        {"times going back", Rows(20, 40) + Rows(0, 20)},
        {"one row", Rows(0, 1)},
        {"two rows", Rows(0, 2)},
        {"two rows, the second unreadable", Rows(0, 1) + "\r\n"},
        {"no rows", ""},
    };
    const std::vector<std::pair<int, int>> ranges = {{0, kSecondsPerDay - 1}, {5, 20}, {17, 17}, {-5, 100000}, {31, 39}};
    for (const FileCase& file : files) {
        SCOPED_TRACE(file.what);
        ExpectReadAsOnePass(file.rows, ranges);
    }
}

TEST_F(DayFileRows, WholeDaysAndLongerFiles) {
    const std::string day = Rows(0, kSecondsPerDay);
    const std::vector<std::pair<int, int>> ranges = {
        {0, kSecondsPerDay - 1}, {3600, 7199}, {43000, 43500}, {kSecondsPerDay - 1, kSecondsPerDay - 1},
        {-1, kSecondsPerDay}};
    {
        SCOPED_TRACE("86400 rows");
        ExpectReadAsOnePass(day, ranges);
    }
    {
        // Rows past the day are never read, whatever they hold.
        SCOPED_TRACE("86410 rows, the last unreadable");
        ExpectReadAsOnePass(day + Rows(0, 9) + "\r\n", ranges);
    }
    {
        SCOPED_TRACE("an unreadable row in the last hour, then more rows");
        ExpectReadAsOnePass(Rows(0, 84000) + "\r\n" + Rows(84001, kSecondsPerDay), ranges);
    }
    {
        SCOPED_TRACE("a second missing at noon, and one twice in the evening");
        ExpectReadAsOnePass(Rows(0, 43200) + Rows(43201, 72000) + Rows(71999, kSecondsPerDay),
                            ranges);
    }
    {
        SCOPED_TRACE("the day's last row unreadable, blank lines after it");
        ExpectReadAsOnePass(Rows(0, kSecondsPerDay - 1) + " \r\n\r\n", ranges);
    }
}

// A written day read back, and a file cut short after 100 rows.
class DayFileRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        day = MakeDayBuffer();
        for (int s = 0; s < kSecondsPerDay; ++s) {
            (*day)[static_cast<std::size_t>(s)] =
                Rec(40.0f + static_cast<float>(s % 100) / 4.0f, 0.25f, 70.5f, 35.5f, static_cast<float>(s % 7), s % 64,
                    static_cast<float>(s % 9) / 8.0f);
        }
        header.Date = LocalDate(2019, 5, 4);
        header.StationID = 7;
        header.StationName = "Room 12";
        header.OtherDescription = "WEIGH";
        path = folder.Path() / "day.csv";
        ASSERT_TRUE(WriteDayFile(path, header, *day));
    }
    TempFolder folder;
    std::unique_ptr<HistoryDayBuffer> day;
    DayFileHeader header;
    fs::path path;
};

TEST_F(DayFileRoundTrip, ReadsBackEverySecond) {
    auto back = MakeDayBuffer();
    const DayFileReadResult result = ReadHistoryDataFile(path, *back);
    ASSERT_TRUE(result.Ok);
    EXPECT_TRUE(result.Complete);
    EXPECT_EQ(result.OtherDescription, "WEIGH");
    EXPECT_EQ(*back, *day);  // every value here is exact in the written decimals
}

// Reads at once on several threads share nothing: each gets the whole day.
TEST_F(DayFileRoundTrip, ReadsOnSeveralThreadsAtOnceEachGetTheDay) {
    std::vector<std::future<int>> readers;
    for (int t = 0; t < 4; ++t) {
        readers.push_back(std::async(std::launch::async, [this] {
            auto back = MakeDayBuffer();
            int same = 0;
            for (int read = 0; read < 6; ++read) {
                back->fill(HistoryRecord{9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9, 9.0f});
                const DayFileReadResult result = ReadHistoryDataFile(path, *back);
                same += result.Ok && result.Complete && *back == *day ? 1 : 0;
            }
            return same;
        }));
    }
    for (auto& reader : readers) EXPECT_EQ(reader.get(), 6);
}

// Runs work in a child process in which starting a thread (the clone and
// clone3 calls) kills the process with SIGSYS. Returns the child's wait
// status; -1 when the kernel takes no such filter (the child exits 77).
int RunWhereThreadsKill(const std::function<bool()>& work) {
    const pid_t child = ::fork();
    if (child == -1) return -1;
    if (child == 0) {
        // Only the call numbers are looked at: this catches the read's
        // threads, it guards nothing.
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone, 2, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_clone3, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) != 0) {
            ::_exit(77);
        }
        ::_exit(work() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 77 ? -1 : status;
}

// A whole day is read on the calling thread and starts no other: first a
// thread's start is seen to kill the child, then the read there fills the
// day and the child exits.
TEST_F(DayFileRoundTrip, AWholeDayIsReadWithoutStartingAThread) {
    const int started = RunWhereThreadsKill([] {
        std::thread([] {}).join();
        return true;
    });
    if (started == -1) GTEST_SKIP() << "no seccomp filter here";
    ASSERT_TRUE(WIFSIGNALED(started) && WTERMSIG(started) == SIGSYS) << "status " << started;

    auto back = MakeDayBuffer();
    const int read = RunWhereThreadsKill([&] {
        const DayFileReadResult result = ReadHistoryDataFile(path, *back);
        return result.Complete && *back == *day;
    });
    ASSERT_TRUE(WIFEXITED(read)) << "killed by signal " << WTERMSIG(read);
    EXPECT_EQ(WEXITSTATUS(read), 0);
}

TEST_F(DayFileRoundTrip, FirstAndLastSelectAnHour) {
    auto back = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(path, *back, 3600, 7199).Ok);
    EXPECT_EQ((*back)[3599], HistoryRecord{});
    EXPECT_EQ((*back)[3600], (*day)[3600]);
    EXPECT_EQ((*back)[7199], (*day)[7199]);
    EXPECT_EQ((*back)[7200], HistoryRecord{});
}

TEST_F(DayFileRoundTrip, FileCutShortFillsWhatItHas) {
    std::string bytes = ReadBytes(path);
    std::size_t at = 0;
    for (int line = 0; line < 20 + 100; ++line) at = bytes.find("\r\n", at) + 2;
    WriteBytes(path, bytes.substr(0, at) + "00:01:40, 41.");  // half a row after row 99
    auto back = MakeDayBuffer();
    const DayFileReadResult result = ReadHistoryDataFile(path, *back);
    ASSERT_TRUE(result.Ok);
    EXPECT_TRUE(result.Complete);  // everything the file holds is in the buffer
    EXPECT_EQ((*back)[99], (*day)[99]);
    EXPECT_FLOAT_EQ((*back)[100].Spl, 41.0f);  // what the half row holds
    EXPECT_EQ((*back)[100].Lux, 0.0f);
    EXPECT_EQ((*back)[101], HistoryRecord{});
    WriteBytes(path, bytes.substr(0, at) + "\r\n\r\n  \r\n");
    EXPECT_TRUE(ReadHistoryDataFile(path, *back).Complete);  // blank lines at the end
}

TEST_F(DayFileRoundTrip, OverlongRowsAndHeaderWordsAreBounded) {
    std::string bytes = ReadBytes(path);
    const std::size_t titles = bytes.find("TIME,");
    bytes.insert(0, std::string(100000, 'x') + "\r\n");  // a huge first header line
    const std::size_t row0 = bytes.find("\r\n", titles + 100000) + 2;
    bytes.insert(row0 + 10, std::string(5000, '7'));    // a huge number in row 0
    WriteBytes(path, bytes);
    auto back = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(path, *back).Ok);
    EXPECT_EQ((*back)[1], (*day)[1]);  // the next row is still second 1
}

TEST(DayFileWrite, AllZeroDayIsByteForByteTheFormat) {
    TempFolder folder;
    auto day = MakeDayBuffer();
    DayFileHeader header;
    header.Date = LocalDate(2024, 3, 9);
    header.StationID = 12;
    header.StationName = "North Wing";
    header.OtherDescription = "OTHER";
    header.NotesLine[0] = "Wear gloves";
    const fs::path path = folder.Path() / "zero.csv";
    ASSERT_TRUE(WriteDayFile(path, header, *day));
    const std::string bytes = ReadBytes(path);

    std::string expected =
        "[Header]\r\nFileVersion=4000\r\nDate=2024_03_09\r\nSystemID=12\r\nSystemName=North Wing\r\n"
        "Species=Unknown\r\nActivityDescriptionForOther=OTHER\r\n[PPE]\r\nNotesLine1=Wear gloves\r\n";
    for (int i = 2; i <= 10; ++i) expected += platform::Format("NotesLine%d=\r\n", i);
    expected += "[EndHeader]\r\nTIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n";
    for (int s = 0; s < kSecondsPerDay; ++s) {
        expected += platform::Format("%02d:%02d:%02d, 0.00, 0.000, 0.0, 0.0, 0.0, 0, 0.000000\r\n", s / 3600,
                                     s / 60 % 60, s % 60);
    }
    EXPECT_EQ(bytes.size(), expected.size());
    EXPECT_TRUE(bytes == expected);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 86420u);
}

TEST(DayFileWrite, RowsMatchPrintfUnderADecimalCommaLocale) {
    vantorel::test::ScopedDecimalCommaLocale comma;
    auto day = MakeDayBuffer();
    (*day)[47109] = Rec(41.27f, 0.512f, 71.4f, 38.0f, 312.5f, 0, 12.345678f);
    (*day)[1] = Rec(-3.125f, 1e6f, -0.04f, 99.95f, 0.05f, -7, 2.5e-7f);
    DayFileHeader header;
    header.Date = LocalDate(2024, 3, 9);
    header.StationName = "Line\r\nbreak";  // a name may not break the header
    const std::string text = FormatDayFile(header, *day);
    EXPECT_NE(text.find("\r\n13:05:09, 41.27, 0.512, 71.4, 38.0, 312.5, 0, 12.345678\r\n"), std::string::npos);
    // The C library's rounding of each float as a double.
    const std::string row1 =
        "00:00:01, " + std::string("-3.12") + ", 1000000.000, " + "-0.0" + ", " +
        platform::Format("%0.1f", static_cast<double>(99.95f)) + ", " + platform::Format("%0.1f", static_cast<double>(0.05f)) +
        ", -7, " + platform::Format("%0.6f", static_cast<double>(2.5e-7f)) + "\r\n";
    EXPECT_NE(text.find(row1), std::string::npos) << row1;
    EXPECT_NE(text.find("SystemName=Line  break\r\n"), std::string::npos);
}

TEST(DayFileWrite, EveryRowIsWhatPrintfWrites) {
    // Values of every size a day can hold, halves that round to even, and
    // the extremes that take the slow path.
    auto day = MakeDayBuffer();
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int s = 0; s < kSecondsPerDay; ++s) {
        float v[5];
        for (float& x : v) {
            const std::uint32_t bits = next();
            const int scale = static_cast<int>(bits % 12) - 6;
            x = static_cast<float>(static_cast<std::int32_t>(next())) / 2147483648.0f * std::pow(10.0f, static_cast<float>(scale));
        }
        (*day)[static_cast<std::size_t>(s)] = Rec(v[0] * 100, v[1], v[2] * 100, v[3] * 100, v[4] * 10000,
                                                  static_cast<std::int32_t>(next()), v[0]);
    }
    (*day)[0] = Rec(0.125f, 0.0625f, 0.25f, -0.05f, 2.5e-11f, 0, -1e-12f);
    (*day)[1] = Rec(3.0e38f, -3.0e38f, 1.0e9f, 123456789.0f, -0.0f, -2147483647 - 1, 1.17549435e-38f);
    DayFileHeader header;
    header.Date = LocalDate(2024, 3, 9);
    const std::string text = FormatDayFile(header, *day);
    std::size_t at = 0;
    for (int line = 0; line < 20; ++line) at = text.find("\r\n", at) + 2;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        const HistoryRecord& r = (*day)[static_cast<std::size_t>(s)];
        const std::string expected = platform::Format(
            "%02d:%02d:%02d, %0.2f, %0.3f, %0.1f, %0.1f, %0.1f, %d, %0.6f\r\n", s / 3600, s / 60 % 60, s % 60,
            static_cast<double>(r.Spl), static_cast<double>(r.VibMilliG), static_cast<double>(r.TempF),
            static_cast<double>(r.Rh), static_cast<double>(r.Lux), r.Activity, static_cast<double>(r.VelUms));
        ASSERT_EQ(text.substr(at, expected.size()), expected) << "second " << s;
        at += expected.size();
    }
    EXPECT_EQ(at, text.size());
}

TEST(DayFileWrite, ReplacesTheOldFileWholeOrNotAtAll) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Station_1_Date_2024_03_09.csv";
    WriteBytes(path, "old day");
    auto day = MakeDayBuffer();
    DayFileHeader header;
    header.Date = LocalDate(2024, 3, 9);
    bool written = true;
    {
        // The disk fills up half-way through the day (a file-size limit holds
        // for root too).
        vantorel::test::ScopedFileSizeLimit limit(1u << 20);
        written = WriteDayFile(path, header, *day);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), "old day");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
    ASSERT_TRUE(WriteDayFile(path, header, *day));
    EXPECT_EQ(ReadBytes(path).substr(0, 10), "[Header]\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);  // no temporary left
}

TEST(DayFileName, StationNameUnlessOnlyTheOlderNameExists) {
    TempFolder folder;
    const std::int64_t may4 = LocalDate(2019, 5, 4);
    EXPECT_EQ(GetHistoryFileName(folder.Path(), 1, may4), folder.Path() / "Station_1_Date_2019_05_04.csv");
    WriteBytes(folder.Path() / "System_1_Date_2019_05_04.csv", "x");
    EXPECT_EQ(GetHistoryFileName(folder.Path(), 1, may4), folder.Path() / "System_1_Date_2019_05_04.csv");
    WriteBytes(folder.Path() / "Station_1_Date_2019_05_04.csv", "x");
    EXPECT_EQ(GetHistoryFileName(folder.Path(), 1, may4), folder.Path() / "Station_1_Date_2019_05_04.csv");
}

TEST(DayFileNotes, ReadsTheTenNotesAndBlanksTheEmptyOnes) {
    PPESettings notes;
    notes.GenericLabel = "kept?";
    ASSERT_TRUE(ReadHistoryFileNotes(Fixture("v4000.csv"), notes));
    EXPECT_EQ(notes.NotesLine[0], "note 1");
    EXPECT_EQ(notes.NotesLine[9], "note 10");
    EXPECT_EQ(notes.GenericLabel, "");  // the whole record is cleared first

    TempFolder folder;
    WriteBytes(folder.Path() / "n.csv", "[Header]\r\n[PPE]\r\nNotesLine2=" + std::string(100, 'n') + "\r\n[EndHeader]\r\n");
    ASSERT_TRUE(ReadHistoryFileNotes(folder.Path() / "n.csv", notes));
    EXPECT_EQ(notes.NotesLine[0], " ");
    EXPECT_EQ(notes.NotesLine[1], std::string(79, 'n'));
    EXPECT_FALSE(ReadHistoryFileNotes(folder.Path() / "none.csv", notes));
}

TEST(DayFileCopy, ArrivesWholeUnderItsOwnNameWithNoTemporaryLeft) {
    TempFolder local;
    TempFolder network;
    const fs::path source = local.Path() / "System_1_Date_2019_05_04.csv";
    WriteBytes(source, "day file bytes");
    ASSERT_TRUE(CopyDayFileToFolder(source, network.Path()));
    EXPECT_EQ(ReadBytes(network.Path() / "System_1_Date_2019_05_04.csv"), "day file bytes");
    EXPECT_EQ(std::distance(fs::directory_iterator(network.Path()), fs::directory_iterator()), 1);
    EXPECT_FALSE(CopyDayFileToFolder(local.Path() / "missing.csv", network.Path()));
    EXPECT_FALSE(CopyDayFileToFolder(source, network.Path() / "no such folder"));
}

}  // namespace
