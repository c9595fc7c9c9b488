// The station alert decision as one table of scenarios: each runs a series of
// seconds through CheckStationAlerts and checks the alerts posted.

#include "records/StationAlerts.h"

#include "platform/Clock.h"
#include "tests/records/RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Keeps each posted alert in the order of posting. The table test compares the size before and
// after a call to learn in which second an alert came.
struct Recorder final : AlertPoster {
    void PostAlert(AlertRecord record) override { posted.push_back(record); }
    std::vector<AlertRecord> posted;
};

// Takes the upper threshold before the lower one. By default a single counted second is enough to
// post, 300 seconds of hold-off follow, and the window is the whole day; its stop of 86400 lies
// one past the last second, 86399.
AlertChannelConfig Channel(float max, float min, int duration = 1, int holdOff = 300) {
    AlertChannelConfig c;
    c.Enable = 1;
    c.ActiveStartTime = 0;
    c.ActiveStopTime = 86400;
    c.ThresholdDurationSecs = duration;
    c.ThresholdMax = max;
    c.ThresholdMin = min;
    c.HoldOffSecs = holdOff;
    return c;
}

// One step: seconds from..to (inclusive) with the channel's value set by set.
struct Step {
    int from;
    int to;
    // Called for each second of the step that has a row in the day; it sets one value of that row
    // and leaves the others as MakeDayBuffer made them.
    std::function<void(HistoryRecord&)> set;
    // Last and defaulted to no activity, so that only steps about activities need to name it.
    std::int32_t activities = 0;
};

// One scenario. Only the given channel is configured, and the steps run in the order listed, which
// need not be the order of the day: the cases over midnight go from a late second to an early one.
struct AlertCase {
    const char* name;
    int channel;
    AlertChannelConfig config;
    std::vector<Step> steps;
    // 0 leaves temperatures in Fahrenheit, 1 has them compared in Celsius; the rows themselves
    // always hold Fahrenheit.
    int temperatureUnits;
    // expected: (second of the post, type, count) of each alert
    std::vector<std::tuple<int, int, int>> expected;
};

// These setters capture v by value, because the function they return is stored in the table and
// runs long after the call has ended.
auto Humidity(float v) { return [v](HistoryRecord& r) { r.Rh = v; }; }
auto Noise(float v) { return [v](HistoryRecord& r) { r.Spl = v; }; }
auto TempF(float v) { return [v](HistoryRecord& r) { r.TempF = v; }; }
auto Light(float v) { return [v](HistoryRecord& r) { r.Lux = v; }; }

// Works on a copy, so it can be wrapped around Channel inside a table entry. Both ends belong to
// the window, and a start greater than the stop means a window over midnight: 79200 to 21600
// covers 22:00 to 06:00.
AlertChannelConfig Window(AlertChannelConfig c, int start, int stop) {
    c.ActiveStartTime = start;
    c.ActiveStopTime = stop;
    return c;
}
AlertChannelConfig DuringActivity(AlertChannelConfig c) {
    c.DisableDuringActivity = 1;
    return c;
}

// Googletest finds this through the argument's namespace and prints the case's name in place of
// the struct's raw bytes.
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class StationAlertCases : public ::testing::TestWithParam<AlertCase> {};

TEST_P(StationAlertCases, PostsTheExpectedAlerts) {
    const AlertCase& c = GetParam();
    // Fixes the current time, so that the Time of each alert can be compared exactly.
    const vantorel::test::InstalledClock clock(1714600000);
    auto day = MakeDayBuffer();
    std::array<AlertChannelConfig, kAlertChannels> config{};
    // The other channels keep their default configuration; an alert from one of them would break
    // the expected number.
    config[static_cast<std::size_t>(c.channel)] = c.config;
    std::array<AlertChannelState, kAlertChannels> state{};
    // State is carried from second to second and across steps, so it is reset once per case and
    // not inside the loops.
    ResetAlertStates(state);
    Recorder recorder;
    std::vector<int> postSeconds;
    for (const Step& step : c.steps) {
        for (int s = step.from; s <= step.to; ++s) {
            // Seconds -1 and 86400 have no row to write, but they still go to CheckStationAlerts,
            // which has to ignore them.
            if (s >= 0 && s < kSecondsPerDay) step.set((*day)[static_cast<std::size_t>(s)]);
            const std::size_t before = recorder.posted.size();
            CheckStationAlerts(s, *day, config, state, step.activities, "WEIGH", c.temperatureUnits, recorder);
            // Adds one entry per second, however many alerts that second posted. The entries match
            // recorder.posted by index as long as a second posts one alert at most, and the
            // table's expectations keep to that.
            if (recorder.posted.size() > before) postSeconds.push_back(s);
        }
    }
    // Must stop the test on a mismatch, since the loop below reads both vectors by the index of
    // the expected alert.
    ASSERT_EQ(recorder.posted.size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(postSeconds[i], std::get<0>(c.expected[i])) << i;
        EXPECT_EQ(recorder.posted[i].Type, std::get<1>(c.expected[i])) << i;
        EXPECT_EQ(recorder.posted[i].Count, std::get<2>(c.expected[i])) << i;
        EXPECT_EQ(recorder.posted[i].Status, AlertQueueQueued);
        EXPECT_EQ(recorder.posted[i].Time, 1714600000);
    }
}

