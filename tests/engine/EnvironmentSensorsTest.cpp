// The environmental sensor poll against the simulated hub.
#include "engine/EnvironmentSensors.h"
#include "platform/SimulatedHardware.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Fixture for the polling tests. The constructor installs the simulated hub as the process-wide
// sensor hub and keeps the one it displaced, and the destructor puts that one back. No test body
// calls InitializeSensors for another, so each one starts by asserting it itself. The simulated
// hub stays alive for as long as m_sensors does, because members are destroyed in reverse order of
// declaration.
class EnvironmentSensorsTest : public ::testing::Test {
protected:
    EnvironmentSensorsTest() : m_hub(Settings()) { m_previous = platform::SetSensorHub(&m_hub); }
    ~EnvironmentSensorsTest() override { platform::SetSensorHub(m_previous); }

    // The temperature is picked so that its Fahrenheit value is exact in a float: 22.5 * 9 / 5 +
    // 32 = 72.5. The expected values in the tests below build on that number.
    static platform::SimulatedSettings Settings() {
        platform::SimulatedSettings s;
        s.temperatureC = 22.5;
        s.humidityPercent = 45.0;
        s.lightLux = 300.0;
        return s;
    }

    platform::SimulatedSensorHub m_hub;
    platform::SensorHub* m_previous = nullptr;
    TEnvironmentSensors m_sensors;  // after the hub: stopped before it goes
};

// The order of the lookups is fixed here: the hub is registered first, then the four sensors are
// found, and a spectral channel lookup comes last.
TEST_F(EnvironmentSensorsTest, InitialisationLooksUpEverySensorAndTurnsTheLEDOff) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    const auto calls = m_hub.Calls();
    // This must be an assertion that stops the test, since the lines below index the log up to
    // entry 4 and take its last entry.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_EQ(calls[0], "RegisterHub usb");
    EXPECT_EQ(calls[1], "FindSensor .humidity");
    EXPECT_EQ(calls[2], "FindSensor .temperature");
    EXPECT_EQ(calls[3], "FindSensor .pressure");
    EXPECT_EQ(calls[4], "FindSensor .lightSensor");
    EXPECT_EQ(calls.back(), "FindSpectralChannel VIS");
    // The whole list is compared, so an additional attribute, or the same ones set in another
    // order, fails as well.
    EXPECT_EQ(m_hub.Color().Attributes(),
              (std::vector<std::pair<std::string, int>>{{"workingMode", 0}, {"estimationModel", 0}, {"ledCurrent", 0}}));
    EXPECT_TRUE(m_sensors.IsTemperatureSensorOnline());
    EXPECT_TRUE(m_sensors.IsLightSensorOnline());
    EXPECT_TRUE(m_sensors.IsSpectralSensorOnline());
}

TEST_F(EnvironmentSensorsTest, ReadingsAreConvertedAndOffsetWithinTenDegrees) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    m_sensors.SetTemperatureOffset(-1.5f);
    // The setter leaves the old offset in place when it refuses a value, so the poll gives 72.5 -
    // 1.5 = 71.0 and neither 72.5 nor 84.5.
    m_sensors.SetTemperatureOffset(12.0f);  // refused: the -1.5 stays
    m_sensors.PollOnce();
    EXPECT_FLOAT_EQ(m_sensors.GetTemperatureF(), 71.0f);
    EXPECT_FLOAT_EQ(m_sensors.GetHumidity(), 45.0f);
    EXPECT_FLOAT_EQ(m_sensors.GetLightLux(), 300.0f);
    EXPECT_FLOAT_EQ(m_sensors.GetSpectralChannelValue(12), 2500.0f);
    m_sensors.SetTemperatureOffset(-9.9f);
    m_sensors.PollOnce();
    // The sum is formed in float, as 72.5f - 9.9f, so the expected value is rounded in the same
    // way as a float result.
    EXPECT_FLOAT_EQ(m_sensors.GetTemperatureF(), static_cast<float>(72.5) + -9.9f);
    // Channel 12 above is valid, so 13 is the first index past the end. An index outside the range
    // gives 0 as a value and a single space as a name, not a null pointer.
    EXPECT_EQ(m_sensors.GetSpectralChannelValue(13), 0.0f);
    EXPECT_EQ(m_sensors.GetSpectralChannelValue(-1), 0.0f);
    EXPECT_STREQ(m_sensors.GetSpectralChannelName(13), " ");
    EXPECT_STREQ(m_sensors.GetSpectralChannelName(7), "FXL");
}

// Both limits are exclusive. The accepted cases are the floats right next to 10 and -10 on the
// side of zero, so a comparison that let the limit itself through would be caught.
TEST_F(EnvironmentSensorsTest, AnOffsetIsTakenOnlyBelowTenDegreesEitherWay) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    const struct {
        float offsetF;
        bool taken;
    } cases[] = {
        {std::nextafter(10.0f, 0.0f), true},
        {10.0f, false},
        {-10.0f, false},
        {std::nextafter(-10.0f, 0.0f), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsetF);
        // Starts each case from a known accepted offset. A refused value then reads as 72.5 + 1.0
        // = 73.5, whatever the case before it left behind.
        m_sensors.SetTemperatureOffset(1.0f);
        m_sensors.SetTemperatureOffset(c.offsetF);
        m_sensors.PollOnce();
        EXPECT_EQ(m_sensors.GetTemperatureF(), static_cast<float>(72.5) + (c.taken ? c.offsetF : 1.0f));
    }
}

