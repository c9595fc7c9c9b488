// The DAQ finders over several simulated devices.
#include "engine/ASIOSoundPort.h"
#include "framecore/DAQFinders.h"
#include "platform/SoundDevices.h"
#include "tests/engine/SimulatedHardwareScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hardware input devices that take 48000 Hz only and open nothing, counting
// how often the list and the rates are asked for.
class CountingSoundBackend final : public platform::SoundBackend {
public:
    explicit CountingSoundBackend(const std::vector<std::string>& names) {
        for (const std::string& name : names) m_devices.push_back({name, 2, 2, true, false});
    }
    std::vector<platform::SoundDeviceInfo> Devices() override {
        ++listings;
        return m_devices;
    }
    bool IsFormatSupported(int, bool, const platform::SoundStreamFormat& format) override {
        ++rateProbes;
        return format.rate == 48000;
    }
    int Open(int, bool, const platform::SoundStreamFormat&, int, platform::CaptureCallback, platform::PlaybackCallback,
             std::unique_ptr<platform::SoundStream>&) override {
        return platform::SoundOpenBadDeviceId;
    }
    bool Refresh() override { return true; }

    int listings = 0;
    int rateProbes = 0;

private:
    std::vector<platform::SoundDeviceInfo> m_devices;
};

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

// The probe ports share the driver port with the search: the devices are
// listed and their rates probed no more often than for counting them once.
TEST(DAQFinders, TheDriverSearchListsTheDevicesOnce) {
    CountingSoundBackend backend({"Card A", "XMOS USB Audio 2.0", "Card B", "Card C"});
    platform::SetSoundBackendForTesting(&backend);
    struct Restore {
        ~Restore() { platform::SetSoundBackendForTesting(nullptr); }
    } restore;
    // Each count starts from no driver port at all.
    AddASIOSoundPortReference();
    ReleaseASIOSoundPort();
    backend.listings = backend.rateProbes = 0;
    AddASIOSoundPortReference();
    EXPECT_EQ(GetASIODeviceCount(), 4);
    ReleaseASIOSoundPort();
    const int listings = backend.listings;
    const int rateProbes = backend.rateProbes;
    ASSERT_GT(rateProbes, 0);
    backend.listings = backend.rateProbes = 0;
    EXPECT_EQ(FindDAQAsioDriver(), 1);
    EXPECT_EQ(backend.listings, listings);
    EXPECT_EQ(backend.rateProbes, rateProbes);
}

}  // namespace
