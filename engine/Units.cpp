/*
 * Turns levels and calibration settings into linear ratios and back. ComputeCalibrationRatio
 * stores the peak value at full scale in the record, and LevelToFullScaleFraction later divides by
 * it. LinearToDb picks the dB reference from RefUnits, and the other dB conversions to a level end
 * in DbOfAmplitude, which supplies the empty value. The RefUnits groups in LinearToDb and
 * LevelToFullScaleFraction describe the same references, so a change to one needs the same change
 * in the other.
 */
#include "engine/Units.h"

#include <cmath>

float DbOfPower(double x) {
    if (!(x > 0.0)) return kNoDbValue;
    return static_cast<float>(10.0 * std::log10(x));
}

float DbOfAmplitude(double x) {
    if (!(x > 0.0)) return kNoDbValue;
    return static_cast<float>(20.0 * std::log10(x));
}

void ComputeCalibrationRatio(CalibrationRecord* record) {
    if (!record) return;
    CalibrationRecord& r = *record;
    switch (r.CalCreateMode) {
    case 0: {
        const double level = r.RefLevel;
        double v;
        // Brings a dB level to linear units. 94 dB with RefUnits 2 gives 20e-6 * 10^4.7 = 1.0024
        // Pa.
        switch (r.RefUnits) {
        case 2: v = 20e-6 * std::pow(10.0, level / 20.0); break;
        case 10: v = 1e-6 * std::pow(10.0, level / 20.0); break;
        case 5:
        case 6: v = std::pow(10.0, level / 20.0); break;
        case 7: v = 0.775 * std::pow(10.0, level / 20.0); break;
        default: v = level; break;
        }
        // Brings the level to a peak: a sine's rms times the square root of 2, or half a
        // peak-to-peak value.
        const double peakFactor = r.RefType == 1 ? 1.414213562373 : r.RefType == 2 ? 0.5 : 1.0;
        // Dividing by the fraction of full scale at which the level was read extends it to full
        // scale: 1.0024 Pa rms read at 0.5 gives 1.0024 * 1.4142 / 0.5 = 2.835. A level or
        // fraction that is not positive falls back to 1.
        if (v > 0.0 && r.PctFullScale > 0.0f)
            r.CalRatio = static_cast<float>(v * peakFactor / r.PctFullScale);
        else
            r.CalRatio = 1.0f;
        break;
    }
    case 1:
        r.CalRatio = r.RefUnits == 1 ? static_cast<float>(r.DAQVoltageRange * 1000.0) : r.DAQVoltageRange;
        r.PctFullScale = 1.0f;
        r.RefType = 1;
        // The rms of a full-scale sine, taken from the CalRatio set just above: a ratio of 10
        // gives 7.071.
        r.RefLevel = static_cast<float>(r.CalRatio * 0.70710678);
        break;
    case 2: {
        r.RefType = 1;
        // The 120 dB turn volts per uPa into volts per Pa, so the ratio is in pascals. With -180
        // dB and a range of 1 V, 1 / 10^-3 = 1000 Pa. The value is normally negative here, so the
        // positive check of the other branch must not be applied to it.
        if (r.RefUnits == 10) {
            // Sensitivity in dB re 1 V per uPa.
            r.CalRatio = static_cast<float>(r.DAQVoltageRange /
                                            std::pow(10.0, (static_cast<double>(r.TransducerSensitivityVolts) + 120.0) / 20.0));
        } else {
            // A sensitivity that is not positive counts as 1, which keeps the divisions below
            // finite.
            const double sensitivity = r.TransducerSensitivityVolts > 0.0f ? r.TransducerSensitivityVolts : 1.0;
            // Milli-g from a sensitivity given per g.
            r.CalRatio = static_cast<float>(r.RefUnits == 20 ? r.DAQVoltageRange / (sensitivity / 1000.0)
                                                             : r.DAQVoltageRange / sensitivity);
        }
        break;
    }
    default: break;
    }
}

double ConversionTypeFactor(std::int32_t conversionType) {
    switch (conversionType) {
    case 1:
    case 4: return 32.174;
    case 2:
    case 5: return 386.088;
    case 3:
    case 6: return 9806.6352;
    case 7:
    case 8: return 386088.0;
    case 9:
    case 10: return 3.86088e8;
    default: return 1.0;
    }
}

