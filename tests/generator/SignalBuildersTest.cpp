// The signal builders against independent measurements of what they wrote:
// tone frequency and level, multi-tone levels, noise spectra over
// third-octave bands, sweep frequencies, step dwell times and level-sweep
// slopes; and the samples' limits at full scale in every sample width.
#include "engine/WaveData.h"
#include "generator/PinkWave.h"
#include "generator/SignalBuilders.h"
#include "generator/WaveformBuilder.h"
#include "tests/generator/SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <numeric>
#include <vector>

namespace {

using vantorel::test::ChannelValues;
using vantorel::test::CrossingFrequency;
using vantorel::test::PeakFrequency;
using vantorel::test::ToneAmplitude;
using vantorel::test::WelchPower;

// One channel built alone, as the builder thread would build it, into a wave
// of the signal's own length (or frames when given).
std::unique_ptr<TWaveData> Build(const SigGenChannelSettings& settings, std::int32_t rate, std::uint16_t bytes,
                                 double factor, std::int64_t frames = -1, const PinkWave* pink = nullptr) {
    const SampleFormat format(rate, 1, bytes);
    if (frames < 0) frames = GetSignalLength(settings, format, pink ? pink->Size() : 0);
    auto wave = std::make_unique<TWaveData>(static_cast<std::uint32_t>(frames), format);
    wave->Silence();
    std::atomic<bool> abort{false};
    SignalRandom random;
    SignalBuildContext context(abort, nullptr, random);
    BuildSignal(*wave, settings, 0, factor, pink, context);
    return wave;
}

SigGenChannelSettings OfType(std::int32_t type) {
    SigGenChannelSettings s;
    s.SignalType = type;
    return s;
}

double Db(double x) { return 10.0 * std::log10(x); }

TEST(ToneBuilder, TheToneIsOneKilohertzAtItsLevelAndStartsOneSampleIntoThePeriod) {
    const double factor = 0.5;
    auto wave = Build(OfType(SIGGEN_TONE_1KHZ), 48000, 2, factor);
    ASSERT_EQ(wave->GetNumFrames(), 480000u);  // 10000 whole periods
    const std::vector<double> x = ChannelValues(*wave, 0);
    const double a = 32767.0 * factor * 0.99999;
    EXPECT_NEAR(PeakFrequency(x, 48000), 1000.0, 0.05);
    EXPECT_NEAR(ToneAmplitude(x, 48000, 1000.0), a, a * 1e-4);
    // Frame 0 is sin(2 pi / 48) x A (0.1305 A), not 0; dither moves it by at
    // most one step either way.
    EXPECT_NEAR(x[0], std::sin(6.283185308 / 48.0) * a, 1.5);
    EXPECT_NEAR(x[0] / a, 0.1305, 1e-3);
}

TEST(ToneBuilder, FullScaleWithDitherStaysInsideTheRangeOfEverySampleWidth) {
    struct Case {
        std::uint16_t bytes;
        double low, high;
    };
    for (const Case c : {Case{1, 0, 255}, Case{2, -32767, 32767}, Case{3, -8388607, 8388607},
                         Case{4, -2147483647.0, 2147483647.0}}) {
        auto wave = Build(OfType(SIGGEN_TONE_1KHZ), 8000, c.bytes, 1.0);
        const std::vector<double> x = ChannelValues(*wave, 0);
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        // Before the values were held, the 16-bit tone reached 32768 and
        // wrapped to -32768 (and the 24-bit one to -8388608).
        EXPECT_GE(*lo, c.low) << c.bytes;
        EXPECT_LE(*hi, c.high) << c.bytes;
        const double span = (c.high - c.low) / 2.0;
        EXPECT_GT(*hi - (c.high - span), span * 0.9999) << c.bytes;  // and it does reach full scale
        // No wrap anywhere: neighbouring samples of a 1 kHz tone at 8000 Hz
        // differ by well under a full swing.
        double largestStep = 0.0;
        for (std::size_t i = 1; i < x.size(); ++i) largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
        EXPECT_LT(largestStep, 1.1 * span) << c.bytes;
    }
}

TEST(MultipleTonesBuilder, EachEnabledToneGetsItsShareOfTheAmplitude) {
    SigGenChannelSettings s = OfType(SIGGEN_MULTIPLE_TONES);
    s.Tones[0] = {1, 1000.0f, 0.0f, 1.0f};
    s.Tones[1] = {1, 3000.0f, -6.0f, static_cast<float>(std::pow(10.0, -6.0 / 20.0))};
    s.Tones[2] = {1, 7000.0f, -20.0f, 0.1f};
    s.Tones[3] = {0, 5000.0f, 0.0f, 1.0f};  // off: not in the signal, not counted
    auto wave = Build(s, 48000, 3, 1.0);
    const std::vector<double> x = ChannelValues(*wave, 0);
    const double a = 8388607.0 * 0.99999;
    EXPECT_NEAR(ToneAmplitude(x, 48000, 1000.0) / (a / 3.0), 1.0, 1e-4);
    EXPECT_NEAR(ToneAmplitude(x, 48000, 3000.0) / (a / 3.0), std::pow(10.0, -6.0 / 20.0), 1e-4);
    EXPECT_NEAR(ToneAmplitude(x, 48000, 7000.0) / (a / 3.0), 0.1, 1e-4);
    EXPECT_LT(ToneAmplitude(x, 48000, 5000.0), 2.0);

    // Two tones at 0 dB each peak at A / 2.
    s.Tones[1] = {1, 3000.0f, 0.0f, 1.0f};
    s.Tones[2].Enabled = 0;
    wave = Build(s, 48000, 2, 1.0);
    const std::vector<double> y = ChannelValues(*wave, 0);
    EXPECT_NEAR(ToneAmplitude(y, 48000, 1000.0), 32767.0 * 0.99999 / 2.0, 2.0);
    EXPECT_NEAR(ToneAmplitude(y, 48000, 3000.0), 32767.0 * 0.99999 / 2.0, 2.0);

    // No tone enabled: silence (and its dither), not a division by zero.
    for (ToneSettings& t : s.Tones) t.Enabled = 0;
    wave = Build(s, 48000, 2, 1.0, 4800);
    const std::vector<double> z = ChannelValues(*wave, 0);
    EXPECT_TRUE(std::all_of(z.begin(), z.end(), [](double v) { return std::fabs(v) <= 1.0; }));
}

// Third-octave bands centred at 10^(b/10) Hz between two band numbers, of a
// power spectrum at that rate with size-point blocks: each band's mean of
// power x f^tilt (tilt 0: the power density; 1: flat for pink noise), in dB.
std::vector<double> BandLevels(const std::vector<double>& power, double rate, std::uint32_t size, int firstBand,
                               int lastBand, double tilt) {
    std::vector<double> levels;
    for (int b = firstBand; b <= lastBand; ++b) {
        const double centre = std::pow(10.0, b / 10.0);
        double sum = 0.0;
        int bins = 0;
        for (std::uint32_t k = 1; k < power.size(); ++k) {
            const double f = k * rate / size;
            if (f >= centre * std::pow(2.0, -1.0 / 6.0) && f < centre * std::pow(2.0, 1.0 / 6.0)) {
                sum += power[k] * std::pow(f, tilt);
                ++bins;
            }
        }
        levels.push_back(Db(sum / bins));
    }
    return levels;
}

double Mean(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }

TEST(NoiseBuilders, WhiteNoiseIsFlatAndPeaksAtHalfOfFullScale) {
    auto wave = Build(OfType(SIGGEN_WHITE_NOISE), 48000, 2, 1.0);
    ASSERT_EQ(wave->GetNumFrames(), 2880000u);  // 60 s
    const std::vector<double> x = ChannelValues(*wave, 0);
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    EXPECT_GE(*lo, -16384.0);
    EXPECT_LE(*hi, 16384.0);
    EXPECT_GT(*hi, 16300.0);
    const std::vector<double> bands = BandLevels(WelchPower(x, 8192), 48000, 8192, 23, 43, 0.0);  // 200 Hz to 20 kHz
    const double mean = Mean(bands);
    for (std::size_t i = 0; i < bands.size(); ++i) EXPECT_NEAR(bands[i], mean, 0.5) << "band " << 23 + i;
}

TEST(NoiseBuilders, PinkNoiseFallsThreeDecibelsPerOctave) {
    const std::shared_ptr<const PinkWave> pink = LoadPinkWave();
    ASSERT_TRUE(pink);
    auto wave = Build(OfType(SIGGEN_PINK_NOISE), 48000, 2, 1.0, -1, pink.get());
    ASSERT_EQ(wave->GetNumFrames(), kPinkWaveCycle);  // the source once, at any rate
    const std::vector<double> x = ChannelValues(*wave, 0);
    const std::vector<double> power = WelchPower(x, 32768);
    // Power x f is flat for pink noise: every third-octave band within
    // 0.5 dB from 50 Hz to 16 kHz.
    const std::vector<double> flat = BandLevels(power, 48000, 32768, 17, 42, 1.0);
    const double mean = Mean(flat);
    for (std::size_t i = 0; i < flat.size(); ++i) EXPECT_NEAR(flat[i], mean, 0.5) << "band " << 17 + i;
    // And the density itself falls 3 dB per octave (least squares over the
    // bands, each 1/3 octave apart).
    const std::vector<double> density = BandLevels(power, 48000, 32768, 17, 42, 0.0);
    std::vector<double> octaves;
    for (std::size_t i = 0; i < density.size(); ++i) octaves.push_back(static_cast<double>(i) / 3.0);
    EXPECT_NEAR(vantorel::test::FitLine(octaves, density).slope, -3.01, 0.1);
    // Nothing clips.
    const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    EXPECT_GE(*lo, -32767.0);
    EXPECT_LE(*hi, 32767.0);
}

TEST(NoiseBuilders, PinkNoisePlaysTheSourceValuesAtAnyRateCyclingThroughTheSource) {
    const std::shared_ptr<const PinkWave> pink = LoadPinkWave();
    ASSERT_TRUE(pink);
    EXPECT_EQ(pink->Size(), kPinkWaveBytes);
    EXPECT_EQ(pink->CycleValues(), kPinkWaveCycle);
    // At 192000 Hz and full level a 16-bit value is the source's value.
    auto wave = Build(OfType(SIGGEN_PINK_NOISE), 192000, 2, 1.0, 4000, pink.get());
    int differing = 0;
    for (std::uint32_t f = 0; f < 4000; ++f) differing += wave->GetSample(f, 0, false) != pink->Value(f);
    EXPECT_EQ(differing, 0);

    // An image of 28 values holds a cycle of 28 - 20 = 8, which repeats
    // every 8 frames; half the level halves each value, cut toward zero.
    std::vector<std::uint8_t> bytes(44 + 2 * 28, 0);
    for (int i = 0; i < 28; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>((i % 8) * 1000 - 3001));
        bytes[44 + 2 * i] = static_cast<std::uint8_t>(v & 0xFF);
        bytes[45 + 2 * i] = static_cast<std::uint8_t>(v >> 8);
    }
    const PinkWave small(bytes);
    ASSERT_EQ(small.CycleValues(), 8u);
    wave = Build(OfType(SIGGEN_PINK_NOISE), 44100, 2, 0.5, 20, &small);
    for (std::uint32_t f = 0; f < 20; ++f)
        EXPECT_EQ(wave->GetSample(f, 0, false), std::trunc((static_cast<int>(f % 8) * 1000 - 3001) * 0.5)) << f;

