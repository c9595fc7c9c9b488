/*
 * Starts real programs, mostly small shell scripts, and checks what ChildProcess and RunProgram
 * report about them. Start gives an empty optional when a program can't be run; otherwise the
 * object owns the child until it has been waited for, moved away or destroyed. RunProgram covers
 * start and wait in one call and folds a failed start into -1. Several tests let the child write
 * what it saw into a temporary folder and read that back afterwards.
 */
#include "platform/Process.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::ChildProcess;
using platform::ProcessOptions;
using platform::RunProgram;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

using Argv = std::vector<std::string>;

// Whether a process with this id still exists (a zombie counts).
bool ProcessExists(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

TEST(ProcessExit, ExitCodesAndSignals) {
    const struct {
        Argv argv;
        // A program ended by a signal reports 128 plus the signal number: SIGTERM is 15 and gives
        // 143, SIGKILL is 9 and gives 137.
        int expected;
    } cases[] = {
        {{"/bin/true"}, 0},
        {{"/bin/false"}, 1},
        {{"/bin/sh", "-c", "exit 3"}, 3},
        {{"/bin/sh", "-c", "exit 255"}, 255},
        {{"true"}, 0},  // looked up in PATH
        {{"sh", "-c", "exit 4"}, 4},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + SIGTERM},
        {{"/bin/sh", "-c", "kill -KILL $$"}, 128 + SIGKILL},
    };
    for (const auto& c : cases) {
        auto child = ChildProcess::Start(c.argv);
        ASSERT_TRUE(child.has_value()) << c.argv.back();
        EXPECT_EQ(child->Wait(), c.expected) << c.argv.back();
        EXPECT_TRUE(child->IsReaped());
        // The code stays once the program has been reaped.
        EXPECT_EQ(child->Wait(), c.expected);
        // A zero time limit still gives the code here, since nothing is left to wait for; on a
        // running program the same call gives nullopt.
        EXPECT_EQ(child->Wait(0ms), c.expected);
        EXPECT_EQ(RunProgram(c.argv), c.expected) << c.argv.back();
    }
}

TEST(ProcessStart, ProgramsThatCannotStartGiveNothing) {
    TempFolder folder;
    const fs::path notExecutable = folder.Path() / "script";
    WriteBytes(notExecutable, "#!/bin/sh\nexit 0\n");
    // Removes every execute bit. With one left, even for another class of user, root could still
    // run the script and the case would not hold.
    fs::permissions(notExecutable, fs::perms::owner_read | fs::perms::owner_write);

    ProcessOptions logInMissingFolder;
    logInMissingFolder.outputLog = folder.Path() / "missing" / "log.txt";
    ProcessOptions missingWorkingFolder;
    missingWorkingFolder.workingFolder = folder.Path() / "missing";

    // Each row must fail inside Start itself. That includes errors that arise only when the child
    // is being set up, such as a log that can't be opened or a working folder that can't be
    // entered.
    const struct {
        const char* what;
        Argv argv;
        ProcessOptions options;
    } cases[] = {
        {"empty argument vector", {}, {}},
        {"empty program name", {""}, {}},
        {"missing path", {"/nonexistent/vantorel-program"}, {}},
        {"missing in PATH", {"vantorel-no-such-program"}, {}},
        {"not executable", {notExecutable.string()}, {}},
        {"a folder", {folder.Path().string()}, {}},
        {"log in a missing folder", {"/bin/true"}, logInMissingFolder},
        {"missing working folder", {"/bin/true"}, missingWorkingFolder},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ChildProcess::Start(c.argv, c.options).has_value()) << c.what;
        // -1 lies outside the exit codes 0 to 255, so a failed start can't be mistaken for a
        // program's own result.
        EXPECT_EQ(RunProgram(c.argv, c.options), -1) << c.what;
    }
}

TEST(ProcessStart, ArgumentsArriveUnchangedWithoutAShell) {
    TempFolder folder;
    const fs::path out = folder.Path() / "out";
    const std::string tricky = "a b; rm -rf x \"y\" 'z' $HOME `id` | > *";
    // With sh -c, the first argument after the script becomes $0 and the rest become "$@". The
    // output path therefore arrives as $0, and printf repeats its format for the three others,
    // ending each with a bar.
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "printf '%s|' \"$@\" > \"$0\"", out.string(), tricky, "", "last"}), 0);
    // The empty argument shows up as the second of two adjacent bars; had it been dropped, only
    // one would stand before "last".
    EXPECT_EQ(ReadBytes(out), tricky + "||last|");
    EXPECT_FALSE(fs::exists(folder.Path() / "x"));
}

TEST(ProcessStart, OutputIsAppendedToTheLog) {
    TempFolder folder;
    const fs::path log = folder.Path() / "vorsend.log";
    WriteBytes(log, "earlier\r\n");
    ProcessOptions options;
    options.outputLog = log;
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "echo out; echo err >&2"}, options), 0);
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "echo again"}, options), 0);
    // The CR LF of the earlier line stays as it was, and both output streams land in the one log
    // in the order they were written.
    EXPECT_EQ(ReadBytes(log), "earlier\r\nout\nerr\nagain\n");

    // A log that does not exist yet is created.
    options.outputLog = folder.Path() / "new.log";
    ASSERT_EQ(RunProgram({"/bin/sh", "-c", "echo first"}, options), 0);
    EXPECT_EQ(ReadBytes(folder.Path() / "new.log"), "first\n");
}

