#pragma once
// TDAQv1Control: the first-generation DAQ's control through its vendor
// library (platform::DAQv1Vendor): open with boot, close, input configuration
// (gain and IEPE power in the input-setup register) and EEPROM words. Window
// thread.

#include <cstdint>
#include <vector>

class TDAQv1Control {
public:
    TDAQv1Control();

    // Finds the DAQ (vendor 0x20B1, product 0x2027) and selects it. The first
    // open of the object boots a device that needs it (1500 ms), then closes
    // and opens it again. Nothing when open.
    void Open();
    void Close();
    bool IsOpen() const { return m_bOpen; }

    // code: gain in bits 0-15 (1, 4, 16, 64), IEPE left in bits 16-23, IEPE
    // right in bits 24-31. Writes the register and reads it back; true when
    // the device holds the new value, or without any call when code and flag
    // equal the ones last written.
    bool SetConfiguration(std::int32_t code, std::uint16_t powerDown);
    // Forgets the cached configuration so that the next one is written.
    void InvalidateConfiguration();
    // One word of the serial EEPROM (byte address); word 4 is the serial
    // number.
    bool ReadEEPROMWord(std::uint16_t address, std::uint32_t& word);

    static constexpr std::int32_t kNoConfiguration = 9999;
    static constexpr std::size_t kDeviceTableBytes = 135168;

private:
    bool m_bOpen = false;
    std::vector<std::uint8_t> m_DeviceTable;  // the library's own records
    std::int32_t m_nDeviceCount = 0;
    bool m_bBootDone = false;
    std::int32_t m_nCachedCode = kNoConfiguration;
    std::uint16_t m_nCachedPowerDown = 0;
};
