/*
 * Runs wave-device input and output through the platform's sound backend, sharing each port's
 * buffers between the device's thread and the window thread. Open settles the device, checks the
 * format and calls the subclass's OpenStream, which hands the backend a callback. Captured blocks
 * go into a free slot and are posted to OnWimData, which feeds the recording and the ring. Output
 * runs the other way: FillBuffer and WriteBuffer queue blocks, the callback plays them, and
 * OnWomDone refills each one used up. Input needs Open, PrepareInput, then Start; output needs
 * Open, Play, then Start.
 */
#include "engine/MMESoundPort.h"

#include "engine/WaveData.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <algorithm>
#include <deque>

namespace {

constexpr const char* kCaption = "Vantorel";

void ShowError(const char* text, platform::MessageBoxIcon icon = platform::MessageBoxIcon::Error) {
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, icon);
}

// Codes without a case get the hint about the microphone's privacy setting, for output ports as
// well, since both OpenStream methods take their text from here.
const char* OpenFailureText(int code) {
    switch (code) {
    case 2: return "Failure opening Sound Card (Error MMSYSERR_BADDEVICEID)";
    case 4: return "Failure opening Sound Card (Error MMSYSERR_ALLOCATED)";
    case 6: return "Failure opening Sound Card (Error MMSYSERR_NODRIVER)";
    case 7: return "Failure opening Sound Card (Error MMSYSERR_NOMEM)";
    case 32: return "Failure opening Sound Card (Error WAVERR_BADFORMAT)";
    default:
        return "Failure opening Sound Card.  Please check to make sure that the microphone is enabled for desktop "
               "applications in the Privacy section of Window Settings.";
    }
}

}  // namespace

// Builds the map from wave index to platform device by keeping the devices that have channels in
// this direction. If device 0 only records, 1 only plays and 2 does both, the input map is {0, 2}
// and the output map {1, 2}.
TMMESoundPort::TMMESoundPort(std::int32_t deviceIndex, std::uint16_t direction)
    : m_nDirection(direction), m_nDeviceIndex(deviceIndex) {
    const auto devices = platform::GetSoundBackend().Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const int channels = direction == 2 ? devices[i].inputChannels : devices[i].outputChannels;
        if (channels > 0) m_DeviceMap.push_back(static_cast<int>(i));
    }
    // Without a device the index becomes -1, so the lookup of the device kind below is skipped and
    // m_Kind keeps its default.
    if (m_DeviceMap.empty()) m_nDeviceIndex = -1;
    if (m_nDeviceIndex >= 0 && m_nDeviceIndex < static_cast<std::int32_t>(m_DeviceMap.size()))
        m_Kind = WaveDeviceKind(devices[static_cast<std::size_t>(m_DeviceMap[static_cast<std::size_t>(m_nDeviceIndex)])].name);
}

// Defined here because the header only forward-declares SoundStream, and unique_ptr needs the
// complete type to delete it.
TMMESoundPort::~TMMESoundPort() { m_pStream.reset(); }

// An index past the end is held to the last entry, as in Open: index 5 with the map {0, 2} gives
// platform device 2. The result is -1 when the index is negative or the map is empty.
int TMMESoundPort::PlatformDevice() const {
    if (m_nDeviceIndex < 0 || m_DeviceMap.empty()) return -1;
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(m_nDeviceIndex), m_DeviceMap.size() - 1);
    return m_DeviceMap[index];
}

// Stores the format even when the answer is false; the result only tells whether Open would accept
// it.
bool TMMESoundPort::SetFormat(const SampleFormat& format) {
    m_Format = format;
    return IsFormatSupported(format.SamplingRate, format.BytesPerSample, format.NumChannels);
}

// Output takes every format unless the device is an acousticDAQ kind, which has no output here.
// Input depends on the device kind, the rate and the sample width; the channel count plays no
// part.
bool TMMESoundPort::IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample, std::int32_t) const {
    if (m_nDirection == 1) {
        if (m_Kind.acousticDAQ) return false;
        return true;
    }
    return InputFormatAccepted(m_Kind, PORT_MME, rate, bytesPerSample);
}

