// File work off the window thread: the result comes back through the window
// post, one piece of work at a time, and a stop never waits longer than its
// bound for work stuck in the kernel (a blocking open of a FIFO here).

#include "platform/FileWorker.h"

#include "platform/WindowPost.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>
#include <chrono>
#include <optional>
#include <thread>

using namespace std::chrono_literals;
using vantorel::test::HangingFile;
using vantorel::test::WaitUntil;
using vantorel::test::Watchdog;

TEST(FileWorker, RunsTheWorkElsewhereAndHandsTheResultToTheWindowThread) {
    platform::FileWorker worker(2s);
    const auto windowThread = std::this_thread::get_id();
    std::optional<std::thread::id> workedOn;
    std::optional<std::thread::id> deliveredOn;
    int result = 0;
    HangingFile file;  // holds the work until the test has looked
    ASSERT_TRUE(worker.Start<int>(
        [&file, &workedOn] {
            workedOn = std::this_thread::get_id();
            return file.Hang() ? 42 : -1;
        },
        [&](int value) {
            deliveredOn = std::this_thread::get_id();
            result = value;
        }));
    EXPECT_TRUE(worker.IsBusy());
    EXPECT_FALSE(worker.Start<int>([] { return 1; }, [](int) { ADD_FAILURE() << "a second run started"; }));
    file.Release();
    ASSERT_TRUE(WaitUntil([&] { return result != 0; }, true, 10s));
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(worker.IsBusy());
    ASSERT_TRUE(workedOn && deliveredOn);
    EXPECT_NE(*workedOn, windowThread);
    EXPECT_EQ(*deliveredOn, windowThread);

    // The next run may start once the result is in.
    ASSERT_TRUE(worker.Start<int>([] { return 7; }, [&](int value) { result = value; }));
    ASSERT_TRUE(WaitUntil([&] { return result == 7; }, true, 10s));
    EXPECT_TRUE(worker.Stop());
}

// An open that never returns holds the worker's thread for good. A stop
// waits its bound, then gives the thread up (kept, never joined by the
// program) and drops its result, so that the window thread, and a close,
// go on.
TEST(FileWorker, AStopGivesUpOnWorkStuckInTheKernelAfterItsBound) {
    Watchdog watchdog(20s, "a stop of stuck file work");
    HangingFile file;
    const std::size_t abandonedBefore = platform::AbandonedThreadCount();
    std::atomic<bool> entered{false};
    bool delivered = false;
    {
        platform::FileWorker worker(200ms);
        ASSERT_TRUE(worker.Start<bool>(
            [&file, &entered] {
                entered = true;
                return file.Hang();
            },
            [&delivered](bool) { delivered = true; }));
        while (!entered) std::this_thread::yield();
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(worker.Stop());
        const auto waited = std::chrono::steady_clock::now() - started;
        EXPECT_GE(waited, 200ms);
        EXPECT_LT(waited, 5s);
        EXPECT_FALSE(worker.IsBusy());
        EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
    }  // destroyed with its work still stuck: nothing waits again
    file.Release();
    EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);
    platform::RunPostedWindowTasks();
    EXPECT_FALSE(delivered);

    // Work that ends within the bound is joined, and a result that came
    // before the stop but was not yet taken is dropped all the same.
    platform::FileWorker worker(2s);
    ASSERT_TRUE(worker.Start<int>([] { return 1; }, [&delivered](int) { delivered = true; }));
    EXPECT_TRUE(worker.Stop());
    platform::RunPostedWindowTasks();
    EXPECT_FALSE(delivered);
    EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
}

// A wait for the answer: given within the bound, none after it (the work
// given up, so the caller goes on), none when the worker already runs work.
TEST(FileWorker, RunAndWaitGivesTheAnswerWithinItsBoundOrNone) {
    Watchdog watchdog(20s, "a bounded wait on stuck file work");
    platform::FileWorker quick(2s);
    EXPECT_EQ(quick.RunAndWait<int>([] { return 5; }), std::optional<int>(5));
    EXPECT_EQ(quick.RunAndWait<int>([] { return 6; }), std::optional<int>(6));  // again on the same worker

    HangingFile file;
    const std::size_t abandonedBefore = platform::AbandonedThreadCount();
    platform::FileWorker stuck(200ms);
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(stuck.RunAndWait<bool>([&file] { return file.Hang(); }), std::nullopt);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 200ms);
    EXPECT_LT(waited, 5s);
    EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
    EXPECT_FALSE(stuck.IsBusy());
    file.Release();
    EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);

    platform::FileWorker busy(2s);
    HangingFile held;
    ASSERT_TRUE(busy.Start<bool>([&held] { return held.Hang(); }, [](bool) {}));
    EXPECT_EQ(busy.RunAndWait<int>([] { return 1; }), std::nullopt);
    held.Release();
    EXPECT_TRUE(busy.Stop());
}

