#pragma once
// Settings and running state of the station's alerts, the e-mail recipients,
// and the Station Viewer's composite alerts.

#include <array>
#include <cstdint>
#include <string>

// Alert channels: 0 temperature, 1 humidity, 2 light, 3 noise, 4 vibration,
// 5 not evaluated.
inline constexpr int kAlertChannels = 6;

// One channel's alert settings ([Alert_0] to [Alert_5]).
struct AlertChannelConfig {
    std::uint8_t Enable = 0;
    std::int32_t ActiveStartTime = 0;        // second of the day
    std::int32_t ActiveStopTime = 0;         // second of the day, inclusive; 86400 allowed
    std::int32_t ThresholdDurationSecs = 0;  // counted seconds needed for an alert
    float ThresholdMax = 0.0f;               // in the unit of the channel's value
    float ThresholdMin = 0.0f;               // used by channels 0 and 1 only
    std::int32_t HoldOffSecs = 0;            // no further alert of the channel for this long
    std::uint8_t DisableDuringActivity = 0;

    bool operator==(const AlertChannelConfig&) const = default;
};

// One channel's running alert state; not saved.
struct AlertChannelState {
    float MaxReached = -999.0f;
    float MinReached = 999.0f;
    std::int32_t HighCount = 0;
    std::int32_t LowCount = 0;
    std::int32_t HoldOffLeft = 0;

    bool operator==(const AlertChannelState&) const = default;
};

// The e-mail error log's name; it lies in the Log folder.
inline constexpr const char* kEmailAlertErrorLogName = "Email Alert Error Log.txt";

// The e-mail recipients ([AlertAddress]) and the error log.
struct EmailAlertSettings {
    std::array<std::string, 10> ToAddress;  // one address each, at most 259 characters; empty ones are skipped
    std::array<std::string, 10> CcAddress;
    std::string ErrorLogPath;  // "Email Alert Error Log.txt" in the Log folder

    bool operator==(const EmailAlertSettings&) const = default;
};

// One station of a composite alert.
struct CompositeStationSettings {
    std::uint8_t Enable = 0;
    std::int32_t StationID = 0;
    float Threshold = 0.0f;  // dB or milli-g, by the alert type
    // run state, not stored
    std::int32_t MissingCount = 0;
    std::int32_t LastMissingErrorTime = 0;  // second of the day
    std::int32_t StaleCount = 0;
    std::int32_t LastStaleErrorTime = 0;  // second of the day

    bool operator==(const CompositeStationSettings&) const = default;
};

// The Station Viewer's composite alerts ([CompositeAlerts],
// [CompositeMasterStation], [CompositeSubStation_0] to _7).
struct CompositeAlertSettings {
    std::uint8_t Enable = 0;
    std::int32_t IntervalMinutes = 0;  // period of the composite alert timer; not stored
    std::int32_t ActiveStartTime = 0;
    std::int32_t ActiveStopTime = 0;
    std::uint8_t DisableDuringActivity = 0;
    std::int32_t RequiredSecondaryStations = 0;  // not stored
    std::int32_t HoldOffSecs = 0;
    std::int16_t AlertType = 0;  // 8 noise or 9 vibration
    CompositeStationSettings Sentry;
    std::array<CompositeStationSettings, 8> Secondary{};
    // run state, not stored
    std::int32_t LastProcessedSecond = 0;  // first second of the next pass
    std::int32_t HoldOffLeft = 0;

    bool operator==(const CompositeAlertSettings&) const = default;
};
