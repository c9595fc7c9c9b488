// The generator panel's state without a window: builds after every change,
// stale completions, refusals, and playback through the simulated DAQs'
// outputs, whose recorded frames are compared with the built waveform.
#include "engine/WaveData.h"
#include "generator/SigGenState.h"
#include "platform/WindowPost.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/engine/SoundTestSupport.h"
#include "tests/generator/SignalProbe.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using vantorel::test::WaitUntil;

// Stands in for the main frame. The panel reads its settings, format and port through this
// interface, and the tests change the public fields directly, so a change takes effect when the
// panel next asks. The getters for channels and level return references: what the panel writes
// lands in these fields.
class FakeFrame : public SigGenHost {
public:
    std::array<SigGenChannelSettings, 2>& GetSigGenChannels() override { return channels; }
    SigGenOutputLevel& GetSigGenOutputLevel() override { return level; }
    bool IsSigGenLocked() const override { return lock; }
    SampleFormat GetProcessingFormat() const override { return processing; }
    SoundPortType GetSoundPortType() const override { return port; }
    std::int32_t GetOutputDeviceIndex() const override { return outputDevice; }
    bool IsMonitoring() const override { return monitoring; }
    // Monitoring is marked as stopped before the panel is told to stop its output, so the panel
    // finds the new state when it asks. This is the way back from the panel's Stop on a driver
    // port: panel, frame, panel.
    void OnStopMeasurements() override {
        ++stopMeasurements;
        monitoring = false;
        if (panel) panel->StopGeneratorOutput();
    }
    void ShowBuildProgress() override { progress.push_back(-1); }
    void SetBuildProgress(int percent) override { progress.push_back(percent); }
    void HideBuildProgress() override { progress.push_back(-2); }

    std::array<SigGenChannelSettings, 2> channels{};
    SigGenOutputLevel level;
    bool lock = false;
    SampleFormat processing{8000, 2, 2};
    SoundPortType port = PORT_MME;
    std::int32_t outputDevice = 0;
    bool monitoring = false;
    int stopMeasurements = 0;
    // Not owned, and set by the panel's constructor. A frame must be declared before its panel, so
    // that it outlives it.
    SigGenState* panel = nullptr;
    std::vector<int> progress;  // -1 shown, -2 hidden, else a percent
};

// The panel's view, recorded.
class RecordingPanel : public SigGenState {
public:
    explicit RecordingPanel(FakeFrame& frame) : SigGenState(frame) { frame.panel = this; }
    // Closes here and not in the base class: once this destructor has ended, the recorded members
    // are gone and calls to the view no longer reach these overrides.
    ~RecordingPanel() override { CloseGenerator(); }
    using SigGenState::SetRunWaitLimit;

    std::string caption;
    bool runStopEnabled = false;
    bool compact = false;
    bool detailsLeft = false, detailsRight = false;
    std::array<SigGenSignalList, 2> lists;
    int stopTimerMs = -1;  // -1: not set
    int repaints = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> dialogs;  // type, n
    std::function<bool(SigGenChannelSettings&)> dialogAnswer = [](SigGenChannelSettings&) { return false; };
    std::function<bool(SigGenOutputLevel&)> levelAnswer = [](SigGenOutputLevel&) { return false; };
    std::vector<bool> levelDialogsForDAQ;

protected:
    void ArrangeControls(bool isCompact) override { compact = isCompact; }
    void SetPanelCaption(const char* text) override { caption = text; }
    void EnableRunStop(bool enabled) override { runStopEnabled = enabled; }
    void ShowDetailsEnabled(bool left, bool right) override {
        detailsLeft = left;
        detailsRight = right;
    }
    void ShowSignalList(int channel, const SigGenSignalList& list) override { lists[channel == 1 ? 1 : 0] = list; }
    void RepaintPanel() override { ++repaints; }
    void SetStopTimer(int ms) override { stopTimerMs = ms; }
    void KillStopTimer() override { stopTimerMs = -1; }
    bool RunSignalDialog(SigGenChannelSettings& settings, std::int32_t n) override {
        dialogs.emplace_back(settings.SignalType, n);
        return dialogAnswer(settings);
    }
    bool RunOutputLevelDialog(SigGenOutputLevel& level, bool isDAQ) override {
        levelDialogsForDAQ.push_back(isDAQ);
        return levelAnswer(level);
    }
};

