// The clocked test card (see ClockedSoundCard.h): an ALSA I/O plugin module.
// ALSA loads it when a configuration says
//   pcm_type.vantorel_clocked { lib "<this module>" }
//   pcm.NAME { type vantorel_clocked [least_channels N] [busy true]
//              [rate_min HZ] [rate_max HZ] [formats "S16_LE S24_3LE ..."]
//              [max_period_bytes BYTES] [unplug_after PERIODS]
//              [suspend_after PERIODS] [resumes BOOL] [played "<file>"] }
// ALSA calls the callbacks on the thread that drives the PCM, some of them
// under the PCM's lock; the cards' state is also read by the tests' report,
// so every callback takes g_cardsMutex.

#include "tests/support/ClockedSoundCard.h"

#include <alsa/asoundlib.h>
#include <alsa/pcm_external.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;
constexpr std::int64_t kNanosecondsPerStep = 1000000;  // the position moves once a millisecond
// A card back from a suspend takes this long before its clock runs again,
// so that the frames of that time are never recorded.
constexpr std::int64_t kWakingNanoseconds = 10000000;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

struct ClockedCard {
    snd_pcm_ioplug_t io{};
    int timer = -1;   // the poll descriptor
    int played = -1;  // playback's samples go here; -1: nowhere
    std::uint64_t unplugAfterPeriods = 0;   // 0: never
    std::uint64_t suspendAfterPeriods = 0;  // 0: never
    std::int64_t openedAt = 0;  // ns, the card's clock starts here
    snd_pcm_uframes_t availMin = 0;  // from the program's software parameters; 0: a period

    // Positions count frames since the last prepare.
    bool running = false;
    bool xrun = false;       // stopped in an overrun or an underrun until the next prepare
    bool suspended = false;  // until resumed, prepared or dropped
    bool suspendedOnce = false;
    bool unplugged = false;  // for good
    std::int64_t suspendedAt = 0;  // ns
    std::int64_t runStartedAt = 0;        // ns, when this run of the clock began (a start or a resume)
    std::uint64_t runStartPosition = 0;   // the position then
    std::uint64_t runFirstFrame = 0;      // capture: the card's clock frame recorded at that position
    std::uint64_t framesRunBefore = 0;    // frames run in earlier runs since open, for the unplug and the suspend
    std::uint64_t position = 0;  // how far the card has recorded or played
    std::uint64_t moved = 0;     // frames read or written by the program

    // The card's own buffer, buffer_size frames: capture keeps the clock
    // frame it recorded at each place, playback the samples written there.
    std::vector<std::uint64_t> recorded;
    std::vector<std::int32_t> written;

    std::uint64_t transfers = 0;
    std::uint64_t framesTransferred = 0;
    std::uint64_t positionQueries = 0;
};

std::mutex g_cardsMutex;
std::vector<ClockedCard*> g_openCards;  // in the order they opened; g_cardsMutex

ClockedCard& CardOf(snd_pcm_ioplug_t* io) { return *static_cast<ClockedCard*>(io->private_data); }

bool IsCapture(const ClockedCard& card) { return card.io.stream == SND_PCM_STREAM_CAPTURE; }

snd_pcm_uframes_t AvailMin(const ClockedCard& card) {
    return card.availMin > 0 ? card.availMin : card.io.period_size;
}

// Frames of the card's clock in ns at its rate, rounded down (exact for
// runs of hours at 192 kHz).
std::uint64_t FramesIn(const ClockedCard& card, std::int64_t ns) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(ns, 0)) * card.io.rate / kNanosecondsPerSecond;
}

// Frames the position has moved ns into a run: whole steps only.
std::uint64_t StepFramesIn(const ClockedCard& card, std::int64_t ns) {
    const auto steps = static_cast<std::uint64_t>(std::max<std::int64_t>(ns, 0) / kNanosecondsPerStep);
    return steps * card.io.rate / (kNanosecondsPerSecond / kNanosecondsPerStep);
}

