/*
 * Builds a table of window coefficients once and multiplies blocks of samples by it. The
 * constructor allocates a zeroed table, fills it by window type and scales it by the correction
 * factor; changing the Kaiser parameter runs the same steps again on a fresh table. ApplyWindow
 * then only reads the table. Uniform has no computed coefficients, so its table stays zero and is
 * bypassed when windowing. The bandwidth factors at the end are separate constants and do not
 * depend on a table.
 */
#include "engine/Smoothing.h"

#include "platform/MessageBox.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The rounded pi of the cosine windows, kept so tables match stored spectra
// bit for bit (a Hanning end is about 5e-16, not 0).
constexpr double kWindowPi = 3.1415927;
constexpr double kTwoPi = 6.283185307179586476925286766559;

// Modified Bessel function of order zero by its power series.
double BesselI0(double z) {
    // Term n of the series is q^n / (n!)^2, built from the term before it. For z = 2, q is 1 and
    // the terms 1, 1, 0.25, 0.0278 ... add up to about 2.2796.
    const double q = (z / 2.0) * (z / 2.0);
    if (q == 0.0) return 1.0;
    double sum = 1.0, term = 1.0;
    int n = 0;
    // Stops once the newest term is at most a millionth of the sum.
    while (term / sum > 1e-6) {
        ++n;
        term = term * q / n / n;
        sum += term;
    }
    return sum;
}

// Indexed by WindowType, so the order must match the enum values.
constexpr const char* kWindowNames[12] = {"Bartlett",   "Blackman", "Flattop", "Hamming",  "Hanning",     "Kaiser",
                                          "Parzen",     "Triangular", "Uniform", "Gaussian", "Exponential", "Force"};

}  // namespace

// An invalid type does not end construction: the table is still allocated but stays zero, and the
// failed flag makes ApplyWindow leave its input alone.
TSmoothing::TSmoothing(std::uint32_t length, std::uint16_t windowType, std::uint16_t correctionMode)
    : m_nLength(length), m_nWindowType(windowType), m_nCorrectionMode(correctionMode) {
    if (windowType > Force) {
        platform::ShowMessageBox(kInvalidTypeMessage, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        m_bFailed = true;
    }
    Allocate();
    ComputeWindow();
}

TSmoothing::~TSmoothing() = default;

void TSmoothing::Allocate() {
    // The trailing () zeroes the table, which Uniform and invalid types rely on. Replacing the
    // table makes a pointer taken earlier from GetCoefficients invalid.
    m_pCoefficients.reset(new (std::nothrow) float[m_nLength]());
    if (!m_pCoefficients && m_nLength > 0) {
        platform::ShowMessageBox(kNoMemoryMessage, kCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        m_bFailed = true;
    }
}

// The table is rebuilt for every type, though only Kaiser reads the parameter.
void TSmoothing::SetWindowParameter(float alpha) {
    m_fParameter = alpha;
    Allocate();
    ComputeWindow();
}

void TSmoothing::ComputeWindow() {
    float* w = m_pCoefficients.get();
    const std::uint32_t n = m_nLength;
    if (!w || n == 0) return;
    // N - 1 in the denominators; a one-point window keeps 1 there.
    const double last = n > 1 ? static_cast<double>(n - 1) : 1.0;
    switch (m_nWindowType) {
    case Bartlett:
        // Straight slopes from 0 at both ends: five points give 0, 0.5, 1, 0.5, 0.
        for (std::uint32_t i = 0; i < n; ++i) w[i] = static_cast<float>(1.0 - std::fabs(2.0 * i / last - 1.0));
        break;
    case Blackman: {
        // 8 atan(1) is 2 pi, so i * h covers one full turn: the ends come to 0.42 - 0.5 + 0.08 = 0
        // and the centre to 1.
        const double h = 8.0 * std::atan(1.0) / last;
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] = static_cast<float>(0.42 - 0.5 * std::cos(i * h) + 0.08 * std::cos(2.0 * i * h));
        break;
    }
    case Flattop: {
        const std::uint32_t half = n / 2;
        for (std::uint32_t j = 0; j < half; ++j) {
            // Divides by n, not n - 1. The centre value is about 4.17 and the mean close to 1,
            // which is why the amplitude correction for this type is 1.
            const double a = kTwoPi * j / n;
            const double v = 0.9994484 +
                             2.0 * (0.955728 * std::cos(a) + 0.539289 * std::cos(2.0 * a) + 0.091581 * std::cos(3.0 * a));
            w[half + j] = static_cast<float>(v);
            w[half - j] = static_cast<float>(v);
        }
        // For an even n the mirrored writes reach down to index 1 only, so index 0 takes its
        // neighbour's value.
        if (n > 1) w[0] = w[1];
        break;
    }
    case Hamming:
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] = static_cast<float>(0.54 + 0.46 * std::cos((2.0 * i / last - 1.0) * kWindowPi));
        break;
    case Hanning:
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] = static_cast<float>(0.5 + 0.5 * std::cos((2.0 * i / last - 1.0) * kWindowPi));
        break;
    case Kaiser: {
        const double half = n / 2.0;
        // With the default parameter of 5, beta is about 15.7; a larger beta narrows the window.
        const double beta = 3.1415926535 * m_fParameter;
        for (std::uint32_t i = 0; i < n; ++i) {
            const double x = (i - half) / half;
            const double r = 1.0 - x * x;
            w[i] = static_cast<float>(BesselI0(beta * std::sqrt(r > 0.0 ? r : 0.0)));
        }
        // The centre is copied before the division, since the loop turns w[n / 2] itself into 1 on
        // its way and the later points would then stay unscaled.
        const float centre = w[n / 2];
        if (centre != 0.0f)
            for (std::uint32_t i = 0; i < n; ++i) w[i] /= centre;
        break;
    }
    case Parzen:
        for (std::uint32_t i = 0; i < n; ++i) {
            const double x = std::fabs(2.0 * i / last - 1.0);
            // The two branches meet at x = 0.5, where both give 0.25.
            const double v = x < 0.5 ? 1.0 - 6.0 * x * x + 6.0 * x * x * x : 2.0 * (1.0 - x) * (1.0 - x) * (1.0 - x);
            w[i] = static_cast<float>(v);
        }
        break;
    case Triangular: {
        const double d = 2.0 / last;
        for (std::uint32_t i = 0; i < n; ++i)
            w[i] = static_cast<float>(i <= (n - 1) / 2 ? i * d : 2.0 - i * d);
        break;
    }
    case Gaussian: {
        const std::uint32_t half = n / 2;
        for (std::uint32_t a = 0; a < half; ++a) {
            // Runs from x = 5 at the end, a coefficient of about 3.7e-6, to 5 / half beside the
            // centre; each value is written to both sides.
            const double x = 5.0 * (half - a) / half;  // five standard deviations at the ends
            const float v = static_cast<float>(std::exp(-x * x / 2.0));
            w[a] = v;
            w[n - 1 - a] = v;
        }
        break;
    }
    case Exponential:
        // Decays from 1 to exp(-10), about 4.5e-5, at the last point.
        for (std::uint32_t i = 0; i < n; ++i) w[i] = static_cast<float>(std::exp(-10.0 * i / last));
        break;
    case Force:
        for (std::uint32_t i = 0; i < n; ++i) w[i] = i < n / 2 ? 1.0f : 0.0f;
        break;
    default:  // Uniform and invalid types: no coefficients
        break;
    }
    // Runs once per freshly computed table; a second run on the same table would apply the factor
    // twice.
    ApplyWindowCorrection();
}

