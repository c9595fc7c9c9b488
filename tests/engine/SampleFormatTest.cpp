/*
 * Checks how SampleFormat limits its settings and turns sample values into stored bytes, and how a
 * CalibrationRecord survives its packed form. The format tests go from the derived limits, through
 * the 24-bit sign helpers, to the encoded bytes and back. The record test looks at fixed byte
 * offsets as well as the round trip, because a wrong layout applied in both directions would still
 * give back an equal record.
 */
#include "engine/SampleFormat.h"
#include "engine/CalibrationRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// The first three fields are the arguments, and the rest is what the format must hold after its
// limits are applied.
struct FormatCase {
    std::int32_t rate;
    std::uint16_t channels;
    std::uint16_t bytes;
    std::int32_t wantRate;
    std::uint16_t wantChannels;
    std::uint16_t wantBytes;
    std::uint16_t wantBits;
    std::int32_t wantMax, wantMin, wantZero;
    double wantFullScale;
};

// A rate of 0 becomes 48000, a channel count of 0 or 3 becomes 1, and a width of 0 or 5 bytes
// becomes 2. The wider formats are symmetric around 0, while one byte runs from 0 to 255 with
// silence at 127 and an amplitude of half the range, 127.5.
TEST(SampleFormat, ConstructionAndSetApplyTheSameLimits) {
    const FormatCase cases[] = {
        {0, 0, 0, 48000, 1, 2, 16, 32767, -32767, 0, 32767.0},
        {192000, 1, 3, 192000, 1, 3, 24, 8388607, -8388607, 0, 8388607.0},
        {48000, 2, 5, 48000, 2, 2, 16, 32767, -32767, 0, 32767.0},
        {44100, 3, 1, 44100, 1, 1, 8, 255, 0, 127, 127.5},
        {96000, 2, 4, 96000, 2, 4, 32, 2147483647, -2147483647, 0, 2147483647.0},
        {-5, 1, 2, -5, 1, 2, 16, 32767, -32767, 0, 32767.0},  // only 0 is replaced
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << "/" << c.channels << "/" << c.bytes);
        SampleFormat constructed(c.rate, c.channels, c.bytes);
        // Starts from other valid settings, so a value that Set forgot to replace would show, such
        // as 8000 where 48000 is due.
        SampleFormat set(8000, 2, 2);
        set.Set(c.rate, c.channels, c.bytes);
        for (const SampleFormat* f : {&constructed, &set}) {
            EXPECT_EQ(f->SamplingRate, c.wantRate);
            EXPECT_EQ(f->NumChannels, c.wantChannels);
            EXPECT_EQ(f->BytesPerSample, c.wantBytes);
            EXPECT_EQ(f->BitsPerSample, c.wantBits);
            EXPECT_EQ(f->MaxValue, c.wantMax);
            EXPECT_EQ(f->MinValue, c.wantMin);
            EXPECT_EQ(f->ZeroValue, c.wantZero);
            EXPECT_DOUBLE_EQ(f->FullScaleAmplitude(), c.wantFullScale);
        }
    }
}

TEST(SampleFormat, TwentyFourBitSignExtensionAndPacking) {
    const SampleFormat three(48000, 1, 3);
    const SampleFormat two(48000, 1, 2);
    // Bit 23 is the sign: 0x800000 becomes -8388608, one below the MinValue of the format. Formats
    // of another width return their argument unchanged.
    EXPECT_EQ(three.SignExtend24(8388608), -8388608);
    EXPECT_EQ(three.SignExtend24(8388607), 8388607);
    EXPECT_EQ(three.SignExtend24(0xFFFFFF), -1);
    EXPECT_EQ(two.SignExtend24(8388608), 8388608);
    EXPECT_EQ(three.Pack24(-1), 16777215);
    // Packing keeps the low 24 bits: 16777216 - 8388607 = 8388609, which is 0x800001.
    EXPECT_EQ(three.Pack24(-8388607), 0x800001);
    EXPECT_EQ(three.Pack24(5), 5);
    EXPECT_EQ(two.Pack24(-1), -1);
    for (std::int32_t v : {-8388607, -1, 0, 1, 8388607}) {
        EXPECT_EQ(three.SignExtend24(three.Pack24(v)), v);
    }
}

