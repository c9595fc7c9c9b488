// The sound cards through ALSA's PCM interface alone. Nothing here starts a
// JACK client: JACK's client opens a database in /dev/shm that every program
// of the user shares, and one program killed while inside it leaves it
// locked, after which every start of a JACK client waits for ever.
#include "platform/SoundDevices.h"

#include "platform/AlsaErrors.h"
#include "platform/AlsaSamples.h"
#include "platform/Trace.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// ------------------------------------------------------------------ samples

namespace {

constexpr AlsaSampleLayout kLayouts3[] = {AlsaSampleLayout::S24Packed, AlsaSampleLayout::S32,
                                          AlsaSampleLayout::S24InWord, AlsaSampleLayout::S16};
constexpr AlsaSampleLayout kLayouts2[] = {AlsaSampleLayout::S16, AlsaSampleLayout::S32, AlsaSampleLayout::S24Packed,
                                          AlsaSampleLayout::S24InWord};

// A device sample as a left-justified 32-bit value.
std::int32_t ReadLeftJustified(AlsaSampleLayout layout, const unsigned char* p) {
    switch (layout) {
    case AlsaSampleLayout::S16: {
        std::int16_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 16);
    }
    case AlsaSampleLayout::S24Packed:
        return static_cast<std::int32_t>(std::uint32_t{p[0]} << 8 | std::uint32_t{p[1]} << 16 |
                                         std::uint32_t{p[2]} << 24);
    case AlsaSampleLayout::S24InWord: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8);  // the high byte is not the sample's
    }
    case AlsaSampleLayout::S32: {
        std::int32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    }
    return 0;
}

// A left-justified 32-bit value as a device sample (low bits the device
// has no room for are dropped).
void WriteLeftJustified(AlsaSampleLayout layout, std::int32_t v, unsigned char* p) {
    switch (layout) {
    case AlsaSampleLayout::S16: {
        const auto s = static_cast<std::int16_t>(v >> 16);
        std::memcpy(p, &s, sizeof s);
        return;
    }
    case AlsaSampleLayout::S24Packed: {
        const auto u = static_cast<std::uint32_t>(v);
        p[0] = static_cast<unsigned char>(u >> 8);
        p[1] = static_cast<unsigned char>(u >> 16);
        p[2] = static_cast<unsigned char>(u >> 24);
        return;
    }
    case AlsaSampleLayout::S24InWord: {
        const std::int32_t s = v >> 8;
        std::memcpy(p, &s, sizeof s);
        return;
    }
    case AlsaSampleLayout::S32: std::memcpy(p, &v, sizeof v); return;
    }
}

}  // namespace

int AlsaSampleBytes(AlsaSampleLayout layout) {
    switch (layout) {
    case AlsaSampleLayout::S16: return 2;
    case AlsaSampleLayout::S24Packed: return 3;
    case AlsaSampleLayout::S24InWord:
    case AlsaSampleLayout::S32: return 4;
    }
    return 4;
}

const AlsaSampleLayout* AlsaLayoutsFor(int bytesPerSample, int& count) {
    if (bytesPerSample == 2) {
        count = static_cast<int>(std::size(kLayouts2));
        return kLayouts2;
    }
    count = static_cast<int>(std::size(kLayouts3));
    return kLayouts3;
}

void DeviceToSeamSamples(AlsaSampleLayout layout, const unsigned char* device, std::size_t count,
                         int bytesPerSample, std::int32_t* seam) {
    const int shift = 32 - 8 * bytesPerSample;
    const std::int32_t lowest = -((std::int32_t{1} << (8 * bytesPerSample - 1)) - 1);
    const int step = AlsaSampleBytes(layout);
    for (std::size_t i = 0; i < count; ++i, device += step)
        seam[i] = std::max(ReadLeftJustified(layout, device) >> shift, lowest);
}

