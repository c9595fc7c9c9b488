#include "engine/DecimationFilter.h"

#include "engine/Smoothing.h"

#include <cmath>

std::int32_t GetDecimationFilterLength(std::int32_t decimationRatio) {
    if (decimationRatio >= 10) return 499;
    if (decimationRatio >= 3) return 149 + (decimationRatio - 3) * 50;
    return 99;
}

std::int32_t GetDecimationFilterLengthFor(std::uint32_t decimationRatio) {
    return GetDecimationFilterLength(static_cast<std::int32_t>(std::min<std::uint32_t>(decimationRatio, 1000)));
}

std::vector<float> MakeWindowedSincLowPass(std::int32_t taps, float cutoff) {
    if (taps < 1) return {};
    std::vector<float> h(static_cast<std::size_t>(taps), 0.0f);
    const std::int32_t centre = (taps - 1) / 2;
    h[static_cast<std::size_t>(centre)] = cutoff / kFilterPi;
    for (std::int32_t k = 1; centre + k < taps; ++k) {
        // k x wc in single precision, the sine in double.
        const float angle = static_cast<float>(k) * cutoff;
        const auto value = static_cast<float>(std::sin(static_cast<double>(angle)) /
                                              (static_cast<double>(k) * kFilterPi));
        h[static_cast<std::size_t>(centre + k)] = value;
        h[static_cast<std::size_t>(taps - 1 - (centre + k))] = value;
    }
    // The analysis windows' Hanning without correction. A one-tap kernel
    // stays unwindowed: that window would be 0 at its only point.
    if (taps > 1) {
        const TSmoothing window(static_cast<std::uint32_t>(taps), TSmoothing::Hanning, TSmoothing::NoCorrection);
        window.ApplyWindow(h.data());
    }
    return h;
}

void DecimateStoredSamples(std::uint8_t* samples, std::uint32_t count, std::size_t stride, const SampleFormat& format,
                           const std::vector<float>& kernel, std::uint32_t ratio, std::vector<std::int32_t>& decoded) {
    const auto taps = static_cast<std::uint32_t>(kernel.size());
    if (ratio < 2 || taps == 0 || count <= taps + 1) return;
    // Every read stays before the last sample.
    const std::uint64_t limit = count - taps - 1;
    const std::uint64_t outputs = (limit + ratio - 1) / ratio;  // the k with k x ratio < limit
    // Each input decoded once rather than once per output that reads it; no
    // input read is replaced before its last read, so the values are the same.
    const auto inputs = static_cast<std::size_t>((outputs - 1) * ratio + taps);
    decoded.resize(inputs);
    for (std::size_t i = 0; i < inputs; ++i) decoded[i] = format.DecodeStoredSample(samples + i * stride);
    const auto lowest = static_cast<double>(format.MinValue);
    const auto highest = static_cast<double>(format.MaxValue);
    for (std::uint64_t k = 0; k < outputs; ++k) {
        const std::int32_t* in = decoded.data() + k * ratio;
        double sum = 0.0;
        for (std::uint32_t j = 0; j < taps; ++j) sum += static_cast<double>(kernel[j]) * in[j];
        // The filter overshoots on a full-scale input: clamp rather than wrap.
        sum = std::clamp(sum, lowest, highest);
        format.EncodeStoredSample(static_cast<std::int32_t>(sum), samples + static_cast<std::size_t>(k) * stride);
    }
}
