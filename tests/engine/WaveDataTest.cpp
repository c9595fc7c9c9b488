/*
 * Exercises the in-memory sample buffer TWaveData: raw and normalised sample access, block copies,
 * the write position, triggers, low-pass decimation and segment levels. Each test builds its own
 * waves from a SampleFormat of rate, channels and bytes per sample, fills them and reads them back
 * through the public calls, so no wave is shared between tests. Two counters recur: the position,
 * moved by seeks, appends and channel 0 writes, and the count of data frames, which must stay
 * within the allocated frames. The decimation tests call MakeLowPassFIR first, because Decimate
 * filters with the kernel that call leaves in the wave.
 */
#include "engine/WaveData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// A frame is channels x bytes per sample, so 2 bytes here and 4 bytes for the stereo format below;
// the byte counts in the tests rest on these two sizes.
const SampleFormat kMono16(48000, 1, 2);
const SampleFormat kStereo16(48000, 2, 2);

TEST(WaveData, EmptyWaveHoldsNoMemoryAndRefusesWrites) {
    TWaveData wave(0, kStereo16);
    EXPECT_FALSE(wave.m_bError);
    EXPECT_EQ(wave.GetData(), nullptr);
    EXPECT_EQ(wave.GetSample(0, 0, false), 0.0f);
    EXPECT_FALSE(wave.SetSample(1, 0, 0));
    std::uint8_t bytes[4] = {};
    EXPECT_FALSE(wave.AppendSamples(bytes, sizeof bytes));
    // Even a copy of no frames is refused while there is no memory, whereas a wave with memory
    // accepts an empty copy at its end (see BlockCopiesOutOfRangeAreRefused).
    EXPECT_FALSE(wave.ReadFrames(bytes, 0, 0, 2));
}

TEST(WaveData, ConstructionTooLargeForThirtyTwoBitSizesFails) {
    // 2^31 stereo four-byte frames are 16 GiB: the byte count has no u32 form.
    TWaveData wave(0x80000000u, SampleFormat(48000, 2, 4));
    // 2^31 x 8 bytes is 2^34, whose low 32 bits are 0, so a product cut to 32 bits would pass for
    // an empty wave. The error flag is what tells the two apart, since data and frame count look
    // the same in both.
    EXPECT_TRUE(wave.m_bError);
    EXPECT_EQ(wave.GetData(), nullptr);
    EXPECT_EQ(wave.GetNumFrames(), 0u);
}

