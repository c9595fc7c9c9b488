/*
 * Drives SampleBuffer through storing, calibrated reading, level measurement and decimation. A
 * buffer is built from a length, a format, a decimation ratio and a filter flag; writes hold each
 * value to the range of the format, and reads return either the stored count or the count scaled
 * by the installed calibration. Decimation rewrites the samples in place, so its results are read
 * from index 0 on. The tests pin what happens at the edges: zero length, an index past the end,
 * out-of-range values, reversed ranges and a ratio of zero.
 */
#include "engine/SampleBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The shared formats are mono at 48 kHz, with full scales of 32767 counts for two bytes and
// 8388607 for three.
const SampleFormat k16(48000, 1, 2);
const SampleFormat k24(48000, 1, 3);

// The day store of a time-history plot: one day at 1 sample per second,
// values x 100 in 24 bits, read back in the series' unit.
SampleBuffer* MakeDayStore() {
    // The caller owns the store; the tests that use it put it straight into a unique_ptr.
    auto* store = new SampleBuffer(86400, SampleFormat(1, 1, 3), 1, 0);
    CalibrationRecord record;
    record.IsEnabled = 1;
    record.RefUnits = 4;
    // Each count is worth a hundredth of a unit, which undoes the factor of 100 applied before
    // storing: 2345 reads as 23.45.
    record.CalRatio = 0.01f;
    SetFieldText(record.LabelLinear, "Lux");
    store->SetEngineeringUnits(&record);
    return store;
}

TEST(SampleBuffer, ConstructionFillsWithZeroValue) {
    SampleBuffer bytes(4, SampleFormat(8000, 1, 1), 1, 0);
    ASSERT_FALSE(bytes.IsFailed());
    // Silence in one-byte samples is 127, not 0, and reading takes that middle value off again, so
    // a fresh buffer reads as 0.
    EXPECT_EQ(*bytes.GetSamplePointer(3), 127);
    EXPECT_EQ(bytes.GetSampleValue(3, false), 0.0f);

    // A length of zero marks the buffer as failed, yet each call below must still return: pointers
    // are null, values 0 and writes refused.
    SampleBuffer empty(0, k16, 1, 0);
    EXPECT_TRUE(empty.IsFailed());
    EXPECT_EQ(empty.GetSamplePointer(0), nullptr);
    EXPECT_EQ(empty.GetSampleValue(0, true), 0.0f);
    EXPECT_FALSE(empty.SetSampleValue(0, 5));
    EXPECT_EQ(empty.GetPeakPercentFullScale(), 0);
    // GetMinMax leaves its outputs alone when there is nothing to measure, so the 7 stays and a
    // caller has to initialise both.
    float max = 7.0f, min = 7.0f;
    empty.GetMinMax(0, 10, max, min, false, false);
    EXPECT_EQ(max, 7.0f);
    empty.DecimateSamples();
    empty.ClearSamples();
}

// The block store of the acquisition step stores exactly what one store a
// sample stores, in every width, out-of-range values held and a count past
// the length cut.
TEST(SampleBuffer, ABlockStoresWhatSampleBySampleStores) {
    const std::vector<std::int32_t> values = {0, 1, -1, 127, -128, 200, 32767, -32768, 40000, -40000,
                                              8388607, -8388608, 9000000, -9000000, 0x7FFFFFFF, INT32_MIN};
    // The twelve values that fit end with -8388608, so two-byte samples meet 40000 and three-byte
    // ones a value just below their symmetric minimum.
    for (const std::uint16_t width : {1, 2, 3, 4}) {
        SCOPED_TRACE(width);
        const SampleFormat format(48000, 1, width);
        SampleBuffer block(12, format, 1, 0);
        SampleBuffer single(12, format, 1, 0);
        // Sixteen values are offered to a buffer of twelve, and the return value is the number
        // stored.
        EXPECT_EQ(block.SetSampleValues(values.data(), static_cast<std::uint32_t>(values.size())), 12u);
        for (std::uint32_t i = 0; i < 12; ++i) single.SetSampleValue(i, values[i]);
        EXPECT_EQ(std::memcmp(block.GetSamplePointer(0), single.GetSamplePointer(0), 12u * width), 0);
    }
    SampleBuffer empty(0, k16, 1, 0);
    EXPECT_EQ(empty.SetSampleValues(values.data(), 4), 0u);
}