// Seconds go on counting during a hold-off. In HoldOffBetweenAlerts second 0 posts with a count of
// 1, seconds 1 to 300 count 300 more, and the next alert comes at second 300 with all of them.
// When an activity covers seconds 1 to 299 instead, the alert at 300 has a count of 1. In Celsius
// 88 °F is 31.1 and above 30, while 30 °F is -1.1 and yet not low under a minimum of 2.
// HighGoesFirstInTheSameSecond sets the maximum below the minimum, so that 25 breaks both.
INSTANTIATE_TEST_SUITE_P(
    Table, StationAlertCases,
    ::testing::Values(
        AlertCase{"EqualToMaxCountsNothing", 1, Channel(70, 30), {{10, 20, Humidity(70.0f)}}, 0, {}},
        AlertCase{"JustAboveMaxPostsAtOnce", 1, Channel(70, 30), {{10, 10, Humidity(70.1f)}}, 0, {{10, 4, 1}}},
        AlertCase{"LowHumidity", 1, Channel(70, 30), {{5, 5, Humidity(29.0f)}}, 0, {{5, 5, 1}}},
        AlertCase{"EqualToMinCountsNothing", 1, Channel(70, 30), {{5, 50, Humidity(30.0f)}}, 0, {}},
        AlertCase{"JustBelowMinPostsAtOnce", 1, Channel(70, 30), {{5, 5, Humidity(29.9f)}}, 0, {{5, 5, 1}}},
        AlertCase{"MissingSensorIsNeverLow", 1, Channel(70, 30), {{5, 50, Humidity(0.0f)}}, 0, {}},
        AlertCase{"JustAboveZeroIsLow", 1, Channel(70, 30), {{5, 5, Humidity(0.1f)}}, 0, {{5, 5, 1}}},
        AlertCase{"LightHasNoLowSide", 2, Channel(325, 100), {{5, 50, Light(50.0f)}}, 0, {}},
        AlertCase{"FreezingCelsiusIsNeverLow", 0, Channel(30, 2), {{5, 50, TempF(30.0f)}}, 1, {}},
        AlertCase{"CelsiusHighTemperature", 0, Channel(30, 2), {{5, 5, TempF(88.0f)}}, 1, {{5, 2, 1}}},
        AlertCase{"FahrenheitLowTemperature", 0, Channel(79, 68), {{5, 5, TempF(60.0f)}}, 0, {{5, 3, 1}}},
        // The next alert needs a counted second at least 300 seconds later.
        AlertCase{"HoldOffBetweenAlerts", 3, Channel(70, 0), {{0, 400, Noise(80.0f)}}, 0, {{0, 8, 1}, {300, 8, 300}}},
        // One hold-off for both sides of a channel, whichever side started it.
        AlertCase{"HighHoldOffHoldsTheLowSide",
                  1,
                  Channel(70, 30),
                  {{0, 0, Humidity(80.0f)}, {1, 400, Humidity(20.0f)}},
                  0,
                  {{0, 4, 1}, {300, 5, 300}}},
        AlertCase{"LowHoldOffHoldsTheHighSide",
                  1,
                  Channel(70, 30),
                  {{0, 0, Humidity(20.0f)}, {1, 400, Humidity(80.0f)}},
                  0,
                  {{0, 5, 1}, {300, 4, 300}}},
        // Both sides counted in one second: the high side goes first and its
        // hold-off holds the low one.
        AlertCase{"HighGoesFirstInTheSameSecond",
                  1,
                  Channel(20, 30),
                  {{0, 300, Humidity(25.0f)}},
                  0,
                  {{0, 4, 1}, {300, 4, 300}}},
        // 30 s above, an hour below, 30 s above: one alert with Count 60.
        AlertCase{"CountsAreCumulative",
                  3,
                  Channel(70, 0, 60),
                  {{100, 129, Noise(80.0f)}, {130, 3729, Noise(50.0f)}, {3730, 3759, Noise(80.0f)}},
                  0,
                  {{3759, 8, 60}}},
        // Without a hold-off every counted second posts: only 01:00:00 does.
        AlertCase{"SingleSecondWindow",
                  3,
                  Window(Channel(70, 0, 1, 0), 3600, 3600),
                  {{3590, 3610, Noise(80.0f)}},
                  0,
                  {{3600, 8, 1}}},
        AlertCase{"WindowEdgesAreInside",
                  3,
                  Window(Channel(70, 0, 1, 0), 3600, 7200),
                  {{3599, 3601, Noise(80.0f)}, {7199, 7201, Noise(80.0f)}},
                  0,
                  {{3600, 8, 1}, {3601, 8, 1}, {7199, 8, 1}, {7200, 8, 1}}},
        AlertCase{"DefaultWindowHoldsTheFirstAndLastSecond",
                  3,
                  Channel(70, 0, 1, 0),
                  {{0, 0, Noise(80.0f)}, {86399, 86399, Noise(80.0f)}},
                  0,
                  {{0, 8, 1}, {86399, 8, 1}}},
        AlertCase{"WindowOverMidnightEdges",
                  3,
                  Window(Channel(70, 0, 1, 0), 79200, 21600),
                  {{79199, 79200, Noise(80.0f)}, {21600, 21601, Noise(80.0f)}},
                  0,
                  {{79200, 8, 1}, {21600, 8, 1}}},
        AlertCase{"WindowOverMidnightOutsideAtNoon",
                  3,
                  Window(Channel(70, 0), 79200, 21600),
                  {{43200, 43210, Noise(80.0f)}},
                  0,
                  {}},
        AlertCase{"WindowOverMidnightInsideLateAndEarly",
                  3,
                  Window(Channel(70, 0, 1, 0), 79200, 21600),
                  {{84600, 84600, Noise(80.0f)}, {18000, 18000, Noise(80.0f)}},
                  0,
                  {{84600, 8, 1}, {18000, 8, 1}}},
        // Disabled during activities: nothing counts, but the hold-off runs down.
        AlertCase{"ActivityStopsCountingNotHoldOff",
                  3,
                  DuringActivity(Channel(70, 0)),
                  {{0, 0, Noise(80.0f)}, {1, 299, Noise(80.0f), 1}, {300, 300, Noise(80.0f)}},
                  0,
                  {{0, 8, 1}, {300, 8, 1}}},
        AlertCase{"OutOfRangeSecondsChangeNothing",
                  3,
                  Channel(70, 0),
                  {{-1, -1, Noise(80.0f)}, {86400, 86400, Noise(80.0f)}},
                  0,
                  {}},
        AlertCase{"ChannelFiveIsNeverEvaluated", 5, Channel(-1000, -2000), {{0, 10, Noise(80.0f)}}, 0, {}}),
    [](const auto& param) { return std::string(param.param.name); });