// A poll reads a sensor a second time when the first value is implausible, and takes the second
// value without judging it again. So 150 then 20 gives 68 F, while -31 twice is kept and gives
// -23.8 F. The limits themselves, -30 degrees and 1000 for humidity, pass at the first read, but a
// humidity or light level of 0 does not.
TEST_F(EnvironmentSensorsTest, ImplausibleReadingsAreReadOnceMoreAndTheSecondIsKept) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    struct Case {
        platform::SensorRole role;
        std::vector<double> readings;
        int reads;
    };
    const Case cases[] = {
        {platform::SensorRole::Temperature, {150.0, 20.0}, 2},
        {platform::SensorRole::Temperature, {-31.0, -31.0}, 2},
        {platform::SensorRole::Temperature, {-30.0}, 1},
        {platform::SensorRole::Humidity, {0.0, 0.0}, 2},
        {platform::SensorRole::Humidity, {1000.5, 50.0}, 2},
        {platform::SensorRole::Humidity, {1000.0}, 1},
        {platform::SensorRole::LightSensor, {0.0, 0.0}, 2},
        {platform::SensorRole::LightSensor, {80001.0, 5.0}, 2},
    };
    for (const Case& c : cases) {
        platform::SimulatedSensor& sensor = m_hub.Sensor(c.role);
        // Reads() keeps counting across the cases, so only the difference belongs to this poll.
        const int before = sensor.Reads();
        sensor.QueueReadings(c.readings);
        m_sensors.PollOnce();
        EXPECT_EQ(sensor.Reads() - before, c.reads) << c.readings.front();
        const double last = c.readings.back();
        // No offset is set in this test, so the expected temperature is the plain conversion of
        // the last queued value.
        if (c.role == platform::SensorRole::Temperature)
            EXPECT_FLOAT_EQ(m_sensors.GetTemperatureF(), static_cast<float>(last * 9.0 / 5.0 + 32.0));
        else if (c.role == platform::SensorRole::Humidity)
            EXPECT_FLOAT_EQ(m_sensors.GetHumidity(), static_cast<float>(last));
        else
            EXPECT_FLOAT_EQ(m_sensors.GetLightLux(), static_cast<float>(last));
    }
}

TEST_F(EnvironmentSensorsTest, OfflineModulesReadAsZero) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    // Fills the readings with non-zero values first, so the zeros checked below show that the
    // second poll cleared them.
    m_sensors.PollOnce();
    m_hub.Sensor(platform::SensorRole::Temperature).SetOnline(false);
    m_hub.Sensor(platform::SensorRole::LightSensor).SetOnline(false);
    m_hub.Color().SetOnline(false);
    m_sensors.PollOnce();
    EXPECT_EQ(m_sensors.GetTemperatureF(), 0.0f);
    // Humidity must drop to zero too, although only the temperature, light and colour modules were
    // switched off.
    EXPECT_EQ(m_sensors.GetHumidity(), 0.0f);
    EXPECT_EQ(m_sensors.GetLightLux(), 0.0f);
    EXPECT_EQ(m_sensors.GetSpectralChannelValue(0), 0.0f);
    EXPECT_FALSE(m_sensors.IsTemperatureSensorOnline());
}

// Written without the fixture because it needs a hub with nothing attached. The inner block
// destroys both sensor objects while the local hub is still installed and alive.
TEST(EnvironmentSensorsHub, NoModulesStillInitialisesAndAFailedHubSetsNothingUp) {
    platform::SimulatedSettings unplugged;
    unplugged.sensorsAttached = false;
    platform::SimulatedSensorHub hub(unplugged);
    platform::SensorHub* previous = platform::SetSensorHub(&hub);
    {
        TEnvironmentSensors sensors;
        EXPECT_TRUE(sensors.InitializeSensors());
        EXPECT_FALSE(sensors.IsTemperatureSensorOnline());
        EXPECT_FALSE(sensors.IsLightSensorOnline());
        EXPECT_FALSE(sensors.IsSpectralSensorOnline());
        sensors.PollOnce();
        EXPECT_EQ(sensors.GetTemperatureF(), 0.0f);

        TEnvironmentSensors refused;
        // Set only after the first object has initialised, so the failure affects the second one
        // alone.
        hub.SetRegisterFails(true);
        EXPECT_FALSE(refused.InitializeSensors());
        EXPECT_FALSE(refused.IsTemperatureSensorOnline());
    }
    platform::SetSensorHub(previous);
}

TEST_F(EnvironmentSensorsTest, StopJoinsThePollAndQuickRestartsNeverRunTwo) {
    ASSERT_TRUE(m_sensors.InitializeSensors());
    for (int i = 0; i < 20; ++i) {
        m_sensors.StartPolling();
        // A second start while the poll is running must not add a thread that the single stop
        // below would leave behind.
        m_sensors.StartPolling();
        m_sensors.StopPolling();
        EXPECT_FALSE(m_sensors.IsPolling());
    }
    platform::SimulatedSensor& temperature = m_hub.Sensor(platform::SensorRole::Temperature);
    m_sensors.StartPolling();
    while (temperature.Reads() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_sensors.Shutdown();
    // Taken after Shutdown has returned, so any later increase could only come from a thread that
    // is still polling.
    const int reads = temperature.Reads();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(temperature.Reads(), reads);  // nothing polls after the join
    // The last reading outlives the shutdown; stopping does not reset it to zero.
    EXPECT_FLOAT_EQ(m_sensors.GetTemperatureF(), 72.5f);
    EXPECT_EQ(m_hub.Color().Attributes().back(), (std::pair<std::string, int>{"integrationTime", 50}));
}

}  // namespace
