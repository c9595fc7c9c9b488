/*
 * Looks up USB sensor proxies through the sensor hub and publishes their readings as atomics that
 * other threads can load. InitializeSensors stores the proxies, StartPolling launches the thread,
 * and PollSensors then cycles through the temperature and humidity, light and spectrum reads with
 * an interruptible Pause after each. InitializeSensors has to come before StartPolling, because a
 * read whose main proxy is null returns without publishing. Stopping clears the polling flag,
 * wakes the pause and joins.
 */
#include "engine/EnvironmentSensors.h"

#include "platform/Trace.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// The position here is the channel index used by the getters and the value array, and the text is
// also the key given to FindSpectralChannel.
constexpr const char* kChannelNames[13] = {"F1", "F2", "FZ", "F3", "F4", "FY", "F5",
                                           "FXL", "F6", "F7", "F8", "NIR", "VIS"};
}  // namespace

TEnvironmentSensors::TEnvironmentSensors() {
    for (int i = 0; i < 13; ++i) {
        // strncpy adds no terminator when the source fills the count, so the last byte is set
        // separately.
        std::strncpy(m_szSpectralChannelName[i], kChannelNames[i], sizeof m_szSpectralChannelName[i] - 1);
        m_szSpectralChannelName[i][sizeof m_szSpectralChannelName[i] - 1] = '\0';
    }
    for (auto& value : m_fSpectralValue) value.store(0.0f);
}

TEnvironmentSensors::~TEnvironmentSensors() { StopPolling(); }

bool TEnvironmentSensors::InitializeSensors() {
    StopPolling();
    platform::SensorHub& hub = platform::GetSensorHub();
    std::string error;
    // A failed registration returns before any lookup: the proxies keep their earlier values and
    // polling stays stopped.
    if (hub.RegisterHub("usb", error) != 0) {
        platform::Trace("Failure on RegisterHub()\n");
        return false;
    }
    // An empty module part: any attached module offering the function answers.
    m_pHumidity = hub.FindSensor(platform::SensorRole::Humidity, ".humidity");
    m_pTemperature = hub.FindSensor(platform::SensorRole::Temperature, ".temperature");
    m_pPressure = hub.FindSensor(platform::SensorRole::Pressure, ".pressure");
    m_pLightSensor = hub.FindSensor(platform::SensorRole::LightSensor, ".lightSensor");
    m_pColorSensor = hub.FirstColorSensor();
    if (m_pColorSensor != nullptr) {
        m_pColorSensor->SetAttribute("workingMode", 0);
        m_pColorSensor->SetAttribute("estimationModel", 0);
        m_pColorSensor->SetAttribute("ledCurrent", 0);  // LED off
    }
    for (int i = 0; i < 13; ++i) m_pSpectralChannel[static_cast<std::size_t>(i)] = hub.FindSpectralChannel(kChannelNames[i]);
    return true;
}

void TEnvironmentSensors::SetTemperatureOffset(float offsetF) {
    // The bound is exclusive, so 9.9 is taken and 10 is not; NaN fails the comparison too. A
    // refused value leaves the previous offset in force.
    if (std::fabs(offsetF) < 10.0f) m_fTemperatureOffset = offsetF;
}

bool TEnvironmentSensors::IsTemperatureSensorOnline() { return m_pTemperature != nullptr && m_pTemperature->isOnline(); }
bool TEnvironmentSensors::IsLightSensorOnline() { return m_pLightSensor != nullptr && m_pLightSensor->isOnline(); }
bool TEnvironmentSensors::IsSpectralSensorOnline() { return m_pColorSensor != nullptr && m_pColorSensor->isOnline(); }

void TEnvironmentSensors::StartPolling() {
    if (m_thread.joinable()) return;  // one poll thread at most
    if (m_pColorSensor != nullptr && m_pColorSensor->isOnline()) m_pColorSensor->SetAttribute("integrationTime", 50);
    // Set before the thread exists, since PollSensors would otherwise find false and end at once.
    m_bPolling = true;
    m_thread = std::thread([this] { PollSensors(); });
}

void TEnvironmentSensors::StopPolling() {
    {
        // Clearing the flag under the mutex keeps the change from falling between Pause's test of
        // it and its sleep; the wake-up would then be missed and the join would wait out the
        // pause.
        std::lock_guard lock(m_pauseMutex);
        m_bPolling = false;
    }
    m_pauseWake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

void TEnvironmentSensors::Shutdown() { StopPolling(); }

float TEnvironmentSensors::GetSpectralChannelValue(int index) const {
    if (index < 0 || index > 12) return 0.0f;
    return m_fSpectralValue[static_cast<std::size_t>(index)].load();
}

const char* TEnvironmentSensors::GetSpectralChannelName(int index) const {
    if (index < 0 || index > 12) return " ";
    return m_szSpectralChannelName[index];
}

bool TEnvironmentSensors::Pause(int ms) {
    std::unique_lock lock(m_pauseMutex);
    // The predicate absorbs spurious wake-ups and returns at once if polling has already stopped.
    m_pauseWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return !m_bPolling.load(); });
    return m_bPolling.load();
}

void TEnvironmentSensors::PollSensors() {
    while (m_bPolling.load()) {
        ReadTemperatureAndHumidity();
        if (!Pause(100)) break;
        ReadLight();
        if (!Pause(100)) break;
        ReadSpectrum();
        if (!Pause(100)) break;
    }
}

void TEnvironmentSensors::PollOnce() {
    ReadTemperatureAndHumidity();
    ReadLight();
    ReadSpectrum();
}

void TEnvironmentSensors::ReadTemperatureAndHumidity() {
    if (m_pTemperature == nullptr) return;
    if (!m_pTemperature->isOnline()) {
        m_fTemperatureF = 0.0f;
        m_fHumidity = 0.0f;
        return;
    }
    double t = m_pTemperature->currentValue();
    // An implausible reading is fetched once more, and the second result is used whatever it is.
    if (t < -30.0 || t > 100.0) t = m_pTemperature->currentValue();
    // With 25 degrees C and an offset of 1.5 this gives 45 + 32 + 1.5 = 78.5 F.
    m_fTemperatureF = static_cast<float>(t * 9.0 / 5.0 + 32.0) + m_fTemperatureOffset.load();
    if (m_pHumidity == nullptr) return;
    double h = m_pHumidity->currentValue();
    if (h <= 0.0 || h > 1000.0) h = m_pHumidity->currentValue();
    m_fHumidity = static_cast<float>(h);
}

void TEnvironmentSensors::ReadLight() {
    if (m_pLightSensor == nullptr) return;
    if (!m_pLightSensor->isOnline()) {
        m_fLightLux = 0.0f;
        return;
    }
    double lux = m_pLightSensor->currentValue();
    // Zero counts as implausible, so in full darkness the sensor is read twice.
    if (lux <= 0.0 || lux > 80000.0) lux = m_pLightSensor->currentValue();
    m_fLightLux = static_cast<float>(lux);
}

void TEnvironmentSensors::ReadSpectrum() {
    if (m_pColorSensor == nullptr) return;
    // Asked once per round, so one answer governs all 13 channels.
    const bool online = m_pColorSensor->isOnline();
    for (std::size_t i = 0; i < 13; ++i) {
        platform::SensorFunction* channel = m_pSpectralChannel[i];
        m_fSpectralValue[i] = (online && channel != nullptr) ? static_cast<float>(channel->currentValue()) : 0.0f;
    }
}
