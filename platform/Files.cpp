#include "platform/Files.h"

#include "platform/Text.h"
#include "platform/Trace.h"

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

// The simulated small disk of SetFolderSpaceForTesting: looked at without a
// lock until one is set.
struct FolderSpace {
    fs::path Folder;
    std::uintmax_t Bytes = 0;
};
std::atomic<bool> g_bFolderSpaceSet{false};
std::mutex g_FolderSpaceMutex;
std::optional<FolderSpace> g_FolderSpace;  // under g_FolderSpaceMutex

bool IsUnder(const fs::path& path, const fs::path& folder) {
    const fs::path p = path.lexically_normal();
    const fs::path f = folder.lexically_normal();
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty() && std::next(fi) == f.end()) return true;  // a trailing separator
        if (pi == p.end() || *pi != *fi) return false;
    }
    return true;
}

// The bytes of the regular files under folder, links not followed.
std::uintmax_t BytesUnder(const fs::path& folder) {
    std::uintmax_t used = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        if (it->symlink_status(error).type() != fs::file_type::regular) continue;
        const std::uintmax_t size = it->file_size(error);
        if (!error) used += size;
        error.clear();
    }
    return used;
}

// How many of count bytes written to the file fd (named path) fit on the
// simulated small disk: at offset, or at the file's end when none is given
// (appending, or a new file written from its start).
std::size_t RoomFor(const fs::path& path, int fd, std::optional<off_t> offset, std::size_t count) {
    if (!g_bFolderSpaceSet.load(std::memory_order_acquire)) return count;
    FolderSpace space;
    {
        std::lock_guard lock(g_FolderSpaceMutex);
        if (!g_FolderSpace) return count;
        space = *g_FolderSpace;
    }
    struct stat info {};
    if (!IsUnder(path, space.Folder) || ::fstat(fd, &info) != 0) return count;
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    const std::uintmax_t end = static_cast<std::uintmax_t>(offset.value_or(info.st_size)) + count;
    if (end <= size) return count;  // nothing grows
    const std::uintmax_t used = BytesUnder(space.Folder);
    const std::uintmax_t free = space.Bytes > used ? space.Bytes - used : 0;
    const std::uintmax_t growth = end - size;
    if (growth <= free) return count;
    const std::uintmax_t over = growth - free;
    return over >= count ? 0 : count - static_cast<std::size_t>(over);
}