// Holds every task posted to the window thread, and the posting thread too
// when it is not the window thread, until opened.
//
// A held poster is a builder thread that the window thread may join: the gate
// lets it go after kLongestHold however the test goes, so that a fault shows
// as a failure (HeldTooLong) and never as a hang.
class PostGate {
public:
    static constexpr std::chrono::seconds kLongestHold{10};

    PostGate() {
        // The hook runs on whichever thread posts. The window thread just stores its task and goes
        // on, since blocking it would block the test itself; any other thread waits after storing.
        // The wait releases the mutex, so Open and RunHeld can get in meanwhile. Tasks are stored
        // after opening as well, so they run only when RunHeld is called.
        platform::SetWindowPostHook([this](platform::WindowTask task) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_held.push_back(std::move(task));
            if (std::this_thread::get_id() == m_window) return;
            if (!m_changed.wait_for(lock, kLongestHold, [this] { return m_open; })) m_heldTooLong = true;
        });
    }
    ~PostGate() {
        // Opened before the hook is removed, so that a builder still waiting is let go while the
        // mutex and the condition exist.
        Open();
        platform::SetWindowPostHook(nullptr);
    }
    void Open() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool HeldTooLong() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_heldTooLong;
    }
    // Runs what was held, on this (the window) thread.
    void RunHeld() {
        std::vector<platform::WindowTask> held;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Taken out under the lock but run without it: a task may post again, which enters the
            // hook and locks the same mutex.
            held.swap(m_held);
        }
        for (platform::WindowTask& task : held) task();
    }

private:
    // The gate must be created on the window thread, because this is the thread that the hook lets
    // pass. The hook is set in the constructor's body, when this and the other members are ready.
    const std::thread::id m_window = std::this_thread::get_id();
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_heldTooLong = false;
    std::vector<platform::WindowTask> m_held;
};

// Delivers posted news until the latest build is shown as ready.
bool WaitReady(RecordingPanel& panel) {
    return WaitUntil([&] { return panel.IsWaveformReady(); }, true);
}

// Both frequencies lie below 4000 Hz, half of the 8000 Hz rate that the users of this sweep set.
// With the single flag the sweep plays once, without it the signal loops.
SigGenChannelSettings Sweep(std::int32_t ms, bool single) {
    SigGenChannelSettings s;
    s.SignalType = SIGGEN_FREQ_SWEEP;
    s.FreqSweep.StartFreq = 200.0f;
    s.FreqSweep.StopFreq = 1500.0f;
    s.FreqSweep.SweepTimeMs = ms;
    s.FreqSweep.SingleSweep = single ? 1 : 0;
    return s;
}

// The played frames of a channel against the waveform, frame f of the
// recording being frame f mod period of the wave.
int PlayedMismatches(const std::vector<std::int32_t>& played, int playedChannels, const TWaveData& wave, int channel,
                     std::size_t frames, std::size_t period) {
    int mismatches = 0;
    for (std::size_t f = 0; f < frames; ++f) {
        // The sample is converted to a whole number as the recording holds it, so the comparison
        // is exact.
        const auto value = static_cast<std::int32_t>(
            wave.GetSample(static_cast<std::uint32_t>(f % period), static_cast<std::uint16_t>(channel), false));
        // Recorded samples are interleaved: with two channels, channel 1 of frame 3 is at index 3
        // * 2 + 1 = 7. The caller must have made sure that the recording holds at least that many
        // frames.
        mismatches += played[f * static_cast<std::size_t>(playedChannels) + static_cast<std::size_t>(channel)] != value;
    }
    return mismatches;
}

