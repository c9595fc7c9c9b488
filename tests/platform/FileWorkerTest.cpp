// File work off the window thread: the result comes back through the window
// post, one piece of work at a time, and a stop never waits longer than its
// bound for work stuck in the kernel (a blocking open of a FIFO here).

#include "platform/FileWorker.h"

#include "platform/WindowPost.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <atomic>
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
