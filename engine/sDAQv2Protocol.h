#pragma once
// The second-generation DAQ's system-exclusive protocol: every message is
// F0 00 21 0D <command> ... F7 with 7-bit data between, addresses in three
// groups (7, 7 and 2 bits) and words in five (7, 7, 7, 7 and 4 bits), least
// significant group first.

#include <cmath>
#include <cstdint>

namespace sdaqv2 {

inline constexpr std::uint8_t kHeader[4] = {0xF0, 0x00, 0x21, 0x0D};
inline constexpr std::uint8_t kEnd = 0xF7;

enum Command : std::uint8_t {
    FirmwareVersion = 0x01,
    SetParameter = 0x10,
    GetParameter = 0x11,
    WriteEEPROM = 0x1A,
    ReadEEPROM = 0x1B,
    WriteCalibration = 0x20,
    ReadCalibration = 0x21,
    EndCalibrationWrite = 0x27,
};

enum Parameter : std::uint8_t {
    DigitalInputs = 0x10,
    DigitalOutputs = 0x11,
    IEPELeft = 0x14,
    IEPERight = 0x15,
    GainCodeLeft = 0x16,
    GainCodeRight = 0x17,
    OutputLevel = 0x18,
};

// Calibration word addresses: InputLeft[k] at 848 + 4k, InputRight[k] at
// 880 + 4k, OutputLeft[k] at 912 + 4k, OutputRight[k] at 928 + 4k.
inline constexpr std::uint16_t kInputLeftAddress = 848;
inline constexpr std::uint16_t kInputRightAddress = 880;
inline constexpr std::uint16_t kOutputLeftAddress = 912;
inline constexpr std::uint16_t kOutputRightAddress = 928;
inline constexpr std::uint16_t kLastEEPROMAddress = 511;

inline void PackSysExAddress(std::uint32_t address, std::uint8_t* out3) {
    out3[0] = address & 0x7F;
    out3[1] = (address >> 7) & 0x7F;
    out3[2] = (address >> 14) & 0x03;
}

inline void PackSysExWord(std::uint32_t word, std::uint8_t* out5) {
    out5[0] = word & 0x7F;
    out5[1] = (word >> 7) & 0x7F;
    out5[2] = (word >> 14) & 0x7F;
    out5[3] = (word >> 21) & 0x7F;
    out5[4] = static_cast<std::uint8_t>(word >> 28);
}

inline std::uint32_t UnpackSysExWord(const std::uint8_t* in5) {
    return static_cast<std::uint32_t>(in5[0] & 0x7F) | (static_cast<std::uint32_t>(in5[1] & 0x7F) << 7) |
           (static_cast<std::uint32_t>(in5[2] & 0x7F) << 14) | (static_cast<std::uint32_t>(in5[3] & 0x7F) << 21) |
           (static_cast<std::uint32_t>(in5[4] & 0x0F) << 28);
}

// A calibration word holds a value in [0, 2) with 31 fraction bits.
inline float CalibrationValueFromWord(std::uint32_t word) {
    return static_cast<float>(word) * (1.0f / 2147483648.0f);
}

// Rounds value x 2^31 to the nearest word; false (word untouched) for values
// the word cannot hold: negative, 2.0 and above, not a number.
inline bool CalibrationWordFromValue(float value, std::uint32_t& word) {
    if (!(value >= 0.0f) || !(value < 2.0f)) return false;
    const double scaled = std::nearbyint(static_cast<double>(value) * 2147483648.0);
    if (scaled > 4294967295.0) return false;
    word = static_cast<std::uint32_t>(scaled);
    return true;
}

}  // namespace sdaqv2
