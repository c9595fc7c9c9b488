/*
 * Lists the sound backend's hardware devices as records, lets a caller pick one with a format, and
 * moves samples between that device and the program through one shared port. Open selects a
 * record, PrepareInput or Play arms a direction, and Start then opens and runs the streams for the
 * armed directions. Captured blocks go through ProcessInput into the ring and, if one was given,
 * into a recording; FillOutput pulls the playing source's frames for the device. The device
 * callbacks share the stop flag, the play position and the frame count with the caller as atomics.
 * Their buffers and the source are replaced only while no stream exists, so PrepareInput and Play
 * refuse a running port.
 */
#include "engine/ASIOSoundPort.h"

#include "engine/DecimationFilter.h"
#include "engine/WaveData.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The shared port and its reference count: window thread only.
TASIOSoundPort* g_pASIOSoundPort = nullptr;
// Counts only AddASIOSoundPortReference calls; GetASIOSoundPort creates the port without counting.
std::int32_t g_nASIOPortRefCount = 0;

// Rates the backend is asked about for each device, in rising order; the accepted ones keep that
// order in the record.
constexpr double kProbeRates[13] = {8000, 11025, 12000, 16000, 22050, 24000, 32000,
                                    44100, 48000, 88200, 96000, 176400, 192000};
// Stand in for the rate list of a device that accepted none of the probed rates, so that its entry
// still offers rates.
constexpr double kDefaultRates[5] = {44100, 48000, 88200, 96000, 192000};

}  // namespace

// Enumerates at once, so the record table can be read before any Open.
TASIOSoundPort::TASIOSoundPort() : m_Records(new ASIODeviceRecord[kMaxRecords]) { EnumerateASIODevices(); }

TASIOSoundPort::~TASIOSoundPort() { Close(); }

// Returns null outside the filled part of the table, which also covers -1 for no selection. The
// pointer leads into the port's own table: a new enumeration rewrites what it points to, and
// deleting the port ends its life.
const ASIODeviceRecord* TASIOSoundPort::Record(std::int32_t index) const {
    if (index < 0 || index >= m_nRecords) return nullptr;
    return &m_Records[static_cast<std::size_t>(index)];
}

// Rebuilds the table from index 0, so indices kept from an earlier enumeration may name other
// devices afterwards.
void TASIOSoundPort::EnumerateASIODevices() {
    for (int i = 0; i < kMaxRecords; ++i) m_Records[static_cast<std::size_t>(i)] = ASIODeviceRecord{};
    m_nRecords = 0;
    platform::SoundBackend& backend = platform::GetSoundBackend();
    const auto devices = backend.Devices();
    for (std::size_t dev = 0; dev < devices.size() && m_nRecords < kMaxRecords; ++dev) {
        const platform::SoundDeviceInfo& info = devices[dev];
        if (!info.hardware) continue;
        ASIODeviceRecord r;
        r.driverName = info.name.substr(0, 255);
        const SoundDeviceKind kind = DriverDeviceKind(r.driverName);
        r.displayName = kind.shownName;
        r.daq = kind.ultrasonicDAQ;
        r.generation = kind.generation;
        r.inputChannels = info.inputChannels;
        r.outputChannels = info.outputChannels;
        // Devices that are not hardware are skipped and stereo pairs add entries, so a record's
        // index differs from the backend's; this keeps the backend's own index for opening the
        // stream.
        r.platformDevice = static_cast<int>(dev);
        bool failed = false;
        const bool input = r.inputChannels > 0;
        // Probes the input side when there is one, otherwise the output side, with at most two
        // channels and at least one, at 3 bytes a sample.
        const int channels = std::min(2, input ? r.inputChannels : r.outputChannels);
        for (double rate : kProbeRates) {
            platform::SoundStreamFormat f{static_cast<std::int32_t>(rate), std::max(1, channels), 3};
            if (backend.IsFormatSupported(static_cast<int>(dev), input, f)) r.rates[r.rateCount++] = rate;
        }
        // A generation 2 device that accepts exactly one probed rate is treated as failed: it
        // stays in the table but is marked invalid, so Open refuses it and its name is returned
        // empty.
        if (kind.generation == 2 && r.rateCount == 1) {
            r.daq = false;
            r.generation = 0;
            failed = true;
        }
        if (r.rateCount == 0) {
            for (double rate : kDefaultRates) r.rates[r.rateCount++] = rate;
        }
        r.valid = !failed && (r.inputChannels > 0 || r.outputChannels > 0);
        // Remembers where the whole device's entry went, because its name gets a suffix only once
        // the pairs are known.
        const int first = m_nRecords;
        m_Records[static_cast<std::size_t>(m_nRecords++)] = r;
        // Stereo pairs of a many-channel device, each its own entry.
        const int pairsIn = r.inputChannels >= 3 ? r.inputChannels / 2 : 0;
        // Fewer than three channels give no pairs. With 8 inputs and 4 outputs there are 4 input
        // and 2 output pairs, so m is 4: the first entry becomes (1/2), and copies follow for
        // (3/4), (5/6) and (7/8) at offsets 2, 4 and 6. The last two lie beyond the output pairs
        // and offer inputs only.
        const int pairsOut = r.outputChannels >= 3 ? r.outputChannels / 2 : 0;
        const int m = std::max(pairsIn, pairsOut);
        if (m > 0) {
            // Starts at 1 because the first entry already serves the first pair. The table limit
            // is checked here too, since one device can fill the remaining entries.
            for (int k = 1; k < m && m_nRecords < kMaxRecords; ++k) {
                ASIODeviceRecord copy = r;
                if (k >= pairsIn) copy.inputChannels = 0;
                if (k >= pairsOut) copy.outputChannels = 0;
                copy.channelOffset = 2 * k;
                copy.displayName += " (" + std::to_string(2 * k + 1) + "/" + std::to_string(2 * k + 2) + ")";
                m_Records[static_cast<std::size_t>(m_nRecords++)] = copy;
            }
            m_Records[static_cast<std::size_t>(first)].displayName += " (1/2)";
        }
    }
}