float LevelToFullScaleFraction(const CalibrationRecord* record, float level, int ampScaleType, float* negatedDb) {
    float out = 0.0f;
    float result;
    if (record && record->IsEnabled) {
        double x;
        double r = 1.0;
        if (ampScaleType == 1) {
            out = -level;
            x = std::pow(10.0, level / 20.0);
            // r is the inverse of the dB reference, so x / r is the level in the record's linear
            // units. It stays 1 for a linear level, which is in those units already.
            switch (record->RefUnits) {
            case 2:
            case 8: r = 50000.0; break;  // 1 / 20 uPa
            case 10:
            case 11: r = 1000000.0; break;
            case 9: r = 344827586.2; break;  // 1e9 / 2.9
            case 7: r = 1.2903225; break;    // 1 / 0.775
            default: break;
            }
        } else {
            // Already in the record's units.
            x = level;
            out = -LinearToDb(record, level);
        }
        // The factor 0.7071 turns the peak ratio into an rms one, to match the rms level. 94 dB
        // with RefUnits 2 and CalRatio 2.835 gives 50119 / (50000 * 0.7071 * 2.835) = 0.5. A zero
        // ratio skips the scaling instead of dividing by 0.
        result = record->CalRatio == 0.0f ? static_cast<float>(x)
                                          : static_cast<float>(x / (r * 0.70710677 * record->CalRatio));
    } else if (ampScaleType == 1) {
        out = -level;
        result = static_cast<float>(std::pow(10.0, level / 20.0));
    } else {
        result = level / 100.0f;
        // 50 percent gives 6.02 here. A level of 0 or less gives 999.9, the negated empty value.
        out = -DbOfAmplitude(level / 100.0);
    }
    if (negatedDb) *negatedDb = out;
    return result;
}

float MetersPerSecSquaredToMilliG(float a) { return static_cast<float>(a / 9.80665 * 1000.0); }

float MilliGToMetersPerSecSquared(float a) { return static_cast<float>(a / 1000.0 * 9.80665); }

float AccelerationToMilliG(float a, std::int32_t refUnits) {
    return refUnits == kRefUnitsMetresPerSecondSquared ? MetersPerSecSquaredToMilliG(a) : a;
}

float MilliGToAcceleration(float milliG, std::int32_t refUnits) {
    return refUnits == kRefUnitsMetresPerSecondSquared ? MilliGToMetersPerSecSquared(milliG) : milliG;
}

float AccelerationToVelocity(float a, float f) {
    const double freq = f < 0.001f ? 0.001 : f;
    // Integrating a sine divides its amplitude by 2 pi f. The first factors bring milli-g to
    // m/s^2, the last two bring m/s to um/s: 1000 milli-g at 159.155 Hz gives about 9807.
    return static_cast<float>((a / 1000.0 * 9.80665) / (freq * 6.283185308) * 1000.0 * 1000.0);
}

float LinearToDb(const CalibrationRecord* record, float x) {
    if (!(x > 0.0f)) return kNoDbValue;
    if (!record || !record->IsEnabled) return DbOfAmplitude(x);
    switch (record->RefUnits) {
    case 2:
    case 8: return DbOfAmplitude(x * 1e6 / 20.0);
    case 10:
    case 11: return DbOfAmplitude(x * 1e6);
    case 7: return VoltsToDbu(x);
    case 9: return LinearToDbRef9(x);
    default: return DbOfAmplitude(x);
    }
}

float PascalsToDb(int reference, float pascals) {
    if (reference != 0 && reference != 1) return 0.0f;
    double b = pascals * 1e6;
    if (reference == 0) b /= 20.0;
    return DbOfAmplitude(b);
}

float DbToPascals(int reference, float level) {
    // The empty value -999.9 comes back as 0 Pa, because the result is too small for a float.
    const double v = std::pow(10.0, level / 20.0) / 1e6;
    if (reference == 0) return static_cast<float>(v * 20.0);
    if (reference == 1) return static_cast<float>(v);
    return 0.0f;
}

float VoltsToDbu(float volts) { return DbOfAmplitude(volts / 0.775); }

float LinearToDbRef9(float x) { return DbOfAmplitude(x * 1e9 / 2.9); }

float FahrenheitToCelsius(float f) { return static_cast<float>((f - 32.0) * 5.0 / 9.0); }
