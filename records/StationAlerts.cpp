/*
 * Decides, second by second, whether a station reading has been out of its band long enough to
 * post an alert. One call takes one second's record, and for each enabled channel runs down the
 * hold-off, applies the activity and window conditions, then counts seconds above or below the
 * thresholds. The counts, extremes and hold-off live in the caller's state array, so the same
 * array must come back with each call. Hold-off and duration are measured in calls, which makes
 * them seconds only at one call per second.
 */
#include "records/StationAlerts.h"

#include "engine/CalibrationRecord.h"
#include "platform/Clock.h"
#include "platform/Trace.h"

#include <algorithm>

namespace {

constexpr int kEvaluatedChannels = 5;
// Both tables are indexed by channel number, in the same order as the values array in
// CheckStationAlerts.
constexpr std::int16_t kHighType[kEvaluatedChannels] = {AlertTypeHighTemperature, AlertTypeHighHumidity,
                                                        AlertTypeHighLight, AlertTypeHighNoise,
                                                        AlertTypeHighVibration};
constexpr std::int16_t kLowType[2] = {AlertTypeLowTemperature, AlertTypeLowHumidity};

// Both ends belong to the window. With a start of 79200 and a stop of 21600, second 82800 is
// inside and 43200 is outside.
bool InsideWindow(const AlertChannelConfig& config, int second) {
    if (config.ActiveStartTime <= config.ActiveStopTime) {
        return config.ActiveStartTime <= second && second <= config.ActiveStopTime;
    }
    return second >= config.ActiveStartTime || second <= config.ActiveStopTime;  // over midnight
}

}  // namespace

void ResetAlertStates(std::array<AlertChannelState, kAlertChannels>& states) { states.fill(AlertChannelState{}); }

void CheckStationAlerts(int second, const HistoryDayBuffer& today,
                        const std::array<AlertChannelConfig, kAlertChannels>& config,
                        std::array<AlertChannelState, kAlertChannels>& state, std::int32_t runningActivities,
                        std::string_view otherLabel, int temperatureUnits, AlertPoster& poster) {
    if (second < 0 || second > kSecondsPerDay - 1) return;
    // Alerts carry the clock time of this call, not a time worked out from second.
    const std::int64_t now = platform::CurrentTime();
    const HistoryRecord& record = today[static_cast<std::size_t>(second)];
    const float temperature = ShownTemperature(record.TempF, temperatureUnits);
    const float values[kEvaluatedChannels] = {temperature, record.Rh, record.Lux, record.Spl, record.VibMilliG};

    auto post = [&](int channel, std::int16_t type, float threshold, float maxReached, float minReached,
                    std::int32_t count) {
        AlertRecord alert;
        alert.Type = type;
        alert.Time = now;
        alert.Threshold = threshold;
        alert.MaxReached = maxReached;
        alert.MinReached = minReached;
        alert.Count = count;
        alert.Status = AlertQueueQueued;
        alert.Temperature = values[0];
        alert.Humidity = values[1];
        alert.Light = values[2];
        alert.Spl = values[3];
        alert.Vibration = values[4];
        alert.Activities = config[static_cast<std::size_t>(channel)].DisableDuringActivity ? 0 : runningActivities;
        SetFieldText(alert.OtherLabel, otherLabel);
        platform::Trace("Posting Alert Email\n");
        poster.PostAlert(alert);
    };

    for (int c = 0; c < kEvaluatedChannels; ++c) {
        const AlertChannelConfig& cfg = config[static_cast<std::size_t>(c)];
        AlertChannelState& st = state[static_cast<std::size_t>(c)];
        if (!cfg.Enable) continue;
        // The hold-off runs down in every enabled second, inside the window
        // or not, during activities too.
        st.HoldOffLeft = std::max(st.HoldOffLeft - 1, 0);
        // A skipped second leaves counts and extremes as they were, so counting resumes from there
        // later.
        if ((cfg.DisableDuringActivity && runningActivities != 0) || !InsideWindow(cfg, second)) continue;
        const float value = values[c];

        // Counts are cumulative: a second back inside the band resets nothing.
        if (value > cfg.ThresholdMax) {
            ++st.HighCount;
            st.MaxReached = std::max(st.MaxReached, value);
            // HighCount keeps growing during the hold-off, so the first high second after it ends
            // can post at once. With HoldOffSecs at 60, the next post can come 60 enabled seconds
            // later at the earliest.
            if (st.HighCount >= cfg.ThresholdDurationSecs && st.HoldOffLeft <= 0) {
                post(c, kHighType[c], cfg.ThresholdMax, st.MaxReached, 0.0f, st.HighCount);
                // Starts far below ordinary readings so that the next high value replaces it.
                st.MaxReached = -999.0f;
                st.HighCount = 0;
                st.HoldOffLeft = cfg.HoldOffSecs;
            }
        }
        // A missing sensor reads 0, so only values above 0 count as low.
        if (c < 2 && value < cfg.ThresholdMin && value > 0.0f) {
            ++st.LowCount;
            st.MinReached = std::min(st.MinReached, value);
            // High and low alerts of a channel share one hold-off, so a post for either side
            // delays both.
            if (st.LowCount >= cfg.ThresholdDurationSecs && st.HoldOffLeft <= 0) {
                post(c, kLowType[c], cfg.ThresholdMin, 0.0f, st.MinReached, st.LowCount);
                st.LowCount = 0;
                st.MinReached = 999.0f;
                st.HoldOffLeft = cfg.HoldOffSecs;
            }
        }
    }
}
