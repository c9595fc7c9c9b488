#include "platform/Files.h"

#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

// The test hook: looked at without a lock until one is set.
std::atomic<bool> g_bFileAccessHooked{false};
std::mutex g_FileAccessHookMutex;
std::shared_ptr<const FileAccessHook> g_FileAccessHook;  // under g_FileAccessHookMutex

void NoteFileAccess(const fs::path& path) {
    if (!g_bFileAccessHooked.load(std::memory_order_acquire)) return;
    std::shared_ptr<const FileAccessHook> hook;
    {
        std::lock_guard lock(g_FileAccessHookMutex);
        hook = g_FileAccessHook;
    }
    if (hook && *hook) (*hook)(path);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The process's file-creation mask. Read from /proc because umask() can only
// be read by setting it, and setting it for a moment would give files that
// other threads create in that moment the wrong permissions.
mode_t CurrentUmask() {
    if (const auto status = ReadFileBytes("/proc/self/status")) {
        const std::size_t at = status->find("\nUmask:");
        if (at != std::string::npos) {
            mode_t mask = 0;
            std::size_t i = at + 7;
            while (i < status->size() && (*status)[i] == '\t') ++i;
            for (; i < status->size() && (*status)[i] >= '0' && (*status)[i] <= '7'; ++i) {
                mask = static_cast<mode_t>(mask * 8 + ((*status)[i] - '0'));
            }
            return mask & 0777;
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A regular file opened for reading, or -1 (errno EINVAL for anything that
// is not a regular file, ELOOP for a refused link). The name is looked at
// before it is opened (unless the caller has just seen a regular file there:
// typeSeen), since opening a FIFO or a device can wait or act, and the open
// file once more, since the name may have been replaced in between. info
// receives the file's status.
int OpenRegularFile(const fs::path& path, struct stat& info, Links links, bool typeSeen = false) {
    NoteFileAccess(path);
    const bool refuse = links == Links::Refuse;
    if (!typeSeen && (refuse ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info)) != 0) return -1;
    if (!typeSeen && !S_ISREG(info.st_mode)) {
        errno = S_ISLNK(info.st_mode) ? ELOOP : EINVAL;
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (refuse ? O_NOFOLLOW : 0));
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// OpenRegularFile for a whole-file read: also refused (errno EFBIG) when
// the file reports more than maxBytes.
int OpenFileForReading(const fs::path& path, std::size_t maxBytes, struct stat& info, Links links) {
    const int fd = OpenRegularFile(path, info, links);
    if (fd >= 0 && info.st_size > 0 && static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        ::close(fd);
        errno = EFBIG;
        return -1;
    }
    return fd;
}

// Opens path for writing as a regular file only: never through a link, never
// waiting (O_NONBLOCK: a FIFO without a reader fails at once, one with a
// reader is refused by its type). flags add O_CREAT, O_EXCL or O_APPEND.
int OpenRegularFileForWriting(const fs::path& path, int flags) {
    NoteFileAccess(path);
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | flags, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Temporary files of a writer that ended without cleaning up are taken as
// stale after this long on a file system without locks.
constexpr std::time_t kUnlockedStaleSeconds = 3600;

// Whether name is one of the temporary names mkstemp makes from
// "<prefix>XXXXXX": the prefix, then six letters or digits.
bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    for (const char c : name.substr(prefix.size())) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) return false;
    }
    return true;
}

// Flushes a folder's entries (a rename in it) to disk. File systems that
// cannot flush a folder say so with EINVAL; that is no failure.
bool SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // nothing to flush through
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP || errno == EROFS;
    ::close(fd);
    return ok;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

}  // namespace

fs::perms NewFileMode() { return static_cast<fs::perms>(0666 & ~CurrentUmask()); }

std::optional<FileIdentity> RegularFileIdentity(const fs::path& path, Links links) {
    NoteFileAccess(path);
    struct stat info {};
    const int got = links == Links::Refuse ? ::lstat(path.c_str(), &info) : ::stat(path.c_str(), &info);
    if (got != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return IdentityOf(info);
}

std::optional<std::string> ReadFileHead(const fs::path& path, std::uintmax_t maxFileBytes, std::string_view until,
                                        std::size_t maxHeadBytes, bool typeSeen, FileIdentity* identity) {
    constexpr std::size_t kPiece = 4096;
    struct stat info {};
    const int fd = OpenRegularFile(path, info, Links::Refuse, typeSeen);
    if (fd < 0) return std::nullopt;
    if (static_cast<std::uintmax_t>(info.st_size) > maxFileBytes) {
        ::close(fd);
        return std::nullopt;
    }
    if (identity != nullptr) *identity = IdentityOf(info);
    std::string head;
    std::size_t searched = 0;
    while (head.size() < maxHeadBytes) {
        const std::size_t used = head.size();
        head.resize(std::min(used + kPiece, maxHeadBytes));
        const ssize_t got = ::read(fd, head.data() + used, head.size() - used);
        if (got < 0) {
            head.resize(used);
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        head.resize(used + static_cast<std::size_t>(got));
        if (got == 0) break;
        // The text may straddle two pieces: look again from just before the
        // end of what was searched.
        const std::size_t from = searched >= until.size() ? searched - until.size() : 0;
        if (head.find(until, from) != std::string::npos) break;
        searched = head.size();
    }
    ::close(fd);
    return head;
}

bool IsReadableRegularFile(const fs::path& path, Links links) {
    struct stat info {};
    const int fd = OpenRegularFile(path, info, links);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// POSIX reads rather than a stream: a stream's buffer throws when a read fails
// (a folder, an I/O error) instead of reporting it.
std::optional<std::string> ReadFileBytes(const fs::path& path, std::size_t maxBytes, Links links) {
    struct stat info {};
    const int fd = OpenFileForReading(path, maxBytes, info, links);
    if (fd < 0) return std::nullopt;
    // Room for the whole file at once, and a byte more so that the read that
    // meets the end need not grow it. Files that report no size (/proc) or
    // that grow meanwhile are read on in blocks, never past maxBytes + 1.
    const std::size_t limit = maxBytes == static_cast<std::size_t>(-1) ? maxBytes : maxBytes + 1;
    std::string bytes;
    if (info.st_size > 0) bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled == limit) break;
            bytes.resize(std::min(limit, bytes.size() + 65536));
        }
        const ssize_t n = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (filled > maxBytes) {
        errno = EFBIG;
        return std::nullopt;
    }
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return FromCrLf(*bytes);
}

AtomicFileWriter::AtomicFileWriter(const fs::path& path) : m_Target(path) {
    NoteFileAccess(path);
    RemoveStaleTemporaries();
    const std::string pattern = (FolderOf(path) / ("." + path.filename().string() + ".XXXXXX")).string();
    // A writer that is just cleaning up may have taken the new file for a
    // stale one before it was locked here: then it is gone, and another is made.
    for (int attempt = 0; attempt < 3 && m_fd < 0; ++attempt) {
        m_Temporary = pattern;
        m_fd = ::mkostemp(m_Temporary.data(), O_CLOEXEC);
        if (m_fd < 0) return;
        // Held until the file is renamed or removed: it says "in use" to
        // other writers. Without locks on this file system, age decides.
        while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat info {};
        if (::fstat(m_fd, &info) == 0 && info.st_nlink == 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (m_fd < 0) return;
    ::unlink(m_Temporary.c_str());
    ::close(m_fd);
    m_fd = -1;
}

void AtomicFileWriter::RemoveStaleTemporaries() const {
    const fs::path folder = FolderOf(m_Target);
    const std::string prefix = "." + m_Target.filename().string() + ".";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name, prefix)) continue;
        const fs::path candidate = folder / entry->d_name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            bool stale = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!stale && errno != EWOULDBLOCK) {
                stale = std::time(nullptr) - info.st_mtime > kUnlockedStaleSeconds;
            }
            if (stale) ::unlink(candidate.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

bool AtomicFileWriter::SetMode(fs::perms mode) { return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0; }

bool AtomicFileWriter::Write(const void* bytes, std::size_t count) {
    return m_fd >= 0 && WriteAll(m_fd, std::string_view(static_cast<const char*>(bytes), count));
}

bool AtomicFileWriter::Commit() {
    if (m_fd < 0) return false;
    // Renamed while still open and locked, so no other writer takes it for
    // a stale temporary file in between.
    bool ok = ::fsync(m_fd) == 0;
    if (ok) ok = std::rename(m_Temporary.c_str(), m_Target.c_str()) == 0;
    if (!ok) ::unlink(m_Temporary.c_str());
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    return ok && SyncFolder(FolderOf(m_Target));
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::optional<fs::perms> mode) {
    AtomicFileWriter file(path);
    if (!file.IsOpen()) return false;

    // mkstemp creates the file for its owner only; a file that replaces an
    // existing one keeps that file's permissions, a new one gets the usual
    // permissions of the process unless the caller asked for others. A link
    // is replaced, not followed: its target's permissions are not ours.
    fs::perms wanted;
    if (mode) {
        wanted = *mode;
    } else {
        struct stat old {};
        if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            wanted = static_cast<fs::perms>(old.st_mode & 07777);
        } else {
            wanted = NewFileMode();
        }
    }
    return file.SetMode(wanted) && file.Write(bytes) && file.Commit();
}

bool WriteTextFileAtomically(const fs::path& path, std::string_view text) {
    return WriteFileAtomically(path, ToCrLf(text));
}

AppendFile::AppendFile(const fs::path& path, bool startOver)
    : m_fd(OpenRegularFileForWriting(path, O_CREAT | O_APPEND | (startOver ? O_TRUNC : 0))) {}

AppendFile::~AppendFile() { Close(); }

bool AppendFile::Write(std::string_view text) {
    const bool ok = m_fd >= 0 && WriteAll(m_fd, ToCrLf(text));
    if (!ok) m_bFailed = true;
    return ok;
}

bool AppendFile::Close() {
    if (m_fd < 0) return false;
    const bool ok = ::close(m_fd) == 0 && !m_bFailed;
    m_fd = -1;
    return ok;
}

bool AppendTextFile(const fs::path& path, std::string_view text) {
    AppendFile file(path);
    return file.Write(text) && file.Close();
}

bool CanWriteFile(const fs::path& path) {
    int fd = OpenRegularFileForWriting(path, O_CREAT | O_EXCL);
    const bool created = fd >= 0;
    if (!created && errno == EEXIST) fd = OpenRegularFileForWriting(path, O_APPEND);
    if (fd < 0) return false;
    ::close(fd);
    if (created) ::unlink(path.c_str());
    return true;
}

bool PathExists(const fs::path& path) {
    NoteFileAccess(path);
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}

std::error_code CreateFolder(const fs::path& folder) {
    NoteFileAccess(folder);
    std::error_code error;
    fs::create_directory(folder, error);
    return error;
}

FileAccessHook SetFileAccessHookForTesting(FileAccessHook hook) {
    std::shared_ptr<const FileAccessHook> previous;
    {
        std::lock_guard lock(g_FileAccessHookMutex);
        previous = std::exchange(g_FileAccessHook,
                                 hook ? std::make_shared<const FileAccessHook>(std::move(hook)) : nullptr);
        g_bFileAccessHooked.store(g_FileAccessHook != nullptr, std::memory_order_release);
    }
    return previous ? *previous : FileAccessHook{};
}

}  // namespace platform