// Judges the format against the selected record's stored rates and device kind, without asking the
// backend; false while nothing is selected.
bool TASIOSoundPort::IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample) const {
    const ASIODeviceRecord* r = Record(m_nSelected);
    if (r == nullptr) return false;
    SoundDeviceKind kind;
    kind.ultrasonicDAQ = r->daq;
    kind.generation = r->generation;
    return InputFormatAccepted(kind, PORT_ASIO, rate, bytesPerSample, r->rates, r->rateCount);
}

// Stores the format and its decimation even when it returns false; the result only tells whether
// the selected record accepts the format.
bool TASIOSoundPort::SetFormat(const SampleFormat& format) {
    m_Format = format;
    m_bFormatSet = true;
    m_nDecimationFactor = 1;
    m_nFirLength = 99;
    if (format.SamplingRate > 0 && format.SamplingRate < 48000) {
        // Integer division picks the factor that brings the device rate near 48000: 8000 Hz gives
        // 6 and a device at 48000, 11025 Hz gives 4 and a device at 44100. For 32000 Hz the result
        // is 1, so nothing is decimated.
        m_nDecimationFactor = std::max<std::int32_t>(1, 48000 / format.SamplingRate);
        m_nFirLength = GetDecimationFilterLength(m_nDecimationFactor);
    }
    return IsFormatSupported(format.SamplingRate, format.BytesPerSample);
}

// Selects a record for one direction, 2 for input and any other value for output, and leaves the
// other direction's record alone. No stream is opened here; that waits for Start.
bool TASIOSoundPort::Open(const SampleFormat& format, std::int32_t deviceIndex, std::uint16_t direction) {
    SetFormat(format);
    if (deviceIndex > kMaxRecords - 1) return false;
    const std::int32_t inputRecord = direction == 2 ? deviceIndex : m_nInputRecord;
    const std::int32_t outputRecord = direction == 2 ? m_nOutputRecord : deviceIndex;
    const ASIODeviceRecord* in = Record(inputRecord);
    // Entries made from one device share its driver name, so capturing on pair 1/2 while playing
    // on pair 3/4 passes this check.
    const ASIODeviceRecord* out = Record(outputRecord);
    // One driver at a time; a refused direction keeps its former record.
    if (in && out && in->driverName != out->driverName) return false;
    m_nInputRecord = inputRecord;
    m_nOutputRecord = outputRecord;
    // A negative index clears this direction's record and unloads the driver, so Start and
    // PrepareInput refuse until a later Open succeeds.
    if (deviceIndex < 0) {
        m_bDriverLoaded = false;
        return false;
    }
    m_nSelected = deviceIndex;
    const ASIODeviceRecord* r = Record(deviceIndex);
    if (r == nullptr || !r->valid) {
        m_bDriverLoaded = false;
        return false;
    }
    if (r->inputChannels == 0 && r->outputChannels == 0) {
        m_nSelected = -1;
        return false;
    }
    // Armed directions are forgotten only when no driver was loaded. Opening the second direction
    // of a loaded driver must keep what PrepareInput or Play armed for the first.
    if (!m_bDriverLoaded) m_nDirectionFlags = 0;
    m_bDriverLoaded = true;
    // Lets the next Start build new streams instead of returning early.
    m_bStarted = false;
    SetFormat(format);
    return true;
}