void SeamToDeviceSamples(AlsaSampleLayout layout, const std::int32_t* seam, std::size_t count,
                         int bytesPerSample, unsigned char* device) {
    const int shift = 32 - 8 * bytesPerSample;
    const std::int32_t highest = (std::int32_t{1} << (8 * bytesPerSample - 1)) - 1;
    const int step = AlsaSampleBytes(layout);
    for (std::size_t i = 0; i < count; ++i, device += step) {
        const std::int32_t v = std::clamp(seam[i], -highest, highest);
        WriteLeftJustified(layout, static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << shift), device);
    }
}

namespace {

snd_pcm_format_t FormatOf(AlsaSampleLayout layout) {
    switch (layout) {
    case AlsaSampleLayout::S16: return SND_PCM_FORMAT_S16;
    case AlsaSampleLayout::S24Packed: return SND_PCM_FORMAT_S24_3LE;
    case AlsaSampleLayout::S24InWord: return SND_PCM_FORMAT_S24;
    case AlsaSampleLayout::S32: return SND_PCM_FORMAT_S32;
    }
    return SND_PCM_FORMAT_S32;
}

// ------------------------------------------------------------------ ALSA objects

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using PcmHandle = std::unique_ptr<snd_pcm_t, PcmCloser>;

struct HwParamsFree {
    void operator()(snd_pcm_hw_params_t* p) const { snd_pcm_hw_params_free(p); }
};
using HwParams = std::unique_ptr<snd_pcm_hw_params_t, HwParamsFree>;

HwParams NewHwParams() {
    snd_pcm_hw_params_t* p = nullptr;
    return HwParams(snd_pcm_hw_params_malloc(&p) == 0 ? p : nullptr);
}

// Opens a PCM without waiting for it: a device that another program holds
// answers at once (-EBUSY) instead of blocking the caller.
int OpenPcm(const std::string& name, bool input, PcmHandle& pcm) {
    snd_pcm_t* raw = nullptr;
    const int error =
        snd_pcm_open(&raw, name.c_str(), input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0) {
        TraceF("snd_pcm_open %s: %s\n", name.c_str(), snd_strerror(error));
        return error;
    }
    pcm.reset(raw);
    return 0;
}

// The channels a PCM takes at most in that direction; 0 when it cannot be
// opened.
int MaxChannels(const std::string& name, bool input) {
    PcmHandle pcm;
    if (OpenPcm(name, input, pcm) < 0) return 0;
    HwParams hw = NewHwParams();
    unsigned int channels = 0;
    if (!hw || snd_pcm_hw_params_any(pcm.get(), hw.get()) < 0 ||
        snd_pcm_hw_params_get_channels_max(hw.get(), &channels) < 0)
        return 0;
    return static_cast<int>(std::min(channels, 1024u));
}

// What a stream is opened with on the device.
struct DeviceFormat {
    AlsaSampleLayout layout = AlsaSampleLayout::S32;
    int channels = 0;  // the device's, at least the format's (some cards take only all their channels)
};

// Restricts hw to interleaved access, the format's rate exactly, the fewest
// channels the device takes of at least the format's, and the best sample
// layout for the format's bytes per sample. False when the device refuses
// any of them.
bool ChooseHardwareFormat(snd_pcm_t* pcm, snd_pcm_hw_params_t* hw, const SoundStreamFormat& format,
                          DeviceFormat& chosen) {
    if (snd_pcm_hw_params_any(pcm, hw) < 0) return false;
    if (snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0) return false;
    unsigned int least = 0;
    if (snd_pcm_hw_params_get_channels_min(hw, &least) < 0) return false;
    const unsigned int channels = std::max(least, static_cast<unsigned int>(format.channels));
    if (snd_pcm_hw_params_set_channels(pcm, hw, channels) < 0) return false;
    if (snd_pcm_hw_params_set_rate(pcm, hw, static_cast<unsigned int>(format.rate), 0) < 0) return false;
    int count = 0;
    const AlsaSampleLayout* layouts = AlsaLayoutsFor(format.bytesPerSample, count);
    for (int i = 0; i < count; ++i) {
        if (snd_pcm_hw_params_test_format(pcm, hw, FormatOf(layouts[i])) == 0 &&
            snd_pcm_hw_params_set_format(pcm, hw, FormatOf(layouts[i])) == 0) {
            chosen.layout = layouts[i];
            chosen.channels = static_cast<int>(channels);
            return true;
        }
    }
    return false;
}

bool IsSeamFormat(const SoundStreamFormat& format) {
    return (format.bytesPerSample == 2 || format.bytesPerSample == 3) && format.channels > 0 && format.rate > 0;
}

// The wave-device codes of an ALSA error of snd_pcm_open.
int OpenResultOf(int error) {
    switch (-error) {
    case EBUSY:
    case EAGAIN: return SoundOpenAllocated;
    case ENOMEM: return SoundOpenNoMemory;
    case ENOENT:
    case ENXIO: return SoundOpenBadDeviceId;
    case ENODEV: return SoundOpenNoDriver;
    case EINVAL: return SoundOpenBadFormat;
    default: return SoundOpenOtherError;
    }
}

// ------------------------------------------------------------------ streams

class AlsaStream final : public SoundStream {
public:
    AlsaStream(std::atomic<int>& openCount, PcmHandle pcm, bool input, const SoundStreamFormat& format,
               const DeviceFormat& device, int framesPerBuffer, CaptureCallback capture, PlaybackCallback playback)
        : m_openCount(openCount), m_pcm(std::move(pcm)), m_input(input), m_channels(format.channels),
          m_bytesPerSample(format.bytesPerSample), m_device(device), m_frames(framesPerBuffer),
          m_capture(std::move(capture)), m_playback(std::move(playback)),
          m_wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        ++m_openCount;
    }

