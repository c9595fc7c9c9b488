#pragma once
// The station's alert decision: each stored second of today is compared with
// the bands of channels 0 temperature, 1 humidity, 2 light, 3 noise and
// 4 vibration (5 is never evaluated); a quantity beyond its band for long
// enough inside its daily window posts one AlertRecord.

#include "records/AlertRecord.h"
#include "records/AlertSettings.h"
#include "records/DayHistory.h"

#include <array>
#include <cstdint>
#include <string_view>

// Where an alert goes (the frame's AlertEmailQueue).
class AlertPoster {
public:
    virtual ~AlertPoster() = default;
    virtual void PostAlert(AlertRecord record) = 0;
};

// Every channel's state back to the reset values (start of monitoring).
void ResetAlertStates(std::array<AlertChannelState, kAlertChannels>& states);

// The decision for one second (0..86399; others change nothing) whose record
// is in today's buffer. temperatureUnits is the temperature plot's setting
// (1: the temperature is compared in deg C). Window thread.
void CheckStationAlerts(int second, const HistoryDayBuffer& today,
                        const std::array<AlertChannelConfig, kAlertChannels>& config,
                        std::array<AlertChannelState, kAlertChannels>& state, std::int32_t runningActivities,
                        std::string_view otherLabel, int temperatureUnits, AlertPoster& poster);
