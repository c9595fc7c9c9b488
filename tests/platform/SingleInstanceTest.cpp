// One station per user: the lock is held while its owner lives, refused to a
// second process, and free again when the owner ends, however it ends.

#include "platform/SingleInstance.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using vantorel::test::TempHome;

namespace {

// Whether a child process could take the lock (its exit code says).
bool OtherProcessAcquires(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        platform::SingleInstanceLock lock;
        _exit(lock.Acquire(name) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(SingleInstanceLock, HeldWhileTheOwnerLivesAndFreedWhenItEnds) {
    TempHome home;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    unsetenv("XDG_RUNTIME_DIR");
    const std::string name = "VantorelApplication";
    {
        platform::SingleInstanceLock lock;
        ASSERT_TRUE(lock.Acquire(name));
        EXPECT_FALSE(OtherProcessAcquires(name));
        EXPECT_EQ(platform::SingleInstanceLock::LockPath(name).parent_path().filename(), "Vantorel");
    }
    EXPECT_TRUE(OtherProcessAcquires(name));

    // An owner killed outright leaves nothing behind that blocks the next one.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t owner = fork();
    if (owner == 0) {
        platform::SingleInstanceLock lock;
        const char answer = lock.Acquire(name) ? 'y' : 'n';
        (void)write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(OtherProcessAcquires(name));
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    EXPECT_TRUE(OtherProcessAcquires(name));
    if (!savedRuntime.empty()) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