// Arms capture and sizes its buffers from the format, so it must follow Open and precede Start.
// The recording and trigger are kept as plain pointers that the capture callback uses, so they
// must outlive the stream.
bool TASIOSoundPort::PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger) {
    if (!m_bDriverLoaded) return false;
    if (m_pStream || m_pOutStream) return false;  // buffers change only while stopped
    m_pRecording = recording;
    m_pTrigger = trigger;
    m_nDirectionFlags |= 2;
    // When decimating, the buffer length is a quarter of the output rate but counts device frames:
    // 2000 frames for 8000 Hz, where the device runs at 48000.
    m_nBufferFrames = m_nDecimationFactor > 1 ? m_Format.SamplingRate / 4
                                              : NominalInputBufferFrames(m_Format.SamplingRate, blockSize);
    m_Ring.Build(InputRingFrames(m_nBufferFrames, m_Format.SamplingRate, m_nDecimationFactor, blockSize));
    return true;
}

// Arms playback of the frames from first up to but not including last; Start sets it going. A
// startFrame of -1 means the source's current position and an endFrame of -1 its end, so a
// 48000-frame source at position 12000 plays 12000 to 48000.
bool TASIOSoundPort::Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame) {
    if (source == nullptr) return false;
    if (m_pStream || m_pOutStream) {
        platform::Trace("TASIOSoundPort::Play: refused while the device runs\n");
        return false;
    }
    const auto frames = static_cast<std::int64_t>(source->GetNumFrames());
    const std::int64_t first = startFrame == -1 ? static_cast<std::int64_t>(source->GetPosition()) : startFrame;
    const std::int64_t last = endFrame == -1 ? frames : endFrame;
    // An empty range is refused as well, which FillOutput relies on: in a loop of no frames it
    // would never advance.
    if (first < 0 || last > frames || last <= first) {
        platform::TraceF("TASIOSoundPort::Play: frames %lld to %lld of %lld cannot be played\n",
                         static_cast<long long>(first), static_cast<long long>(last), static_cast<long long>(frames));
        return false;
    }
    m_pSource = source;
    m_bLoop = loop;
    m_nPlayStart = static_cast<std::int32_t>(first);
    m_nPlayEnd = static_cast<std::int32_t>(last);
    m_nCurrent.store(m_nPlayStart, std::memory_order_release);
    m_nDirectionFlags |= 1;
    return true;
}

// A loop counts as playing for as long as its stream exists and output is armed. Otherwise playing
// ends when the position reaches the end frame.
bool TASIOSoundPort::IsPlaying() const {
    if (!m_pOutStream || (m_nDirectionFlags & 1) == 0) return false;
    return m_bLoop || GetPlayPosition() < m_nPlayEnd;
}

// Falls back to the last selected record when the direction has no valid record of its own.
const ASIODeviceRecord* TASIOSoundPort::DirectionRecord(std::uint16_t direction) const {
    const std::int32_t index = direction == 2 ? m_nInputRecord : m_nOutputRecord;
    const ASIODeviceRecord* r = Record(index);
    return r != nullptr && r->valid ? r : Record(m_nSelected);
}

// FillOutput reads and decodes the source by the port's channel and byte counts, so a source with
// other counts would be misread.
bool TASIOSoundPort::SourceFitsFormat() const {
    return m_pSource != nullptr && m_pSource->GetChannels() == m_Format.NumChannels &&
           m_pSource->GetBytesPerSample() == m_Format.BytesPerSample;
}

