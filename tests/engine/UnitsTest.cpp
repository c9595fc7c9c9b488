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

    // A full-scale voltage read in millivolts.
    CalibrationRecord millivolts = Record(1, 1);
    millivolts.DAQVoltageRange = 2.5f;
    ComputeCalibrationRatio(&millivolts);
    EXPECT_FLOAT_EQ(millivolts.CalRatio, 2500.0f);            // 2.5 V x 1000
    EXPECT_NEAR(millivolts.RefLevel, 1767.767f, 1e-3f);        // 2500 x 0.70710678

    CalibrationRecord untouched = Record(3, 2);
    untouched.CalRatio = 7.0f;
    ComputeCalibrationRatio(&untouched);
    EXPECT_EQ(untouched.CalRatio, 7.0f);
    ComputeCalibrationRatio(nullptr);
}

// A calibrator's level read in the unit of its reference code, times the
// peak factor of its detector, over the fraction of full scale it reached; a
// level or a fraction that is not above 0 gives a ratio of 1.
CalibrationRecord Calibrator(std::int32_t refUnits, float refLevel, std::int32_t refType, float pctFullScale) {
    CalibrationRecord r = Record(0, refUnits);
    r.RefLevel = refLevel;
    r.RefType = refType;
    r.PctFullScale = pctFullScale;
    return r;
}

// A transducer sensitivity in volts per unit (per g for milli-g; dB re 1 V
// per uPa for a hydrophone); one that is not above 0 counts as 1 V per unit.
CalibrationRecord Sensitivity(std::int32_t refUnits, float volts, float sensitivity) {
    CalibrationRecord r = Record(2, refUnits);
    r.DAQVoltageRange = volts;
    r.TransducerSensitivityVolts = sensitivity;
    return r;
}

