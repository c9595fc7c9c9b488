#pragma once
// The simulated hardware: DAQs of either generation and the acoustic DAQ,
// and a sensor hub, so that a station runs, and every test drives a known
// signal, on a machine with no DAQ. Switched on by
// VANTOREL_SIMULATED_HARDWARE=1; what it delivers is set by the VANTOREL_SIM_*
// variables (see SimulatedSettings::FromEnvironment).
//
// A simulated DAQ appears in the sound device list under the name the DAQ
// finders look for and delivers both channels in real time from its own
// thread: the microphone tone on the left, the accelerometer tone on the
// right, each with white noise. Volts become samples through the full scale of
// the gain currently set on the device, as on the real one. The second
// generation answers the system-exclusive protocol on a MIDI port of its own
// name, the first generation the vendor library's calls.

#include "platform/DAQv1Vendor.h"
#include "platform/Midi.h"
#include "platform/SensorModules.h"
#include "platform/SoundDevices.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class SimulatedDAQKind { V1, V2, Acoustic };

struct SimulatedSettings {
    bool enabled = false;
    // VANTOREL_SIM_DAQ: "v1", "v2", "acoustic" or "none"; a comma-separated
    // list offers several DAQs in that order.
    std::vector<SimulatedDAQKind> daqs{SimulatedDAQKind::V2};
    double micMillivolts = 1.0;     // rms at the DAQ input
    double micHz = 1000.0;
    double accelMillivolts = 1.0;   // rms
    double accelHz = 100.0;
    double noiseMillivolts = 0.02;  // rms of white noise on both channels
    double temperatureC = 22.5;
    double humidityPercent = 45.0;
    double lightLux = 300.0;
    bool sensorsAttached = true;  // VANTOREL_SIM_SENSORS=0 unplugs the modules
    // VANTOREL_SIM_DISK_BYTES: the data root lies on a disk of this many
    // bytes (SetFolderSpaceForTesting); 0: the real disk.
    std::uintmax_t dataDiskBytes = 0;

    static SimulatedSettings FromEnvironment();
};

// Full-scale volts of the ultrasonic DAQ's input gains 1, 4, 16, 64 (index 0
// to 3), and of the acoustic DAQ's fixed input.
inline constexpr std::array<double, 4> kSimulatedGainFullScaleVolts{10.0, 2.5, 0.625, 0.15625};
inline constexpr double kSimulatedAcousticFullScaleVolts = 1.0;

class SimulatedDAQ {
public:
    SimulatedDAQ(SimulatedDAQKind kind, const SimulatedSettings& settings);

    SimulatedDAQKind Kind() const { return m_kind; }
    const SimulatedSettings& Settings() const { return m_settings; }
    // The card name of its sound device, and of its MIDI port (second
    // generation only).
    std::string AudioName() const;
    std::string MidiName() const;
    // Rates the device runs at (Hz).
    bool AcceptsRate(std::int32_t rate) const;

    // Volts at full scale on channel 0 (left) or 1 (right) with the gain set
    // now. Any thread.
    double FullScaleVolts(int channel) const;

    // First generation: the input-setup register (gain in bits 0-1) and the
    // boot state. A fresh device is not booted.
    std::uint16_t InputSetupRegister() const { return m_register.load(); }
    void WriteInputSetup(std::uint16_t mask, std::uint16_t value);
    bool Booted() const { return m_booted.load(); }
    void Boot() { m_booted = true; }
    // When set, writes to the register are ignored (a device that does not
    // take the configuration).
    void SetRegisterStuck(bool stuck) { m_registerStuck = stuck; }

    // Second generation and the first generation's EEPROM: word 4 is the
    // serial number.
    std::uint32_t EEPROMWord(int address) const;
    void SetEEPROMWord(int address, std::uint32_t word);
    // Second generation: calibration words by address (848 to 940), 0x80000000
    // (1.0) when never written.
    std::uint32_t CalibrationWord(int address) const;
    std::uint8_t FirmwareVersion() const { return 0x23; }