bool TASIOSoundPort::Start() {
    if (!m_bDriverLoaded) return false;
    if (m_bStarted) return true;
    const bool input = (m_nDirectionFlags & 2) != 0;
    const bool output = (m_nDirectionFlags & 1) != 0;
    const ASIODeviceRecord* in = input ? DirectionRecord(2) : nullptr;
    const ASIODeviceRecord* out = output ? DirectionRecord(1) : nullptr;
    if ((!input && !output) || (input && in == nullptr) || (output && out == nullptr)) return false;
    if (output && !SourceFitsFormat()) {
        platform::Trace("TASIOSoundPort::Start: the source does not match the port's format\n");
        return false;
    }
    m_pStream.reset();
    m_pOutStream.reset();
    // Must be cleared before the streams run, since the callbacks drop input and play silence
    // while it is set.
    m_bStopping = false;
    m_nTotalFrames.store(0, std::memory_order_release);
    // Both streams are opened before either is started, and the first failure skips the rest. The
    // branch below then drops both, so a failed Start never leaves one direction running.
    if ((input && !StartInput(*in)) || (output && !StartOutput(*out)) || (m_pStream && !m_pStream->Start()) ||
        (m_pOutStream && !m_pOutStream->Start())) {
        m_bStopping = true;
        m_pStream.reset();
        m_pOutStream.reset();
        return false;
    }
    m_bStarted = true;
    return true;
}

bool TASIOSoundPort::StartInput(const ASIODeviceRecord& record) {
    const std::int32_t factor = m_nDecimationFactor;
    const int channels = m_Format.NumChannels;
    const int offset = std::max(0, record.channelOffset);
    // The device runs at the format's rate times the factor; below 48000 Hz
    // every factor-th frame of the low-passed signal is kept. A stereo-pair
    // entry opens the channels up to its pair and keeps the pair.
    platform::SoundStreamFormat format{m_Format.SamplingRate * factor, offset + channels, m_Format.BytesPerSample};
    // Used as it stands only without decimation; the branch below replaces it.
    std::int32_t frames = std::min(m_nBufferFrames, 8192);
    m_pFirHistory.reset();
    m_pJoined.reset();
    m_pWork.reset();
    if (factor > 1) {
        // A whole number of output frames per buffer, and no more than B
        // frames, so that the buffer fits behind the history.
        frames = m_nBufferFrames / factor * factor;
        // ProcessInput takes the next history from a single buffer, so a buffer must hold at least
        // the filter's length.
        if (frames < m_nFirLength || frames <= 0) {
            platform::TraceF("TASIOSoundPort::Start: %d frames a buffer do not fit the filter\n", frames);
            return false;
        }
        const auto fir = static_cast<std::uint32_t>(m_nFirLength);
        m_pFirHistory = std::make_unique<TWaveData>(fir, m_Format);
        m_pJoined = std::make_unique<TWaveData>(fir + static_cast<std::uint32_t>(m_nBufferFrames), m_Format);
        if (m_pFirHistory->m_bError || m_pJoined->m_bError) return false;
        m_pJoined->MakeLowPassFIR(static_cast<std::uint32_t>(factor));
        // Sized here so that the callback need not allocate; ProcessInput gives up a block that
        // would not fit.
        m_Decimated.assign(static_cast<std::size_t>(frames / factor) * static_cast<std::size_t>(channels), 0);
    } else if (frames <= 0) {
        return false;
    } else if (m_pRecording != nullptr) {
        m_pWork = std::make_unique<TWaveData>(static_cast<std::uint32_t>(frames), m_Format);
        if (m_pWork->m_bError) return false;
    }
    m_nDeviceFrames = frames;
    // Needed only when the wanted pair is not the first; otherwise the device's samples are passed
    // on directly.
    m_Picked.assign(offset > 0 ? static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) : 0, 0);
    // The device's callback thread.
    const int streamChannels = format.channels;
    // For the pair at offset 2 the stream carries 4 channels, and output sample c of frame f is
    // taken from f * 4 + 2 + c. Calls longer than one device buffer are split, because m_Picked
    // holds no more than that.
    auto capture = [this, offset, channels, streamChannels, frames](const std::int32_t* samples, int count) {
        if (m_bStopping.load(std::memory_order_acquire)) return;
        if (offset == 0) {
            ProcessInput(samples, count);
            return;
        }
        // The pair's channels, a device buffer at a time.
        for (int done = 0; done < count;) {
            const int n = std::min(count - done, frames);
            for (int f = 0; f < n; ++f)
                for (int c = 0; c < channels; ++c)
                    m_Picked[static_cast<std::size_t>(f) * channels + c] =
                        samples[static_cast<std::size_t>(done + f) * streamChannels + offset + c];
            ProcessInput(m_Picked.data(), n);
            done += n;
        }
    };
    return platform::GetSoundBackend().Open(record.platformDevice, true, format, frames, capture, {}, m_pStream) ==
           platform::SoundOpenOk;
}