// Writes all the bytes to the file fd (named path): at offset, or at the
// file position when none is given. False, errno set, when not all were
// written (ENOSPC when the simulated small disk is full).
bool WriteAll(int fd, std::string_view bytes, const fs::path& path, std::optional<off_t> offset = std::nullopt) {
    const std::size_t room = RoomFor(path, fd, offset, bytes.size());
    const bool fits = room == bytes.size();
    bytes = bytes.substr(0, room);
    off_t at = offset.value_or(0);
    while (!bytes.empty()) {
        const ssize_t n = offset ? ::pwrite(fd, bytes.data(), bytes.size(), at) : ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    if (!fits) errno = ENOSPC;
    return fits;
}

// Reads count bytes at offset; false when the file ends before them or a
// read fails.
bool ReadAllAt(int fd, char* to, std::size_t count, off_t offset) {
    while (count > 0) {
        const ssize_t n = ::pread(fd, to, count, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        to += n;
        offset += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

// Waits for a lock on the file. A file system without locks (ENOLCK,
// EOPNOTSUPP) gives none, and the work goes on without it.
void LockFile(int fd, int operation) {
    while (::flock(fd, operation) != 0 && errno == EINTR) {
    }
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

namespace {

// POSIX reads rather than a stream: a stream's buffer throws when a read fails
// (a folder, an I/O error) instead of reporting it. shared: under a shared
// lock on the file.
std::optional<std::string> ReadBytesOf(const fs::path& path, std::size_t maxBytes, Links links, bool shared) {
    struct stat info {};
    const int fd = OpenFileForReading(path, maxBytes, info, links);
    if (fd < 0) return std::nullopt;
    if (shared) {
        LockFile(fd, LOCK_SH);
        // A rewrite in place that held the lock may have changed the size.
        if (::fstat(fd, &info) != 0) info.st_size = 0;
    }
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

}  // namespace

std::optional<std::string> ReadFileBytes(const fs::path& path, std::size_t maxBytes, Links links) {
    return ReadBytesOf(path, maxBytes, links, false);
}

std::optional<std::string> ReadFileBytesWhole(const fs::path& path, std::size_t maxBytes, Links links) {
    return ReadBytesOf(path, maxBytes, links, true);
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
    return m_fd >= 0 && WriteAll(m_fd, std::string_view(static_cast<const char*>(bytes), count), m_Target);
}

bool AtomicFileWriter::Flush() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

bool AtomicFileWriter::Commit() {
    if (m_fd < 0) return false;
    // Renamed while still open and locked, so no other writer takes it for
    // a stale temporary file in between.
    bool ok = ::fsync(m_fd) == 0;
    if (ok) {
        NoteFileAccess(m_Target);
        ok = std::rename(m_Temporary.c_str(), m_Target.c_str()) == 0;
    }
    const int error = errno;
    if (!ok) ::unlink(m_Temporary.c_str());
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (!ok) errno = error;
    return ok && SyncFolder(FolderOf(m_Target));
}

namespace {

// The rest of WriteFileAtomically, on a writer made for path.
bool WriteThrough(AtomicFileWriter& file, const fs::path& path, std::string_view bytes,
                  std::optional<fs::perms> mode) {
    if (!file.IsOpen()) return false;

    // mkstemp creates the file for its owner only.
    return file.SetMode(mode ? *mode : ReplacementMode(path)) && file.Write(bytes) && file.Commit();
}

}  // namespace

// A link is replaced, not followed: its target's permissions are not ours.
fs::perms ReplacementMode(const fs::path& path) {
    struct stat old {};
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return static_cast<fs::perms>(old.st_mode & 07777);
    return NewFileMode();
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::optional<fs::perms> mode) {
    int error = 0;
    bool ok = false;
    {
        AtomicFileWriter file(path);
        ok = WriteThrough(file, path, bytes, mode);
        if (!ok) error = errno;
    }  // a writer that failed removes its temporary file here, which may touch errno
    if (!ok) errno = error;
    return ok;
}

bool WriteTextFileAtomically(const fs::path& path, std::string_view text) {
    return WriteFileAtomically(path, ToCrLf(text));
}

bool IsNoSpaceError(int error) { return error == ENOSPC || error == EDQUOT; }

// Why the growth goes first: until the old end is overwritten the file still
// holds every old byte, so a crash (or a disk that turns out too full for the
// growth, whose bytes are then given back) leaves the old file readable as it
// was, with at most some new bytes after its end, which readers of a whole
// day never reach. Only the second step mixes old and new, and only from the
// first changed byte on: for the day file that is the first row stored since
// the last write, after which come rows of seconds not yet measured (zero
// rows, all alike), or, after an activity edit, the rows from the edited one
// on. The rows of a day file differ in length, so every row after the first
// changed one moves whenever a changed row's length does; when the length of
// the whole stays, only the bytes up to the last changed one are written.
bool RewriteFileInPlace(const fs::path& path, std::string_view bytes) {
    NoteFileAccess(path);
    const int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto fail = [fd] {
        const int error = errno;
        ::close(fd);
        errno = error;
        return false;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail();
    if (!S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return fail();
    }
    LockFile(fd, LOCK_EX);
    if (::fstat(fd, &info) != 0) return fail();
    const auto oldSize = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));

    // The first byte that differs, and for a file whose length stays the end
    // of the last one that does.
    constexpr std::size_t kPiece = 1 << 20;
    std::string piece(std::min(kPiece, std::max(oldSize, std::size_t{1})), '\0');
    const std::size_t common = std::min(oldSize, bytes.size());
    std::size_t first = 0;
    while (first < common) {
        const std::size_t n = std::min(piece.size(), common - first);
        if (!ReadAllAt(fd, piece.data(), n, static_cast<off_t>(first))) return fail();
        const auto [old, fresh] = std::mismatch(piece.data(), piece.data() + n, bytes.data() + first);
        first += static_cast<std::size_t>(old - piece.data());
        if (old != piece.data() + n) break;
    }
    std::size_t end = bytes.size();
    if (oldSize == bytes.size()) {
        while (end > first) {
            const std::size_t n = std::min(piece.size(), end - first);
            if (!ReadAllAt(fd, piece.data(), n, static_cast<off_t>(end - n))) return fail();
            std::size_t same = 0;
            while (same < n && piece[n - 1 - same] == bytes[end - 1 - same]) ++same;
            end -= same;
            if (same < n) break;
        }
        if (end == first) return ::close(fd) == 0;  // nothing changed
    }

    // 1. The growth, beyond the old end.
    if (bytes.size() > oldSize &&
        !WriteAll(fd, bytes.substr(oldSize), path, static_cast<off_t>(oldSize))) {
        const int error = errno;
        if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0) platform::Trace("A file's growth could not be given back\n");
        errno = error;
        return fail();
    }
    // 2. The changed bytes within the old end.
    const std::size_t within = std::min(end, oldSize);
    if (first < within &&
        !WriteAll(fd, bytes.substr(first, within - first), path, static_cast<off_t>(first))) {
        return fail();
    }
    // 3. A shorter file is cut only now that its new content is whole.
    if (bytes.size() < oldSize && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) return fail();
    if (::fsync(fd) != 0) return fail();
    return ::close(fd) == 0;
}

FileReplacement WriteFileAtomicallyOrInPlace(const fs::path& path, std::string_view bytes) {
    if (WriteFileAtomically(path, bytes)) return FileReplacement::Replaced;
    if (!IsNoSpaceError(errno)) return FileReplacement::Failed;
    const int error = errno;
    if (!IsReadableRegularFile(path, Links::Refuse)) {
        errno = error;
        return FileReplacement::Failed;
    }
    return RewriteFileInPlace(path, bytes) ? FileReplacement::RewrittenInPlace : FileReplacement::Failed;
}

AppendFile::AppendFile(const fs::path& path, bool startOver)
    : m_Path(path), m_fd(OpenRegularFileForWriting(path, O_CREAT | O_APPEND | (startOver ? O_TRUNC : 0))) {}

AppendFile::~AppendFile() { Close(); }

bool AppendFile::Write(std::string_view text) {
    const bool ok = m_fd >= 0 && WriteAll(m_fd, ToCrLf(text), m_Path);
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

void SetFolderSpaceForTesting(const fs::path& folder, std::optional<std::uintmax_t> bytes) {
    std::lock_guard lock(g_FolderSpaceMutex);
    if (bytes) {
        g_FolderSpace = FolderSpace{folder, *bytes};
    } else {
        g_FolderSpace.reset();
    }
    g_bFolderSpaceSet.store(g_FolderSpace.has_value(), std::memory_order_release);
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
