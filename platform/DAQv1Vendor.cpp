#include "platform/DAQv1Vendor.h"

#include "platform/SimulatedHardware.h"

namespace platform {

namespace {

// No vendor library on Linux: every search finds nothing.
class AbsentDAQv1Vendor final : public DAQv1Vendor {
public:
    int FindDevices(std::uint16_t, std::uint16_t, std::uint8_t*, std::size_t, int) override { return 0; }
    void SelectDevice(const std::uint8_t*) override {}
    void GetDeviceInformation(std::uint8_t*) override {}
    // Non-zero, since 0 would tell a caller that a device is waiting to be booted.
    int IsBooted() override { return 1; }
    void BootDevice(int) override {}
    void CloseDevice() override {}
    int IsPresent() override { return 0; }
    std::uint16_t ReadInputSetup() override { return 0; }
    void WriteInputSetup(std::uint16_t, std::uint16_t) override {}
    // 0 reports failure, and the in buffer is left untouched.
    int VendorTransfer(int, int, int, int, int, const std::uint8_t*, int, std::uint8_t*, int) override { return 0; }
};

}  // namespace

DAQv1Vendor& GetDAQv1Vendor() {
    static AbsentDAQv1Vendor absent;
    // Asked anew on each call, so the result follows whatever GetSimulatedHardware returns then.
    if (SimulatedHardware* sim = GetSimulatedHardware()) return sim->Vendor();
    return absent;
}

bool IsDAQv1VendorLibraryLoaded() { return GetSimulatedHardware() != nullptr; }

}  // namespace platform
