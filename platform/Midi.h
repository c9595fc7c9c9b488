#pragma once
// MIDI ports for the second-generation DAQ's system-exclusive messages: the
// ALSA sequencer through RtMidi, followed by the simulated DAQs' ports. A
// machine without a sequencer simply has no real ports.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Called with each complete message the port receives (system-exclusive
// included), on the port's own thread, or on the sender's thread for a
// simulated port.
using MidiMessageHandler = std::function<void(const std::vector<std::uint8_t>&)>;

class MidiIn {
public:
    // Closes the port; the handler is not called after the destructor returns.
    virtual ~MidiIn() = default;
};

class MidiOut {
public:
    virtual ~MidiOut() = default;
    // Sends one whole message; false when it could not be sent.
    virtual bool Send(const std::vector<std::uint8_t>& message) = 0;
};

// Port names in number order. Caller's thread.
std::vector<std::string> MidiInputNames();
std::vector<std::string> MidiOutputNames();
// Opens the port with that number; null when it cannot be opened.
std::unique_ptr<MidiIn> OpenMidiIn(std::size_t index, MidiMessageHandler handler);
std::unique_ptr<MidiOut> OpenMidiOut(std::size_t index);

// How long a request waits for its reply, in milliseconds (1010 unless
// changed; tests shorten it). Any thread.
int MidiReplyTimeoutMilliseconds();
void SetMidiReplyTimeoutMilliseconds(int ms);

}  // namespace platform
