#include "engine/ASIOSoundPort.h"

#include "engine/DecimationFilter.h"
#include "engine/WaveData.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

// The shared port and its reference count: window thread only.
TASIOSoundPort* g_pASIOSoundPort = nullptr;
std::int32_t g_nASIOPortRefCount = 0;

constexpr double kProbeRates[13] = {8000, 11025, 12000, 16000, 22050, 24000, 32000,
                                    44100, 48000, 88200, 96000, 176400, 192000};
constexpr double kDefaultRates[5] = {44100, 48000, 88200, 96000, 192000};

}  // namespace

TASIOSoundPort::TASIOSoundPort() : m_Records(new ASIODeviceRecord[kMaxRecords]) { EnumerateASIODevices(); }

TASIOSoundPort::~TASIOSoundPort() { Close(); }

const ASIODeviceRecord* TASIOSoundPort::Record(std::int32_t index) const {
    if (index < 0 || index >= m_nRecords) return nullptr;
    return &m_Records[static_cast<std::size_t>(index)];
}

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
        r.platformDevice = static_cast<int>(dev);
        bool failed = false;
        const bool input = r.inputChannels > 0;
        const int channels = std::min(2, input ? r.inputChannels : r.outputChannels);
        for (double rate : kProbeRates) {
            platform::SoundStreamFormat f{static_cast<std::int32_t>(rate), std::max(1, channels), 3};
            if (backend.IsFormatSupported(static_cast<int>(dev), input, f)) r.rates[r.rateCount++] = rate;
        }
        if (r.driverName.find("Signal UAC2") != std::string::npos && r.rateCount == 1) {
            r.daq = false;
            r.generation = 0;
            failed = true;
        }
        if (r.rateCount == 0) {
            for (double rate : kDefaultRates) r.rates[r.rateCount++] = rate;
        }
        r.valid = !failed && (r.inputChannels > 0 || r.outputChannels > 0);
        const int first = m_nRecords;
        m_Records[static_cast<std::size_t>(m_nRecords++)] = r;
        // Stereo pairs of a many-channel device, each its own entry.
        const int pairsIn = r.inputChannels >= 3 ? r.inputChannels / 2 : 0;
        const int pairsOut = r.outputChannels >= 3 ? r.outputChannels / 2 : 0;
        const int m = std::max(pairsIn, pairsOut);
        if (m > 0) {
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

bool TASIOSoundPort::IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample) const {
    const ASIODeviceRecord* r = Record(m_nSelected);
    if (r == nullptr) return false;
    SoundDeviceKind kind;
    kind.ultrasonicDAQ = r->daq;
    kind.generation = r->generation;
    return InputFormatAccepted(kind, PORT_ASIO, rate, bytesPerSample, r->rates, r->rateCount);
}

bool TASIOSoundPort::SetFormat(const SampleFormat& format) {
    m_Format = format;
    m_bFormatSet = true;
    m_nDecimationFactor = 1;
    m_nFirLength = 99;
    if (format.SamplingRate > 0 && format.SamplingRate < 48000) {
        m_nDecimationFactor = std::max<std::int32_t>(1, 48000 / format.SamplingRate);
        m_nFirLength = GetDecimationFilterLength(m_nDecimationFactor);
    }
    return IsFormatSupported(format.SamplingRate, format.BytesPerSample);
}

bool TASIOSoundPort::Open(const SampleFormat& format, std::int32_t deviceIndex, std::uint16_t direction) {
    SetFormat(format);
    if (deviceIndex > kMaxRecords - 1) return false;
    if (direction == 2) m_nInputRecord = deviceIndex;
    else m_nOutputRecord = deviceIndex;
    const ASIODeviceRecord* in = Record(m_nInputRecord);
    const ASIODeviceRecord* out = Record(m_nOutputRecord);
    if (in && out && in->driverName != out->driverName) return false;  // one driver at a time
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
    if (!m_bDriverLoaded) m_nDirectionFlags = 0;
    m_bDriverLoaded = true;
    m_bStarted = false;
    SetFormat(format);
    return true;
}

bool TASIOSoundPort::PrepareInput(std::int32_t blockSize) {
    if (!m_bDriverLoaded) return false;
    m_nDirectionFlags |= 2;
    m_nBufferFrames = m_nDecimationFactor > 1 ? m_Format.SamplingRate / 4
                                              : NominalInputBufferFrames(m_Format.SamplingRate, blockSize);
    m_Ring.Build(InputRingFrames(m_nBufferFrames, m_Format.SamplingRate, m_nDecimationFactor, blockSize));
    return true;
}