class SigGenPlayback : public ::testing::Test {
protected:
    // The members are built before this body runs, so the simulated DAQ exists when its wave
    // device is looked up. A constructor cannot use fatal assertions, so a test has to check the
    // index. The two levels differ so that swapped channels cannot pass as equal.
    SigGenPlayback() {
        m_frame.outputDevice = vantorel::test::SimulatedWaveDevice("XMOS USB Audio", false);
        m_frame.level.LeftLevel = -3.0f;
        m_frame.level.RightLevel = -10.0f;
    }
    vantorel::test::MessageBoxRecorder m_boxes;
    vantorel::test::SimulatedHardwareScope m_hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQ& m_daq = m_hardware.DAQ(0);
    FakeFrame m_frame;
};

TEST_F(SigGenPlayback, ALoopingSignalPlaysItsWaveformOverAndOverInBothChannels) {
    ASSERT_GE(m_frame.outputDevice, 0);
    m_frame.channels[0] = Sweep(100, false);
    m_frame.channels[1].SignalType = SIGGEN_LEVEL_SWEEP;
    m_frame.channels[1].LevelSweep.SweepTimeMs = 100;
    m_frame.monitoring = true;  // the wave port plays beside monitoring
    RecordingPanel panel(m_frame);
    panel.OnControlsCreated();
    EXPECT_EQ(panel.caption, kSigGenBuildingCaption);
    ASSERT_TRUE(WaitReady(panel));
    EXPECT_EQ(panel.caption, kSigGenCaption);
    EXPECT_TRUE(panel.runStopEnabled);
    TWaveData* wave = panel.GetWaveform();
    ASSERT_NE(wave, nullptr);
    // The sweep's 800 frames are repeated as a whole: ten rounds are exactly one second, eleven go
    // past it. Whole rounds let the buffer loop without a jump in the middle of a sweep.
    ASSERT_EQ(wave->GetNumFrames(), 8800u);  // 100 ms at 8000 Hz, eleven times
    EXPECT_EQ(wave->GetChannels(), 2);

    panel.OnRun();
    ASSERT_TRUE(panel.IsOutputRunning());
    EXPECT_TRUE(panel.compact);
    EXPECT_EQ(panel.caption, "");
    EXPECT_EQ(panel.stopTimerMs, -1);  // loops: no stop timer
    // More than one length of the buffer, so the comparison covers the wrap: recorded frame 8800
    // must equal frame 0 of the waveform again.
    const std::size_t frames = 8800 + 2000;
    ASSERT_TRUE(WaitUntil([&] { return m_daq.PlayedSamples().size() >= 2 * frames; }, true));
    panel.OnStop();
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_FALSE(panel.compact);
    EXPECT_EQ(panel.GetOutputPort(), nullptr);
    // Copied after the stop, so that the recording no longer grows while it is compared. The
    // waveform itself survives the stop and can still be read.
    const std::vector<std::int32_t> played = m_daq.PlayedSamples();
    ASSERT_EQ(m_daq.PlayedChannels(), 2);
    EXPECT_EQ(PlayedMismatches(played, 2, *wave, 0, frames, 8800), 0);
    EXPECT_EQ(PlayedMismatches(played, 2, *wave, 1, frames, 8800), 0);
    EXPECT_TRUE(m_boxes.Shown().empty());
    EXPECT_EQ(m_frame.stopMeasurements, 0);  // its Stop leaves monitoring alone
    EXPECT_TRUE(m_frame.monitoring);
}

