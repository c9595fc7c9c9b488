#include "engine/CalibratorLevel.h"

#include "engine/Units.h"
#include "engine/WaveData.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Tone {
    double hz;
    double peak;  // fraction of full scale; above 1 the recording clips
};

struct ChannelSignal {
    std::vector<Tone> tones;
    // When above 0, the first 4 s hold only a 1 kHz tone of this peak.
    double leadInPeak = 0.0;
};

// The fewest frames that still give analysed blocks (two of them).
std::uint32_t ShortestRecording(std::int32_t rate) { return static_cast<std::uint32_t>(5 * rate + 40960); }

// A recording as the calibration page makes it: the tones summed, clipped to
// the format's range and rounded to whole steps.
std::unique_ptr<TWaveData> MakeRecording(std::uint32_t frames, std::int32_t rate, std::uint16_t channels,
                                         std::uint16_t bytes, const ChannelSignal& left,
                                         const ChannelSignal& right = {}) {
    auto wave = std::make_unique<TWaveData>(frames, SampleFormat(rate, channels, bytes));
    const double fullScale = wave->GetFormat().FullScaleAmplitude();
    const std::uint32_t leadIn = static_cast<std::uint32_t>(4 * rate);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(frames) * bytes);
    const ChannelSignal* signals[2] = {&left, &right};
    for (std::uint16_t c = 0; c < channels; ++c) {
        const ChannelSignal& signal = *signals[c];
        for (std::uint32_t f = 0; f < frames; ++f) {
            const double t = static_cast<double>(f) / rate;
            double x = 0.0;
            if (signal.leadInPeak > 0.0 && f < leadIn)
                x = signal.leadInPeak * std::sin(2.0 * kPi * 1000.0 * t);
            else
                for (const Tone& tone : signal.tones) x += tone.peak * std::sin(2.0 * kPi * tone.hz * t);
            const auto value = static_cast<std::int32_t>(std::lround(std::clamp(x, -1.0, 1.0) * fullScale));
            for (std::uint16_t b = 0; b < bytes; ++b)
                block[static_cast<std::size_t>(f) * bytes + b] = static_cast<std::uint8_t>((value >> (8 * b)) & 0xFF);
        }
        EXPECT_TRUE(wave->WriteFrames(block.data(), 0, frames, c));
    }
    return wave;
}

struct MeasurementCase {
    const char* name;
    std::int32_t rate;
    std::uint16_t channels;
    std::uint16_t bytes;
    ChannelSignal left, right;
    float expectedLeft, expectedRight;
};

TEST(CalibratorLevel, MeasuresEachChannelsToneAtTheShortestRecording) {
    const MeasurementCase cases[] = {
        {"a tone on each channel", 48000, 2, 3, {{{1000.0, 0.25}}}, {{{1000.0, 0.10}}}, 0.25f, 0.10f},
        {"tones outside 800 to 1200 Hz do not count",
         48000, 2, 3,
         {{{1000.0, 0.25}, {1500.0, 0.5}}},
         {{{1000.0, 0.10}, {500.0, 0.6}}},
         0.25f, 0.10f},
        // The search runs from the bin of 800 Hz to that of 1200 Hz (bins of
        // 5.86 Hz: 137 to 205, 802.7 to 1201.2 Hz); a louder tone a bin or two
        // outside is not the calibrator, one a bin or two inside is.
        {"a louder tone at 790 Hz", 48000, 2, 3, {{{1000.0, 0.25}, {790.0, 0.5}}}, {{{1000.0, 0.1}}}, 0.25f, 0.1f},
        {"a louder tone at 810 Hz", 48000, 2, 3, {{{1000.0, 0.25}, {810.0, 0.5}}}, {{{1000.0, 0.1}}}, 0.5f, 0.1f},
        {"a louder tone at 1190 Hz", 48000, 2, 3, {{{1000.0, 0.1}}}, {{{1000.0, 0.25}, {1190.0, 0.5}}}, 0.1f, 0.5f},
        {"a louder tone at 1210 Hz", 48000, 2, 3, {{{1000.0, 0.1}}}, {{{1000.0, 0.25}, {1210.0, 0.5}}}, 0.1f, 0.25f},
        // Its 1 kHz component is about 1.22 of full scale: the clipping rule,
        // not the spectrum, gives 1.0.
        {"a clipped channel reads full scale", 48000, 2, 3, {{{1000.0, 2.0}}}, {{{1000.0, 0.5}}}, 1.0f, 0.5f},
        {"the first 4 s are not analysed", 48000, 2, 3, {{{1000.0, 0.25}}, 2.0}, {{{1000.0, 0.10}}, 2.0}, 0.25f,
         0.10f},
        {"a one-channel recording gives both records its level", 44100, 1, 2, {{{1000.0, 0.5}}}, {}, 0.5f, 0.5f},
    };
    for (const MeasurementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto wave = MakeRecording(ShortestRecording(c.rate), c.rate, c.channels, c.bytes, c.left, c.right);
        vantorel::test::MessageBoxRecorder boxes;
        CalibrationRecord left, right;
        MeasureCalibratorLevel(wave.get(), 0, 0, &left, &right);
        // The Flattop window reads a tone between bins within a few parts in
        // ten thousand.
        EXPECT_NEAR(left.PctFullScale, c.expectedLeft, 1e-3f * c.expectedLeft);
        EXPECT_NEAR(right.PctFullScale, c.expectedRight, 1e-3f * c.expectedRight);
        EXPECT_TRUE(boxes.Shown().empty());
    }
}