// Requests made while earlier work hangs: only the latest one's answer is
// handed over, after the hung work ends; requests in between never run.
TEST(LatestFileWork, ALaterRequestWinsOverEarlierWorkThatHung) {
    Watchdog watchdog(20s, "requests behind stuck file work");
    platform::LatestFileWork work(2s);
    HangingFile file;
    std::vector<int> ran;  // the work that ran, in order (worker threads, one at a time)
    std::mutex ranMutex;
    std::vector<int> delivered;
    const auto request = [&](int id, bool hang) {
        work.Request<int>(
            "/shared",
            [&, id, hang] {
                if (hang) file.Hang();
                std::lock_guard lock(ranMutex);
                ran.push_back(id);
                return id;
            },
            [&delivered](int value) { delivered.push_back(value); });
    };
    request(1, true);
    request(2, false);
    request(3, false);
    EXPECT_TRUE(work.IsBusy());
    // The window thread goes on meanwhile: posted tasks run, nothing arrives.
    bool posted = false;
    platform::PostToWindowThread([&posted] { posted = true; });
    EXPECT_TRUE(WaitUntil([&] { return posted; }, true, 2s));
    EXPECT_TRUE(delivered.empty());

    file.Release();
    ASSERT_TRUE(WaitUntil([&] { return !work.IsBusy(); }, true, 10s));
    EXPECT_EQ(delivered, std::vector<int>{3});
    {
        std::lock_guard lock(ranMutex);
        EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    }
    // A lone request is answered; a stop drops what waits.
    request(4, false);
    ASSERT_TRUE(WaitUntil([&] { return !work.IsBusy(); }, true, 10s));
    EXPECT_EQ(delivered, (std::vector<int>{3, 4}));
    request(5, false);
    EXPECT_TRUE(work.Stop());
    EXPECT_FALSE(work.IsBusy());
    platform::RunPostedWindowTasks();
    EXPECT_EQ(delivered, (std::vector<int>{3, 4}));
}

// The stand-in for a mount that stopped answering holds the file layer's
// looks at the folder's files, and nothing outside it, until released.
TEST(HangingFolder, HoldsTheFileLayerInTheFolderOnlyUntilReleased) {
    Watchdog watchdog(20s, "a held folder");
    vantorel::test::TempFolder root;
    const std::filesystem::path shared = root.Path() / "shared";
    std::filesystem::create_directories(shared);
    ASSERT_TRUE(platform::WriteFileAtomically(shared / "a.csv", "x"));
    ASSERT_TRUE(platform::WriteFileAtomically(root.Path() / "local.csv", "y"));
    vantorel::test::HangingFolder hanging(shared);
    EXPECT_TRUE(platform::IsReadableRegularFile(root.Path() / "local.csv"));
    EXPECT_EQ(hanging.Held(), 0);

    platform::FileWorker worker(2s);
    std::optional<std::string> read;
    ASSERT_TRUE(worker.Start<std::optional<std::string>>([path = shared / "a.csv"] { return platform::ReadFileBytes(path); },
                                                         [&read](std::optional<std::string> bytes) { read = bytes; }));
    ASSERT_TRUE(WaitUntil([&] { return hanging.Waiting() == 1; }, true, 5s));
    EXPECT_FALSE(read.has_value());
    hanging.Release();
    ASSERT_TRUE(WaitUntil([&] { return read.has_value(); }, true, 5s));
    EXPECT_EQ(read, std::optional<std::string>("x"));
}

// A request for another folder does not wait behind work held by the folder
// asked before: that work is given up, and the new one answers at once.
TEST(LatestFileWork, AnotherFolderDoesNotWaitBehindWorkHeldByTheFormerOne) {
    Watchdog watchdog(20s, "a request behind work held by another folder");
    platform::LatestFileWork work(100ms);
    HangingFile file;
    const std::size_t abandonedBefore = platform::AbandonedThreadCount();
    std::vector<int> delivered;
    work.Request<bool>("/gone", [&file] { return file.Hang(); }, [&delivered](bool) { delivered.push_back(1); });
    work.Request<int>("/gone", [] { return 2; }, [&delivered](int value) { delivered.push_back(value); });
    work.Request<int>("/other", [] { return 3; }, [&delivered](int value) { delivered.push_back(value); });
    ASSERT_TRUE(WaitUntil([&] { return !work.IsBusy(); }, true, 5s));
    EXPECT_EQ(delivered, std::vector<int>{3});
    EXPECT_EQ(platform::AbandonedThreadCount(), abandonedBefore + 1);
    file.Release();
    EXPECT_EQ(platform::JoinAbandonedThreads(), 1u);
    platform::RunPostedWindowTasks();
    EXPECT_EQ(delivered, std::vector<int>{3});
}
