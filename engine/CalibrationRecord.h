#pragma once
// Calibration and engineering units of one input channel. The record travels
// into the analysers, the sample buffers and the calibration block of wave
// files, where it is stored packed in 634 bytes (CalibrationRecordPacked).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

struct CalibrationRecord {
    std::int32_t IsEnabled = 0;     // 0: uncalibrated, read in percent of full scale
    float RefLevel = 0.0f;          // calibrator level, in the unit or dB scale of RefUnits
    std::int32_t RefType = 0;       // 1 rms, 2 peak to peak, other peak
    std::int32_t RefUnits = 0;      // unit code (2 dB re 20 uPa, 20 milli-g, ...)
    char LabelLinear[60] = {};      // may fill its field without a terminating zero
    char LabelLog[60] = {};
    std::int32_t LabelType = 0;     // 0 peak, 1 rms, 2 peak to peak
    float PctFullScale = 0.0f;      // the reference's peak as a fraction of full scale
    float CalRatio = 0.0f;          // peak units at full scale
    std::int32_t ConversionType = 0;
    std::int32_t IntegrationType = 0;  // 0 none, 1 velocity, 2 displacement
    char ChannelName[40] = {};
    std::array<std::uint8_t, 272> CarriedBlock1{};  // carried along byte for byte, not interpreted
    std::int16_t CalCreateMode = 0;  // 0 calibrator, 1 full-scale voltage, 2 sensitivity
    float TransducerSensitivityVolts = 0.0f;
    float DAQVoltageRange = 0.0f;    // peak volts at the converter's full scale
    std::int16_t CalVersion = 0;
    std::array<std::uint8_t, 154> CarriedBlock2{};  // carried along byte for byte

    bool operator==(const CalibrationRecord&) const = default;
};

// The text of a fixed field: up to its first zero byte, never past its end.
template <std::size_t N>
std::string_view FieldText(const char (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != '\0') ++n;
    return std::string_view(field, n);
}

// Copies text into a fixed field: at most N - 1 characters and a terminating
// zero, the rest of the field cleared.
template <std::size_t N>
void SetFieldText(char (&field)[N], std::string_view text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    for (std::size_t i = 0; i < N; ++i) field[i] = i < n ? text[i] : '\0';
}

#pragma pack(push, 1)
// CalibrationRecord as stored in the calibration block of a wave file
// (little-endian, fields packed one after the other).
struct CalibrationRecordPacked {
    std::int32_t IsEnabled;
    float RefLevel;
    std::int32_t RefType;
    std::int32_t RefUnits;
    char LabelLinear[60];
    char LabelLog[60];
    std::int32_t LabelType;
    float PctFullScale;
    float CalRatio;
    std::int32_t ConversionType;
    std::int32_t IntegrationType;
    char ChannelName[40];
    std::uint8_t CarriedBlock1[272];
    std::int16_t CalCreateMode;
    float TransducerSensitivityVolts;
    float DAQVoltageRange;
    std::int16_t CalVersion;
    std::uint8_t CarriedBlock2[154];
};
#pragma pack(pop)
static_assert(sizeof(CalibrationRecordPacked) == 634, "calibration record of the wave file's 0x66 chunk");
static_assert(offsetof(CalibrationRecordPacked, ChannelName) == 156);
static_assert(offsetof(CalibrationRecordPacked, CalCreateMode) == 468);
static_assert(offsetof(CalibrationRecordPacked, TransducerSensitivityVolts) == 470);
static_assert(offsetof(CalibrationRecordPacked, CalVersion) == 478);

// Makes record that of an uncalibrated channel, read in percent of full
// scale: RefUnits 4, reference 1.0, peak detector, CalRatio 1.0, the linear
// label "Percent Full Scale" and logLabel for its dB scale. The other fields
// (the channel's name, the carried blocks) stay as they are.
void SetUncalibratedUnits(CalibrationRecord& record, std::string_view logLabel);

CalibrationRecordPacked ToPacked(const CalibrationRecord& record);
CalibrationRecord FromPacked(const CalibrationRecordPacked& packed);