TEST_F(SigGenPlayback, AOneShotSignalPlaysOnceAndItsTimerReturnsThePanelToReady) {
    // Mono here, so one recorded sample is one frame and the counts below need no factor of two.
    m_frame.processing = SampleFormat(8000, 1, 2);
    m_frame.channels[0] = Sweep(100, true);
    RecordingPanel panel(m_frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    TWaveData* wave = panel.GetWaveform();
    ASSERT_NE(wave, nullptr);
    // A one-shot signal is not repeated to fill a longer buffer: 100 ms at 8000 Hz are 800 frames.
    ASSERT_EQ(wave->GetNumFrames(), 800u);
    panel.OnRun();
    ASSERT_TRUE(panel.IsOutputRunning());
    EXPECT_EQ(panel.stopTimerMs, 200);  // the 0.1 s of data plus 100 ms
    // The data has run out but the panel still owns its port, so the pointer is valid here; it is
    // the timer that makes the panel let go of it.
    ASSERT_TRUE(WaitUntil([&] { return !panel.GetOutputPort()->IsPlaying(); }, true));
    const std::vector<std::int32_t> played = m_daq.PlayedSamples();
    ASSERT_GE(played.size(), 800u);
    EXPECT_EQ(PlayedMismatches(played, 1, *wave, 0, 800, 800), 0);
    // After the data there may be only silence. The size check above keeps the start of this range
    // inside the recording.
    EXPECT_TRUE(std::all_of(played.begin() + 800, played.end(), [](std::int32_t v) { return v == 0; }));
    // Called by hand in place of the timer. Afterwards Run is enabled at once, since the waveform
    // is kept and needs no new build.
    panel.OnStopTimer();
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_EQ(panel.GetOutputPort(), nullptr);
    EXPECT_EQ(panel.stopTimerMs, -1);
    EXPECT_EQ(panel.caption, kSigGenCaption);
    EXPECT_TRUE(panel.runStopEnabled);
}

TEST_F(SigGenPlayback, StoppingAOneShotByHandKillsItsTimerSoItCannotStopALaterRun) {
    m_frame.processing = SampleFormat(8000, 1, 2);
    m_frame.channels[0] = Sweep(100, true);
    RecordingPanel panel(m_frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    panel.OnRun();
    EXPECT_EQ(panel.stopTimerMs, 200);
    panel.OnStop();
    EXPECT_EQ(panel.stopTimerMs, -1);
}

TEST(SigGenDriverPort, BelowFortyEightKilohertzTheToneIsBuiltAndPlayedAt48000Hz) {
    vantorel::test::MessageBoxRecorder boxes;
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    platform::SimulatedDAQ& daq = hardware.DAQ(0);
    FakeFrame frame;
    frame.port = PORT_ASIO;
    // 44100 Hz lies under the driver's lowest rate used here, so the panel must choose 48000 Hz
    // for the build and the output alike. Were the two to differ, the tone would come out at a
    // wrong pitch.
    frame.processing = SampleFormat(44100, 2, 3);
    frame.outputDevice = vantorel::test::DriverDevice("TessalDAQ-200");
    ASSERT_GE(frame.outputDevice, 0);
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    TWaveData* wave = panel.GetWaveform();
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->GetSampleRate(), 48000);
    // Ten seconds at 48000 Hz.
    EXPECT_EQ(wave->GetNumFrames(), 480000u);
    // The device takes no 44100 Hz: opened at the processing rate, as before,
    // it refused and nothing played.
    panel.OnRun();
    ASSERT_TRUE(panel.IsOutputRunning()) << (boxes.Shown().empty() ? "" : boxes.Shown().back().text);
    // 0.2 s of sound, which holds 200 periods of the 1 kHz tone, enough to measure its frequency
    // within 1 Hz.
    const std::size_t frames = 9600;
    ASSERT_TRUE(WaitUntil([&] { return daq.PlayedSamples().size() >= 2 * frames; }, false));
    panel.OnStop();
    const std::vector<std::int32_t> played = daq.PlayedSamples();
    EXPECT_EQ(PlayedMismatches(played, 2, *wave, 0, frames, 480000), 0);
    std::vector<double> left;
    // Takes every second sample, the left channel of the interleaved recording.
    for (std::size_t f = 0; f < frames; ++f) left.push_back(played[2 * f]);
    EXPECT_NEAR(vantorel::test::CrossingFrequency(left, 48000, 0, frames), 1000.0, 1.0);
    EXPECT_TRUE(boxes.Shown().empty());
}

// On a driver port the generator and monitoring cannot run together, unlike on the wave port in
// the first playback test. Who owns an output port decides what Stop does: without one it leaves
// monitoring alone, with one it goes through the frame.
TEST(SigGenDriverPort, WhileMonitoringRunsRunIsRefusedAndStopLeavesMonitoringAloneWithoutAPort) {
    vantorel::test::MessageBoxRecorder boxes;
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v1"}};
    FakeFrame frame;
    frame.port = PORT_ASIO;
    frame.processing = SampleFormat(48000, 2, 3);
    frame.outputDevice = vantorel::test::DriverDevice("TessalDAQ-200");
    frame.monitoring = true;
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    panel.OnRun();
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_FALSE(panel.compact);
    // Exactly one message, and it explains the refusal; the panel's layout also stays as it was.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, kSigGenAsioRunningMessage);
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Information);
    // The panel owns no output port: its stops (a signal change, Details,
    // Level, a refresh, its close) leave monitoring running.
    panel.OnStop();
    panel.RefreshSignalGenerator();
    panel.OnClosePanel();
    EXPECT_EQ(frame.stopMeasurements, 0);
    EXPECT_TRUE(frame.monitoring);

    // With a port of its own, Stop stops monitoring, which stops the output.
    frame.monitoring = false;
    // The panel was closed above, so it needs a refresh and a finished build before Run can work
    // again.
    panel.RefreshSignalGenerator();
    ASSERT_TRUE(WaitReady(panel));
    panel.OnRun();
    ASSERT_TRUE(panel.IsOutputRunning());
    // Set after Run, because Run would have been refused otherwise. The panel now owns a port
    // while monitoring counts as running.
    frame.monitoring = true;
    panel.OnStop();
    // The stop takes the way round through the frame, which ends monitoring and then calls the
    // panel to stop its output; it must do so once and not in a loop.
    EXPECT_EQ(frame.stopMeasurements, 1);
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_EQ(panel.GetOutputPort(), nullptr);
}

