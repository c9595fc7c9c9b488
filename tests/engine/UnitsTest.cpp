#include "engine/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

CalibrationRecord Record(std::int16_t mode, std::int32_t refUnits) {
    CalibrationRecord r;
    r.IsEnabled = 1;
    r.CalCreateMode = mode;
    r.RefUnits = refUnits;
    return r;
}

TEST(Units, CalibrationRatioByCreateMode) {
    CalibrationRecord calibrator = Record(0, 2);
    calibrator.RefLevel = 94.0f;
    calibrator.RefType = 1;
    calibrator.PctFullScale = 0.5f;
    ComputeCalibrationRatio(&calibrator);
    EXPECT_NEAR(calibrator.CalRatio, 20e-6 * std::pow(10.0, 94.0 / 20.0) * std::sqrt(2.0) / 0.5, 1e-5);
    EXPECT_NEAR(calibrator.CalRatio, 2.835, 0.001);

    calibrator.PctFullScale = 0.0f;
    ComputeCalibrationRatio(&calibrator);
    EXPECT_EQ(calibrator.CalRatio, 1.0f);

    CalibrationRecord dbu = Record(0, 7);
    dbu.RefLevel = 0.0f;
    dbu.RefType = 2;  // peak to peak
    dbu.PctFullScale = 0.25f;
    ComputeCalibrationRatio(&dbu);
    EXPECT_NEAR(dbu.CalRatio, 0.775 * 0.5 / 0.25, 1e-6);

    CalibrationRecord sensitivity = Record(2, 20);
    sensitivity.DAQVoltageRange = 5.0f;
    sensitivity.TransducerSensitivityVolts = 0.1f;
    ComputeCalibrationRatio(&sensitivity);
    EXPECT_NEAR(sensitivity.CalRatio, 50000.0, 0.5);
    EXPECT_EQ(sensitivity.RefType, 1);

    CalibrationRecord hydrophone = Record(2, 10);
    hydrophone.DAQVoltageRange = 1.0f;
    hydrophone.TransducerSensitivityVolts = -200.0f;  // dB re 1 V per uPa
    ComputeCalibrationRatio(&hydrophone);
    EXPECT_NEAR(hydrophone.CalRatio, 10000.0, 0.1);

    CalibrationRecord fullScale = Record(1, 3);
    fullScale.DAQVoltageRange = 1.025f;
    ComputeCalibrationRatio(&fullScale);
    EXPECT_FLOAT_EQ(fullScale.CalRatio, 1.025f);
    EXPECT_FLOAT_EQ(fullScale.PctFullScale, 1.0f);
    EXPECT_EQ(fullScale.RefType, 1);
    EXPECT_NEAR(fullScale.RefLevel, 1.025 * 0.70710678, 1e-6);

    CalibrationRecord untouched = Record(3, 2);
    untouched.CalRatio = 7.0f;
    ComputeCalibrationRatio(&untouched);
    EXPECT_EQ(untouched.CalRatio, 7.0f);
    ComputeCalibrationRatio(nullptr);
}

