#pragma once
// TWaveData: interleaved PCM samples in memory with their SampleFormat, a
// current position, the frames that hold data, per-channel normalisation, and
// the time stamp and metadata that travel with a wave file. The sound ports'
// buffers, the generator's waveform and TWaveFile are built on it.
//
// Frames are counted per channel pair: frame f of a stereo wave is the left
// sample then the right one. Arguments named channel are 0 (left) or 1
// (right); on a one-channel wave channel 1 is taken as channel 0. Only
// ReadFrames and WriteFrames also take 2, both channels.
//
// No internal locking: one thread at a time (the sound ports' buffers on the
// thread that handles the device, every other wave on the window thread).

#include "engine/AnalysisSettings.h"
#include "engine/SampleFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TWaveData {
public:
    // Format 48000 Hz, one channel, two bytes; no sample memory.
    TWaveData();
    // Room for frames frames, zero-filled. m_bError is set (and no memory
    // held) when the memory cannot be had.
    TWaveData(std::uint32_t frames, SampleFormat format);
    virtual ~TWaveData();

    TWaveData(const TWaveData&) = delete;
    TWaveData& operator=(const TWaveData&) = delete;

    std::uint16_t GetChannels() const { return m_Format.NumChannels; }
    std::int32_t GetSampleRate() const { return m_Format.SamplingRate; }
    std::uint16_t GetBytesPerSample() const { return m_Format.BytesPerSample; }
    SampleFormat GetFormat() const { return m_Format; }
    std::uint8_t* GetData() { return m_pData.get(); }
    const std::uint8_t* GetData() const { return m_pData.get(); }
    // Bytes of sample memory: frames x channels x bytes per sample.
    std::uint32_t GetDataSize() const { return m_nDataBytes; }
    // Capacity in frames.
    std::uint32_t GetNumFrames() const { return m_nFrames; }
    // Frames that hold data (the highest position reached by writes).
    std::uint32_t GetDataFrames() const { return m_nDataFrames; }
    std::uint32_t GetPosition() const { return m_nPosition; }

    // Seconds; every division by a rate of 0 gives 0.
    float GetPositionSeconds() const { return FrameToSeconds(m_nPosition); }
    float GetDataSeconds() const { return FrameToSeconds(m_nDataFrames); }
    float GetLengthSeconds() const { return FrameToSeconds(m_nFrames); }
    float FrameToSeconds(std::uint32_t frame) const;
    float FrameToTime(std::uint32_t frame) const { return FrameToSeconds(frame); }
    // rate x seconds in single precision, truncated toward zero (0.99999 s at
    // 48000 Hz is 47999 frames); negative or unrepresentable results give 0.
    std::uint32_t SecondsToFrames(float seconds) const;
    // Whole frames in bytes; 0 when the channel or byte count is 0.
    std::uint32_t BytesToFrames(std::uint32_t bytes) const;
    std::uint32_t FramesToBytes(std::uint32_t frames) const;

    // Replaces the format; the memory is not touched (follow with Resize when
    // the frame size changed). The normalising factors follow the new range.
    void SetFormat(SampleFormat format);
    // Per channel, the value in engineering units of a full-scale sample (a
    // channel's CalRatio; 1.0 gives fractions of full scale, 0 counts as 2.0).
    void SetScale(float scale0, float scale1);

    // Moves the current frame without a range test; a streaming TWaveFile
    // also moves its file pointer. Every position operation below ends here.
    virtual void SetPosition(std::uint32_t frame);
    // Not above the capacity: position := frame; else the position stays.
    std::uint32_t Seek(std::uint32_t frame);
    // As Seek at rate x seconds; returns the new position in seconds.
    float SeekSeconds(float seconds);
    std::uint32_t SeekToEnd();
    std::uint32_t SeekToDataEnd();
    std::uint32_t Rewind();
    // position + frames, at most the capacity.
    std::uint32_t Advance(std::uint32_t frames);

    // One sample; ZeroValue beyond the capacity or without memory. Raw: the
    // stored value (one-byte samples 0 to 255). Normalised: (value -
    // ZeroValue) x the channel's normalising factor.
    float GetSample(std::uint32_t frame, std::uint16_t channel, bool normalised) const;
    // GetSample; a streaming TWaveFile reads the file.
    virtual float ReadSample(std::uint32_t frame, std::uint16_t channel, bool normalised);
    // Stores value at the frame; false without memory, beyond the capacity,
    // or for one-byte samples above 255 in magnitude. A write of channel 0
    // advances the position by one (at most to the capacity); the data frames
    // follow the position.
    bool SetSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel);
    // SetSample; a streaming TWaveFile rewrites the sample in the file.
    virtual bool WriteSample(std::int32_t value, std::uint32_t frame, std::uint16_t channel);

    // Copies count frames from start into buffer: whole interleaved frames
    // for a one-channel wave or channel 2, else that channel's samples packed
    // one after the other. buffer holds count x frame size (or count x bytes
    // per sample) bytes. False without memory or buffer, when start + count
    // passes the capacity, or for a channel above 2 on a stereo wave.
    virtual bool ReadFrames(void* buffer, std::uint32_t start, std::uint32_t count, std::uint16_t channel);
    // The reverse of ReadFrames; one channel of a stereo wave is written from
    // a mono block and the other is left as it was.
    bool WriteFrames(const void* source, std::uint32_t start, std::uint32_t count, std::uint16_t channel);
    // Appends the whole frames of byteCount bytes at the position; frames
    // beyond the capacity are dropped. False without bytes or memory, or while
    // m_bRecordHold is set. Thread of the device that records into it.
    virtual bool AppendSamples(const void* bytes, std::uint32_t byteCount);
    // Every sample becomes silence (bytes 0x7F for one-byte samples, else 0).
    void Silence();
    // Changes the capacity to frames frames of the current format, keeping
    // the front of the data and zero-filling what is added. False, the object
    // unchanged, when the memory cannot be had.
    bool Resize(std::uint32_t frames);

    // True when a frame of [first, end) meets the trigger (TriggerType 0
    // level, 1 step; TriggerSlope 0 rising, 1 falling; Threshold in percent
    // of full scale).
    bool FindTrigger(const TriggerSettings& trigger, std::uint32_t first, std::uint32_t end,
                     std::uint16_t channel) const;
    // Builds the low-pass kernel for decimation by ratio (nothing below 2).
    void MakeLowPassFIR(std::uint32_t ratio);
    // Low-pass filters and decimates each channel in place: the decimated
    // frames lie at the front, the capacity is unchanged. Filter overshoot is
    // clamped to the format's range. Nothing below ratio 2, without memory or
    // kernel, or with no more than taps + 1 frames.
    void Decimate(std::uint32_t ratio);
    // The level envelope of the frames [first, last): extremes, or with rms the
    // rms of the positive and of the negative samples. Without memory, or
    // with first beyond the last frame, max and min are left untouched.
    virtual void GetSegmentLevels(std::uint32_t first, std::uint32_t last, float& max, float& min,
                                  std::uint16_t channel, bool normalised, bool rms);

    std::uint32_t GetFirTaps() const { return m_nFirTaps; }
    const std::vector<float>& GetFirCoefficients() const { return m_pFirCoefficients; }

    // Set when an allocation (or, in TWaveFile, a file operation) failed;
    // never cleared. Callers test it right after construction.
    bool m_bError = false;
    // Samples or attached data changed since the last save.
    bool m_bModified = true;
    // While set, AppendSamples refuses data; the sound ports' trigger search
    // sets and clears it.
    bool m_bRecordHold = false;

    // Time stamp and metadata carried unchanged from file to file.
    bool m_bHasTimeStamp = false;
    std::uint32_t m_TimeStamp[2] = {0, 0};  // 64-bit time value, low word first
    float m_fTimeOffset = 0.0f;             // seconds
    bool m_bHasMetadata = false;
    std::array<std::uint8_t, 2000> m_Metadata{};

