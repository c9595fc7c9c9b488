/*
 * Converts calibration records between their in-memory and packed wave-file forms, and resets one
 * to uncalibrated units. Both conversions run through one template with the types swapped, so each
 * field it copies needs the same name in both structs, and a field left out of it is lost in both
 * directions.
 */
#include "engine/CalibrationRecord.h"

#include <cstring>

namespace {

// Field by field in one place, so that both directions stay in step.
template <class From, class To>
void CopyFields(const From& from, To& to) {
    to.IsEnabled = from.IsEnabled;
    to.RefLevel = from.RefLevel;
    to.RefType = from.RefType;
    to.RefUnits = from.RefUnits;
    // Labels are copied at full field size, since one may fill its field without a terminating
    // zero.
    std::memcpy(to.LabelLinear, from.LabelLinear, sizeof to.LabelLinear);
    std::memcpy(to.LabelLog, from.LabelLog, sizeof to.LabelLog);
    to.LabelType = from.LabelType;
    to.PctFullScale = from.PctFullScale;
    to.CalRatio = from.CalRatio;
    to.ConversionType = from.ConversionType;
    to.IntegrationType = from.IntegrationType;
    std::memcpy(to.ChannelName, from.ChannelName, sizeof to.ChannelName);
    // The address of element 0 suits the std::array on one side and the plain array on the other;
    // the literal size must match both.
    std::memcpy(&to.CarriedBlock1[0], &from.CarriedBlock1[0], 272);
    to.CalCreateMode = from.CalCreateMode;
    to.TransducerSensitivityVolts = from.TransducerSensitivityVolts;
    to.DAQVoltageRange = from.DAQVoltageRange;
    to.CalVersion = from.CalVersion;
    std::memcpy(&to.CarriedBlock2[0], &from.CarriedBlock2[0], 154);
}

}  // namespace

void SetUncalibratedUnits(CalibrationRecord& record, std::string_view logLabel) {
    record.IsEnabled = 0;
    record.RefLevel = 1.0f;
    record.RefType = 0;
    record.RefUnits = 4;
    SetFieldText(record.LabelLinear, "Percent Full Scale");
    SetFieldText(record.LabelLog, logLabel);
    record.LabelType = 0;
    record.PctFullScale = 1.0f;
    record.CalRatio = 1.0f;
    record.ConversionType = 0;
    record.IntegrationType = 0;
}

CalibrationRecordPacked ToPacked(const CalibrationRecord& record) {
    CalibrationRecordPacked packed{};
    CopyFields(record, packed);
    return packed;
}

CalibrationRecord FromPacked(const CalibrationRecordPacked& packed) {
    CalibrationRecord record;
    CopyFields(packed, record);
    return record;
}
