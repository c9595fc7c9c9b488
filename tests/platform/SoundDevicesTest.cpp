// The real sound backend (PortAudio over ALSA) on a machine without sound
// cards, as CI and containers are: it lists nothing, and waits on nothing
// that other programs of the user hold.

#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/SoundCardWatcher.h"
#include "platform/SoundDevices.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace std::chrono_literals;

// Set in the environment of the copy of the test program that the test
// starts: that copy does the listing.
constexpr const char* kListingChild = "VANTOREL_TEST_LISTING_CHILD";

bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out.flush());
}

// A mount namespace of this process's own, as a user namespace gives it to
// anyone where the machine allows that. False when neither can be had.
bool EnterOwnMountNamespace() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    // The same ids inside: JACK names its database by the user id.
    return WriteProcFile("/proc/self/setgroups", "deny") &&
           WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") &&
           WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// The listing, in the copy of the test program: a /dev/shm of its own, where
// JACK's database file is a FIFO whose read never returns, as a database that
// a program killed while it opened it leaves locked never lets another open it.
void ListBesideAJackDatabaseThatNeverAnswers() {
    if (!EnterOwnMountNamespace()) GTEST_SKIP() << "no mount namespace of its own can be had here";
    // Nothing mounted here reaches the machine's own mounts.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", "/dev/shm", "tmpfs", 0, nullptr) != 0) {
        GTEST_SKIP() << "no /dev/shm of its own can be mounted here";
    }
    if (!platform::SoundCardWatcher::CardList().empty()) GTEST_SKIP() << "this machine has sound cards";
    const std::string database = "/dev/shm/jack_db-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(database.c_str(), 0750), 0);
    ASSERT_EQ(::mkfifo((database + "/metadata.db").c_str(), 0600), 0);
    EXPECT_TRUE(platform::GetRealSoundBackend().Devices().empty());
}

}  // namespace

// The test starts a copy of itself (with a /dev/shm of its own, so that
// nothing of the machine's is touched) and waits for it a bounded time: a
// listing that starts JACK's client waits there for ever.
TEST(RealSoundBackend, WithoutCardsListsNothingAndNeverWaitsOnJacksSharedDatabase) {
    if (std::getenv(kListingChild) != nullptr) {
        ListBesideAJackDatabaseThatNeverAnswers();
        return;
    }
    vantorel::test::TempFolder folder;
    const std::filesystem::path log = folder.Path() / "listing.log";
    const std::string name = std::string(testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                             "." + testing::UnitTest::GetInstance()->current_test_info()->name();
    ::setenv(kListingChild, "1", 1);
    auto child = platform::ChildProcess::Start({platform::ProgramFile().string(), "--gtest_filter=" + name},
                                               platform::ProcessOptions{log, std::nullopt});
    ::unsetenv(kListingChild);
    ASSERT_TRUE(child.has_value());
    const std::optional<int> ended = child->Wait(60s);
    if (!ended) child->Kill();
    const std::string output = vantorel::test::ReadBytes(log);
    ASSERT_TRUE(ended.has_value()) << "the listing waits on JACK's database\n" << output;
    ASSERT_EQ(*ended, 0) << output;
    if (output.find("[  SKIPPED ]") != std::string::npos) GTEST_SKIP() << output;
}