    // MIDI: the port's listener (one at a time; the simulated input port sets
    // and clears it) and the requests received, byte for byte.
    void SetMidiListener(MidiMessageHandler handler);
    // Takes one request; the reply, if any, goes to the listener at once on
    // the caller's thread (or is held). False when the device is unplugged.
    bool ReceiveMidi(const std::vector<std::uint8_t>& message);
    std::vector<std::vector<std::uint8_t>> ReceivedMidi() const;
    void ClearReceivedMidi();
    // Test controls: stop answering (still takes requests), keep replies back
    // until released (a reply arriving late), unplug the MIDI side.
    void SetAnswering(bool answering);
    void SetHoldingReplies(bool holding);
    void ReleaseHeldReplies();
    void SetMidiUnplugged(bool unplugged);
    // Messages handed to the listener before every reply (stray traffic).
    void SetStrayMessages(std::vector<std::vector<std::uint8_t>> messages);

    // Playback: what the device's output stream played, interleaved in the
    // stream's channels, from the stream's thread. The first
    // kMaxPlayedSamples samples are kept.
    static constexpr std::size_t kMaxPlayedSamples = 4u << 20;
    void RecordPlayed(const std::int32_t* interleaved, int frames, int channels);
    std::vector<std::int32_t> PlayedSamples() const;
    int PlayedChannels() const;
    void ClearPlayed();

private:
    std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& request);
    void Deliver(const std::vector<std::uint8_t>& reply);

    const SimulatedDAQKind m_kind;
    const SimulatedSettings m_settings;
    // Gain index (0-3) per channel: written by the control side (window
    // thread), read by the capture thread; atomics.
    std::atomic<int> m_gainIndex[2]{0, 0};
    std::atomic<std::uint16_t> m_register{0x1100};
    std::atomic<bool> m_booted{false};
    std::atomic<bool> m_registerStuck{false};

    // Guards everything below; the listener is called with it held, so that
    // closing the port waits for a delivery in progress.
    mutable std::recursive_mutex m_mutex;
    std::array<std::uint32_t, 512> m_eeprom{};
    std::map<int, std::uint32_t> m_calibration;
    std::array<int, 0x20> m_parameters{};
    MidiMessageHandler m_listener;
    std::vector<std::vector<std::uint8_t>> m_received;
    std::deque<std::vector<std::uint8_t>> m_held;
    std::vector<std::vector<std::uint8_t>> m_stray;
    bool m_answering = true;
    bool m_holding = false;
    bool m_midiUnplugged = false;

    mutable std::mutex m_playedMutex;  // the output stream's thread appends
    std::vector<std::int32_t> m_played;
    int m_playedChannels = 0;
};

// One simulated sensor function with a steady value; readings queued by a
// test are returned first, one per read.
class SimulatedSensor final : public SensorFunction {
public:
    explicit SimulatedSensor(double value = 0.0, bool online = true) : m_value(value), m_online(online) {}
    bool isOnline() override;
    double currentValue() override;
    void SetOnline(bool online);
    void SetValue(double value);
    void QueueReadings(const std::vector<double>& readings);
    int Reads() const;

private:
    mutable std::mutex m_mutex;  // the poll thread reads while a test sets
    double m_value;
    bool m_online;
    std::deque<double> m_queued;
    int m_reads = 0;
};

class SimulatedColorSensor final : public ColorSensor {
public:
    bool isOnline() override;
    bool SetAttribute(const std::string& name, int value) override;
    void SetOnline(bool online);
    std::vector<std::pair<std::string, int>> Attributes() const;

private:
    mutable std::mutex m_mutex;
    bool m_online = true;
    std::vector<std::pair<std::string, int>> m_attributes;
};

// The simulated hub: temperature, humidity, pressure, light and the 13
// spectral channels of one colour sensor. Unplugged modules are offline and
// there is no colour sensor.
class SimulatedSensorHub final : public SensorHub {
public:
    explicit SimulatedSensorHub(const SimulatedSettings& settings);
    int RegisterHub(const std::string& url, std::string& error) override;
    SensorFunction* FindSensor(SensorRole role, const std::string& identifier) override;
    ColorSensor* FirstColorSensor() override;
    SensorFunction* FindSpectralChannel(const std::string& name) override;
    void FreeAPI() override;

