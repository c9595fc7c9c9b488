/*
 * Lists and opens MIDI ports under one numbering: the real ALSA ports first, then those of the
 * simulated hardware when there is any. The two open functions count the real ports again to
 * decide which side an index belongs to, so an index has meaning only against the current list.
 * Received messages go from RtMidi's input thread straight to the handler given at opening. RtMidi
 * errors while opening or sending are traced and turned into null or false.
 */
#include "platform/Midi.h"

#include "platform/AlsaErrors.h"
#include "platform/SimulatedHardware.h"
#include "platform/Trace.h"

#include <alsa/asoundlib.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> g_replyTimeoutMs{1010};

// RtMidi prints and throws when the ALSA sequencer is missing (containers,
// CI): that is a machine without MIDI ports, not a failure, so the sequencer
// device is looked for first.
bool SequencerPresent() {
    QuietAlsaErrors();
    return access("/dev/snd/seq", R_OK | W_OK) == 0;
}

template <class Port>
std::vector<std::string> RealPortNames() {
    // Port is RtMidiIn or RtMidiOut; the object made below only asks for names and opens no port.
    // An error keeps the names gathered so far.
    std::vector<std::string> names;
    if (!SequencerPresent()) return names;
    try {
        Port port(RtMidi::LINUX_ALSA, "Vantorel");
        const unsigned count = port.getPortCount();
        for (unsigned i = 0; i < count; ++i) names.push_back(port.getPortName(i));
    } catch (const RtMidiError& error) {
        TraceF("MIDI: %s\n", error.what());
    }
    return names;
}

class RealMidiIn final : public MidiIn {
public:
    explicit RealMidiIn(MidiMessageHandler handler) : m_handler(std::move(handler)) {}
    ~RealMidiIn() override {
        // closePort stops RtMidi's input thread: no callback after this.
        try {
            // m_port is still null when creating the RtMidiIn threw in Open. An exception must not
            // leave a destructor, hence the catch.
            if (m_port) m_port->closePort();
        } catch (const RtMidiError&) {
        }
    }

    bool Open(unsigned index) {
        try {
            m_port = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, "Vantorel");
            // System-exclusive messages are dropped unless asked for.
            m_port->ignoreTypes(false, true, true);
            // Set before openPort, so that the first message already finds the callback. RtMidi
            // keeps the raw pointer, so this object must stay at its address while the port is
            // open.
            m_port->setCallback(&RealMidiIn::Callback, this);
            m_port->openPort(index, "Vantorel DAQ in");
            return true;
        } catch (const RtMidiError& error) {
            TraceF("MIDI in: %s\n", error.what());
            return false;
        }
    }

private:
    // RtMidi's input thread.
    static void Callback(double, std::vector<unsigned char>* message, void* self) {
        if (message != nullptr) static_cast<RealMidiIn*>(self)->m_handler(*message);
    }

    MidiMessageHandler m_handler;
    // Declared after m_handler and so destroyed before it: the handler outlives the input thread.
    std::unique_ptr<RtMidiIn> m_port;
};

class RealMidiOut final : public MidiOut {
public:
    bool Open(unsigned index) {
        try {
            m_port = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "Vantorel");
            m_port->openPort(index, "Vantorel DAQ out");
            return true;
        } catch (const RtMidiError& error) {
            TraceF("MIDI out: %s\n", error.what());
            return false;
        }
    }
    bool Send(const std::vector<std::uint8_t>& message) override {
        try {
            // Needs an earlier successful Open; OpenMidiOut hands out no object whose Open failed.
            m_port->sendMessage(&message);
            return true;
        } catch (const RtMidiError& error) {
            TraceF("MIDI send: %s\n", error.what());
            return false;
        }
    }

private:
    std::unique_ptr<RtMidiOut> m_port;
};

}  // namespace

std::vector<std::string> MidiInputNames() {
    std::vector<std::string> names = RealPortNames<RtMidiIn>();
    if (SimulatedHardware* sim = GetSimulatedHardware()) {
        auto simulated = sim->MidiNames();
        // The simulated names must come last, because OpenMidiIn subtracts the number of real
        // ports from the index.
        names.insert(names.end(), simulated.begin(), simulated.end());
    }
    return names;
}

std::vector<std::string> MidiOutputNames() {
    std::vector<std::string> names = RealPortNames<RtMidiOut>();
    if (SimulatedHardware* sim = GetSimulatedHardware()) {
        auto simulated = sim->MidiNames();
        names.insert(names.end(), simulated.begin(), simulated.end());
    }
    return names;
}

std::unique_ptr<MidiIn> OpenMidiIn(std::size_t index, MidiMessageHandler handler) {
    const std::size_t real = RealPortNames<RtMidiIn>().size();
    // With two real ports, index 1 is real and index 3 is simulated port 1. A real port that fails
    // to open gives null; the simulated ones are not tried instead.
    if (index < real) {
        auto port = std::make_unique<RealMidiIn>(std::move(handler));
        if (!port->Open(static_cast<unsigned>(index))) return nullptr;
        return port;
    }
    SimulatedHardware* sim = GetSimulatedHardware();
    return sim ? sim->OpenMidiIn(index - real, std::move(handler)) : nullptr;
}

std::unique_ptr<MidiOut> OpenMidiOut(std::size_t index) {
    const std::size_t real = RealPortNames<RtMidiOut>().size();
    if (index < real) {
        auto port = std::make_unique<RealMidiOut>();
        if (!port->Open(static_cast<unsigned>(index))) return nullptr;
        return port;
    }
    SimulatedHardware* sim = GetSimulatedHardware();
    // index is at least real here, so the unsigned subtraction cannot wrap.
    return sim ? sim->OpenMidiOut(index - real) : nullptr;
}

int MidiReplyTimeoutMilliseconds() { return g_replyTimeoutMs.load(); }
void SetMidiReplyTimeoutMilliseconds(int ms) { g_replyTimeoutMs = ms; }

}  // namespace platform