    // No source: nothing is read and the channel stays silent.
    wave = Build(OfType(SIGGEN_PINK_NOISE), 48000, 2, 1.0, 100, nullptr);
    EXPECT_EQ(wave->GetDataFrames(), 0u);
    EXPECT_EQ(GetSignalLength(OfType(SIGGEN_PINK_NOISE), SampleFormat(48000, 1, 2), 0), 0);
}

TEST(FrequencyStepCount, OctaveAndLinearStepsFromTheirBandsAndSizes) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_STEP);
    s.FreqStep.StartFreq = 20.0f;
    s.FreqStep.StopFreq = 22000.0f;
    s.FreqStep.StepType = 2;
    s.FreqStep.OctaveFraction = 3;
    std::int32_t first = 0;
    EXPECT_EQ(GetFrequencyStepCount(s, &first), 31);
    EXPECT_EQ(first, 13);
    std::swap(s.FreqStep.StartFreq, s.FreqStep.StopFreq);
    EXPECT_EQ(GetFrequencyStepCount(s, &first), 31);
    EXPECT_EQ(first, 43);  // downward from the top band
    s.FreqStep.StepType = 1;
    EXPECT_EQ(GetFrequencyStepCount(s), 22);
    s.FreqStep.StepSize = 0.0f;  // counts as 1 Hz
    EXPECT_EQ(GetFrequencyStepCount(s), 21981);
    s.FreqStep.StepSize = 1e-30f;  // far beyond 32 bits: held, not undefined
    EXPECT_EQ(GetFrequencyStepCount(s), INT32_MAX);
    s.FreqStep.StepType = 2;
    s.FreqStep.OctaveFraction = 0;  // counts as whole octaves
    s.FreqStep.StartFreq = 1000.0f;
    s.FreqStep.StopFreq = 1e38f;
    EXPECT_GT(GetFrequencyStepCount(s), 100);  // ends at the last finite band
}

