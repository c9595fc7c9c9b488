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
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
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

    // Runs work on the worker's own thread and waits up to stopWait for its
    // result: none when it did not come by then (the work is given up as by
    // Stop) or no thread could be started. For a caller that cannot go on
    // without the answer; the waiting thread does nothing else meanwhile.
    template <class Result, class Work>
    std::optional<Result> RunAndWait(Work work) {
        auto result = std::make_shared<std::optional<Result>>();
        // The result lives with the work: a thread given up may still set it.
        const bool started = StartTask([work = std::move(work), result]() mutable -> std::function<void()> {
            *result = work();
            return {};
        });
        if (!started || !Stop()) return std::nullopt;
        return std::move(*result);
    }

private:
    struct Run;
    // task runs on the worker and returns what the window thread is to run
    // (empty: nothing).
    bool StartTask(std::function<std::function<void()>()> task);

    std::chrono::milliseconds m_StopWait;
    std::shared_ptr<Run> m_Run;  // the latest work's state, shared with its thread
    std::thread m_Thread;
};

// File work asked for again and again, of which only the latest request's
// answer counts: the day or the station chosen last, while an earlier read
// may still hang on the shared folder. One piece of work runs at a time; a
// request made meanwhile waits, replacing any request waiting before it, and
// starts when the running work ends. The result of work that was asked for
// before the latest request is dropped. Each request names the folder it
// reads: a request for another folder does not wait behind work held by the
// earlier one, which is stopped (and given up, as by Stop). Window thread.
class LatestFileWork {
public:
    explicit LatestFileWork(std::chrono::milliseconds stopWait) : m_Worker(stopWait) {}
    LatestFileWork(const LatestFileWork&) = delete;
    LatestFileWork& operator=(const LatestFileWork&) = delete;

    // Runs work, which reads folder, on the worker, at once or after the
    // running work, then done(result) on the window thread unless another
    // request came first or Stop was called.
    template <class Result, class Work, class Done>
    void Request(const std::filesystem::path& folder, Work work, Done done) {
        if (folder != m_Folder && m_Worker.IsBusy()) m_Worker.Stop();
        m_Folder = folder;
        const std::uint64_t ticket = ++m_Requests;
        m_Next = [this, ticket, work = std::move(work), done = std::move(done)]() mutable {
            return m_Worker.Start<Result>(std::move(work), [this, ticket, done = std::move(done)](Result result) mutable {
                if (ticket == m_Requests) {
                    m_bWaiting = false;
                    done(std::move(result));
                }
                StartNext();
            });
        };
        m_bWaiting = true;
        StartNext();
    }

    // Whether the latest request's answer is still to come.
    bool IsBusy() const { return m_bWaiting; }

    // Drops the waiting request and stops the worker as FileWorker::Stop.
    bool Stop();

private:
    void StartNext();

    FileWorker m_Worker;
    std::function<bool()> m_Next;  // starts the waiting request; empty: none
    std::uint64_t m_Requests = 0;
    bool m_bWaiting = false;
    std::filesystem::path m_Folder;  // of the latest request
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