    ~AlsaStream() override {
        Stop();
        m_pcm.reset();
        if (m_wake >= 0) close(m_wake);
        --m_openCount;
    }

    bool Start() override {
        // A stream runs once: the ports close a stopped stream and open
        // another.
        if (m_started || m_wake < 0) return false;
        m_started = true;
        if (m_input && snd_pcm_start(m_pcm.get()) < 0) return false;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop() override {
        if (!m_thread.joinable()) return;
        m_stop.store(true, std::memory_order_release);
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(m_wake, &one, sizeof one);
        m_thread.join();
        snd_pcm_drop(m_pcm.get());
        std::uint64_t drained = 0;
        [[maybe_unused]] const ssize_t taken = read(m_wake, &drained, sizeof drained);
    }

private:
    // The stream's thread: whole buffers of m_frames frames to and from the
    // callback until Stop or a device error.
    void Run() {
        const std::size_t deviceSamples = static_cast<std::size_t>(m_frames) * static_cast<std::size_t>(m_device.channels);
        const std::size_t frameBytes = static_cast<std::size_t>(m_device.channels) * AlsaSampleBytes(m_device.layout);
        std::vector<unsigned char> raw(static_cast<std::size_t>(m_frames) * frameBytes);
        std::vector<std::int32_t> deviceValues(deviceSamples);
        std::vector<std::int32_t> work(static_cast<std::size_t>(m_frames) * static_cast<std::size_t>(m_channels));
        int done = 0;  // frames of the buffer read or written so far
        bool filled = false;  // playback: raw holds a buffer to write
        while (!m_stop.load(std::memory_order_acquire)) {
            if (!m_input && !filled) {
                m_playback(work.data(), m_frames);
                SpreadToDevice(work, deviceValues);
                SeamToDeviceSamples(m_device.layout, deviceValues.data(), deviceSamples, m_bytesPerSample, raw.data());
                filled = true;
                done = 0;
            }
            unsigned char* at = raw.data() + static_cast<std::size_t>(done) * frameBytes;
            const auto rest = static_cast<snd_pcm_uframes_t>(m_frames - done);
            const snd_pcm_sframes_t n =
                m_input ? snd_pcm_readi(m_pcm.get(), at, rest) : snd_pcm_writei(m_pcm.get(), at, rest);
            if (n > 0) {
                done += static_cast<int>(n);
                if (done < m_frames) continue;
                if (m_input) {
                    DeviceToSeamSamples(m_device.layout, raw.data(), deviceSamples, m_bytesPerSample,
                                        deviceValues.data());
                    PickFromDevice(deviceValues, work);
                    m_capture(work.data(), m_frames);
                    done = 0;
                } else {
                    filled = false;
                }
            } else if (n == 0 || n == -EAGAIN) {
                WaitForDevice();
            } else if (!Recover(static_cast<int>(n))) {
                break;
            }
        }
    }

    // Capture: the stream's channels of each device frame.
    void PickFromDevice(const std::vector<std::int32_t>& device, std::vector<std::int32_t>& work) const {
        for (int f = 0; f < m_frames; ++f)
            std::copy_n(device.begin() + static_cast<std::ptrdiff_t>(f) * m_device.channels, m_channels,
                        work.begin() + static_cast<std::ptrdiff_t>(f) * m_channels);
    }

    // Playback: the stream's channels into each device frame, silence in the
    // device's other channels.
    void SpreadToDevice(const std::vector<std::int32_t>& work, std::vector<std::int32_t>& device) const {
        if (m_device.channels != m_channels) std::fill(device.begin(), device.end(), 0);
        for (int f = 0; f < m_frames; ++f)
            std::copy_n(work.begin() + static_cast<std::ptrdiff_t>(f) * m_channels, m_channels,
                        device.begin() + static_cast<std::ptrdiff_t>(f) * m_device.channels);
    }

    // Waits until the device can be read or written, or Stop wakes it. The
    // device's own events go through ALSA's translation, which some plugins
    // need to see before their descriptors quieten.
    void WaitForDevice() {
        pollfd fds[16];
        const int count = std::min(snd_pcm_poll_descriptors_count(m_pcm.get()), 15);
        const int got = count > 0 ? snd_pcm_poll_descriptors(m_pcm.get(), fds, static_cast<unsigned int>(count)) : 0;
        const int used = std::max(got, 0);
        for (;;) {
            fds[used] = pollfd{m_wake, POLLIN, 0};
            // A bound, so that a device that never answers is asked again.
            if (poll(fds, static_cast<nfds_t>(used + 1), 500) <= 0 || fds[used].revents != 0) return;
            unsigned short events = 0;
            if (snd_pcm_poll_descriptors_revents(m_pcm.get(), fds, static_cast<unsigned int>(used), &events) < 0 ||
                events != 0)
                return;
        }
    }

    // After an overrun, an underrun or a suspend the stream goes on, with a
    // gap; any other error (a card unplugged) ends the stream.
    bool Recover(int error) {
        if (error == -EINTR) return true;
        if (error != -EPIPE && error != -ESTRPIPE) {
            TraceF("ALSA stream ended: %s\n", snd_strerror(error));
            return false;
        }
        TraceF("ALSA stream %s: %s\n", error == -ESTRPIPE ? "suspended" : m_input ? "overrun" : "underrun",
               snd_strerror(error));
        if (snd_pcm_recover(m_pcm.get(), error, 1) < 0) return false;
        // ALSA's I/O plugins (PulseAudio's and PipeWire's among them) answer
        // a resume with success even when the device stays suspended; it
        // runs again only once prepared.
        if (snd_pcm_state(m_pcm.get()) == SND_PCM_STATE_SUSPENDED && snd_pcm_prepare(m_pcm.get()) < 0) return false;
        return !m_input || snd_pcm_state(m_pcm.get()) != SND_PCM_STATE_PREPARED || snd_pcm_start(m_pcm.get()) >= 0;
    }

    std::atomic<int>& m_openCount;
    PcmHandle m_pcm;  // the owner's thread while the stream's thread is not running, else that thread's
    const bool m_input;
    const int m_channels;
    const int m_bytesPerSample;
    const DeviceFormat m_device;
    const int m_frames;
    CaptureCallback m_capture;
    PlaybackCallback m_playback;
    const int m_wake;  // written by Stop to end the stream thread's wait
    // Written by the owner, read by the stream's thread.
    std::atomic<bool> m_stop{false};
    bool m_started = false;  // the owner's thread
    std::thread m_thread;  // started and joined by the owner's thread
};

// ------------------------------------------------------------------ devices

// Whether the plugin device of that name is JACK's own plugin: opening it
// would start a JACK client. pcms: the "pcm" node of ALSA's configuration,
// or null.
bool IsJackDevice(snd_config_t* pcms, const std::string& name) {
    snd_config_t* definition = nullptr;
    snd_config_t* type = nullptr;
    const char* text = nullptr;
    return pcms != nullptr && snd_config_search(pcms, name.c_str(), &definition) == 0 &&
           snd_config_search(definition, "type", &type) == 0 && snd_config_get_string(type, &text) == 0 &&
           text != nullptr && std::strcmp(text, "jack") == 0;
}

// The hint's text of a field, or empty.
std::string HintText(const void* hint, const char* field) {
    char* text = snd_device_name_get_hint(hint, field);
    std::string value = text != nullptr ? text : "";
    std::free(text);
    return value;
}

class AlsaBackend final : public SoundBackend {
public:
    std::vector<SoundDeviceInfo> Devices() override {
        std::lock_guard lock(m_mutex);
        EnsureListed();
        std::vector<SoundDeviceInfo> list;
        for (const Entry& e : m_entries) list.push_back(e.info);
        return list;
    }

