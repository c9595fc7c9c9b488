/*
 * Moves calibration settings between the page's text fields and two working records, index 0 for
 * noise and index 1 for vibration. Filling turns records into text, and the control update then
 * aligns labels, units and method codes with the chosen transducer and units. Validation parses
 * the text back, and only after its last check does it recompute ratios, stop a run and write the
 * serial numbers. CalCreateMode ties these steps together: 2 means a stated sensitivity, 0 a
 * calibrator level. The defaults bypass the text and write the records directly.
 */
#include "framecore/CalibrationPage.h"

#include "engine/Units.h"
#include "framecore/MicCalibration.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <cmath>

namespace {

constexpr int kHydrophone = 1;
constexpr std::int32_t kUnitsSPL = 2;          // dB re 20 uPa
constexpr std::int32_t kUnitsHydrophone = 10;  // dB re 1 uPa
constexpr std::int32_t kUnitsMetersPerSecondSquared = 18;
constexpr std::int32_t kUnitsMilliG = 20;
// Bounds the titles taken from the page; SetCommonFields cuts them to this length before storing.
constexpr std::size_t kTitleChars = 39;

// Narrows to float before the sign checks, so the value tested is the value stored.
float NumberOf(const std::string& text) { return static_cast<float>(platform::ParseDouble(text)); }

// Returns false so that a failed check can show its message and leave ValidateCalibrationPage in
// one statement.
bool Refuse(const char* message) {
    platform::ShowMessageBox(message, kCalibrationErrorCaption, platform::MessageBoxButtons::Ok,
                             platform::MessageBoxIcon::Error);
    return false;
}

// The measurement settings every calibrated channel shares.
void SetCommonFields(CalibrationRecord& record, const std::string& title) {
    record.IsEnabled = 1;
    record.RefType = 1;
    record.LabelType = 1;
    record.ConversionType = 0;
    record.IntegrationType = 0;
    // An empty title is stored as it is, so DefaultTitle has to run after this call, not before
    // it.
    SetFieldText(record.ChannelName, std::string_view(title).substr(0, kTitleChars));
}

void DefaultTitle(CalibrationRecord& record, const char* title) {
    if (FieldText(record.ChannelName).empty()) SetFieldText(record.ChannelName, title);
}

}  // namespace

// Units other than the hydrophone code show as a microphone, and vibration units other than m/s^2
// show as milli-g, so an unexpected code still selects one of the two choices.
CalibrationFields FillCalibrationFields(const std::array<CalibrationRecord, 2>& records, float temperatureOffsetF,
                                        const std::filesystem::path& pathsProfile) {
    const CalibrationRecord& noise = records[0];
    const CalibrationRecord& vibration = records[1];
    CalibrationFields fields;
    fields.Transducer = noise.RefUnits == kUnitsHydrophone ? kHydrophone : 0;
    fields.CalibratorMethod = noise.CalCreateMode != 2;
    // One edit serves three quantities. The calibrator method shows RefLevel; a hydrophone shows
    // TransducerSensitivityVolts unscaled, because for it that field holds decibels, such as -190;
    // a microphone's 0.012 V/Pa is shown as 12 mV/Pa.
    if (fields.CalibratorMethod) fields.Level = platform::FormatShownNumber(6, 1, noise.RefLevel);
    else if (noise.RefUnits == kUnitsHydrophone) fields.Level = platform::FormatShownNumber(6, 1, noise.TransducerSensitivityVolts);
    else fields.Level = platform::FormatShownNumber(6, 1, noise.TransducerSensitivityVolts, 1000.0);  // V/Pa as mV/Pa
    // Serial numbers come from the paths profile and not from the records, so they need their own
    // reads here and their own writes in ValidateCalibrationPage.
    fields.MicSerialNumber =
        platform::ReadProfileString(pathsProfile, kMicSerialSection, kMicSerialKey, "", kSerialNumberChars);
    fields.AccelSerialNumber =
        platform::ReadProfileString(pathsProfile, kAccelSerialSection, kAccelSerialKey, "", kSerialNumberChars);
    fields.AccelSensitivity = platform::FormatShownNumber(6, 1, vibration.TransducerSensitivityVolts, 1000.0);
    fields.MetersPerSecondSquared = vibration.RefUnits == kUnitsMetersPerSecondSquared;
    fields.NoiseTitle = std::string(FieldText(noise.ChannelName));
    fields.VibrationTitle = std::string(FieldText(vibration.ChannelName));
    fields.TemperatureOffset = platform::FormatShownNumber(0, 1, temperatureOffsetF);
    return fields;
}