bool TASIOSoundPort::StartOutput(const ASIODeviceRecord& record) {
    // Playback runs at the format's own rate: the source's frames are played
    // one for one, so a capture's decimation must not speed them up.
    const int offset = std::max(0, record.channelOffset);
    platform::SoundStreamFormat format{m_Format.SamplingRate, offset + m_Format.NumChannels, m_Format.BytesPerSample};
    // Also the block size for reading the source; FillOutput copes with longer requests by going
    // round its loop.
    const std::int32_t frames = std::min<std::int32_t>(NominalInputBufferFrames(m_Format.SamplingRate, 8192), 4096);
    m_pOutBlock = std::make_unique<TWaveData>(static_cast<std::uint32_t>(frames), m_Format);
    if (m_pOutBlock->m_bError) return false;
    const int streamChannels = format.channels;
    auto playback = [this, streamChannels, offset](std::int32_t* out, int count) {
        FillOutput(out, count, streamChannels, offset);
    };
    return platform::GetSoundBackend().Open(record.platformDevice, false, format, frames, {}, playback,
                                            m_pOutStream) == platform::SoundOpenOk;
}

// Runs on the device's callback thread. Without decimation the samples go straight to the ring;
// otherwise they are filtered and thinned first. The frame total counts frames at the format's
// rate in both cases.
void TASIOSoundPort::ProcessInput(const std::int32_t* samples, int frames) {
    const int channels = m_Format.NumChannels;
    const int bytes = m_Format.BytesPerSample;
    const std::int32_t factor = m_nDecimationFactor;
    if (factor <= 1 || !m_pJoined || !m_pFirHistory) {
        m_Ring.Write(samples, frames, channels);
        m_nTotalFrames.fetch_add(frames, std::memory_order_acq_rel);
        if (m_pRecording != nullptr && m_pWork) {
            // The recording takes no more than the work block holds, so encoding cannot run past
            // its end.
            const auto n = std::min(static_cast<std::uint32_t>(std::max(frames, 0)), m_pWork->GetNumFrames());
            EncodePortSamples(samples, static_cast<std::size_t>(n) * static_cast<std::size_t>(channels), bytes,
                              m_pWork->GetData());
            RecordInputBlock(*m_pRecording, m_pTrigger, *m_pWork, n, TriggerGateIdle::Open);
        }
        return;
    }
    const std::size_t frameBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(bytes);
    const auto fir = static_cast<std::size_t>(m_nFirLength);
    // A buffer larger than B, or shorter than the filter, does not fit.
    if (frames > m_nBufferFrames || static_cast<std::size_t>(frames) < fir) return;
    std::uint8_t* joined = m_pJoined->GetData();
    std::uint8_t* history = m_pFirHistory->GetData();
    // Joined: the history, then the new buffer; the history becomes the new
    // buffer's last FIR-length frames.
    std::copy(history, history + fir * frameBytes, joined);
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    std::uint8_t* out = joined + fir * frameBytes;
    EncodePortSamples(samples, count, bytes, out);
    // Saved before Decimate works on the joined block, so the next buffer continues from
    // unfiltered samples and the filter sees no gap between buffers.
    std::copy(out + (static_cast<std::size_t>(frames) - fir) * frameBytes, out + static_cast<std::size_t>(frames) * frameBytes,
              history);
    m_pJoined->Decimate(static_cast<std::uint32_t>(factor));
    const int kept = frames / factor;
    const std::size_t keptSamples = static_cast<std::size_t>(kept) * static_cast<std::size_t>(channels);
    if (m_Decimated.size() < keptSamples) return;
    // Decimate leaves the kept frames at the start of the joined block, so they are read from
    // there, and the recording below takes the same block.
    DecodePortSamples(joined, keptSamples, bytes, m_Decimated.data());
    m_Ring.Write(m_Decimated.data(), kept, channels);
    m_nTotalFrames.fetch_add(kept, std::memory_order_acq_rel);
    if (m_pRecording != nullptr)
        RecordInputBlock(*m_pRecording, m_pTrigger, *m_pJoined, static_cast<std::uint32_t>(kept), TriggerGateIdle::Open);
}

