#pragma once
// One running instance per user: an exclusive lock on a file beside the data
// root (in the user's documents folder). The lock's place follows only the
// data root, so two programs that would write the same day files find the
// same lock however their environments differ (a desktop session sets
// XDG_RUNTIME_DIR, a shell over ssh may not). The system frees the lock when
// the process ends, however it ends, so a crashed station never blocks the
// next start.

#include <filesystem>
#include <string>

namespace platform {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of that name for the data root dataRoot (which need not
    // exist yet: its parent folder is made when missing). False when another
    // process holds it; also true (no guard) when dataRoot is empty or the
    // lock file can be neither made nor opened as a regular file.
    bool Acquire(const std::string& name, const std::filesystem::path& dataRoot);
    void Release();

    // Where the lock of that name lives for the data root: a hidden file
    // beside it, ".<data root's name>.<name>.lock". Empty for an empty root.
    static std::filesystem::path LockPath(const std::string& name, const std::filesystem::path& dataRoot);

private:
    int m_fd = -1;
};

}  // namespace platform
