// The second-generation DAQ's system-exclusive replies, as TsDAQv2Control
// takes them from its MIDI input: the input plays the device. Every request
// the control sends is answered at once, on the sender's thread, by the
// messages the input describes, before the control starts to wait; the wait
// itself is 0 ms, so a request without its reply fails at once.
//
// Input: one byte per call to the control (connecting reads the calibration
// first), its arguments, and for each request sent the replies: a count, then
// per reply a kind byte and its bytes (a copy of the request with new data,
// or raw bytes). What must hold besides no crash:
// - every request sent is a whole message of the protocol (header, 7-bit
//   data, F7);
// - a call succeeds exactly when each of its requests that asks for a reply
//   got one of the protocol: the right length, F7 at its end, the request's
//   command and its parameter or address echoed; and what it returns is
//   taken from that reply.

#include "engine/sDAQv2Control.h"
#include "engine/sDAQv2Protocol.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Midi.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The input, read a byte at a time; 0 once it is used up.
class Script {
public:
    void Reset(const std::uint8_t* data, std::size_t size) {
        m_data = data;
        m_size = size;
        m_pos = 0;
    }
    bool Done() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | Byte() << 8); }
    std::uint32_t Long() { return static_cast<std::uint32_t>(Word()) | static_cast<std::uint32_t>(Word()) << 16; }

private:
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
};

Script g_script;

// One request as the device saw it, and the reply the protocol accepts for
// it among the messages it was answered with.
struct Exchange {
    Bytes request;
    std::optional<Bytes> accepted;
};
std::vector<Exchange> g_exchanges;
platform::MidiMessageHandler g_listener;

// Length of the reply a request asks for (0: none) and the request bytes
// the reply repeats after the header.
std::size_t ReplyLength(const Bytes& request) {
    switch (request[4]) {
    case sdaqv2::FirmwareVersion: return 7;
    case sdaqv2::GetParameter: return 8;
    case sdaqv2::ReadEEPROM:
    case sdaqv2::ReadCalibration: return 14;
    default: return 0;
    }
}
std::size_t EchoLength(const Bytes& request) {
    switch (request[4]) {
    case sdaqv2::GetParameter: return 2;
    case sdaqv2::ReadEEPROM:
    case sdaqv2::ReadCalibration: return 4;
    default: return 1;
    }
}

bool IsAcceptedReply(const Bytes& request, const Bytes& reply) {
    const std::size_t length = ReplyLength(request);
    if (length == 0 || reply.size() != length) return false;
    if (!std::equal(std::begin(sdaqv2::kHeader), std::end(sdaqv2::kHeader), reply.begin())) return false;
    if (reply.back() != sdaqv2::kEnd) return false;
    return std::equal(request.begin() + 4, request.begin() + 4 + static_cast<std::ptrdiff_t>(EchoLength(request)),
                      reply.begin() + 4);
}

// The replies of one request, as the input describes them.
std::vector<Bytes> MakeReplies(const Bytes& request) {
    std::vector<Bytes> replies;
    const int count = g_script.Byte() % 4;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t kind = g_script.Byte();
        Bytes reply;
        if (kind % 4 != 3) {
            // The request with its data bytes replaced: mostly what a device
            // would answer, sometimes with a wrong byte in its header, its
            // echo or its end.
            reply = request;
            if (ReplyLength(request) > reply.size()) reply.resize(ReplyLength(request), 0);
            reply.back() = sdaqv2::kEnd;
            const std::size_t from = 4 + EchoLength(request);
            for (std::size_t k = from; k + 1 < reply.size(); ++k) reply[k] = g_script.Byte() & 0x7F;
            if (kind % 4 == 2) reply[g_script.Byte() % reply.size()] = g_script.Byte();
        } else {
            reply.resize(g_script.Byte() % 20);
            for (std::uint8_t& byte : reply) byte = g_script.Byte();
        }
        replies.push_back(std::move(reply));
    }
    return replies;
}

class FuzzMidiIn final : public platform::MidiIn {
public:
    ~FuzzMidiIn() override { g_listener = nullptr; }
};

