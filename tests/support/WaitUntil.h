#pragma once
// A bounded wait on a condition for tests whose work runs on other threads.

#include "platform/WindowPost.h"

#include <chrono>
#include <thread>

namespace vantorel::test {

// Polls done every 10 ms until it holds or limit has passed; with runPosted,
// runs the tasks posted to the window thread before each poll, as the window
// thread would.
template <class Done>
bool WaitUntil(Done done, bool runPosted, std::chrono::milliseconds limit = std::chrono::seconds(4)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (runPosted) platform::RunPostedWindowTasks();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace vantorel::test
