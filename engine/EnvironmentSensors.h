#pragma once
// TEnvironmentSensors: room temperature, relative humidity, light and a
// 13-channel light spectrum from the USB sensor modules (platform::SensorHub),
// polled on a worker thread about every 300 ms. The window thread reads the
// latest values without a lock.

#include "platform/SensorModules.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class TEnvironmentSensors {
public:
    TEnvironmentSensors();
    // Stops and joins the poll thread.
    ~TEnvironmentSensors();
    TEnvironmentSensors(const TEnvironmentSensors&) = delete;
    TEnvironmentSensors& operator=(const TEnvironmentSensors&) = delete;

    // Registers the "usb" hub and looks up the sensors by role; the colour
    // sensor gets its LED off. False when the hub cannot be registered. Stops
    // a running poll first, since the thread reads the proxies.
    bool InitializeSensors();
    // Degrees F added to every temperature; refused unless |offset| < 10.
    void SetTemperatureOffset(float offsetF);
    bool IsTemperatureSensorOnline();
    bool IsLightSensorOnline();
    bool IsSpectralSensorOnline();

    // Starts the poll thread; nothing while it runs.
    void StartPolling();
    // Stops the poll thread and joins it: when this returns no poll runs.
    void StopPolling();
    // As StopPolling; the frame calls it before it releases the sensor
    // library.
    void Shutdown();
    bool IsPolling() const { return m_bPolling.load(); }

    // Any thread.
    float GetTemperatureF() const { return m_fTemperatureF.load(); }
    float GetHumidity() const { return m_fHumidity.load(); }
    float GetLightLux() const { return m_fLightLux.load(); }
    // 0 outside 0..12.
    float GetSpectralChannelValue(int index) const;
    // " " outside 0..12.
    const char* GetSpectralChannelName(int index) const;

    // One poll cycle without its pauses: temperature and humidity, light,
    // spectrum. The poll thread's work; callers other than the thread use it
    // only while not polling.
    void PollOnce();

private:
    void PollSensors();  // the poll thread
    void ReadTemperatureAndHumidity();
    void ReadLight();
    void ReadSpectrum();
    // Waits ms milliseconds or until polling stops; false when it stopped.
    bool Pause(int ms);

    // Set by the window thread; the poll thread reads it between steps.
    std::atomic<bool> m_bPolling{false};
    // Written by the poll thread, read by any thread; each value whole.
    std::atomic<float> m_fTemperatureF{0.0f};
    std::atomic<float> m_fHumidity{0.0f};
    std::atomic<float> m_fLightLux{0.0f};
    std::array<std::atomic<float>, 13> m_fSpectralValue{};
    char m_szSpectralChannelName[13][80];
    // Set by InitializeSensors on the window thread while no poll runs; the
    // poll thread only uses them (starting the thread publishes them).
    platform::SensorFunction* m_pHumidity = nullptr;
    platform::SensorFunction* m_pTemperature = nullptr;
    platform::SensorFunction* m_pPressure = nullptr;
    platform::SensorFunction* m_pLightSensor = nullptr;
    platform::ColorSensor* m_pColorSensor = nullptr;
    std::array<platform::SensorFunction*, 13> m_pSpectralChannel{};
    // Written by the window thread, read by the poll thread.
    std::atomic<float> m_fTemperatureOffset{0.0f};

    std::thread m_thread;  // started and joined by the window thread
    std::mutex m_pauseMutex;
    std::condition_variable m_pauseWake;
};
