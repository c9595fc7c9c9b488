#pragma once
// The Station Viewer's report set-up ([Report]).

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kReportStations = 24;

struct ReportSettings {
    std::int32_t ReportKind = 0;  // 1 monthly, 2 event; no key
    std::int32_t eventType = 0;   // 0 temperature .. 4 vibration
    std::array<std::int32_t, kReportStations> StationID{};
    std::array<std::string, kReportStations> StationName;  // no key
    std::int32_t StationCount = 0;                         // no key
    std::int64_t startDate = 0;
    std::int64_t stopDate = 0;
    std::int32_t startTime = 0;  // second of the day
    std::int32_t stopTime = 0;   // second of the day

    bool operator==(const ReportSettings&) const = default;
};
