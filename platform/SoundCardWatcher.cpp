/*
 * A background thread compares a text snapshot of the ALSA cards with the previous one and posts a
 * device change when they differ. Start and Stop steer it through a flag under the mutex, and a
 * condition variable cuts the wait short.
 */
#include "platform/SoundCardWatcher.h"

#include "platform/WindowPost.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cstdlib>

namespace platform {

SoundCardWatcher::~SoundCardWatcher() { Stop(); }

void SoundCardWatcher::Start() {
    if (m_thread.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        // Cleared before the thread exists, so the watcher can start again after a Stop.
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void SoundCardWatcher::Stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

std::string SoundCardWatcher::CardList() {
    std::string list;
    int card = -1;
    // ALSA hands back -1 after the last card, which ends the loop.
    while (snd_card_next(&card) == 0 && card >= 0) {
        char* name = nullptr;
        list += std::to_string(card) + ":";
        if (snd_card_get_name(card, &name) == 0 && name != nullptr) {
            list += name;
            std::free(name);
        }
        list += "\n";
    }
    return list;
}

void SoundCardWatcher::Run() {
    std::string last = CardList();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            // The predicate also catches a stop set before the wait began.
            if (m_wake.wait_for(lock, std::chrono::seconds(1), [this] { return m_stop; })) return;
        }
        std::string now = CardList();
        if (now != last) {
            last = std::move(now);
            PostDeviceChange();
        }
    }
}

}  // namespace platform
