#include "engine/SampleBuffer.h"

#include "engine/DecimationFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

SampleBuffer::SampleBuffer(std::uint32_t length, SampleFormat format, std::uint32_t decimationRatio,
                           std::uint8_t lowPass)
    : m_Format(format), m_nDecimationRatio(decimationRatio) {
    std::uint64_t total = length;
    if (decimationRatio > 1 && lowPass == 1) {
        m_nFilterLength = GetDecimationFilterLength(static_cast<std::int32_t>(std::min<std::uint32_t>(decimationRatio, 1000)));
        // Cut-off pi / ratio, formed in single precision from the rate.
        const float half = static_cast<float>(m_Format.SamplingRate) * 0.5f;
        const float cutoff = half != 0.0f ? (half / static_cast<float>(decimationRatio)) * kFilterPi / half
                                          : kFilterPi / static_cast<float>(decimationRatio);
        m_FilterCoefficients = MakeWindowedSincLowPass(m_nFilterLength, cutoff);
        total += static_cast<std::uint64_t>(m_nFilterLength);
    }
    InstallUncalibratedDefaults();

    const std::uint64_t bytes = total * m_Format.BytesPerSample;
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
    m_nLength = static_cast<std::uint32_t>(total);
    ClearSamples();
}

SampleBuffer::~SampleBuffer() = default;

void SampleBuffer::InstallUncalibratedDefaults() {
    m_Calibration = CalibrationRecord{};
    SetUncalibratedUnits(m_Calibration, "Relative Amplitude (dBFS)");
    // A calibrated read gives the fraction of full scale.
    m_Calibration.CalRatio = static_cast<float>(1.0 / m_Format.FullScaleAmplitude());
}

std::int32_t SampleBuffer::RawValue(std::uint32_t index) const {
    const std::uint8_t* p = m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample;
    std::uint32_t value = 0;
    for (std::uint16_t i = 0; i < m_Format.BytesPerSample && i < 4; ++i) value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    // One- and two-byte samples read as 16 bits from a zero-extended read, so
    // one byte reads 0 to 255.
    if (m_Format.BytesPerSample <= 2) return static_cast<std::int16_t>(value & 0xFFFFu);
    return m_Format.SignExtend24(static_cast<std::int32_t>(value));
}

