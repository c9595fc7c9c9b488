/*
 * Time reaches callers through one atomic pointer, g_clock, which GetClock loads and SetClock
 * swaps; CurrentTime and MonotonicMilliseconds ask whichever clock it points to at that moment.
 * The clocks compute wall time as a single millisecond count and split it through
 * FromMilliseconds. ScopedClock puts the earlier pointer back when it ends, so nested ones must
 * end in reverse order.
 */
#include "platform/Clock.h"

#include <chrono>
#include <cstdlib>
#include <string_view>

namespace platform {
namespace {

// Milliseconds since 1970 split into whole seconds and the milliseconds of
// that second, also before 1970.
WallTime FromMilliseconds(std::int64_t ms) {
    WallTime t;
    t.seconds = ms / 1000;
    t.milliseconds = static_cast<int>(ms % 1000);
    // Division truncates toward zero, so a time before 1970 leaves a negative remainder: -1 gives
    // 0 s and -1 ms, which becomes -1 s and 999 ms.
    if (t.milliseconds < 0) {
        t.milliseconds += 1000;
        t.seconds -= 1;
    }
    return t;
}

class SystemClock final : public Clock {
public:
    WallTime Now() const override {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return FromMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    std::int64_t MonotonicMilliseconds() const override {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    }
};

const SystemClock g_systemClock;

// With the simulated hardware, VANTOREL_SIM_CLOCK_START (seconds since 1970)
// starts the program's clock at that time, running on from there, so that an
// end-to-end run records the same day at the same time of day every time.
const Clock* StartingClock() {
    const char* simulated = std::getenv("VANTOREL_SIMULATED_HARDWARE");
    const char* start = std::getenv("VANTOREL_SIM_CLOCK_START");
    if (simulated == nullptr || std::string_view(simulated) != "1" || start == nullptr) return &g_systemClock;
    char* end = nullptr;
    const long long seconds = std::strtoll(start, &end, 10);
    // The whole text must be a number: an empty value or "12x" falls back to the system clock.
    if (end == start || *end != '\0') return &g_systemClock;
    // Refers to g_systemClock, which is defined above g_clock and so is initialised before this
    // runs.
    static const ShiftedClock shifted(seconds, g_systemClock);
    return &shifted;
}

// Written by tests that install a clock, read by every thread.
std::atomic<const Clock*> g_clock{StartingClock()};

}  // namespace

const Clock& GetClock() { return *g_clock.load(std::memory_order_acquire); }

void SetClock(const Clock* clock) {
    // Null selects g_systemClock even when the program started on the shifted clock.
    g_clock.store(clock ? clock : &g_systemClock, std::memory_order_release);
}

std::int64_t CurrentTime() { return GetClock().Now().seconds; }
std::int64_t MonotonicMilliseconds() { return GetClock().MonotonicMilliseconds(); }

std::tm LocalTime(std::int64_t t) {
    const std::time_t value = static_cast<std::time_t>(t);
    std::tm local{};
    localtime_r(&value, &local);
    return local;
}

std::int64_t LocalToTime(std::tm local) {
    // A negative flag makes mktime work out daylight saving itself; local is a copy, so its
    // normalising never reaches the caller.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    return static_cast<std::int64_t>(t);
}

SettableClock::SettableClock(std::int64_t seconds, int milliseconds)
    : m_wallMs(seconds * 1000 + milliseconds) {}

WallTime SettableClock::Now() const { return FromMilliseconds(m_wallMs.load()); }

std::int64_t SettableClock::MonotonicMilliseconds() const { return m_monotonicMs.load(); }

void SettableClock::Set(std::int64_t seconds, int milliseconds) {
    // The monotonic count stays as it is, so setting the wall time back never makes intervals
    // negative.
    m_wallMs.store(seconds * 1000 + milliseconds);
}

void SettableClock::Advance(std::int64_t ms) {
    // Two separate atomic steps: a reader in between can see the new wall time with the old
    // monotonic count.
    m_wallMs.fetch_add(ms);
    m_monotonicMs.fetch_add(ms);
}

ShiftedClock::ShiftedClock(std::int64_t start, const Clock& base) : m_base(base) {
    const WallTime now = base.Now();
    // With base at 100 s 250 ms and start 40, the shift is -60250 ms, so Now first gives 40 s 0
    // ms.
    m_shiftMs = (start - now.seconds) * 1000 - now.milliseconds;
}

WallTime ShiftedClock::Now() const {
    const WallTime base = m_base.Now();
    return FromMilliseconds(base.seconds * 1000 + base.milliseconds + m_shiftMs);
}

std::int64_t ShiftedClock::MonotonicMilliseconds() const { return m_base.MonotonicMilliseconds(); }

ScopedClock::ScopedClock(const Clock& clock) : m_previous(&GetClock()) { SetClock(&clock); }
ScopedClock::~ScopedClock() { SetClock(m_previous); }

}  // namespace platform
