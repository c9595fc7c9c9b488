// The simulated hardware's settings and the window-thread hand-over.
#include "platform/SimulatedHardware.h"
#include "platform/WindowPost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace {

TEST(SimulatedSettings, VariablesSetDevicesAndSignals) {
    setenv("VANTOREL_SIMULATED_HARDWARE", "1", 1);
    setenv("VANTOREL_SIM_DAQ", "v1, Acoustic,bogus,v2", 1);
    setenv("VANTOREL_SIM_MIC_MV", "12.5", 1);
    setenv("VANTOREL_SIM_SENSORS", "0", 1);
    const platform::SimulatedSettings s = platform::SimulatedSettings::FromEnvironment();
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.daqs, (std::vector<platform::SimulatedDAQKind>{platform::SimulatedDAQKind::V1,
                                                               platform::SimulatedDAQKind::Acoustic,
                                                               platform::SimulatedDAQKind::V2}));
    EXPECT_EQ(s.micMillivolts, 12.5);
    EXPECT_EQ(s.accelHz, 100.0);
    EXPECT_FALSE(s.sensorsAttached);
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
    platform::PostDeviceChange();
    ASSERT_EQ(mine.size(), 1u);
    mine[0]();
    EXPECT_EQ(changes, 1);
    platform::SetDeviceChangeHook(previousChange);
    platform::SetWindowPostHook(previous);
}

}  // namespace
