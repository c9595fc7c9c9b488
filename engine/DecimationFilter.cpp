#include "engine/DecimationFilter.h"

#include <cmath>

namespace {

// The analysis windows' Hanning (window type 4, no correction):
// 0.5 + 0.5 cos((2i/(N-1) - 1) pi), zero at both ends.
float HanningCoefficient(std::int32_t i, std::int32_t n) {
    if (n < 2) return 1.0f;
    const double x = 2.0 * i / (n - 1) - 1.0;
    return static_cast<float>(0.5 + 0.5 * std::cos(x * 3.1415927));
}

}  // namespace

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
    for (std::int32_t i = 0; i < taps; ++i) h[static_cast<std::size_t>(i)] *= HanningCoefficient(i, taps);
    return h;
}