// A completion carries news of one build, and the panel must ignore it once a newer build has
// started. The order of steps is what makes the case certain: the first completion is queued
// before the gate exists, the second is held behind it.
TEST(SigGenBuilds, ACompletionOfAnOlderBuildNeverEnablesRunOnTheNewOne) {
    vantorel::test::MessageBoxRecorder boxes;
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 1, 2);
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    // The first build ends; its completion waits in the window thread's queue.
    // The builder posts it just after it stops counting as building: joined
    // here, its thread has posted it before the gate is set up, which would
    // otherwise hold it and so block the thread that the next start joins.
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsBuildingWaveform(); }, false));
    panel.EndWaveformBuild();

    // The next build's news is held at its first post, so it is surely
    // running while the old completion is delivered.
    PostGate gate;
    frame.channels[0].SignalType = SIGGEN_WHITE_NOISE;
    // The second start raises the build number to 2, which is what marks the queued completion as
    // old.
    panel.StartWaveformBuild();
    EXPECT_EQ(panel.CurrentBuild(), 2u);
    platform::RunPostedWindowTasks();  // the first build's completion, stale now
    EXPECT_TRUE(panel.IsBuildingWaveform());
    EXPECT_FALSE(panel.IsWaveformReady());
    EXPECT_FALSE(panel.runStopEnabled);
    EXPECT_EQ(panel.caption, kSigGenBuildingCaption);
    EXPECT_EQ(panel.GetWaveform(), nullptr);

    gate.Open();
    // Waits without delivering tasks, then joins the builder. The join is needed because the
    // completion is posted shortly after the building flag falls; without it, RunHeld could come
    // too early and find nothing.
    ASSERT_TRUE(WaitUntil([&] { return !panel.IsBuildingWaveform(); }, false));
    panel.EndWaveformBuild();
    gate.RunHeld();
    EXPECT_TRUE(panel.IsWaveformReady());
    EXPECT_TRUE(panel.runStopEnabled);
    EXPECT_EQ(panel.caption, kSigGenCaption);
    // Had the hold run out, the builder would have gone on by itself and the checks above would
    // not have shown what they claim.
    EXPECT_FALSE(gate.HeldTooLong());
}