bool TMMESoundPort::Open(const SampleFormat& format) {
    m_Format = format;
    if (m_DeviceMap.empty()) {
        ShowError("No sound card is available on this system.");
        m_nDeviceIndex = -1;
        return false;
    }
    // An index past the last device opens the last.
    m_nDeviceIndex = std::min<std::int32_t>(m_nDeviceIndex, static_cast<std::int32_t>(m_DeviceMap.size()) - 1);
    // The clamp above only limits the index from above, so a negative one still arrives here and
    // fails without a message.
    if (m_nDeviceIndex < 0) return false;
    // Close is virtual, so the subclass also resets its shared state. It runs before the format
    // test: a reopen with an unsupported format leaves the port closed, not open in the old
    // format.
    if (m_bOpened) Close();
    if (!IsFormatSupported(format.SamplingRate, format.BytesPerSample, format.NumChannels)) {
        ShowError("Sound Card not present or sampling rate not supported.");
        return false;
    }
    return OpenStream();
}

// Does nothing on a port that is not open, so it may be called repeatedly. The stream is destroyed
// before m_bOpened is cleared, and once that returns no callback is running, which lets the
// subclasses reset what they share with it.
void TMMESoundPort::Close() {
    if (!m_bOpened) return;
    m_bInputStarted = false;
    m_bOutputPlaying = false;
    m_pStream.reset();  // joins the device's thread
    m_bOpened = false;
}

// ------------------------------------------------------------------ input

struct TMMESoundInput::Shared {
    std::mutex mutex;  // guards the slots' hand-over
    // One vector per slot, each sized for bufferFrames of interleaved samples. Empty until
    // PrepareInput has run.
    std::vector<std::vector<std::int32_t>> buffers;
    std::vector<int> frames;    // frames held by each slot
    std::vector<bool> queued;   // true: free for the device
    SampleFormat format{48000, 2, 2};
    std::int32_t bufferFrames = 0;
    // Window thread only.
    TInputRing ring;
    // Set by Start and cleared by Close. Posts still waiting in the window thread's queue when the
    // port closes find it false and are ignored.
    bool started = false;
    // Not owned. When null, captured blocks go to the ring alone.
    TWaveData* recording = nullptr;
    TriggerSettings* trigger = nullptr;
    std::int32_t totalFrames = 0;  // frames put into the ring since the start
    // One buffer's samples taken out of its slot, and the same as the
    // recording's bytes (buffer frames long).
    std::vector<std::int32_t> samples;
    std::unique_ptr<TWaveData> block;
};

const TInputRing& TMMESoundInput::Ring() const { return m_Shared->ring; }

TMMESoundInput::TMMESoundInput(std::int32_t deviceIndex)
    : TMMESoundPort(deviceIndex, 2), m_Shared(std::make_shared<Shared>()) {}

// Closes here because the base destructor can no longer reach this class's override.
TMMESoundInput::~TMMESoundInput() { Close(); }

std::int32_t TMMESoundInput::GetTotalFrames() const { return m_Shared->totalFrames; }

void TMMESoundInput::Close() {
    TMMESoundPort::Close();
    m_Shared->started = false;
}

