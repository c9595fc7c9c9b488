#pragma once
// The Device page of the Processing Settings sheet without its window: the
// device type, the ultrasonic DAQ's voltage range, IEPE power and low-power
// mode, the autostart flag, the status lines of the DAQ that is selected, and
// the detection of the hardware. The page refuses nothing. Window thread.

#include "framecore/MainFrameState.h"
#include "framecore/ProcessingSettingsCopies.h"

#include <array>
#include <cstdint>
#include <string>

class TDAQManager;

inline constexpr const char* kDeviceCaption = "Vantorel";
inline constexpr const char* kNoHardwareDetected =
    "No Data Acquisition Hardware was detected.  Please check the USB connection.";
inline constexpr const char* kBothHardwareDetected = "Both types of Data Acquisition Hardware were detected.";

struct VoltageRangeItem {
    const char* text;
    std::uint16_t gain;  // the item's data
};
// List 1317.
inline constexpr std::array<VoltageRangeItem, 4> kVoltageRangeItems = {{
    {"+/-10 Volts (17 dBVrms)", 1},
    {"+/-2.5 Volts (5 dBVrms)", 4},
    {"+/-625 mVolts (53 dBmVrms) - Recommended", 16},
    {"+/-156 mVolts (41 dBmVrms)", 64},
}};

// What the page's controls hold.
struct DeviceFields {
    int DeviceType = 0;     // radio 2409 (0, ultrasonic DAQ) or 2410 (1, acoustic DAQ)
    int VoltageRange = 0;   // list 1317
    bool IEPELeft = false;  // check box 2156
    bool IEPERight = false; // 2157
    bool PowerDown = false; // 2313
    bool Autostart = false; // 2314
};

// A gain code without an item shows item 0.
DeviceFields FillDeviceFields(std::int32_t inputDeviceType, const DAQInputSettings& daq, std::uint8_t autostart);

// The status line 2278 and the serial-number line 2277, and whether the
// ultrasonic-only controls (2277, 2275, 1317, 2276, 2156, 2157, 2313) show.
struct DeviceStatus {
    std::string Status;
    std::string SerialNumber;
    bool UltrasonicControlsShown = false;
};
// manager may be null (no DAQ manager: generation unknown, serial 0).
DeviceStatus GetDeviceStatus(int deviceType, const DAQDeviceFinders& finders, TDAQManager* manager);

// "Detect...": detects the DAQ again and waits 1500 ms, then selects the
// kind that is there (a message when neither or both are). The caller shows
// the wait cursor and then updates the status.
void DetectDAQHardware(TDAQManager* manager, const DAQDeviceFinders& finders, DeviceFields& fields);

// The page's timer 105 after a device change: waits 500 ms and detects the
// DAQ again; the caller then updates the status.
void RedetectDAQAfterDeviceChange(TDAQManager* manager);

// OK (and leaving the page); always accepts. The gain, IEPE and low-power
// values are stored only for the ultrasonic DAQ.
bool ValidateDevicePage(const DeviceFields& fields, std::int32_t& inputDeviceType, DAQInputSettings& daq,
                        std::uint8_t& autostart);

// "&Defaults" changes the controls only: the recommended range, all four
// boxes ticked; the device type stays.
void SetDevicePageDefaults(DeviceFields& fields);