TEST(SigGenBuilds, AnOversizedSignalIsRefusedWithItsMessageAndThePanelKeepsBuilding) {
    vantorel::test::MessageBoxRecorder boxes;
    FakeFrame frame;
    // 31 steps of 600 s at 192000 Hz are 3,571,200,000 frames. With two channels of three bytes
    // each this makes about 21 GB, which the builder refuses with a message.
    frame.processing = SampleFormat(192000, 2, 3);
    frame.channels[0].SignalType = SIGGEN_FREQ_STEP;
    frame.channels[0].FreqStep.DwellTimeMs = 600000;
    frame.channels[0].FreqStep.StepType = 2;  // 31 steps of 10 minutes
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Shown().empty(); }, true));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "Signal Generator - insufficient memory available to build selected waveform.");
    EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
    EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
    // A refused build does not count as ready, so the caption and the disabled Run stay as they
    // were during the build.
    EXPECT_EQ(panel.caption, kSigGenBuildingCaption);
    EXPECT_FALSE(panel.runStopEnabled);
    EXPECT_EQ(panel.GetWaveform(), nullptr);
    panel.OnRun();  // nothing to play
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_EQ(panel.GetOutputPort(), nullptr);
    EXPECT_EQ(frame.progress.back(), -2);  // Run hid the bar
}

TEST(SigGenBuilds, RunWaitsForARunningBuildButNotForever) {
    FakeFrame frame;
    // A high rate gives the builder far more to do than the 8000 Hz of other tests; the check
    // below needs it to be still at work when Run gives up.
    frame.processing = SampleFormat(192000, 2, 2);
    frame.channels[0].SignalType = SIGGEN_WHITE_NOISE;
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    // With a limit of zero Run must return at once, without output, and leave the build going
    // rather than end it.
    panel.SetRunWaitLimit(std::chrono::milliseconds(0));
    panel.OnRun();
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_TRUE(panel.IsBuildingWaveform());
    EXPECT_EQ(frame.progress.front(), -1);
    // Destroyed mid-build: the build is ended first.
}

TEST(SigGenBuilds, ProgressGoesToTheStatusBarOnlyForTheLatestBuild) {
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 1, 2);
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    // Shown at the start, 0 to 99 for the one channel, hidden at the end.
    ASSERT_GE(frame.progress.size(), 3u);
    // The checks go by position: the first entry is the bar being shown, the second the first
    // percentage, and the last but one the highest percentage, directly before the bar is hidden.
    EXPECT_EQ(frame.progress.front(), -1);
    EXPECT_EQ(frame.progress[1], 0);
    EXPECT_EQ(frame.progress[frame.progress.size() - 2], 98);  // 80000 frames: the last step is 98 %
    EXPECT_EQ(frame.progress.back(), -2);
}

TEST(SigGenLists, TheRightListIsNotApplicableWhenMonoOrLocked) {
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 2, 2);
    frame.channels[0].SignalType = SIGGEN_FREQ_SWEEP;
    // In block scope, so that the first panel is closed before a second one is built on the same
    // frame.
    frame.channels[1].SignalType = SIGGEN_MULTIPLE_TONES;
    {
        RecordingPanel panel(frame);
        panel.OnControlsCreated();
        ASSERT_EQ(panel.lists[0].texts.size(), 7u);
        EXPECT_EQ(panel.lists[0].texts[0], "1 kHz Tone");
        EXPECT_EQ(panel.lists[0].selection, 5);  // "Freq Sweep"
        EXPECT_EQ(panel.lists[1].selection, 1);  // "Multiple Tones"
        // The list's position and the signal's code are different numbers; the codes array
        // translates from one to the other.
        EXPECT_EQ(panel.lists[1].codes[4], SIGGEN_FREQ_STEP);
        EXPECT_TRUE(panel.detailsLeft);
        EXPECT_TRUE(panel.detailsRight);
        EXPECT_EQ(panel.GetGeneratorChannels(), 2);

        frame.lock = true;
        panel.RefreshSignalGenerator();
        // The right list shrinks to a single entry, which is selected, and the generator then has
        // one channel although the format is still stereo.
        EXPECT_EQ(panel.lists[1].texts, std::vector<std::string>{"N/A"});
        EXPECT_EQ(panel.lists[1].selection, 0);
        EXPECT_FALSE(panel.detailsRight);
        EXPECT_EQ(panel.GetGeneratorChannels(), 1);
        ASSERT_TRUE(WaitReady(panel));
        EXPECT_EQ(panel.GetWaveform()->GetChannels(), 1);
    }
    frame.lock = false;
    frame.processing = SampleFormat(8000, 1, 2);
    frame.channels[0].SignalType = SIGGEN_PINK_NOISE;
    // The new panel registers itself with the frame in its constructor and takes the place of the
    // first.
    RecordingPanel mono(frame);
    mono.OnControlsCreated();
    EXPECT_EQ(mono.lists[1].texts, std::vector<std::string>{"N/A"});
    EXPECT_FALSE(mono.detailsLeft);
    EXPECT_FALSE(mono.detailsRight);
    EXPECT_EQ(mono.lists[0].selection, 3);
    // A signal type no entry offers selects nothing.
    frame.channels[0].SignalType = 2;
    mono.RefreshSignalGenerator();
    EXPECT_EQ(mono.lists[0].selection, -1);
}

