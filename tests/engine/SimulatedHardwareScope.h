/*
 * Each change to the environment goes through Set, which records the old state before overwriting
 * it, so the destructor can undo the changes from last to first. Both ends rebuild the hardware
 * only once the variables are final.
 */
#pragma once
// Switches the simulated hardware on with the given VANTOREL_SIM_* values for
// the life of the object and rebuilds it; restores the environment and the
// hardware at the end.

#include "platform/SimulatedHardware.h"

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace vantorel::test {

class SimulatedHardwareScope {
public:
    SimulatedHardwareScope(std::initializer_list<std::pair<const char*, const char*>> values = {}) {
        Set("VANTOREL_SIMULATED_HARDWARE", "1");
        // Clears values inherited from outside, so a test sees only the ones it passes.
        for (const char* name : {"VANTOREL_SIM_DAQ", "VANTOREL_SIM_MIC_MV", "VANTOREL_SIM_MIC_HZ",
                                 "VANTOREL_SIM_ACCEL_MV", "VANTOREL_SIM_ACCEL_HZ", "VANTOREL_SIM_NOISE_MV",
                                 "VANTOREL_SIM_TEMP_C", "VANTOREL_SIM_RH", "VANTOREL_SIM_LUX", "VANTOREL_SIM_SENSORS"})
            Set(name, nullptr);
        for (const auto& [name, value] : values) Set(name, value);
        platform::ReloadSimulatedHardware();
    }
    ~SimulatedHardwareScope() {
        // A name passed in values is saved twice: with VANTOREL_SIM_DAQ at v1 outside, its entries
        // are v1, then unset. Undoing in reverse ends on v1; forward order would leave it unset.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second.has_value) setenv(it->first.c_str(), it->second.value.c_str(), 1);
            else unsetenv(it->first.c_str());
        }
        platform::ReloadSimulatedHardware();
    }
    SimulatedHardwareScope(const SimulatedHardwareScope&) = delete;
    SimulatedHardwareScope& operator=(const SimulatedHardwareScope&) = delete;

    platform::SimulatedHardware& Hardware() { return *platform::GetSimulatedHardware(); }
    platform::SimulatedDAQ& DAQ(std::size_t index) { return *Hardware().DAQs().at(index); }

private:
    struct Saved {
        bool has_value = false;
        std::string value;
    };
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // Copies the old text before setenv, which may invalidate the pointer from getenv.
        m_saved.emplace_back(name, Saved{old != nullptr, old ? old : ""});
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    std::vector<std::pair<std::string, Saved>> m_saved;
};

}  // namespace vantorel::test
