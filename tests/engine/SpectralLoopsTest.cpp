// The analyser's vector loops against the plain formulas, on the values they
// must take care of: empty, not positive, not a number, subnormal, infinite,
// and lengths that leave a tail after the vectors.

#include "engine/SpectralLoops.h"

#include "engine/Units.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SpectralLoops, PowersToDbAsTheLogarithmGivesThem) {
    // These 18 values and the 40 powers added below make 58, which is seven vectors of eight and a
    // tail of two. FLT_MIN / 8 is subnormal, and 1.4142 and 1.4143 lie on either side of the
    // square root of 2.
    std::vector<float> power = {1.0f,   0.0f,  -1.0f,   kNaN,   kInf,  FLT_MIN, FLT_MIN / 8, FLT_MAX, 1e-30f,
                                2.0f,   0.5f,  1.4142f, 1.4143f, 3e-5f, 7.5e12f, 123.456f,   1e30f,   6.02e-12f};
    for (int i = 0; i < 40; ++i) power.push_back(std::pow(1.37f, static_cast<float>(i - 20)));
    for (std::size_t n : {power.size(), std::size_t{7}, std::size_t{8}, std::size_t{9}}) {
        // The fill is far from the level of any power here, so an element that PowersToDb leaves
        // unwritten fails the comparison.
        std::vector<float> db(n, 12345.0f);
        spectral::PowersToDb(power.data(), db.data(), n);
        for (std::size_t k = 0; k < n; ++k) {
            const float want = DbOfPower(power[k]);
            SCOPED_TRACE(testing::Message() << "power " << power[k]);
            // Infinities and the empty mark must match exactly; a tolerance is no use where the
            // difference of two infinities is not a number. EXPECT_EQ also fails when both sides
            // are not a number, so DbOfPower has to turn a NaN power into something else.
            if (!std::isfinite(want) || want == kNoDbValue) {
                EXPECT_EQ(db[k], want);
            } else {
                EXPECT_NEAR(db[k], want, 1e-4);
            }
        }
    }
}

TEST(SpectralLoops, SumsAsThePlainFormulas) {
    std::vector<float> db, power, amplitude, factor;
    for (int k = 0; k < 37; ++k) {
        // The levels at 3 and 5 lie below the -903 dB limit of the plain sum: -910 dB is an
        // amplitude of about 3e-46, which a float rounds to zero. At 7, 720 dB is an amplitude of
        // 1e36, which fits a float, but its square of 1e72 needs a double.
        db.push_back(k == 3 ? -999.9f : k == 5 ? -910.0f : k == 7 ? 720.0f : -120.0f + 9.5f * k);
        power.push_back(1e-3f * (k + 1));
        amplitude.push_back(k == 4 ? -999.9f : 0.25f * k);
        factor.push_back(0.5f + 0.01f * k);
    }
    double plainDb = 0.0, plainPower = 0.0, plainSquares = 0.0;
    for (std::size_t k = 2; k <= 35; ++k) {
        // The amplitude is rounded to float before it is squared. That rounding can shift it by up
        // to 6e-8 of its value, so a plain sum without it could miss the 1e-9 tolerance below.
        const double a = static_cast<float>(std::pow(10.0, db[k] / 20.0));
        if (db[k] >= -903.0f) plainDb += a * a * factor[k];
        plainPower += static_cast<double>(power[k]) * factor[k];
        if (amplitude[k] > 0.0f) plainSquares += static_cast<double>(amplitude[k]) * amplitude[k];
    }
    // Both ends of the range count, so 2 to 35 is 34 bins: four vectors and a tail of two.
    // Dividing by the plain sum makes the tolerance a relative one, whatever the size of the sum.
    EXPECT_NEAR(spectral::SumPowersOfDb(db.data(), factor.data(), 2, 35) / plainDb, 1.0, 1e-9);
    EXPECT_NEAR(spectral::SumPowers(power.data(), factor.data(), 2, 35) / plainPower, 1.0, 1e-12);
    EXPECT_NEAR(spectral::SumSquares(amplitude.data(), nullptr, 2, 35) / plainSquares, 1.0, 1e-12);
    // The empty marks alone sum to nothing; a not-a-number stays one.
    const std::vector<float> empty(9, -999.9f);
    EXPECT_EQ(spectral::SumPowersOfDb(empty.data(), nullptr, 0, 8), 0.0);
    EXPECT_EQ(spectral::SumSquares(empty.data(), nullptr, 0, 8), 0.0);
    std::vector<float> withNaN(9, 10.0f);
    withNaN[6] = kNaN;
    EXPECT_TRUE(std::isnan(spectral::SumPowersOfDb(withNaN.data(), nullptr, 0, 8)));
    EXPECT_EQ(spectral::SumPowers(power.data(), nullptr, 5, 4), 0.0);  // empty range
}

