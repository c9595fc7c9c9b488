/*
 * Checks the coefficient tables of TSmoothing: their correction factors, their shapes at the edges
 * and centre, and what happens with an invalid type. Most tests build a table through a helper and
 * compare it with known values, with its own mirror image or with the same window in another
 * correction mode. The factor test also derives the factors from the sums of the uncorrected
 * table, so the fixed numbers and the shapes have to agree.
 */
#include "engine/Smoothing.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Copies the coefficients out because the window object, which the pointer comes from, ends with
// this function.
std::vector<double> Table(std::uint32_t n, std::uint16_t type, std::uint16_t mode) {
    TSmoothing w(n, type, mode);
    return std::vector<double>(w.GetCoefficients(), w.GetCoefficients() + n);
}

struct WindowFigures {
    double amplitude;       // N / sum w: makes a tone on a bin read its peak
    double energy;          // sqrt(N / sum w^2): makes broadband power read right
    double noiseBandwidth;  // (sum w)^2 / (N sum w^2): inverse equivalent noise bandwidth
};

// Needs a table whose sum is not zero. For the Force table 1,1,1,1,0,0,0,0 both sums are 4, giving
// amplitude 8/4 = 2, energy sqrt(8/4) = 1.414 and noise bandwidth 16/(8*4) = 0.5, close to the
// p(0.3), p(0.15) and p(-0.3) expected below.
WindowFigures FiguresOf(const std::vector<double>& w) {
    double sum = 0.0, sumSquares = 0.0;
    for (double v : w) {
        sum += v;
        sumSquares += v * v;
    }
    const double n = static_cast<double>(w.size());
    return {n / sum, std::sqrt(n / sumSquares), sum * sum / (n * sumSquares)};
}

TEST(TSmoothing, CorrectionsAndNoiseBandwidthAsTabledAndFromEachWindowsShape) {
    constexpr std::uint32_t n = 4096;
    const auto p = [](double exponent) { return std::pow(10.0, exponent); };
    const struct {
        std::uint16_t type;
        double energy, amplitude, noiseBandwidth;
        bool followsShape;  // the factors are those of the window's own shape
    } cases[] = {
        {TSmoothing::Bartlett, p(0.24), 2.0, p(-0.125), true},
        {TSmoothing::Blackman, p(0.2585), 2.3809524, p(-0.23804), true},
        {TSmoothing::Flattop, p(-0.2675), 1.0, p(-0.534), true},
        {TSmoothing::Hamming, p(0.2005), 1.8518518, p(-0.1335), true},
        {TSmoothing::Hanning, p(0.213), 2.0, p(-0.1755), true},
        // Fixed whatever alpha; the energy factor does not follow the shape.
        {TSmoothing::Kaiser, p(0.248), p(0.505), p(-0.36), false},
        {TSmoothing::Parzen, p(0.2846), 8.0 / 3.0, p(-0.2827), true},
        {TSmoothing::Triangular, p(0.239), 2.0, p(-0.125), true},
        {TSmoothing::Gaussian, p(0.375), p(0.6), p(-0.45), true},
        // Never corrected, and no noise bandwidth factor.
        {TSmoothing::Exponential, 1.0, 1.0, 1.0, false},
        {TSmoothing::Force, p(0.15), p(0.3), p(-0.3), true},
    };
    for (const auto& c : cases) {
        char name[20];
        TSmoothing::GetWindowName(c.type, name);
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(TSmoothing::CorrectionFactor(c.type, TSmoothing::EnergyCorrection), c.energy);
        EXPECT_DOUBLE_EQ(TSmoothing::CorrectionFactor(c.type, TSmoothing::AmplitudeCorrection), c.amplitude);
        EXPECT_DOUBLE_EQ(WindowNoiseBandwidthFactor(c.type), c.noiseBandwidth);
        const std::vector<double> plain = Table(n, c.type, TSmoothing::NoCorrection);
        if (c.followsShape) {
            const WindowFigures want = FiguresOf(plain);
            // Comparing the ratio with 1 makes the tolerance one percent of the factor, whatever
            // its size.
            EXPECT_NEAR(c.amplitude / want.amplitude, 1.0, 0.01);
            EXPECT_NEAR(c.energy / want.energy, 1.0, 0.01);
            EXPECT_NEAR(c.noiseBandwidth / want.noiseBandwidth, 1.0, 0.01);
        }

        // The corrected tables are the plain table times the factor.
        for (std::uint16_t mode : {TSmoothing::EnergyCorrection, TSmoothing::AmplitudeCorrection}) {
            const std::vector<double> corrected = Table(n, c.type, mode);
            const double factor = static_cast<float>(mode == TSmoothing::EnergyCorrection ? c.energy : c.amplitude);
            // The stride of 97 checks 43 of the 4096 entries, from 0 to 4074, and the tolerance
            // scales with the factor.
            for (std::uint32_t i = 0; i < n; i += 97)
                ASSERT_NEAR(corrected[i], plain[i] * factor, 1e-6 * factor) << i;
        }
    }
    // Kaiser keeps its factor when alpha changes.
    TSmoothing kaiser(n, TSmoothing::Kaiser, TSmoothing::AmplitudeCorrection);
    // The uncorrected Kaiser window is 1 at its centre for either alpha, so the corrected entry at
    // n / 2 is the factor itself.
    kaiser.SetWindowParameter(8.0f);
    EXPECT_NEAR(kaiser.GetCoefficients()[n / 2], static_cast<float>(p(0.505)), 1e-6);
}

