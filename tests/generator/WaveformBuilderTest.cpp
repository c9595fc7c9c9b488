// The waveform's format and length, and the builder thread: one build at a
// time, numbered, ended at once by its abort flag, oversized requests refused
// before anything is allocated.
#include "engine/WaveData.h"
#include "generator/WaveformBuilder.h"
#include "tests/generator/SignalProbe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <mutex>
#include <vector>

namespace {

// Default settings with just the type changed, so the expected lengths below rest on the record's
// defaults, such as the 22 linear steps of one second for the frequency step.
SigGenChannelSettings OfType(std::int32_t type) {
    SigGenChannelSettings s;
    s.SignalType = type;
    return s;
}

TEST(GeneratorFormat, TheDriverPortBuildsAtLeastAt48000HzAndTheLockMakesOneChannel) {
    EXPECT_EQ(SetupGeneratorFormat(SampleFormat(44100, 2, 3), PORT_ASIO, false).rate, 48000);
    EXPECT_EQ(SetupGeneratorFormat(SampleFormat(44100, 2, 3), PORT_MME, false).rate, 44100);
    EXPECT_EQ(SetupGeneratorFormat(SampleFormat(192000, 2, 3), PORT_ASIO, false).rate, 192000);
    // The third argument is bytes per sample, so 3 becomes 24 bits. The lock drops the second
    // channel of the source format.
    const GeneratorFormat f = SetupGeneratorFormat(SampleFormat(96000, 2, 3), PORT_MME, true);
    EXPECT_EQ(f.rate, 96000);
    EXPECT_EQ(f.bits, 24);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(SetupGeneratorFormat(SampleFormat(96000, 2, 2), PORT_MME, false).channels, 2);
}

TEST(SignalLength, EachTypeNeedsItsFrames) {
    const SampleFormat at48(48000, 1, 2), at44(44100, 1, 2), at192(192000, 1, 3);
    SigGenChannelSettings sweep = OfType(SIGGEN_FREQ_SWEEP);
    sweep.FreqSweep.SweepTimeMs = 100;
    SigGenChannelSettings single = sweep;
    single.FreqSweep.SingleSweep = 1;
    SigGenChannelSettings tones = OfType(SIGGEN_MULTIPLE_TONES);
    tones.Tones[0].Enabled = 0;
    tones.Tones[2] = {1, 7.35f, 0.0f, 1.0f};  // the first enabled tone sets the periods
    SigGenChannelSettings noTone = tones;
    noTone.Tones[2].Enabled = 0;
    noTone.Tones[0].Frequency = 7.35f;  // none enabled: entry 1's frequency
    SigGenChannelSettings longSweep = single;
    longSweep.FreqSweep.SweepTimeMs = 600000;
    SigGenChannelSettings longSweepBack = longSweep;
    longSweepBack.FreqSweep.SweepBack = 1;
    SigGenChannelSettings longLevel = OfType(SIGGEN_LEVEL_SWEEP);
    longLevel.LevelSweep.SweepTimeMs = 600000;
    SigGenChannelSettings longSteps = OfType(SIGGEN_FREQ_STEP);
    longSteps.FreqStep.StepType = 2;  // 31 third-octave steps
    longSteps.FreqStep.DwellTimeMs = 600000;
    SigGenChannelSettings steps = longSteps;
    steps.FreqStep.DwellTimeMs = 100;
    steps.FreqStep.StepBack = 1;
    steps.FreqStep.SinglePass = 1;

    struct Case {
        const char* name;
        SigGenChannelSettings settings;
        SampleFormat format;
        std::int64_t frames;
    };
    // Tones start from ten seconds and are cut to whole periods: at 7.35 Hz a period is 6530.61
    // frames, 73 of them fit into 480000, and their sum truncates to 476734. The repeating 100 ms
    // sweep of 4800 frames is repeated until it exceeds a second, 11 x 4800 = 52800. The 31
    // ten-minute steps need 31 x 115200000 = 3571200000 frames, above the signed 32-bit maximum of
    // 2147483647, which is why frames is 64 bits wide.
    const Case cases[] = {
        {"1 kHz at 48000 Hz: 10000 periods", OfType(SIGGEN_TONE_1KHZ), at48, 480000},
        {"1 kHz at 44100 Hz", OfType(SIGGEN_TONE_1KHZ), at44, 441000},
        {"white noise: 60 s", OfType(SIGGEN_WHITE_NOISE), at48, 2880000},
        {"tones cut to whole periods of the first enabled one", tones, at48, 476734},
        {"no tone enabled: entry 1's periods", noTone, at48, 476734},
        {"100 ms sweep, repeating: extended past a second", sweep, at48, 52800},
        {"100 ms sweep, once", single, at48, 4800},
        {"level sweep of 10 s", OfType(SIGGEN_LEVEL_SWEEP), at48, 480000},
        {"22 linear steps of 1 s, repeating", OfType(SIGGEN_FREQ_STEP), at48, 22 * 48000},
        {"31 steps of 100 ms there and back, once", steps, at48, 2 * 31 * 4800},
        {"ten-minute sweep at 192000 Hz", longSweep, at192, 115200000},
        {"and back", longSweepBack, at192, 230400000},
        {"ten-minute level sweep at 192000 Hz", longLevel, at192, 115200000},
        {"31 ten-minute steps: past 32 bits", longSteps, at192, 3571200000},
        {"an unknown type needs nothing", OfType(2), at48, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSignalLength(c.settings, c.format, 0), c.frames) << c.name;

    // Two copies of 24000 make exactly one second, which is not enough, so a third is added. Zero
    // or negative lengths have nothing to repeat and give one second flat.
    EXPECT_EQ(ExtendToOneSecond(24000, at48), 72000);  // strictly above a second
    EXPECT_EQ(ExtendToOneSecond(0, at48), 48000);
    EXPECT_EQ(ExtendToOneSecond(-5, at48), 48000);
    EXPECT_EQ(ExtendToOneSecond(50000, at48), 50000);
    // At 0.1 Hz one period is 480000 frames, so no whole period fits into 1001. The length is then
    // left alone, as cutting it would leave nothing.
    EXPECT_EQ(RoundToWholePeriods(1001, at48, 0.1), 1001);
    // What counts is bytes: frames x channels x bytes per sample. 115200000 x 2 x 4 fits, while
    // 230400000 x 2 x 3 is about 1.38 GB and does not.
    EXPECT_FALSE(WaveformFits(3571200000, at192));
    EXPECT_TRUE(WaveformFits(115200000, SampleFormat(192000, 2, 4)));  // 921.6 MB
    EXPECT_FALSE(WaveformFits(230400000, SampleFormat(192000, 2, 3)));
}

TEST(SignalLength, PinkNoiseTakesTheSourceOnceAndTheWaveIsEven) {
    const std::array<SigGenChannelSettings, 2> pink{OfType(SIGGEN_PINK_NOISE), OfType(SIGGEN_PINK_NOISE)};
    const SampleFormat mono(48000, 1, 2);
    // Half the source size less 42: 5290650 / 2 - 42 = 2645283. GetWaveLength then rounds the odd
    // count up to 2645284. A source of 60 gives 30 - 42 = -12, which has to end as 0 rather than
    // as a negative length.
    EXPECT_EQ(GetSignalLength(pink[0], mono, 5290650), 2645283);
    EXPECT_EQ(GetSignalLength(pink[0], SampleFormat(192000, 1, 2), 5290650), 2645283);  // at any rate
    EXPECT_EQ(GetWaveLength(pink, mono, false, 5290650), 2645284);
    EXPECT_EQ(GetWaveLength(pink, mono, false, 0), 0);  // no source: nothing, not -42
    EXPECT_EQ(GetWaveLength(pink, mono, false, 60), 0);
}

TEST(SignalLength, TheLongerChannelSetsTheWaveUnlessTheRightIsLockedOrAbsent) {
    const std::array<SigGenChannelSettings, 2> channels{OfType(SIGGEN_TONE_1KHZ), OfType(SIGGEN_WHITE_NOISE)};
    EXPECT_EQ(GetWaveLength(channels, SampleFormat(48000, 2, 2), false, 0), 2880000);
    EXPECT_EQ(GetWaveLength(channels, SampleFormat(48000, 2, 2), true, 0), 480000);
    EXPECT_EQ(GetWaveLength(channels, SampleFormat(48000, 1, 2), false, 0), 480000);
}

// What a builder reported, from its thread.
class BuilderNews {
public:
    // The callbacks capture this object, so it has to outlive the builder. The tests declare the
    // news first, and the builder, destroyed in reverse order, ends its thread before the news
    // goes away. Each callback takes the lock because it runs on the builder thread while the test
    // may read the lists.
    WaveformBuilder::Events Events() {
        WaveformBuilder::Events e;
        e.progress = [this](std::uint64_t build, int percent) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_percents.emplace_back(build, percent);
            // The hook runs with m_mutex held, and std::mutex isn't recursive, so a hook that
            // called Built, Failed or Percents would lock up.
            if (m_onProgress) m_onProgress(build, percent);
        };
        e.built = [this](std::uint64_t build) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_built.push_back(build);
        };
        e.failed = [this](std::uint64_t build) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failed.push_back(build);
        };
        return e;
    }
    std::vector<std::uint64_t> Built() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_built;
    }
    std::vector<std::uint64_t> Failed() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_failed;
    }
    std::vector<std::pair<std::uint64_t, int>> Percents() const {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_percents;
    }
    // Called on the builder thread with the lock held: must not wait for
    // the test's thread.
    std::function<void(std::uint64_t, int)> m_onProgress;