    SimulatedSensor& Sensor(SensorRole role);
    SimulatedSensor& Spectral(int index) { return m_spectral[static_cast<std::size_t>(index)]; }
    SimulatedColorSensor& Color() { return m_color; }
    void SetRegisterFails(bool fails) { m_registerFails = fails; }
    // Calls made, in order: "RegisterHub usb", "FindSensor .humidity", ...
    std::vector<std::string> Calls() const;

private:
    mutable std::mutex m_mutex;
    bool m_attached;
    bool m_registerFails = false;
    SimulatedSensor m_humidity, m_temperature, m_pressure, m_light;
    std::array<SimulatedSensor, 13> m_spectral;
    SimulatedColorSensor m_color;
    std::vector<std::string> m_calls;
};

// The first generation's vendor library over the first simulated V1 DAQ.
class SimulatedDAQv1Vendor final : public DAQv1Vendor {
public:
    explicit SimulatedDAQv1Vendor(std::shared_ptr<SimulatedDAQ> daq) : m_daq(std::move(daq)) {}
    int FindDevices(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t* table,
                    std::size_t tableBytes, int maxDevices) override;
    void SelectDevice(const std::uint8_t* table) override;
    void GetDeviceInformation(std::uint8_t* info188) override;
    int IsBooted() override;
    void BootDevice(int mode) override;
    void CloseDevice() override;
    int IsPresent() override;
    std::uint16_t ReadInputSetup() override;
    void WriteInputSetup(std::uint16_t mask, std::uint16_t value) override;
    int VendorTransfer(int a, int b, int c, int d, int request, const std::uint8_t* out, int outLength,
                       std::uint8_t* in, int inLength) override;

    // Ordinals of the calls made, in order (30, 50, 60, ...).
    std::vector<int> Calls() const;
    void ClearCalls();

private:
    void Log(int ordinal);
    std::shared_ptr<SimulatedDAQ> m_daq;  // null: no first generation offered
    mutable std::mutex m_mutex;
    std::vector<int> m_calls;
    bool m_selected = false;
};

class SimulatedHardware {
public:
    explicit SimulatedHardware(const SimulatedSettings& settings);
    ~SimulatedHardware();
    SimulatedHardware(const SimulatedHardware&) = delete;
    SimulatedHardware& operator=(const SimulatedHardware&) = delete;

    const SimulatedSettings& Settings() const { return m_settings; }
    const std::vector<std::shared_ptr<SimulatedDAQ>>& DAQs() const { return m_daqs; }

    SoundBackend& Sound() { return *m_sound; }
    SimulatedDAQv1Vendor& Vendor() { return *m_vendor; }
    SimulatedSensorHub& Sensors() { return *m_sensors; }

    // The second generations' MIDI ports, in DAQ order.
    std::vector<std::string> MidiNames() const;
    std::unique_ptr<MidiIn> OpenMidiIn(std::size_t index, MidiMessageHandler handler);
    std::unique_ptr<MidiOut> OpenMidiOut(std::size_t index);

private:
    std::shared_ptr<SimulatedDAQ> MidiDAQ(std::size_t index) const;

    SimulatedSettings m_settings;
    std::vector<std::shared_ptr<SimulatedDAQ>> m_daqs;
    std::unique_ptr<SoundBackend> m_sound;
    std::unique_ptr<SimulatedDAQv1Vendor> m_vendor;
    std::unique_ptr<SimulatedSensorHub> m_sensors;
};

// The simulated hardware in force, null when it is off. Window thread.
SimulatedHardware* GetSimulatedHardware();
// Rebuilds the simulated hardware from the environment (tests set the
// variables first). Streams still open keep their devices alive.
void ReloadSimulatedHardware();

}  // namespace platform
