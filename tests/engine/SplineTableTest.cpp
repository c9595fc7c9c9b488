/*
 * Builds tables from a few points and checks what Interpolate returns at the points, between them
 * and beyond both ends. Most checks run in mode 0 and mode 1, which must agree at the points,
 * while values between them are checked closely only where straight lines fix the answer. Input
 * that gives no usable table must yield 0 rather than fail.
 */
#include "engine/SplineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(SplineTable, StraightLineStaysStraightInBothModesAndBeyondTheEnds) {
    const SplinePoint line[] = {{1.0f, 3.0f}, {2.0f, 5.0f}, {4.0f, 9.0f}};
    for (std::uint8_t linear : {0, 1}) {
        const SplineTable table(line, 3, linear);
        for (float x : {-1.0f, 1.0f, 1.5f, 2.0f, 3.3f, 4.0f, 6.0f}) EXPECT_NEAR(table.Interpolate(x), 2 * x + 1, 1e-4) << x;
    }
}

TEST(SplineTable, PassesThroughEveryPoint) {
    const SplinePoint curve[] = {{10, -70.4f}, {20, -50.5f}, {50, -30.2f}, {100, -19.1f}, {1000, 0}, {5000, 0.5f}};
    for (std::uint8_t linear : {0, 1}) {
        const SplineTable table(curve, 6, linear);
        for (const SplinePoint& p : curve) EXPECT_NEAR(table.Interpolate(p.x), p.y, 1e-3) << p.x;
    }
    // Linear mode draws straight lines between the points.
    const SplineTable linear(curve, 6, 1);
    // From (1000, 0) to (5000, 0.5) the slope is 0.000125, so 3000 gives 0.25 and 6000 gives 0.5 +
    // 0.125.
    EXPECT_NEAR(linear.Interpolate(3000.0f), 0.25f, 1e-5);
    EXPECT_NEAR(linear.Interpolate(6000.0f), 0.625f, 1e-5);  // the last interval carried on
}

TEST(SplineTable, TwoPointsOrFewerAndUnknownModesGiveZero) {
    const SplinePoint two[] = {{0, 1}, {1, 2}};
    // A line through the two points would give 1.5 here, so 0 shows that no interpolation took
    // place.
    EXPECT_EQ(SplineTable(two, 2, 0).Interpolate(0.5f), 0.0f);
    EXPECT_EQ(SplineTable(two, 2, 1).Interpolate(0.5f), 0.0f);
    EXPECT_EQ(SplineTable(nullptr, 5, 0).Interpolate(0.5f), 0.0f);
    const SplinePoint three[] = {{0, 1}, {1, 2}, {2, 3}};
    EXPECT_EQ(SplineTable(three, 3, 2).Interpolate(0.5f), 0.0f);
}

TEST(SplineTable, RepeatedXNeverDividesByZero) {
    // Compensation files may repeat a frequency.
    const SplinePoint repeated[] = {{0, 0}, {1, 1}, {1, 3}, {2, 4}, {2, 4}, {3, 2}};
    for (std::uint8_t linear : {0, 1}) {
        const SplineTable table(repeated, 6, linear);
        // Steps of 0.125 are exact in binary, so x lands exactly on the repeated 1 and 2.
        for (float x = -1.0f; x <= 4.0f; x += 0.125f) ASSERT_TRUE(std::isfinite(table.Interpolate(x))) << x;
        EXPECT_NEAR(table.Interpolate(0.0f), 0.0f, 1e-5);
        EXPECT_NEAR(table.Interpolate(1.0f), 3.0f, 1e-5);  // at a repeated x the right-hand point counts
        EXPECT_NEAR(table.Interpolate(3.0f), 2.0f, 1e-5);
    }
    // The interval starts from (1, 3), not (1, 1), which would give 2.5.
    EXPECT_NEAR(SplineTable(repeated, 6, 1).Interpolate(1.5f), 3.5f, 1e-5);
}

}  // namespace