TEST(FrequencyStepBuilder, EachStepHoldsItsFrequencyForItsDwellTime) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_STEP);
    s.FreqStep.StartFreq = 1000.0f;
    s.FreqStep.StopFreq = 3000.0f;
    s.FreqStep.StepSize = 1000.0f;
    s.FreqStep.DwellTimeMs = 50;  // 2400 frames: whole periods of each step
    s.FreqStep.SinglePass = 1;
    auto wave = Build(s, 48000, 2, 1.0);
    ASSERT_EQ(wave->GetNumFrames(), 7200u);
    const std::vector<double> x = ChannelValues(*wave, 0);
    const double a = 32767.0 * 0.99999;
    const double steps[] = {1000.0, 2000.0, 3000.0};
    for (int step = 0; step < 3; ++step)
        for (int other = 0; other < 3; ++other) {
            const double amplitude = ToneAmplitude(x, 48000, steps[other], static_cast<std::size_t>(step) * 2400, 2400);
            if (other == step) {
                EXPECT_NEAR(amplitude / a, 1.0, 1e-3) << step;
            } else {
                EXPECT_LT(amplitude / a, 0.01) << step << " " << other;
            }
        }
    // Each step's sine starts one sample into its period.
    EXPECT_NEAR(x[2400], std::sin(6.283185308 * 2000.0 / 48000.0) * a, 1.5);

    // Downward: the same steps from the top.
    std::swap(s.FreqStep.StartFreq, s.FreqStep.StopFreq);
    wave = Build(s, 48000, 2, 1.0);
    const std::vector<double> y = ChannelValues(*wave, 0);
    EXPECT_NEAR(ToneAmplitude(y, 48000, 3000.0, 0, 2400) / a, 1.0, 1e-3);
    EXPECT_NEAR(ToneAmplitude(y, 48000, 1000.0, 4800, 2400) / a, 1.0, 1e-3);
}