TEST(TSmoothing, ShapesAtTheirEdges) {
    const std::vector<double> hanning = Table(1024, TSmoothing::Hanning, 0);
    EXPECT_NEAR(hanning.front(), 0.0, 1e-12);
    EXPECT_NEAR(hanning.back(), 0.0, 1e-12);
    // With zeros at both 0 and 1023 the peak falls at 511.5, between two samples. The two middle
    // entries are therefore equal and about 2.4e-6 short of 1.
    EXPECT_FLOAT_EQ(static_cast<float>(hanning[511]), static_cast<float>(hanning[512]));
    EXPECT_LT(hanning[511], 1.0);
    EXPECT_GT(hanning[511], 0.9999);

    const std::vector<double> hanning2 = Table(1024, TSmoothing::Hanning, 2);
    const std::vector<double> hanning1 = Table(1024, TSmoothing::Hanning, 1);
    // Mode 2 applies Hanning's amplitude factor, 2.0, and mode 1 its energy factor, p(0.213) =
    // 1.633; the wider tolerance there allows for the rounded constant.
    EXPECT_NEAR(hanning2[300], 2.0 * hanning[300], 1e-6);
    EXPECT_NEAR(hanning1[300], 1.633 * hanning[300], 1e-3);

    const std::vector<double> flattop = Table(1024, TSmoothing::Flattop, 0);
    EXPECT_EQ(flattop[0], flattop[1]);
    // Flattop's amplitude factor is 1.0, so the corrected table must match the plain one exactly.
    EXPECT_EQ(Table(1024, TSmoothing::Flattop, 2), flattop);

    std::vector<double> force = Table(8, TSmoothing::Force, 0);
    EXPECT_EQ(force, (std::vector<double>{1, 1, 1, 1, 0, 0, 0, 0}));

    const std::vector<double> gaussian = Table(256, TSmoothing::Gaussian, 0);
    // exp(-12.5) is exp(-x*x/2) at x = 5, so both ends lie five standard deviations from the
    // centre. The value is only about 3.7e-6, hence the tight tolerance.
    EXPECT_NEAR(gaussian.front(), std::exp(-12.5), 1e-9);
    EXPECT_NEAR(gaussian.back(), std::exp(-12.5), 1e-9);

    const std::vector<double> triangular = Table(8, TSmoothing::Triangular, 0);
    EXPECT_NEAR(triangular.front(), 0.0, 1e-7);
    EXPECT_NEAR(triangular.back(), 0.0, 1e-7);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(triangular[i], triangular[7 - i], 1e-6) << i;
}

TEST(TSmoothing, UniformLeavesSamplesUnchangedInEveryMode) {
    for (std::uint16_t mode : {0, 1, 2}) {
        const TSmoothing w(16, TSmoothing::Uniform, mode);
        std::vector<float> samples(16);
        // Steps of one from -3.5 to 11.5 are exact in a float, so the comparison can demand
        // equality, and both signs are covered.
        for (int i = 0; i < 16; ++i) samples[i] = static_cast<float>(i) - 3.5f;
        const std::vector<float> before = samples;
        w.ApplyWindow(samples.data());
        EXPECT_EQ(samples, before);
    }
}

TEST(TSmoothing, KaiserIsOneAtTheCentreAndNarrowsWithAlpha) {
    TSmoothing w(1024, TSmoothing::Kaiser, 0);
    // Unlike Hanning above, the centre falls on a sample, n / 2, and not between two.
    EXPECT_FLOAT_EQ(w.GetCoefficients()[512], 1.0f);
    // Read before SetWindowParameter changes the table; entry 256 lies halfway up the slope, where
    // a narrower window shows as a smaller value.
    const float quarterAt5 = w.GetCoefficients()[256];
    w.SetWindowParameter(8.0f);
    EXPECT_FLOAT_EQ(w.GetWindowParameter(), 8.0f);
    EXPECT_FLOAT_EQ(w.GetCoefficients()[512], 1.0f);
    EXPECT_LT(w.GetCoefficients()[256], quarterAt5);
}

TEST(TSmoothing, InvalidTypeIsReportedAndLeavesSamplesAlone) {
    // Must exist before the window, whose constructor raises the message box.
    vantorel::test::MessageBoxRecorder boxes;
    // Valid types run from 0 to 11, so 12 is the first one out of range.
    const TSmoothing w(16, 12, 2);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "TSmoothing: Invalid Window Type");
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
    EXPECT_TRUE(w.IsFailed());
    std::vector<float> samples(16, 3.0f);
    w.ApplyWindow(samples.data());
    EXPECT_EQ(samples, std::vector<float>(16, 3.0f));
}

TEST(TSmoothing, WindowNames) {
    const char* expected[] = {"Bartlett", "Blackman", "Flattop", "Hamming", "Hanning",     "Kaiser",
                              "Parzen",   "Triangular", "Uniform", "Gaussian", "Exponential", "Force"};
    char name[20];
    // The order of expected fixes the numeric value of each type: inserting one in the middle
    // would shift the names after it.
    for (unsigned type = 0; type < 12; ++type) {
        TSmoothing::GetWindowName(type, name);
        EXPECT_EQ(std::string(name), expected[type]);
    }
    // The buffer still holds "Force" from the loop, so an empty result proves that the call wrote
    // to it.
    TSmoothing::GetWindowName(12, name);
    EXPECT_EQ(std::string(name), "");
}

}  // namespace