bool TASIOSoundPort::Start() {
    if (!m_bDriverLoaded) return false;
    if (m_bStarted) return true;
    const ASIODeviceRecord* r = Record(m_nSelected);
    if (r == nullptr) return false;
    if ((m_nDirectionFlags & 2) == 0) return false;  // only capture runs on this port here
    m_pStream.reset();
    m_bStopping = false;
    const std::int32_t factor = m_nDecimationFactor;
    // The device runs at the format's rate times the factor; below 48000 Hz
    // every factor-th frame of the low-passed signal is kept.
    platform::SoundStreamFormat format{m_Format.SamplingRate * factor, m_Format.NumChannels, m_Format.BytesPerSample};
    std::int32_t frames = std::min(m_nBufferFrames, 8192);
    m_pFirHistory.reset();
    m_pJoined.reset();
    if (factor > 1) {
        // A whole number of output frames per buffer, and no more than B
        // frames, so that the buffer fits behind the history.
        frames = m_nBufferFrames / factor * factor;
        if (frames < m_nFirLength || frames <= 0) {
            platform::TraceF("TASIOSoundPort::Start: %d frames a buffer do not fit the filter\n", frames);
            m_bStopping = true;
            return false;
        }
        const auto fir = static_cast<std::uint32_t>(m_nFirLength);
        m_pFirHistory = std::make_unique<TWaveData>(fir, m_Format);
        m_pJoined = std::make_unique<TWaveData>(fir + static_cast<std::uint32_t>(m_nBufferFrames), m_Format);
        if (m_pFirHistory->m_bError || m_pJoined->m_bError) {
            m_pFirHistory.reset();
            m_pJoined.reset();
            m_bStopping = true;
            return false;
        }
        m_pJoined->MakeLowPassFIR(static_cast<std::uint32_t>(factor));
        m_Decimated.assign(static_cast<std::size_t>(frames / factor) * static_cast<std::size_t>(m_Format.NumChannels), 0);
    }
    m_nDeviceFrames = frames;
    m_nTotalFrames.store(0, std::memory_order_release);
    // The device's callback thread.
    auto capture = [this](const std::int32_t* samples, int count) {
        if (m_bStopping.load(std::memory_order_acquire)) return;
        ProcessInput(samples, count);
    };
    if (platform::GetSoundBackend().Open(r->platformDevice, true, format, frames, capture, {}, m_pStream) !=
        platform::SoundOpenOk) {
        m_bStopping = true;
        return false;
    }
    if (!m_pStream->Start()) {
        m_bStopping = true;
        m_pStream.reset();
        return false;
    }
    m_bStarted = true;
    return true;
}

namespace {

std::int32_t LoadSample(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    const int unused = 32 - 8 * bytes;
    return static_cast<std::int32_t>(v << unused) >> unused;
}

void StoreSample(std::int32_t value, std::uint8_t* p, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

}  // namespace

void TASIOSoundPort::ProcessInput(const std::int32_t* samples, int frames) {
    const int channels = m_Format.NumChannels;
    const std::int32_t factor = m_nDecimationFactor;
    if (factor <= 1 || !m_pJoined || !m_pFirHistory) {
        m_Ring.Write(samples, frames, channels);
        m_nTotalFrames.fetch_add(frames, std::memory_order_acq_rel);
        return;
    }
    const int bytes = m_Format.BytesPerSample;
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
    for (std::size_t i = 0; i < count; ++i) StoreSample(samples[i], out + i * static_cast<std::size_t>(bytes), bytes);
    std::copy(out + (static_cast<std::size_t>(frames) - fir) * frameBytes, out + static_cast<std::size_t>(frames) * frameBytes,
              history);
    m_pJoined->Decimate(static_cast<std::uint32_t>(factor));
    const int kept = frames / factor;
    const std::size_t keptSamples = static_cast<std::size_t>(kept) * static_cast<std::size_t>(channels);
    if (m_Decimated.size() < keptSamples) return;
    for (std::size_t i = 0; i < keptSamples; ++i) m_Decimated[i] = LoadSample(joined + i * static_cast<std::size_t>(bytes), bytes);
    m_Ring.Write(m_Decimated.data(), kept, channels);
    m_nTotalFrames.fetch_add(kept, std::memory_order_acq_rel);
}

void TASIOSoundPort::Stop() {
    m_bStopping = true;
    m_pStream.reset();  // joins the callback thread
    m_nDirectionFlags = 0;
}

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
    GetASIOSoundPort();
    ++g_nASIOPortRefCount;
}

void ReleaseASIOSoundPort() {
    if (g_nASIOPortRefCount-- <= 1) {
        delete g_pASIOSoundPort;
        g_pASIOSoundPort = nullptr;
        g_nASIOPortRefCount = 0;
    }
}

std::int32_t GetASIODeviceCount() {
    TASIOSoundPort* port = GetASIOSoundPort();
    if (!port->IsDriverLoaded()) port->EnumerateASIODevices();
    return port->GetRecordCount();
}

bool ASIODeviceHasInputs(std::int32_t index) {
    const ASIODeviceRecord* r = GetASIOSoundPort()->Record(index);
    return r != nullptr && r->valid && r->inputChannels > 0;
}

std::string GetASIODeviceName(std::int32_t index) {
    if (index > TASIOSoundPort::kMaxRecords - 1) return {};
    const ASIODeviceRecord* r = GetASIOSoundPort()->Record(index);
    return (r != nullptr && r->valid) ? r->displayName : std::string{};
}