void TASIOSoundPort::FillOutput(std::int32_t* out, int frames, int streamChannels, int offset) {
    // Silence comes first, so every early exit, the channels outside the pair and the part after
    // the source's end need no further work.
    std::fill(out, out + static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(streamChannels), 0);
    if (m_bStopping.load(std::memory_order_acquire) || m_pSource == nullptr || !m_pOutBlock) return;
    const int channels = m_Format.NumChannels;
    const int bytes = m_Format.BytesPerSample;
    const auto blockFrames = static_cast<std::int32_t>(m_pOutBlock->GetNumFrames());
    std::uint8_t* block = m_pOutBlock->GetData();
    std::int32_t current = m_nCurrent.load(std::memory_order_acquire);
    for (int done = 0; done < frames;) {
        // Past the end: silence, or the loop's start again.
        if (current >= m_nPlayEnd) {
            if (!m_bLoop) break;
            current = m_nPlayStart;
        }
        // Takes the least of what the device still wants, what is left before the end and what the
        // block holds. With a loop from 1000 to 1500, position 1400 and 256 frames wanted, the
        // first pass copies 100, the next wraps to 1000 and copies 156 if the block is that large,
        // and the position ends at 1156.
        const std::int32_t n = std::min({frames - done, m_nPlayEnd - current, blockFrames});
        if (!m_pSource->ReadFrames(block, static_cast<std::uint32_t>(current),
                                   static_cast<std::uint32_t>(n), 2))
            break;
        for (std::int32_t f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c)
                out[static_cast<std::size_t>(done + f) * streamChannels + offset + c] = DecodePortSample(
                    block + (static_cast<std::size_t>(f) * channels + c) * static_cast<std::size_t>(bytes), bytes);
        done += n;
        current += n;
    }
    // Published once per callback, so the position seen by other threads moves in steps of a
    // device buffer.
    m_nCurrent.store(current, std::memory_order_release);
}

void TASIOSoundPort::Stop() {
    // Set before the streams go, so callbacks still running during the teardown do no more work.
    m_bStopping = true;
    m_pStream.reset();  // joins the callback threads
    m_pOutStream.reset();
    m_nDirectionFlags = 0;
}

// The destructor depends on this: the callbacks hold the port's address, so the streams must be
// gone before its members are.
void TASIOSoundPort::Close() {
    Stop();
    m_bStarted = false;
    m_bFormatSet = false;
    m_bDriverLoaded = false;
}

TASIOSoundPort* GetASIOSoundPort() {
    if (g_pASIOSoundPort == nullptr) g_pASIOSoundPort = new TASIOSoundPort();
    return g_pASIOSoundPort;
}

void AddASIOSoundPortReference() {
    // Creates the port first, so a counted reference always has a port behind it.
    GetASIOSoundPort();
    ++g_nASIOPortRefCount;
}

void ReleaseASIOSoundPort() {
    // The last reference deletes the port, and so does a release without one, which covers a port
    // made by GetASIOSoundPort alone. Resetting the count keeps extra releases from driving it
    // below zero.
    if (g_nASIOPortRefCount-- <= 1) {
        delete g_pASIOSoundPort;
        g_pASIOSoundPort = nullptr;
        g_nASIOPortRefCount = 0;
    }
}

std::int32_t GetASIODeviceCount() {
    TASIOSoundPort* port = GetASIOSoundPort();
    // The list is refreshed only while no driver is loaded, because the open directions are
    // remembered as indices into it.
    if (!port->IsDriverLoaded()) port->EnumerateASIODevices();
    return port->GetRecordCount();
}

bool ASIODeviceHasInputs(std::int32_t index) {
    const ASIODeviceRecord* r = GetASIOSoundPort()->Record(index);
    return r != nullptr && r->valid && r->inputChannels > 0;
}

// Gives the display name, with its pair suffix where there is one, not the driver name; empty for
// an invalid or absent entry.
std::string GetASIODeviceName(std::int32_t index) {
    if (index > TASIOSoundPort::kMaxRecords - 1) return {};
    const ASIODeviceRecord* r = GetASIOSoundPort()->Record(index);
    return (r != nullptr && r->valid) ? r->displayName : std::string{};
}
