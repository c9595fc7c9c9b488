/*
 * Checks the in-place real transform of TFFT against independent double-precision results and
 * against its own building blocks. Small sizes are compared with the plain sum in Dft, large ones
 * with ReferenceFft, and both go through ExpectPackedTwiceTheDft, which knows the packed layout
 * and the factor of two. Further tests use signals whose spectrum is known by hand, and show that
 * ComplexFFT followed by RealFFTSplit equals Forward, first within a tolerance and then bit for
 * bit. The random frames are seeded, so a failing size can be repeated.
 */
#include "engine/FFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The plain transform in double precision, X[k] for k = 0 .. N-1.
std::vector<std::complex<double>> Dft(const std::vector<float>& x) {
    const std::size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            // The product k * i is reduced modulo n before it becomes an angle. The exponential
            // repeats every n steps, so the value is unchanged, but the angle stays within one
            // turn and keeps its precision. With n = 8, k = 3 and i = 5, 15 becomes 7.
            const double a = -2.0 * kPi * static_cast<double>((k * i) % n) / static_cast<double>(n);
            sum += static_cast<double>(x[i]) * std::complex<double>(std::cos(a), std::sin(a));
        }
        out[k] = sum;
    }
    return out;
}

// A DFT of size n in O(n log n), double precision, to check sizes too large
// for the plain sum.
void ReferenceFft(std::vector<std::complex<double>>& a) {
    // Works in place and needs a power of two: the reordering below counts in reversed bits, and
    // the passes double their length until they reach n.
    const std::size_t n = a.size();
    // Here j is i with its bits reversed, advanced by adding one from the top bit downwards. For n
    // = 8 it runs through 4, 2, 6, 1, 5, 3, 7.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; without the test the second visit
        // would undo it. For n = 8 the swaps are 1 with 4 and 3 with 6.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        for (std::size_t i = 0; i < n; i += len) {
            for (std::size_t j = 0; j < len / 2; ++j) {
                // Each factor is computed afresh instead of by repeated multiplication, so
                // rounding errors do not build up over a long pass.
                const double ang = -2.0 * kPi * static_cast<double>(j) / static_cast<double>(len);
                const std::complex<double> w(std::cos(ang), std::sin(ang));
                const std::complex<double> u = a[i + j], v = a[i + j + len / 2] * w;
                a[i + j] = u + v;
                // The factor half a block further on is -w, so the one product v serves both
                // outputs.
                a[i + j + len / 2] = u - v;
            }
        }
    }
}

std::vector<float> RandomFrame(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = dist(gen);
    return x;
}

// Checks the packed layout: [0] = 2 X0, [1] = 2 X(N/2), then 2 X[k].
void ExpectPackedTwiceTheDft(const std::vector<float>& frame, const std::vector<std::complex<double>>& X) {
    const std::size_t n = frame.size();
    std::vector<float> data = frame;
    TFFT(static_cast<std::uint32_t>(n)).Forward(data.data());
    double peak = 0.0;
    for (const auto& v : X) peak = std::max(peak, 2.0 * std::abs(v));
    // The allowance grows with the largest bin, since rounding error follows the size of the
    // spectrum. A peak of 100 gives 2.01e-4, and the constant keeps it above zero for a silent
    // frame.
    const double tolerance = 2e-6 * peak + 1e-6;
    EXPECT_NEAR(data[0], 2.0 * X[0].real(), tolerance);
    // For real input X0 and X(N/2) have no imaginary part, which is what lets the second one use
    // the slot beside the first.
    EXPECT_NEAR(data[1], 2.0 * X[n / 2].real(), tolerance);
    double worst = 0.0;
    // Bins 1 to N/2 - 1 are reduced to their worst error, so a bad size reports one failure and
    // not thousands.
    for (std::size_t k = 1; k < n / 2; ++k) {
        worst = std::max(worst, std::abs(data[2 * k] - 2.0 * X[k].real()));
        worst = std::max(worst, std::abs(data[2 * k + 1] - 2.0 * X[k].imag()));
    }
    EXPECT_LE(worst, tolerance) << "N = " << n;
}

TEST(TFFT, ForwardIsTwiceTheDftInPackedLayout) {
    for (std::size_t n : {4u, 8u, 16u, 32u, 64u, 128u, 512u, 2048u}) {
        SCOPED_TRACE(n);
        const std::vector<float> frame = RandomFrame(n, static_cast<unsigned>(n));
        ExpectPackedTwiceTheDft(frame, Dft(frame));
    }
}

// The plain sum would need about 1.7e10 terms at 131072 points, so the fast reference stands in
// for it here.
TEST(TFFT, ForwardMatchesDoublePrecisionAtAnalyserSizes) {
    for (std::size_t n : {4096u, 8192u, 16384u, 32768u, 65536u, 131072u}) {
        SCOPED_TRACE(n);
        const std::vector<float> frame = RandomFrame(n, 7u + static_cast<unsigned>(n));
        std::vector<std::complex<double>> X(frame.begin(), frame.end());
        ReferenceFft(X);
        ExpectPackedTwiceTheDft(frame, X);
    }
}

