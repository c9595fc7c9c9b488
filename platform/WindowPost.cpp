#include "platform/WindowPost.h"

#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace platform {

namespace {

// Written by any thread that posts, read by the window thread; the mutex
// guards the hooks and the queue. Hooks are called outside the lock.
std::mutex g_postMutex;
WindowPostHook g_postHook;
DeviceChangeHook g_deviceChangeHook;
std::deque<WindowTask> g_pending;

}  // namespace

WindowPostHook SetWindowPostHook(WindowPostHook hook) {
    std::lock_guard lock(g_postMutex);
    std::swap(g_postHook, hook);
    return hook;
}

void PostToWindowThread(WindowTask task) {
    WindowPostHook hook;
    {
        std::lock_guard lock(g_postMutex);
        if (!g_postHook) {
            g_pending.push_back(std::move(task));
            return;
        }
        hook = g_postHook;
    }
    hook(std::move(task));
}

std::size_t RunPostedWindowTasks() {
    std::size_t ran = 0;
    for (;;) {
        WindowTask task;
        {
            std::lock_guard lock(g_postMutex);
            if (g_pending.empty()) return ran;
            task = std::move(g_pending.front());
            g_pending.pop_front();
        }
        if (task) task();
        ++ran;
    }
}

DeviceChangeHook SetDeviceChangeHook(DeviceChangeHook hook) {
    std::lock_guard lock(g_postMutex);
    std::swap(g_deviceChangeHook, hook);
    return hook;
}

namespace {
std::atomic<bool> g_closeRequested{false};
}  // namespace

void SetCloseRequested(bool requested) { g_closeRequested.store(requested, std::memory_order_release); }
bool IsCloseRequested() { return g_closeRequested.load(std::memory_order_acquire); }

void PostDeviceChange() {
    PostToWindowThread([] {
        DeviceChangeHook hook;
        {
            std::lock_guard lock(g_postMutex);
            hook = g_deviceChangeHook;
        }
        if (hook) hook();
    });
}

void DeviceSleep(int ms) {
    if (ms <= 0) return;
    // const_cast: SettableClock is installed by a test that owns it mutable;
    // Advance is safe on any thread.
    if (auto* settable = dynamic_cast<const SettableClock*>(&GetClock())) {
        const_cast<SettableClock*>(settable)->Advance(ms);
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace platform
