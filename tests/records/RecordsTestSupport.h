#pragma once
// What the records suites share: local dates, a settable clock put in
// place for one test, and the alert sender's waits shortened for tests.

#include "platform/Clock.h"
#include "records/AlertEmailQueue.h"

#include <chrono>
#include <cstdint>
#include <ctime>

namespace vantorel::test {

// Seconds since 1970 of a local wall-clock time in the process's time zone;
// the C library decides whether daylight saving applies.
inline std::int64_t LocalDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return platform::LocalToTime(t);
}

// A settable clock that the platform reads for the life of this object.
class InstalledClock {
public:
    explicit InstalledClock(std::int64_t seconds) : m_clock(seconds), m_installed(m_clock) {}
    InstalledClock(const InstalledClock&) = delete;
    InstalledClock& operator=(const InstalledClock&) = delete;
    void Set(std::int64_t seconds) { m_clock.Set(seconds); }
    // Wall time and the monotonic count move on by ms milliseconds.
    void Advance(std::int64_t ms) { m_clock.Advance(ms); }

private:
    platform::SettableClock m_clock;
    platform::ScopedClock m_installed;  // after m_clock: uninstalled before it goes
};

// The sender's waits cut to 10 ms steps: no first wait, polls of 10 ms, at
// most `polls` of them before a send counts as timed out (202).
inline SenderTiming FastSenderTiming(int polls) {
    using namespace std::chrono_literals;
    SenderTiming timing;
    timing.FirstWait = 0ms;
    timing.ShownSenderExtra = 0ms;
    timing.PollInterval = 10ms;
    timing.Polls = polls;
    timing.ScanInterval = 10ms;
    timing.AfterSend = 0ms;
    return timing;
}

}  // namespace vantorel::test