// When, in ns, a run's position first reaches frames beyond its start.
std::int64_t TimeOfStepFrames(const ClockedCard& card, std::uint64_t frames) {
    const std::uint64_t stepsPerSecond = kNanosecondsPerSecond / kNanosecondsPerStep;
    const std::uint64_t steps = (frames * stepsPerSecond + card.io.rate - 1) / card.io.rate;
    return card.runStartedAt + static_cast<std::int64_t>(steps) * kNanosecondsPerStep;
}

// The frames the program may move at position: a whole buffer is an xrun.
std::uint64_t Available(const ClockedCard& card, std::uint64_t position) {
    if (IsCapture(card)) return position - std::min(position, card.moved);
    const std::uint64_t queued = card.moved - std::min(card.moved, position);
    return card.io.buffer_size - std::min<std::uint64_t>(card.io.buffer_size, queued);
}

enum class Event { None, Xrun, Suspend, Unplug };

// Where a running card's position stands at now, and what stopped it on the
// way: the xrun point (the program a whole buffer behind), the unplug or
// the suspend, whichever comes first. Changes nothing.
struct Reach {
    std::uint64_t position = 0;
    Event event = Event::None;
};

Reach ReachAt(const ClockedCard& card, std::int64_t now) {
    Reach reach{card.runStartPosition + StepFramesIn(card, now - card.runStartedAt), Event::None};
    const std::uint64_t xrunAt = IsCapture(card) ? card.moved + card.io.buffer_size : card.moved;
    const auto stopAt = [&](std::uint64_t at, Event event) {
        if (reach.position >= at) reach = {at, event};
    };
    const auto runEnd = [&](std::uint64_t periods) {
        const std::uint64_t frames = periods * card.io.period_size;
        return card.runStartPosition + (frames - std::min(frames, card.framesRunBefore));
    };
    // Whichever comes first; at the same frame the card goes before it
    // overruns.
    stopAt(xrunAt, Event::Xrun);
    if (card.suspendAfterPeriods > 0 && !card.suspendedOnce) stopAt(runEnd(card.suspendAfterPeriods), Event::Suspend);
    if (card.unplugAfterPeriods > 0) stopAt(runEnd(card.unplugAfterPeriods), Event::Unplug);
    return reach;
}

timespec TimespecOf(std::int64_t ns) {
    return {static_cast<time_t>(ns / kNanosecondsPerSecond), static_cast<long>(ns % kNanosecondsPerSecond)};
}

// The poll descriptor readable from the monotonic time atNs on (at once
// when that has passed); 0 never.
void WakeAt(const ClockedCard& card, std::int64_t atNs) {
    const itimerspec times{TimespecOf(0), TimespecOf(atNs)};
    timerfd_settime(card.timer, TFD_TIMER_ABSTIME, &times, nullptr);
}
void WakeNow(const ClockedCard& card) { WakeAt(card, 1); }

// Ends the clock's run at the position reached.
void EndRun(ClockedCard& card) {
    if (!card.running) return;
    card.framesRunBefore += card.position - card.runStartPosition;
    card.running = false;
}

// A run of the clock from the monotonic time at (ns); the position stays
// until then.
void BeginRun(ClockedCard& card, std::int64_t at) {
    card.runStartedAt = at;
    card.runStartPosition = card.position;
    card.runFirstFrame = FramesIn(card, at - card.openedAt);
    card.running = true;
}

