#pragma once
// Helpers of the sound port tests: finding the simulated DAQs among the
// devices as each port numbers them, and a bounded wait for the device
// threads.

#include "engine/ASIOSoundPort.h"
#include "platform/SoundDevices.h"
#include "tests/support/WaitUntil.h"

#include <chrono>
#include <string>
#include <thread>

namespace vantorel::test {

// The wave-device index (input or output devices) of the first device whose
// name contains name; -1 when none.
inline int SimulatedWaveDevice(const char* name, bool input) {
    int index = 0;
    for (const auto& d : platform::GetSoundBackend().Devices()) {
        if ((input ? d.inputChannels : d.outputChannels) <= 0) continue;
        if (d.name.find(name) != std::string::npos) return index;
        ++index;
    }
    return -1;
}

// The last driver device shown as name; -1 when none.
inline int DriverDevice(const char* name) {
    int found = -1;
    for (int i = 0; i < GetASIODeviceCount(); ++i)
        if (GetASIODeviceName(i) == name) found = i;
    return found;
}

}  // namespace vantorel::test
