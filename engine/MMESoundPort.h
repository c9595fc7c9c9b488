#pragma once
// TMMESoundPort: the wave-device port. The device's thread copies each
// captured buffer into one of 40 buffers and posts it to the window thread
// (platform::PostToWindowThread), where OnWimData puts it into the ring and
// the recording, as the wave driver's buffer messages do. A buffer that finds
// no free slot is lost, as with a wave driver that ran out of buffers.

#include "engine/AnalysisSettings.h"
#include "engine/InputRing.h"
#include "engine/SampleFormat.h"
#include "engine/SoundPort.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
class SoundStream;
}
class TWaveData;

class TMMESoundPort {
public:
    static constexpr int kBuffers = 40;

    // direction 1 output, 2 input; index -1 when there is no device of that
    // direction.
    TMMESoundPort(std::int32_t deviceIndex, std::uint16_t direction);
    virtual ~TMMESoundPort();
    TMMESoundPort(const TMMESoundPort&) = delete;
    TMMESoundPort& operator=(const TMMESoundPort&) = delete;

    bool SetFormat(const SampleFormat& format);
    bool Open(const SampleFormat& format);
    // Stops and closes the device; no device callback runs after it returns.
    virtual void Close();
    bool IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample, std::int32_t channels) const;

    const std::string& GetDeviceName() const { return m_Kind.shownName; }
    const SoundDeviceKind& Kind() const { return m_Kind; }
    const SampleFormat& Format() const { return m_Format; }

protected:
    // The platform device number of this port's device (wave index mapped).
    int PlatformDevice() const;
    virtual bool OpenStream() = 0;

    SoundDeviceKind m_Kind;
    bool m_bInputStarted = false;
    bool m_bOutputPlaying = false;
    std::uint16_t m_nDirection;
    std::int32_t m_nDeviceIndex;
    SampleFormat m_Format{48000, 2, 2};
    std::vector<int> m_DeviceMap;  // wave index -> platform device
    std::unique_ptr<platform::SoundStream> m_pStream;
    bool m_bOpened = false;
};

class TMMESoundInput final : public TMMESoundPort {
public:
    explicit TMMESoundInput(std::int32_t deviceIndex);
    ~TMMESoundInput() override;

    bool PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger);
    bool Start();
    void Close() override;

    const TInputRing& Ring() const;
    std::int32_t GetInputBufferFrames() const { return m_nBufferFrames; }
    // Frames put into the ring since the last start.
    std::int32_t GetTotalFrames() const;

private:
    struct Shared;
    bool OpenStream() override;
    // Window thread: one buffer from the device.
    static void OnWimData(const std::shared_ptr<Shared>& shared, int slot);

    std::int32_t m_nBufferFrames = 0;  // B
    // The 40 buffers and the ring: filled slots are handed from the device's
    // thread to the window thread under Shared::mutex; the ring has one
    // writer, the window thread.
    std::shared_ptr<Shared> m_Shared;
};

// Output: Play fills and writes up to 40 buffers of the output buffer length
// while the device is held back; Start lets it run. The device's thread takes
// the written buffers in order and posts each finished one to the window
// thread (OnWomDone), which fills and writes it again while there is
// something left to play.
class TMMESoundOutput final : public TMMESoundPort {
public:
    explicit TMMESoundOutput(std::int32_t deviceIndex);
    ~TMMESoundOutput() override;

    // Plays source frames [startFrame, endFrame); -1 means the source's
    // position and its capacity. The source is not owned and must outlive
    // the playback. A loop range shorter than one buffer is refused.
    bool Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame);
    bool Start();
    void Close() override;

    // False again once every written buffer has come back with nothing
    // left to play.
    bool IsPlaying() const;

private:
    struct Shared;
    bool OpenStream() override;
    static bool FillBuffer(Shared& s, int k);
    static void WriteBuffer(Shared& s, int k);
    // Window thread: buffer k came back from the device.
    static void OnWomDone(const std::shared_ptr<Shared>& shared, int k, unsigned generation);

    // Buffers and play position (window thread) and the written buffers the
    // device's thread takes (under Shared::mutex).
    std::shared_ptr<Shared> m_Shared;
};

// Frames in each output buffer at the rate.
std::int32_t OutputBufferFrames(std::int32_t rate);
