// The day file's writer on a disk too full for a second copy of the file, and
// its copy to the shared folder when that copy has been given up.

#include "records/DayFile.h"

#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <iterator>

namespace fs = std::filesystem;
using vantorel::test::LocalDate;
using vantorel::test::ReadBytes;
using vantorel::test::ScopedFolderSpace;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

void Measure(HistoryDayBuffer& day, int from, int to) {
    for (int s = from; s < to; ++s) {
        day[static_cast<std::size_t>(s)] = {41.27f + static_cast<float>(s % 7), 0.512f, 71.4f, 38.0f, 312.5f, s % 3,
                                            12.345678f};
    }
}

std::ptrdiff_t FilesIn(const fs::path& folder) {
    return std::distance(fs::directory_iterator(folder), fs::directory_iterator());
}

// The seconds measured since the last write reach the disk while it has room
// for the file's growth, though not for a second copy; a growth that does not
// fit leaves the file as it was.
TEST(DayFileDiskFull, TheDayIsRewrittenInPlaceWhileItsGrowthFits) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Station_1_Date_2024_05_02.csv";
    DayFileHeader header;
    header.Date = LocalDate(2024, 5, 2);
    header.StationID = 1;
    auto day = MakeDayBuffer();
    Measure(*day, 36000, 36100);
    bool inPlace = true;
    ASSERT_TRUE(WriteDayFile(path, header, *day, &inPlace));
    EXPECT_FALSE(inPlace);

    ScopedFolderSpace space(folder.Path(), fs::file_size(path) + 64 * 1024);
    for (int round = 0; round < 3; ++round) {
        Measure(*day, 36100 + 23 * round, 36123 + 23 * round);
        ASSERT_TRUE(WriteDayFile(path, header, *day, &inPlace)) << round;
        EXPECT_TRUE(inPlace);
        EXPECT_TRUE(ReadBytes(path) == FormatDayFile(header, *day));  // no diff of megabytes
    }
    auto read = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(path, *read).Complete);
    EXPECT_EQ(*read, *day);
    EXPECT_EQ(FilesIn(folder.Path()), 1);

    // Six hours more do not fit: the file keeps what it had.
    const std::string before = ReadBytes(path);
    Measure(*day, 36169, 36169 + 6 * 3600);
    errno = 0;
    EXPECT_FALSE(WriteDayFile(path, header, *day, &inPlace));
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_TRUE(ReadBytes(path) == before);
    EXPECT_EQ(FilesIn(folder.Path()), 1);
}

// A copy given up (the close did not wait for a folder that stopped
// answering) renames nothing over the folder's file, which may by then hold a
// newer copy, and leaves no temporary file of its own.
TEST(DayFileCopyGivenUp, RenamesNothingAndLeavesNoTemporaryFile) {
    TempFolder local;
    TempFolder network;
    const fs::path source = local.Path() / "Station_1_Date_2024_05_02.csv";
    const fs::path copy = network.Path() / source.filename();
    WriteBytes(source, "the older day");
    WriteBytes(copy, "a newer copy");
    std::atomic<bool> givenUp{true};
    EXPECT_FALSE(CopyDayFileToFolder(source, network.Path(), &givenUp));
    EXPECT_EQ(ReadBytes(copy), "a newer copy");
    EXPECT_EQ(FilesIn(network.Path()), 1);
    givenUp = false;
    EXPECT_TRUE(CopyDayFileToFolder(source, network.Path(), &givenUp));
    EXPECT_EQ(ReadBytes(copy), "the older day");
    EXPECT_EQ(FilesIn(network.Path()), 1);
}

}  // namespace