TEST(CalibratorLevel, ARecordingShorterThan5SecondsAnd40960FramesReadsZero) {
    const std::int32_t rate = 48000;
    const auto wave = MakeRecording(ShortestRecording(rate) - 1, rate, 2, 3, {{{1000.0, 0.25}}}, {{{1000.0, 0.1}}});
    CalibrationRecord left, right;
    left.PctFullScale = 0.7f;
    right.PctFullScale = 0.7f;
    MeasureCalibratorLevel(wave.get(), 0, 0, &left, &right);
    EXPECT_EQ(left.PctFullScale, 0.0f);
    EXPECT_EQ(right.PctFullScale, 0.0f);
}

TEST(CalibratorLevel, NullRecordsAreSkippedAndNoRecordingChangesNothing) {
    const std::int32_t rate = 48000;
    const auto wave = MakeRecording(ShortestRecording(rate), rate, 2, 3, {{{1000.0, 0.25}}}, {{{1000.0, 0.1}}});
    CalibrationRecord right;
    MeasureCalibratorLevel(wave.get(), 0, 0, nullptr, &right);
    EXPECT_NEAR(right.PctFullScale, 0.1f, 1e-4f);  // still channel 1
    MeasureCalibratorLevel(wave.get(), 0, 0, nullptr, nullptr);

    CalibrationRecord untouched;
    untouched.PctFullScale = 0.7f;
    MeasureCalibratorLevel(nullptr, 0, 0, &untouched, &untouched);
    EXPECT_EQ(untouched.PctFullScale, 0.7f);
}

TEST(CalibratorLevel, MeasuredLevelGivesTheCalibrationRatio) {
    // A 94 dB SPL calibrator recorded at a quarter of full scale: full scale
    // is 4 times its peak, 4 x sqrt(2) x 1.0024 Pa.
    const std::int32_t rate = 48000;
    const auto wave = MakeRecording(ShortestRecording(rate), rate, 2, 3, {{{1000.0, 0.25}}});
    CalibrationRecord microphone;
    microphone.IsEnabled = 1;
    microphone.CalCreateMode = 0;
    microphone.RefUnits = 2;
    microphone.RefLevel = 94.0f;
    microphone.RefType = 1;
    MeasureCalibratorLevel(wave.get(), 0, 0, &microphone, nullptr);
    ComputeCalibrationRatio(&microphone);
    const double expected = 20e-6 * std::pow(10.0, 94.0 / 20.0) * std::sqrt(2.0) / 0.25;
    EXPECT_NEAR(microphone.CalRatio, expected, 1e-3 * expected);
    EXPECT_NEAR(microphone.CalRatio, 5.670, 0.01);
}

}  // namespace