bool TMMESoundInput::OpenStream() {
    const int device = PlatformDevice();
    const std::int32_t frames = NominalInputBufferFrames(m_Format.SamplingRate, 8192);
    platform::SoundStreamFormat format{m_Format.SamplingRate, m_Format.NumChannels, m_Format.BytesPerSample};
    // The callback holds the state weakly, so neither a running stream nor a waiting post keeps it
    // alive after the port is gone.
    std::weak_ptr<Shared> weak = m_Shared;
    const int channels = m_Format.NumChannels;
    // The device's thread: copy into a free slot and post it.
    auto capture = [weak, channels](const std::int32_t* samples, int count) {
        auto shared = weak.lock();
        if (!shared) return;
        int slot = -1;
        {
            std::lock_guard lock(shared->mutex);
            // Takes the lowest free slot. The size test fails until PrepareInput has set up the
            // slots, so sound arriving before that is dropped.
            for (int k = 0; k < kBuffers && slot < 0; ++k)
                if (shared->queued.size() == kBuffers && shared->queued[static_cast<std::size_t>(k)]) slot = k;
            if (slot < 0) return;
            auto& buffer = shared->buffers[static_cast<std::size_t>(slot)];
            // Copies no more than the slot holds, while the full count is stored below. OnWimData
            // compares that count with bufferFrames and so notices a block that was cut.
            const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(count) * channels);
            std::copy(samples, samples + n, buffer.begin());
            shared->frames[static_cast<std::size_t>(slot)] = count;
            // From here the slot belongs to the window thread, until OnWimData marks it free
            // again.
            shared->queued[static_cast<std::size_t>(slot)] = false;
        }
        // Posted after the lock is released, and only the slot number travels; the samples stay in
        // the slot.
        platform::PostToWindowThread([weak, slot] {
            if (auto s = weak.lock()) OnWimData(s, slot);
        });
    };
    const int result = platform::GetSoundBackend().Open(device, true, format, frames, capture, {}, m_pStream);
    if (result != platform::SoundOpenOk) {
        ShowError(OpenFailureText(result), platform::MessageBoxIcon::None);
        return false;
    }
    m_bOpened = true;
    return true;
}

bool TMMESoundInput::PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger) {
    // The slots, the block and the ring are replaced below, which must not happen while captured
    // buffers are still arriving.
    if (m_bInputStarted) return false;
    m_Shared->recording = recording;
    m_Shared->trigger = trigger;
    if (!m_bOpened) {
        ShowError("SoundIO - Failure opening device for input");
        return false;
    }
    if (!m_pStream) return false;
    m_nBufferFrames = NominalInputBufferFrames(m_Format.SamplingRate, blockSize);
    platform::TraceF("m_NumInputDataBufferSamples = %d\n", m_nBufferFrames);
    {
        std::lock_guard lock(m_Shared->mutex);
        m_Shared->format = m_Format;
        m_Shared->bufferFrames = m_nBufferFrames;
        m_Shared->buffers.assign(kBuffers, std::vector<std::int32_t>(
                                               static_cast<std::size_t>(m_nBufferFrames) * m_Format.NumChannels, 0));
        m_Shared->frames.assign(kBuffers, 0);
        // No slot is free yet, so the device's thread has nowhere to write until Start releases
        // them all.
        m_Shared->queued.assign(kBuffers, false);
    }
    // Holds one buffer in the port's sample format, ready for RecordInputBlock. If its allocation
    // failed, OnWimData skips the recording but still feeds the ring.
    m_Shared->block = std::make_unique<TWaveData>(static_cast<std::uint32_t>(m_nBufferFrames), m_Format);
    // Build requires that no writer runs. The ring's writer is OnWimData on the window thread, and
    // it does nothing before Start. With a multiplier of 1 the ring holds about ten seconds: a
    // buffer of 4800 frames at 48000 Hz gives 100 buffers, or 480000 frames.
    m_Shared->ring.Build(InputRingFrames(m_nBufferFrames, m_Format.SamplingRate, 1, blockSize));
    return true;
}

bool TMMESoundInput::Start() {
    if (!m_bOpened || !m_pStream) return false;
    if (m_bInputStarted) return false;  // tested before any buffer is queued
    m_Shared->totalFrames = 0;
    {
        std::lock_guard lock(m_Shared->mutex);
        // True only after PrepareInput; without its slots there is nothing to capture into.
        if (m_Shared->buffers.size() != kBuffers) return false;
        // Frees every slot, including those left taken by dropped buffers or by posts that were
        // ignored after a Close.
        m_Shared->queued.assign(kBuffers, true);
    }
    // Set before the stream runs, so that the first posted buffer is not ignored.
    m_Shared->started = true;
    if (!m_pStream->Start()) {
        ShowError("SoundIO - Failure starting input");
        // A failed start closes the port, so the caller has to Open it again before another
        // attempt.
        Close();
        return false;
    }
    m_bInputStarted = true;
    return true;
}