TEST(FrequencyStepBuilder, ThirdOctaveStepsRunFromBand13ToBand43) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_STEP);
    s.FreqStep.StepType = 2;  // 1/3 octave, 20 to 22000 Hz
    s.FreqStep.DwellTimeMs = 1000;
    s.FreqStep.SinglePass = 1;
    auto wave = Build(s, 48000, 2, 1.0);
    ASSERT_EQ(wave->GetNumFrames(), 31u * 48000u);
    const std::vector<double> x = ChannelValues(*wave, 0);
    // The table is not held to half the rate: 19953 Hz stays 19953 Hz.
    EXPECT_NEAR(CrossingFrequency(x, 48000, 0, 48000), 19.953, 0.01);
    EXPECT_NEAR(CrossingFrequency(x, 48000, 30 * 48000, 48000), 19952.6, 2.0);
}

TEST(FrequencyStepBuilder, StepBackMirrorsThePatternAndThePatternRepeats) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_STEP);
    s.FreqStep.StartFreq = 500.0f;
    s.FreqStep.StopFreq = 700.0f;
    s.FreqStep.StepSize = 100.0f;
    s.FreqStep.DwellTimeMs = 10;  // 80 frames at 8000 Hz; T = 240
    s.FreqStep.StepBack = 1;
    auto wave = Build(s, 8000, 2, 0.7);
    // 2T = 480 frames, repeated to fill one second: 480 x 17 = 8160 frames.
    ASSERT_EQ(wave->GetNumFrames(), 8160u);
    const std::vector<double> x = ChannelValues(*wave, 0);
    for (std::size_t m = 0; m < 240; ++m) ASSERT_EQ(x[479 - m], x[m]) << m;
    for (std::size_t f = 480; f < x.size(); ++f) ASSERT_EQ(x[f], x[f % 480]) << f;
}

