#include "platform/SensorModules.h"

#include "platform/SimulatedHardware.h"

#include <atomic>

namespace platform {

namespace {

SimulatedSettings NoModules() {
    SimulatedSettings s;
    s.sensorsAttached = false;
    return s;
}

std::atomic<SensorHub*> g_override{nullptr};

}  // namespace

SensorHub& GetSensorHub() {
    if (SensorHub* hub = g_override.load()) return *hub;
    if (SimulatedHardware* sim = GetSimulatedHardware()) return sim->Sensors();
    // The modules' own library is not available here: a hub with nothing
    // attached, whose proxies are all offline.
    static SimulatedSensorHub empty(NoModules());
    return empty;
}

SensorHub* SetSensorHub(SensorHub* hub) { return g_override.exchange(hub); }

}  // namespace platform