TEST(Units, Conversions) {
    EXPECT_NEAR(AccelerationToVelocity(1000.0f, 100.0f), 15607.8f, 0.1f);
    EXPECT_FLOAT_EQ(AccelerationToVelocity(1.0f, 0.0f), AccelerationToVelocity(1.0f, 0.001f));
    EXPECT_NEAR(PascalsToDb(0, 1.0f), 93.9794f, 1e-4f);
    EXPECT_NEAR(PascalsToDb(1, 1.0f), 120.0f, 1e-4f);
    EXPECT_EQ(PascalsToDb(2, 1.0f), 0.0f);
    EXPECT_NEAR(DbToPascals(0, 93.9794f), 1.0f, 1e-5f);
    EXPECT_NEAR(DbToPascals(1, 120.0f), 1.0f, 1e-5f);
    EXPECT_EQ(DbToPascals(3, 120.0f), 0.0f);
    EXPECT_FLOAT_EQ(DbOfPower(100.0), 20.0f);
    EXPECT_FLOAT_EQ(DbOfAmplitude(100.0), 40.0f);
    EXPECT_FLOAT_EQ(DbOfAmplitude(1e-3), -60.0f);
    EXPECT_NEAR(VoltsToDbu(0.775f), 0.0f, 1e-5f);
    EXPECT_NEAR(LinearToDbRef9(2.9e-9f), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(FahrenheitToCelsius(212.0f), 100.0f);
    EXPECT_NEAR(MetersPerSecSquaredToMilliG(9.80665f), 1000.0f, 1e-3f);
    EXPECT_NEAR(MilliGToMetersPerSecSquared(1000.0f), 9.80665f, 1e-5f);
    EXPECT_FLOAT_EQ(static_cast<float>(ConversionTypeFactor(3) * 0.001), 9.8066352f);
}

// The accelerometer's level as the milli-g of a day record and back: only
// an accelerometer in m/s^2 is converted, and through the one conversion
// the readouts use too.
TEST(Units, AccelerationOfTheChannelsUnitAsMilliGAndBack) {
    struct Case {
        std::int32_t refUnits;
        float level;
        float milliG;
    };
    const Case cases[] = {
        {kRefUnitsMetresPerSecondSquared, 9.80665f, 1000.0f},
        {kRefUnitsMetresPerSecondSquared, -0.0980665f, -10.0f},
        {kRefUnitsMetresPerSecondSquared, 0.0f, 0.0f},
        {20, 512.5f, 512.5f},  // milli-g already
        {0, 3.25f, 3.25f},     // an uncalibrated channel passes through too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refUnits);
        EXPECT_FLOAT_EQ(AccelerationToMilliG(c.level, c.refUnits), c.milliG);
        EXPECT_FLOAT_EQ(MilliGToAcceleration(c.milliG, c.refUnits), c.level);
    }
    for (const float a : {0.001f, 0.5f, 12.345678f, 1.0e6f}) {
        EXPECT_EQ(AccelerationToMilliG(a, kRefUnitsMetresPerSecondSquared), MetersPerSecSquaredToMilliG(a));
        EXPECT_EQ(MilliGToAcceleration(a, kRefUnitsMetresPerSecondSquared), MilliGToMetersPerSecSquared(a));
    }
}

TEST(Units, ValuesThatAreNotPositiveGiveTheEmptyDbValue) {
    const CalibrationRecord spl = Record(0, 2);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float x : {0.0f, -1.0f, -1e-20f, nan}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PascalsToDb(0, x), kNoDbValue);
        EXPECT_EQ(PascalsToDb(1, x), kNoDbValue);
        EXPECT_EQ(VoltsToDbu(x), kNoDbValue);
        EXPECT_EQ(LinearToDbRef9(x), kNoDbValue);
        EXPECT_EQ(LinearToDb(&spl, x), kNoDbValue);
        EXPECT_EQ(LinearToDb(nullptr, x), kNoDbValue);
        EXPECT_EQ(DbOfPower(x), kNoDbValue);
        EXPECT_EQ(DbOfAmplitude(x), kNoDbValue);
    }
}

TEST(Units, LinearToDbByReferenceUnits) {
    struct Case {
        std::int32_t refUnits;
        float x;
        float db;
    } cases[] = {{2, 1.0f, 93.9794f}, {8, 1.0f, 93.9794f}, {10, 1.0f, 120.0f}, {11, 1e-6f, 0.0f},
                 {7, 0.775f, 0.0f},   {9, 2.9e-9f, 0.0f},  {20, 10.0f, 20.0f}, {3, 0.1f, -20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refUnits);
        const CalibrationRecord r = Record(0, c.refUnits);
        EXPECT_NEAR(LinearToDb(&r, c.x), c.db, 1e-3f);
    }
    CalibrationRecord uncalibrated = Record(0, 2);
    uncalibrated.IsEnabled = 0;
    EXPECT_NEAR(LinearToDb(&uncalibrated, 0.1f), -20.0f, 1e-4f);
}

TEST(Units, LevelToFullScaleFraction) {
    CalibrationRecord spl = Record(0, 2);
    spl.CalRatio = 2.835f;
    float negated = 0.0f;
    // 1 Pa rms is 1.414 Pa peak.
    EXPECT_NEAR(LevelToFullScaleFraction(&spl, 93.9794f, 1, &negated), 1.41421 / 2.835, 1e-4);
    EXPECT_FLOAT_EQ(negated, -93.9794f);
    EXPECT_NEAR(LevelToFullScaleFraction(&spl, 1.0f, 0, &negated), 1.41421 / 2.835, 1e-4);
    EXPECT_NEAR(negated, -93.9794f, 1e-3f);

    CalibrationRecord uncalibrated;
    EXPECT_NEAR(LevelToFullScaleFraction(&uncalibrated, -20.0f, 1, &negated), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(negated, 20.0f);
    EXPECT_NEAR(LevelToFullScaleFraction(&uncalibrated, 50.0f, 0, &negated), 0.5, 1e-6);
    EXPECT_NEAR(negated, 6.0206f, 1e-3f);
    LevelToFullScaleFraction(&uncalibrated, 0.0f, 0, &negated);
    EXPECT_TRUE(std::isfinite(negated));
}

}  // namespace
