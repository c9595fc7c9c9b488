// The clocked test card (see ClockedSoundCard.h): an ALSA I/O plugin module.
// ALSA loads it when a configuration says
//   pcm_type.vantorel_clocked { lib "<this module>" }
//   pcm.NAME { type vantorel_clocked [least_channels N] [busy true]
//              [unplug_after PERIODS] [played "<file>"] }
// Everything here runs on the thread that drives the PCM; ALSA holds the
// PCM's lock around the start, stop, pointer and transfer callbacks.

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
#include <vector>

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1000000000;

std::int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

struct ClockedCard {
    snd_pcm_ioplug_t io{};
    int timer = -1;   // the poll descriptor
    int played = -1;  // playback's samples go here; -1: nowhere
    std::uint64_t unplugAfterPeriods = 0;  // 0: never
    std::int64_t openedAt = 0;  // ns, the card's clock starts here

    bool running = false;
    bool unplugged = false;
    std::int64_t startedAt = 0;       // ns, at the last start
    std::uint64_t firstFrame = 0;     // capture: the card's frame at the last start
    std::uint64_t periodsBefore = 0;  // periods run before the last start
    std::uint64_t moved = 0;  // frames since the last prepare: read by the program, or written by it
};

// The cards open now, for the question whether one fell behind; the cards
// themselves are touched only by the thread that drives each.
std::mutex g_openCardsMutex;
std::vector<ClockedCard*> g_openCards;

ClockedCard& CardOf(snd_pcm_ioplug_t* io) { return *static_cast<ClockedCard*>(io->private_data); }

// Frames of the card's clock in ns at its rate, rounded down (exact for
// runs of hours at 192 kHz).
std::uint64_t FramesIn(const ClockedCard& card, std::int64_t ns) {
    return static_cast<std::uint64_t>(std::max<std::int64_t>(ns, 0)) * card.io.rate / kNanosecondsPerSecond;
}

std::uint64_t PeriodsRunning(const ClockedCard& card) {
    if (!card.running || card.io.period_size == 0) return 0;
    return FramesIn(card, MonotonicNanoseconds() - card.startedAt) / card.io.period_size;
}

timespec TimespecOf(std::int64_t ns) {
    return {static_cast<time_t>(ns / kNanosecondsPerSecond), static_cast<long>(ns % kNanosecondsPerSecond)};
}

// Arms the card's timer to fire firstNs from now, then every intervalNs (0:
// once); firstNs 0 disarms it.
void SetTimer(const ClockedCard& card, std::int64_t firstNs, std::int64_t intervalNs) {
    const itimerspec times{TimespecOf(intervalNs), TimespecOf(firstNs)};
    timerfd_settime(card.timer, 0, &times, nullptr);
}

// The frames the card has moved since its start, a whole period at a time.
// Once the periods of running reach the unplug count the card is gone: its
// position stays there, its state says so, and its poll descriptor is
// readable for good so that a wait ends at once.
std::uint64_t Position(ClockedCard& card) {
    std::uint64_t periods = PeriodsRunning(card);
    if (card.unplugAfterPeriods > 0 && card.periodsBefore + periods >= card.unplugAfterPeriods) {
        periods = card.unplugAfterPeriods - std::min(card.periodsBefore, card.unplugAfterPeriods);
        if (!card.unplugged) {
            card.unplugged = true;
            snd_pcm_ioplug_set_state(&card.io, SND_PCM_STATE_DISCONNECTED);
            SetTimer(card, 1, 0);
        }
    }
    return periods * card.io.period_size;
}

// The frames the program may move now, given the card's position: a whole
// buffer means it fell behind.
std::uint64_t Available(const ClockedCard& card, std::uint64_t position) {
    if (card.io.stream == SND_PCM_STREAM_CAPTURE) return position - std::min(position, card.moved);
    return card.io.buffer_size + position - std::min(card.moved, card.io.buffer_size + position);
}

// Ends a run, keeping count of its periods for the unplug.
void Halt(ClockedCard& card) {
    if (card.running) {
        card.periodsBefore += Position(card) / std::max<snd_pcm_uframes_t>(card.io.period_size, 1);
        card.running = false;
    }
    if (!card.unplugged) SetTimer(card, 0, 0);
}

