/*
 * Plays the part of the acquisition devices and sensor modules in software, set up from
 * environment variables. Each SimulatedDAQ is shared by its sound streams, its MIDI ports and, for
 * one V1 device, the vendor interface, so a gain changed by message or register alters the scale
 * of the samples captured next. Sound runs on a thread per stream, while MIDI replies reach the
 * listener on the calling thread with the device's mutex held. The whole set is built by the first
 * GetSimulatedHardware call and replaced by ReloadSimulatedHardware, which ends the life of the
 * set handed out before.
 */
#include "platform/SimulatedHardware.h"

#include "platform/Text.h"

#include <algorithm>
#include <chrono>
#include <pthread.h>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <random>
#include <thread>

namespace platform {

namespace {

// An unset or empty variable keeps the fallback; any other text goes to ParseDouble, which is not
// given the fallback.
double EnvDouble(const char* name, double fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return ParseDouble(text);
}

// Unset or empty text means one V2 device. "V1, acoustic" gives V1 and Acoustic in that order,
// unknown items are skipped, and a repeated item gives a further device of that kind.
std::vector<SimulatedDAQKind> ParseDAQList(const char* text) {
    if (text == nullptr || *text == '\0') return {SimulatedDAQKind::V2};
    std::vector<SimulatedDAQKind> kinds;
    std::string list = ToLowerAscii(text);
    std::size_t start = 0;
    // The last item sets start to size + 1, which ends the loop. A trailing comma leaves start
    // equal to size, which gives one more, empty item that matches nothing.
    while (start <= list.size()) {
        std::size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        std::string item = list.substr(start, comma - start);
        item.erase(0, item.find_first_not_of(' '));
        // For an item of spaces alone the line above has already emptied the string; npos + 1
        // wraps to 0 here, so the erase is still valid.
        item.erase(item.find_last_not_of(' ') + 1);
        if (item == "v1") kinds.push_back(SimulatedDAQKind::V1);
        else if (item == "v2") kinds.push_back(SimulatedDAQKind::V2);
        else if (item == "acoustic") kinds.push_back(SimulatedDAQKind::Acoustic);
        start = comma + 1;
    }
    return kinds;  // "none" (or nothing known) offers no DAQ
}

// Second-generation gain code (7, 5, 3, 1) to the gain index 0-3.
int GainIndexOfCode(int code) {
    // Other codes give -1, which Answer takes as "leave the gain alone", because the stored index
    // is later used directly as a table subscript.
    switch (code) {
    case 7: return 0;
    case 5: return 1;
    case 3: return 2;
    case 1: return 3;
    default: return -1;
    }
}

constexpr std::uint8_t kSysExHeader[4] = {0xF0, 0x00, 0x21, 0x0D};

// A 16-bit address travels as 7 + 7 + 2 bits, lowest first: bytes 2C 03 00 give 44 + 3 * 128 =
// 428. The caller must have checked the message's length.
int UnpackAddress(const std::vector<std::uint8_t>& m) {
    return m[5] | (m[6] << 7) | ((m[7] & 0x03) << 14);
}

std::uint32_t UnpackWord(const std::vector<std::uint8_t>& m) {
    return static_cast<std::uint32_t>(m[8]) | (static_cast<std::uint32_t>(m[9]) << 7) |
           (static_cast<std::uint32_t>(m[10]) << 14) | (static_cast<std::uint32_t>(m[11]) << 21) |
           (static_cast<std::uint32_t>(m[12] & 0x0F) << 28);
}

// The inverse of UnpackWord: four groups of 7 bits and a last one of 4, so that no data byte has
// its top bit set. 0x80000000 becomes 00 00 00 00 08. The vector must already hold at least 13
// bytes.
void PackWord(std::uint32_t w, std::vector<std::uint8_t>& m) {
    m[8] = w & 0x7F;
    m[9] = (w >> 7) & 0x7F;
    m[10] = (w >> 14) & 0x7F;
    m[11] = (w >> 21) & 0x7F;
    m[12] = static_cast<std::uint8_t>(w >> 28);
}

// ---------------------------------------------------------------- sound

class SimulatedStream final : public SoundStream {
public:
    // The stream shares ownership of the device, so its thread can go on using it after the
    // SimulatedHardware that made it is gone.
    SimulatedStream(std::shared_ptr<SimulatedDAQ> daq, const SoundStreamFormat& format, int frames,
                    CaptureCallback capture, PlaybackCallback playback)
        : m_daq(std::move(daq)), m_format(format), m_frames(frames), m_capture(std::move(capture)),
          m_playback(std::move(playback)), m_noise(0.0, 1.0) {}
    // The thread works on this object's members and must be joined before they go; destroying a
    // joinable std::thread would also end the program.
    ~SimulatedStream() override { Stop(); }

