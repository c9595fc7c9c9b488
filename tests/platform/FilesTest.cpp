#include "platform/Files.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

fs::perms ModeOf(const fs::path& path) { return fs::status(path).permissions(); }

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FilesAtomicWrite : public ::testing::Test {
protected:
    TempFolder m_folder;
    fs::path m_file = m_folder.Path() / "Vantorel.cfg";
};

TEST_F(FilesAtomicWrite, ReplacesTheContentAndLeavesNoTemporaryFile) {
    WriteBytes(m_file, std::string(5000, 'o'));
    const std::string bytes("new\0bytes\r\n", 11);
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, bytes));
    EXPECT_EQ(ReadBytes(m_file), bytes);
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, ""));
    EXPECT_EQ(ReadBytes(m_file), "");
    EXPECT_EQ(NamesIn(m_folder.Path()), std::vector<std::string>{"Vantorel.cfg"});
}

TEST_F(FilesAtomicWrite, PermissionsOfTheNewFile) {
    using fs::perms;
    const mode_t oldMask = ::umask(022);

    // A new file gets the usual permissions under the umask.
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, "a"));
    EXPECT_EQ(ModeOf(m_file), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);

    // A replaced file keeps the permissions it had.
    fs::permissions(m_file, perms::owner_read | perms::owner_write | perms::group_read);
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, "b"));
    EXPECT_EQ(ModeOf(m_file), perms::owner_read | perms::owner_write | perms::group_read);

    // An explicit mode wins over both.
    const perms ownerOnly = perms::owner_read | perms::owner_write;
    const fs::path secret = m_folder.Path() / "secret";
    ASSERT_TRUE(platform::WriteFileAtomically(secret, "s", ownerOnly));
    EXPECT_EQ(ModeOf(secret), ownerOnly);
    fs::permissions(m_file, perms::all);
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, "c", ownerOnly));
    EXPECT_EQ(ModeOf(m_file), ownerOnly);

    ::umask(oldMask);
}

TEST_F(FilesAtomicWrite, FailureLeavesTheOldFileWhole) {
    WriteBytes(m_file, "old content\r\n");

    // A folder without write permission (root writes anyway, so it cannot
    // show the fault).
    if (::geteuid() != 0) {
        fs::permissions(m_folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_FALSE(platform::WriteFileAtomically(m_file, "new"));
        fs::permissions(m_folder.Path(), fs::perms::owner_all);
        EXPECT_EQ(ReadBytes(m_file), "old content\r\n");
    }

    // A target that cannot be replaced: the rename fails after the temporary
    // file has been written, which must then go away.
    const fs::path folderInTheWay = m_folder.Path() / "Overlay";
    fs::create_directory(folderInTheWay);
    WriteBytes(folderInTheWay / "slot1", "kept");
    EXPECT_FALSE(platform::WriteFileAtomically(folderInTheWay, "new"));
    EXPECT_EQ(ReadBytes(folderInTheWay / "slot1"), "kept");

    EXPECT_FALSE(platform::WriteFileAtomically(m_folder.Path() / "missing" / "file", "new"));
    EXPECT_EQ(ReadBytes(m_file), "old content\r\n");
    EXPECT_EQ(NamesIn(m_folder.Path()), (std::vector<std::string>{"Overlay", "Vantorel.cfg"}));
}

TEST_F(FilesAtomicWrite, AWriterReplacesTheFileOnlyWhenCommitted) {
    WriteBytes(m_file, "old");
    {
        platform::AtomicFileWriter writer(m_file);
        ASSERT_TRUE(writer.IsOpen());
        ASSERT_TRUE(writer.Write("first "));
        ASSERT_TRUE(writer.Write("second", 3));
        EXPECT_EQ(NamesIn(m_folder.Path()).size(), 2u);  // the temporary file beside the target
        EXPECT_EQ(ReadBytes(m_file), "old");
        ASSERT_TRUE(writer.SetMode(fs::perms::owner_read | fs::perms::owner_write));
        ASSERT_TRUE(writer.Commit());
        EXPECT_FALSE(writer.Write("late"));
    }
    EXPECT_EQ(ReadBytes(m_file), "first sec");
    EXPECT_EQ(ModeOf(m_file), fs::perms::owner_read | fs::perms::owner_write);

    {
        platform::AtomicFileWriter abandoned(m_file);
        ASSERT_TRUE(abandoned.Write("never"));
    }
    EXPECT_EQ(ReadBytes(m_file), "first sec");
    EXPECT_EQ(NamesIn(m_folder.Path()), std::vector<std::string>{"Vantorel.cfg"});

    // A commit that cannot rename removes its temporary file.
    const fs::path folderInTheWay = m_folder.Path() / "Overlay";
    fs::create_directory(folderInTheWay);
    WriteBytes(folderInTheWay / "slot1", "kept");
    platform::AtomicFileWriter blocked(folderInTheWay);
    ASSERT_TRUE(blocked.Write("new"));
    EXPECT_FALSE(blocked.Commit());
    EXPECT_EQ(NamesIn(m_folder.Path()), (std::vector<std::string>{"Overlay", "Vantorel.cfg"}));

    platform::AtomicFileWriter nowhere(m_folder.Path() / "missing" / "file");
    EXPECT_FALSE(nowhere.IsOpen());
    EXPECT_FALSE(nowhere.Write("x"));
    EXPECT_FALSE(nowhere.SetMode(fs::perms::owner_read));
    EXPECT_FALSE(nowhere.Commit());
}

TEST_F(FilesAtomicWrite, TextIsWrittenWithCrLf) {
    ASSERT_TRUE(platform::WriteTextFileAtomically(m_file, "a\nb\r\n\nc"));
    EXPECT_EQ(ReadBytes(m_file), "a\r\nb\r\n\r\nc");
}

TEST(FilesAppend, AppendsWithCrLfAndCreatesTheFile) {
    TempFolder folder;
    const fs::path log = folder.Path() / "Log.txt";
    ASSERT_TRUE(platform::AppendTextFile(log, "first\n"));
    ASSERT_TRUE(platform::AppendTextFile(log, "second\nthird"));
    EXPECT_EQ(ReadBytes(log), "first\r\nsecond\r\nthird");
    EXPECT_FALSE(platform::AppendTextFile(folder.Path() / "missing" / "Log.txt", "x\n"));
    EXPECT_FALSE(platform::AppendTextFile(folder.Path(), "x\n"));
}

TEST(FilesRead, ReadsBytesAndTextOrReportsFailure) {
    TempFolder folder;
    const fs::path file = folder.Path() / "data";
    const std::string bytes("a\r\nb\0c\rd\n", 9);
    WriteBytes(file, bytes);
    EXPECT_EQ(platform::ReadFileBytes(file), bytes);
    EXPECT_EQ(platform::ReadTextFile(file), std::string("a\nb\0c\rd\n", 8));

    const std::string large(300000, 'x');
    WriteBytes(file, large);
    EXPECT_EQ(platform::ReadFileBytes(file), large);
    WriteBytes(file, "");
    EXPECT_EQ(platform::ReadFileBytes(file), "");
    // A file that reports no size is still read to its end.
    const auto status = platform::ReadFileBytes("/proc/self/status");
    ASSERT_TRUE(status.has_value());
    EXPECT_NE(status->find("\nUmask:"), std::string::npos);

    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "missing"), std::nullopt);
    EXPECT_EQ(platform::ReadTextFile(folder.Path() / "missing"), std::nullopt);
    // A folder opens but cannot be read: a failure, not an exception.
    EXPECT_EQ(platform::ReadFileBytes(folder.Path()), std::nullopt);
}

}  // namespace