TEST(FrequencySweepBuilder, LinearAndLogarithmicSweepsStartAndEndAtTheirFrequencies) {
    struct Case {
        const char* name;
        int type;
        float start, stop;
        std::int32_t ms;
        double tolerance;  // relative
    };
    for (const Case c : {Case{"linear up", 1, 1000.0f, 5000.0f, 2000, 0.01},
                         Case{"linear down", 1, 5000.0f, 1000.0f, 2000, 0.01},
                         Case{"log up", 2, 100.0f, 10000.0f, 10000, 0.03},
                         Case{"log down", 2, 10000.0f, 100.0f, 10000, 0.03}}) {
        SigGenChannelSettings s = OfType(SIGGEN_FREQ_SWEEP);
        s.FreqSweep.StartFreq = c.start;
        s.FreqSweep.StopFreq = c.stop;
        s.FreqSweep.SweepType = c.type;
        s.FreqSweep.SweepTimeMs = c.ms;
        s.FreqSweep.SingleSweep = 1;
        auto wave = Build(s, 48000, 2, 1.0);
        const std::size_t frames = static_cast<std::size_t>(c.ms) * 48;
        ASSERT_EQ(wave->GetNumFrames(), frames) << c.name;
        const std::vector<double> x = ChannelValues(*wave, 0);
        // Five periods (at least 5 ms) at each end.
        auto window = [](float f) { return std::max<std::size_t>(240, static_cast<std::size_t>(5 * 48000 / f)); };
        EXPECT_NEAR(CrossingFrequency(x, 48000, 0, window(c.start)), c.start, c.start * c.tolerance) << c.name;
        EXPECT_NEAR(CrossingFrequency(x, 48000, frames - window(c.stop), window(c.stop)), c.stop,
                    c.stop * c.tolerance)
            << c.name;
    }
}

TEST(FrequencySweepBuilder, ADownwardLogarithmicSweepIsTheUpwardOneWrittenBackwards) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_SWEEP);
    s.FreqSweep.SweepType = 2;
    s.FreqSweep.StartFreq = 200.0f;
    s.FreqSweep.StopFreq = 3000.0f;
    s.FreqSweep.SweepTimeMs = 500;
    s.FreqSweep.SingleSweep = 1;
    auto up = Build(s, 48000, 2, 1.0);
    std::swap(s.FreqSweep.StartFreq, s.FreqSweep.StopFreq);
    auto down = Build(s, 48000, 2, 1.0);
    const std::vector<double> u = ChannelValues(*up, 0), d = ChannelValues(*down, 0);
    ASSERT_EQ(u.size(), 24000u);
    double largest = 0.0;
    for (std::size_t n = 0; n < u.size(); ++n) largest = std::max(largest, std::fabs(d[n] - u[u.size() - 1 - n]));
    EXPECT_LE(largest, 2.0);  // the dither alone
}

// The logarithmic sweep as its formula gives it, without dither: k from the
// decades between lo and hi, raised by 0.1 % a round while a trial sweep a
// decade lower measures below hi over its last seven zero crossings; a trial
// with fewer crossings measures an infinite frequency and ends at once.
struct FormulaSweep {
    double k = 0.0;
    int rounds = 0;
    std::vector<double> values;
};

