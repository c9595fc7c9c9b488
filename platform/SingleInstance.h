#pragma once
// One running instance per user: an exclusive lock on a file in the user's
// runtime folder ($XDG_RUNTIME_DIR, else the configuration folder). The
// system frees the lock when the process ends, however it ends, so a crashed
// station never blocks the next start.

#include <filesystem>
#include <string>

namespace platform {

class SingleInstanceLock {
public:
    SingleInstanceLock() = default;
    ~SingleInstanceLock();  // releases the lock
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock of that name. False when another process holds it; also
    // true (no guard) when no folder for the lock can be found or made.
    bool Acquire(const std::string& name);
    void Release();

    // Where the lock of that name lives.
    static std::filesystem::path LockPath(const std::string& name);

private:
    int m_fd = -1;
};

}  // namespace platform
