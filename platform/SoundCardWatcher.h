#pragma once
// Notices sound cards coming and going (ALSA's card list, checked once a
// second) and posts the frame's device-change event to the window thread.
// The frame owns one, started after its window exists and stopped before.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace platform {

class SoundCardWatcher {
public:
    SoundCardWatcher() = default;
    ~SoundCardWatcher();  // stops
    SoundCardWatcher(const SoundCardWatcher&) = delete;
    SoundCardWatcher& operator=(const SoundCardWatcher&) = delete;

    // Starts the watch thread; nothing when it runs.
    void Start();
    // Stops and joins the watch thread.
    void Stop();

    // "number:name" of every card, one a line: what the watch compares.
    static std::string CardList();

private:
    void Run();

    std::thread m_thread;  // started and joined by the owner's thread
    // m_stop: written by the owner, read by the watch thread, under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

}  // namespace platform