// Amplitude factors are the inverse of the window's mean, energy factors the inverse of its rms,
// both rounded. Hanning has mean 0.5 and mean square 0.375, giving 2 and about 1.633 (10^0.213).
double TSmoothing::CorrectionFactor(unsigned type, unsigned mode) {
    if (mode != EnergyCorrection && mode != AmplitudeCorrection) return 1.0;
    const bool energy = mode == EnergyCorrection;
    switch (type) {
    case Bartlett: return energy ? std::pow(10.0, 0.24) : 2.0;
    case Blackman: return energy ? std::pow(10.0, 0.2585) : 2.3809524;
    case Flattop: return energy ? std::pow(10.0, -0.2675) : 1.0;
    case Hamming: return energy ? std::pow(10.0, 0.2005) : 1.8518518;
    case Hanning: return energy ? std::pow(10.0, 0.213) : 2.0;
    case Kaiser: return energy ? std::pow(10.0, 0.248) : std::pow(10.0, 0.505);
    // From the window itself: mean 3/8, mean square 151/560.
    case Parzen: return energy ? std::pow(10.0, 0.2846) : 8.0 / 3.0;
    case Triangular: return energy ? std::pow(10.0, 0.239) : 2.0;
    case Gaussian: return energy ? std::pow(10.0, 0.375) : std::pow(10.0, 0.6);
    case Exponential: return 1.0;
    case Force: return energy ? std::pow(10.0, 0.15) : std::pow(10.0, 0.3);
    default: return 1.0;  // Uniform is never corrected
    }
}

void TSmoothing::ApplyWindowCorrection() {
    float* w = m_pCoefficients.get();
    if (!w || m_nWindowType == Uniform) return;
    const float factor = static_cast<float>(CorrectionFactor(m_nWindowType, m_nCorrectionMode));
    if (factor == 1.0f) return;
    for (std::uint32_t i = 0; i < m_nLength; ++i) w[i] *= factor;
}

void TSmoothing::ApplyWindow(float* values) const {
    // Uniform must leave here: its table holds zeros, and multiplying would wipe the samples.
    // Otherwise values must hold at least m_nLength floats.
    if (m_bFailed || !m_pCoefficients || !values || m_nWindowType == Uniform) return;
    const float* w = m_pCoefficients.get();
    for (std::uint32_t i = 0; i < m_nLength; ++i) values[i] *= w[i];
}

void TSmoothing::GetWindowName(unsigned type, char* text, std::size_t size) {
    if (!text || size == 0) return;
    const char* name = type <= Force ? kWindowNames[type] : "";
    std::size_t n = std::strlen(name);
    // Size 0 has already returned, so size - 1 cannot wrap. A size of 5 cuts "Hanning" to "Hann".
    if (n > size - 1) n = size - 1;
    std::memcpy(text, name, n);
    text[n] = '\0';
}

// These scale power, not amplitude: Hanning gives about 0.667, the square of its energy factor
// over its amplitude factor, (1.633 / 2)^2.
double WindowNoiseBandwidthFactor(unsigned windowType) {
    switch (windowType) {
    case TSmoothing::Bartlett:
    case TSmoothing::Triangular: return std::pow(10.0, -0.125);
    case TSmoothing::Blackman: return std::pow(10.0, -0.23804);
    case TSmoothing::Flattop: return std::pow(10.0, -0.534);
    case TSmoothing::Hamming: return std::pow(10.0, -0.1335);
    case TSmoothing::Hanning: return std::pow(10.0, -0.1755);
    case TSmoothing::Kaiser: return std::pow(10.0, -0.36);
    // From the window itself: mean squared over mean square, 0.140625 / 0.269643.
    case TSmoothing::Parzen: return std::pow(10.0, -0.2827);
    case TSmoothing::Gaussian: return std::pow(10.0, -0.45);
    case TSmoothing::Force: return std::pow(10.0, -0.3);
    default: return 1.0;
    }
}