// Plays the written frames up to position, in order, into the played file.
void PlayUpTo(ClockedCard& card, std::uint64_t position) {
    if (card.played < 0) return;
    const std::size_t channels = card.io.channels;
    std::vector<std::int32_t> samples;
    samples.reserve((position - card.position) * channels);
    for (std::uint64_t p = card.position; p < position; ++p) {
        const auto* frame = card.written.data() + (p % card.io.buffer_size) * channels;
        samples.insert(samples.end(), frame, frame + channels);
    }
    const auto* data = reinterpret_cast<const char*>(samples.data());
    std::size_t left = samples.size() * sizeof(std::int32_t);
    while (left > 0) {
        const ssize_t n = write(card.played, data, left);
        if (n <= 0) return;  // the test finds the samples missing
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Moves a running card to now: capture records the frames its position
// passes, playback plays them; an xrun, a suspend or an unplug on the way
// stops the clock there, and the card says so in its state and its poll.
void Advance(ClockedCard& card, std::int64_t now) {
    if (!card.running) return;
    const Reach reach = ReachAt(card, now);
    if (IsCapture(card)) {
        for (std::uint64_t p = card.position; p < reach.position; ++p)
            card.recorded[p % card.io.buffer_size] = card.runFirstFrame + (p - card.runStartPosition);
    } else {
        PlayUpTo(card, reach.position);
    }
    card.position = reach.position;
    if (reach.event == Event::None) return;
    EndRun(card);
    switch (reach.event) {
    case Event::Xrun: card.xrun = true; break;
    case Event::Suspend:
        card.suspended = true;
        card.suspendedOnce = true;
        card.suspendedAt = now;
        snd_pcm_ioplug_set_state(&card.io, SND_PCM_STATE_SUSPENDED);
        break;
    case Event::Unplug:
        card.unplugged = true;
        snd_pcm_ioplug_set_state(&card.io, SND_PCM_STATE_DISCONNECTED);
        break;
    case Event::None: break;
    }
    WakeNow(card);  // POLLERR from now on
}

// When a running card will have avail_min frames for the program, or will
// have stopped on the way.
std::int64_t DueAt(const ClockedCard& card) {
    const std::uint64_t availMin = std::min<std::uint64_t>(AvailMin(card), card.io.buffer_size);
    // Capture: avail_min frames beyond those read; playback: room for
    // avail_min frames beyond those written.
    const std::uint64_t beyond = card.moved + availMin;
    const std::uint64_t due = IsCapture(card) ? beyond : beyond - std::min<std::uint64_t>(beyond, card.io.buffer_size);
    const std::uint64_t target = std::min(due, ReachAt(card, INT64_MAX / 2).position);
    return TimeOfStepFrames(card, target - std::min(target, card.runStartPosition));
}

// ------------------------------------------------------------------ callbacks

int Start(snd_pcm_ioplug_t* io) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    if (card.unplugged) return -ENODEV;
    BeginRun(card, MonotonicNanoseconds());
    WakeAt(card, DueAt(card));
    return 0;
}

// A drop: frames queued for playback are never played.
int Stop(snd_pcm_ioplug_t* io) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    Advance(card, MonotonicNanoseconds());
    EndRun(card);
    card.suspended = false;
    if (!card.unplugged) WakeAt(card, 0);
    return 0;
}

int Prepare(snd_pcm_ioplug_t* io) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    if (card.unplugged) return -ENODEV;
    Advance(card, MonotonicNanoseconds());  // after an xrun or a suspend ALSA prepares without a drop
    EndRun(card);
    card.position = 0;
    card.moved = 0;
    card.xrun = false;
    card.suspended = false;
    WakeAt(card, 0);
    return 0;
}

// A card that resumes: it runs again from where it stopped, its clock once
// it is awake (until then its position stays), and the frames of the time
// it slept are never recorded. ALSA's plugin layer calls this without any
// lock, answers the program's resume with success whatever happens here,
// and leaves the state to the card.
int Resume(snd_pcm_ioplug_t* io) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    if (!card.suspended) return 0;
    card.suspended = false;
    BeginRun(card, std::max(MonotonicNanoseconds(), card.suspendedAt + kWakingNanoseconds));
    snd_pcm_ioplug_set_state(io, SND_PCM_STATE_RUNNING);
    WakeAt(card, DueAt(card));
    return 0;
}

