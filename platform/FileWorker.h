#pragma once
// File work that may never return, kept off the window thread. A folder on a
// network mount that stopped answering holds a stat, an open or a write in
// the kernel, where no flag or signal of ours reaches it; the window thread
// also runs the acquisition step, so it must never make such a call. Its
// owner hands a FileWorker the work and gets the result back on the window
// thread through PostToWindowThread.
//
// Stopping (and so destruction) waits a bounded time for work that runs.
// Work still held in the kernel after that is abandoned, since no join could
// end it and the program must still close: its thread goes to a list that
// lives to the end of the process and is never joined there, and its result
// is dropped. Work therefore takes its parameters by value and touches
// nothing its owner holds; only the result callback, run on the window
// thread while the worker has not been stopped, reaches the owner.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace platform {

class FileWorker {
public:
    // stopWait: how long Stop waits for running work before abandoning it.
    explicit FileWorker(std::chrono::milliseconds stopWait) : m_StopWait(stopWait) {}
    // Stops.
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Runs work on the worker's own thread, then done(result) on the window
    // thread, unless Stop came first. False, nothing started, while earlier
    // work runs or when no thread can be started. Window thread.
    template <class Result, class Work, class Done>
    bool Start(Work work, Done done) {
        return StartTask([work = std::move(work), done = std::move(done)]() mutable -> std::function<void()> {
            Result result = work();
            return [done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); };
        });
    }

    // Whether work runs (its result not yet posted). Window thread.
    bool IsBusy() const;

    // No result is delivered from now on. Waits up to stopWait for running
    // work; work that has not ended by then is abandoned. Returns whether
    // nothing was left running. Window thread.
    bool Stop();

private:
    struct Run;
    // task runs on the worker and returns what the window thread is to run.
    bool StartTask(std::function<std::function<void()>()> task);

    std::chrono::milliseconds m_StopWait;
    std::shared_ptr<Run> m_Run;  // the latest work's state, shared with its thread
    std::thread m_Thread;
};

// Gives up on a worker thread stuck in the kernel: it is kept, never joined,
// until the end of the process. Whatever it uses must stay valid without its
// owner (shared, or its own). Any thread.
void AbandonThread(std::thread thread);

// How many threads were abandoned in this process so far.
std::size_t AbandonedThreadCount();

// For tests, once whatever held the abandoned threads has let them go: joins
// them all. Returns how many were joined.
std::size_t JoinAbandonedThreads();

}  // namespace platform