    int DeviceCount() override {
        std::lock_guard lock(m_mutex);
        EnsureListed();
        return static_cast<int>(m_entries.size());
    }

    bool IsFormatSupported(int device, bool input, const SoundStreamFormat& format) override {
        std::lock_guard lock(m_mutex);
        EnsureListed();
        const Entry* e = Find(device, input, format);
        if (e == nullptr) return false;
        PcmHandle pcm;
        HwParams hw = NewHwParams();
        DeviceFormat chosen;
        return hw && OpenPcm(e->pcm, input, pcm) == 0 && ChooseHardwareFormat(pcm.get(), hw.get(), format, chosen);
    }

    int Open(int device, bool input, const SoundStreamFormat& format, int framesPerBuffer, CaptureCallback capture,
             PlaybackCallback playback, std::unique_ptr<SoundStream>& stream) override {
        std::lock_guard lock(m_mutex);
        EnsureListed();
        if (device < 0 || device >= static_cast<int>(m_entries.size())) return SoundOpenBadDeviceId;
        const Entry* e = Find(device, input, format);
        if (e == nullptr || framesPerBuffer <= 0 || (input ? !capture : !playback)) return SoundOpenBadFormat;
        PcmHandle pcm;
        if (const int error = OpenPcm(e->pcm, input, pcm); error < 0) return OpenResultOf(error);
        DeviceFormat chosen;
        if (!Configure(pcm.get(), input, format, framesPerBuffer, chosen)) return SoundOpenBadFormat;
        stream = std::make_unique<AlsaStream>(m_openCount, std::move(pcm), input, format, chosen, framesPerBuffer,
                                              std::move(capture), std::move(playback));
        return SoundOpenOk;
    }