TEST(SigGenCommands, ChoosingASignalOpensItsDialogAtOnceAndRebuildsEvenWhenCancelled) {
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 2, 2);
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    panel.dialogAnswer = [](SigGenChannelSettings&) { return false; };  // Cancel
    // The new type is stored before the dialog opens, so cancelling keeps the type and drops just
    // the edits to its details. The rebuild is needed either way, because the old waveform belongs
    // to the old type.
    panel.OnSignalChange(0, SIGGEN_FREQ_SWEEP);
    ASSERT_EQ(panel.dialogs.size(), 1u);
    EXPECT_EQ(panel.dialogs[0], std::make_pair(std::int32_t{SIGGEN_FREQ_SWEEP}, std::int32_t{4000}));  // n is half the rate
    EXPECT_EQ(frame.channels[0].SignalType, SIGGEN_FREQ_SWEEP);
    EXPECT_EQ(panel.CurrentBuild(), 2u);
    EXPECT_TRUE(panel.detailsLeft);
    EXPECT_EQ(frame.channels[0].FreqSweep.StartFreq, 1000.0f);  // the old sweep settings

    // Types without a dialog open none; the right list follows when stereo.
    panel.OnSignalChange(1, SIGGEN_WHITE_NOISE);
    EXPECT_EQ(panel.dialogs.size(), 1u);
    EXPECT_EQ(frame.channels[1].SignalType, SIGGEN_WHITE_NOISE);
    EXPECT_FALSE(panel.detailsRight);
    EXPECT_EQ(panel.CurrentBuild(), 3u);

    // Mono: the right list's changes do nothing.
    frame.processing = SampleFormat(8000, 1, 2);
    panel.OnSignalChange(1, SIGGEN_PINK_NOISE);
    EXPECT_EQ(frame.channels[1].SignalType, SIGGEN_WHITE_NOISE);
    EXPECT_EQ(panel.CurrentBuild(), 3u);
}