void SampleBuffer::StoreRaw(std::uint32_t index, std::int32_t value) {
    std::uint8_t* p = m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample;
    const auto stored = static_cast<std::uint32_t>(m_Format.BytesPerSample == 3 ? m_Format.Pack24(value) : value);
    for (std::uint16_t i = 0; i < m_Format.BytesPerSample && i < 4; ++i) p[i] = static_cast<std::uint8_t>(stored >> (8 * i));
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

float SampleBuffer::GetSampleValue(std::uint32_t index, bool calibrated) const {
    if (!m_pSamples || index >= m_nLength) return static_cast<float>(m_Format.ZeroValue);
    const double value = static_cast<double>(RawValue(index)) - m_Format.ZeroValue;
    return static_cast<float>(calibrated ? value * Factor() : value);
}

std::uint8_t* SampleBuffer::GetSamplePointer(std::uint32_t index) {
    if (!m_pSamples || index >= m_nLength) return nullptr;
    return m_pSamples.get() + static_cast<std::size_t>(index) * m_Format.BytesPerSample;
}

void SampleBuffer::DecimateSamples() {
    const std::uint32_t ratio = m_nDecimationRatio;
    if (ratio < 2 || !m_pSamples) return;
    const std::size_t bytes = m_Format.BytesPerSample;
    std::uint8_t* data = m_pSamples.get();
    if (m_FilterCoefficients.empty()) {
        // Output k reads sample k x ratio, never one already overwritten.
        const std::uint32_t outputs = m_nLength / ratio;
        for (std::uint32_t k = 1; k < outputs; ++k) std::memmove(data + k * bytes, data + static_cast<std::size_t>(k) * ratio * bytes, bytes);
        return;
    }
    const auto taps = static_cast<std::uint32_t>(m_FilterCoefficients.size());
    if (m_nLength <= taps + 1) return;
    const std::uint64_t limit = m_nLength - taps - 1;
    // Every tap stays inside the buffer, and output m lies before every
    // sample a later output reads.
    for (std::uint64_t m = 0; m * ratio < limit; ++m) {
        double sum = 0.0;
        const auto base = static_cast<std::uint32_t>(m * ratio);
        for (std::uint32_t j = 0; j < taps; ++j) sum += static_cast<double>(RawValue(base + j)) * m_FilterCoefficients[j];
        // The filter overshoots on a full-scale input: clamp rather than wrap.
        sum = std::clamp(sum, static_cast<double>(m_Format.MinValue), static_cast<double>(m_Format.MaxValue));
        StoreRaw(static_cast<std::uint32_t>(m), static_cast<std::int32_t>(sum));
    }
}

std::uint32_t SampleBuffer::GetDecimatedLength() const {
    if (m_nDecimationRatio <= 1) return m_nLength;
    const auto filter = static_cast<std::uint32_t>(m_FilterCoefficients.size());
    return m_nLength > filter ? (m_nLength - filter) / m_nDecimationRatio : 0;
}

void SampleBuffer::GetMinMax(std::uint32_t start, std::uint32_t end, float& max, float& min, bool calibrated,
                             bool rms) const {
    if (!m_pSamples) return;
    if (start >= end) {
        start = 0;
        end = 2;
    }
    if (start >= m_nLength) start = m_nLength >= 2 ? m_nLength - 2 : 0;
    end = std::min(end, m_nLength);

    double high = m_Format.MinValue;
    double low = m_Format.MaxValue;
    double positiveSum = 0.0, negativeSum = 0.0;
    std::uint64_t positiveCount = 0, negativeCount = 0;
    for (std::uint32_t i = start; i < end; ++i) {
        const double v = RawValue(i);
        high = std::max(high, v);
        low = std::min(low, v);
        if (v > 0.0) {
            positiveSum += v * v;
            ++positiveCount;
        } else if (v < 0.0) {
            negativeSum += v * v;
            ++negativeCount;
        }
    }
    if (rms && positiveSum > 0.0 && positiveCount > 0) high = std::sqrt(positiveSum / static_cast<double>(positiveCount));
    if (rms && negativeSum > 0.0 && negativeCount > 0) low = -std::sqrt(negativeSum / static_cast<double>(negativeCount));
    if (calibrated) {
        high = (high - m_Format.ZeroValue) * Factor();
        low = (low - m_Format.ZeroValue) * Factor();
    }
    max = static_cast<float>(high);
    min = static_cast<float>(low);
}

int SampleBuffer::GetPeakPercentFullScale() const {
    if (!m_pSamples) return 0;
    const std::uint32_t count = std::min(GetDecimatedLength(), m_nLength);
    std::int64_t peak = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int64_t v = static_cast<std::int64_t>(RawValue(i)) - m_Format.ZeroValue;
        peak = std::max(peak, v < 0 ? -v : v);
    }
    const std::int64_t fullScale = static_cast<std::int64_t>(m_Format.MaxValue) - m_Format.ZeroValue;
    if (peak >= fullScale - 1) return 100;
    if (peak == 0) peak = 1;
    // Single precision, as the meter has always been scaled: 181 of 32767
    // gives 49, 182 gives 50.
    const float percent = 100.0f * std::log10(static_cast<float>(peak)) / std::log10(static_cast<float>(fullScale));
    return std::clamp(static_cast<int>(percent), 0, 100);
}

void SampleBuffer::SetEngineeringUnits(const CalibrationRecord* record) {
    if (record == nullptr || record->IsEnabled == 0) {
        InstallUncalibratedDefaults();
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

float SampleBuffer::SampleIndexToTime(std::uint32_t index) const {
    if (m_Format.SamplingRate == 0 || m_nDecimationRatio == 0) return 0.0f;
    const float rate = static_cast<float>(m_Format.SamplingRate) / static_cast<float>(m_nDecimationRatio);
    return static_cast<float>(index) / rate;
}

float SampleBuffer::SampleCountToSeconds(std::uint32_t count) const { return SampleIndexToTime(count); }

std::uint32_t SampleBuffer::SecondsToSampleCount(float seconds) const {
    if (m_nDecimationRatio == 0) return 0;
    const float count = static_cast<float>(m_Format.SamplingRate) * seconds / static_cast<float>(m_nDecimationRatio);
    // A float-to-unsigned conversion out of range is undefined; NaN fails both tests.
    if (!(count >= 0.0f) || !(count < 4294967296.0f)) return 0;
    return static_cast<std::uint32_t>(count);
}
