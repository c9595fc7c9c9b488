#include "platform/Files.h"

#include "platform/Text.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {
namespace {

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

}  // namespace

fs::perms NewFileMode() { return static_cast<fs::perms>(0666 & ~CurrentUmask()); }

// POSIX reads rather than a stream: a stream's buffer throws when a read fails
// (a folder, an I/O error) instead of reporting it.
std::optional<std::string> ReadFileBytes(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Room for the whole file at once, and a byte more so that the read that
    // meets the end need not grow it. Files that report no size (/proc) or
    // that grow meanwhile are read on in blocks.
    std::string bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) bytes.resize(bytes.size() + 65536);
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
    bytes.resize(filled);
    return bytes;
}

std::optional<std::string> ReadTextFile(const fs::path& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) return std::nullopt;
    return FromCrLf(*bytes);
}

AtomicFileWriter::AtomicFileWriter(const fs::path& path) : m_Target(path) {
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    m_Temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    m_fd = ::mkostemp(m_Temporary.data(), O_CLOEXEC);
}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_Temporary.c_str());
}

bool AtomicFileWriter::SetMode(fs::perms mode) { return m_fd >= 0 && ::fchmod(m_fd, static_cast<mode_t>(mode)) == 0; }

bool AtomicFileWriter::Write(const void* bytes, std::size_t count) {
    return m_fd >= 0 && WriteAll(m_fd, std::string_view(static_cast<const char*>(bytes), count));
}

bool AtomicFileWriter::Commit() {
    if (m_fd < 0) return false;
    bool ok = ::fsync(m_fd) == 0;
    ok = (::close(m_fd) == 0) && ok;
    m_fd = -1;
    if (ok) ok = std::rename(m_Temporary.c_str(), m_Target.c_str()) == 0;
    if (!ok) ::unlink(m_Temporary.c_str());
    return ok;
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::optional<fs::perms> mode) {
    AtomicFileWriter file(path);
    if (!file.IsOpen()) return false;

    // mkstemp creates the file for its owner only; a file that replaces an
    // existing one keeps that file's permissions, a new one gets the usual
    // permissions of the process unless the caller asked for others.
    fs::perms wanted;
    if (mode) {
        wanted = *mode;
    } else {
        struct stat old {};
        if (::stat(path.c_str(), &old) == 0) {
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

bool AppendTextFile(const fs::path& path, std::string_view text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, ToCrLf(text));
    return (::close(fd) == 0) && ok;
}

}  // namespace platform