TEST(SampleBuffer, UncalibratedDefaults) {
    SampleBuffer buffer(4, k16, 1, 0);
    CalibrationRecord record;
    buffer.GetEngineeringUnits(record);
    EXPECT_EQ(record.IsEnabled, 0);
    EXPECT_EQ(record.RefUnits, 4);
    EXPECT_EQ(record.RefLevel, 1.0f);
    EXPECT_EQ(FieldText(record.LabelLinear), "Percent Full Scale");
    EXPECT_EQ(FieldText(record.LabelLog), "Relative Amplitude (dBFS)");
    // The default ratio turns counts into a fraction of full scale, so 32767 reads as 1.0.
    EXPECT_FLOAT_EQ(record.CalRatio, 1.0f / 32767.0f);
    buffer.SetSampleValue(0, 32767);
    EXPECT_FLOAT_EQ(buffer.GetSampleValue(0, true), 1.0f);
    // Index 4 is the first one past the end; reading it gives 0.
    EXPECT_EQ(buffer.GetSampleValue(4, true), 0.0f);
}

TEST(SampleBuffer, EngineeringUnits) {
    SampleBuffer buffer(4, k16, 1, 0);
    CalibrationRecord enabled;
    enabled.IsEnabled = 1;
    enabled.RefUnits = 3;
    // This ratio applies to full scale and not to a single count as in the day store, so -32767
    // reads as -5.0.
    enabled.CalRatio = 5.0f;  // 5 g at full scale
    buffer.SetEngineeringUnits(&enabled);
    buffer.SetSampleValue(1, -32767);
    EXPECT_FLOAT_EQ(buffer.GetSampleValue(1, true), -5.0f);

    // A record that is not enabled is not installed as given. The defaults come back, its ratio of
    // 5.0 is ignored, and the sample stored earlier now reads as -1.0. Calibration changes only
    // how counts are read, not the counts.
    CalibrationRecord disabled = enabled;
    disabled.IsEnabled = 0;
    buffer.SetEngineeringUnits(&disabled);
    CalibrationRecord installed;
    buffer.GetEngineeringUnits(installed);
    EXPECT_EQ(installed.IsEnabled, 0);
    EXPECT_FLOAT_EQ(installed.CalRatio, 1.0f / 32767.0f);
    EXPECT_FLOAT_EQ(buffer.GetSampleValue(1, true), -1.0f);

    buffer.SetEngineeringUnits(nullptr);
    EXPECT_FLOAT_EQ(buffer.GetSampleValue(1, true), -1.0f);
}

TEST(SampleBuffer, DayStoreReadsValuesInTheirUnit) {
    std::unique_ptr<SampleBuffer> store(MakeDayStore());
    ASSERT_EQ(store->GetLength(), 86400u);
    EXPECT_TRUE(store->SetSampleValue(100, 2345));
    EXPECT_FLOAT_EQ(store->GetSampleValue(100, true), 23.45f);
    store->SetSampleValue(101, -150);
    EXPECT_FLOAT_EQ(store->GetSampleValue(101, true), -1.5f);
    // An index equal to the length is refused: the write reports false, and the read gives 0.
    EXPECT_FALSE(store->SetSampleValue(86400, 1));
    EXPECT_EQ(store->GetSampleValue(86400, true), 0.0f);
    EXPECT_EQ(store->GetDecimatedLength(), 86400u);
    // At one sample per second and ratio 1, the index is the time in seconds.
    EXPECT_FLOAT_EQ(store->SampleIndexToTime(3600), 3600.0f);
}

TEST(SampleBuffer, DayStoreClampsValuesOutsideTwentyFourBits) {
    // 100000 lux x 100 does not fit 24 bits; wrapped it read as -67772.16 lux.
    std::unique_ptr<SampleBuffer> store(MakeDayStore());
    // The largest count, 8388607, times 0.01 is 83886.07. The range is symmetric, so the lowest
    // reading is the exact negative of that.
    const std::pair<std::int32_t, float> cases[] = {
        {10000000, 83886.07f},
        {-10000000, -83886.07f},
        {INT32_MAX, 83886.07f},
        {INT32_MIN, -83886.07f},
        {8388607, 83886.07f},
        {-8388607, -83886.07f},
    };
    for (const auto& [value, read] : cases) {
        SCOPED_TRACE(value);
        store->SetSampleValue(7, value);
        EXPECT_FLOAT_EQ(store->GetSampleValue(7, true), read);
    }
    float max = 0, min = 0;
    store->SetSampleValue(7, 10000000);
    store->SetSampleValue(8, -10000000);
    // The end index is exclusive, so 7 to 9 covers the two samples just written.
    store->GetMinMax(7, 9, max, min, true, false);
    EXPECT_FLOAT_EQ(max, 83886.07f);
    EXPECT_FLOAT_EQ(min, -83886.07f);
}

