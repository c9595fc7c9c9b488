/*
 * Guards one data root per process with an advisory flock on a hidden file. Acquire derives the
 * path, opens the file and keeps the descriptor, which is the lock itself; Release or the
 * destructor gives it up. The file stays on disk afterwards, since only the lock counts.
 */
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace platform {

SingleInstanceLock::~SingleInstanceLock() { Release(); }

std::filesystem::path SingleInstanceLock::LockPath(const std::string& name, const std::filesystem::path& dataRoot) {
    const std::filesystem::path root = dataRoot.lexically_normal();
    // "/a/b/" names its folder "b" too.
    const std::filesystem::path folder = root.has_filename() ? root : root.parent_path();
    // The root "/" has no folder name, so it too yields an empty path and hence no guard.
    if (folder.empty() || !folder.has_filename()) return {};
    return folder.parent_path() / ("." + folder.filename().string() + "." + name + ".lock");
}

bool SingleInstanceLock::Acquire(const std::string& name, const std::filesystem::path& dataRoot) {
    // Drops a lock already held, which would otherwise conflict with the new descriptor on the
    // same file.
    Release();
    const std::filesystem::path path = LockPath(name, dataRoot);
    if (path.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    // Never through a link and never waiting on a FIFO planted under the name.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The descriptor must stay open: closing it would free the lock.
    m_fd = fd;
    return true;
}

void SingleInstanceLock::Release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

}  // namespace platform
