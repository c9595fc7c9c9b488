/*
 * Converts between the stored input settings and the page's fields, and finds out which DAQ is
 * connected. FillDeviceFields and ValidateDevicePage are the two directions, with the gain code
 * turned into a list index and back. Presence comes from the finder callbacks, generation and
 * serial number from the manager. Detection changes at most the device type, so the caller has to
 * ask GetDeviceStatus again afterwards.
 */
#include "framecore/DevicePage.h"

#include "engine/DAQManager.h"
#include "platform/MessageBox.h"
#include "platform/SoundDevices.h"
#include "platform/Text.h"
#include "platform/WindowPost.h"

namespace {

// Device indexes start at 0 and -1 means none; a finder that was not set counts as nothing found.
bool Found(const std::function<int()>& finder) { return finder && finder() >= 0; }

// Detects the DAQ again; cards plugged in since the last look are listed
// only after the sound devices are rescanned, which the backend refuses
// while a stream is open (a calibration run), so an open port is never torn
// down.
void Redetect(TDAQManager* manager) {
    // Without a manager the sound devices are still rescanned.
    if (manager) manager->DetectDevice();
    platform::GetSoundBackend().Refresh();
}

}  // namespace

DeviceFields FillDeviceFields(std::int32_t inputDeviceType, const DAQInputSettings& daq, std::uint8_t autostart) {
    DeviceFields fields;
    // Any stored value other than 1 selects the ultrasonic DAQ.
    fields.DeviceType = inputDeviceType == 1 ? 1 : 0;
    fields.VoltageRange = 0;
    for (std::size_t item = 0; item < kVoltageRangeItems.size(); ++item)
        if (kVoltageRangeItems[item].gain == daq.Gain) fields.VoltageRange = static_cast<int>(item);
    fields.IEPELeft = daq.IEPELeft != 0;
    fields.IEPERight = daq.IEPERight != 0;
    fields.PowerDown = daq.PowerDown != 0;
    fields.Autostart = autostart != 0;
    return fields;
}

DeviceStatus GetDeviceStatus(int deviceType, const DAQDeviceFinders& finders, TDAQManager* manager) {
    DeviceStatus status;
    if (deviceType == 0) {
        if (Found(finders.FindDAQAsioDriver)) {
            // This text stays when there is no manager or it reports neither version.
            status.Status = "Device Status: Ultrasonic DAQ Version not connected";
            const DAQDeviceType generation = manager ? manager->GetDeviceType() : DAQ_NONE;
            if (generation == DAQ_V1) status.Status = "Device Status: Ultrasonic DAQ Version 1 connected";
            if (generation == DAQ_V2) status.Status = "Device Status: Ultrasonic DAQ Version 2 connected";
            const std::uint32_t serial = manager ? manager->GetSerialNumber() : 0;
            // Serial number 0 stands for an unknown one and is shown as N/A.
            status.SerialNumber =
                serial == 0 ? std::string("DAQ Serial Number: N/A") : platform::Format("DAQ Serial Number: %u", serial);
            status.UltrasonicControlsShown = true;
        } else {
            status.Status = "Device Status: Ultrasonic DAQ is NOT connected";
        }
    } else {
        // For the acoustic DAQ the serial number stays empty and the ultrasonic controls stay
        // hidden.
        status.Status = Found(finders.FindDAQWaveInDevice) ? "Device Status: Acoustic DAQ connected"
                                                           : "Device Status: Acoustic DAQ is NOT connected";
    }
    return status;
}

void DetectDAQHardware(TDAQManager* manager, const DAQDeviceFinders& finders, DeviceFields& fields) {
    Redetect(manager);
    platform::DeviceSleep(1500);
    // Both finders are asked only after the rescan and the wait, so that they see the renewed
    // device list.
    const bool ultrasonic = Found(finders.FindDAQAsioDriver);
    const bool acoustic = Found(finders.FindDAQWaveInDevice);
    if (!ultrasonic && !acoustic) {
        platform::ShowMessageBox(kNoHardwareDetected, kDeviceCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    } else if (ultrasonic && acoustic) {
        // With both kinds present the device type is left as it is and the choice stays with the
        // user.
        platform::ShowMessageBox(kBothHardwareDetected, kDeviceCaption, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
    } else {
        // Exactly one kind was found here, so acoustic alone decides.
        fields.DeviceType = acoustic ? 1 : 0;
    }
}

void RedetectDAQAfterDeviceChange(TDAQManager* manager) {
    // The wait comes before the detection here, unlike in DetectDAQHardware, since the devices
    // have only just changed.
    platform::DeviceSleep(500);
    Redetect(manager);
}

bool ValidateDevicePage(const DeviceFields& fields, std::int32_t& inputDeviceType, DAQInputSettings& daq,
                        std::uint8_t& autostart) {
    inputDeviceType = fields.DeviceType == 1 ? 1 : 0;
    autostart = fields.Autostart ? 1 : 0;
    if (inputDeviceType == 0) {
        // Index 2 stores gain 16; an index outside the list keeps the old gain. The test for a
        // negative index has to precede the cast, which would turn -1 into a huge unsigned number.
        if (fields.VoltageRange >= 0 && fields.VoltageRange < static_cast<int>(kVoltageRangeItems.size()))
            daq.Gain = kVoltageRangeItems[static_cast<std::size_t>(fields.VoltageRange)].gain;
        daq.IEPELeft = fields.IEPELeft ? 1 : 0;
        daq.IEPERight = fields.IEPERight ? 1 : 0;
        daq.PowerDown = fields.PowerDown ? 1 : 0;
    }
    return true;
}

void SetDevicePageDefaults(DeviceFields& fields) {
    // Index 2 is the item marked as recommended, gain 16; reordering kVoltageRangeItems means
    // changing this number too.
    fields.VoltageRange = 2;
    fields.IEPELeft = fields.IEPERight = fields.PowerDown = fields.Autostart = true;
}