private:
    mutable std::mutex m_mutex;
    std::vector<std::uint64_t> m_built, m_failed;
    std::vector<std::pair<std::uint64_t, int>> m_percents;
};

WaveformBuildJob Job(std::int32_t rate, std::uint16_t channels, SigGenChannelSettings left,
                     SigGenChannelSettings right) {
    WaveformBuildJob job;
    job.format = SampleFormat(rate, channels, 2);
    job.channels = {left, right};
    return job;
}

TEST(WaveformBuilderThread, ABuildFillsBothChannelsReportsProgressPerChannelAndCompletesOnce) {
    BuilderNews news;
    WaveformBuilder builder(news.Events());
    WaveformBuildJob job = Job(8000, 2, OfType(SIGGEN_WHITE_NOISE), OfType(SIGGEN_TONE_1KHZ));
    // The channels get different factors, so swapping them would show in the right tone's
    // amplitude.
    job.levelFactors = {1.0, 0.25};
    EXPECT_EQ(builder.StartWaveformBuild(job), 1u);
    ASSERT_TRUE(builder.WaitForWaveformBuild(std::chrono::seconds(30)));
    builder.EndWaveformBuild();  // joins: the news of the ended build is in
    EXPECT_EQ(news.Built(), std::vector<std::uint64_t>{1});
    EXPECT_TRUE(news.Failed().empty());
    TWaveData* wave = builder.GetWaveform();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetNumFrames(), 480000u);  // the white noise's 60 s
    EXPECT_EQ(builder.GetWaveLength(), 480000u);
    // The right tone runs the whole 60 s, at its own level.
    const std::vector<double> tail = vantorel::test::ChannelValues(*wave, 1, 480000 - 8000, 8000);
    EXPECT_NEAR(vantorel::test::ToneAmplitude(tail, 8000, 1000.0), 32767 * 0.25 * 0.99999, 2.0);
    // Each channel sweeps the bar from 0 to 99, every percent once.
    const auto percents = news.Percents();
    // Two channels of 100 reports each, the left one finished before the right begins: entry 99 is
    // 99 percent of the left, entry 100 is 0 percent of the right.
    ASSERT_EQ(percents.size(), 200u);
    for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(percents[i], std::make_pair(std::uint64_t{1}, static_cast<int>(i % 100)));
}