FormulaSweep LogSweepByTheFormula(double rate, std::int64_t frames, double f1, double f2, double amplitude) {
    constexpr double kTwoPi = 6.283185308;
    const double lo = f1 / 10.0, hi = f2 / 10.0;  // upward, both below half the rate
    FormulaSweep out;
    out.k = 0.5 * (std::log10(hi * 0.5) - std::log10(lo * 0.5)) / static_cast<double>(frames);
    auto value = [&](std::int64_t n, double logStart) {
        const double e = std::clamp(static_cast<double>(n) * out.k + logStart, -200.0, 200.0);
        return std::sin(static_cast<double>(n + 1) * kTwoPi * std::pow(10.0, e) / rate);
    };
    if (frames >= 1000) {
        for (;;) {
            ++out.rounds;
            std::vector<std::int64_t> crossings;
            for (std::int64_t n = frames - 2; n >= 0 && crossings.size() < 7; --n) {
                if ((value(n, std::log10(lo)) > 0.0) != (value(n + 1, std::log10(lo)) > 0.0)) crossings.push_back(n);
            }
            if (crossings.size() < 7) break;
            if (3.0 * rate / static_cast<double>(crossings[0] - crossings[6]) >= hi || out.rounds > 10000) break;
            out.k *= 1.001;
        }
    }
    for (std::int64_t n = 0; n < frames; ++n) out.values.push_back(value(n, std::log10(lo * 10.0)) * amplitude);
    return out;
}

TEST(FrequencySweepBuilder, ALogarithmicSweepIsCalibratedOnlyWhileItsTrialHasSevenCrossings) {
    struct Case {
        const char* name;
        std::int32_t rate, ms;
        float start, stop;
        bool calibrated;  // whether k leaves its first value
    };
    for (const Case c : {
             // 1200 frames: the trial (2 to 63 Hz) crosses zero 3 times, so one
             // round leaves k as it was and the sweep ends near 631 Hz.
             Case{"three crossings", 48000, 25, 20.0f, 20000.0f, false},
             Case{"two crossings", 48000, 21, 20.0f, 20000.0f, false},
             // 1000 frames, the least that is calibrated: 7 crossings.
             Case{"seven crossings", 8000, 125, 20.0f, 4000.0f, true},
             Case{"many crossings", 48000, 25, 1000.0f, 20000.0f, true},
             // 992 frames: too short to be calibrated, whatever it crosses.
             Case{"under 1000 frames", 8000, 124, 20.0f, 4000.0f, false},
         }) {
        SigGenChannelSettings s = OfType(SIGGEN_FREQ_SWEEP);
        s.FreqSweep.SweepType = 2;
        s.FreqSweep.StartFreq = c.start;
        s.FreqSweep.StopFreq = c.stop;
        s.FreqSweep.SweepTimeMs = c.ms;
        s.FreqSweep.SingleSweep = 1;
        auto wave = Build(s, c.rate, 2, 1.0);
        const std::int64_t frames = static_cast<std::int64_t>(c.rate) * c.ms / 1000;
        ASSERT_EQ(wave->GetNumFrames(), static_cast<std::uint32_t>(frames)) << c.name;
        const FormulaSweep expected = LogSweepByTheFormula(c.rate, frames, c.start, c.stop, 32767.0 * 0.99999);
        EXPECT_EQ(expected.rounds > 1, c.calibrated) << c.name;
        const std::vector<double> x = ChannelValues(*wave, 0);
        for (std::size_t n = 0; n < x.size(); ++n) {
            // The dither (-1 to 1), + 0.5 and a cut toward zero: -1.5 to +2.5.
            ASSERT_NEAR(x[n], expected.values[n], 2.5) << c.name << ", frame " << n;
        }
    }
}

TEST(FrequencySweepBuilder, FrequenciesAreHeldToHalfTheRateAndSweepBackReturns) {
    SigGenChannelSettings s = OfType(SIGGEN_FREQ_SWEEP);
    s.FreqSweep.StartFreq = 100.0f;
    s.FreqSweep.StopFreq = 6000.0f;  // above 4000 Hz, half of 8000 Hz
    s.FreqSweep.SweepTimeMs = 1000;
    s.FreqSweep.SingleSweep = 1;
    s.FreqSweep.SweepBack = 1;
    auto wave = Build(s, 8000, 2, 1.0);
    ASSERT_EQ(wave->GetNumFrames(), 16000u);
    const std::vector<double> x = ChannelValues(*wave, 0);
    // Half way up the sweep runs at 100 + (4000 - 100) / 2 Hz, not 3050 Hz.
    EXPECT_NEAR(CrossingFrequency(x, 8000, 3800, 400), 2050.0, 40.0);
    for (std::size_t n = 0; n < 8000; ++n) ASSERT_EQ(x[15999 - n], x[n]) << n;
}

