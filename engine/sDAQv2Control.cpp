/*
 * Drives the DAQ by building short system-exclusive messages, sending them through one MIDI port
 * and matching the answers that come in on another. Public calls check the connection and their
 * arguments, then go through the parameter or word helpers to Exchange, which sends a request and,
 * for reads, waits for its echo. The port's thread fills a mutex-guarded queue that the caller's
 * thread empties, so only one request can be outstanding at a time. Connect must succeed before
 * anything is exchanged; the calibration copy has its own loaded flag, which outlives a
 * disconnect.
 */
#include "engine/sDAQv2Control.h"

#include "engine/sDAQv2Protocol.h"
#include "platform/Midi.h"
#include "platform/Trace.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

using namespace sdaqv2;

// Meeting point of the two threads: messages is touched only with mutex held, and arrived wakes a
// caller blocked in ReadMidiDataFromDAQ. The shortest message kept has six bytes: four of header,
// a command and the end byte, so reading byte 4 of a queued message is always in range.
struct TsDAQv2Control::ReplyQueue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::vector<std::uint8_t>> messages;

    // The MIDI port's thread.
    void Push(const std::vector<std::uint8_t>& message) {
        // Only system-exclusive messages of the protocol are worth keeping.
        if (message.size() < 6 || !std::equal(std::begin(kHeader), std::end(kHeader), message.begin())) return;
        {
            std::lock_guard lock(mutex);
            messages.push_back(message);
        }
        // Notified after the lock is released, so the woken reader does not run straight into a
        // mutex still held here.
        arrived.notify_all();
    }
};

namespace {

constexpr const char* kDeviceNamePart = "Signal UAC2";

// Frames body between the four header bytes and the end byte. A get-parameter body of three bytes
// gives eight: command at index 4, parameter at 5, value at 6, end at 7. The fixed indexes used by
// the callers below rest on this layout.
std::vector<std::uint8_t> Message(std::initializer_list<std::uint8_t> body) {
    std::vector<std::uint8_t> m(4 + body.size() + 1);
    std::copy(std::begin(kHeader), std::end(kHeader), m.begin());
    std::copy(body.begin(), body.end(), m.begin() + 4);
    m.back() = kEnd;
    return m;
}

// The request bytes a reply echoes: the command, and the parameter (get
// parameter) or the address (EEPROM and calibration reads).
std::size_t EchoedBytes(std::uint8_t command) {
    // In the word reads the command at index 4 is followed by the address in 5 to 7, hence four
    // bytes; the word itself starts at 8 and differs between request and reply, so it must stay
    // out of the comparison.
    switch (command) {
    case GetParameter: return 2;
    case ReadEEPROM:
    case ReadCalibration: return 4;
    default: return 1;
    }
}

}  // namespace

// The queue exists for the whole life of the object, connected or not; Disconnect, which the
// destructor also calls, locks it without a null check.
TsDAQv2Control::TsDAQv2Control() : m_pReplies(std::make_shared<ReplyQueue>()) {}

TsDAQv2Control::~TsDAQv2Control() { Disconnect(); }

TsDAQv2Control& TsDAQv2Control::operator=(const TsDAQv2Control& other) {
    if (this != &other) {
        m_bCalibrationLoaded = other.m_bCalibrationLoaded;
        m_Calibration = other.m_Calibration;
    }
    return *this;
}

bool TsDAQv2Control::Connect() {
    if (m_bConnected) return true;
    // The first port named like the device: open opens port i and says
    // whether it did. Every port looked at is traced.
    auto openFirstMatching = [](const std::vector<std::string>& names, const char* direction, auto open) {
        // The first matching name decides: when that port does not open, later ports of the same
        // name are not tried.
        for (std::size_t i = 0; i < names.size(); ++i) {
            platform::TraceF("deviceID = %d, Midi%s: Mid = %d, Pid = %d, DevName = %s\n", static_cast<int>(i),
                             direction, 0, 0, names[i].c_str());
            if (names[i].find(kDeviceNamePart) == std::string::npos) continue;
            const bool opened = open(i);
            platform::TraceF("%s on midi%sOpen()\n", opened ? "Successs" : "Error", direction);
            return opened;
        }
        return false;
    };
    auto openIn = [this](std::size_t i) {
        // The handler holds only a weak reference, so it neither keeps the queue alive nor touches
        // a destroyed one; a message that arrives after the queue is gone is dropped.
        std::weak_ptr<ReplyQueue> queue = m_pReplies;
        m_hMidiIn = platform::OpenMidiIn(i, [queue](const std::vector<std::uint8_t>& message) {
            if (auto q = queue.lock()) q->Push(message);
        });
        return m_hMidiIn != nullptr;
    };
    auto openOut = [this](std::size_t i) {
        m_hMidiOut = platform::OpenMidiOut(i);
        return m_hMidiOut != nullptr;
    };
    const bool in = openFirstMatching(platform::MidiInputNames(), "In", openIn);
    const bool out = openFirstMatching(platform::MidiOutputNames(), "Out", openOut);
    // Set before the calibration is read, because GetCalibrationData and the send and read methods
    // refuse to work while it is false. One open port is not enough: the next test closes it again
    // through Disconnect.
    m_bConnected = in || out;
    if (!m_hMidiIn || !m_hMidiOut) {
        Disconnect();
        return false;
    }
    // A failed read does not fail the connect. It clears the flag, even one left from an earlier
    // connection, so the calibration getters return 1.0 and SetConfiguration tries the read again.
    m_bCalibrationLoaded = GetCalibrationData(&m_Calibration);
    return m_bConnected;
}

