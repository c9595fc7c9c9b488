#pragma once
// TASIOSoundPort: the driver port, one for the whole program, shared by every
// PORT_ASIO facade port and counted by reference. Its device records are the
// hardware sound devices (ALSA cards' own devices and the simulated DAQs);
// the device's callback thread writes the input ring. The window thread
// changes buffers and ring only while the device is stopped.

#include "engine/InputRing.h"
#include "engine/SampleFormat.h"
#include "engine/SoundPort.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class SoundStream;
}
class TWaveData;

struct ASIODeviceRecord {
    bool valid = false;
    std::string driverName;
    std::string displayName;
    std::int32_t inputChannels = 0;
    std::int32_t outputChannels = 0;
    double rates[15] = {};
    std::int32_t rateCount = 0;
    bool daq = false;
    std::int16_t generation = 0;
    std::int32_t channelOffset = 0;  // first channel of a stereo-pair entry
    int platformDevice = -1;
};

class TASIOSoundPort {
public:
    static constexpr int kMaxRecords = 256;

    TASIOSoundPort();
    ~TASIOSoundPort();
    TASIOSoundPort(const TASIOSoundPort&) = delete;
    TASIOSoundPort& operator=(const TASIOSoundPort&) = delete;

    // Rebuilds the device records (never more than 256).
    void EnumerateASIODevices();
    std::int32_t GetRecordCount() const { return m_nRecords; }
    const ASIODeviceRecord* Record(std::int32_t index) const;
    bool IsDriverLoaded() const { return m_bDriverLoaded; }

    bool SetFormat(const SampleFormat& format);
    bool Open(const SampleFormat& format, std::int32_t deviceIndex, std::uint16_t direction);
    // recording (may be null) receives the captured frames while the trigger
    // gate is open; trigger (may be null) gates it. Both must outlive the run.
    bool PrepareInput(TWaveData* recording, std::int32_t blockSize, TriggerSettings* trigger);
    // Plays source frames [startFrame, endFrame) once or looped; -1 means the
    // source's position and its frame count. The source must have the
    // port's channels and bytes per sample, must outlive the run, and is read
    // by the device's thread while started. Refused while the device runs.
    bool Play(TWaveData* source, bool loop, std::int32_t startFrame, std::int32_t endFrame);
    // Starts the device in the directions prepared (PrepareInput, Play).
    bool Start();
    // Stops the device; the driver stays loaded.
    void Stop();
    // Stops and unloads.
    void Close();
    bool IsFormatSupported(std::int32_t rate, std::int32_t bytesPerSample) const;
    // Whether a started playback has frames left to play (always, looped).
    bool IsPlaying() const;

    std::int32_t GetDecimationFactor() const { return m_nDecimationFactor; }
    std::int32_t GetFirLength() const { return m_nFirLength; }
    // Frames the device hands over per callback while started (at the
    // device's rate, the format's rate times the decimation factor).
    std::int32_t GetDeviceBufferFrames() const { return m_nDeviceFrames; }
    // Frames put into the ring since the last start. Device thread writes.
    std::int32_t GetTotalFrames() const { return m_nTotalFrames.load(std::memory_order_acquire); }
    // The next source frame to play. Device thread writes.
    std::int32_t GetPlayPosition() const { return m_nCurrent.load(std::memory_order_acquire); }
    const TInputRing& Ring() const { return m_Ring; }
    std::int32_t GetInputBufferFrames() const { return m_nBufferFrames; }
    const SampleFormat& Format() const { return m_Format; }

private:
    // The record a direction (1 output, 2 input) was opened on, else the
    // selected one.
    const ASIODeviceRecord* DirectionRecord(std::uint16_t direction) const;
    bool SourceFitsFormat() const;
    bool StartInput(const ASIODeviceRecord& record);
    bool StartOutput(const ASIODeviceRecord& record);
    // The device's callback thread: one buffer of the device, decimated
    // when the factor is above 1, into the ring and the recording.
    void ProcessInput(const std::int32_t* samples, int frames);
    // The device's callback thread: the next frames of the source into the
    // channels from offset of frames x streamChannels samples.
    void FillOutput(std::int32_t* out, int frames, int streamChannels, int offset);

    std::uint16_t m_nDirectionFlags = 0;  // bit 0 output, bit 1 input
    std::int32_t m_nSelected = -1, m_nInputRecord = -1, m_nOutputRecord = -1;
    SampleFormat m_Format{48000, 2, 4};
    std::unique_ptr<ASIODeviceRecord[]> m_Records;
    std::int32_t m_nRecords = 0;
    bool m_bDriverLoaded = false;
    bool m_bFormatSet = false;
    bool m_bStarted = false;
    // Set by the window thread before the device stops; the callbacks test it.
    std::atomic<bool> m_bStopping{true};
    std::int32_t m_nDecimationFactor = 1;
    std::int32_t m_nFirLength = 99;
    std::int32_t m_nBufferFrames = 0;  // B
    std::int32_t m_nDeviceFrames = 0;  // P, device frames per callback
    std::atomic<std::int32_t> m_nTotalFrames{0};
    // Input, bound by PrepareInput; the window thread changes them only while
    // the device is stopped.
    TWaveData* m_pRecording = nullptr;
    TriggerSettings* m_pTrigger = nullptr;
    // Decimation state, the callback thread's alone while started: the last
    // FIR-length device frames of the previous buffer, and the buffer the
    // filter runs over (history then the new buffer, FIR length + B frames,
    // carrying the low-pass kernel).
    std::unique_ptr<TWaveData> m_pFirHistory;
    std::unique_ptr<TWaveData> m_pJoined;
    std::vector<std::int32_t> m_Decimated;
    // The recording's bytes of one undecimated buffer (device frames).
    std::unique_ptr<TWaveData> m_pWork;
    // The format's channels picked out of a stereo-pair entry's stream.
    std::vector<std::int32_t> m_Picked;
    TInputRing m_Ring;                 // written by the device's callback thread
    std::unique_ptr<platform::SoundStream> m_pStream;
    // Output, set by Play while stopped; the position is the callback's.
    TWaveData* m_pSource = nullptr;
    bool m_bLoop = false;
    std::int32_t m_nPlayStart = 0, m_nPlayEnd = 0;
    std::atomic<std::int32_t> m_nCurrent{0};
    std::unique_ptr<TWaveData> m_pOutBlock;  // one callback's source frames
    std::unique_ptr<platform::SoundStream> m_pOutStream;
};

// The shared port, created on first use; the facade ports hold references.
TASIOSoundPort* GetASIOSoundPort();
void ReleaseASIOSoundPort();  // drops one reference
void AddASIOSoundPortReference();

std::int32_t GetASIODeviceCount();
bool ASIODeviceHasInputs(std::int32_t index);
std::string GetASIODeviceName(std::int32_t index);
