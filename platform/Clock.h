#pragma once
// The one source of time for the program: wall-clock time for days and
// seconds of the day, and a monotonic millisecond count for intervals. Tests
// install a SettableClock to reach midnight or a daylight-saving change
// without waiting.

#include <atomic>
#include <cstdint>
#include <ctime>

namespace platform {

// Seconds since 1970-01-01 UTC and the milliseconds within that second.
struct WallTime {
    std::int64_t seconds = 0;
    int milliseconds = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual WallTime Now() const = 0;
    // Milliseconds since an arbitrary start; never goes backwards.
    virtual std::int64_t MonotonicMilliseconds() const = 0;
};

// The clock in force: the system clock unless a test has installed another.
// Safe on any thread.
const Clock& GetClock();
// Installs clock (nullptr restores the system clock). The caller keeps the
// clock alive while it is installed.
void SetClock(const Clock* clock);

// Shorthands over GetClock().
std::int64_t CurrentTime();
std::int64_t MonotonicMilliseconds();

// Local calendar time of t (localtime_r), and back (mktime with the
// daylight-saving flag left to the time zone rules). LocalToTime returns -1
// for a time that cannot be represented.
std::tm LocalTime(std::int64_t t);
std::int64_t LocalToTime(std::tm local);

// A clock that stands still until told otherwise. Set and Advance may be
// called from the test thread while other threads read.
class SettableClock final : public Clock {
public:
    explicit SettableClock(std::int64_t seconds = 0, int milliseconds = 0);
    WallTime Now() const override;
    std::int64_t MonotonicMilliseconds() const override;

    void Set(std::int64_t seconds, int milliseconds = 0);
    // Moves wall time and the monotonic count forward by ms milliseconds.
    void Advance(std::int64_t ms);

private:
    std::atomic<std::int64_t> m_wallMs;
    std::atomic<std::int64_t> m_monotonicMs{0};
};

// A clock that starts at a set time and runs on from there at the pace of
// another clock: a program or a test that must see the same day and time of
// day on every run while its intervals still pass.
class ShiftedClock final : public Clock {
public:
    // start: seconds since 1970 that base's present moment becomes.
    ShiftedClock(std::int64_t start, const Clock& base);
    WallTime Now() const override;
    std::int64_t MonotonicMilliseconds() const override;

private:
    const Clock& m_base;
    std::int64_t m_shiftMs;
};

// Installs a clock for the life of this object (tests).
class ScopedClock {
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};

}  // namespace platform
