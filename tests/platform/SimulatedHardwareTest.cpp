// The simulated hardware's settings and the window-thread hand-over.
#include "platform/SimulatedHardware.h"
#include "platform/WindowPost.h"
#include "tests/engine/SimulatedHardwareScope.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Checks three parts of the simulated platform: settings read from environment variables, work
// handed to the window thread, and sound output recorded by a simulated DAQ. The variables and the
// two hooks are process-wide state, so the tests put them back for whatever runs next. Posted work
// waits in a queue until it is asked for, or goes to a hook that replaces the queue. The sound
// test plays a counter through a stream, closes it, then compares the recording with the counter.
TEST(SimulatedSettings, VariablesSetDevicesAndSignals) {
    setenv("VANTOREL_SIMULATED_HARDWARE", "1", 1);
    // The list keeps its order, drops the space before a name and skips the unknown "bogus", so
    // four entries give three devices.
    setenv("VANTOREL_SIM_DAQ", "v1, Acoustic,bogus,v2", 1);
    setenv("VANTOREL_SIM_MIC_MV", "12.5", 1);
    setenv("VANTOREL_SIM_SENSORS", "0", 1);
    const platform::SimulatedSettings s = platform::SimulatedSettings::FromEnvironment();
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.daqs, (std::vector<platform::SimulatedDAQKind>{platform::SimulatedDAQKind::V1,
                                                               platform::SimulatedDAQKind::Acoustic,
                                                               platform::SimulatedDAQKind::V2}));
    EXPECT_EQ(s.micMillivolts, 12.5);
    // None of the variables set here gives this rate, so 100 is the default.
    EXPECT_EQ(s.accelHz, 100.0);
    EXPECT_FALSE(s.sensorsAttached);
    // "none" gives an empty list, whereas leaving the variable unset gives one V2, as checked
    // below.
    setenv("VANTOREL_SIM_DAQ", "none", 1);
    EXPECT_TRUE(platform::SimulatedSettings::FromEnvironment().daqs.empty());
    for (const char* name : {"VANTOREL_SIMULATED_HARDWARE", "VANTOREL_SIM_DAQ", "VANTOREL_SIM_MIC_MV", "VANTOREL_SIM_SENSORS"})
        unsetenv(name);
    const platform::SimulatedSettings d = platform::SimulatedSettings::FromEnvironment();
    EXPECT_FALSE(d.enabled);
    ASSERT_EQ(d.daqs.size(), 1u);
    EXPECT_EQ(d.daqs[0], platform::SimulatedDAQKind::V2);
}

TEST(WindowPost, TasksFromOtherThreadsRunOnlyWhenTheWindowThreadAsks) {
    int ran = 0;
    std::thread device([&] { platform::PostToWindowThread([&] { ++ran; }); });
    device.join();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(platform::RunPostedWindowTasks(), 1u);
    EXPECT_EQ(ran, 1);

    std::vector<platform::WindowTask> mine;
    auto previous = platform::SetWindowPostHook([&](platform::WindowTask t) { mine.push_back(std::move(t)); });
    int changes = 0;
    auto previousChange = platform::SetDeviceChangeHook([&] { ++changes; });
    // The notice travels as a posted task, so the count changes only when mine[0] is called.
    platform::PostDeviceChange();
    ASSERT_EQ(mine.size(), 1u);
    mine[0]();
    EXPECT_EQ(changes, 1);
    platform::SetDeviceChangeHook(previousChange);
    // The hook refers to the local vector, so it must be gone before the test returns.
    platform::SetWindowPostHook(previous);
}

TEST(SimulatedSound, AnOutputStreamsFramesAreRecordedInOrderUntilItCloses) {
    vantorel::test::SimulatedHardwareScope scope{{"VANTOREL_SIM_DAQ", "acoustic"}};
    platform::SimulatedDAQ& daq = scope.DAQ(0);
    platform::SoundBackend& sound = scope.Hardware().Sound();
    std::int32_t next = 0;  // the stream's thread alone, until the stream is gone
    auto playback = [&next](std::int32_t* out, int frames) {
        for (int f = 0; f < frames; ++f) {
            // Samples are interleaved: frame 3 puts 3 in out[6] and -3 in out[7].
            out[2 * f] = next;
            out[2 * f + 1] = -next;
            ++next;
        }
    };
    std::unique_ptr<platform::SoundStream> stream;
    ASSERT_EQ(sound.Open(0, false, {48000, 2, 3}, 256, {}, playback, stream), platform::SoundOpenOk);
    EXPECT_NE(sound.Open(0, false, {48000, 2, 3}, 256, {}, {}, stream), platform::SoundOpenOk);  // nothing to play
    ASSERT_TRUE(stream->Start());
    // 2048 samples are 1024 stereo frames, or four buffers of 256; the wait gives up after 200
    // sleeps of 5 ms, about a second.
    for (int i = 0; i < 200 && daq.PlayedSamples().size() < 2048; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    stream.reset();  // joins the stream's thread
    const std::vector<std::int32_t> played = daq.PlayedSamples();
    ASSERT_GE(played.size(), 2048u);
    EXPECT_EQ(daq.PlayedChannels(), 2);
    EXPECT_EQ(static_cast<std::int32_t>(played.size() / 2), next);  // every frame, whole buffers
    bool ordered = true;
    for (std::size_t f = 0; f < played.size() / 2; ++f)
        ordered = ordered && played[2 * f] == static_cast<std::int32_t>(f) && played[2 * f + 1] == -played[2 * f];
    EXPECT_TRUE(ordered);
    daq.ClearPlayed();
    EXPECT_TRUE(daq.PlayedSamples().empty());
}

}  // namespace
