// The ALSA cards through PortAudio's ALSA host API.
#include "platform/SoundDevices.h"

#include "platform/AlsaErrors.h"
#include "platform/SoundCardWatcher.h"
#include "platform/Trace.h"

#include <alsa/asoundlib.h>
#include <fcntl.h>
#include <portaudio.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace platform {

namespace {

// Runs f with file descriptor 2 pointed at /dev/null: PortAudio's other host
// APIs (JACK) print connection noise while they initialise, which no setting
// silences.
template <class F>
auto WithQuietStandardError(F f) {
    // Descriptor 2 belongs to the whole process, so other threads' error output is lost too while
    // f runs. f must return a value.
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    // If /dev/null cannot be opened, f still runs, with its noise visible.
    if (null >= 0) {
        dup2(null, 2);
        close(null);
    }
    auto result = f();
    // dup fails when descriptor 2 was closed from the start; there is nothing to put back then.
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    return result;
}

class PortAudioBackend;

// One open PortAudio stream in one direction. The backend creates it, sizes m_work, lets
// Pa_OpenStream fill m_stream and then counts it in m_openCount; the destructor undoes both. It
// holds a reference to the backend's counter, so it must be destroyed before the backend.
class PortAudioStream final : public SoundStream {
public:
    PortAudioStream(std::atomic<int>& openCount, int channels, int shift, CaptureCallback capture,
                    PlaybackCallback playback)
        : m_openCount(openCount), m_channels(channels), m_shift(shift), m_capture(std::move(capture)),
          m_playback(std::move(playback)) {}
    ~PortAudioStream() override {
        if (m_stream != nullptr) {
            Pa_CloseStream(m_stream);  // stops first; no callback after it returns
            // Lowered only after the close, so that Refresh cannot terminate PortAudio while the
            // stream still exists.
            --m_openCount;
        }
    }
    bool Start() override { return m_stream != nullptr && Pa_StartStream(m_stream) == paNoError; }
    void Stop() override {
        // Pa_IsStreamStopped gives 0 for a stream that was started and not yet stopped, 1 for a
        // stopped one and a negative value for an error; only 0 leads to a stop.
        if (m_stream != nullptr && Pa_IsStreamStopped(m_stream) == 0) Pa_StopStream(m_stream);
    }

    PaStream* m_stream = nullptr;

    // PortAudio's callback thread. Samples arrive as 32-bit and leave in the
    // range of the format's bytes per sample.
    static int Callback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                        PaStreamCallbackFlags, void* self) {
        auto* s = static_cast<PortAudioStream*>(self);
        // Samples are interleaved, so 256 frames of 2 channels make 512 values.
        const std::size_t count = frames * static_cast<std::size_t>(s->m_channels);
        // Open passes parameters for one direction only, so PortAudio hands over a null pointer
        // for the other.
        if (s->m_capture && input != nullptr) {
            if (s->m_work.size() < count) return paContinue;  // larger than asked for: skipped
            const auto* in = static_cast<const std::int32_t*>(input);
            // The top bits are kept: an input of 65536 becomes 1 with shift 16 and 256 with shift
            // 8.
            for (std::size_t i = 0; i < count; ++i) s->m_work[i] = in[i] >> s->m_shift;
            s->m_capture(s->m_work.data(), static_cast<int>(frames));
        } else if (s->m_playback && output != nullptr) {
            auto* out = static_cast<std::int32_t*>(output);
            if (s->m_work.size() < count) {
                // The output buffer must be filled in any case, or whatever it held would be
                // played; zeros are silence.
                std::fill(out, out + count, 0);
                return paContinue;
            }
            // m_work still holds the previous buffer at this point, so the playback callback must
            // write all count samples or old ones sound again.
            s->m_playback(s->m_work.data(), static_cast<int>(frames));
            // The shift works on the unsigned bits: -1 with shift 16 becomes 0xFFFF0000, which is
            // -65536. Nothing is clamped, so 32768 with shift 16 would turn into the lowest
            // negative value.
            for (std::size_t i = 0; i < count; ++i)
                out[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(s->m_work[i]) << s->m_shift);
        }
        return paContinue;
    }

    std::atomic<int>& m_openCount;
    int m_channels;
    int m_shift;
    CaptureCallback m_capture;
    PlaybackCallback m_playback;
    std::vector<std::int32_t> m_work;  // the callback thread's alone once started
};

// Numbers devices by their position in m_entries, not by PortAudio's own index; Parameters
// translates between the two. PortAudio is started at the first call that needs the list, and
// Refresh may renumber the devices.
class PortAudioBackend final : public SoundBackend {
public:
    ~PortAudioBackend() override {
        if (m_initialised) Pa_Terminate();
    }

