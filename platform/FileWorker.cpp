#include "platform/FileWorker.h"

#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

// One piece of work: written by the worker thread (Running) and the window
// thread (Stopped), each under Mutex, so that once Stop has set Stopped the
// worker never posts a result.
struct FileWorker::Run {
    std::mutex Mutex;
    std::condition_variable Ended;
    bool Running = true;
    bool Stopped = false;
};

namespace {

// Threads given up on. Made once and never destroyed: a thread still stuck
// in the kernel when the process ends must not be joined, nor its std::thread
// destroyed while joinable.
struct Abandoned {
    std::mutex Mutex;
    std::vector<std::thread> Threads;  // under Mutex
    std::size_t Count = 0;             // under Mutex
};

Abandoned& AbandonedThreads() {
    static Abandoned* abandoned = new Abandoned();
    return *abandoned;
}

}  // namespace

FileWorker::~FileWorker() { Stop(); }

bool FileWorker::IsBusy() const {
    if (!m_Run) return false;
    std::lock_guard lock(m_Run->Mutex);
    return m_Run->Running;
}

bool FileWorker::StartTask(std::function<std::function<void()>()> task) {
    if (IsBusy()) return false;
    if (m_Thread.joinable()) m_Thread.join();  // its work has ended: only the return is left
    auto run = std::make_shared<Run>();
    try {
        m_Thread = std::thread([run, task = std::move(task)]() mutable {
            std::function<void()> deliver = task();
            std::lock_guard lock(run->Mutex);
            run->Running = false;
            run->Ended.notify_all();
            if (run->Stopped || !deliver) return;
            PostToWindowThread([run, deliver = std::move(deliver)] {
                {
                    std::lock_guard delivering(run->Mutex);
                    if (run->Stopped) return;
                }
                deliver();
            });
        });
    } catch (const std::system_error&) {
        return false;
    }
    m_Run = std::move(run);
    return true;
}

bool FileWorker::Stop() {
    if (!m_Run) return true;
    bool ended = false;
    {
        std::unique_lock lock(m_Run->Mutex);
        m_Run->Stopped = true;
        ended = m_Run->Ended.wait_for(lock, m_StopWait, [this] { return !m_Run->Running; });
    }
    if (m_Thread.joinable()) {
        if (ended) {
            m_Thread.join();
        } else {
            AbandonThread(std::move(m_Thread));
        }
    }
    m_Run.reset();
    return ended;
}

bool LatestFileWork::Stop() {
    m_Next = nullptr;
    m_bWaiting = false;
    return m_Worker.Stop();
}

void LatestFileWork::StartNext() {
    if (!m_Next || m_Worker.IsBusy()) return;
    const std::function<bool()> start = std::exchange(m_Next, nullptr);
    if (!start()) {
        platform::Trace("No thread for the file work: the request is dropped\n");
        m_bWaiting = false;
    }
}

void AbandonThread(std::thread thread) {
    if (!thread.joinable()) return;
    Abandoned& abandoned = AbandonedThreads();
    std::lock_guard lock(abandoned.Mutex);
    abandoned.Threads.push_back(std::move(thread));
    ++abandoned.Count;
}

std::size_t AbandonedThreadCount() {
    Abandoned& abandoned = AbandonedThreads();
    std::lock_guard lock(abandoned.Mutex);
    return abandoned.Count;
}

std::size_t JoinAbandonedThreads() {
    std::vector<std::thread> threads;
    {
        Abandoned& abandoned = AbandonedThreads();
        std::lock_guard lock(abandoned.Mutex);
        threads.swap(abandoned.Threads);
    }
    for (std::thread& thread : threads) thread.join();
    return threads.size();
}

}  // namespace platform
