#pragma once
// The environmental sensor modules' library: a hub, function proxies found by
// role, online tests and current values, colour-sensor attributes. The real
// modules' library is not available on Linux; the simulated hub answers when
// the simulated hardware is on, otherwise the hub has no module attached.

#include <string>

namespace platform {

class SensorFunction {
public:
    virtual ~SensorFunction() = default;
    virtual bool isOnline() = 0;
    // Degrees Celsius, percent, hPa, lux or a spectral channel's count.
    virtual double currentValue() = 0;
};

class ColorSensor {
public:
    virtual ~ColorSensor() = default;
    virtual bool isOnline() = 0;
    // "workingMode", "estimationModel", "ledCurrent", "integrationTime".
    virtual bool SetAttribute(const std::string& name, int value) = 0;
};

enum class SensorRole { Humidity, Temperature, Pressure, LightSensor };

// The library's proxies belong to the hub and live until FreeAPI (or the
// hub's end); callers keep plain pointers.
class SensorHub {
public:
    virtual ~SensorHub() = default;
    // 0 on success; otherwise error receives the reason.
    virtual int RegisterHub(const std::string& url, std::string& error) = 0;
    // A proxy exists for any identifier, also with no module attached.
    virtual SensorFunction* FindSensor(SensorRole role, const std::string& identifier) = 0;
    // The first colour sensor attached, null when none.
    virtual ColorSensor* FirstColorSensor() = 0;
    virtual SensorFunction* FindSpectralChannel(const std::string& name) = 0;
    virtual void FreeAPI() = 0;
};

// The hub in force. Window thread (the poll thread only uses proxies).
SensorHub& GetSensorHub();
// Installs hub for tests (null restores the default); the caller keeps it
// alive while installed. Returns the previous override.
SensorHub* SetSensorHub(SensorHub* hub);

}  // namespace platform