// Calls the check once and looks at the whole record and at the state left behind, which the table
// above does not do.
TEST(StationAlerts, RecordCarriesTheSecondsValuesAndActivities) {
    const vantorel::test::InstalledClock clock(1714600000);
    auto day = MakeDayBuffer();
    (*day)[9] = HistoryRecord{81.5f, 2.25f, 77.0f, 45.0f, 300.0f, 1, 3.0f};
    std::array<AlertChannelConfig, kAlertChannels> config{};
    // Has no DisableDuringActivity, so it posts in spite of the activity, and the record still
    // carries the activity bits.
    config[3] = Channel(70, 0);
    // Would post too if the activity did not hold it back: 77 °F is (77 - 32) * 5 / 9 = 25 °C,
    // over the threshold of 20. This makes the single alert below prove that the switch works per
    // channel.
    config[0] = DuringActivity(Channel(20, 2));  // Celsius: 25 is above
    // Used as constructed, without ResetAlertStates, so fresh states must be ready for a first
    // second.
    std::array<AlertChannelState, kAlertChannels> state{};
    Recorder recorder;
    CheckStationAlerts(9, *day, config, state, 0x21, "A LONG OTHER LABEL", 1, recorder);
    ASSERT_EQ(recorder.posted.size(), 1u);  // temperature is off during the activity
    const AlertRecord& a = recorder.posted[0];
    EXPECT_EQ(a.Type, AlertTypeHighNoise);
    EXPECT_FLOAT_EQ(a.Threshold, 70.0f);
    // With one counted second, the highest value reached is that second's own sound level.
    EXPECT_FLOAT_EQ(a.MaxReached, 81.5f);
    EXPECT_FLOAT_EQ(a.MinReached, 0.0f);
    // The record carries the temperature in the chosen unit, here Celsius, not the row's 77 °F.
    EXPECT_FLOAT_EQ(a.Temperature, 25.0f);
    EXPECT_FLOAT_EQ(a.Vibration, 2.25f);
    EXPECT_EQ(a.Activities, 0x21);
    // The label has 18 characters; 15 are kept and the sixteenth place holds the terminator.
    EXPECT_EQ(std::string(a.OtherLabel, 15), "A LONG OTHER LA");
    EXPECT_EQ(a.OtherLabel[15], '\0');
    // Posting starts the channel afresh: the count returns to 0 and the highest value to -999,
    // below real readings, so that the next second sets it anew.
    EXPECT_EQ(state[3].HighCount, 0);
    // The second that posts does not use up any of the hold-off. The full 300 run down over the
    // seconds after it, which is why the table expects alerts at 0 and 300 and not at 299.
    EXPECT_EQ(state[3].HoldOffLeft, 300);
    EXPECT_FLOAT_EQ(state[3].MaxReached, -999.0f);
}

}  // namespace