TEST(SampleBuffer, SixteenBitValuesAreClampedNotWrapped) {
    SampleBuffer buffer(2, k16, 1, 0);
    // Cut to 16 bits, 40000 would have turned into -25536.
    buffer.SetSampleValue(0, 40000);
    buffer.SetSampleValue(1, -40000);
    EXPECT_EQ(buffer.GetSampleValue(0, false), 32767.0f);
    EXPECT_EQ(buffer.GetSampleValue(1, false), -32767.0f);
}

// The percentage follows a logarithmic scale, where 50 is reached at the square root of full
// scale. For 16 bits that lies between 181 and 182, as 181 squared is 32761 and 182 squared is
// 33124. For 24 bits it lies between 2896 and 2897.
TEST(SampleBuffer, PeakPercentFullScale) {
    const std::pair<std::int16_t, int> cases[] = {
        {0, 0}, {1, 0}, {181, 49}, {182, 50}, {-182, 50}, {32765, 99}, {32766, 100}, {32767, 100}, {-32768, 100},
    };
    for (const auto& [peak, percent] : cases) {
        SCOPED_TRACE(peak);
        SampleBuffer buffer(8, k16, 1, 0);
        // Raw bytes, as the acquisition writes them: -32768 is outside the
        // symmetric range SetSampleValue keeps to.
        std::memcpy(buffer.GetSamplePointer(5), &peak, 2);
        EXPECT_EQ(buffer.GetPeakPercentFullScale(), percent);
    }
    SampleBuffer bytes(4, SampleFormat(8000, 1, 1), 1, 0);
    bytes.SetSampleValue(2, 0);  // 127 below silence: full scale of 128 - 1
    EXPECT_EQ(bytes.GetPeakPercentFullScale(), 100);
    // The wider formats, negative peaks read through their sign.
    const struct {
        std::uint16_t width;
        std::int32_t peak;
        int percent;
    } wide[] = {{3, -2896, 49}, {3, 2897, 50}, {3, -8388607, 100}, {3, -8388000, 99},
                {4, -40000, 49}, {4, 50000, 50}, {4, -2000000000, 99}, {4, INT32_MIN, 100}};
    for (const auto& c : wide) {
        SCOPED_TRACE(c.peak);
        SampleBuffer buffer(8, SampleFormat(48000, 1, c.width), 1, 0);
        // A second, smaller value sits before the peak, so a scan that stopped early or kept the
        // latest non-zero sample first would report too little.
        buffer.SetSampleValue(3, c.peak / 2);
        std::memcpy(buffer.GetSamplePointer(6), &c.peak, c.width);  // little-endian low bytes
        EXPECT_EQ(buffer.GetPeakPercentFullScale(), c.percent);
    }
}

TEST(SampleBuffer, MinMaxRanges) {
    SampleBuffer buffer(6, k16, 1, 0);
    const std::int32_t values[6] = {10, -20, 30, -40, 50, -60};
    for (std::uint32_t i = 0; i < 6; ++i) buffer.SetSampleValue(i, values[i]);
    struct Case {
        std::uint32_t start, end;
        float max, min;
    };
    // Ranges that make no sense fall back to two samples: the first two when start is not below
    // end, the last two when start lies past the length.
    const Case cases[] = {
        {1, 4, 30, -40},
        {4, 2, 10, -20},    // start not below end: samples 0 and 1
        {3, 3, 10, -20},
        {9, 100, 50, -60},  // start past the length: the last two
        {2, 100, 50, -60},  // end cut to the length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
        float max = 0, min = 0;
        buffer.GetMinMax(c.start, c.end, max, min, false, false);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(min, c.min);
    }
    // With a single sample there is no pair to fall back to, so the one value has to be used
    // without stepping in front of the buffer.
    SampleBuffer one(1, k16, 1, 0);
    one.SetSampleValue(0, 9);
    float max = 0, min = 0;
    one.GetMinMax(5, 10, max, min, false, false);
    EXPECT_EQ(max, 9.0f);
}

