#pragma once
// One alert e-mail as it is queued (AlertRecord), the alert kinds and the
// states of a queue slot.

#include <array>
#include <cstdint>

// AlertRecord::Type.
enum AlertType : std::int16_t {
    AlertTypeTest = 1,
    AlertTypeHighTemperature = 2,
    AlertTypeLowTemperature = 3,
    AlertTypeHighHumidity = 4,
    AlertTypeLowHumidity = 5,
    AlertTypeHighLight = 6,
    AlertTypeLowLight = 7,
    AlertTypeHighNoise = 8,
    AlertTypeHighVibration = 9,
    AlertTypeLowNoise = 10,
    AlertTypeLowVibration = 11,
    AlertTypeSystemError = 99,
};

// AlertRecord::Status: the hand-over between the window thread and the e-mail
// thread.
enum AlertQueueStatus : std::int16_t {
    AlertQueueFree = 0,
    AlertQueueQueued = 1,
    AlertQueueSending = 2,
    AlertQueueSent = 3,
    AlertQueueError = 4,
};

// One station's part of a composite record (Station Viewer).
struct CompositeStationResult {
    std::int32_t StationID = 0;
    char StationName[80] = {};  // "SystemName" of the day file, "Unknown" when absent
    std::uint8_t Enabled = 0;
    std::uint8_t AlertFound = 0;
    std::int16_t AlertType = 0;  // 8 noise or 9 vibration
    float Threshold = 0.0f;
    float Level = 0.0f;
    float Temperature = 0.0f;
    float Humidity = 0.0f;
    float Light = 0.0f;
    float Spl = 0.0f;
    float Vibration = 0.0f;
    std::int32_t Activity = 0;
};

// One alert e-mail; also the content of a queue slot. Copied by value.
struct AlertRecord {
    std::int16_t Type = 0;        // AlertType
    std::int64_t Time = 0;        // seconds since 1970; shown in local time
    float Threshold = 0.0f;
    float MaxReached = 0.0f;      // high alerts
    float MinReached = 0.0f;      // low alerts
    std::int32_t Count = 0;       // seconds counted beyond the threshold
    std::int16_t Status = 0;      // AlertQueueStatus
    std::int32_t SendResult = 0;  // 1 sent, 0 sender not started, 202 time-out, else the sender's exit code
    std::uint8_t ShowSender = 0;  // test e-mails: the sender writes its progress to a log, 5 s more wait
    float Temperature = 0.0f;     // deg F, or deg C when the temperature plot shows Celsius
    float Humidity = 0.0f;
    float Light = 0.0f;
    float Spl = 0.0f;
    float Vibration = 0.0f;       // milli-g
    std::int32_t Activities = 0;  // ActivityBit mask
    char OtherLabel[16] = {};     // may fill its field without a terminating zero
    std::uint8_t Composite = 0;   // made by the composite alerts (Station Viewer)
    std::int32_t ErrorKind = 0;   // Type 99: 1..4
    char FileName[260] = {};      // day file of a system-error record
    std::int32_t SecondaryIndex = 0;
    CompositeStationResult Sentry;
    std::array<CompositeStationResult, 8> Secondary{};
};
