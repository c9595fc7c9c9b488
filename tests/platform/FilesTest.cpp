#include "platform/Files.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::ScopedFolderSpace;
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

    // A disk that fills up half-way through the write (a file-size limit
    // stops root too).
    {
        vantorel::test::ScopedFileSizeLimit limit(100);
        EXPECT_FALSE(platform::WriteFileAtomically(m_file, std::string(1000, 'n')));
    }
    EXPECT_EQ(ReadBytes(m_file), "old content\r\n");
    EXPECT_EQ(NamesIn(m_folder.Path()), std::vector<std::string>{"Vantorel.cfg"});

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

TEST_F(FilesAtomicWrite, StaleTemporaryFilesOfTheTargetAreRemoved) {
    // Left by writers that were killed: ours by name, nobody holds them.
    for (const char* name : {".Vantorel.cfg.a1B2c3", ".Vantorel.cfg.ZZZZZZ"}) WriteBytes(m_folder.Path() / name, "stale");
    // Not ours, or not a temporary file of this target.
    const std::vector<std::string> others = {".Other.cfg.a1B2c3", ".Vantorel.cfg.a1B2c", ".Vantorel.cfg.a1B2c3d",
                                             ".Vantorel.cfg.a1-2c3", "Vantorel.cfg.a1B2c3", ".Vantorel.cfg.a1B2c3.bak"};
    for (const std::string& name : others) WriteBytes(m_folder.Path() / name, "keep");
    fs::create_directory(m_folder.Path() / ".Vantorel.cfg.dir123");
    TempFolder elsewhere;
    WriteBytes(elsewhere.Path() / "target", "not in this folder");
    fs::create_symlink(elsewhere.Path() / "target", m_folder.Path() / ".Vantorel.cfg.lnk123");

    ASSERT_TRUE(platform::WriteFileAtomically(m_file, "new"));
    std::vector<std::string> expected = others;
    expected.insert(expected.end(), {".Vantorel.cfg.dir123", ".Vantorel.cfg.lnk123", "Vantorel.cfg"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(NamesIn(m_folder.Path()), expected);
    EXPECT_EQ(ReadBytes(elsewhere.Path() / "target"), "not in this folder");
}

TEST_F(FilesAtomicWrite, TemporaryFileOfAKilledWriterGoesButOneInUseStays) {
    // A writer in another process that dies before it commits.
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        platform::AtomicFileWriter dying(m_file);
        const bool written = dying.Write(std::string(4096, 'k'));
        std::_Exit(written ? 0 : 1);  // no destructor: the temporary file stays
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_EQ(NamesIn(m_folder.Path()).size(), 1u);  // the killed writer's file

    // A writer of this process still at work holds its temporary file.
    platform::AtomicFileWriter working(m_file);
    ASSERT_TRUE(working.Write("from the working writer"));
    ASSERT_EQ(NamesIn(m_folder.Path()).size(), 1u);  // the killed writer's went
    ASSERT_TRUE(platform::WriteFileAtomically(m_file, "from another writer"));
    EXPECT_EQ(NamesIn(m_folder.Path()).size(), 2u);  // the target and the working writer's
    ASSERT_TRUE(working.Commit());
    EXPECT_EQ(ReadBytes(m_file), "from the working writer");
    EXPECT_EQ(NamesIn(m_folder.Path()), std::vector<std::string>{"Vantorel.cfg"});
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

// Opens for writing of a name someone else may have made (a log, the network
// folder's test file): a FIFO, with or without a reader, or a device is no
// file to write, and the call returns at once.
TEST(FilesWrite, AFifoOrADeviceIsRefusedAtOnce) {
    TempFolder folder;
    const fs::path fifo = folder.Path() / "connection_test.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::function<bool(const fs::path&)> write;
    } calls[] = {
        {"CanWriteFile", [](const fs::path& p) { return platform::CanWriteFile(p); }},
        {"AppendTextFile", [](const fs::path& p) { return platform::AppendTextFile(p, "line\n"); }},
        {"AppendFile", [](const fs::path& p) { return platform::AppendFile(p).IsOpen(); }},
    };
    for (const auto& call : calls) {
        for (const bool reader : {false, true}) {
            SCOPED_TRACE(std::string(call.what) + (reader ? " with a reader" : " without a reader"));
            // A reader that is there makes an open for writing succeed: the
            // type check must refuse it then.
            const int readerFd = reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            auto write = std::async(std::launch::async, [&] { return call.write(fifo); });
            const bool returned = write.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
            if (!returned) {
                const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets a waiting writer go
                if (fd >= 0) ::close(fd);
            }
            EXPECT_TRUE(returned);
            EXPECT_FALSE(write.get());
            if (readerFd >= 0) ::close(readerFd);
        }
        EXPECT_FALSE(call.write("/dev/null")) << call.what;
        EXPECT_TRUE(fs::is_fifo(fifo));
    }
}

// A link planted in a folder others write is never followed: not read, not
// appended to, not taken for a writable file; a file written over it replaces
// the link and takes the folder's usual permissions, not the target's.
TEST(FilesLinks, APlantedLinkIsNeitherReadNorWrittenThrough) {
    using fs::perms;
    const mode_t oldMask = ::umask(022);
    TempFolder shared;
    TempFolder home;
    const fs::path secret = home.Path() / "private.csv";
    WriteBytes(secret, "private");
    fs::permissions(secret, perms::owner_read | perms::owner_write);
    const fs::path link = shared.Path() / "Station_1_Date_2024_05_02.csv";
    fs::create_symlink(secret, link);

    EXPECT_FALSE(platform::IsReadableRegularFile(link, platform::Links::Refuse));
    EXPECT_EQ(platform::ReadFileBytes(link, 1000, platform::Links::Refuse), std::nullopt);
    EXPECT_EQ(platform::RegularFileIdentity(link, platform::Links::Refuse), std::nullopt);
    EXPECT_EQ(platform::ReadFileHead(link, 1000, "[EndHeader]", 1000), std::nullopt);
    EXPECT_FALSE(platform::ReadFileHead(link, 1000, "[EndHeader]", 1000, true).has_value());  // listing saw a file
    EXPECT_FALSE(platform::CanWriteFile(link));
    EXPECT_FALSE(platform::AppendTextFile(link, "appended"));
    EXPECT_EQ(ReadBytes(secret), "private");
    // Followed where the caller asks for it (the user's own files).
    EXPECT_EQ(platform::ReadFileBytes(link), "private");

    ASSERT_TRUE(platform::WriteFileAtomically(link, "copy"));
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), "copy");
    EXPECT_EQ(ModeOf(link), perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
    EXPECT_EQ(ReadBytes(secret), "private");
    EXPECT_EQ(ModeOf(secret), perms::owner_read | perms::owner_write);
    ::umask(oldMask);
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

TEST(FilesRead, FilesLargerThanTheCallerTakesAreRefused) {
    TempFolder folder;
    const fs::path file = folder.Path() / "data";
    WriteBytes(file, std::string(100, 'x'));
    EXPECT_EQ(platform::ReadFileBytes(file, 100), std::string(100, 'x'));
    errno = 0;
    EXPECT_EQ(platform::ReadFileBytes(file, 99), std::nullopt);
    EXPECT_EQ(errno, EFBIG);
    // Also a file that reports no size.
    EXPECT_EQ(platform::ReadFileBytes("/proc/self/status", 10), std::nullopt);
}

TEST(FilesRead, OnlyRegularFilesAreOpenedAndNothingWaits) {
    TempFolder folder;
    const fs::path file = folder.Path() / "file";
    WriteBytes(file, "bytes");
    fs::create_symlink(file, folder.Path() / "link");
    const fs::path fifo = folder.Path() / "Station_1_Date_2024_05_02.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    EXPECT_TRUE(platform::IsReadableRegularFile(file));
    EXPECT_TRUE(platform::IsReadableRegularFile(folder.Path() / "link"));
    EXPECT_EQ(platform::ReadFileBytes(folder.Path() / "link"), "bytes");
    EXPECT_FALSE(platform::IsReadableRegularFile(folder.Path()));
    EXPECT_FALSE(platform::IsReadableRegularFile(folder.Path() / "missing"));
    EXPECT_FALSE(platform::IsReadableRegularFile("/dev/null"));

    // A FIFO without a writer: opening it for reading would wait for ever.
    auto read = std::async(std::launch::async, [&] {
        const bool exists = platform::IsReadableRegularFile(fifo);
        return std::make_pair(exists, platform::ReadFileBytes(fifo));
    });
    const bool returned = read.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!returned) {
        // Let the reader go, so that the test fails rather than hangs.
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
    EXPECT_TRUE(returned);
    const auto [exists, bytes] = read.get();
    EXPECT_FALSE(exists);
    EXPECT_EQ(bytes, std::nullopt);
}

// Rows of a day-file-like text: `rows` lines, the first `filled` of which
// carry a value of `width` characters, the rest a short one, as the seconds
// not measured yet do.
std::string Rows(int rows, int filled, int width, char value = 'v') {
    std::string text = "[Header]\r\n";
    for (int i = 0; i < rows; ++i) {
        text += std::to_string(100000 + i) + ", " + (i < filled ? std::string(width, value) : std::string("0")) + "\r\n";
    }
    return text;
}

TEST(FilesSpace, WritesBeyondTheFolderSpaceFailWithNoSpaceAndWritesElsewhereGoOn) {
    TempFolder folder;
    const fs::path small = folder.Path() / "small";
    fs::create_directories(small / "Log");
    WriteBytes(small / "Log" / "held.csv", std::string(600, 'h'));
    ScopedFolderSpace space(small, 1000);

    // A new file of 500 bytes does not fit beside 600: nothing of it stays.
    errno = 0;
    EXPECT_FALSE(platform::WriteFileAtomically(small / "Log" / "new.cfg", std::string(500, 'n')));
    EXPECT_TRUE(platform::IsNoSpaceError(errno)) << errno;
    EXPECT_EQ(NamesIn(small / "Log"), std::vector<std::string>{"held.csv"});
    EXPECT_TRUE(platform::WriteFileAtomically(small / "Log" / "new.cfg", std::string(300, 'n')));

    // An append writes what fits, then fails.
    platform::AppendFile log(small / "log.txt");
    ASSERT_TRUE(log.IsOpen());
    EXPECT_TRUE(log.Write(std::string(50, 'a')));
    EXPECT_FALSE(log.Write(std::string(100, 'a')));
    EXPECT_EQ(fs::file_size(small / "log.txt"), 100u);

    // Outside the folder the disk is as large as it is.
    EXPECT_TRUE(platform::WriteFileAtomically(folder.Path() / "elsewhere", std::string(5000, 'e')));
    EXPECT_FALSE(platform::IsNoSpaceError(EACCES));
}

// A file rewritten while the disk has room for its growth but not for a
// second copy: from the first changed byte on, whatever the new length.
struct InPlaceCase {
    const char* name;
    std::string before;
    std::string after;
};

// text with one byte changed.
std::string Edited(std::string text, std::size_t at, char now) {
    text[at] = now;
    return text;
}

class FilesInPlace : public ::testing::TestWithParam<InPlaceCase> {};

TEST_P(FilesInPlace, LandsWhereASecondCopyDoesNotFit) {
    const InPlaceCase& c = GetParam();
    TempFolder folder;
    const fs::path file = folder.Path() / "Station_1_Date_2024_05_02.csv";
    WriteBytes(file, c.before);
    const auto mode = fs::status(file).permissions();
    // Room for the larger of the two and a little, never for both.
    ScopedFolderSpace space(folder.Path(), std::max(c.before.size(), c.after.size()) + 64);
    EXPECT_FALSE(platform::WriteFileAtomically(file, c.after));
    EXPECT_EQ(platform::WriteFileAtomicallyOrInPlace(file, c.after), platform::FileReplacement::RewrittenInPlace);
    EXPECT_TRUE(ReadBytes(file) == c.after);  // no diff of long texts
    EXPECT_EQ(fs::status(file).permissions(), mode);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{file.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(
    Files, FilesInPlace,
    ::testing::Values(
        // The seconds of the last 23 s measured: longer rows, the file grows.
        InPlaceCase{"Grows", Rows(4000, 1000, 5), Rows(4000, 1023, 5)},
        // An activity edit of the same length: only the edited bytes change.
        InPlaceCase{"SameLength", Rows(4000, 4000, 5, 'a'), Edited(Rows(4000, 4000, 5, 'a'), 30000, 'b')},
        // Rows that got shorter: the file is cut only at the end.
        InPlaceCase{"Shrinks", Rows(4000, 1000, 9), Rows(4000, 1000, 4)},
        InPlaceCase{"Unchanged", Rows(4000, 1000, 5), Rows(4000, 1000, 5)}),
    [](const auto& row) { return std::string(row.param.name); });

// The growth goes first: when it does not fit, the file is as it was, its
// length too, and the write fails for lack of space.
TEST(FilesInPlaceWrite, GrowthThatDoesNotFitLeavesTheFileAsItWas) {
    TempFolder folder;
    const fs::path file = folder.Path() / "day.csv";
    const std::string before = Rows(4000, 1000, 5);
    const std::string after = Rows(4000, 3000, 5);
    WriteBytes(file, before);
    ScopedFolderSpace space(folder.Path(), before.size() + (after.size() - before.size()) / 2);
    errno = 0;
    EXPECT_EQ(platform::WriteFileAtomicallyOrInPlace(file, after), platform::FileReplacement::Failed);
    EXPECT_TRUE(platform::IsNoSpaceError(errno)) << errno;
    EXPECT_TRUE(ReadBytes(file) == before);

    // Only an existing regular file is rewritten in place.
    EXPECT_EQ(platform::WriteFileAtomicallyOrInPlace(folder.Path() / "none.csv", after),
              platform::FileReplacement::Failed);
    EXPECT_FALSE(fs::exists(folder.Path() / "none.csv"));
    fs::create_symlink(file, folder.Path() / "link.csv");
    EXPECT_FALSE(platform::RewriteFileInPlace(folder.Path() / "link.csv", "x"));
    EXPECT_TRUE(ReadBytes(file) == before);
}

// A whole read waits for a rewrite in place (which holds the file's lock)
// and never returns half of one.
TEST(FilesInPlaceWrite, AWholeReadWaitsForTheRewriteToEnd) {
    TempFolder folder;
    const fs::path file = folder.Path() / "day.csv";
    WriteBytes(file, "old day");
    const int held = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);  // as a rewrite holds it
    auto read = std::async(std::launch::async, [&] { return platform::ReadFileBytesWhole(file); });
    EXPECT_EQ(read.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    WriteBytes(file, "new day, longer");
    ::flock(held, LOCK_UN);
    ::close(held);
    EXPECT_EQ(read.get(), std::optional<std::string>("new day, longer"));
    EXPECT_EQ(platform::ReadFileBytes(file), std::optional<std::string>("new day, longer"));
}

}  // namespace
