// One station per user: the lock is held while its owner lives, refused to a
// second process, and free again when the owner ends, however it ends.

#include "platform/SingleInstance.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vantorel::test::TempHome;

namespace {

// Whether a child process could take the lock (its exit code says).
bool OtherProcessAcquires(const std::string& name, const std::filesystem::path& dataRoot) {
    const pid_t child = fork();
    if (child == 0) {
        platform::SingleInstanceLock lock;
        _exit(lock.Acquire(name, dataRoot) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(SingleInstanceLock, HeldWhileTheOwnerLivesAndFreedWhenItEnds) {
    TempHome home;
    const std::string name = "VantorelApplication";
    // The data root need not exist yet: a first start has none.
    const std::filesystem::path root = home.Path() / "Documents" / "Vantorel";
    {
        platform::SingleInstanceLock lock;
        ASSERT_TRUE(lock.Acquire(name, root));
        EXPECT_FALSE(OtherProcessAcquires(name, root));
        // The same root named another way is the same lock.
        EXPECT_FALSE(OtherProcessAcquires(name, home.Path() / "Documents" / "." / "Vantorel" / ""));
        // Another user's (another home's) data root is not guarded by it.
        EXPECT_TRUE(OtherProcessAcquires(name, home.Path() / "Other" / "Vantorel"));
        EXPECT_EQ(platform::SingleInstanceLock::LockPath(name, root).parent_path(), root.parent_path());
        EXPECT_FALSE(std::filesystem::exists(root)) << "the lock must not make the data root (first run)";
    }
    EXPECT_TRUE(OtherProcessAcquires(name, root));

    // An owner killed outright leaves nothing behind that blocks the next one.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t owner = fork();
    if (owner == 0) {
        platform::SingleInstanceLock lock;
        const char answer = lock.Acquire(name, root) ? 'y' : 'n';
        (void)write(ready[1], &answer, 1);
        pause();
        _exit(0);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    EXPECT_EQ(answer, 'y');
    EXPECT_FALSE(OtherProcessAcquires(name, root));
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    EXPECT_TRUE(OtherProcessAcquires(name, root));
}

// A FIFO or a link planted under the lock's name never holds the start up.
TEST(SingleInstanceLock, APlantedFifoOrLinkNeverBlocksTheStart) {
    TempHome home;
    const std::filesystem::path root = home.Path() / "Vantorel";
    const std::filesystem::path path = platform::SingleInstanceLock::LockPath("Lock", root);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    platform::SingleInstanceLock lock;
    EXPECT_TRUE(lock.Acquire("Lock", root));  // returns at once, unguarded
    lock.Release();
    std::filesystem::remove(path);
    const std::filesystem::path target = home.Path() / "target";
    std::filesystem::create_symlink(target, path);
    EXPECT_TRUE(lock.Acquire("Lock", root));
    EXPECT_FALSE(std::filesystem::exists(target)) << "the link was followed";
}