protected:
    std::uint32_t FrameSize() const {
        return static_cast<std::uint32_t>(m_Format.NumChannels) * m_Format.BytesPerSample;
    }
    // Index of a channel argument within a frame: 1 only for channel 1 of a
    // stereo wave.
    std::uint16_t ChannelIndex(std::uint16_t channel) const {
        return (channel == 1 && m_Format.NumChannels == 2) ? 1 : 0;
    }
    // GetSample's result for a decoded value.
    float SampleResult(std::int32_t value, std::uint16_t channel, bool normalised) const;
    // Copies count frames of block (whole frames) out as ReadFrames does.
    void CopyFramesOut(const std::uint8_t* block, std::uint32_t count, std::uint16_t channel,
                       void* buffer) const;
    // Levels of count whole frames held in block, as GetSegmentLevels.
    void LevelsOfBlock(const std::uint8_t* block, std::uint32_t count, float& max, float& min,
                       std::uint16_t channel, bool normalised, bool rms) const;
    // Frees the sample memory; counts and position become 0.
    void ReleaseSamples();

    std::unique_ptr<std::uint8_t[]> m_pData;  // fixed address until destroyed or resized
    SampleFormat m_Format;
    std::uint32_t m_nDataBytes = 0;
    std::uint32_t m_nFrames = 0;
    std::uint32_t m_nPosition = 0;
    std::uint32_t m_nDataFrames = 0;
    float m_fScale[2] = {1.0f, 1.0f};
    float m_fNormalize[2] = {1.0f, 1.0f};
    std::uint32_t m_nFirTaps = 0;
    std::vector<float> m_pFirCoefficients;
    // Decimate's decoded channel, kept so that a decimation per buffer on
    // the device's thread does not allocate.
    std::vector<std::int32_t> m_DecimationInput;
};