TEST(SampleBuffer, RmsNearFullScaleInTwentyFourBits) {
    SampleBuffer buffer(1000, k24, 1, 0);
    // Each side holds one repeated value, so its RMS equals that value. The 500 squares of about
    // 7e13 add up to 3.5e16, far beyond what a 32-bit sum could hold.
    for (std::uint32_t i = 0; i < 1000; ++i) buffer.SetSampleValue(i, i % 2 ? 8388607 : -8388600);
    float max = 0, min = 0;
    buffer.GetMinMax(0, 1000, max, min, false, true);
    EXPECT_FLOAT_EQ(max, 8388607.0f);
    EXPECT_FLOAT_EQ(min, -8388600.0f);
    buffer.GetMinMax(0, 1000, max, min, true, true);
    EXPECT_FLOAT_EQ(max, 1.0f);

    // A side without samples keeps its extreme.
    SampleBuffer positive(4, k24, 1, 0);
    for (std::uint32_t i = 0; i < 4; ++i) positive.SetSampleValue(i, 3 + static_cast<std::int32_t>(i));
    positive.GetMinMax(0, 4, max, min, false, true);
    EXPECT_FLOAT_EQ(max, std::sqrt((9.0f + 16 + 25 + 36) / 4));
    // There are no negative samples here, so min stays the smallest sample, 3, and not an RMS,
    // while max is the square root of 86 / 4, about 4.64.
    EXPECT_FLOAT_EQ(min, 3.0f);
}

TEST(SampleBuffer, DecimationWithoutFilterKeepsEveryRatioThSample) {
    SampleBuffer buffer(4096, k16, 4, 0);
    EXPECT_EQ(buffer.GetLength(), 4096u);
    EXPECT_EQ(buffer.GetDecimatedLength(), 1024u);
    for (std::uint32_t i = 0; i < 4096; ++i) buffer.SetSampleValue(i, static_cast<std::int32_t>(i));
    buffer.DecimateSamples();
    // Output k is old sample 4k, the last one being 4092 at k = 1023. Reading runs ahead of
    // writing, so the samples can be compacted in place.
    for (std::uint32_t k = 0; k < 1024; ++k) ASSERT_EQ(buffer.GetSampleValue(k, false), 4.0f * k) << k;

    SampleBuffer two(10, k16, 2, 0);
    for (std::uint32_t i = 0; i < 10; ++i) two.SetSampleValue(i, static_cast<std::int32_t>(100 + i));
    two.DecimateSamples();
    for (std::uint32_t k = 0; k < 5; ++k) EXPECT_EQ(two.GetSampleValue(k, false), 100.0f + 2 * k);
}

TEST(SampleBuffer, RatioOneLeavesSamplesAlone) {
    // The filter is requested, but at ratio 1 there is nothing to remove: no kernel is built and
    // no samples are added to the length.
    SampleBuffer buffer(10, k16, 1, 1);
    EXPECT_EQ(buffer.GetFilterLength(), 0);
    EXPECT_EQ(buffer.GetLength(), 10u);
    for (std::uint32_t i = 0; i < 10; ++i) buffer.SetSampleValue(i, static_cast<std::int32_t>(i) * 3);
    buffer.DecimateSamples();
    for (std::uint32_t i = 0; i < 10; ++i) EXPECT_EQ(buffer.GetSampleValue(i, false), 3.0f * i);
    EXPECT_EQ(buffer.GetDecimatedLength(), 10u);
}