    bool Refresh() override {
        std::lock_guard lock(m_mutex);
        // The streams' device numbers must keep meaning the same devices.
        if (m_openCount.load() > 0) return false;
        m_listed = false;
        EnsureListed();
        return true;
    }

private:
    struct Entry {
        SoundDeviceInfo info;
        std::string pcm;  // what snd_pcm_open is given
    };

    // The device, when it has the format's channels in that direction and
    // the format is one the seam carries.
    const Entry* Find(int device, bool input, const SoundStreamFormat& format) const {
        if (device < 0 || device >= static_cast<int>(m_entries.size()) || !IsSeamFormat(format)) return nullptr;
        const Entry& e = m_entries[static_cast<std::size_t>(device)];
        return format.channels <= (input ? e.info.inputChannels : e.info.outputChannels) ? &e : nullptr;
    }

    // Sets the hardware and software parameters of a stream delivering
    // framesPerBuffer frames a callback.
    static bool Configure(snd_pcm_t* pcm, bool input, const SoundStreamFormat& format, int framesPerBuffer,
                          DeviceFormat& chosen) {
        HwParams hw = NewHwParams();
        if (!hw || !ChooseHardwareFormat(pcm, hw.get(), format, chosen)) return false;
        // Capture wakes twice a buffer and holds at least a quarter of a
        // second, so that a busy machine does not lose samples; playback
        // keeps three buffers queued.
        snd_pcm_uframes_t period =
            static_cast<snd_pcm_uframes_t>(input ? std::max(framesPerBuffer / 2, 64) : framesPerBuffer);
        snd_pcm_uframes_t buffer = input ? std::max<snd_pcm_uframes_t>(4 * period, static_cast<snd_pcm_uframes_t>(format.rate / 4))
                                         : 3 * period;
        int dir = 0;
        snd_pcm_hw_params_set_period_size_near(pcm, hw.get(), &period, &dir);
        snd_pcm_hw_params_set_buffer_size_near(pcm, hw.get(), &buffer);
        if (const int error = snd_pcm_hw_params(pcm, hw.get()); error < 0) {
            TraceF("snd_pcm_hw_params: %s\n", snd_strerror(error));
            return false;
        }
        snd_pcm_uframes_t granted = 0;
        snd_pcm_hw_params_get_buffer_size(hw.get(), &granted);
        snd_pcm_sw_params_t* sw = nullptr;
        if (snd_pcm_sw_params_malloc(&sw) < 0) return false;
        std::unique_ptr<snd_pcm_sw_params_t, void (*)(snd_pcm_sw_params_t*)> owned(sw, snd_pcm_sw_params_free);
        // Playback starts once its buffer is full; capture is started by hand.
        const bool ok = snd_pcm_sw_params_current(pcm, sw) == 0 &&
                        snd_pcm_sw_params_set_start_threshold(pcm, sw, input ? granted + 1 : granted) == 0 &&
                        snd_pcm_sw_params(pcm, sw) == 0;
        return ok && snd_pcm_prepare(pcm) == 0;
    }