class FuzzMidiOut final : public platform::MidiOut {
public:
    bool Send(const Bytes& message) override {
        FUZZ_CHECK(message.size() >= 6);
        FUZZ_CHECK(std::equal(std::begin(sdaqv2::kHeader), std::end(sdaqv2::kHeader), message.begin()));
        FUZZ_CHECK(message.back() == sdaqv2::kEnd);
        for (std::size_t i = 4; i + 1 < message.size(); ++i) FUZZ_CHECK((message[i] & 0x80) == 0);
        Exchange exchange{message, std::nullopt};
        for (const Bytes& reply : MakeReplies(message)) {
            if (!exchange.accepted && IsAcceptedReply(message, reply)) exchange.accepted = reply;
            if (g_listener) g_listener(reply);
        }
        g_exchanges.push_back(std::move(exchange));
        return true;
    }
};

// The word of an EEPROM or calibration reply: five groups of 7, 7, 7, 7 and
// 4 bits from byte 8 on, least significant first.
std::uint32_t WordOf(const Bytes& reply) {
    return static_cast<std::uint32_t>(reply[8] & 0x7F) | static_cast<std::uint32_t>(reply[9] & 0x7F) << 7 |
           static_cast<std::uint32_t>(reply[10] & 0x7F) << 14 | static_cast<std::uint32_t>(reply[11] & 0x7F) << 21 |
           static_cast<std::uint32_t>(reply[12] & 0x0F) << 28;
}

float CalibrationValueOf(const Bytes& reply) { return static_cast<float>(WordOf(reply)) * (1.0f / 2147483648.0f); }

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What a call that reads must have done, from the exchanges it made.
bool AllAnswered(std::size_t expected) {
    if (g_exchanges.size() != expected) return false;
    return std::all_of(g_exchanges.begin(), g_exchanges.end(), [](const Exchange& e) { return e.accepted.has_value(); });
}

// The exchanges of a call that reads: they stop at the first one unanswered.
void CheckStopsAtFirstFailure() {
    for (std::size_t i = 0; i + 1 < g_exchanges.size(); ++i) {
        if (ReplyLength(g_exchanges[i].request) > 0) FUZZ_CHECK(g_exchanges[i].accepted.has_value());
    }
}

void CheckCalibration(bool ok, const TSDAQv2CalibrationStruct& data) {
    CheckStopsAtFirstFailure();
    FUZZ_CHECK(ok == AllAnswered(24));
    if (!ok) return;
    const float* const arrays[4] = {data.InputLeft, data.InputRight, data.OutputLeft, data.OutputRight};
    const int counts[4] = {8, 8, 4, 4};
    std::size_t e = 0;
    for (int a = 0; a < 4; ++a) {
        for (int k = 0; k < counts[a]; ++k, ++e) {
            FUZZ_CHECK(SameBits(arrays[a][k], CalibrationValueOf(*g_exchanges[e].accepted)));
        }
    }
}

}  // namespace

