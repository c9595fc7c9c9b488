/*
 * Holds integer samples as packed bytes in a given format, and reads, writes, decimates and
 * measures them. The setters hold incoming values to the format's range. DecimateSamples shrinks
 * the data in place, after which GetDecimatedLength tells how many samples at the front count. The
 * calibration record carries the factor from raw steps to units. A failed allocation leaves no
 * samples, and RawValue and StoreRaw rely on their callers having tested for that and for the
 * index.
 */
#include "engine/SampleBuffer.h"

#include "engine/DecimationFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

// With a low-pass the buffer is longer than asked for by the filter's length, the extra input the
// decimation uses up. A length of 1000 with 100 coefficients allocates 1100 samples, and at ratio
// 4 GetDecimatedLength gives (1100 - 100) / 4 = 250.
SampleBuffer::SampleBuffer(std::uint32_t length, SampleFormat format, std::uint32_t decimationRatio,
                           std::uint8_t lowPass)
    : m_Format(format), m_nDecimationRatio(decimationRatio) {
    std::uint64_t total = length;
    if (decimationRatio > 1 && lowPass == 1) {
        m_nFilterLength = GetDecimationFilterLengthFor(decimationRatio);
        // Cut-off pi / ratio, formed in single precision from the rate.
        const float half = static_cast<float>(m_Format.SamplingRate) * 0.5f;
        // A rate of 0 would make this 0 / 0, so the cut-off is then formed from the ratio alone.
        const float cutoff = half != 0.0f ? (half / static_cast<float>(decimationRatio)) * kFilterPi / half
                                          : kFilterPi / static_cast<float>(decimationRatio);
        m_FilterCoefficients = MakeWindowedSincLowPass(m_nFilterLength, cutoff);
        total += static_cast<std::uint64_t>(m_nFilterLength);
    }
    // Done before the checks that may return early, so a failed buffer still has a valid
    // calibration record.
    InstallUncalibratedDefaults();

    const std::uint64_t bytes = total * m_Format.BytesPerSample;
    // The total is formed in 64 bits so that length plus filter cannot wrap before it is tested.
    // An empty buffer counts as failed too.
    if (total == 0 || total > std::numeric_limits<std::uint32_t>::max() ||
        bytes > std::numeric_limits<std::size_t>::max()) {
        m_bFailed = true;
        return;
    }
    m_pSamples.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(bytes)]());
    if (!m_pSamples) {
        m_bFailed = true;
        return;
    }
    // Includes the filter's extra samples, and must be set before ClearSamples, which runs up to
    // it.
    m_nLength = static_cast<std::uint32_t>(total);
    // The block comes zero-filled: only a silence other than 0 (one-byte
    // samples, 127) has to be written.
    if (m_Format.ZeroValue != 0) ClearSamples();
}

SampleBuffer::~SampleBuffer() = default;

void SampleBuffer::InstallUncalibratedDefaults() {
    m_Calibration = CalibrationRecord{};
    SetUncalibratedUnits(m_Calibration, "Relative Amplitude (dBFS)");
    // A calibrated read gives the fraction of full scale.
    m_Calibration.CalRatio = static_cast<float>(1.0 / m_Format.FullScaleAmplitude());
}

std::int32_t SampleBuffer::RawValue(std::uint32_t index) const {
    // The index is widened before the multiplication, since a 32-bit product could wrap for large
    // buffers.
    return m_Format.DecodeStoredSample(m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample);
}

void SampleBuffer::StoreRaw(std::uint32_t index, std::int32_t value) {
    m_Format.EncodeStoredSample(value, m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample);
}

void SampleBuffer::ClearSamples() {
    if (!m_pSamples) return;
    for (std::uint32_t i = 0; i < m_nLength; ++i) StoreRaw(i, m_Format.ZeroValue);
}

bool SampleBuffer::SetSampleValue(std::uint32_t index, std::int32_t value) {
    if (!m_pSamples || index >= m_nLength) return false;
    StoreRaw(index, std::clamp(value, m_Format.MinValue, m_Format.MaxValue));
    return true;
}

