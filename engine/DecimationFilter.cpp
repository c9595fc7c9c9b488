#include "engine/DecimationFilter.h"

#include "engine/Smoothing.h"

#include <cmath>

std::int32_t GetDecimationFilterLength(std::int32_t decimationRatio) {
    if (decimationRatio >= 10) return 499;
    if (decimationRatio >= 3) return 149 + (decimationRatio - 3) * 50;
    return 99;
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