TEST(Units, CalibrationRatioByReferenceUnits) {
    struct Case {
        const char* name;
        CalibrationRecord record;
        double calRatio;
    };
    const Case cases[] = {
        // 120 dB re 1 uPa is 1 Pa (1e-6 x 10^6); rms x 1.41421356 / 0.5.
        {"hydrophone dB re 1 uPa", Calibrator(10, 120.0f, 1, 0.5f), 2.8284271},
        {"hydrophone Pa", Calibrator(11, 1.0f, 1, 0.5f), 2.8284271},
        {"microphone Pa", Calibrator(8, 1.0f, 1, 0.5f), 2.8284271},
        // 93.9794 dB SPL is 20e-6 x 10^4.69897 = 1 Pa.
        {"microphone dB SPL", Calibrator(2, 93.9794f, 1, 0.5f), 2.8284271},
        {"0 dBV peak", Calibrator(5, 0.0f, 0, 0.25f), 4.0},                  // 1 V / 0.25
        {"20 dBV, any other detector is peak", Calibrator(6, 20.0f, 3, 1.0f), 10.0},  // 10^(20/20) V
        {"peak to peak", Calibrator(9, 3.0f, 2, 1.0f), 1.5},                // 3 x 0.5
        {"acceleration in g", Calibrator(3, 2.0f, 1, 1.0f), 2.8284271},     // 2 g rms
        {"no level", Calibrator(8, 0.0f, 1, 0.5f), 1.0},
        {"negative level", Calibrator(8, -1.0f, 1, 0.5f), 1.0},
        {"the smallest level", Calibrator(8, 1e-3f, 0, 1.0f), 1e-3},
        {"negative fraction", Calibrator(8, 1.0f, 0, -0.5f), 1.0},
        {"a small fraction", Calibrator(8, 1.0f, 0, 1e-3f), 1000.0},

        {"5 V at 0.5 V/g", Sensitivity(3, 5.0f, 0.5f), 10.0},
        {"no sensitivity", Sensitivity(3, 5.0f, 0.0f), 5.0},
        {"negative sensitivity", Sensitivity(3, 5.0f, -0.1f), 5.0},
        {"the smallest sensitivity", Sensitivity(3, 5.0f, 1e-3f), 5000.0},
        {"milli-g without sensitivity", Sensitivity(20, 5.0f, 0.0f), 5000.0},  // 5 / (1 / 1000)
        {"microphone 50 mV/Pa", Sensitivity(11, 5.0f, 0.05f), 100.0},
        // -180 dB re 1 V/uPa is 10^((-180 + 120) / 20) = 1e-3 V/Pa: 2 / 1e-3.
        {"hydrophone", Sensitivity(10, 2.0f, -180.0f), 2000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CalibrationRecord r = c.record;
        ComputeCalibrationRatio(&r);
        EXPECT_NEAR(r.CalRatio, c.calRatio, 1e-5 * c.calRatio);
    }
}

// The factor on CalRatio turns g into the unit of the conversion type.
TEST(Units, ConversionTypeFactors) {
    struct Case {
        std::int32_t type;
        double factor;
    };
    const Case cases[] = {
        {-1, 1.0},
        {0, 1.0},
        {1, 32.174},       // ft/s^2 per g: 9.80665 / 0.3048
        {4, 32.174},
        {2, 386.088},      // in/s^2: 32.174 x 12
        {5, 386.088},
        {3, 9806.6352},    // 386.088 x 25.4
        {6, 9806.6352},
        {7, 386088.0},     // 386.088 x 1000
        {8, 386088.0},
        {9, 3.86088e8},    // 386.088 x 1e6
        {10, 3.86088e8},
        {11, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(ConversionTypeFactor(c.type), c.factor, 1e-9 * c.factor);
    }
}

TEST(Units, Conversions) {
    EXPECT_NEAR(AccelerationToVelocity(1000.0f, 100.0f), 15607.8f, 0.1f);
    EXPECT_FLOAT_EQ(AccelerationToVelocity(1.0f, 0.0f), AccelerationToVelocity(1.0f, 0.001f));
    // Below 0.001 Hz the frequency is 0.001 Hz: 1 milli-g is 0.00980665 m/s^2,
    // over 2 pi x 0.001 that is 1.5607768 m/s.
    for (const float hz : {-1.0f, 0.0f, 0.0005f, 0.001f}) {
        SCOPED_TRACE(hz);
        EXPECT_NEAR(AccelerationToVelocity(1.0f, hz), 1560776.8f, 0.5f);
    }
    EXPECT_NEAR(AccelerationToVelocity(1.0f, 0.002f), 780388.4f, 0.5f);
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

// A dB level of each reference: the level of 1 unit rms (1 Pa, 1 V, 1 g)
// is 1.41421 units peak, so with 2.828427 units (2 x 1.41421) at full scale
// its peak is half of full scale.
TEST(Units, LevelToFullScaleFractionByReferenceUnits) {
    struct Case {
        std::int32_t refUnits;
        float levelOfOneUnit;
    };
    const Case cases[] = {
        {2, 93.9794f},    // 20 log10(1 / 20e-6)
        {8, 93.9794f},
        {10, 120.0f},     // 20 log10(1 / 1e-6)
        {11, 120.0f},
        {9, 170.752f},    // 20 log10(1 / 2.9e-9) = 180 - 9.248
        {7, 2.213966f},   // 20 log10(1 / 0.775)
        {3, 0.0f},
        {18, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refUnits);
        CalibrationRecord r = Record(0, c.refUnits);
        r.CalRatio = 2.828427f;
        float negated = 0.0f;
        EXPECT_NEAR(LevelToFullScaleFraction(&r, c.levelOfOneUnit, 1, &negated), 0.5, 1e-5);
        EXPECT_EQ(negated, -c.levelOfOneUnit);
    }
    // Without a ratio the level's value stands: 120 dB re 1 uPa is 1e6 uPa.
    CalibrationRecord noRatio = Record(0, 10);
    noRatio.CalRatio = 0.0f;
    EXPECT_NEAR(LevelToFullScaleFraction(&noRatio, 120.0f, 1, nullptr), 1e6, 1.0);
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