struct StoredCase {
    std::uint16_t bytes;
    std::int32_t value;
    std::array<std::uint8_t, 4> stored;  // the width's bytes, then untouched 0xEE
    std::int32_t decoded;
};

// Encoding cuts a value to its low bytes and does not clamp it. 70000 is 0x11170, so two bytes
// keep 0x1170, which reads back as 4464. The bytes are stored lowest first.
TEST(SampleFormat, StoredSamplesKeepTheirWidthsBytes) {
    const StoredCase cases[] = {
        {1, 127, {0x7F, 0xEE, 0xEE, 0xEE}, 127},
        {1, 255, {0xFF, 0xEE, 0xEE, 0xEE}, 255},  // one byte reads unsigned
        {1, -1, {0xFF, 0xEE, 0xEE, 0xEE}, 255},
        {1, 256, {0x00, 0xEE, 0xEE, 0xEE}, 0},
        {2, -1, {0xFF, 0xFF, 0xEE, 0xEE}, -1},
        {2, 32767, {0xFF, 0x7F, 0xEE, 0xEE}, 32767},
        {2, -32767, {0x01, 0x80, 0xEE, 0xEE}, -32767},
        {2, 70000, {0x70, 0x11, 0xEE, 0xEE}, 4464},  // cut to the low bytes
        {3, -1, {0xFF, 0xFF, 0xFF, 0xEE}, -1},
        {3, 8388607, {0xFF, 0xFF, 0x7F, 0xEE}, 8388607},
        {3, -8388607, {0x01, 0x00, 0x80, 0xEE}, -8388607},
        {3, 0x123456, {0x56, 0x34, 0x12, 0xEE}, 0x123456},
        {4, -2147483647, {0x01, 0x00, 0x00, 0x80}, -2147483647},
        {4, 0x12345678, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {4, -1, {0xFF, 0xFF, 0xFF, 0xFF}, -1},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, " << c.value);
        const SampleFormat format(48000, 1, c.bytes);
        std::array<std::uint8_t, 4> stored;
        // The filler makes a write beyond the sample's width visible, as the whole array is
        // compared.
        stored.fill(0xEE);
        format.EncodeStoredSample(c.value, stored.data());
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(format.DecodeStoredSample(stored.data()), c.decoded);
    }
}

TEST(CalibrationRecord, PackedFormKeepsEveryByte) {
    CalibrationRecord record;
    record.IsEnabled = 1;
    record.RefLevel = 94.0f;
    record.RefUnits = 20;
    std::memset(record.LabelLinear, 'L', sizeof record.LabelLinear);  // full field, no terminator
    SetFieldText(record.ChannelName, "Accelerometer");
    // Each byte is filled according to its position, so shifted or swapped bytes in the carried
    // block would break the final comparison.
    for (std::size_t i = 0; i < record.CarriedBlock1.size(); ++i) record.CarriedBlock1[i] = static_cast<std::uint8_t>(i);
    record.CalCreateMode = 2;
    record.TransducerSensitivityVolts = 0.1f;
    record.DAQVoltageRange = 0.625f;
    record.CalVersion = 5100;
    record.CarriedBlock2[153] = 0xAB;

    const CalibrationRecordPacked packed = ToPacked(record);
    unsigned char bytes[sizeof packed];
    std::memcpy(bytes, &packed, sizeof packed);
    float sensitivity = 0.0f;
    // Offset 470 is not a multiple of four, so the float is copied out and not read through a
    // pointer.
    std::memcpy(&sensitivity, bytes + 470, 4);
    EXPECT_EQ(sensitivity, 0.1f);
    EXPECT_EQ(bytes[633], 0xAB);
    // The label takes up bytes 16 to 75, sixty in all, and the two checks look at its first and
    // last byte.
    EXPECT_EQ(bytes[16], 'L');
    EXPECT_EQ(bytes[75], 'L');
    EXPECT_EQ(FromPacked(packed), record);
    EXPECT_EQ(FieldText(record.LabelLinear).size(), 60u);  // bounded by its field
}

}  // namespace