TEST(ProcessStart, StartsInTheWorkingFolderWithEmptyInput) {
    TempFolder folder;
    const fs::path work = folder.Path() / "Temp";
    fs::create_directory(work);
    ProcessOptions options;
    options.workingFolder = work;
    auto child = ChildProcess::Start({"/bin/sh", "-c", "pwd > here; cat > input"}, options);
    ASSERT_TRUE(child.has_value());
    // Input from /dev/null ends at once; a guard, not a timing.
    EXPECT_EQ(child->Wait(60s), 0);
    // The script uses relative names, so finding the files under the work folder already proves
    // where it ran; the text from pwd confirms it.
    EXPECT_EQ(ReadBytes(work / "here"), work.string() + "\n");
    EXPECT_EQ(ReadBytes(work / "input"), "");
}

TEST(ProcessStart, ChildGetsOnlyTheStandardDescriptors) {
    // A descriptor opened elsewhere in the program without close-on-exec.
    const int open = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(open, 0);
    // F_DUPFD gives the lowest free number from 50 up and leaves close-on-exec off. A number that
    // high is unlikely to be one the shell opens for itself.
    const int high = ::fcntl(open, F_DUPFD, 50);
    ASSERT_GE(high, 50);
    // Exit code 7 means the descriptor leaked into the child, 0 that it was closed before the
    // program ran.
    const std::string probe = "test -e /proc/self/fd/" + std::to_string(high) + " && exit 7; exit 0";
    EXPECT_EQ(RunProgram({"/bin/sh", "-c", probe}), 0);
    ::close(high);
    ::close(open);
}

TEST(ProcessStart, SignalsThisProgramIgnoresAreNotIgnoredByTheChild) {
    struct sigaction ignore {};
    struct sigaction previous {};
    // An ignored signal stays ignored across exec, unlike one with a handler. Unless the child
    // resets it, the kill does nothing and the script goes on to exit 0.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGTERM, &ignore, &previous), 0);
    // The result is kept and checked only after the old handling is back, so a failure can't leave
    // SIGTERM ignored for later tests.
    const int code = RunProgram({"/bin/sh", "-c", "kill -TERM $$; exit 0"});
    ::sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(code, 128 + SIGTERM);
}

TEST(ProcessWait, TimeOutThenKill) {
    auto child = ChildProcess::Start({"/bin/sleep", "30"});
    ASSERT_TRUE(child.has_value());
    EXPECT_EQ(child->Wait(20ms), std::nullopt);
    EXPECT_EQ(child->Wait(0ms), std::nullopt);
    // A wait that times out must leave the child running and owned, or the Kill below would have
    // nothing to act on.
    EXPECT_FALSE(child->IsReaped());

    EXPECT_TRUE(child->Kill());
    EXPECT_EQ(child->Wait(), 128 + SIGKILL);
    EXPECT_TRUE(child->IsReaped());
    // A reaped program's id may already be another's: never signalled again.
    EXPECT_FALSE(child->Kill());
    EXPECT_EQ(child->Wait(1ms), 128 + SIGKILL);
}

TEST(ProcessOwnership, DestructorKillsAndReapsARunningProgram) {
    pid_t pid = -1;
    {
        auto child = ChildProcess::Start({"/bin/sleep", "30"});
        ASSERT_TRUE(child.has_value());
        // Copied out of the scope because the object is gone by the time the id is checked.
        pid = child->Id();
        EXPECT_TRUE(ProcessExists(pid));
    }
    EXPECT_FALSE(ProcessExists(pid)) << "killed and reaped, not left as a zombie";
}

TEST(ProcessOwnership, MovesTransferTheProgram) {
    auto started = ChildProcess::Start({"/bin/sleep", "30"});
    ASSERT_TRUE(started.has_value());
    const pid_t sleeper = started->Id();

    ChildProcess owner = std::move(*started);
    EXPECT_EQ(owner.Id(), sleeper);
    // The optional still holds a value after the move, only a moved-from one, so calling through
    // it is valid until the reset below.
    EXPECT_FALSE(started->Kill()) << "the moved-from object owns nothing";
    started.reset();
    EXPECT_TRUE(ProcessExists(sleeper)) << "destroying the moved-from object left the program alone";

    // Taking another program ends the one held before.
    auto quick = ChildProcess::Start({"/bin/sh", "-c", "exit 5"});
    ASSERT_TRUE(quick.has_value());
    owner = std::move(*quick);
    // The sleeper must be gone as soon as the assignment returns. ProcessExists also counts
    // zombies, so killing without reaping would fail here.
    EXPECT_FALSE(ProcessExists(sleeper));
    EXPECT_EQ(owner.Wait(), 5);
}

}  // namespace
