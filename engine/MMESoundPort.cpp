#include "engine/MMESoundPort.h"

#include "engine/WaveData.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <algorithm>

namespace {

constexpr const char* kCaption = "Vantorel";

void ShowError(const char* text, platform::MessageBoxIcon icon = platform::MessageBoxIcon::Error) {
    platform::ShowMessageBox(text, kCaption, platform::MessageBoxButtons::Ok, icon);
}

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

// Stores value in the sample's width, little-endian.
void EncodeSample(std::int32_t value, int bytes, std::uint8_t* out) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
}

}  // namespace

TMMESoundPort::TMMESoundPort(std::int32_t deviceIndex, std::uint16_t direction)
    : m_nDirection(direction), m_nDeviceIndex(deviceIndex) {
    const auto devices = platform::GetSoundBackend().Devices();
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const int channels = direction == 2 ? devices[i].inputChannels : devices[i].outputChannels;
        if (channels > 0) m_DeviceMap.push_back(static_cast<int>(i));
    }
    if (m_DeviceMap.empty()) m_nDeviceIndex = -1;
    if (m_nDeviceIndex >= 0 && m_nDeviceIndex < static_cast<std::int32_t>(m_DeviceMap.size()))
        m_Kind = WaveDeviceKind(devices[static_cast<std::size_t>(m_DeviceMap[static_cast<std::size_t>(m_nDeviceIndex)])].name);
}

TMMESoundPort::~TMMESoundPort() { m_pStream.reset(); }

int TMMESoundPort::PlatformDevice() const {
    if (m_nDeviceIndex < 0 || m_DeviceMap.empty()) return -1;
    const auto index = std::min<std::size_t>(static_cast<std::size_t>(m_nDeviceIndex), m_DeviceMap.size() - 1);
    return m_DeviceMap[index];
}

bool TMMESoundPort::SetFormat(const SampleFormat& format) {
    m_Format = format;
    return IsFormatSupported(format.SamplingRate, format.BytesPerSample, format.NumChannels);
}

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
    if (m_nDeviceIndex < 0) return false;
    if (m_bOpened) Close();
    if (!IsFormatSupported(format.SamplingRate, format.BytesPerSample, format.NumChannels)) {
        ShowError("Sound Card not present or sampling rate not supported.");
        return false;
    }
    return OpenStream();
}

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
    std::vector<std::vector<std::int32_t>> buffers;
    std::vector<int> frames;    // frames held by each slot
    std::vector<bool> queued;   // true: free for the device
    int channels = 2;
    int bytesPerSample = 2;
    std::int32_t bufferFrames = 0;
    // Window thread only.
    TInputRing ring;
    bool started = false;
    TWaveData* recording = nullptr;
    TriggerSettings* trigger = nullptr;
    std::int32_t* totalFrames = nullptr;
};

const TInputRing& TMMESoundInput::Ring() const { return m_Shared->ring; }

TMMESoundInput::TMMESoundInput(std::int32_t deviceIndex)
    : TMMESoundPort(deviceIndex, 2), m_Shared(std::make_shared<Shared>()) {
    m_Shared->totalFrames = &m_nTotalFrames;
}

TMMESoundInput::~TMMESoundInput() {
    Close();
    m_Shared->totalFrames = nullptr;
}

void TMMESoundInput::Close() {
    TMMESoundPort::Close();
    m_Shared->started = false;
}

