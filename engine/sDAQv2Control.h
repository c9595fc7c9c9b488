#pragma once
// TsDAQv2Control: the second-generation DAQ's control over its MIDI ports
// (input gain, IEPE power, digital lines, output level, firmware version,
// EEPROM and calibration words). Built as the shared library
// libTsDAQv2Control for the station and for other programs; a program that
// links it also links the platform layer, which supplies the MIDI ports.
//
// Every method runs on the caller's thread and blocks for up to the reply
// time-out (about a second) per exchange. Replies arrive on the MIDI port's
// thread and wait in this object's own queue; an exchange takes only the reply
// to its own request. One object serves one thread at a time.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
class MidiIn;
class MidiOut;
}  // namespace platform

// The DAQ's calibration, 24 floats. Element 0 of each output array and the
// even elements 2k of each input array (k = 0..3 for gains 1, 4, 16, 64) are
// the values handed out; the odd input elements are only carried.
struct TSDAQv2CalibrationStruct {
    float OutputLeft[4];
    float OutputRight[4];
    float InputLeft[8];
    float InputRight[8];
};
static_assert(sizeof(TSDAQv2CalibrationStruct) == 96);

class TsDAQv2Control {
public:
    TsDAQv2Control();
    // Disconnects.
    ~TsDAQv2Control();
    TsDAQv2Control(const TsDAQv2Control&) = delete;
    // Copies the calibration and its loaded flag; each object keeps its own
    // ports and connection, so two objects never share a port.
    TsDAQv2Control& operator=(const TsDAQv2Control& other);

    // Opens the first MIDI input and output whose names contain
    // "Signal UAC2" and reads the calibration. True when both opened (also
    // when already connected); a failed connect leaves no port open.
    bool Connect();
    void Disconnect();
    // Disconnect, then Connect.
    void Refresh();
    bool IsConnected() const;

    // 0 when not connected or when the exchange fails.
    std::uint16_t GetFirmwareVersion();
    // Reads gain codes left and right, IEPE left and right (parameters 0x16,
    // 0x17, 0x14, 0x15, in that order). False when not connected, when any
    // pointer is null or when an exchange fails (earlier values are stored).
    bool GetConfiguration(std::uint16_t* gainCodeLeft, std::uint16_t* gainCodeRight, std::uint16_t* iepeLeft,
                          std::uint16_t* iepeRight);
    // Gain codes 7, 5, 3, 1 for gains 1, 4, 16, 64; IEPE 5 on, 1 off. Sets the
    // four parameters (stopping at the first failure), loads the calibration
    // when it is not yet loaded, then sets the attenuators for the left gain.
    bool SetConfiguration(std::uint16_t gainCodeLeft, std::uint16_t gainCodeRight, std::uint16_t iepeLeft,
                          std::uint16_t iepeRight);
    bool GetDigitalInputState(std::uint8_t* state);
    // The three low bits of state.
    bool SetDigitalOutputState(std::uint8_t state);
    bool GetOutputLevel(std::uint16_t* level);
    // 0 to 127: the level travels as one 7-bit byte; higher levels are refused.
    bool SetOutputLevel(std::uint16_t level);
    // EEPROM word addresses 0 to 511; word 4 is the serial number.
    bool GetEEPROMvalue(std::uint16_t address, std::uint32_t* value);
    bool SetEEPROMvalue(std::uint16_t address, std::uint32_t value);
    // Reads all 24 calibration words into data; on success data also
    // becomes this object's copy.
    bool GetCalibrationData(TSDAQv2CalibrationStruct* data);
    // Writes InputLeft, InputRight and OutputLeft (not OutputRight) and ends
    // the calibration write; the whole struct becomes this object's copy.
    // Values outside [0, 2) are refused before anything is sent.
    bool SetCalibrationData(TSDAQv2CalibrationStruct data);
    // 1.0 until the calibration is loaded; gain 4, 16, 64 take elements 2, 4,
    // 6, any other gain element 0; channel 0 left, 1 right, others 1.0.
    float GetInputCalibrationValue(std::uint16_t gain, std::uint16_t channel);
    float GetOutputCalibrationValue(std::uint16_t channel);

protected:
    // Attenuator registers 0x20 + (7 - code) left and 0x30 + (7 - code)
    // right (0x20 and 0x30 for codes above 7); calibration is not used.
    bool SetInputVolumeAttenuators(std::uint16_t gainCode, TSDAQv2CalibrationStruct calibration);
    // Sends one message. Replies already waiting are stale from here on and
    // are dropped. False when not connected, for data bytes of 0x80 and
    // above, or when the port refuses.
    bool SendMidiDataToDAQ(const std::uint8_t* data, std::uint32_t length);
    // Waits for the reply to the request still held in buffer: the
    // protocol's header, exactly length bytes, the same command and, for
    // reads, the same parameter or address. Other messages are dropped. The
    // reply overwrites buffer. False after the time-out.
    bool ReadMidiDataFromDAQ(std::uint8_t* buffer, std::uint32_t length);

private:
    struct ReplyQueue;
    // Sends message; with reply, waits for the answer of the same length,
    // which overwrites message.
    bool Exchange(std::vector<std::uint8_t>& message, bool reply);
    // One parameter's 7-bit value (get and set parameter).
    bool GetParameterByte(std::uint8_t parameter, std::uint8_t& value);
    bool SetParameterByte(std::uint8_t parameter, std::uint8_t value);
    // A 32-bit word at an address of the EEPROM (ReadEEPROM, WriteEEPROM) or
    // the calibration table (ReadCalibration, WriteCalibration).
    bool ReadWord(std::uint8_t command, std::uint16_t address, std::uint32_t& word);
    bool WriteWord(std::uint8_t command, std::uint16_t address, std::uint32_t word);
    bool ReadCalibrationWord(std::uint16_t address, float& value);

    // Window (caller's) thread only.
    std::unique_ptr<platform::MidiIn> m_hMidiIn;
    std::unique_ptr<platform::MidiOut> m_hMidiOut;
    bool m_bConnected = false;
    bool m_bCalibrationLoaded = false;
    TSDAQv2CalibrationStruct m_Calibration{};
    // Filled on the MIDI port's thread, emptied on the caller's; guarded by
    // its own mutex. Shared with the port's handler.
    std::shared_ptr<ReplyQueue> m_pReplies;
};