    std::vector<SoundDeviceInfo> Devices() override {
        std::lock_guard lock(m_mutex);
        EnsureInitialised();
        std::vector<SoundDeviceInfo> list;
        for (const Entry& e : m_entries) list.push_back(e.info);
        return list;
    }

    int DeviceCount() override {
        std::lock_guard lock(m_mutex);
        EnsureInitialised();
        return static_cast<int>(m_entries.size());
    }

    bool IsFormatSupported(int device, bool input, const SoundStreamFormat& format) override {
        std::lock_guard lock(m_mutex);
        EnsureInitialised();
        PaStreamParameters params{};
        if (!Parameters(device, input, format, params)) return false;
        // Exactly one of the two pointers is set, which asks about a one-way stream.
        return Pa_IsFormatSupported(input ? &params : nullptr, input ? nullptr : &params, format.rate) ==
               paFormatIsSupported;
    }

    int Open(int device, bool input, const SoundStreamFormat& format, int framesPerBuffer, CaptureCallback capture,
             PlaybackCallback playback, std::unique_ptr<SoundStream>& stream) override {
        std::lock_guard lock(m_mutex);
        EnsureInitialised();
        PaStreamParameters params{};
        // Tested apart from Parameters, which answers false both for a bad number and for a bad
        // format. With no card the list is empty, so each number ends here.
        if (device < 0 || device >= static_cast<int>(m_entries.size())) return SoundOpenBadDeviceId;
        if (!Parameters(device, input, format, params)) return SoundOpenBadFormat;
        // Two bytes per sample leave 16 of the 32 bits; other sizes get the 24-bit range.
        const int shift = format.bytesPerSample == 2 ? 16 : 8;
        auto s = std::make_unique<PortAudioStream>(m_openCount, format.channels, shift, std::move(capture),
                                                   std::move(playback));
        // Sized before the stream opens, so the callback never has to allocate memory.
        s->m_work.resize(static_cast<std::size_t>(framesPerBuffer) * format.channels);
        const PaError error = Pa_OpenStream(&s->m_stream, input ? &params : nullptr, input ? nullptr : &params,
                                            format.rate, static_cast<unsigned long>(framesPerBuffer), paClipOff,
                                            &PortAudioStream::Callback, s.get());
        if (error != paNoError) {
            // A null m_stream tells the destructor of s neither to close the stream nor to lower
            // m_openCount, which has not been raised yet.
            s->m_stream = nullptr;
            TraceF("Pa_OpenStream: %s\n", Pa_GetErrorText(error));
            switch (error) {
            case paInvalidDevice: return SoundOpenBadDeviceId;
            case paDeviceUnavailable: return SoundOpenAllocated;
            case paInsufficientMemory: return SoundOpenNoMemory;
            case paInvalidSampleRate:
            case paSampleFormatNotSupported:
            case paInvalidChannelCount: return SoundOpenBadFormat;
            case paHostApiNotFound: return SoundOpenNoDriver;
            default: return SoundOpenOtherError;
            }
        }
        ++m_openCount;
        stream = std::move(s);
        return SoundOpenOk;
    }

    bool Refresh() override {
        std::lock_guard lock(m_mutex);
        // PortAudio only sees new cards after a fresh initialisation, which
        // would pull the ground from under an open stream.
        if (m_openCount.load() > 0) return false;
        // Each successful Pa_Initialize needs one Pa_Terminate. The flag is then cleared, because
        // EnsureInitialised would otherwise return at once and keep the old list.
        if (m_initialised) Pa_Terminate();
        m_initialised = false;
        EnsureInitialised();
        // True means that the list was built anew, even if it came out empty.
        return true;
    }

private:
    struct Entry {
        SoundDeviceInfo info;
        PaDeviceIndex index = paNoDevice;
    };