bool TMMESoundInput::OpenStream() {
    const int device = PlatformDevice();
    const std::int32_t frames = NominalInputBufferFrames(m_Format.SamplingRate, 8192);
    platform::SoundStreamFormat format{m_Format.SamplingRate, m_Format.NumChannels, m_Format.BytesPerSample};
    std::weak_ptr<Shared> weak = m_Shared;
    const int channels = m_Format.NumChannels;
    // The device's thread: copy into a free slot and post it.
    auto capture = [weak, channels](const std::int32_t* samples, int count) {
        auto shared = weak.lock();
        if (!shared) return;
        int slot = -1;
        {
            std::lock_guard lock(shared->mutex);
            for (int k = 0; k < kBuffers && slot < 0; ++k)
                if (shared->queued.size() == kBuffers && shared->queued[static_cast<std::size_t>(k)]) slot = k;
            if (slot < 0) return;
            auto& buffer = shared->buffers[static_cast<std::size_t>(slot)];
            const std::size_t n = std::min(buffer.size(), static_cast<std::size_t>(count) * channels);
            std::copy(samples, samples + n, buffer.begin());
            shared->frames[static_cast<std::size_t>(slot)] = count;
            shared->queued[static_cast<std::size_t>(slot)] = false;
        }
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
        m_Shared->channels = m_Format.NumChannels;
        m_Shared->bytesPerSample = m_Format.BytesPerSample;
        m_Shared->bufferFrames = m_nBufferFrames;
        m_Shared->buffers.assign(kBuffers, std::vector<std::int32_t>(
                                               static_cast<std::size_t>(m_nBufferFrames) * m_Format.NumChannels, 0));
        m_Shared->frames.assign(kBuffers, 0);
        m_Shared->queued.assign(kBuffers, false);
    }
    m_Shared->ring.Build(InputRingFrames(m_nBufferFrames, m_Format.SamplingRate, 1, blockSize));
    return true;
}

bool TMMESoundInput::Start() {
    if (!m_bOpened || !m_pStream) return false;
    if (m_bInputStarted) return false;  // tested before any buffer is queued
    m_nTotalFrames = 0;
    {
        std::lock_guard lock(m_Shared->mutex);
        if (m_Shared->buffers.size() != kBuffers) return false;
        m_Shared->queued.assign(kBuffers, true);
    }
    m_Shared->started = true;
    if (!m_pStream->Start()) {
        ShowError("SoundIO - Failure starting input");
        Close();
        return false;
    }
    m_bInputStarted = true;
    return true;
}

void TMMESoundInput::OnWimData(const std::shared_ptr<Shared>& s, int slot) {
    if (slot < 0 || slot >= kBuffers || !s->started) return;
    std::vector<std::int32_t> samples;
    int frames = 0;
    {
        std::lock_guard lock(s->mutex);
        if (s->buffers.size() != kBuffers) return;
        frames = s->frames[static_cast<std::size_t>(slot)];
        // An empty or oversized buffer is dropped and not queued again.
        if (frames <= 0 || frames > s->bufferFrames) return;
        samples.assign(s->buffers[static_cast<std::size_t>(slot)].begin(),
                       s->buffers[static_cast<std::size_t>(slot)].begin() +
                           static_cast<std::ptrdiff_t>(frames) * s->channels);
    }
    if (s->recording != nullptr) {
        std::vector<std::uint8_t> bytes(samples.size() * static_cast<std::size_t>(s->bytesPerSample));
        for (std::size_t i = 0; i < samples.size(); ++i)
            EncodeSample(samples[i], s->bytesPerSample, &bytes[i * static_cast<std::size_t>(s->bytesPerSample)]);
        TriggerSettings* t = s->trigger;
        if (t != nullptr && t->Enable != 0 && t->Mode != 2) {
            TWaveData block(static_cast<std::uint32_t>(frames), s->recording->GetFormat());
            block.AppendSamples(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            s->recording->m_bRecordHold =
                !block.FindTrigger(*t, 0, static_cast<std::uint32_t>(frames), static_cast<std::uint16_t>(t->Channel));
        }
        s->recording->AppendSamples(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    }
    s->ring.Write(samples.data(), frames, s->channels);
    if (s->totalFrames) *s->totalFrames += frames;
    std::lock_guard lock(s->mutex);
    s->queued[static_cast<std::size_t>(slot)] = true;
}

// ------------------------------------------------------------------ output

TMMESoundOutput::TMMESoundOutput(std::int32_t deviceIndex) : TMMESoundPort(deviceIndex, 1) {}

bool TMMESoundOutput::OpenStream() {
    // Playback streams are opened by Play, which is not available in this
    // build; the device is known and the format accepted.
    m_bOpened = true;
    return true;
}

bool TMMESoundOutput::Play(TWaveData*, bool, std::int32_t, std::int32_t) {
    if (m_bOutputPlaying) return false;
    if (!m_bOpened) {
        ShowError("SoundOut - failure opening device for playback");
        return false;
    }
    platform::Trace("TMMESoundOutput::Play: playback is not available\n");
    return false;
}

bool TMMESoundOutput::Start() { return false; }