int Start(snd_pcm_ioplug_t* io) {
    ClockedCard& card = CardOf(io);
    if (card.unplugged) return -ENODEV;
    card.startedAt = MonotonicNanoseconds();
    card.firstFrame = FramesIn(card, card.startedAt - card.openedAt);
    card.running = true;
    // Rounded up, so that the position has moved whenever the timer fires.
    const auto periodNs = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(io->period_size) * kNanosecondsPerSecond + io->rate - 1) / io->rate);
    SetTimer(card, periodNs, periodNs);
    return 0;
}

int Stop(snd_pcm_ioplug_t* io) {
    Halt(CardOf(io));
    return 0;
}

int Prepare(snd_pcm_ioplug_t* io) {
    ClockedCard& card = CardOf(io);
    if (card.unplugged) return -ENODEV;
    Halt(card);  // after an xrun ALSA prepares again without a stop
    card.moved = 0;
    return 0;
}

// Not running, the position is 0, as ALSA expects of a prepared PCM. A
// negative answer is how the plugin reports an xrun.
snd_pcm_sframes_t Pointer(snd_pcm_ioplug_t* io) {
    ClockedCard& card = CardOf(io);
    if (!card.running) return 0;
    const std::uint64_t position = Position(card);
    if (!card.unplugged && Available(card, position) >= io->buffer_size) return -EPIPE;
    return static_cast<snd_pcm_sframes_t>(position % io->buffer_size);
}

unsigned char* SampleAt(const snd_pcm_channel_area_t& area, snd_pcm_uframes_t frame) {
    return static_cast<unsigned char*>(area.addr) + (area.first + area.step * frame) / 8;
}

snd_pcm_sframes_t Transfer(snd_pcm_ioplug_t* io, const snd_pcm_channel_area_t* areas, snd_pcm_uframes_t offset,
                           snd_pcm_uframes_t size) {
    ClockedCard& card = CardOf(io);
    const int bits = snd_pcm_format_width(io->format);
    const int bytes = snd_pcm_format_physical_width(io->format) / 8;
    const unsigned channels = io->channels;
    if (io->stream == SND_PCM_STREAM_CAPTURE) {
        const auto modulus = static_cast<std::uint64_t>(vantorel::test::ClockedCounterModulus(bits));
        for (snd_pcm_uframes_t i = 0; i < size; ++i) {
            const std::uint64_t frame = card.firstFrame + card.moved + i;
            for (unsigned c = 0; c < channels; ++c) {
                const auto value = static_cast<std::uint32_t>((frame * channels + c) % modulus);
                unsigned char* at = SampleAt(areas[c], offset + i);
                for (int b = 0; b < bytes; ++b) at[b] = static_cast<unsigned char>(value >> (8 * b));
            }
        }
    } else {
        std::vector<std::int32_t> samples;
        samples.reserve(size * channels);
        for (snd_pcm_uframes_t i = 0; i < size; ++i) {
            for (unsigned c = 0; c < channels; ++c) {
                const unsigned char* at = SampleAt(areas[c], offset + i);
                std::uint32_t u = 0;
                for (int b = 0; b < bytes; ++b) u |= std::uint32_t{at[b]} << (8 * b);
                // Sign-extended from the sample's width.
                samples.push_back(static_cast<std::int32_t>(u << (32 - bits)) >> (32 - bits));
            }
        }
        if (card.played >= 0) {
            const auto* data = reinterpret_cast<const char*>(samples.data());
            std::size_t left = samples.size() * sizeof(std::int32_t);
            while (left > 0) {
                const ssize_t n = write(card.played, data, left);
                if (n <= 0) return -EIO;
                data += n;
                left -= static_cast<std::size_t>(n);
            }
        }
    }
    card.moved += size;
    return static_cast<snd_pcm_sframes_t>(size);
}

// The timer's wake turned into what the program may do now.
int PollRevents(snd_pcm_ioplug_t* io, struct pollfd*, unsigned int, unsigned short* revents) {
    ClockedCard& card = CardOf(io);
    const std::uint64_t position = card.running ? Position(card) : 0;
    if (card.unplugged) {
        *revents = POLLERR;
        return 0;
    }
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t taken = read(card.timer, &expirations, sizeof expirations);
    const std::uint64_t available = Available(card, position);
    const bool capture = io->stream == SND_PCM_STREAM_CAPTURE;
    if (card.running && available >= io->buffer_size) {
        *revents = POLLERR;  // an xrun: the next read or write says which
    } else if (available > 0 && (card.running || !capture)) {
        *revents = capture ? POLLIN : POLLOUT;
    } else {
        *revents = 0;
    }
    return 0;
}