    // m_stop is not reset, so a stopped stream cannot be started again; the caller opens a new
    // one.
    bool Start() override {
        if (m_started) return false;  // a stream runs once
        m_started = true;
        m_thread = std::thread([this] { Run(); });
        return true;
    }

    // Returns once the thread has ended, so no callback runs afterwards; a callback in progress is
    // waited for. It must not be called from a callback, where the thread would be joining itself.
    // Calling it twice, or before Start, does no harm.
    void Stop() override {
        {
            // Setting the flag under the mutex keeps the wake-up from falling between the thread's
            // test of m_stop and its sleep. The lock is given up before the join because the
            // thread needs it to see the flag.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    // The stream's thread: one buffer per period, paced by the steady clock
    // so that the device keeps real time whatever the program's clock says.
    void Run() {
        // Named, so that measurements of the program can tell the simulated
        // device's work from the station's own.
        pthread_setname_np(pthread_self(), "sim-daq");
        const int channels = std::max(1, m_format.channels);
        // Interleaved samples, one 32-bit integer each even for 16-bit and 24-bit formats.
        std::vector<std::int32_t> block(static_cast<std::size_t>(m_frames) * channels);
        // The length of one buffer in seconds: 4800 frames at 48000 per second last 0.1 s.
        const auto period = std::chrono::duration<double>(static_cast<double>(m_frames) / m_format.rate);
        auto next = std::chrono::steady_clock::now();
        for (;;) {
            // Counted from the previous deadline and not from the present time, so that callback
            // time does not add up to drift. After a slow callback the overdue buffers follow
            // without waiting until the stream has caught up.
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
            {
                std::unique_lock lock(m_mutex);
                // True means that a stop was asked for; reaching the deadline gives false and lets
                // the buffer go ahead. The lock ends with this block, so Stop can set its flag
                // while a callback runs.
                if (m_wake.wait_until(lock, next, [this] { return m_stop; })) return;
            }
            if (m_capture) {
                Generate(block.data(), channels);
                m_capture(block.data(), m_frames);
            } else if (m_playback) {
                // The block is not cleared between periods, so the callback has to fill it
                // completely; samples left alone would be recorded again from the period before.
                m_playback(block.data(), m_frames);
                m_daq->RecordPlayed(block.data(), m_frames, channels);
            }
        }
    }

    // Fills the block with a sine per channel plus optional noise: channel 0 from the microphone
    // settings, channel 1 from the accelerometer settings. Volts become counts in proportion to
    // full scale: with a full scale of 10 V, 1 V in a 16-bit format gives 0.1 * 32767, rounded to
    // 3277.
    void Generate(std::int32_t* out, int channels) {
        const SimulatedSettings& s = m_daq->Settings();
        // The largest positive 16-bit or 24-bit sample; Open admits no other sample sizes.
        const double amplitude = m_format.bytesPerSample == 2 ? 32767.0 : 8388607.0;
        // The settings are RMS millivolts and a sine's peak is the square root of 2 times its RMS:
        // 1000 mV gives a peak of about 1.414 V.
        const double tone[2] = {s.micMillivolts * 1e-3 * std::numbers::sqrt2,
                                s.accelMillivolts * 1e-3 * std::numbers::sqrt2};
        // Phase advance per frame in radians; 1000 Hz at 48000 frames per second advances 1/48 of
        // a turn.
        const double step[2] = {2.0 * std::numbers::pi * s.micHz / m_format.rate,
                                2.0 * std::numbers::pi * s.accelHz / m_format.rate};
        const double noise = s.noiseMillivolts * 1e-3;
        // Read once per buffer, so a gain change made meanwhile takes effect at the start of the
        // next buffer.
        const double fullScale[2] = {m_daq->FullScaleVolts(0), m_daq->FullScaleVolts(1)};
        for (int f = 0; f < m_frames; ++f) {
            for (int c = 0; c < channels; ++c) {
                double volts = tone[c] * std::sin(m_phase[c]);
                if (noise > 0.0) volts += noise * m_noise(m_random);
                double value = std::round(volts / fullScale[c] * amplitude);
                // A signal above full scale is clipped, as by an overloaded converter, instead of
                // overflowing the sample size.
                value = std::clamp(value, -amplitude, amplitude);
                out[static_cast<std::size_t>(f) * channels + c] = static_cast<std::int32_t>(value);
            }
            // The phases carry over to the next buffer so that the sine has no jump at the seam,
            // and are wrapped to one turn so that they keep their precision in long runs. Both
            // advance in a mono stream too.
            for (int c = 0; c < 2; ++c) m_phase[c] = std::fmod(m_phase[c] + step[c], 2.0 * std::numbers::pi);
        }
    }

    std::shared_ptr<SimulatedDAQ> m_daq;
    SoundStreamFormat m_format;
    int m_frames;
    CaptureCallback m_capture;
    PlaybackCallback m_playback;
    // Only the stream's thread touches the phases and the noise source.
    double m_phase[2] = {0.0, 0.0};
    // The fixed seed gives each new stream the same noise sequence, so runs can be compared.
    std::mt19937 m_random{12345};
    std::normal_distribution<double> m_noise;
    // m_stop: written by the owner's thread, read by the stream's thread,
    // under m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    bool m_started = false;  // the owner's thread
    std::thread m_thread;
};

class SimulatedSoundBackend final : public SoundBackend {
public:
    explicit SimulatedSoundBackend(std::vector<std::shared_ptr<SimulatedDAQ>> daqs) : m_daqs(std::move(daqs)) {}

    // A device's place in this list is the number that IsFormatSupported and Open take, so the
    // order must stay that of m_daqs.
    std::vector<SoundDeviceInfo> Devices() override {
        std::vector<SoundDeviceInfo> list;
        for (const auto& daq : m_daqs) {
            SoundDeviceInfo info;
            info.name = daq->AudioName();
            info.inputChannels = 2;
            info.outputChannels = 2;
            info.hardware = true;
            info.simulated = true;
            list.push_back(info);
        }
        return list;
    }

    // The direction is not considered: a device takes the same formats for input and output. The
    // limit of two channels also protects Generate, whose tables have two entries.
    bool IsFormatSupported(int device, bool, const SoundStreamFormat& format) override {
        if (device < 0 || device >= static_cast<int>(m_daqs.size())) return false;
        if (format.channels < 1 || format.channels > 2) return false;
        if (format.bytesPerSample != 2 && format.bytesPerSample != 3) return false;
        return m_daqs[static_cast<std::size_t>(device)]->AcceptsRate(format.rate);
    }

    // Checks the device before the format and the format before the callback, so the code returned
    // names the first thing that failed. On failure stream is left untouched; on success it holds
    // a stream that still has to be started.
    int Open(int device, bool input, const SoundStreamFormat& format, int framesPerBuffer,
             CaptureCallback capture, PlaybackCallback playback, std::unique_ptr<SoundStream>& stream) override {
        if (device < 0 || device >= static_cast<int>(m_daqs.size())) return SoundOpenBadDeviceId;
        if (!IsFormatSupported(device, input, format) || framesPerBuffer <= 0) return SoundOpenBadFormat;
        if (input ? !capture : !playback) return SoundOpenOtherError;
        // Just the callback for the chosen direction is passed on, which is how Run tells capture
        // from playback.
        stream = std::make_unique<SimulatedStream>(m_daqs[static_cast<std::size_t>(device)], format,
                                                   framesPerBuffer, input ? std::move(capture) : CaptureCallback{},
                                                   input ? PlaybackCallback{} : std::move(playback));
        return SoundOpenOk;
    }

    // The devices are fixed at construction, so there is nothing to search for again.
    bool Refresh() override { return true; }

private:
    std::vector<std::shared_ptr<SimulatedDAQ>> m_daqs;
};

// ---------------------------------------------------------------- MIDI

class SimulatedMidiIn final : public MidiIn {
public:
    // A device has a single listener, so opening a second input on the same device replaces the
    // first one's handler.
    SimulatedMidiIn(std::shared_ptr<SimulatedDAQ> daq, MidiMessageHandler handler) : m_daq(std::move(daq)) {
        m_daq->SetMidiListener(std::move(handler));
    }
    // Clearing the listener takes the device's mutex and so waits for a delivery under way on
    // another thread; after that the handler is not called.
    ~SimulatedMidiIn() override { m_daq->SetMidiListener({}); }

private:
    std::shared_ptr<SimulatedDAQ> m_daq;
};

class SimulatedMidiOut final : public MidiOut {
public:
    explicit SimulatedMidiOut(std::shared_ptr<SimulatedDAQ> daq) : m_daq(std::move(daq)) {}
    // An immediate reply reaches the input's handler before Send returns, so a caller must be
    // ready for the answer before it sends.
    bool Send(const std::vector<std::uint8_t>& message) override { return m_daq->ReceiveMidi(message); }

private:
    std::shared_ptr<SimulatedDAQ> m_daq;
};

// Owned by the window thread; replaced only by ReloadSimulatedHardware.
std::unique_ptr<SimulatedHardware>& Current() {
    static std::unique_ptr<SimulatedHardware> current;
    return current;
}
// Tells "not read yet" from "read and switched off", since Current() is null in both cases.
bool& Loaded() {
    static bool loaded = false;
    return loaded;
}

}  // namespace

// Settings without a variable, or with an empty one, keep the defaults of SimulatedSettings. The
// hardware is switched on by exactly "1", while the sensors count as attached unless their
// variable is exactly "0".
SimulatedSettings SimulatedSettings::FromEnvironment() {
    SimulatedSettings s;
    const char* on = std::getenv("VANTOREL_SIMULATED_HARDWARE");
    s.enabled = on != nullptr && std::string_view(on) == "1";
    s.daqs = ParseDAQList(std::getenv("VANTOREL_SIM_DAQ"));
    s.micMillivolts = EnvDouble("VANTOREL_SIM_MIC_MV", s.micMillivolts);
    s.micHz = EnvDouble("VANTOREL_SIM_MIC_HZ", s.micHz);
    s.accelMillivolts = EnvDouble("VANTOREL_SIM_ACCEL_MV", s.accelMillivolts);
    s.accelHz = EnvDouble("VANTOREL_SIM_ACCEL_HZ", s.accelHz);
    s.noiseMillivolts = EnvDouble("VANTOREL_SIM_NOISE_MV", s.noiseMillivolts);
    s.temperatureC = EnvDouble("VANTOREL_SIM_TEMP_C", s.temperatureC);
    s.humidityPercent = EnvDouble("VANTOREL_SIM_RH", s.humidityPercent);
    s.lightLux = EnvDouble("VANTOREL_SIM_LUX", s.lightLux);
    const char* sensors = std::getenv("VANTOREL_SIM_SENSORS");
    s.sensorsAttached = !(sensors != nullptr && std::string_view(sensors) == "0");
    // Negative sizes are raised to 0 first, because converting a negative double to an unsigned
    // type is undefined.
    s.dataDiskBytes = static_cast<std::uintmax_t>(std::max(0.0, EnvDouble("VANTOREL_SIM_DISK_BYTES", 0.0)));
    return s;
}

// ---------------------------------------------------------------- DAQ

SimulatedDAQ::SimulatedDAQ(SimulatedDAQKind kind, const SimulatedSettings& settings)
    : m_kind(kind), m_settings(settings) {
    // Unwritten words read as all ones, the same answer that an address outside the memory gets.
    m_eeprom.fill(0xFFFFFFFFu);
    m_eeprom[4] = 123456;  // serial number
    m_parameters[0x14] = 1;
    m_parameters[0x15] = 1;
    // Code 7 stands for gain index 0; these two parameters hold the gain codes of channels 0 and
    // 1.
    m_parameters[0x16] = 7;
    m_parameters[0x17] = 7;
}

std::string SimulatedDAQ::AudioName() const {
    switch (m_kind) {
    case SimulatedDAQKind::V1: return "XMOS USB Audio 2.0 (simulated)";
    case SimulatedDAQKind::V2: return "Danville Signal UAC2 (simulated)";
    case SimulatedDAQKind::Acoustic: return "IEPE-2G05 USB Audio (simulated)";
    }
    return {};
}

// MIDI exists on V2 devices alone; the others return an empty name.
std::string SimulatedDAQ::MidiName() const {
    return m_kind == SimulatedDAQKind::V2 ? "Danville Signal UAC2 MIDI (simulated)" : std::string{};
}

// V1 and V2 share the first list. 44100 is taken by the acoustic device alone, 96000 by the other
// two, and 48000 by all three.
bool SimulatedDAQ::AcceptsRate(std::int32_t rate) const {
    static constexpr std::int32_t ultrasonic[] = {4000, 6000, 8000, 12000, 24000, 48000, 96000, 192000};
    static constexpr std::int32_t acoustic[] = {22500, 24000, 44100, 48000};
    if (m_kind == SimulatedDAQKind::Acoustic) return std::ranges::find(acoustic, rate) != std::end(acoustic);
    return std::ranges::find(ultrasonic, rate) != std::end(ultrasonic);
}

void SimulatedDAQ::RecordPlayed(const std::int32_t* interleaved, int frames, int channels) {
    if (interleaved == nullptr || frames <= 0 || channels <= 0) return;
    std::lock_guard lock(m_playedMutex);
    m_playedChannels = channels;
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    // Once the limit is reached further samples are dropped and the earliest ones stay. The inner
    // min keeps the unsigned subtraction from wrapping: with room for 100, a block of 480 adds its
    // first 100.
    const std::size_t room = kMaxPlayedSamples - std::min(kMaxPlayedSamples, m_played.size());
    m_played.insert(m_played.end(), interleaved, interleaved + std::min(count, room));
}

std::vector<std::int32_t> SimulatedDAQ::PlayedSamples() const {
    std::lock_guard lock(m_playedMutex);
    return m_played;
}

int SimulatedDAQ::PlayedChannels() const {
    std::lock_guard lock(m_playedMutex);
    return m_playedChannels;
}

void SimulatedDAQ::ClearPlayed() {
    std::lock_guard lock(m_playedMutex);
    m_played.clear();
    m_playedChannels = 0;
}

// The input voltage that gives the largest sample. V1 takes one gain for both channels from the
// low two bits of its register; V2 has an index per channel, and a channel other than 1 reads as
// 0. The values are loaded without m_mutex, so the stream's thread does not wait for MIDI traffic.
double SimulatedDAQ::FullScaleVolts(int channel) const {
    if (m_kind == SimulatedDAQKind::Acoustic) return kSimulatedAcousticFullScaleVolts;
    if (m_kind == SimulatedDAQKind::V1) return kSimulatedGainFullScaleVolts[m_register.load() & 0x03];
    return kSimulatedGainFullScaleVolts[static_cast<std::size_t>(m_gainIndex[channel == 1 ? 1 : 0].load())];
}

void SimulatedDAQ::WriteInputSetup(std::uint16_t mask, std::uint16_t value) {
    if (m_registerStuck) return;
    std::uint16_t old = m_register.load();
    // Bits outside the mask keep their old value: register 1101 with mask 0011 and value 0010
    // becomes 1110.
    m_register = static_cast<std::uint16_t>((old & ~mask) | (value & mask));
}

std::uint32_t SimulatedDAQ::EEPROMWord(int address) const {
    std::lock_guard lock(m_mutex);
    return (address >= 0 && address < 512) ? m_eeprom[static_cast<std::size_t>(address)] : 0xFFFFFFFFu;
}

void SimulatedDAQ::SetEEPROMWord(int address, std::uint32_t word) {
    std::lock_guard lock(m_mutex);
    if (address >= 0 && address < 512) m_eeprom[static_cast<std::size_t>(address)] = word;
}

std::uint32_t SimulatedDAQ::CalibrationWord(int address) const {
    std::lock_guard lock(m_mutex);
    auto it = m_calibration.find(address);
    // Calibration words live in a sparse map, so an address not yet written is answered with this
    // default and not with the EEPROM's all ones.
    return it == m_calibration.end() ? 0x80000000u : it->second;
}

void SimulatedDAQ::SetMidiListener(MidiMessageHandler handler) {
    std::lock_guard lock(m_mutex);
    m_listener = std::move(handler);
}

// Returns whether the device took the message, not whether it answered. Messages are recorded
// before they are examined, so malformed ones appear in ReceivedMidi too, and a device set not to
// answer still carries out writes. Unplugged, it neither records nor acts.
bool SimulatedDAQ::ReceiveMidi(const std::vector<std::uint8_t>& message) {
    std::lock_guard lock(m_mutex);
    if (m_midiUnplugged) return false;
    m_received.push_back(message);
    std::vector<std::uint8_t> reply = Answer(message);
    if (reply.empty() || !m_answering) return true;
    // The reply is already worked out, so a held one shows the state at the time of the request
    // even if a later write changes it.
    if (m_holding) {
        m_held.push_back(std::move(reply));
        return true;
    }
    Deliver(reply);
    return true;
}

// The caller holds m_mutex. Stray messages go ahead of each reply, so a listener has to pick out
// the answer that belongs to its request. Without a listener the reply is lost.
void SimulatedDAQ::Deliver(const std::vector<std::uint8_t>& reply) {
    if (!m_listener) return;
    for (const auto& stray : m_stray) m_listener(stray);
    m_listener(reply);
}

void SimulatedDAQ::SetStrayMessages(std::vector<std::vector<std::uint8_t>> messages) {
    std::lock_guard lock(m_mutex);
    m_stray = std::move(messages);
}

// Carries out one message and returns the reply, or nothing when there is none. The caller holds
// m_mutex. Each case checks the exact length before it reads beyond the command byte, which the
// unpacking functions rely on.
std::vector<std::uint8_t> SimulatedDAQ::Answer(const std::vector<std::uint8_t>& m) {
    // Six bytes are the least possible: the four header bytes, a command and the closing F7.
    if (m.size() < 6 || !std::equal(std::begin(kSysExHeader), std::end(kSysExHeader), m.begin()) ||
        m.back() != 0xF7)
        return {};
    // The device takes only 7-bit data between the header and F7.
    for (std::size_t i = 4; i + 1 < m.size(); ++i)
        if (m[i] & 0x80) return {};
    const std::uint8_t command = m[4];
    std::vector<std::uint8_t> reply;
    switch (command) {
    case 0x01:
        if (m.size() != 7) return {};
        return {0xF0, 0x00, 0x21, 0x0D, 0x01, FirmwareVersion(), 0xF7};
    case 0x10:
        if (m.size() == 8) {
            // Parameter 16 with value 3 is stored and sets channel 0 to gain index 2. A value that
            // is no gain code is stored as well but leaves the gain as it was.
            const int p = m[5], v = m[6];
            if (p < 0x20) m_parameters[static_cast<std::size_t>(p)] = v;
            const int index = GainIndexOfCode(v);
            if (p == 0x16 && index >= 0) m_gainIndex[0] = index;
            if (p == 0x17 && index >= 0) m_gainIndex[1] = index;
        }
        return {};  // attenuator writes (10 bytes) are taken without a reply
    case 0x11:
        if (m.size() != 8 || m[5] >= 0x20) return {};
        return {0xF0, 0x00, 0x21, 0x0D, 0x11, m[5], static_cast<std::uint8_t>(m_parameters[m[5]] & 0x7F), 0xF7};
    case 0x1A:
        // Writes get no reply, and addresses from 512 up are ignored; a sender learns the outcome
        // by reading the word back with 1B.
        if (m.size() == 14 && UnpackAddress(m) < 512) m_eeprom[static_cast<std::size_t>(UnpackAddress(m))] = UnpackWord(m);
        return {};
    case 0x1B:
        if (m.size() != 14) return {};
        // Starting from a copy of the request echoes its command and address, so the sender can
        // match the reply; PackWord then replaces just the five data bytes.
        reply = m;
        PackWord(UnpackAddress(m) < 512 ? m_eeprom[static_cast<std::size_t>(UnpackAddress(m))] : 0xFFFFFFFFu, reply);
        return reply;
    case 0x20:
        // Unlike the EEPROM, calibration takes the whole 16-bit address range.
        if (m.size() == 14) m_calibration[UnpackAddress(m)] = UnpackWord(m);
        return {};
    case 0x21: {
        if (m.size() != 14) return {};
        reply = m;
        auto it = m_calibration.find(UnpackAddress(m));
        PackWord(it == m_calibration.end() ? 0x80000000u : it->second, reply);
        return reply;
    }
    default:
        return {};
    }
}

std::vector<std::vector<std::uint8_t>> SimulatedDAQ::ReceivedMidi() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

void SimulatedDAQ::ClearReceivedMidi() {
    std::lock_guard lock(m_mutex);
    m_received.clear();
}

void SimulatedDAQ::SetAnswering(bool answering) {
    std::lock_guard lock(m_mutex);
    m_answering = answering;
}

// Switching holding off does not send what is already held; that waits for ReleaseHeldReplies, and
// newer replies can arrive first.
void SimulatedDAQ::SetHoldingReplies(bool holding) {
    std::lock_guard lock(m_mutex);
    m_holding = holding;
}

// Replies go out oldest first, with the stray messages set at the time of release. The lock is
// kept throughout, so another thread's message cannot slip its reply in between.
void SimulatedDAQ::ReleaseHeldReplies() {
    std::lock_guard lock(m_mutex);
    while (!m_held.empty()) {
        Deliver(m_held.front());
        m_held.pop_front();
    }
}

void SimulatedDAQ::SetMidiUnplugged(bool unplugged) {
    std::lock_guard lock(m_mutex);
    m_midiUnplugged = unplugged;
}

// ---------------------------------------------------------------- sensors

bool SimulatedSensor::isOnline() {
    std::lock_guard lock(m_mutex);
    return m_online;
}

// Queued readings are used up once each, then the steady value repeats: with 20.5 and 21 queued
// and a value of 23, the calls give 20.5, 21, 23, 23. Each call counts as a read, and the online
// state plays no part.
double SimulatedSensor::currentValue() {
    std::lock_guard lock(m_mutex);
    ++m_reads;
    if (!m_queued.empty()) {
        double v = m_queued.front();
        m_queued.pop_front();
        return v;
    }
    return m_value;
}

void SimulatedSensor::SetOnline(bool online) {
    std::lock_guard lock(m_mutex);
    m_online = online;
}

void SimulatedSensor::SetValue(double value) {
    std::lock_guard lock(m_mutex);
    m_value = value;
}

void SimulatedSensor::QueueReadings(const std::vector<double>& readings) {
    std::lock_guard lock(m_mutex);
    m_queued.insert(m_queued.end(), readings.begin(), readings.end());
}

int SimulatedSensor::Reads() const {
    std::lock_guard lock(m_mutex);
    return m_reads;
}

bool SimulatedColorSensor::isOnline() {
    std::lock_guard lock(m_mutex);
    return m_online;
}

// Keeps a log and not a table: setting the same name twice leaves two entries in order. Any name
// is accepted, also while offline.
bool SimulatedColorSensor::SetAttribute(const std::string& name, int value) {
    std::lock_guard lock(m_mutex);
    m_attributes.emplace_back(name, value);
    return true;
}

void SimulatedColorSensor::SetOnline(bool online) {
    std::lock_guard lock(m_mutex);
    m_online = online;
}

std::vector<std::pair<std::string, int>> SimulatedColorSensor::Attributes() const {
    std::lock_guard lock(m_mutex);
    return m_attributes;
}

namespace {
// Counts of the 13 spectral channels under 300 lux of daylight-white light.
constexpr double kSpectralProfile[13] = {120, 340, 560, 780, 900, 1000, 950, 870, 760, 600, 420, 300, 2500};
}  // namespace

// The sensors are initialised from m_attached, and members are built in the order of their
// declaration, so m_attached must stay declared ahead of them.
SimulatedSensorHub::SimulatedSensorHub(const SimulatedSettings& settings)
    : m_attached(settings.sensorsAttached),
      m_humidity(settings.humidityPercent, m_attached),
      m_temperature(settings.temperatureC, m_attached),
      m_pressure(1013.25, m_attached),
      m_light(settings.lightLux, m_attached) {
    for (std::size_t i = 0; i < m_spectral.size(); ++i) {
        // Scales the 300 lux profile linearly: at 150 lux the first channel counts 120 * 150 / 300
        // = 60.
        m_spectral[i].SetValue(kSpectralProfile[i] * settings.lightLux / 300.0);
        m_spectral[i].SetOnline(m_attached);
    }
    m_color.SetOnline(m_attached);
}

// The call is logged even when it is refused; error is written on failure alone.
int SimulatedSensorHub::RegisterHub(const std::string& url, std::string& error) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("RegisterHub " + url);
    if (m_registerFails) {
        error = "simulated hub refused";
        return -1;
    }
    return 0;
}

SimulatedSensor& SimulatedSensorHub::Sensor(SensorRole role) {
    switch (role) {
    case SensorRole::Humidity: return m_humidity;
    case SensorRole::Temperature: return m_temperature;
    case SensorRole::Pressure: return m_pressure;
    case SensorRole::LightSensor: break;
    }
    return m_light;
}

// The identifier is logged but does not affect the choice, which goes by role. The pointer refers
// to a member of the hub and is valid as long as the hub; with nothing attached the sensor is
// still returned, but starts offline.
SensorFunction* SimulatedSensorHub::FindSensor(SensorRole role, const std::string& identifier) {
    {
        std::lock_guard lock(m_mutex);
        m_calls.push_back("FindSensor " + identifier);
    }
    return &Sensor(role);
}

ColorSensor* SimulatedSensorHub::FirstColorSensor() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("FirstColorSensor");
    return m_attached ? &m_color : nullptr;
}

SensorFunction* SimulatedSensorHub::FindSpectralChannel(const std::string& name) {
    // The order must match kSpectralProfile, because both index m_spectral: "FZ" is entry 2, with
    // 560 counts at 300 lux. Names compare with letter case, and an unknown one gives null.
    static const char* const names[13] = {"F1", "F2", "FZ", "F3", "F4", "FY", "F5",
                                          "FXL", "F6", "F7", "F8", "NIR", "VIS"};
    std::lock_guard lock(m_mutex);
    m_calls.push_back("FindSpectralChannel " + name);
    for (std::size_t i = 0; i < 13; ++i)
        if (name == names[i]) return &m_spectral[i];
    return nullptr;
}

// Just logged; pointers already handed out stay usable here.
void SimulatedSensorHub::FreeAPI() {
    std::lock_guard lock(m_mutex);
    m_calls.push_back("FreeAPI");
}

std::vector<std::string> SimulatedSensorHub::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// ---------------------------------------------------------------- vendor

void SimulatedDAQv1Vendor::Log(int ordinal) {
    // Takes the mutex itself and is called first in each vendor function, so calls that end up
    // doing nothing are in the list too.
    std::lock_guard lock(m_mutex);
    m_calls.push_back(ordinal);
}

// Reports one device at most and marks it in the table's first byte. SelectDevice looks for that
// mark, and register and EEPROM access need the selection, so the calls have to come in this
// order.
int SimulatedDAQv1Vendor::FindDevices(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t* table,
                                      std::size_t tableBytes, int maxDevices) {
    Log(30);
    if (!m_daq || vendorId != 0x20B1 || productId != 0x2027 || maxDevices < 1) return 0;
    if (table != nullptr && tableBytes > 0) table[0] = 1;  // the one device found
    return 1;
}

void SimulatedDAQv1Vendor::SelectDevice(const std::uint8_t* table) {
    Log(50);
    m_selected = table != nullptr && table[0] == 1;
}

void SimulatedDAQv1Vendor::GetDeviceInformation(std::uint8_t* info188) {
    Log(60);
    if (info188 != nullptr) std::memset(info188, 0, 188);
}

// The boot state belongs to the device and not to the selection, so it can be asked for and
// changed before SelectDevice and outlasts CloseDevice.
int SimulatedDAQv1Vendor::IsBooted() {
    Log(74);
    return (m_daq && m_daq->Booted()) ? 1 : 0;
}

void SimulatedDAQv1Vendor::BootDevice(int) {
    Log(71);
    if (m_daq) m_daq->Boot();
}

void SimulatedDAQv1Vendor::CloseDevice() {
    Log(52);
    m_selected = false;
}

int SimulatedDAQv1Vendor::IsPresent() {
    Log(102);
    return m_daq ? 1 : 0;
}

// Without a selected device this gives 0, which a caller cannot tell from a register holding 0.
std::uint16_t SimulatedDAQv1Vendor::ReadInputSetup() {
    Log(104);
    return (m_daq && m_selected) ? m_daq->InputSetupRegister() : 0;
}

void SimulatedDAQv1Vendor::WriteInputSetup(std::uint16_t mask, std::uint16_t value) {
    Log(103);
    if (m_daq && m_selected) m_daq->WriteInputSetup(mask, value);
}

int SimulatedDAQv1Vendor::VendorTransfer(int, int, int, int, int request, const std::uint8_t* out, int outLength,
                                         std::uint8_t* in, int inLength) {
    Log(66);
    if (!m_daq || !m_selected) return 0;
    // Request 25 with the serial EEPROM's read command 03 and a 16-bit address.
    if (request != 25 || out == nullptr || outLength < 3 || out[0] != 0x03 || in == nullptr || inLength < 4) return 0;
    // The address and the word both travel low byte first: 03 04 00 reads word 4, and its initial
    // 123456 (0x0001E240) returns as 40 E2 01 00. An address outside the memory still succeeds,
    // with four bytes of FF.
    const int address = out[1] | (out[2] << 8);
    const std::uint32_t word = m_daq->EEPROMWord(address);
    for (int i = 0; i < 4; ++i) in[i] = static_cast<std::uint8_t>(word >> (8 * i));
    return 1;
}

std::vector<int> SimulatedDAQv1Vendor::Calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void SimulatedDAQv1Vendor::ClearCalls() {
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

// ---------------------------------------------------------------- hardware

SimulatedHardware::SimulatedHardware(const SimulatedSettings& settings) : m_settings(settings) {
    // The vendor interface serves the first V1 device; with none in the list it gets null and
    // reports no device.
    std::shared_ptr<SimulatedDAQ> firstV1;
    for (SimulatedDAQKind kind : settings.daqs) {
        m_daqs.push_back(std::make_shared<SimulatedDAQ>(kind, settings));
        if (kind == SimulatedDAQKind::V1 && !firstV1) firstV1 = m_daqs.back();
    }
    // The backend receives its own copy of the list, so all devices must have been added by now.
    m_sound = std::make_unique<SimulatedSoundBackend>(m_daqs);
    m_vendor = std::make_unique<SimulatedDAQv1Vendor>(firstV1);
    m_sensors = std::make_unique<SimulatedSensorHub>(settings);
}

SimulatedHardware::~SimulatedHardware() = default;

// The index counts V2 devices alone, in the order of MidiNames: with V1, V2, V2, index 1 is the
// third device. Past the end the result is null, and so are the ports opened from it.
std::shared_ptr<SimulatedDAQ> SimulatedHardware::MidiDAQ(std::size_t index) const {
    for (const auto& daq : m_daqs) {
        if (daq->Kind() != SimulatedDAQKind::V2) continue;
        if (index == 0) return daq;
        --index;
    }
    return nullptr;
}

std::vector<std::string> SimulatedHardware::MidiNames() const {
    std::vector<std::string> names;
    for (const auto& daq : m_daqs)
        if (daq->Kind() == SimulatedDAQKind::V2) names.push_back(daq->MidiName());
    return names;
}

// The port shares ownership of its device, so after a reload it goes on working with the old
// device and not with the new one.
std::unique_ptr<MidiIn> SimulatedHardware::OpenMidiIn(std::size_t index, MidiMessageHandler handler) {
    auto daq = MidiDAQ(index);
    if (!daq) return nullptr;
    return std::make_unique<SimulatedMidiIn>(std::move(daq), std::move(handler));
}

std::unique_ptr<MidiOut> SimulatedHardware::OpenMidiOut(std::size_t index) {
    auto daq = MidiDAQ(index);
    if (!daq) return nullptr;
    return std::make_unique<SimulatedMidiOut>(std::move(daq));
}

// Null when the simulation is switched off. The pointer holds until the next
// ReloadSimulatedHardware, so it should be fetched again and not kept across one.
SimulatedHardware* GetSimulatedHardware() {
    if (!Loaded()) ReloadSimulatedHardware();
    return Current().get();
}

void ReloadSimulatedHardware() {
    Loaded() = true;
    SimulatedSettings settings = SimulatedSettings::FromEnvironment();
    // The old hardware goes before the new one is made, and stays gone when the environment now
    // switches the simulation off.
    Current().reset();
    if (settings.enabled) Current() = std::make_unique<SimulatedHardware>(settings);
}

}  // namespace platform
