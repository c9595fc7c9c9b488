/*
 * Opens the first-generation DAQ through the vendor interface, boots it if needed, programs gain
 * and IEPE power, and reads its EEPROM. SetConfiguration opens the device on demand and remembers
 * the last setting that read back correctly, so repeating it costs no register access.
 */
#include "engine/DAQv1Control.h"

#include "platform/DAQv1Vendor.h"
#include "platform/Trace.h"
#include "platform/WindowPost.h"

#include <algorithm>

TDAQv1Control::TDAQv1Control() : m_DeviceTable(kDeviceTableBytes, 0) {}

void TDAQv1Control::Open() {
    if (m_bOpen) return;
    platform::DAQv1Vendor& vendor = platform::GetDAQv1Vendor();
    m_nDeviceCount = vendor.FindDevices(0x20B1, 0x2027, m_DeviceTable.data(), m_DeviceTable.size(), 256);
    if (m_nDeviceCount < 1) {
        std::fill(m_DeviceTable.begin(), m_DeviceTable.end(), 0);
        m_nDeviceCount = 0;
        m_bOpen = false;
        return;
    }
    vendor.SelectDevice(m_DeviceTable.data());
    m_bOpen = true;
    std::uint8_t info[188] = {};
    vendor.GetDeviceInformation(info);
    if (m_bBootDone) return;
    if (vendor.IsBooted() == 0) {
        platform::Trace("AfxBootDevice Starting\n");
        vendor.BootDevice(0);
        platform::Trace("AfxBootDevice Completed\n");
        platform::DeviceSleep(1500);  // the device re-enumerates after its boot
    }
    // Set before the nested Open below, which therefore returns after selecting the device instead
    // of coming back here and recursing without end.
    m_bBootDone = true;
    // Close needs the device count above zero to reach the vendor's close, so the count is cleared
    // only afterwards. The new search then fills an empty table.
    Close();
    std::fill(m_DeviceTable.begin(), m_DeviceTable.end(), 0);
    m_nDeviceCount = 0;
    Open();
}

void TDAQv1Control::Close() {
    if (m_bOpen && m_nDeviceCount > 0) platform::GetDAQv1Vendor().CloseDevice();
    m_bOpen = false;
}

bool TDAQv1Control::SetConfiguration(std::int32_t code, std::uint16_t powerDown) {
    platform::DAQv1Vendor& vendor = platform::GetDAQv1Vendor();
    if (!m_bOpen) Open();
    if (vendor.IsPresent() == 0) Open();
    if (m_nDeviceCount == 0) return false;
    if (code == m_nCachedCode && powerDown == m_nCachedPowerDown) return true;

    const std::uint32_t bits = static_cast<std::uint32_t>(code);
    std::uint16_t value = vendor.ReadInputSetup();
    // Keeps the low byte and rebuilds the high one: left IEPE in bits 8-11, right in bits 12-15.
    // With 0x0034 read and code 0x00010010, the value becomes 0x1534, then 0x1536 once gain 16
    // sets the low two bits to 2.
    value = static_cast<std::uint16_t>(value & 0x00FF);
    value |= static_cast<std::uint16_t>((((bits >> 16) & 0xFF) != 0 ? 5 : 1) << 8);
    value |= static_cast<std::uint16_t>((((bits >> 24) & 0xFF) != 0 ? 5 : 1) << 12);
    int gainBits = -1;
    switch (bits & 0xFFFF) {
    case 1: gainBits = 0; break;
    case 4: gainBits = 1; break;
    case 16: gainBits = 2; break;
    case 64: gainBits = 3; break;
    default: break;  // another gain keeps the device's gain bits
    }
    if (gainBits >= 0) value = static_cast<std::uint16_t>((value & ~0x0003) | gainBits);
    vendor.WriteInputSetup(0xFFFF, value);
    // The cache is updated only after the register reads back as written, so a failed attempt is
    // not mistaken for a programmed setting next time.
    if (vendor.ReadInputSetup() != value) return false;
    m_nCachedCode = code;
    m_nCachedPowerDown = powerDown;
    return true;
}

void TDAQv1Control::InvalidateConfiguration() {
    m_nCachedCode = kNoConfiguration;
    m_nCachedPowerDown = 0;
}

bool TDAQv1Control::ReadEEPROMWord(std::uint16_t address, std::uint32_t& word) {
    // 03 is the serial EEPROM's read command, then the address, low byte first.
    const std::uint8_t out[3] = {0x03, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8)};
    std::uint8_t in[4] = {};
    if (platform::GetDAQv1Vendor().VendorTransfer(2, 0, 0, 3, 25, out, 3, in, 4) == 0) return false;
    // The reply is low byte first: 78 56 34 12 gives 0x12345678. On a failed transfer word keeps
    // its old value.
    word = static_cast<std::uint32_t>(in[0]) | (static_cast<std::uint32_t>(in[1]) << 8) |
           (static_cast<std::uint32_t>(in[2]) << 16) | (static_cast<std::uint32_t>(in[3]) << 24);
    return true;
}
