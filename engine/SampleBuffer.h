#pragma once
// SampleBuffer: one channel of PCM samples with its SampleFormat, a
// CalibrationRecord, a decimation ratio and an optional low-pass filter for
// that decimation. It is the live input block of each analysed channel, a
// short-lived work buffer, and the day store of each time-history plot
// (86400 samples, 24-bit, 1 sample per second, values x 100).
//
// The format's channel count is not used: one sample per index. Indexes at
// or past the length are ignored by writes and give the neutral result on
// reads. No locking: one thread per buffer (the window thread, or the ASIO
// output path for its own buffers).

#include "engine/CalibrationRecord.h"
#include "engine/SampleFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

class SampleBuffer {
public:
    // length samples of the format, every one set to ZeroValue. With a ratio
    // above 1 and lowPass exactly 1, a low-pass filter of L taps is built and
    // L more samples are held, so that length / ratio samples come out of a
    // decimation. A length of 0 or a refused allocation leaves IsFailed().
    SampleBuffer(std::uint32_t length, SampleFormat format, std::uint32_t decimationRatio, std::uint8_t lowPass);
    ~SampleBuffer();
    SampleBuffer(const SampleBuffer&) = delete;
    SampleBuffer& operator=(const SampleBuffer&) = delete;

    bool IsFailed() const { return m_bFailed; }
    std::uint32_t GetLength() const { return m_nLength; }
    SampleFormat GetFormat() const { return m_Format; }
    std::uint32_t GetDecimationRatio() const { return m_nDecimationRatio; }
    std::int32_t GetFilterLength() const { return m_nFilterLength; }
    const std::vector<float>& GetFilterCoefficients() const { return m_FilterCoefficients; }

    // Every sample := ZeroValue.
    void ClearSamples();
    // Stores value in the sample's width, clamped to the format's range
    // (MinValue..MaxValue) so that an out-of-range value never wraps (a day
    // store value of 100000 lux x 100 stays at full scale). False, nothing
    // stored, when index is not below the length.
    bool SetSampleValue(std::uint32_t index, std::int32_t value);
    // SetSampleValue of values[0..count) at indexes 0..count-1, as one pass;
    // the samples stored (count cut to the length; 0 without memory).
    std::uint32_t SetSampleValues(const std::int32_t* values, std::uint32_t count);
    // (raw value - ZeroValue), times the calibration factor when calibrated.
    // Outside the buffer or without memory: ZeroValue itself.
    float GetSampleValue(std::uint32_t index, bool calibrated) const;
    // The sample's bytes (BytesPerSample of them, little-endian); null
    // outside the buffer or without memory.
    std::uint8_t* GetSamplePointer(std::uint32_t index);

    // Decimates the whole buffer in place: filtered (overshoot clamped to
    // the format's range) or, without a filter, every ratio-th sample. The
    // GetDecimatedLength samples at the front are the result; the length is
    // unchanged. Nothing below ratio 2.
    void DecimateSamples();
    // The length for ratio 0 or 1, else (length - L) / ratio.
    std::uint32_t GetDecimatedLength() const;

    // Extremes of [start, end) (when start is not below end: samples 0 and
    // 1), or with rms the rms of the positive and of the negative samples;
    // with calibrated, in calibrated units. A start at or past the length
    // moves to length - 2; the end is cut to the length. Without memory max
    // and min are left untouched.
    void GetMinMax(std::uint32_t start, std::uint32_t end, float& max, float& min, bool calibrated, bool rms) const;
    // Logarithmic peak meter over the decimated samples, 0 to 100: 0 for a
    // peak of one step, 50 near the square root of full scale, 100 from one
    // step below full scale.
    int GetPeakPercentFullScale() const;

    // Installs record (null or disabled: the uncalibrated defaults). Unless
    // the installed record is enabled with RefUnits 4, its CalRatio (units at
    // full scale) becomes units per raw step.
    void SetEngineeringUnits(const CalibrationRecord* record);
    void SetEngineeringUnits(const CalibrationRecord& record) { SetEngineeringUnits(&record); }
    void GetEngineeringUnits(CalibrationRecord& out) const { out = m_Calibration; }

    // Seconds at the decimated rate (rate / ratio); 0 when the rate or the
    // ratio is 0. Single precision.
    float SampleIndexToTime(std::uint32_t index) const;
    float SampleCountToSeconds(std::uint32_t count) const;
    // rate x seconds / ratio, truncated toward zero; 0 when the ratio is 0.
    std::uint32_t SecondsToSampleCount(float seconds) const;

private:
    void InstallUncalibratedDefaults();
    std::int32_t RawValue(std::uint32_t index) const;
    void StoreRaw(std::uint32_t index, std::int32_t value);
    float Factor() const { return m_Calibration.CalRatio; }

    bool m_bFailed = false;
    SampleFormat m_Format;
    std::unique_ptr<std::uint8_t[]> m_pSamples;
    std::uint32_t m_nLength = 0;
    // CalRatio holds the factor from a raw step to the calibrated unit.
    CalibrationRecord m_Calibration;
    std::uint32_t m_nDecimationRatio = 1;  // 0 or 1: no decimation
    std::int32_t m_nFilterLength = 0;
    std::vector<float> m_FilterCoefficients;
    std::vector<std::int32_t> m_DecimationInput;  // DecimateSamples' work space
};
