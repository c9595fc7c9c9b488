#pragma once
// The sound devices both sound ports open: the ALSA devices (each card's own
// PCM devices, then the plugin devices of ALSA's configuration) followed by
// the simulated DAQs (VANTOREL_SIMULATED_HARDWARE=1). One list serves the
// wave-device port (devices with inputs, devices with outputs) and the driver
// port (hardware devices only). Samples cross this seam as 32-bit integers
// already in the range of the requested bytes per sample (two bytes:
// -32767..32767, three: -8388607..8388607).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct SoundDeviceInfo {
    // A card's device: "<card name>: <device name> (hw:<card>,<device>)",
    // where a USB card's name is its product string, which the DAQ finders
    // look for. A plugin device: its name in ALSA's configuration.
    std::string name;
    int inputChannels = 0;
    int outputChannels = 0;
    // A card's own hardware device, or a simulated DAQ. Plugin devices
    // ("default", "pulse") resample and accept every rate; the driver port
    // lists only hardware devices so that its rate probe means something.
    bool hardware = false;
    bool simulated = false;
};

struct SoundStreamFormat {
    std::int32_t rate = 48000;  // Hz
    int channels = 2;
    int bytesPerSample = 3;
};

// Capture: called on the stream's own thread with frames x channels
// interleaved samples, valid only during the call.
using CaptureCallback = std::function<void(const std::int32_t* interleaved, int frames)>;
// Playback: called on the stream's own thread to fill frames x channels.
using PlaybackCallback = std::function<void(std::int32_t* interleaved, int frames)>;

// Results of SoundBackend::Open, the wave-device codes the port reports.
enum SoundOpenResult : int {
    SoundOpenOk = 0,
    SoundOpenBadDeviceId = 2,
    SoundOpenAllocated = 4,
    SoundOpenNoDriver = 6,
    SoundOpenNoMemory = 7,
    SoundOpenBadFormat = 32,
    SoundOpenOtherError = 1,
};

class SoundStream {
public:
    // Stops and closes; no callback runs after the destructor returns.
    virtual ~SoundStream() = default;
    // Starts the callbacks. A stream starts once: a second Start, also after
    // Stop, is refused (false); a stopped stream is closed and another opened.
    virtual bool Start() = 0;
    // No callback runs after Stop returns.
    virtual void Stop() = 0;
};

class SoundBackend {
public:
    virtual ~SoundBackend() = default;
    virtual std::vector<SoundDeviceInfo> Devices() = 0;
    // How many devices Devices() lists, without copying the list.
    virtual int DeviceCount() { return static_cast<int>(Devices().size()); }
    // Whether the device opens in that direction with that format, without
    // opening it.
    virtual bool IsFormatSupported(int device, bool input, const SoundStreamFormat& format) = 0;
    // Opens a stream of framesPerBuffer frames a callback; one of capture and
    // playback is set. Returns a SoundOpenResult; stream is set on success.
    virtual int Open(int device, bool input, const SoundStreamFormat& format, int framesPerBuffer,
                     CaptureCallback capture, PlaybackCallback playback,
                     std::unique_ptr<SoundStream>& stream) = 0;
    // Rescans the devices so new cards show; refused (false) while any stream
    // of the backend is open.
    virtual bool Refresh() = 0;
};

// The backend in force: real cards then the simulated DAQs. Window thread.
SoundBackend& GetSoundBackend();

// Tests: GetSoundBackend returns backend instead until this is called with
// null. Only while no stream is open.
void SetSoundBackendForTesting(SoundBackend* backend);

// The ALSA cards through ALSA's PCM interface alone; it never starts a JACK
// client. The backend is created on first use and lives to the end of the
// program.
SoundBackend& GetRealSoundBackend();

// Sets the capture volume of every ALSA card whose name contains namePart to
// its maximum and switches capture on. Returns whether any card matched.
bool SetCaptureVolumeToMaximum(const std::string& namePart);

}  // namespace platform