// The MIDI ports of the platform, played by the input.
namespace platform {
std::vector<std::string> MidiInputNames() { return {"Fuzz Signal UAC2 MIDI In"}; }
std::vector<std::string> MidiOutputNames() { return {"Fuzz Signal UAC2 MIDI Out"}; }
std::unique_ptr<MidiIn> OpenMidiIn(std::size_t, MidiMessageHandler handler) {
    g_listener = std::move(handler);
    return std::make_unique<FuzzMidiIn>();
}
std::unique_ptr<MidiOut> OpenMidiOut(std::size_t) { return std::make_unique<FuzzMidiOut>(); }
int MidiReplyTimeoutMilliseconds() { return 0; }
void SetMidiReplyTimeoutMilliseconds(int) {}
}  // namespace platform

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet(true, false);
    g_script.Reset(data, size);
    g_exchanges.clear();

    TsDAQv2Control control;
    FUZZ_CHECK(control.Connect());
    // Connecting reads the whole calibration: 8 words of each input, then 4
    // of each output; until all arrived none is used.
    CheckStopsAtFirstFailure();
    if (AllAnswered(24)) {
        FUZZ_CHECK(SameBits(control.GetInputCalibrationValue(16, 0), CalibrationValueOf(*g_exchanges[4].accepted)));
        FUZZ_CHECK(SameBits(control.GetInputCalibrationValue(64, 1), CalibrationValueOf(*g_exchanges[14].accepted)));
        FUZZ_CHECK(SameBits(control.GetOutputCalibrationValue(1), CalibrationValueOf(*g_exchanges[20].accepted)));
    } else {
        FUZZ_CHECK(control.GetInputCalibrationValue(1, 0) == 1.0f);
        FUZZ_CHECK(control.GetOutputCalibrationValue(0) == 1.0f);
    }

    for (int calls = 0; calls < 64 && !g_script.Done(); ++calls) {
        g_exchanges.clear();
        switch (g_script.Byte() % 12) {
        case 0: {
            const std::uint16_t version = control.GetFirmwareVersion();
            FUZZ_CHECK(g_exchanges.size() == 1);
            FUZZ_CHECK(version == (g_exchanges[0].accepted ? (*g_exchanges[0].accepted)[5] : 0));
            break;
        }
        case 1: {
            std::uint16_t values[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
            const bool ok = control.GetConfiguration(&values[0], &values[1], &values[2], &values[3]);
            CheckStopsAtFirstFailure();
            FUZZ_CHECK(ok == AllAnswered(4));
            for (std::size_t i = 0; i < g_exchanges.size(); ++i) {
                if (g_exchanges[i].accepted) FUZZ_CHECK(values[i] == (*g_exchanges[i].accepted)[6]);
            }
            break;
        }
        case 2: {
            const std::uint16_t left = g_script.Byte(), right = g_script.Byte();
            const std::uint16_t iepeLeft = g_script.Byte(), iepeRight = g_script.Byte();
            (void)control.SetConfiguration(left, right, iepeLeft, iepeRight);
            break;
        }
        case 3: {
            std::uint8_t state = 0xFF;
            const bool ok = control.GetDigitalInputState(&state);
            FUZZ_CHECK(ok == AllAnswered(1));
            if (ok) FUZZ_CHECK(state == (*g_exchanges[0].accepted)[6]);
            break;
        }
        case 5: {
            std::uint16_t level = 0xFFFF;
            const bool ok = control.GetOutputLevel(&level);
            FUZZ_CHECK(ok == AllAnswered(1));
            if (ok) FUZZ_CHECK(level == (*g_exchanges[0].accepted)[6]);
            break;
        }
        case 4:
            (void)control.SetDigitalOutputState(g_script.Byte());
            break;
        case 6:
            (void)control.SetOutputLevel(g_script.Byte());
            break;
        case 7: {
            const std::uint16_t address = g_script.Word() % 600;
            std::uint32_t value = 0xDEADBEEF;
            const bool ok = control.GetEEPROMvalue(address, &value);
            if (address > sdaqv2::kLastEEPROMAddress) {
                FUZZ_CHECK(!ok && g_exchanges.empty());
                break;
            }
            FUZZ_CHECK(ok == AllAnswered(1));
            if (ok) FUZZ_CHECK(value == WordOf(*g_exchanges[0].accepted));
            break;
        }
        case 8:
            (void)control.SetEEPROMvalue(g_script.Word() % 600, g_script.Long());
            break;
        case 9: {
            TSDAQv2CalibrationStruct read{};
            CheckCalibration(control.GetCalibrationData(&read), read);
            break;
        }
        case 10: {
            TSDAQv2CalibrationStruct written{};
            float* const arrays[4] = {written.InputLeft, written.InputRight, written.OutputLeft, written.OutputRight};
            const int counts[4] = {8, 8, 4, 4};
            for (int a = 0; a < 4; ++a)
                for (int k = 0; k < counts[a]; ++k) arrays[a][k] = static_cast<float>(g_script.Word()) / 32768.0f;
            (void)control.SetCalibrationData(written);
            break;
        }
        default:
            control.Refresh();
            FUZZ_CHECK(control.IsConnected());
            break;
        }
    }
    g_exchanges.clear();
    return 0;
}
