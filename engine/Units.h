#pragma once
// Units and calibration: the calibration ratio of a channel's
// CalibrationRecord, and the unit conversions shared by the analyser, the
// history records, the alerts and the plots. Single precision in and out,
// double inside.
//
// A dB result of a value that is not positive (0, negative, NaN) is
// kNoDbValue, never NaN or minus infinity.

#include "engine/CalibrationRecord.h"

#include <cstdint>

// An empty dB value.
inline constexpr float kNoDbValue = -999.9f;

// 10 log10 x of a power and 20 log10 x of an amplitude; kNoDbValue when x is
// not positive (NaN included).
float DbOfPower(double x);
float DbOfAmplitude(double x);

// Sets record->CalRatio (peak units at full scale) by CalCreateMode: 0 from a
// calibrator level (RefLevel, RefType, RefUnits, PctFullScale), 1 from the
// full-scale voltage (also sets RefType, RefLevel, PctFullScale), 2 from a
// transducer sensitivity (also sets RefType). Other modes and null do nothing.
void ComputeCalibrationRatio(CalibrationRecord* record);

// The factor of ConversionType on CalRatio: 1 or 4: 32.174; 2 or 5: 386.088;
// 3 or 6: 9806.6352; 7 or 8: 386088; 9 or 10: 3.86088e8; any other: 1.
double ConversionTypeFactor(std::int32_t conversionType);

// The peak of a level as a fraction of full scale, for a plot that takes the
// current level as its reference. level is in dB of the record's scale when
// ampScaleType is 1, else linear: the record's units when calibrated (read as
// rms, like a dB level), percent of full scale when not. negatedDb receives
// minus the level in dB (may be null).
float LevelToFullScaleFraction(const CalibrationRecord* record, float level, int ampScaleType, float* negatedDb);

// m/s^2 to milli-g and back (g = 9.80665 m/s^2).
float MetersPerSecSquaredToMilliG(float a);
float MilliGToMetersPerSecSquared(float a);

// The RefUnits code of an accelerometer that delivers m/s^2.
inline constexpr std::int32_t kRefUnitsMetresPerSecondSquared = 18;
// An acceleration in the accelerometer channel's unit (RefUnits) as the
// milli-g that day records keep, and back: converted for
// kRefUnitsMetresPerSecondSquared, as it is for any other unit.
float AccelerationToMilliG(float a, std::int32_t refUnits);
float MilliGToAcceleration(float milliG, std::int32_t refUnits);

// Velocity in micrometres per second of a sinusoidal acceleration of a
// milli-g at f Hz; f below 0.001 Hz counts as 0.001 Hz.
float AccelerationToVelocity(float a, float f);

// dB of a linear value x in the record's units: dB SPL re 20 uPa for RefUnits
// 2 and 8, dB re 1 uPa for 10 and 11, dBu for 7, dB re 2.9e-9 for 9,
// 20 log10(x) otherwise and for an uncalibrated record.
float LinearToDb(const CalibrationRecord* record, float x);

// Pa to dB: reference 0 dB SPL (re 20 uPa), 1 dB re 1 uPa, any other 0.
float PascalsToDb(int reference, float pascals);
// dB to Pa: reference 0 re 20 uPa, 1 re 1 uPa, any other 0.
float DbToPascals(int reference, float level);
// Volts to dBu (re 0.775 V).
float VoltsToDbu(float volts);
// dB re 2.9e-9.
float LinearToDbRef9(float x);
float FahrenheitToCelsius(float f);