TEST(LevelSweepBuilder, EachSweepRunsFromTheStartLevelToTheStopLevel) {
    SigGenChannelSettings s = OfType(SIGGEN_LEVEL_SWEEP);
    s.LevelSweep.StartLevel = -40.0f;
    s.LevelSweep.StopLevel = 0.0f;
    s.LevelSweep.Frequency = 1000.0f;
    const double a = 32767.0 * 0.99999;
    for (const int ms : {1000, 250}) {
        s.LevelSweep.SweepTimeMs = ms;
        auto wave = Build(s, 48000, 2, 1.0);
        const std::size_t sweep = static_cast<std::size_t>(ms) * 48;
        // One second or longer: one sweep; shorter: repeated to fill a second.
        EXPECT_EQ(wave->GetNumFrames(), ms >= 1000 ? sweep : 60000u) << ms;
        const std::vector<double> x = ChannelValues(*wave, 0);
        for (std::size_t start = 0; start + sweep <= x.size(); start += sweep) {
            // Levels of 48-frame blocks (one period), fitted with a line.
            std::vector<double> times, levels;
            for (std::size_t b = 0; b < sweep / 48; ++b) {
                times.push_back((static_cast<double>(b) * 48 + 24) / 48000.0);
                levels.push_back(20.0 * std::log10(ToneAmplitude(x, 48000, 1000.0, start + b * 48, 48) / a));
            }
            const vantorel::test::Line line = vantorel::test::FitLine(times, levels);
            const double slope = 40.0 / (ms / 1000.0);  // dB per second
            EXPECT_NEAR(line.slope, slope, 0.02 * slope) << ms << " from " << start;
            EXPECT_NEAR(line.intercept, -40.0, 0.2) << ms << " from " << start;
        }
    }
}

TEST(SignalBuilders, ZeroLengthPatternsWriteNothingAndDivideByNothing) {
    SigGenChannelSettings sweep = OfType(SIGGEN_FREQ_SWEEP);
    sweep.FreqSweep.SweepTimeMs = 0;
    SigGenChannelSettings level = OfType(SIGGEN_LEVEL_SWEEP);
    level.LevelSweep.SweepTimeMs = 0;
    SigGenChannelSettings step = OfType(SIGGEN_FREQ_STEP);
    step.FreqStep.DwellTimeMs = 0;
    for (const SigGenChannelSettings& s : {sweep, level, step}) {
        auto wave = Build(s, 48000, 2, 1.0, 480);
        EXPECT_EQ(wave->GetDataFrames(), 0u) << s.SignalType;
    }
    auto none = Build(OfType(SIGGEN_TONE_1KHZ), 48000, 2, 1.0, 0);
    EXPECT_EQ(none->GetDataFrames(), 0u);
    auto unknown = Build(OfType(5), 48000, 2, 1.0, 480);
    EXPECT_EQ(unknown->GetDataFrames(), 0u);
}

TEST(SignalBuilders, ProgressReportsEachPercentOnceAndAnAbortStopsBeforeTheNextFrame) {
    TWaveData wave(100000, SampleFormat(48000, 1, 2));
    std::atomic<bool> abort{false};
    SignalRandom random;
    std::vector<int> percents;
    SignalBuildContext context(
        abort,
        [&](int percent) {
            percents.push_back(percent);
            if (percent == 40) abort = true;
        },
        random);
    BuildSignal(wave, OfType(SIGGEN_WHITE_NOISE), 0, 1.0, nullptr, context);
    ASSERT_EQ(percents.size(), 41u);
    for (int i = 0; i <= 40; ++i) EXPECT_EQ(percents[static_cast<std::size_t>(i)], i);
    // Frame 40000 was not written: the abort came with its progress step.
    EXPECT_EQ(wave.GetDataFrames(), 40000u);
}

}  // namespace