TEST(SpectralLoops, FourWeightedSumsInOnePassHaveTheBitsOfSeparateSums) {
    // Powers over some 40 decades, and factors of the kinds the weightings
    // make: none, small, large, and zero at the ends of the range.
    std::vector<float> power, small, large, zeroEnds;
    for (int k = 0; k < 203; ++k) {
        power.push_back(std::pow(1.6f, static_cast<float>(k % 97 - 50)) * (k % 3 == 0 ? 1.0f : 0.37f));
        small.push_back(1e-4f + 1e-5f * static_cast<float>(k));
        large.push_back(std::pow(10.0f, static_cast<float>(k % 13) / 3.0f));
        zeroEnds.push_back(k < 5 || k > 190 ? 0.0f : 0.5f + 0.003f * static_cast<float>(k));
    }
    struct Case {
        std::size_t first, last;
    };
    // Vectors only, vectors and a tail of every length, a tail only, one
    // bin, an empty range.
    const Case cases[] = {{0, 202}, {0, 7}, {0, 15}, {3, 10}, {3, 11}, {3, 12}, {5, 17}, {1, 200},
                          {7, 202}, {9, 9}, {0, 0}, {4, 6}, {13, 12}, {202, 0}};
    // A null pointer stands for no factors. Across the sets each of the four places is tried both
    // with and without factors, and the third set has none at all.
    const float* const factorSets[][4] = {{nullptr, small.data(), large.data(), zeroEnds.data()},
                                          {small.data(), large.data(), zeroEnds.data(), power.data()},
                                          {nullptr, nullptr, nullptr, nullptr},
                                          {large.data(), nullptr, small.data(), nullptr}};
    for (const auto& factors : factorSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
            // Starting from -1 shows that an empty range such as 13..12 still writes its sums, as
            // SumPowers returns 0 there.
            double sums[4] = {-1.0, -1.0, -1.0, -1.0};
            spectral::SumPowersFour(power.data(), factors, c.first, c.last, sums);
            for (int i = 0; i < 4; ++i) {
                const double separate = spectral::SumPowers(power.data(), factors[i], c.first, c.last);
                // Floating-point sums depend on the order of the additions, so equal bits require
                // the one pass to group them as SumPowers does. A change of grouping in one of the
                // two must be made in the other.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(sums[i]), std::bit_cast<std::uint64_t>(separate))
                    << "factor " << i << ": " << sums[i] << " against " << separate;
            }
        }
    }
}

TEST(SpectralLoops, LargestAndTheFirstOfIt) {
    // With vectors of eight from bin 0, the NaN falls in the first vector, one 7 in the second and
    // the other 7 in the tail of five. The NaN must neither win nor hide the larger values after
    // it.
    std::vector<float> v(21, 1.0f);
    v[4] = kNaN;
    v[9] = 7.0f;
    v[17] = 7.0f;
    EXPECT_EQ(spectral::Largest(v.data(), 0, 20, -999999.0f), 7.0f);
    EXPECT_EQ(spectral::FirstLargestAbove(v.data(), 0, 20, 0.0f), 9);
    EXPECT_EQ(spectral::FirstLargestAbove(v.data(), 10, 20, 0.0f), 17);
    EXPECT_EQ(spectral::FirstLargestAbove(v.data(), 0, 20, 7.0f), -1);  // none above the floor
    // Bins above 9 and below 17: all 1, the first of them wins.
    EXPECT_EQ(spectral::PeakBin(v.data(), 9, 17), 10);
    const std::vector<float> silence(16, 0.0f);
    // The upper bound is exclusive, so 16 may equal the size and bin 15 is the last one read. Bins
    // that are all zero hold no peak.
    EXPECT_EQ(spectral::PeakBin(silence.data(), 3, 16), -1);
}

}  // namespace
