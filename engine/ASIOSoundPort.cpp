#include "engine/ASIOSoundPort.h"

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
    if (format.SamplingRate > 0 && format.SamplingRate < 48000)
        m_nDecimationFactor = std::max<std::int32_t>(1, 48000 / format.SamplingRate);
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
    if (m_nDecimationFactor > 1) {
        platform::Trace("TASIOSoundPort::Start: rates below 48000 Hz are not available\n");
        return false;
    }
    m_pStream.reset();
    m_bStopping = false;
    platform::SoundStreamFormat format{m_Format.SamplingRate, m_Format.NumChannels, m_Format.BytesPerSample};
    const int channels = m_Format.NumChannels;
    // The device's callback thread: straight into the ring.
    auto capture = [this, channels](const std::int32_t* samples, int frames) {
        if (m_bStopping.load(std::memory_order_acquire)) return;
        m_Ring.Write(samples, frames, channels);
    };
    const int frames = std::min(m_nBufferFrames, 8192);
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