void TsDAQv2Control::Disconnect() {
    // The input port goes first: its handler is not called after this.
    m_hMidiIn.reset();
    // The calibration and its loaded flag are left alone here, so the getters keep giving the last
    // values while disconnected.
    m_hMidiOut.reset();
    m_bConnected = false;
    std::lock_guard lock(m_pReplies->mutex);
    m_pReplies->messages.clear();
}

void TsDAQv2Control::Refresh() {
    Disconnect();
    Connect();
}

bool TsDAQv2Control::IsConnected() const { return m_bConnected; }

bool TsDAQv2Control::SendMidiDataToDAQ(const std::uint8_t* data, std::uint32_t length) {
    if (!m_bConnected || !m_hMidiOut || data == nullptr || length < 6) return false;
    // Checks the bytes between the header and the end byte. Inside a system-exclusive message a
    // byte with its high bit set would be taken as a status byte and break the message off.
    for (std::uint32_t i = 4; i + 1 < length; ++i) {
        if (data[i] & 0x80) {
            platform::Trace("MMSYSERR_INVALPARAM error on midiOutLongMsg()\n");
            return false;
        }
    }
    {
        // Whatever came before this request can only be a late answer to an
        // earlier one.
        std::lock_guard lock(m_pReplies->mutex);
        // Must come before the send: clearing afterwards could throw away a quick answer to this
        // very request.
        m_pReplies->messages.clear();
    }
    if (!m_hMidiOut->Send(std::vector<std::uint8_t>(data, data + length))) {
        platform::Trace("MMSYSERR_INVALHANDLE error on midiOutLongMsg()\n");
        return false;
    }
    return true;
}

bool TsDAQv2Control::ReadMidiDataFromDAQ(std::uint8_t* buffer, std::uint32_t length) {
    if (!m_bConnected || !m_hMidiIn || buffer == nullptr || length < 6) return false;
    // length - 5 is the number of bytes between header and end, so the comparison never reaches
    // the end byte. An eight-byte get-parameter request compares min(2, 3) = 2 bytes, a seven-byte
    // firmware request min(1, 2) = 1.
    const std::size_t echoed = std::min<std::size_t>(EchoedBytes(buffer[4]), length - 5);
    const std::vector<std::uint8_t> request(buffer + 4, buffer + 4 + echoed);
    // One deadline for the whole call, so that unrelated messages, which are dropped in the loop,
    // cannot prolong the wait.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(platform::MidiReplyTimeoutMilliseconds());
    std::unique_lock lock(m_pReplies->mutex);
    for (;;) {
        while (!m_pReplies->messages.empty()) {
            std::vector<std::uint8_t> reply = std::move(m_pReplies->messages.front());
            m_pReplies->messages.pop_front();
            // The length is tested first; it keeps the comparison from index 4 inside the reply.
            if (reply.size() == length && reply.back() == kEnd &&
                std::equal(request.begin(), request.end(), reply.begin() + 4)) {
                std::memcpy(buffer, reply.data(), length);
                return true;
            }
        }
        // The wait gives up the mutex while it sleeps, so the port's thread can push. A time-out
        // counts only with an empty queue: a message that slipped in at the deadline is still
        // looked at.
        if (m_pReplies->arrived.wait_until(lock, deadline) == std::cv_status::timeout &&
            m_pReplies->messages.empty()) {
            platform::Trace("Timeout waiting for input data to be filled by DAQ()\n");
            return false;
        }
    }
}

// The request must already have the length of its reply, which is why read requests carry zero
// bytes where the answer will stand. Without reply, true means only that the port took the
// message, not that the device acted on it.
bool TsDAQv2Control::Exchange(std::vector<std::uint8_t>& message, bool reply) {
    const auto length = static_cast<std::uint32_t>(message.size());
    if (!SendMidiDataToDAQ(message.data(), length)) return false;
    return !reply || ReadMidiDataFromDAQ(message.data(), length);
}