// Takes one filled slot through recording and ring, then frees it. The lock is held only to copy
// the samples out and to give the slot back, so the device's thread is not kept waiting by the
// recording.
void TMMESoundInput::OnWimData(const std::shared_ptr<Shared>& s, int slot) {
    if (slot < 0 || slot >= kBuffers || !s->started) return;
    std::vector<std::int32_t>& samples = s->samples;
    const int channels = s->format.NumChannels;
    int frames = 0;
    {
        std::lock_guard lock(s->mutex);
        if (s->buffers.size() != kBuffers) return;
        // This is the device's own count, not the number of samples copied. Dropping a block above
        // bufferFrames keeps the copy below inside the slot and the encoded bytes inside the
        // block.
        frames = s->frames[static_cast<std::size_t>(slot)];
        // An empty or oversized buffer is dropped and not queued again.
        if (frames <= 0 || frames > s->bufferFrames) return;
        samples.assign(s->buffers[static_cast<std::size_t>(slot)].begin(),
                       s->buffers[static_cast<std::size_t>(slot)].begin() +
                           static_cast<std::ptrdiff_t>(frames) * channels);
    }
    if (s->recording != nullptr && s->block && !s->block->m_bError) {
        EncodePortSamples(samples.data(), samples.size(), s->format.BytesPerSample, s->block->GetData());
        RecordInputBlock(*s->recording, s->trigger, *s->block, static_cast<std::uint32_t>(frames), TriggerGateIdle::Keep);
    }
    s->ring.Write(samples.data(), frames, channels);
    s->totalFrames += frames;
    std::lock_guard lock(s->mutex);
    s->queued[static_cast<std::size_t>(slot)] = true;
}

// ------------------------------------------------------------------ output

std::int32_t OutputBufferFrames(std::int32_t rate) { return NominalInputBufferFrames(rate, 8192); }

struct TMMESoundOutput::Shared {
    std::mutex mutex;  // guards the written buffers' hand-over below
    std::vector<std::vector<std::int32_t>> written;  // samples of each written buffer
    // True when the buffer is not waiting in the queue and may be filled. Buffers that were never
    // written stay true, so they do not hold up the end of playback.
    std::vector<bool> done = std::vector<bool>(kBuffers, true);
    std::deque<int> queue;   // written buffers in playing order
    std::size_t offset = 0;  // samples of the front buffer already played
    int channels = 2;
    // Window thread only.
    bool playing = false;
    unsigned generation = 0;  // one per Play; stale buffer returns are ignored
    std::vector<std::unique_ptr<TWaveData>> buffers;
    std::int32_t bufferFrames = 0;
    SampleFormat format{48000, 2, 2};
    TWaveData* source = nullptr;
    bool loop = false;
    // Source frames: the range is [start, end), and current is the next frame to read, which runs
    // ahead of what is heard by the buffers still queued.
    std::int32_t start = 0, end = 0, current = 0;
};

TMMESoundOutput::TMMESoundOutput(std::int32_t deviceIndex)
    : TMMESoundPort(deviceIndex, 1), m_Shared(std::make_shared<Shared>()) {}

TMMESoundOutput::~TMMESoundOutput() { Close(); }

bool TMMESoundOutput::IsPlaying() const { return m_Shared->playing; }

void TMMESoundOutput::Close() {
    // Goes first so that no callback can touch the queue cleared below. Raising the generation
    // then makes OnWomDone ignore buffer returns that were posted but not yet handled.
    TMMESoundPort::Close();  // the device's thread has ended
    Shared& s = *m_Shared;
    s.playing = false;
    ++s.generation;
    std::lock_guard lock(s.mutex);
    s.queue.clear();
    s.offset = 0;
    s.done.assign(kBuffers, true);
}