// Not running, the position stays where it stopped (0 after a prepare, as
// ALSA expects of a prepared PCM). A negative answer is how the plugin
// reports an xrun.
snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    ++card.positionQueries;
    Advance(card, MonotonicNanoseconds());
    if (card.xrun) return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(card.position % io->buffer_size);
}

unsigned char* SampleAt(const snd_pcm_channel_area_t& area, snd_pcm_uframes_t frame) {
    return static_cast<unsigned char*>(area.addr) + (area.first + area.step * frame) / 8;
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    Advance(card, MonotonicNanoseconds());
    const int bits = snd_pcm_format_width(io->format);
    const int bytes = snd_pcm_format_physical_width(io->format) / 8;
    const unsigned channels = io->channels;
    // No more than the card has: ALSA asks only for what the pointer showed.
    size = std::min<snd_pcm_uframes_t>(size, Available(card, card.position));
    if (IsCapture(card)) {
        const auto modulus = static_cast<std::uint64_t>(vantorel::test::ClockedCounterModulus(bits));
        for (snd_pcm_uframes_t i = 0; i < size; ++i) {
            const std::uint64_t frame = card.recorded[(card.moved + i) % io->buffer_size];
            for (unsigned c = 0; c < channels; ++c) {
                const auto value = static_cast<std::uint32_t>((frame * channels + c) % modulus);
                unsigned char* at = SampleAt(areas[c], offset + i);
                for (int b = 0; b < bytes; ++b) at[b] = static_cast<unsigned char>(value >> (8 * b));
            }
        }
    } else {
        for (snd_pcm_uframes_t i = 0; i < size; ++i) {
            std::int32_t* frame = card.written.data() + ((card.moved + i) % io->buffer_size) * channels;
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned char* at = SampleAt(areas[c], offset + i);
                std::uint32_t u = 0;
                for (int b = 0; b < bytes; ++b) u |= std::uint32_t{at[b]} << (8 * b);
                // Sign-extended from the sample's width.
                frame[c] = static_cast<std::int32_t>(u << (32 - bits)) >> (32 - bits);
            }
        }
    }
    card.moved += size;
    ++card.transfers;
    card.framesTransferred += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

// Ready as the kernel has it: when the frames available reach avail_min,
// or on an xrun, a suspend or an unplug (POLLERR), which the next read or
// write tells apart. The descriptor stays readable while the answer is
// not 0, as a level-triggered poll does; otherwise it wakes when the
// answer may change.
int PollRevents(snd_pcm_ioplug_t* io, struct pollfd*, unsigned int, unsigned short* revents) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    Advance(card, MonotonicNanoseconds());
    const bool capture = IsCapture(card);
    if (card.unplugged || card.suspended || card.xrun) {
        *revents = POLLERR;
        WakeNow(card);
    } else if (Available(card, card.position) >= AvailMin(card) && (card.running || !capture)) {
        *revents = capture ? POLLIN : POLLOUT;
        WakeNow(card);
    } else {
        *revents = 0;
        WakeAt(card, card.running ? DueAt(card) : 0);
    }
    return 0;
}

int HwParams(snd_pcm_ioplug_t* io, snd_pcm_hw_params_t*) {
    std::lock_guard lock(g_cardsMutex);
    ClockedCard& card = CardOf(io);
    try {
        if (IsCapture(card)) {
            card.recorded.assign(io->buffer_size, 0);
        } else {
            card.written.assign(io->buffer_size * io->channels, 0);
        }
    } catch (const std::bad_alloc&) {
        return -ENOMEM;
    }
    return 0;
}

int SwParams(snd_pcm_ioplug_t* io, snd_pcm_sw_params_t* params) {
    snd_pcm_uframes_t availMin = 0;
    if (const int error = snd_pcm_sw_params_get_avail_min(params, &availMin); error < 0) return error;
    std::lock_guard lock(g_cardsMutex);
    CardOf(io).availMin = availMin;
    return 0;
}