namespace {

// Each value held to [lo, hi] and stored.
template <std::size_t Bytes>
void StoreHeld(const std::int32_t* values, std::uint32_t count, std::int32_t lo, std::int32_t hi, std::uint8_t* out) {
    for (std::uint32_t i = 0; i < count; ++i, out += Bytes) StoreStoredSample<Bytes>(std::clamp(values[i], lo, hi), out);
}

// The largest distance from zero of count stored samples.
template <std::size_t Bytes>
std::int64_t PeakOfStored(const std::uint8_t* in, std::uint32_t count, std::int32_t zero) {
    // 64 bits, because the distance of the lowest four-byte value from zero, 2147483648, does not
    // fit in 32.
    std::int64_t peak = 0;
    for (std::uint32_t i = 0; i < count; ++i, in += Bytes) {
        const std::int64_t v = static_cast<std::int64_t>(LoadStoredSample<Bytes>(in)) - zero;
        peak = std::max(peak, v < 0 ? -v : v);
    }
    return peak;
}

}  // namespace

// Writes from the first sample on and returns how many were stored; values beyond the buffer's
// length are ignored. The switch picks a loop with a fixed sample width, and other widths go
// through the format's own encoder.
std::uint32_t SampleBuffer::SetSampleValues(const std::int32_t* values, std::uint32_t count) {
    if (!m_pSamples) return 0;
    count = std::min(count, m_nLength);
    const std::int32_t lo = m_Format.MinValue, hi = m_Format.MaxValue;
    std::uint8_t* out = m_pSamples.get();
    switch (m_Format.BytesPerSample) {
    case 1: StoreHeld<1>(values, count, lo, hi, out); break;
    case 2: StoreHeld<2>(values, count, lo, hi, out); break;
    case 3: StoreHeld<3>(values, count, lo, hi, out); break;
    case 4: StoreHeld<4>(values, count, lo, hi, out); break;
    default:
        for (std::uint32_t i = 0; i < count; ++i) StoreRaw(i, std::clamp(values[i], lo, hi));
    }
    return count;
}

float SampleBuffer::GetSampleValue(std::uint32_t index, bool calibrated) const {
    if (!m_pSamples || index >= m_nLength) return static_cast<float>(m_Format.ZeroValue);
    // Measured from the format's silence: a one-byte 130 with silence at 127 reads as 3.
    const double value = static_cast<double>(RawValue(index)) - m_Format.ZeroValue;
    return static_cast<float>(calibrated ? value * Factor() : value);
}

std::uint8_t* SampleBuffer::GetSamplePointer(std::uint32_t index) {
    if (!m_pSamples || index >= m_nLength) return nullptr;
    return m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample;
}

// Works in place and leaves m_nLength as it is, so the samples behind the decimated ones are
// leftovers. A second call would decimate the result again.
void SampleBuffer::DecimateSamples() {
    const std::uint32_t ratio = m_nDecimationRatio;
    if (ratio < 2 || !m_pSamples) return;
    const std::size_t bytes = m_Format.BytesPerSample;
    std::uint8_t* data = m_pSamples.get();
    if (m_FilterCoefficients.empty()) {
        // Output k reads sample k x ratio, never one already overwritten.
        const std::uint32_t outputs = m_nLength / ratio;
        // Sample 0 is already in place, so k starts at 1. With 12 samples and ratio 4, outputs 1
        // and 2 come from samples 4 and 8.
        for (std::uint32_t k = 1; k < outputs; ++k) std::memmove(data + k * bytes, data + static_cast<std::size_t>(k) * ratio * bytes, bytes);
        return;
    }
    DecimateStoredSamples(data, m_nLength, bytes, m_Format, m_FilterCoefficients, ratio, m_DecimationInput);
}

std::uint32_t SampleBuffer::GetDecimatedLength() const {
    if (m_nDecimationRatio <= 1) return m_nLength;
    const auto filter = static_cast<std::uint32_t>(m_FilterCoefficients.size());
    // The comparison keeps the unsigned subtraction from wrapping when the buffer is no longer
    // than the filter.
    return m_nLength > filter ? (m_nLength - filter) / m_nDecimationRatio : 0;
}