bool TMMESoundOutput::OpenStream() {
    const int device = PlatformDevice();
    Shared& s = *m_Shared;
    s.format = m_Format;
    s.bufferFrames = OutputBufferFrames(m_Format.SamplingRate);
    s.channels = std::max<int>(1, m_Format.NumChannels);
    platform::SoundStreamFormat format{m_Format.SamplingRate, m_Format.NumChannels, m_Format.BytesPerSample};
    std::weak_ptr<Shared> weak = m_Shared;
    // The device's thread: the written buffers in order, silence when none
    // is left; each buffer played out goes back to the window thread.
    auto playback = [weak](std::int32_t* out, int frames) {
        auto shared = weak.lock();
        const std::size_t need = static_cast<std::size_t>(std::max(frames, 0)) *
                                 static_cast<std::size_t>(shared ? shared->channels : 1);
        std::size_t at = 0;
        std::vector<int> finished;
        unsigned generation = 0;
        if (shared) {
            std::lock_guard lock(shared->mutex);
            generation = shared->generation;
            // Each pass either satisfies the request or uses up the front buffer. With 200 samples
            // needed and 900 of 1000 already played, the first pass copies 100 and removes that
            // buffer, and the second takes 100 from the next and leaves offset at 100.
            while (at < need && !shared->queue.empty()) {
                const int k = shared->queue.front();
                const auto& samples = shared->written[static_cast<std::size_t>(k)];
                // The inner min keeps the unsigned subtraction from wrapping if offset were ever
                // past the buffer's end.
                const std::size_t n = std::min(need - at, samples.size() - std::min(samples.size(), shared->offset));
                std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(shared->offset), n, out + at);
                at += n;
                shared->offset += n;
                if (shared->offset >= samples.size()) {
                    shared->done[static_cast<std::size_t>(k)] = true;
                    shared->queue.pop_front();
                    shared->offset = 0;
                    finished.push_back(k);
                }
            }
        }
        std::fill(out + at, out + need, 0);
        // Posted outside the lock, with the generation read under it, so that OnWomDone can tell a
        // return belonging to an earlier Play.
        for (int k : finished)
            platform::PostToWindowThread([weak, k, generation] {
                if (auto owner = weak.lock()) OnWomDone(owner, k, generation);
            });
    };
    // Half an output buffer per device block, and at least one frame: 4800 gives 2400, and 1 gives
    // 1 rather than 0.
    const int frames = std::max<std::int32_t>(1, s.bufferFrames / 2);
    const int result = platform::GetSoundBackend().Open(device, false, format, frames, {}, playback, m_pStream);
    if (result != platform::SoundOpenOk) {
        ShowError(OpenFailureText(result), platform::MessageBoxIcon::None);
        return false;
    }
    // Opened held back: written buffers wait for Start.
    m_bOpened = true;
    return true;
}

// Fills buffer k with the next source frames and advances current; false means there is nothing to
// write. With 1000-frame buffers and the range 0 to 2500, the third buffer finds 500 frames left.
// Without loop it ends in silence and the next call returns false; with loop it takes 500 more
// from the start and current becomes 500.
bool TMMESoundOutput::FillBuffer(Shared& s, int k) {
    TWaveData* buffer = s.buffers[static_cast<std::size_t>(k)].get();
    if (buffer == nullptr || s.source == nullptr) return false;
    const std::int32_t length = s.bufferFrames;
    const std::int32_t rest = s.end - s.current;
    if (rest <= 0 && !s.loop) return false;
    std::uint8_t* data = buffer->GetData();
    const std::uint32_t frameBytes = buffer->FramesToBytes(1);
    if (rest >= length) {
        if (!s.source->ReadFrames(data, static_cast<std::uint32_t>(s.current), static_cast<std::uint32_t>(length), 2))
            return false;
        s.current += length;
        return true;
    }
    // Silence first, so the part that the remaining frames do not reach plays as silence when
    // there is no loop.
    buffer->Silence();
    if (rest > 0) {
        if (!s.source->ReadFrames(data, static_cast<std::uint32_t>(s.current), static_cast<std::uint32_t>(rest), 2))
            return false;
        s.current += rest;
    }
    if (s.loop) {
        // The rest of the buffer from the loop's start (the range is at
        // least one buffer long).
        const std::int32_t more = length - std::max(rest, 0);
        if (!s.source->ReadFrames(data + static_cast<std::size_t>(std::max(rest, 0)) * frameBytes,
                                  static_cast<std::uint32_t>(s.start), static_cast<std::uint32_t>(more), 2))
            return false;
        // Play refuses a loop shorter than one buffer, so start + more never passes end and one
        // wrap is enough.
        s.current = s.start + more;
    }
    return true;
}

