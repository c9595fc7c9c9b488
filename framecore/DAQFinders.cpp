#include "framecore/DAQFinders.h"

#include "engine/ASIOSoundPort.h"
#include "engine/SoundPort.h"
#include "platform/SoundDevices.h"

int FindDAQAsioDriver() {
    // One reference for the whole search: otherwise the shared port goes
    // with each probe and the next check enumerates every device again.
    AddASIOSoundPortReference();
    int found = -1;
    const int count = GetASIODeviceCount();
    for (int index = 0; index < count; ++index) {
        if (!ASIODeviceHasInputs(index)) continue;
        TSoundInput probe(index, PORT_ASIO);
        if (probe.IsUltrasonicDAQ()) found = index;
    }
    ReleaseASIOSoundPort();
    return found;
}

int FindDAQWaveInDevice() {
    int inputs = 0;
    for (const platform::SoundDeviceInfo& device : platform::GetSoundBackend().Devices())
        if (device.inputChannels > 0) ++inputs;
    int found = -1;
    for (int index = 0; index < inputs; ++index) {
        TSoundInput probe(index, PORT_MME);
        if (probe.IsAcousticDAQ()) found = index;
    }
    return found;
}
