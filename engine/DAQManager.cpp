/*
 * Routes DAQ requests to the control object of one of two generations, picked by the device type
 * that Connect stores. Detection settles that type, and configuration, voltage and serial number
 * requests then branch on it. With no device the configuration call returns false and the serial
 * number is 0.
 */
#include "engine/DAQManager.h"

#include "engine/SoundPort.h"
#include "platform/SoundDevices.h"
#include "platform/Trace.h"

TDAQManager::~TDAQManager() { CloseCurrent(); }

void TDAQManager::CloseCurrent() {
    if (m_nDeviceType == DAQ_V1) m_DAQv1.Close();
    if (m_nDeviceType == DAQ_V2) m_DAQv2.Disconnect();
}

bool TDAQManager::Connect(DAQDeviceType type) {
    // Stored before opening and kept if a requested generation fails to open, so a later
    // SetInputConfiguration still reaches the first generation's control, which tries to open
    // again.
    m_nDeviceType = type;
    switch (type) {
    case DAQ_V1:
        m_DAQv1.Open();
        return m_DAQv1.IsOpen();
    case DAQ_V2:
        m_DAQv2.Connect();
        return m_DAQv2.IsConnected();
    case DAQ_NONE:
        break;
    }
    m_DAQv1.Open();
    if (m_DAQv1.IsOpen()) {
        m_nDeviceType = DAQ_V1;
        return true;
    }
    if (m_DAQv2.Connect()) {
        m_nDeviceType = DAQ_V2;
        return true;
    }
    m_nDeviceType = DAQ_NONE;
    return false;
}

bool TDAQManager::DetectDevice() {
    // Must come before the type is reset, because CloseCurrent picks the device to close by it.
    CloseCurrent();
    m_nDeviceType = DAQ_NONE;
    return Connect(DAQ_NONE);
}

// The values are 10 V divided by the gain: 10 / 16 = 0.625.
float TDAQManager::FullScaleVoltsOfGain(std::uint16_t gain) {
    switch (gain) {
    case 4: return 2.5f;
    case 16: return 0.625f;
    case 64: return 0.15625f;
    default: return 10.0f;
    }
}

std::uint16_t TDAQManager::GainCodeOfGain(std::uint16_t gain) {
    switch (gain) {
    case 4: return 5;
    case 16: return 3;
    case 64: return 1;
    default: return 7;
    }
}

bool TDAQManager::SetInputConfiguration(std::int32_t code, std::uint16_t powerDown) {
    bool result = false;
    // Unsigned, so that shifting down the top byte brings in no sign bits.
    const auto bits = static_cast<std::uint32_t>(code);
    if (m_nDeviceType == DAQ_V1) {
        result = m_DAQv1.SetConfiguration(code, powerDown);
    } else if (m_nDeviceType == DAQ_V2) {
        // Both channels share one gain. Code 0x00010004 gives gain code 5 twice, 5 for the left
        // IEPE and 1 for the right.
        const std::uint16_t gainCode = GainCodeOfGain(static_cast<std::uint16_t>(bits & 0xFFFF));
        const std::uint16_t iepeLeft = ((bits >> 16) & 0xFF) == 1 ? 5 : 1;
        const std::uint16_t iepeRight = ((bits >> 24) & 0xFF) == 1 ? 5 : 1;
        result = m_DAQv2.SetConfiguration(gainCode, gainCode, iepeLeft, iepeRight);
    } else {
        return false;
    }
    // Runs even when the configuration failed; result still reports that failure.
    SetUltrasonicDAQCaptureVolume();
    return result;
}

void TDAQManager::InvalidateConfiguration() {
    if (m_nDeviceType == DAQ_V1) m_DAQv1.InvalidateConfiguration();
}

float TDAQManager::GetInputFullScaleVolts(std::uint16_t gain, std::uint16_t channel) {
    float volts = FullScaleVoltsOfGain(gain);
    // A factor of 1.02 at gain 4 turns 2.5 V into 2.55 V.
    if (m_nDeviceType == DAQ_V2) volts *= m_DAQv2.GetInputCalibrationValue(gain, channel);
    return volts;
}

std::uint32_t TDAQManager::GetSerialNumber() {
    std::uint32_t word = 0;
    bool ok = false;
    if (m_nDeviceType == DAQ_V1) ok = m_DAQv1.ReadEEPROMWord(4, word);
    else if (m_nDeviceType == DAQ_V2) ok = m_DAQv2.GetEEPROMvalue(4, &word);
    if (!ok || word == 0xFFFFFFFFu) return 0;
    return word;
}

void TDAQManager::SetUltrasonicDAQCaptureVolume() {
    if (m_nDeviceType == DAQ_NONE) return;
    // ALSA card names carry the USB product string.
    platform::SetCaptureVolumeToMaximum(m_nDeviceType == DAQ_V1 ? kUltrasonicDAQv1DeviceName
                                                                : kUltrasonicDAQv2DeviceName);
}