// Changes its arguments as well as returning the control states: the method and noise title in the
// fields, and the units, reference type and method in both records. The caller has to show the
// changed fields again.
CalibrationControls UpdateCalibrationControls(CalibrationFields& fields, std::array<CalibrationRecord, 2>& records,
                                              std::uint16_t channels) {
    CalibrationControls controls;
    CalibrationRecord& noise = records[0];
    const char* name;
    if (fields.Transducer == kHydrophone) {
        controls.CalibratorRadioEnabled = false;
        // Must be cleared for a hydrophone: ValidateCalibrationPage would otherwise store method
        // 0, and neither the calibrator check, which wants SPL units, nor the sensitivity check,
        // which wants method 2, would run.
        fields.CalibratorMethod = false;
        controls.SensitivityRadioText = "Directly to Hydrophone Sensitivity";
        controls.LevelLabel = "Hydrophone Sensitivity (dB re V/uPa)";
        controls.PerformEnabled = false;
        noise.RefUnits = kUnitsHydrophone;
        noise.RefType = 1;
        noise.CalCreateMode = 2;
        name = "Hydrophone";
        controls.SerialLabel = "Hydrophone Serial Number";
    } else {
        controls.SensitivityRadioText = "Directly to Microphone Sensitivity";
        // The same edit holds either quantity, so only its label follows the method; the number in
        // it is left as it stands.
        controls.LevelLabel = fields.CalibratorMethod ? "Pistonphone Output Level (SPL)" : "Microphone Sensitivity (mV/PA)";
        controls.PerformEnabled = fields.CalibratorMethod;
        noise.RefUnits = kUnitsSPL;
        noise.RefType = 1;
        noise.CalCreateMode = fields.CalibratorMethod ? 0 : 2;
        name = "Microphone";
        controls.SerialLabel = "Microphone Serial Number";
    }
    fields.NoiseTitle = name;

    CalibrationRecord& vibration = records[1];
    vibration.RefType = 1;
    // Vibration has no calibrator method. ValidateCalibrationPage reads the accelerometer
    // sensitivity only when this mode is 2.
    vibration.CalCreateMode = 2;
    vibration.RefUnits = fields.MetersPerSecondSquared ? kUnitsMetersPerSecondSquared : kUnitsMilliG;
    controls.AccelSensitivityLabel = fields.MetersPerSecondSquared ? "Accelerometer Sensitivity (mV/m/s^2)"
                                                                   : "Accelerometer Sensitivity (mV/G)";
    controls.VibrationEnabled = channels == 2;
    return controls;
}