int Close(snd_pcm_ioplug_t* io) {
    ClockedCard* card = &CardOf(io);
    {
        std::lock_guard lock(g_cardsMutex);
        g_openCards.erase(std::remove(g_openCards.begin(), g_openCards.end(), card), g_openCards.end());
    }
    if (card->timer >= 0) close(card->timer);
    if (card->played >= 0) close(card->played);
    delete card;
    return 0;
}

// The callbacks the card answers; ALSA does the rest itself. A card that
// cannot resume has no resume callback, as its driver would lack the
// resume capability.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr snd_pcm_ioplug_callback_t kCallbacks = {.start = Start, .stop = Stop, .pointer = Pointer,
                                                  .transfer = Transfer, .close = Close, .hw_params = HwParams,
                                                  .sw_params = SwParams, .prepare = Prepare, .resume = Resume,
                                                  .poll_revents = PollRevents};
constexpr snd_pcm_ioplug_callback_t kCallbacksWithoutResume = {
    .start = Start, .stop = Stop, .pointer = Pointer, .transfer = Transfer, .close = Close, .hw_params = HwParams,
    .sw_params = SwParams, .prepare = Prepare, .poll_revents = PollRevents};
#pragma GCC diagnostic pop

// ------------------------------------------------------------------ configuration

// The card's settings, as its configuration node gives them.
struct Settings {
    long leastChannels = 1;
    bool busy = false;
    long rateMin = 8000;
    long rateMax = 192000;
    std::vector<unsigned int> formats{SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S32_LE};
    long maxPeriodBytes = 4L << 20;
    long unplugAfterPeriods = 0;
    long suspendAfterPeriods = 0;
    bool resumes = true;
    const char* played = nullptr;
};

// Format names separated by spaces; false on a name ALSA does not know.
bool ReadFormats(const char* text, std::vector<unsigned int>& formats) {
    formats.clear();
    std::istringstream names(text);
    for (std::string name; names >> name;) {
        const snd_pcm_format_t format = snd_pcm_format_value(name.c_str());
        if (format == SND_PCM_FORMAT_UNKNOWN) return false;
        formats.push_back(static_cast<unsigned int>(format));
    }
    return !formats.empty();
}

bool ReadBool(snd_config_t* node, bool& value) {
    const int read = snd_config_get_bool(node);
    value = read > 0;
    return read >= 0;
}

bool ReadCount(snd_config_t* node, long& value, long least) {
    return snd_config_get_integer(node, &value) == 0 && value >= least;
}

// Reads the card's node; false (and a message through ALSA's error handler)
// on a field it does not know or a value out of range.
bool ReadSettings(snd_config_t* conf, Settings& settings) {
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* node = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(node, &id) < 0) continue;
        if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0) continue;
        const char* text = nullptr;
        bool ok = false;
        if (std::strcmp(id, "least_channels") == 0) {
            ok = ReadCount(node, settings.leastChannels, 1);
        } else if (std::strcmp(id, "busy") == 0) {
            ok = ReadBool(node, settings.busy);
        } else if (std::strcmp(id, "rate_min") == 0) {
            ok = ReadCount(node, settings.rateMin, 1);
        } else if (std::strcmp(id, "rate_max") == 0) {
            ok = ReadCount(node, settings.rateMax, 1);
        } else if (std::strcmp(id, "formats") == 0) {
            ok = snd_config_get_string(node, &text) == 0 && ReadFormats(text, settings.formats);
        } else if (std::strcmp(id, "max_period_bytes") == 0) {
            ok = ReadCount(node, settings.maxPeriodBytes, 64);
        } else if (std::strcmp(id, "unplug_after") == 0) {
            ok = ReadCount(node, settings.unplugAfterPeriods, 0);
        } else if (std::strcmp(id, "suspend_after") == 0) {
            ok = ReadCount(node, settings.suspendAfterPeriods, 0);
        } else if (std::strcmp(id, "resumes") == 0) {
            ok = ReadBool(node, settings.resumes);
        } else if (std::strcmp(id, "played") == 0) {
            ok = snd_config_get_string(node, &settings.played) == 0;
        }
        if (!ok) {
            SNDERR("vantorel_clocked: bad field %s", id);
            return false;
        }
    }
    if (settings.rateMin > settings.rateMax) {
        SNDERR("vantorel_clocked: rate_min above rate_max");
        return false;
    }
    return true;
}

