#pragma once
// TDAQManager: the ultrasonic DAQ whichever its generation: finds which one is
// attached, programs input gain and IEPE power the same way for both, gives
// the input full-scale voltage and the serial number, and keeps the platform
// mixer from attenuating the DAQ's capture. Window thread.

#include "engine/DAQv1Control.h"
#include "engine/sDAQv2Control.h"

#include <cstdint>

enum DAQDeviceType : std::int32_t { DAQ_NONE = 0, DAQ_V1 = 1, DAQ_V2 = 2 };

class TDAQManager {
public:
    TDAQManager() = default;
    // Closes a first-generation DAQ, disconnects a second-generation one.
    ~TDAQManager();
    TDAQManager(const TDAQManager&) = delete;
    TDAQManager& operator=(const TDAQManager&) = delete;

    // type DAQ_NONE detects: the first generation first, then the second.
    // True when the generation asked for (or found) is open.
    bool Connect(DAQDeviceType type);
    // Closes the current DAQ and detects again.
    bool DetectDevice();
    DAQDeviceType GetDeviceType() const { return m_nDeviceType; }

    // code: gain in bits 0-15, IEPE left bits 16-23, IEPE right bits 24-31.
    // The power-down flag reaches only the first generation. False without a
    // DAQ.
    bool SetInputConfiguration(std::int32_t code, std::uint16_t powerDown);
    void InvalidateConfiguration();
    // Volts at full scale for gain 1, 4, 16, 64 (another gain counts as 1);
    // the second generation's calibration factor for the channel (0 left, 1
    // right) applied.
    float GetInputFullScaleVolts(std::uint16_t gain, std::uint16_t channel);
    // The serial number (EEPROM word 4); 0 without a DAQ, on failure, or for a
    // blank word 0xFFFFFFFF.
    std::uint32_t GetSerialNumber();
    // Capture of the DAQ's card at maximum and switched on; nothing without a
    // DAQ.
    void SetUltrasonicDAQCaptureVolume();

    // The table's values: full-scale volts and second-generation gain code.
    static float FullScaleVoltsOfGain(std::uint16_t gain);
    static std::uint16_t GainCodeOfGain(std::uint16_t gain);

    TDAQv1Control m_DAQv1;
    TsDAQv2Control m_DAQv2;

private:
    // Closes the first generation or disconnects the second, whichever is
    // current; the device type stays.
    void CloseCurrent();

    DAQDeviceType m_nDeviceType = DAQ_NONE;
};
