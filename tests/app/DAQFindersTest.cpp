// The DAQ finders over several simulated devices.
#include "app/DAQFinders.h"
#include "engine/ASIOSoundPort.h"
#include "platform/SoundDevices.h"
#include "tests/engine/SimulatedHardwareScope.h"

#include <gtest/gtest.h>

namespace {

// Index among the platform devices, as the finders number them when no real
// card has inputs (the usual test machine); real cards come first.
int FirstSimulated() {
    const auto devices = platform::GetSoundBackend().Devices();
    int index = 0;
    for (const auto& d : devices) {
        if (d.simulated) return index;
        if (d.inputChannels > 0) ++index;
    }
    return index;
}

TEST(DAQFinders, TheLaterMatchingDeviceWins) {
    vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", "v2,acoustic,v1,acoustic,none"}};
    const int base = FirstSimulated();
    EXPECT_EQ(FindDAQWaveInDevice(), base + 3);
    const int driver = FindDAQAsioDriver();
    ASSERT_GE(driver, 0);
    EXPECT_EQ(GetASIODeviceName(driver), "TessalDAQ-200");  // the first generation, listed after the second
    EXPECT_EQ(GetASIODeviceName(300), "");
}

TEST(DAQFinders, NoDAQGivesMinusOne) {
    struct Case {
        const char* daqs;
        bool driver;
        bool wave;
    };
    const Case cases[] = {{"none", false, false}, {"acoustic", false, true}, {"v1", true, false}, {"v2", true, false}};
    for (const Case& c : cases) {
        vantorel::test::SimulatedHardwareScope hardware{{"VANTOREL_SIM_DAQ", c.daqs}};
        EXPECT_EQ(FindDAQAsioDriver() >= 0, c.driver) << c.daqs;
        EXPECT_EQ(FindDAQWaveInDevice() >= 0, c.wave) << c.daqs;
    }
}

}  // namespace