int SetConstraints(snd_pcm_ioplug_t* io, const Settings& settings) {
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
    const auto leastChannels = static_cast<unsigned int>(settings.leastChannels);
    int error = 0;
    if ((error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, access)) < 0 ||
        (error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT,
                                               static_cast<unsigned int>(settings.formats.size()),
                                               settings.formats.data())) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, leastChannels,
                                                 std::max(leastChannels, 8u))) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE,
                                                 static_cast<unsigned int>(settings.rateMin),
                                                 static_cast<unsigned int>(settings.rateMax))) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64,
                                                 static_cast<unsigned int>(settings.maxPeriodBytes))) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_BUFFER_BYTES, 128, 16u << 20)) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIODS, 2, 1024)) < 0)
        return error;
    return 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) SND_PCM_PLUGIN_DEFINE_FUNC(vantorel_clocked) {
    (void)root;
    Settings settings;
    if (!ReadSettings(conf, settings)) return -EINVAL;
    if (settings.busy) return -EBUSY;  // another program holds the card
    auto* card = new (std::nothrow) ClockedCard;
    if (card == nullptr) return -ENOMEM;
    card->io.version = SND_PCM_IOPLUG_VERSION;
    card->io.name = "Vantorel clocked test card";
    card->io.callback = settings.resumes ? &kCallbacks : &kCallbacksWithoutResume;
    card->io.private_data = card;
    card->openedAt = MonotonicNanoseconds();
    card->unplugAfterPeriods = static_cast<std::uint64_t>(settings.unplugAfterPeriods);
    card->suspendAfterPeriods = static_cast<std::uint64_t>(settings.suspendAfterPeriods);
    card->timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (settings.played != nullptr)
        card->played = open(settings.played, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (card->timer < 0 || (settings.played != nullptr && card->played < 0)) {
        const int error = -errno;
        Close(&card->io);
        return error;
    }
    card->io.poll_fd = card->timer;
    card->io.poll_events = POLLIN;
    card->io.mmap_rw = 0;
    if (const int error = snd_pcm_ioplug_create(&card->io, name, stream, mode); error < 0) {
        Close(&card->io);
        return error;
    }
    if (const int error = SetConstraints(&card->io, settings); error < 0) {
        snd_pcm_ioplug_delete(&card->io);  // closes, which frees the card
        return error;
    }
    {
        std::lock_guard lock(g_cardsMutex);
        g_openCards.push_back(card);
    }
    *pcmp = card->io.pcm;
    return 0;
}

__attribute__((visibility("default"))) int vantorel_clocked_card_behind(void) {
    std::lock_guard lock(g_cardsMutex);
    const std::int64_t now = MonotonicNanoseconds();
    return std::any_of(g_openCards.begin(), g_openCards.end(), [now](const ClockedCard* card) {
        return card->xrun || (card->running && ReachAt(*card, now).event == Event::Xrun);
    });
}

__attribute__((visibility("default"))) void vantorel_clocked_card_report(vantorel::test::ClockedCardReport* report) {
    std::lock_guard lock(g_cardsMutex);
    *report = {};
    report->cardsOpen = static_cast<int>(g_openCards.size());
    if (g_openCards.empty()) return;
    const ClockedCard& card = *g_openCards.back();
    report->periodFrames = card.io.period_size;
    report->bufferFrames = card.io.buffer_size;
    report->availMinFrames = AvailMin(card);
    report->transfers = card.transfers;
    report->framesTransferred = card.framesTransferred;
    report->positionQueries = card.positionQueries;
}

__attribute__((visibility("default"))) SND_PCM_PLUGIN_SYMBOL(vantorel_clocked)

}  // extern "C"
