/*
 * Joins the real and the simulated backend into one device list, and forwards each call to the
 * backend that owns the device number. Listing and lookup must agree on the order: real devices
 * take the first numbers, simulated ones follow. A backend set for testing replaces the whole
 * composite.
 */
#include "platform/SoundDevices.h"

#include "platform/SimulatedHardware.h"

namespace platform {

namespace {

// Real cards first, then the simulated DAQs, as one numbered list.
class CompositeSoundBackend final : public SoundBackend {
public:
    std::vector<SoundDeviceInfo> Devices() override {
        std::vector<SoundDeviceInfo> list = GetRealSoundBackend().Devices();
        if (SimulatedHardware* sim = GetSimulatedHardware()) {
            auto simulated = sim->Sound().Devices();
            list.insert(list.end(), simulated.begin(), simulated.end());
        }
        return list;
    }

    bool IsFormatSupported(int device, bool input, const SoundStreamFormat& format) override {
        SoundBackend* backend = Locate(device);
        return backend != nullptr && backend->IsFormatSupported(device, input, format);
    }

    int Open(int device, bool input, const SoundStreamFormat& format, int framesPerBuffer, CaptureCallback capture,
             PlaybackCallback playback, std::unique_ptr<SoundStream>& stream) override {
        // Locate rewrites device in place, so the call below passes the number local to the chosen
        // backend.
        SoundBackend* backend = Locate(device);
        if (backend == nullptr) return SoundOpenBadDeviceId;
        return backend->Open(device, input, format, framesPerBuffer, std::move(capture), std::move(playback), stream);
    }

    // Only the real cards are rescanned; the simulated list is left as it is.
    bool Refresh() override { return GetRealSoundBackend().Refresh(); }

private:
    // The backend that holds device, with device made local to it.
    SoundBackend* Locate(int& device) {
        if (device < 0) return nullptr;
        const int real = GetRealSoundBackend().DeviceCount();
        if (device < real) return &GetRealSoundBackend();
        SimulatedHardware* sim = GetSimulatedHardware();
        if (sim == nullptr) return nullptr;
        device -= real;
        return &sim->Sound();
    }
};

SoundBackend* g_pTestBackend = nullptr;

}  // namespace

SoundBackend& GetSoundBackend() {
    static CompositeSoundBackend backend;
    return g_pTestBackend != nullptr ? *g_pTestBackend : backend;
}

void SetSoundBackendForTesting(SoundBackend* backend) { g_pTestBackend = backend; }

}  // namespace platform