    // Lists the devices once, and again after Refresh: each card's own PCM
    // devices first, then the plugin devices of ALSA's configuration.
    void EnsureListed() {
        if (m_listed) return;
        m_listed = true;
        QuietAlsaErrors();
        m_entries.clear();
        int card = -1;
        while (snd_card_next(&card) == 0 && card >= 0) AddCardDevices(card);
        AddPluginDevices();
    }

    void AddCardDevices(int card) {
        snd_ctl_t* ctl = nullptr;
        const std::string control = "hw:" + std::to_string(card);
        if (const int error = snd_ctl_open(&ctl, control.c_str(), 0); error < 0) {
            TraceF("snd_ctl_open %s: %s\n", control.c_str(), snd_strerror(error));
            return;
        }
        snd_ctl_card_info_t* cardInfo = nullptr;
        snd_pcm_info_t* pcmInfo = nullptr;
        if (snd_ctl_card_info_malloc(&cardInfo) == 0 && snd_pcm_info_malloc(&pcmInfo) == 0 &&
            snd_ctl_card_info(ctl, cardInfo) == 0) {
            const std::string cardName = snd_ctl_card_info_get_name(cardInfo);
            int device = -1;
            while (snd_ctl_pcm_next_device(ctl, &device) == 0 && device >= 0) {
                Entry e;
                e.pcm = control + "," + std::to_string(device);
                std::string pcmName;
                for (const bool input : {true, false}) {
                    snd_pcm_info_set_device(pcmInfo, static_cast<unsigned int>(device));
                    snd_pcm_info_set_subdevice(pcmInfo, 0);
                    snd_pcm_info_set_stream(pcmInfo, input ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK);
                    if (snd_ctl_pcm_info(ctl, pcmInfo) < 0) continue;
                    if (pcmName.empty()) pcmName = snd_pcm_info_get_name(pcmInfo);
                    (input ? e.info.inputChannels : e.info.outputChannels) = MaxChannels(e.pcm, input);
                }
                if (e.info.inputChannels == 0 && e.info.outputChannels == 0) continue;
                e.info.name = cardName + ": " + pcmName + " (" + e.pcm + ")";
                e.info.hardware = true;
                m_entries.push_back(std::move(e));
            }
        }
        snd_pcm_info_free(pcmInfo);
        snd_ctl_card_info_free(cardInfo);
        snd_ctl_close(ctl);
    }