TEST(WaveData, SampleReadsAndWritesPerFormat) {
    struct Case {
        std::uint16_t bytes;
        std::int32_t value;
        float raw;
        float normalised;  // scale 1.0
    };
    // One-byte samples are centred on 127 and divided by 127.5, so 255 gives 128 / 127.5 = 1.0039,
    // slightly above 1. The wider formats are signed and divided by their largest value, 32767 for
    // two bytes.
    const Case cases[] = {
        {1, 255, 255.0f, 128.0f / 127.5f},
        {1, 0, 0.0f, -127.0f / 127.5f},
        {2, 32767, 32767.0f, 1.0f},
        {2, -32767, -32767.0f, -1.0f},
        {3, -8388607, -8388607.0f, -1.0f},
        {3, 8388607, 8388607.0f, 1.0f},
        {4, -2147483647, -2147483647.0f, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, value " << c.value);
        // The constructor leaves the memory at zero bytes, which for one-byte samples is a raw 0
        // and not the silence value 127; the check of the other channel relies on this.
        TWaveData wave(4, SampleFormat(48000, 2, c.bytes));
        ASSERT_TRUE(wave.SetSample(c.value, 3, 1));
        EXPECT_FLOAT_EQ(wave.GetSample(3, 1, false), c.raw);
        EXPECT_NEAR(wave.GetSample(3, 1, true), c.normalised, 1e-6);
        // The other channel is untouched.
        EXPECT_FLOAT_EQ(wave.GetSample(3, 0, false), 0.0f);
    }
}

TEST(WaveData, ReadsBeyondTheLastFrameGiveZeroValue) {
    TWaveData wave(3, SampleFormat(8000, 1, 1));
    wave.Silence();
    EXPECT_EQ(wave.GetSample(2, 0, false), 127.0f);
    wave.SetSample(200, 2, 0);
    EXPECT_EQ(wave.GetSample(2, 0, false), 200.0f);
    EXPECT_EQ(wave.GetSample(3, 0, false), 127.0f);
    // The largest index catches a range test that adds 1 to the frame or computes a byte offset in
    // 32 bits, as either would wrap back into the memory.
    EXPECT_EQ(wave.GetSample(0xFFFFFFFFu, 0, false), 127.0f);
}

TEST(WaveData, OneChannelWaveTakesChannelOneAsChannelZero) {
    TWaveData wave(2, kMono16);
    ASSERT_TRUE(wave.SetSample(1234, 1, 1));
    EXPECT_EQ(wave.GetSample(1, 0, false), 1234.0f);
    EXPECT_EQ(wave.GetSample(1, 1, false), 1234.0f);
    // Channel 1 is channel 0 here, so the write advanced the position.
    EXPECT_EQ(wave.GetPosition(), 1u);
}

// The scale multiplies the normalised value per channel: full scale reads 1.0 x 94 on channel 0
// and 1.0 x 1 on channel 1. A scale of 0 does not silence the reading; full scale then reads 2.0.
TEST(WaveData, ScaleAndNormalisation) {
    TWaveData wave(1, kStereo16);
    wave.SetSample(32767, 0, 0);
    wave.SetSample(32767, 0, 1);
    EXPECT_FLOAT_EQ(wave.GetSample(0, 0, true), 1.0f);
    wave.SetScale(94.0f, 1.0f);
    EXPECT_FLOAT_EQ(wave.GetSample(0, 0, true), 94.0f);
    EXPECT_FLOAT_EQ(wave.GetSample(0, 1, true), 1.0f);
    wave.SetScale(0.0f, 0.0f);
    EXPECT_FLOAT_EQ(wave.GetSample(0, 0, true), 2.0f);
}

// The divisor must come from the format in force when the sample is read. One kept from a two-byte
// format would give 8388607 / 32767, about 256, in place of 1.
TEST(WaveData, NormalisationFollowsAFormatChange) {
    TWaveData wave;
    wave.SetFormat(SampleFormat(48000, 1, 3));
    ASSERT_TRUE(wave.Resize(1));
    wave.SetSample(8388607, 0, 0);
    EXPECT_FLOAT_EQ(wave.GetSample(0, 0, true), 1.0f);
}

TEST(WaveData, OneByteWritesAboveTwoHundredFiftyFiveAreRefused) {
    TWaveData wave(1, SampleFormat(8000, 1, 1));
    EXPECT_FALSE(wave.SetSample(300, 0, 0));
    EXPECT_FALSE(wave.SetSample(-256, 0, 0));
    // INT32_MIN has no positive counterpart in 32 bits, so a magnitude test that negates the value
    // first would overflow here.
    EXPECT_FALSE(wave.SetSample(INT32_MIN, 0, 0));
    EXPECT_TRUE(wave.SetSample(255, 0, 0));
}

// The position counts channel 0 writes rather than following the frame index: writing frame 7
// moves it from 0 to 1. Filling a stereo wave channel by channel therefore counts each frame once.
TEST(WaveData, OnlyChannelZeroWritesMoveThePosition) {
    TWaveData wave(10, kStereo16);
    ASSERT_TRUE(wave.SetSample(1, 5, 1));
    EXPECT_EQ(wave.GetPosition(), 0u);
    EXPECT_EQ(wave.GetDataFrames(), 0u);
    ASSERT_TRUE(wave.SetSample(1, 7, 0));
    EXPECT_EQ(wave.GetPosition(), 1u);
    EXPECT_EQ(wave.GetDataFrames(), 1u);
}

TEST(WaveData, PositionAndDataFramesNeverPassTheCapacity) {
    // Rewriting the last frame would otherwise raise the data frames past the
    // memory, and a save would write bytes that are not there.
    TWaveData wave(2, kMono16);
    // The position goes 1, 2 and then stays at 2 for the last three writes, which still succeed
    // and replace the sample in frame 1.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(wave.SetSample(i, 1, 0));
    EXPECT_EQ(wave.GetPosition(), 2u);
    EXPECT_EQ(wave.GetDataFrames(), 2u);
}

TEST(WaveData, AppendCopiesOnlyIntoFreeFrames) {
    TWaveData wave(8, kMono16);
    wave.Seek(4);
    std::vector<std::int16_t> samples(10);
    for (int i = 0; i < 10; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(100 + i);
    // 20 bytes are 10 frames, but from position 4 of 8 there is room for 4, so samples 100 to 103
    // land in frames 4 to 7. The call still returns true although six frames were dropped.
    ASSERT_TRUE(wave.AppendSamples(samples.data(), 20));
    EXPECT_EQ(wave.GetPosition(), 8u);
    EXPECT_EQ(wave.GetDataFrames(), 8u);
    EXPECT_EQ(wave.GetSample(4, 0, false), 100.0f);
    EXPECT_EQ(wave.GetSample(7, 0, false), 103.0f);

    // With the hold set, an append reports false and leaves both the memory and the position as
    // they were, even though the rewind has made room for 8 frames.
    wave.m_bRecordHold = true;
    wave.Rewind();
    EXPECT_FALSE(wave.AppendSamples(samples.data(), 20));
    EXPECT_EQ(wave.GetSample(0, 0, false), 0.0f);
    EXPECT_EQ(wave.GetPosition(), 0u);
}

TEST(WaveData, AppendWithThePositionBeyondTheDataCopiesNothing) {
    // The position is set without a range test; the free room must not wrap
    // to four billion frames.
    TWaveData wave(4, kMono16);
    // The room left would be 4 - 10, which is 4294967290 in unsigned 32 bits. The append has to
    // compare before it subtracts, and then succeeds with nothing copied.
    wave.SetPosition(10);
    const std::int16_t samples[4] = {1, 2, 3, 4};
    EXPECT_TRUE(wave.AppendSamples(samples, sizeof samples));
    EXPECT_EQ(wave.GetPosition(), 10u);
    EXPECT_LE(wave.GetDataFrames(), wave.GetNumFrames());
    for (std::uint32_t f = 0; f < 4; ++f) EXPECT_EQ(wave.GetSample(f, 0, false), 0.0f);
}

TEST(WaveData, AppendDropsAPartialFrame) {
    TWaveData wave(4, kStereo16);
    const std::int16_t samples[3] = {7, 8, 9};
    // 6 bytes / 4 bytes per frame is 1 whole frame; the 9 would be half of the next one and must
    // not reach frame 1.
    ASSERT_TRUE(wave.AppendSamples(samples, sizeof samples));
    EXPECT_EQ(wave.GetPosition(), 1u);
    EXPECT_EQ(wave.GetSample(1, 0, false), 0.0f);
}

// The last argument selects the layout of the caller's buffer: 0 or 1 packs the samples of that
// one channel, 2 interleaves both channels. A buffer for mode 2 thus needs twice as many samples
// for the same frame count.
TEST(WaveData, BlockCopiesOfOneChannelAndOfBoth) {
    TWaveData wave(4, kStereo16);
    const std::int16_t left[4] = {1, 2, 3, 4};
    const std::int16_t right[4] = {-1, -2, -3, -4};
    ASSERT_TRUE(wave.WriteFrames(left, 0, 4, 0));
    ASSERT_TRUE(wave.WriteFrames(right, 0, 4, 1));
    std::int16_t both[8] = {};
    ASSERT_TRUE(wave.ReadFrames(both, 0, 4, 2));
    const std::int16_t expected[8] = {1, -1, 2, -2, 3, -3, 4, -4};
    EXPECT_EQ(0, std::memcmp(both, expected, sizeof both));
    std::int16_t one[2] = {};
    // Starting at frame 2 for 2 frames of channel 1 gives the third and fourth right samples,
    // packed without gaps.
    ASSERT_TRUE(wave.ReadFrames(one, 2, 2, 1));
    EXPECT_EQ(one[0], -3);
    EXPECT_EQ(one[1], -4);
}

TEST(WaveData, BlockCopiesOutOfRangeAreRefused) {
    TWaveData wave(4, kStereo16);
    std::int16_t buffer[16] = {};
    struct Case {
        std::uint32_t start, count;
        std::uint16_t channel;
    };
    // A start beyond the last frame is refused even with a count of 0. For the two wrapping cases,
    // 0xFFFFFFFF + 2 and 2 + 0xFFFFFFFF are both 1 in 32 bits, which would pass a plain test
    // against 4 frames.
    const Case cases[] = {
        {0, 5, 2},
        {5, 0, 2},
        {3, 2, 0},
        {0xFFFFFFFFu, 2, 2},  // start + count wraps in 32 bits
        {2, 0xFFFFFFFFu, 2},
        {0, 1, 3},  // no channel 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "+" << c.count << " ch " << c.channel);
        EXPECT_FALSE(wave.ReadFrames(buffer, c.start, c.count, c.channel));
        EXPECT_FALSE(wave.WriteFrames(buffer, c.start, c.count, c.channel));
    }
    // A start equal to the frame count is still in range when nothing is copied.
    EXPECT_TRUE(wave.ReadFrames(buffer, 4, 0, 2));
}

TEST(WaveData, SilenceOfOneByteSamplesIsOneHundredTwentySeven) {
    TWaveData wave(5, SampleFormat(8000, 2, 1));
    wave.Silence();
    for (std::uint32_t f = 0; f < 5; ++f) {
        EXPECT_EQ(wave.GetSample(f, 0, false), 127.0f);
        EXPECT_EQ(wave.GetSample(f, 1, false), 127.0f);
    }
}

TEST(WaveData, ResizeKeepsTheFrontAndZeroFillsGrowth) {
    TWaveData wave(2, kMono16);
    wave.SetSample(11, 0, 0);
    wave.SetSample(22, 1, 0);
    ASSERT_TRUE(wave.Resize(5));
    EXPECT_EQ(wave.GetNumFrames(), 5u);
    EXPECT_EQ(wave.GetDataSize(), 10u);
    EXPECT_EQ(wave.GetSample(1, 0, false), 22.0f);
    for (std::uint32_t f = 2; f < 5; ++f) EXPECT_EQ(wave.GetSample(f, 0, false), 0.0f);
    // The two writes left the position and the data frames at 2, so shrinking to 1 frame has to
    // pull both back; otherwise they would point past the new memory.
    ASSERT_TRUE(wave.Resize(1));
    EXPECT_EQ(wave.GetNumFrames(), 1u);
    EXPECT_EQ(wave.GetPosition(), 1u);
    EXPECT_EQ(wave.GetDataFrames(), 1u);
    EXPECT_EQ(wave.GetSample(0, 0, false), 11.0f);
}

TEST(WaveData, ResizeOfAnEmptyWaveIsZeroFilled) {
    // A fresh allocation may reuse memory that held other samples.
    for (int round = 0; round < 4; ++round) {
        {
            // 4096 bytes is exactly what 2048 mono two-byte frames need, and the inner block frees
            // them before the wave allocates, which makes reuse of this memory likely. Four rounds
            // raise the chance further.
            std::vector<std::uint8_t> noise(4096, 0xAB);
            ASSERT_EQ(noise.back(), 0xAB);
        }
        TWaveData wave(0, kMono16);
        ASSERT_TRUE(wave.Resize(2048));
        const std::uint8_t* data = wave.GetData();
        ASSERT_NE(data, nullptr);
        for (std::uint32_t i = 0; i < wave.GetDataSize(); ++i) ASSERT_EQ(data[i], 0) << "byte " << i;
    }
}

TEST(WaveData, ResizeWithTheSameByteCountUpdatesTheFrameCount) {
    // Stereo two-byte to mono four-byte: 16 bytes either way, 4 or 4 frames;
    // mono two-byte: 8 frames in the same 16 bytes.
    TWaveData wave(4, kStereo16);
    wave.SetFormat(kMono16);
    // Resize may skip the allocation when the byte count is unchanged, but the frame count must
    // still go from 4 to 8, or the write to frame 7 below would be refused.
    ASSERT_TRUE(wave.Resize(8));
    EXPECT_EQ(wave.GetDataSize(), 16u);
    EXPECT_EQ(wave.GetNumFrames(), 8u);
    EXPECT_TRUE(wave.SetSample(5, 7, 0));
    EXPECT_EQ(wave.GetSample(7, 0, false), 5.0f);
}

TEST(WaveData, PositionOperations) {
    TWaveData wave(100, kMono16);
    EXPECT_EQ(wave.Seek(50), 50u);
    EXPECT_EQ(wave.Seek(101), 50u);  // beyond the capacity: unchanged
    EXPECT_EQ(wave.Seek(100), 100u);
    EXPECT_EQ(wave.Rewind(), 0u);
    EXPECT_EQ(wave.Advance(60), 60u);
    // 60 + 0xFFFFFFF0 wraps to 44 in 32 bits, so the step must be limited to the room left, not
    // the sum compared with the capacity.
    EXPECT_EQ(wave.Advance(0xFFFFFFF0u), 100u);
    // Nothing has been written, so the end of the data is frame 0, while the end of the wave is
    // its capacity of 100.
    EXPECT_EQ(wave.SeekToDataEnd(), 0u);
    EXPECT_EQ(wave.SeekToEnd(), 100u);
    EXPECT_FLOAT_EQ(wave.SeekSeconds(0.001f), 48.0f / 48000.0f);
    EXPECT_EQ(wave.GetPosition(), 48u);
}

TEST(WaveData, TimeConversions) {
    TWaveData wave(48000, kMono16);
    // 0.99999 x 48000 is 47999.52, and the fraction is cut rather than rounded. Negative, NaN and
    // too large times give 0 instead of the nearest valid frame.
    EXPECT_EQ(wave.SecondsToFrames(0.99999f), 47999u);
    EXPECT_EQ(wave.SecondsToFrames(-1.0f), 0u);
    EXPECT_EQ(wave.SecondsToFrames(NAN), 0u);
    EXPECT_EQ(wave.SecondsToFrames(1e12f), 0u);
    EXPECT_FLOAT_EQ(wave.GetLengthSeconds(), 1.0f);
    EXPECT_EQ(wave.BytesToFrames(7), 3u);
    EXPECT_EQ(wave.FramesToBytes(3), 6u);
}

TEST(WaveData, FindTriggerLevelAndStep) {
    TWaveData wave(6, kMono16);
    TriggerSettings trigger;
    // 50 % of 32767 is 16383.5, cut to 16383, and reaching the level is enough. Type 0 compares a
    // sample with the level, slope 0 upwards and slope 1 with its negative; type 1 compares a
    // change, slope 0 for a fall and slope 1 for a rise.
    trigger.Threshold = 50.0f;  // level 16383 for two bytes
    struct Case {
        std::int16_t type, slope;
        std::vector<std::int32_t> samples;
        bool found;
    };
    const Case cases[] = {
        {0, 0, {0, 16382, 0}, false},
        {0, 0, {0, 16383, 0}, true},
        {0, 1, {0, -16382, 0}, false},
        {0, 1, {0, -16383, 0}, true},
        {1, 0, {10000, -6382, 0}, false},  // a drop of 16382
        {1, 0, {10000, -6383, 0}, true},   // a drop of 16383
        {1, 1, {-10000, 6383, 0}, true},   // a rise of 16383
        {1, 1, {10000, -6383, 0}, false},
        {2, 0, {32767, 32767, 0}, false},  // no such type
        {0, 2, {32767, 32767, 0}, false},  // no such slope
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " slope " << c.slope);
        wave.Silence();
        // The samples start at frame 1, where the search starts too; its count of 100 runs far
        // past the 6 frames and must be cut to them.
        for (std::size_t i = 0; i < c.samples.size(); ++i) wave.SetSample(c.samples[i], static_cast<std::uint32_t>(i + 1), 0);
        trigger.TriggerType = c.type;
        trigger.TriggerSlope = c.slope;
        EXPECT_EQ(wave.FindTrigger(trigger, 1, 100, 0), c.found);
    }
    trigger.TriggerType = 0;
    trigger.TriggerSlope = 0;
    EXPECT_FALSE(wave.FindTrigger(trigger, 7, 100, 0));
}

TEST(WaveData, FindTriggerOnFourByteSamplesDoesNotOverflow) {
    TWaveData wave(2, SampleFormat(48000, 1, 4));
    TriggerSettings trigger;
    trigger.Threshold = 90.0f;
    wave.SetSample(1932735282, 1, 0);  // 90 % of full scale is 1932735282.3
    EXPECT_TRUE(wave.FindTrigger(trigger, 0, 2, 0));
    // One step below the level must not trigger. Floats near 2^31 are 128 apart, so a comparison
    // in float could not tell this value from the one above.
    wave.SetSample(1932735281, 1, 0);
    EXPECT_FALSE(wave.FindTrigger(trigger, 0, 2, 0));
}

TEST(WaveData, LowPassKernel) {
    TWaveData wave(0, kMono16);
    wave.MakeLowPassFIR(1);
    // A ratio of 1 needs no filter, and zero taps mark that no kernel was built.
    EXPECT_EQ(wave.GetFirTaps(), 0u);
    wave.MakeLowPassFIR(4);
    ASSERT_EQ(wave.GetFirTaps(), 199u);
    const auto& h = wave.GetFirCoefficients();
    EXPECT_FLOAT_EQ(h[99], 0.25f);  // the window is 1 at the centre
    EXPECT_NEAR(h[0], 0.0f, 1e-12);  // and 0 at both ends
    for (std::size_t k = 0; k < 99; ++k) EXPECT_EQ(h[k], h[198 - k]);
    // The length is 50 x ratio - 1, at most 499: ratio 3 gives 149 and ratio 10 reaches the limit.
    // Each length is odd, which gives the kernel a middle tap.
    const std::pair<std::uint32_t, std::uint32_t> lengths[] = {{2, 99}, {3, 149}, {9, 449}, {10, 499}, {400, 499}};
    for (const auto& [ratio, taps] : lengths) {
        wave.MakeLowPassFIR(ratio);
        EXPECT_EQ(wave.GetFirTaps(), taps) << "ratio " << ratio;
    }
}

TEST(WaveData, DecimateKeepsADcLevelAndNeedsMoreThanTapsPlusOneFrames) {
    TWaveData wave(100, kMono16);
    wave.MakeLowPassFIR(2);  // 99 taps
    for (std::uint32_t f = 0; f < 100; ++f) wave.SetSample(1000, f, 0);
    wave.Decimate(2);  // exactly taps + 1 frames: nothing
    for (std::uint32_t f = 0; f < 100; ++f) ASSERT_EQ(wave.GetSample(f, 0, false), 1000.0f);

    TWaveData longer(1000, kStereo16);
    longer.MakeLowPassFIR(2);
    for (std::uint32_t f = 0; f < 1000; ++f) {
        longer.SetSample(1000, f, 0);
        longer.SetSample(-2000, f, 1);
    }
    longer.Decimate(2);
    double gain = 0.0;
    for (float c : longer.GetFirCoefficients()) gain += c;
    // For a constant input the filter gives the input times the sum of its coefficients, so the
    // expected level comes from the kernel itself and does not assume a gain of exactly 1.
    EXPECT_NEAR(longer.GetSample(10, 0, false), std::trunc(1000.0 * gain), 1.0);
    EXPECT_NEAR(longer.GetSample(10, 1, false), std::trunc(-2000.0 * gain), 1.0);
    // The shorter result lies at the front of the same memory; Decimate leaves the frame count
    // alone, so a caller that wants the smaller wave must resize it.
    EXPECT_EQ(longer.GetNumFrames(), 1000u);
}

TEST(WaveData, DecimateClampsTheFilterOvershoot) {
    // A full-scale square wave at a period the kernel passes rings above full
    // scale; wrapping would turn the peaks into large negative values.
    TWaveData wave(4000, kMono16);
    wave.MakeLowPassFIR(2);
    for (std::uint32_t f = 0; f < 4000; ++f) wave.SetSample((f / 40) % 2 ? 32767 : -32767, f, 0);
    wave.Decimate(2);
    bool sawFullScale = false;
    // Output k is centred on input 2k + 49, the middle of 99 taps. The last one checked reads up
    // to 2 x 1899 + 98 = 3896, inside the 4000 frames.
    for (std::uint32_t k = 0; k < 1900; ++k) {
        const float v = wave.GetSample(k, 0, false);
        ASSERT_LE(v, 32767.0f);
        ASSERT_GE(v, -32767.0f);
        // Next to a full-scale edge the output never flips sign by wrapping.
        const float input = ((2 * k + 49) / 40) % 2 ? 32767.0f : -32767.0f;
        if (std::fabs(v) > 30000.0f) {
            EXPECT_EQ(v > 0, input > 0) << "output " << k;
            sawFullScale = sawFullScale || std::fabs(v) == 32767.0f;
        }
    }
    // Without a sample at the limit the clamp would not have been exercised, and the sign checks
    // above would prove nothing about it.
    EXPECT_TRUE(sawFullScale);
}

TEST(WaveData, SegmentLevels) {
    TWaveData wave(6, SampleFormat(48000, 1, 3));
    const std::int32_t values[6] = {8388607, -8388607, 8388607, -8388607, 100, 5};
    for (std::uint32_t f = 0; f < 6; ++f) wave.SetSample(values[f], f, 0);

    // The maximum and minimum are outputs of the call, and the second argument is the first frame
    // not scanned. An empty range returns them crossed, the maximum at negative full scale and the
    // minimum at positive; a first frame beyond the wave leaves them unwritten.
    float max = 0.0f, min = 0.0f;
    wave.GetSegmentLevels(0, 4, max, min, 0, false, true);
    EXPECT_FLOAT_EQ(max, 8388607.0f);
    EXPECT_FLOAT_EQ(min, -8388607.0f);

    wave.GetSegmentLevels(3, 100, max, min, 0, false, false);  // last clamped to 5, frame 5 excluded
    EXPECT_FLOAT_EQ(max, 100.0f);
    EXPECT_FLOAT_EQ(min, -8388607.0f);

    wave.GetSegmentLevels(5, 100, max, min, 0, false, false);  // empty range
    EXPECT_FLOAT_EQ(max, -8388607.0f);
    EXPECT_FLOAT_EQ(min, 8388607.0f);

    max = min = 42.0f;
    wave.GetSegmentLevels(6, 10, max, min, 0, false, false);  // first beyond the last frame
    EXPECT_EQ(max, 42.0f);
    EXPECT_EQ(min, 42.0f);

    wave.GetSegmentLevels(0, 2, max, min, 0, true, false);
    EXPECT_FLOAT_EQ(max, 1.0f);
    EXPECT_FLOAT_EQ(min, -1.0f);
}

}  // namespace
