#pragma once
// The first-generation DAQ's vendor library, by what each call does rather
// than by ordinal. Linux has no such library: the simulated first generation
// answers when it is switched on, and otherwise no device is ever found.

#include <cstddef>
#include <cstdint>

namespace platform {

class DAQv1Vendor {
public:
    virtual ~DAQv1Vendor() = default;
    // (#30) Devices with that vendor and product id, at most maxDevices;
    // table (tableBytes long) receives the library's own records.
    virtual int FindDevices(std::uint16_t vendorId, std::uint16_t productId, std::uint8_t* table,
                            std::size_t tableBytes, int maxDevices) = 0;
    // (#50) Selects the device found.
    virtual void SelectDevice(const std::uint8_t* table) = 0;
    // (#60) 188 bytes of device information.
    virtual void GetDeviceInformation(std::uint8_t* info188) = 0;
    // (#74) 0 while the device has not been booted.
    virtual int IsBooted() = 0;
    // (#71)
    virtual void BootDevice(int mode) = 0;
    // (#52)
    virtual void CloseDevice() = 0;
    // (#102) 0 when the device is not present.
    virtual int IsPresent() = 0;
    // (#104) The 16-bit input-setup register.
    virtual std::uint16_t ReadInputSetup() = 0;
    // (#103) Writes the bits of value selected by mask.
    virtual void WriteInputSetup(std::uint16_t mask, std::uint16_t value) = 0;
    // (#66) Vendor transfer; non-zero on success.
    virtual int VendorTransfer(int a, int b, int c, int d, int request, const std::uint8_t* out,
                               int outLength, std::uint8_t* in, int inLength) = 0;
};

// The simulated first generation while the simulated hardware offers one,
// otherwise a library that finds no device. Window thread.
DAQv1Vendor& GetDAQv1Vendor();

// Whether a vendor library answers: only the simulated one does on Linux.
bool IsDAQv1VendorLibraryLoaded();

}  // namespace platform