TEST_F(SigGenPlayback, DetailsWhilePlayingStopsRebuildsAndRestartsButLevelDoesNotRestart) {
    m_frame.processing = SampleFormat(8000, 1, 2);
    m_frame.channels[0] = Sweep(100, false);
    RecordingPanel panel(m_frame);
    panel.OnControlsCreated();
    ASSERT_TRUE(WaitReady(panel));
    panel.OnRun();
    ASSERT_TRUE(panel.IsOutputRunning());
    // The answer is true, as with OK, so the edited settings replace the old ones: 200 ms at 8000
    // Hz make 1600 frames, and six rounds of them go past one second.
    panel.dialogAnswer = [](SigGenChannelSettings& s) {
        s.FreqSweep.SweepTimeMs = 200;
        return true;
    };
    // The whole sequence of stop, dialog, rebuild and new start happens inside this call, which is
    // why the output is already running when it returns.
    panel.OnDetails(0);
    EXPECT_EQ(panel.dialogs.size(), 1u);
    EXPECT_TRUE(panel.IsOutputRunning());  // Run waited for the new build
    ASSERT_NE(panel.GetWaveform(), nullptr);
    EXPECT_EQ(panel.GetWaveform()->GetNumFrames(), 9600u);  // 1600 frames, six times
    EXPECT_EQ(panel.caption, "");

    panel.levelAnswer = [](SigGenOutputLevel& level) {
        level.LeftLevel = -20.0f;
        return true;
    };
    // Stops and rebuilds like Details, but leaves the output off, so the user has to start the new
    // level by hand.
    panel.OnLevel();
    ASSERT_EQ(panel.levelDialogsForDAQ.size(), 1u);
    EXPECT_TRUE(panel.levelDialogsForDAQ[0]);  // the simulated ultrasonic DAQ
    EXPECT_EQ(m_frame.level.LeftLevel, -20.0f);
    EXPECT_FALSE(panel.IsOutputRunning());
    EXPECT_EQ(panel.repaints, 1);
    ASSERT_TRUE(WaitReady(panel));
    // The new level is in the waveform: -20 dB of full scale.
    const std::vector<double> x = vantorel::test::ChannelValues(*panel.GetWaveform(), 0);
    // -20 dB is a tenth, so the peak may reach about 3277 plus a small margin. A waveform still
    // built at the former -3 dB would peak near 23200.
    EXPECT_LE(*std::max_element(x.begin(), x.end()), 32767 * 0.1 + 1.5);

    // Cancelled: the working copy is dropped and nothing is rebuilt.
    panel.levelAnswer = [](SigGenOutputLevel& level) {
        level.LeftLevel = -50.0f;
        return false;
    };
    // Read before the dialog, so that an unchanged number shows that the cancelled change started
    // no build.
    const std::uint64_t build = panel.CurrentBuild();
    panel.OnLevel();
    EXPECT_EQ(m_frame.level.LeftLevel, -20.0f);
    EXPECT_EQ(panel.CurrentBuild(), build);
}

TEST(SigGenCommands, TheRightListExplainsWhyItHasNoSignal) {
    vantorel::test::MessageBoxRecorder boxes;
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 2, 2);
    RecordingPanel panel(frame);
    // With a stereo, unlocked format the list has real entries, so focusing it needs no message.
    panel.OnRightSignalFocus();
    EXPECT_TRUE(boxes.Shown().empty());
    frame.lock = true;
    panel.OnRightSignalFocus();
    frame.lock = false;
    // Mono gives a different text from the lock, since the two are undone in different menus.
    frame.processing = SampleFormat(8000, 1, 2);
    panel.OnRightSignalFocus();
    ASSERT_EQ(boxes.Shown().size(), 2u);
    EXPECT_EQ(boxes.Shown()[0].text,
              "The Right channel is currently \"Locked\" to the Left channel.  To unlock the right channel, uncheck "
              "the <Utilities><Lock Signal Generator Channels> menu.");
    EXPECT_EQ(boxes.Shown()[1].text,
              "The analyzer is currently setup for single channel operation (mono).  To generate separate signals "
              "for each channel you must change the main analyzer settings to stereo format - this is controlled "
              "under the <Options><Settings> menu.");
    for (const auto& box : boxes.Shown()) EXPECT_EQ(box.icon, platform::MessageBoxIcon::Information);
}

TEST(SigGenCommands, TheBuildTakesTheOutputLevelAndRepairsAFullScaleOfZeroInTheFramesRecord) {
    FakeFrame frame;
    frame.processing = SampleFormat(8000, 1, 2);
    frame.level.Units = SIGGEN_VOLTS_RMS;
    frame.level.RelativeOnly = 1;
    frame.level.FullScaleVolts = 0.0f;
    frame.level.LeftLevel = 0.25f;
    RecordingPanel panel(frame);
    panel.OnControlsCreated();
    // Checked before waiting for the build: the level factor is worked out when the build is
    // started, and the repair goes through the reference into the frame's own record.
    EXPECT_EQ(frame.level.FullScaleVolts, 1.0f);
    ASSERT_TRUE(WaitReady(panel));
    const std::vector<double> x = vantorel::test::ChannelValues(*panel.GetWaveform(), 0);
    // 0.25 V of the repaired 1 V is a quarter of full scale, so the tone's amplitude must be about
    // 8192 of 32767.
    EXPECT_NEAR(vantorel::test::ToneAmplitude(x, 8000, 1000.0), 32767 * 0.25 * 0.99999, 1.0);
}

}  // namespace
