#pragma once
// The low-pass kernel that wave data and sample buffers apply before they
// decimate: a windowed sinc (Hanning window, no correction) whose length
// follows from the decimation ratio. Also the sample loops the two share:
// the filtered decimation and the level envelope.

#include "engine/SampleFormat.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Taps of the decimation low-pass filter for a ratio: 99 for 2 and below,
// 50 x ratio - 1 for 3 to 9, 499 for 10 and above. Shared with the shell and
// the sound ports, which size their buffers with it.
std::int32_t GetDecimationFilterLength(std::int32_t decimationRatio);
// The same for an unsigned ratio; ratios from 1000 up count as 1000, which
// gives the same length and keeps the ratio inside 32 signed bits.
std::int32_t GetDecimationFilterLengthFor(std::uint32_t decimationRatio);

// A kernel of taps coefficients (odd, at least 1): sin(k wc) / (k pi) around
// the centre (taps - 1) / 2, wc / pi at the centre, then multiplied by a
// Hanning window of the same length. cutoff wc in radians per input sample.
// Symmetric about the centre; not normalised.
std::vector<float> MakeWindowedSincLowPass(std::int32_t taps, float cutoff);

// pi as the filter design takes it.
inline constexpr float kFilterPi = 3.141592654f;

// Filters count stored samples of format, lying stride bytes apart from
// samples, with kernel and keeps every ratio-th result in place: output k
// (written over input k) reads inputs k x ratio .. k x ratio + taps - 1, for
// each k with k x ratio below count - taps - 1. A later output never reads
// an input that an earlier one replaced. Overshoot is clamped to the
// format's range. Nothing below ratio 2, without a kernel, or with no more
// than taps + 1 samples. decoded is the caller's work space, kept between
// calls so that a decimation per buffer does not allocate.
void DecimateStoredSamples(std::uint8_t* samples, std::uint32_t count, std::size_t stride, const SampleFormat& format,
                           const std::vector<float>& kernel, std::uint32_t ratio, std::vector<std::int32_t>& decoded);

// The level envelope of count stored samples, sample(i) giving the value of
// the i-th: the highest and the lowest, or with rms the rms of the positive
// samples and minus the rms of the negative ones. An envelope with no sample
// (or, with rms, no sample of that sign) keeps the far end of the format's
// range: MinValue for high, MaxValue for low.
struct SampleLevels {
    double high;
    double low;
};
template <class StoredSample>
SampleLevels MeasureSampleLevels(const SampleFormat& format, std::size_t count, bool rms, StoredSample sample) {
    SampleLevels levels{static_cast<double>(format.MinValue), static_cast<double>(format.MaxValue)};
    double positiveSum = 0.0, negativeSum = 0.0;
    std::uint64_t positiveCount = 0, negativeCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double v = sample(i);
        levels.high = std::max(levels.high, v);
        levels.low = std::min(levels.low, v);
        if (rms && v > 0.0) {
            positiveSum += v * v;
            ++positiveCount;
        } else if (rms && v < 0.0) {
            negativeSum += v * v;
            ++negativeCount;
        }
    }
    if (rms && positiveSum > 0.0 && positiveCount > 0) {
        levels.high = std::sqrt(positiveSum / static_cast<double>(positiveCount));
    }
    if (rms && negativeSum > 0.0 && negativeCount > 0) {
        levels.low = -std::sqrt(negativeSum / static_cast<double>(negativeCount));
    }
    return levels;
}