// Decodes before taking the lock, so the device's thread waits only for the move. Buffer k must
// not be in the queue already; callers pass only buffers whose done flag is true.
void TMMESoundOutput::WriteBuffer(Shared& s, int k) {
    const TWaveData& buffer = *s.buffers[static_cast<std::size_t>(k)];
    const int bytes = buffer.GetBytesPerSample();
    const std::size_t count = buffer.GetDataSize() / static_cast<std::size_t>(std::max(bytes, 1));
    std::vector<std::int32_t> samples(count);
    DecodePortSamples(buffer.GetData(), count, bytes, samples.data());
    std::lock_guard lock(s.mutex);
    s.written[static_cast<std::size_t>(k)] = std::move(samples);
    s.done[static_cast<std::size_t>(k)] = false;
    s.queue.push_back(k);
}

// Validates the request and queues as many of the 40 buffers as the range fills. It does not set
// playing; that is left to Start.
bool TMMESoundOutput::Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame) {
    Shared& s = *m_Shared;
    if (s.playing) return false;
    if (source == nullptr) return false;
    s.source = source;
    s.loop = loop;
    s.start = startFrame == -1 ? static_cast<std::int32_t>(source->GetPosition()) : startFrame;
    s.end = endFrame == -1 ? static_cast<std::int32_t>(source->GetNumFrames()) : endFrame;
    s.current = s.start;
    if (!m_bOpened || !m_pStream) {
        ShowError("SoundOut - failure opening device for playback");
        return false;
    }
    s.buffers.clear();
    for (int k = 0; k < kBuffers; ++k) {
        auto buffer = std::make_unique<TWaveData>(static_cast<std::uint32_t>(s.bufferFrames), s.format);
        if (buffer->m_bError) return false;
        s.buffers.push_back(std::move(buffer));
    }
    if (s.end <= s.start) return false;
    // Frames are copied as they are: the source must have the port's frame.
    if (s.start < 0 || s.end > static_cast<std::int32_t>(source->GetNumFrames()) ||
        source->GetChannels() != s.format.NumChannels || source->GetBytesPerSample() != s.format.BytesPerSample) {
        platform::Trace("TMMESoundOutput::Play: the source does not match the port's format\n");
        return false;
    }
    if (loop && s.end - s.start < s.bufferFrames) {
        platform::Trace("TMMESoundOutput::Play: a loop shorter than one buffer is refused\n");
        return false;
    }
    // Buffer numbers repeat from one Play to the next, so only the generation tells an old return
    // from a new one.
    ++s.generation;
    {
        std::lock_guard lock(s.mutex);
        s.written.assign(kBuffers, {});
        s.done.assign(kBuffers, true);
        s.queue.clear();
        s.offset = 0;
    }
    // A short source leaves the later buffers unwritten: FillBuffer returns false for them and
    // their done flags stay true.
    for (int k = 0; k < kBuffers; ++k)
        if (FillBuffer(s, k)) WriteBuffer(s, k);
    return true;
}

bool TMMESoundOutput::Start() {
    if (!m_bOpened || !m_pStream) return false;
    if (!m_pStream->Start()) {
        ShowError("SoundIO - Failure Starting output");
        Close();
        return false;
    }
    // OnWomDone refills nothing while this is false. Returns are posted to the window thread, so
    // they are handled after this method has finished there.
    m_Shared->playing = true;
    m_bOutputPlaying = true;
    return true;
}

void TMMESoundOutput::OnWomDone(const std::shared_ptr<Shared>& shared, int k, unsigned generation) {
    Shared& s = *shared;
    if (!s.playing || generation != s.generation || k < 0 || k >= kBuffers) return;
    if (s.buffers.size() != kBuffers || !s.buffers[static_cast<std::size_t>(k)]) return;
    {
        std::lock_guard lock(s.mutex);
        // Skips a return for a buffer that has been written again and is waiting in the queue.
        if (!s.done[static_cast<std::size_t>(k)]) return;
        if (std::all_of(s.done.begin(), s.done.end(), [](bool d) { return d; })) {
            s.playing = false;  // everything played; nothing more is written
            return;
        }
    }
    // Once the source is used up FillBuffer returns false and the buffer stays done; the return
    // that finds all of them done ends playback above.
    if (FillBuffer(s, k)) WriteBuffer(s, k);
}