TEST(SampleBuffer, FilteredDecimationYieldsTheRequestedBlock) {
    SampleBuffer buffer(1024 * 4, k16, 4, 1);
    ASSERT_EQ(buffer.GetFilterLength(), 199);
    // The buffer grows by the kernel length so that the last outputs have a full set of inputs.
    // Output 1023 starts at sample 4092 and needs 199 from there, up to 4290, while the buffer
    // ends at 4294.
    EXPECT_EQ(buffer.GetLength(), 1024u * 4u + 199u);
    EXPECT_EQ(buffer.GetDecimatedLength(), 1024u);
    const auto& h = buffer.GetFilterCoefficients();
    // The centre coefficient is 1 / ratio, and the coefficients around it mirror each other, so
    // the filter delays all frequencies equally.
    EXPECT_FLOAT_EQ(h[99], 0.25f);
    for (std::size_t k = 0; k < 99; ++k) EXPECT_EQ(h[k], h[198 - k]);

    // A DC level passes at the kernel's gain; every output of the block is filled.
    double gain = 0.0;
    // The gain is summed from the coefficients, since it need not be exactly 1; the DC level is
    // then expected at 10000 times that sum.
    for (float c : h) gain += c;
    for (std::uint32_t i = 0; i < buffer.GetLength(); ++i) buffer.SetSampleValue(i, 10000);
    buffer.DecimateSamples();
    for (std::uint32_t k = 0; k < 1024; ++k) ASSERT_NEAR(buffer.GetSampleValue(k, false), 10000.0 * gain, 1.0) << k;

    // A tone above the new Nyquist frequency is removed.
    SampleBuffer tone(1024 * 4, k16, 4, 1);
    for (std::uint32_t i = 0; i < tone.GetLength(); ++i) {
        // The tone has 0.3 cycles per sample, and after decimation by 4 the limit is 0.125.
        // Unfiltered it would fold back to 0.2 cycles per output sample at full strength; the
        // checks below allow 1 percent of its amplitude.
        tone.SetSampleValue(i, static_cast<std::int32_t>(20000 * std::sin(2 * M_PI * 0.3 * i)));
    }
    tone.DecimateSamples();
    float max = 0, min = 0;
    tone.GetMinMax(0, 1024, max, min, false, false);
    EXPECT_LT(max, 200.0f);
    EXPECT_GT(min, -200.0f);
}

TEST(SampleBuffer, FilteredDecimationClampsOvershoot) {
    // A full-scale square wave rings above full scale through the low-pass;
    // a wrapped peak would read as a large value of the other sign.
    SampleBuffer buffer(4000, k16, 2, 1);
    for (std::uint32_t i = 0; i < buffer.GetLength(); ++i) buffer.SetSampleValue(i, (i / 40) % 2 ? 32767 : -32767);
    buffer.DecimateSamples();
    int clamped = 0;
    for (std::uint32_t k = 0; k < buffer.GetDecimatedLength(); ++k) {
        const float v = buffer.GetSampleValue(k, false);
        // The wave changes sign every 40 samples. At k = 0 the centre is sample 49, which is in
        // the second stretch, the high one.
        const bool high = ((2 * k + 49) / 40) % 2;  // the input under the kernel's centre
        // Only loud outputs are checked for sign, because near an edge the filter passes through
        // zero and either sign can be right.
        if (std::fabs(v) > 30000.0f) {
            ASSERT_EQ(v > 0, high) << k;
        }
        if (std::fabs(v) == 32767.0f) ++clamped;
    }
    // Makes sure that the limit was reached at all; otherwise the sign check would prove nothing
    // about clamping.
    EXPECT_GT(clamped, 0);
}

TEST(SampleBuffer, TimeConversionsAtTheDecimatedRate) {
    SampleBuffer buffer(100, k16, 4, 0);
    // The conversions use the rate after decimation, 48000 / 4 = 12000 samples per second.
    EXPECT_FLOAT_EQ(buffer.SampleIndexToTime(12000), 1.0f);
    EXPECT_FLOAT_EQ(buffer.SampleCountToSeconds(6000), 0.5f);
    EXPECT_EQ(buffer.SecondsToSampleCount(1.0f), 12000u);
    // 0.99999 s is 11999.88 samples, and the fraction is dropped, not rounded.
    EXPECT_EQ(buffer.SecondsToSampleCount(0.99999f), 11999u);  // truncated
    EXPECT_EQ(buffer.SecondsToSampleCount(-1.0f), 0u);

    // A ratio of zero has no usable rate, so the conversions give 0 instead of dividing by it, and
    // the decimated length stays the full length.
    SampleBuffer noRatio(100, k16, 0, 0);
    EXPECT_EQ(noRatio.SampleIndexToTime(100), 0.0f);
    EXPECT_EQ(noRatio.SecondsToSampleCount(1.0f), 0u);
    EXPECT_EQ(noRatio.GetDecimatedLength(), 100u);
}

}  // namespace