bool TsDAQv2Control::GetParameterByte(std::uint8_t parameter, std::uint8_t& value) {
    std::vector<std::uint8_t> m = Message({GetParameter, parameter, 0x00});
    if (!Exchange(m, true)) return false;
    // Written only after a matched reply, so a failed exchange leaves the caller's value as it
    // was.
    value = m[6];
    return true;
}

bool TsDAQv2Control::SetParameterByte(std::uint8_t parameter, std::uint8_t value) {
    std::vector<std::uint8_t> m = Message({SetParameter, parameter, value});
    return Exchange(m, false);
}

bool TsDAQv2Control::ReadWord(std::uint8_t command, std::uint16_t address, std::uint32_t& word) {
    std::vector<std::uint8_t> m = Message({command, 0, 0, 0, 0, 0, 0, 0, 0});
    PackSysExAddress(address, &m[5]);
    if (!Exchange(m, true)) return false;
    word = UnpackSysExWord(&m[8]);
    return true;
}

bool TsDAQv2Control::WriteWord(std::uint8_t command, std::uint16_t address, std::uint32_t word) {
    std::vector<std::uint8_t> m = Message({command, 0, 0, 0, 0, 0, 0, 0, 0});
    PackSysExAddress(address, &m[5]);
    PackSysExWord(word, &m[8]);
    return Exchange(m, false);
}

std::uint16_t TsDAQv2Control::GetFirmwareVersion() {
    if (!m_bConnected) return 0;
    std::vector<std::uint8_t> m = Message({FirmwareVersion, 0x00});
    if (!Exchange(m, true)) return 0;
    // Index 5 was the zero byte of the request; only the command is compared, so the reply is free
    // to differ there.
    return m[5];
}

bool TsDAQv2Control::GetConfiguration(std::uint16_t* gainCodeLeft, std::uint16_t* gainCodeRight,
                                      std::uint16_t* iepeLeft, std::uint16_t* iepeRight) {
    if (!m_bConnected || !gainCodeLeft || !gainCodeRight || !iepeLeft || !iepeRight) return false;
    const std::pair<std::uint8_t, std::uint16_t*> reads[] = {
        {GainCodeLeft, gainCodeLeft}, {GainCodeRight, gainCodeRight}, {IEPELeft, iepeLeft}, {IEPERight, iepeRight}};
    for (const auto& [parameter, out] : reads) {
        std::uint8_t value = 0;
        if (!GetParameterByte(parameter, value)) return false;
        *out = value;
    }
    return true;
}

bool TsDAQv2Control::SetConfiguration(std::uint16_t gainCodeLeft, std::uint16_t gainCodeRight,
                                      std::uint16_t iepeLeft, std::uint16_t iepeRight) {
    if (!m_bConnected) return false;
    const std::pair<std::uint8_t, std::uint16_t> writes[] = {
        {GainCodeLeft, gainCodeLeft}, {GainCodeRight, gainCodeRight}, {IEPELeft, iepeLeft}, {IEPERight, iepeRight}};
    for (const auto& [parameter, value] : writes) {
        // Checked just before its own write: with iepeLeft at 0x80 both gain codes have already
        // been sent when the call returns false.
        if (value > 0x7F) return false;  // one 7-bit byte
        if (!SetParameterByte(parameter, static_cast<std::uint8_t>(value))) return false;
    }
    if (!m_bCalibrationLoaded && !GetCalibrationData(&m_Calibration)) return false;
    return SetInputVolumeAttenuators(gainCodeLeft, m_Calibration);
}

bool TsDAQv2Control::GetDigitalInputState(std::uint8_t* state) {
    if (!m_bConnected || state == nullptr) return false;
    return GetParameterByte(DigitalInputs, *state);
}

bool TsDAQv2Control::SetDigitalOutputState(std::uint8_t state) {
    if (!m_bConnected) return false;
    // Higher bits are dropped, not refused: a state of 0x0D is sent as 5.
    return SetParameterByte(DigitalOutputs, static_cast<std::uint8_t>(state & 7));
}

bool TsDAQv2Control::GetOutputLevel(std::uint16_t* level) {
    if (!m_bConnected || level == nullptr) return false;
    std::uint8_t value = 0;
    if (!GetParameterByte(OutputLevel, value)) return false;
    *level = value;
    return true;
}

bool TsDAQv2Control::SetOutputLevel(std::uint16_t level) {
    if (!m_bConnected || level > 0x7F) return false;
    return SetParameterByte(OutputLevel, static_cast<std::uint8_t>(level));
}

bool TsDAQv2Control::GetEEPROMvalue(std::uint16_t address, std::uint32_t* value) {
    if (!m_bConnected || value == nullptr || address > kLastEEPROMAddress) return false;
    return ReadWord(ReadEEPROM, address, *value);
}

bool TsDAQv2Control::SetEEPROMvalue(std::uint16_t address, std::uint32_t value) {
    if (!m_bConnected || address > kLastEEPROMAddress) return false;
    return WriteWord(WriteEEPROM, address, value);
}