int Close(snd_pcm_ioplug_t* io) {
    ClockedCard* card = &CardOf(io);
    {
        std::lock_guard lock(g_openCardsMutex);
        g_openCards.erase(std::remove(g_openCards.begin(), g_openCards.end(), card), g_openCards.end());
    }
    if (card->timer >= 0) close(card->timer);
    if (card->played >= 0) close(card->played);
    delete card;
    return 0;
}

// The callbacks the card answers; ALSA does the rest itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr snd_pcm_ioplug_callback_t kCallbacks = {.start = Start, .stop = Stop, .pointer = Pointer,
                                                  .transfer = Transfer, .close = Close, .prepare = Prepare,
                                                  .poll_revents = PollRevents};
#pragma GCC diagnostic pop

// The card's settings, as its configuration node gives them.
struct Settings {
    long leastChannels = 1;
    bool busy = false;
    long unplugAfterPeriods = 0;
    const char* played = nullptr;
};

// Reads the card's node; false (and a message through ALSA's error handler)
// on a field it does not know or a value out of range.
bool ReadSettings(snd_config_t* conf, Settings& settings) {
    snd_config_iterator_t i, next;
    snd_config_for_each(i, next, conf) {
        snd_config_t* node = snd_config_iterator_entry(i);
        const char* id = nullptr;
        if (snd_config_get_id(node, &id) < 0) continue;
        if (std::strcmp(id, "comment") == 0 || std::strcmp(id, "type") == 0 || std::strcmp(id, "hint") == 0) continue;
        bool ok = false;
        if (std::strcmp(id, "least_channels") == 0) {
            ok = snd_config_get_integer(node, &settings.leastChannels) == 0 && settings.leastChannels >= 1;
        } else if (std::strcmp(id, "busy") == 0) {
            const int busy = snd_config_get_bool(node);
            settings.busy = busy > 0;
            ok = busy >= 0;
        } else if (std::strcmp(id, "unplug_after") == 0) {
            ok = snd_config_get_integer(node, &settings.unplugAfterPeriods) == 0 && settings.unplugAfterPeriods >= 0;
        } else if (std::strcmp(id, "played") == 0) {
            ok = snd_config_get_string(node, &settings.played) == 0;
        }
        if (!ok) {
            SNDERR("vantorel_clocked: bad field %s", id);
            return false;
        }
    }
    return true;
}

int SetConstraints(snd_pcm_ioplug_t* io, unsigned int leastChannels) {
    static const unsigned int access[] = {SND_PCM_ACCESS_RW_INTERLEAVED, SND_PCM_ACCESS_MMAP_INTERLEAVED};
    static const unsigned int formats[] = {SND_PCM_FORMAT_S16_LE, SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S32_LE};
    int error = 0;
    if ((error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_ACCESS, 2, access)) < 0 ||
        (error = snd_pcm_ioplug_set_param_list(io, SND_PCM_IOPLUG_HW_FORMAT, 3, formats)) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_CHANNELS, leastChannels,
                                                 std::max(leastChannels, 8u))) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_RATE, 8000, 192000)) < 0 ||
        (error = snd_pcm_ioplug_set_param_minmax(io, SND_PCM_IOPLUG_HW_PERIOD_BYTES, 64, 4u << 20)) < 0 ||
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
    card->io.callback = &kCallbacks;
    card->io.private_data = card;
    card->openedAt = MonotonicNanoseconds();
    card->unplugAfterPeriods = static_cast<std::uint64_t>(settings.unplugAfterPeriods);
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
    if (const int error = SetConstraints(&card->io, static_cast<unsigned int>(settings.leastChannels)); error < 0) {
        snd_pcm_ioplug_delete(&card->io);  // closes, which frees the card
        return error;
    }
    {
        std::lock_guard lock(g_openCardsMutex);
        g_openCards.push_back(card);
    }
    *pcmp = card->io.pcm;
    return 0;
}

__attribute__((visibility("default"))) int vantorel_clocked_card_behind(void) {
    std::lock_guard lock(g_openCardsMutex);
    return std::any_of(g_openCards.begin(), g_openCards.end(), [](const ClockedCard* card) {
        return card->running && !card->unplugged &&
               Available(*card, PeriodsRunning(*card) * card->io.period_size) >= card->io.buffer_size;
    });
}

__attribute__((visibility("default"))) SND_PCM_PLUGIN_SYMBOL(vantorel_clocked)

}  // extern "C"