    // Plugin devices ("default", "pulse", ...) resample and convert, so they
    // are listed without being opened, with two channels in each direction
    // their hint allows. Per-card variants ("front:CARD=...") repeat the
    // cards, "null" records nothing, and JACK's plugin would start a JACK
    // client: none is listed.
    void AddPluginDevices() {
        void** hints = nullptr;
        if (const int error = snd_device_name_hint(-1, "pcm", &hints); error < 0) {
            TraceF("snd_device_name_hint: %s\n", snd_strerror(error));
            return;
        }
        // The configuration the hints came from, read once for the whole list.
        snd_config_t* top = nullptr;
        snd_config_t* pcms = nullptr;
        if (snd_config_update_ref(&top) < 0 || top == nullptr || snd_config_search(top, "pcm", &pcms) < 0)
            pcms = nullptr;
        for (void** hint = hints; *hint != nullptr; ++hint) {
            const std::string name = HintText(*hint, "NAME");
            if (name.empty() || name.find(':') != std::string::npos || name == "null" || IsJackDevice(pcms, name))
                continue;
            if (std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.pcm == name; }))
                continue;
            const std::string direction = HintText(*hint, "IOID");
            Entry e;
            e.pcm = name;
            e.info.name = name;
            e.info.inputChannels = direction.empty() || direction == "Input" ? 2 : 0;
            e.info.outputChannels = direction.empty() || direction == "Output" ? 2 : 0;
            m_entries.push_back(std::move(e));
        }
        if (top != nullptr) snd_config_unref(top);
        snd_device_name_free_hint(hints);
    }

    // Window thread, except m_openCount, which a stream's destructor lowers
    // on whatever thread deletes it.
    std::mutex m_mutex;
    bool m_listed = false;
    std::vector<Entry> m_entries;
    std::atomic<int> m_openCount{0};
};

}  // namespace

SoundBackend& GetRealSoundBackend() {
    static AlsaBackend backend;
    return backend;
}

bool SetCaptureVolumeToMaximum(const std::string& namePart) {
    QuietAlsaErrors();
    bool matched = false;
    int card = -1;
    while (snd_card_next(&card) == 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) != 0 || name == nullptr) continue;
        const bool match = std::string(name).find(namePart) != std::string::npos;
        std::free(name);
        if (!match) continue;
        matched = true;
        snd_mixer_t* mixer = nullptr;
        if (snd_mixer_open(&mixer, 0) != 0) continue;
        const std::string device = "hw:" + std::to_string(card);
        if (snd_mixer_attach(mixer, device.c_str()) == 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
            snd_mixer_load(mixer) == 0) {
            for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr; e = snd_mixer_elem_next(e)) {
                if (snd_mixer_selem_has_capture_volume(e)) {
                    long low = 0, high = 0;
                    snd_mixer_selem_get_capture_volume_range(e, &low, &high);
                    snd_mixer_selem_set_capture_volume_all(e, high);
                }
                if (snd_mixer_selem_has_capture_switch(e)) snd_mixer_selem_set_capture_switch_all(e, 1);
            }
        }
        snd_mixer_close(mixer);
    }
    return matched;
}

}  // namespace platform