TEST(WaveformBuilderThread, AnAbortEndsTheBuildMidWayWithNoCompletionAndNoWaveform) {
    BuilderNews news;
    std::promise<void> halfWay;
    // A promise can be set once and a second set_value throws, so this flag holds back the later
    // reports. The promise and the flag are declared before the builder, which therefore ends its
    // thread before they are destroyed.
    bool signalled = false;
    news.m_onProgress = [&](std::uint64_t, int percent) {
        if (percent >= 10 && !signalled) {
            signalled = true;
            halfWay.set_value();
        }
    };
    WaveformBuilder builder(news.Events());
    // 60 s of white noise at 192000 Hz: 11,520,000 frames per channel.
    builder.StartWaveformBuild(Job(192000, 2, OfType(SIGGEN_WHITE_NOISE), OfType(SIGGEN_WHITE_NOISE)));
    ASSERT_EQ(halfWay.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_TRUE(builder.IsBuildingWaveform());
    builder.EndWaveformBuild();
    EXPECT_FALSE(builder.IsBuildingWaveform());
    EXPECT_EQ(builder.GetWaveform(), nullptr);  // what was written is not offered
    EXPECT_TRUE(news.Built().empty());
    EXPECT_TRUE(news.Failed().empty());
    // The abort took effect at once: the left channel never finished.
    for (const auto& [build, percent] : news.Percents()) EXPECT_LT(percent, 99);
}

TEST(WaveformBuilderThread, ARebuildEndsTheRunningBuildAndOnlyTheNewOneCompletes) {
    BuilderNews news;
    WaveformBuilder builder(news.Events());
    // The first build is large enough to be still running when the second starts. Build 1 must
    // then appear in no completion, and the 80000 frames expected at 8000 Hz are the ten seconds
    // of the tone.
    builder.StartWaveformBuild(Job(192000, 2, OfType(SIGGEN_WHITE_NOISE), OfType(SIGGEN_WHITE_NOISE)));
    EXPECT_EQ(builder.StartWaveformBuild(Job(8000, 1, OfType(SIGGEN_TONE_1KHZ), {})), 2u);
    ASSERT_TRUE(builder.WaitForWaveformBuild(std::chrono::seconds(30)));
    builder.EndWaveformBuild();  // joins: the news of the ended build is in
    EXPECT_EQ(news.Built(), std::vector<std::uint64_t>{2});
    EXPECT_EQ(builder.CurrentBuild(), 2u);
    ASSERT_NE(builder.GetWaveform(), nullptr);
    EXPECT_EQ(builder.GetWaveform()->GetSampleRate(), 8000);
    EXPECT_EQ(builder.GetWaveform()->GetNumFrames(), 80000u);
}

TEST(WaveformBuilderThread, AnOversizedWaveformIsRefusedBeforeAnythingIsAllocated) {
    BuilderNews news;
    WaveformBuilder builder(news.Events());
    SigGenChannelSettings steps = OfType(SIGGEN_FREQ_STEP);
    steps.FreqStep.StepSize = 0.001f;  // 24 million steps of 10 minutes each
    steps.FreqStep.DwellTimeMs = 600000;
    builder.StartWaveformBuild(Job(192000, 2, steps, steps));
    // A refused build also counts as ended, so the wait returns true and the verdict comes from
    // the failed event.
    ASSERT_TRUE(builder.WaitForWaveformBuild(std::chrono::seconds(30)));
    builder.EndWaveformBuild();  // joins: the news of the ended build is in
    EXPECT_EQ(news.Failed(), std::vector<std::uint64_t>{1});
    EXPECT_TRUE(news.Built().empty());
    EXPECT_EQ(builder.GetWaveform(), nullptr);
    // Just past the cap is refused too: a 600 s sweep there and back at
    // 192000 Hz in two channels of three bytes (1.38 GB).
    SigGenChannelSettings sweep = OfType(SIGGEN_FREQ_SWEEP);
    sweep.FreqSweep.SweepTimeMs = 600000;
    sweep.FreqSweep.SweepBack = 1;
    WaveformBuildJob job = Job(192000, 2, sweep, sweep);
    // The width matters: with the two bytes that Job sets, 230400000 x 2 x 2 is 921.6 MB, a size
    // that WaveformFits accepts in the length test. Three bytes take it over the cap.
    job.format = SampleFormat(192000, 2, 3);
    builder.StartWaveformBuild(job);
    ASSERT_TRUE(builder.WaitForWaveformBuild(std::chrono::seconds(30)));
    builder.EndWaveformBuild();  // joins: the news of the ended build is in
    // Refused builds use up numbers too, so the second one is reported as 2.
    EXPECT_EQ(news.Failed(), (std::vector<std::uint64_t>{1, 2}));
    EXPECT_STREQ(kSigGenBuildFailedMessage, "Signal Generator - insufficient memory available to build selected waveform.");
}

TEST(WaveformBuilderThread, DestroyingTheBuilderMidBuildEndsTheBuildFirst) {
    BuilderNews news;
    {
        // The inner block destroys the builder while the news is still alive. An empty Built list
        // afterwards shows that the destructor aborted the build instead of letting it finish.
        WaveformBuilder builder(news.Events());
        builder.StartWaveformBuild(Job(192000, 2, OfType(SIGGEN_WHITE_NOISE), OfType(SIGGEN_TONE_1KHZ)));
    }
    EXPECT_TRUE(news.Built().empty());
}

}  // namespace