bool TsDAQv2Control::ReadCalibrationWord(std::uint16_t address, float& value) {
    std::uint32_t word = 0;
    if (!ReadWord(ReadCalibration, address, word)) return false;
    value = CalibrationValueFromWord(word);
    return true;
}

bool TsDAQv2Control::GetCalibrationData(TSDAQv2CalibrationStruct* data) {
    if (!m_bConnected || data == nullptr) return false;
    // Words lie four addresses apart, so element 3 is at the base plus 12. Each word is an
    // exchange of its own, and the first failure ends the read with the earlier elements of data
    // already overwritten.
    for (int k = 0; k < 8; ++k)
        if (!ReadCalibrationWord(static_cast<std::uint16_t>(kInputLeftAddress + 4 * k), data->InputLeft[k])) return false;
    for (int k = 0; k < 8; ++k)
        if (!ReadCalibrationWord(static_cast<std::uint16_t>(kInputRightAddress + 4 * k), data->InputRight[k])) return false;
    for (int k = 0; k < 4; ++k)
        if (!ReadCalibrationWord(static_cast<std::uint16_t>(kOutputLeftAddress + 4 * k), data->OutputLeft[k])) return false;
    for (int k = 0; k < 4; ++k)
        if (!ReadCalibrationWord(static_cast<std::uint16_t>(kOutputRightAddress + 4 * k), data->OutputRight[k])) return false;
    // Connect and SetConfiguration pass m_Calibration itself, which makes this a harmless
    // self-assignment.
    m_Calibration = *data;
    m_bCalibrationLoaded = true;
    return true;
}

bool TsDAQv2Control::SetCalibrationData(TSDAQv2CalibrationStruct data) {
    if (!m_bConnected) return false;
    struct Word {
        std::uint16_t address;
        float value;
    };
    std::vector<Word> words;
    for (int k = 0; k < 8; ++k) words.push_back({static_cast<std::uint16_t>(kInputLeftAddress + 4 * k), data.InputLeft[k]});
    for (int k = 0; k < 8; ++k) words.push_back({static_cast<std::uint16_t>(kInputRightAddress + 4 * k), data.InputRight[k]});
    for (int k = 0; k < 4; ++k) words.push_back({static_cast<std::uint16_t>(kOutputLeftAddress + 4 * k), data.OutputLeft[k]});
    // Every value is checked before the first word goes out, so that a
    // refused table leaves the device as it was.
    std::vector<std::uint32_t> packed(words.size());
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!CalibrationWordFromValue(words[i].value, packed[i])) return false;
    // Each write returns without an answer from the device. The object's own copy changes only
    // after the words and the closing message have been sent.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!WriteWord(WriteCalibration, words[i].address, packed[i])) return false;
    std::vector<std::uint8_t> end = Message({EndCalibrationWrite});
    if (!Exchange(end, false)) return false;
    m_Calibration = data;
    m_bCalibrationLoaded = true;
    return true;
}

float TsDAQv2Control::GetInputCalibrationValue(std::uint16_t gain, std::uint16_t channel) {
    if (!m_bCalibrationLoaded) return 1.0f;
    // Gain 16 on channel 1, for example, gives index 4 and so InputRight[4].
    const int index = gain == 4 ? 2 : gain == 16 ? 4 : gain == 64 ? 6 : 0;
    if (channel == 0) return m_Calibration.InputLeft[index];
    if (channel == 1) return m_Calibration.InputRight[index];
    return 1.0f;
}

float TsDAQv2Control::GetOutputCalibrationValue(std::uint16_t channel) {
    if (!m_bCalibrationLoaded) return 1.0f;
    if (channel == 0) return m_Calibration.OutputLeft[0];
    if (channel == 1) return m_Calibration.OutputRight[0];
    return 1.0f;
}

bool TsDAQv2Control::SetInputVolumeAttenuators(std::uint16_t gainCode, TSDAQv2CalibrationStruct) {
    // Higher codes select lower registers: code 7 gives step 0, registers 0x20 and 0x30; code 5
    // gives step 2, registers 0x22 and 0x32. Testing the range first keeps 7 - gainCode from going
    // negative. Both channels get the same step, and the right one is sent only if the left one
    // went out.
    const std::uint8_t step = gainCode <= 7 ? static_cast<std::uint8_t>(7 - gainCode) : 0;
    std::vector<std::uint8_t> left = Message({SetParameter, static_cast<std::uint8_t>(0x20 + step), 0x7F, 0x7F, 0x01});
    if (!Exchange(left, false)) return false;
    std::vector<std::uint8_t> right = Message({SetParameter, static_cast<std::uint8_t>(0x30 + step), 0x7F, 0x7F, 0x01});
    return Exchange(right, false);
}