// Without samples max and min are left untouched, so the caller should set them beforehand.
void SampleBuffer::GetMinMax(std::uint32_t start, std::uint32_t end, float& max, float& min, bool calibrated,
                             bool rms) const {
    if (!m_pSamples) return;
    // An empty or reversed range is replaced by the first two samples.
    if (start >= end) {
        start = 0;
        end = 2;
    }
    // A start past the end falls back to the last two samples: 150 to 200 in a buffer of 100
    // becomes 98 to 100.
    if (start >= m_nLength) start = m_nLength >= 2 ? m_nLength - 2 : 0;
    end = std::min(end, m_nLength);

    const std::uint32_t count = end > start ? end - start : 0;
    SampleLevels levels = MeasureSampleLevels(m_Format, count, rms, [&](std::size_t i) {
        return RawValue(start + static_cast<std::uint32_t>(i));
    });
    if (calibrated) {
        levels.high = (levels.high - m_Format.ZeroValue) * Factor();
        levels.low = (levels.low - m_Format.ZeroValue) * Factor();
    }
    max = static_cast<float>(levels.high);
    min = static_cast<float>(levels.low);
}

// Gives the peak on a logarithmic scale from 0 to 100, over only the samples that remain valid
// after decimation.
int SampleBuffer::GetPeakPercentFullScale() const {
    if (!m_pSamples) return 0;
    const std::uint32_t count = std::min(GetDecimatedLength(), m_nLength);
    const std::uint8_t* in = m_pSamples.get();
    std::int64_t peak = 0;
    switch (m_Format.BytesPerSample) {
    case 1: peak = PeakOfStored<1>(in, count, m_Format.ZeroValue); break;
    case 2: peak = PeakOfStored<2>(in, count, m_Format.ZeroValue); break;
    case 3: peak = PeakOfStored<3>(in, count, m_Format.ZeroValue); break;
    case 4: peak = PeakOfStored<4>(in, count, m_Format.ZeroValue); break;
    default:
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::int64_t v = static_cast<std::int64_t>(RawValue(i)) - m_Format.ZeroValue;
            peak = std::max(peak, v < 0 ? -v : v);
        }
    }
    const std::int64_t fullScale = static_cast<std::int64_t>(m_Format.MaxValue) - m_Format.ZeroValue;
    // One step below full scale already counts as 100, so with 32767 a peak of 32766 does too.
    if (peak >= fullScale - 1) return 100;
    // The logarithm of 0 is minus infinity, which cannot be converted to int; a peak of 1 gives 0
    // percent.
    if (peak == 0) peak = 1;
    // Single precision, as the meter has always been scaled: 181 of 32767
    // gives 49, 182 gives 50.
    const float percent = 100.0f * std::log10(static_cast<float>(peak)) / std::log10(static_cast<float>(fullScale));
    return std::clamp(static_cast<int>(percent), 0, 100);
}

void SampleBuffer::SetEngineeringUnits(const CalibrationRecord* record) {
    if (record == nullptr || record->IsEnabled == 0) {
        InstallUncalibratedDefaults();
        // Set to 1 because the division below applies full scale; the default ratio already
        // contains it and would be divided twice.
        m_Calibration.CalRatio = 1.0f;
    } else {
        m_Calibration = *record;
    }
    // An enabled record in RefUnits 4 already gives units per raw step (the
    // day store's 0.01); every other gives units at full scale.
    if (!(m_Calibration.IsEnabled != 0 && m_Calibration.RefUnits == 4)) {
        m_Calibration.CalRatio = static_cast<float>(m_Calibration.CalRatio / m_Format.FullScaleAmplitude());
    }
}

// The index counts decimated samples. At 48000 Hz and ratio 4 they run at 12000 Hz, so index 6000
// lies at 0.5 s.
float SampleBuffer::SampleIndexToTime(std::uint32_t index) const {
    if (m_Format.SamplingRate == 0 || m_nDecimationRatio == 0) return 0.0f;
    const float rate = static_cast<float>(m_Format.SamplingRate) / static_cast<float>(m_nDecimationRatio);
    return static_cast<float>(index) / rate;
}

float SampleBuffer::SampleCountToSeconds(std::uint32_t count) const { return SampleIndexToTime(count); }

// The inverse of SampleIndexToTime, with fractions cut off: 0.5 s at 48000 Hz and ratio 4 gives
// 6000. Negative, NaN or too large results give 0.
std::uint32_t SampleBuffer::SecondsToSampleCount(float seconds) const {
    if (m_nDecimationRatio == 0) return 0;
    const float count = static_cast<float>(m_Format.SamplingRate) * seconds / static_cast<float>(m_nDecimationRatio);
    // A float-to-unsigned conversion out of range is undefined; NaN fails both tests.
    if (!(count >= 0.0f) || !(count < 4294967296.0f)) return 0;
    return static_cast<std::uint32_t>(count);
}