// Fields are stored while the checks go on, so a refusal leaves the earlier ones in the working
// records. The ratios, a running calibration, the profile and the temperature offset are untouched
// until every check has passed.
bool ValidateCalibrationPage(const CalibrationFields& fields, std::array<CalibrationRecord, 2>& records,
                             std::uint16_t channels, float& temperatureOffsetF,
                             const std::filesystem::path& pathsProfile, MicCalibrationRun* run) {
    CalibrationRecord& noise = records[0];
    const bool hydrophone = fields.Transducer == kHydrophone;
    SetCommonFields(noise, fields.NoiseTitle);
    noise.RefUnits = hydrophone ? kUnitsHydrophone : kUnitsSPL;
    if (fields.CalibratorMethod) {
        // RefLevel is replaced only under the calibrator method; with a stated sensitivity the
        // previous level stays in the record.
        noise.RefLevel = NumberOf(fields.Level);
        noise.CalCreateMode = 0;
    } else {
        noise.CalCreateMode = 2;
    }
    SetFieldText(noise.LabelLinear, "Pascals rms");
    SetFieldText(noise.LabelLog, hydrophone ? "SPL (dB re 1uPA) rms" : "SPL (dB re 20uPA) rms");
    DefaultTitle(noise, hydrophone ? "Hydrophone" : "Microphone");

    // Written as a negated comparison so that a value that is not a number is refused along with
    // zero and negatives. The later checks use the same form.
    if (noise.CalCreateMode == 0 && noise.RefUnits == kUnitsSPL && !(noise.RefLevel > 0.0f))
        return Refuse(kCalibratorLevelNotPositive);
    if (noise.CalCreateMode == 2) {
        noise.RefType = 1;
        if (noise.RefUnits == kUnitsSPL) {
            // Undoes the scaling of FillCalibrationFields: "12" mV/Pa becomes 0.012 V/Pa.
            const auto voltsPerPascal = static_cast<float>(platform::ParseDouble(fields.Level) / 1000.0);
            if (!(voltsPerPascal > 0.0f)) return Refuse(kMicSensitivityNotPositive);
            noise.TransducerSensitivityVolts = voltsPerPascal;
        } else {
            const float decibels = NumberOf(fields.Level);
            if (!(decibels < 0.0f)) return Refuse(kHydrophoneSensitivityNotNegative);
            // Stored in decibels without conversion, as FillCalibrationFields expects: -190 passes
            // the check and is kept as -190.
            noise.TransducerSensitivityVolts = decibels;
        }
    }

    // With one channel the vibration record keeps its contents and the accelerometer text is not
    // checked, so it cannot block OK.
    if (channels == 2) {
        CalibrationRecord& vibration = records[1];
        SetCommonFields(vibration, fields.VibrationTitle);
        if (vibration.CalCreateMode == 2) {
            if (fields.MetersPerSecondSquared) {
                vibration.RefUnits = kUnitsMetersPerSecondSquared;
                SetFieldText(vibration.LabelLinear, "Acceleration m/s^2 rms");
                SetFieldText(vibration.LabelLog, "Acceleration (dB re 1 m/s^2) rms");
            } else {
                vibration.RefUnits = kUnitsMilliG;
                DefaultTitle(vibration, "Accelerometer");
                SetFieldText(vibration.LabelLinear, "Acceleration milli-g rms");
                SetFieldText(vibration.LabelLog, "Acceleration (dB re 1 milli-g) rms");
            }
            // Millivolts to volts for either unit choice: "100" is stored as 0.1.
            const auto volts = static_cast<float>(platform::ParseDouble(fields.AccelSensitivity) / 1000.0);
            if (!(volts > 0.0f)) return Refuse(kAccelSensitivityNotPositive);
            vibration.TransducerSensitivityVolts = volts;
        }
    }

    // Both ratios are recomputed, even when one channel left the vibration record unchanged.
    for (CalibrationRecord& record : records) ComputeCalibrationRatio(&record);
    if (run) run->Stop();
    platform::WriteProfileString(pathsProfile, kMicSerialSection, kMicSerialKey,
                                 std::string_view(fields.MicSerialNumber).substr(0, kSerialNumberChars));
    platform::WriteProfileString(pathsProfile, kAccelSerialSection, kAccelSerialKey,
                                 std::string_view(fields.AccelSerialNumber).substr(0, kSerialNumberChars));
    const float offset = NumberOf(fields.TemperatureOffset);
    // 9.5 and -9.5 are taken; 10, -10 and a value that is not a number fail the comparison and
    // keep the old offset.
    if (std::fabs(offset) < kTemperatureOffsetLimitF) temperatureOffsetF = offset;
    return true;
}

// Leaves the serial numbers in the profile alone, as well as the record fields not assigned below,
// such as DAQVoltageRange and CalVersion.
void SetCalibrationDefaults(std::array<CalibrationRecord, 2>& records, float& temperatureOffsetF,
                            MicCalibrationRun* run) {
    if (run) run->Stop();
    struct RecordDefaults {
        std::int32_t units;
        const char* labelLinear;
        const char* labelLog;
        const char* name;
        float sensitivityVolts;
        std::int16_t createMode;
    };
    // The order must match the records: noise first, then vibration. The sensitivities are in
    // volts, so the page shows 0.1 as 100 mV per unit.
    constexpr RecordDefaults kDefaults[2] = {
        {kUnitsSPL, "Pascals rms", "SPL (dB re 20uPA) rms", "Microphone", 0.012f, 0},
        {kUnitsMilliG, "Acceleration milli-g rms", "Acceleration (dB re 1 milli-g) rms", "Accelerometer", 0.1f, 2},
    };
    for (int channel = 0; channel < 2; ++channel) {
        CalibrationRecord& r = records[channel];
        const RecordDefaults& d = kDefaults[channel];
        r.IsEnabled = 1;
        r.RefLevel = 94.0f;
        r.RefType = 1;
        r.RefUnits = d.units;
        SetFieldText(r.LabelLinear, d.labelLinear);
        SetFieldText(r.LabelLog, d.labelLog);
        r.LabelType = 1;
        r.ConversionType = 0;
        r.IntegrationType = 0;
        r.PctFullScale = 0.05f;
        SetFieldText(r.ChannelName, d.name);
        // Set directly, without ComputeCalibrationRatio; the next successful validation replaces
        // it.
        r.CalRatio = 1.0f;
        r.TransducerSensitivityVolts = d.sensitivityVolts;
        r.CalCreateMode = d.createMode;
    }
    temperatureOffsetF = 0.0f;
}