TEST(TFFT, ConstantAlternatingAndPureTonesLandWhereExpected) {
    constexpr std::uint32_t n = 1024;
    const float v = 0.25f;
    std::vector<float> data(n, v);
    TFFT(n).Forward(data.data());
    // The sum of 1024 samples of 0.25 is 256, and the doubled output is 512.
    EXPECT_NEAR(data[0], 2.0 * n * v, 1e-3);
    for (std::uint32_t i = 1; i < n; ++i) ASSERT_NEAR(data[i], 0.0f, 1e-3) << i;

    // Alternating signs are the tone at half the sampling rate, so the same 512 has to appear in
    // slot 1 with slot 0 empty.
    for (std::uint32_t i = 0; i < n; ++i) data[i] = (i % 2 == 0) ? v : -v;
    TFFT(n).Forward(data.data());
    EXPECT_NEAR(data[0], 0.0f, 1e-3);
    EXPECT_NEAR(data[1], 2.0 * n * v, 1e-3);

    const double a = 0.5;
    const std::uint32_t bin = 37;
    for (bool sine : {false, true}) {
        for (std::uint32_t i = 0; i < n; ++i) {
            const double phase = 2.0 * kPi * bin * i / n;
            data[i] = static_cast<float>(a * (sine ? std::sin(phase) : std::cos(phase)));
        }
        TFFT(n).Forward(data.data());
        // A cosine of amplitude a on an exact bin gives X = a * n / 2, doubled to 0.5 * 1024 = 512
        // in the real part. A sine puts -512 in the imaginary part; the sign follows from the
        // negative exponent.
        EXPECT_NEAR(data[2 * bin], sine ? 0.0 : a * n, 2e-3);
        EXPECT_NEAR(data[2 * bin + 1], sine ? -a * n : 0.0, 2e-3);
        for (std::uint32_t k = 1; k < n / 2; ++k) {
            if (k == bin) continue;
            ASSERT_NEAR(std::hypot(data[2 * k], data[2 * k + 1]), 0.0, 2e-3) << k;
        }
    }
}

TEST(TFFT, ComplexTransformAndSplitStepComposeToForward) {
    for (std::uint32_t n : {4u, 8u, 32u, 256u, 4096u}) {
        SCOPED_TRACE(n);
        const std::vector<float> frame = RandomFrame(n, n + 3u);
        // The complex transform alone against the reference, on the pairs.
        std::vector<std::complex<double>> pairs(n / 2);
        // Samples 2m and 2m + 1 become the real and imaginary part of one value, so n real samples
        // need only a transform of length n / 2.
        for (std::uint32_t m = 0; m < n / 2; ++m) pairs[m] = {frame[2 * m], frame[2 * m + 1]};
        ReferenceFft(pairs);
        std::vector<float> data = frame;
        ComplexFFT(data.data(), n / 2);
        for (std::uint32_t m = 0; m < n / 2; ++m) {
            ASSERT_NEAR(data[2 * m], pairs[m].real(), 1e-4 * n) << m;
            ASSERT_NEAR(data[2 * m + 1], pairs[m].imag(), 1e-4 * n) << m;
        }
        // Continues on the output the complex transform has just left in data; the split step
        // turns it into the packed real spectrum.
        RealFFTSplit(data.data(), n);
        std::vector<float> fused = frame;
        TFFT(n).Forward(fused.data());
        for (std::uint32_t i = 0; i < n; ++i) ASSERT_NEAR(data[i], fused[i], 1e-5 * n) << i;
    }
}

TEST(TFFT, ForwardGivesTheBitsOfTheComplexTransformAndSplitStep) {
    // Forward runs the split step eight bins at a time beside the two ends
    // of the spectrum, and one at a time where those meet, from values put
    // in natural order a tile at a time at the larger sizes; every bin must
    // come out as the plain split step makes it, at sizes where either part
    // is empty, short or long, up to the largest size.
    for (std::uint32_t n = 4; n <= (1u << 21); n *= 2) {
        SCOPED_TRACE(n);
        const std::vector<float> frame = RandomFrame(n, n + 11u);
        std::vector<float> plain = frame;
        ComplexFFT(plain.data(), n / 2);
        RealFFTSplit(plain.data(), n);
        std::vector<float> fused = frame;
        TFFT(n).Forward(fused.data());
        for (std::uint32_t i = 0; i < n; ++i) {
            // The bit patterns are compared because == would accept 0.0 against -0.0.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fused[i]), std::bit_cast<std::uint32_t>(plain[i]))
                << i << ": " << fused[i] << " against " << plain[i];
        }
    }
}

TEST(TFFT, RepeatedTransformsOfOneSizeGiveTheSameResult) {
    // The work space is reused between calls and between sizes.
    const std::vector<float> frame = RandomFrame(256, 1);
    std::vector<float> first = frame;
    TFFT(256).Forward(first.data());
    std::vector<float> other = RandomFrame(4096, 2);
    // A larger transform runs between two equal ones, so anything it leaves in the work space
    // would show in the second result.
    TFFT(4096).Forward(other.data());
    std::vector<float> second = frame;
    TFFT(256).Forward(second.data());
    EXPECT_EQ(first, second);
}

// The rejected sizes fail for different reasons: (1 << 21) + 2 is even but no power of two, 1 <<
// 22 is one but too large, and 0 would pass a test that only looks at n & (n - 1).
TEST(TFFT, SupportedSizesArePowersOfTwoFrom4To2Pow21) {
    struct Case {
        std::uint32_t n;
        bool supported;
    };
    const Case cases[] = {{0, false},        {1, false},          {2, false},          {3, false},
                          {4, true},         {6, false},          {8, true},           {100, false},
                          {65536, true},     {1u << 21, true},    {(1u << 21) + 2, false}, {1u << 22, false},
                          {1u << 31, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases) EXPECT_EQ(TFFT::IsSupportedSize(c.n), c.supported) << "n = " << c.n;
}

}  // namespace