    // Call with m_mutex held. After a failure, or without a card, m_initialised stays false, so
    // the next call tries again; after a success the list stays fixed until Refresh.
    void EnsureInitialised() {
        if (m_initialised) return;
        QuietAlsaErrors();
        m_entries.clear();
        // Without a card PortAudio has nothing to list, and its start would
        // still open a JACK client, which opens a database in /dev/shm that
        // every program of the user shares: one killed while it opened it
        // leaves it locked, and every later start waits on it for ever. The
        // cards are looked for again at the next listing.
        if (SoundCardWatcher::CardList().empty()) return;
        // The last argument 0 keeps a value the user has already set. The variable stops the JACK
        // library from starting a server by itself.
        setenv("JACK_NO_START_SERVER", "1", 0);
        const PaError error = WithQuietStandardError([] { return Pa_Initialize(); });
        if (error != paNoError) {
            TraceF("Pa_Initialize: %s\n", Pa_GetErrorText(error));
            m_initialised = false;
            m_failed = true;
            return;
        }
        m_initialised = true;
        // Without the ALSA host API this is a negative error code, which matches no device, so the
        // list stays empty. A negative device count likewise skips the loop.
        const PaHostApiIndex alsa = Pa_HostApiTypeIdToHostApiIndex(paALSA);
        const PaDeviceIndex count = Pa_GetDeviceCount();
        for (PaDeviceIndex i = 0; i < count; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            if (info == nullptr || info->hostApi != alsa) continue;
            Entry e;
            e.index = i;
            e.info.name = info->name;
            e.info.inputChannels = info->maxInputChannels;
            e.info.outputChannels = info->maxOutputChannels;
            // PortAudio puts the ALSA address in the name of a card's device: "USB Audio (hw:1,0)"
            // counts as hardware, "default" does not.
            e.info.hardware = e.info.name.find("(hw:") != std::string::npos;
            m_entries.push_back(e);
        }
    }

    // Fills params for a listed device; call with m_mutex held. False means not initialised, a
    // number out of range or more channels than the device has in that direction.
    bool Parameters(int device, bool input, const SoundStreamFormat& format, PaStreamParameters& params) const {
        if (!m_initialised || device < 0 || device >= static_cast<int>(m_entries.size())) return false;
        const Entry& e = m_entries[static_cast<std::size_t>(device)];
        if (format.channels > (input ? e.info.inputChannels : e.info.outputChannels)) return false;
        const PaDeviceInfo* info = Pa_GetDeviceInfo(e.index);
        if (info == nullptr) return false;
        params.device = e.index;
        params.channelCount = format.channels;
        // The stream is 32-bit for each format; bytesPerSample is not looked at here and only sets
        // the shift in Open.
        params.sampleFormat = paInt32;
        // The high latency gives larger buffers, which favours freedom from dropouts over a quick
        // response.
        params.suggestedLatency = input ? info->defaultHighInputLatency : info->defaultHighOutputLatency;
        params.hostApiSpecificStreamInfo = nullptr;
        return true;
    }

    // Window thread, except m_openCount, which a stream's destructor lowers
    // on whatever thread deletes it.
    std::mutex m_mutex;
    bool m_initialised = false;
    bool m_failed = false;
    std::vector<Entry> m_entries;
    std::atomic<int> m_openCount{0};
};

}  // namespace

// Built at the first call and destroyed at program exit, where it terminates PortAudio; streams
// must be gone by then.
SoundBackend& GetRealSoundBackend() {
    static PortAudioBackend backend;
    return backend;
}

// Raises the capture volume and turns on the capture switch of each mixer element on the cards
// whose name contains namePart. The result tells only that a card matched, even if its mixer could
// not be opened.
bool SetCaptureVolumeToMaximum(const std::string& namePart) {
    QuietAlsaErrors();
    bool matched = false;
    int card = -1;
    // Starting from -1, snd_card_next gives the first card, and it sets card back to -1 after the
    // last.
    while (snd_card_next(&card) == 0 && card >= 0) {
        char* name = nullptr;
        if (snd_card_get_name(card, &name) != 0 || name == nullptr) continue;
        const bool match = std::string(name).find(namePart) != std::string::npos;
        // ALSA allocates the name with malloc and leaves it to the caller to free.
        std::free(name);
        if (!match) continue;
        matched = true;
        snd_mixer_t* mixer = nullptr;
        if (snd_mixer_open(&mixer, 0) != 0) continue;
        const std::string device = "hw:" + std::to_string(card);
        // The order matters: elements can be walked only after attaching the card, registering the
        // simple element class and loading.
        if (snd_mixer_attach(mixer, device.c_str()) == 0 && snd_mixer_selem_register(mixer, nullptr, nullptr) == 0 &&
            snd_mixer_load(mixer) == 0) {
            for (snd_mixer_elem_t* e = snd_mixer_first_elem(mixer); e != nullptr; e = snd_mixer_elem_next(e)) {
                if (snd_mixer_selem_has_capture_volume(e)) {
                    long low = 0, high = 0;
                    snd_mixer_selem_get_capture_volume_range(e, &low, &high);
                    snd_mixer_selem_set_capture_volume_all(e, high);
                }
                // A capture switch that is off keeps the input silent whatever the volume.
                if (snd_mixer_selem_has_capture_switch(e)) snd_mixer_selem_set_capture_switch_all(e, 1);
            }
        }
        // Reached also when attaching or loading failed, since the mixer was opened by then.
        snd_mixer_close(mixer);
    }
    return matched;
}

}  // namespace platform
