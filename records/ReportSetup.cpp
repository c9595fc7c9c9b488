/*
 * Turns what the user sees in the report set-up into checked report settings. Dates travel as time
 * values but are compared and counted through local calendar day numbers, so a day of 23 or 25
 * hours still counts as one. Month choices, time spans and ticked stations supply the starting
 * state; AcceptReportSetup then takes the fields back and fills the settings in stages, stopping
 * at the first check that refuses them.
 */
#include "records/ReportSetup.h"

#include "records/DayHistory.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// The isdst value of -1 leaves it to the conversion to find out whether daylight saving applies on
// that date.
std::int64_t LocalMidnight(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    return platform::LocalToTime(local);
}

// The distance between two firsts of the month, so leap years need no case of their own: February
// 2024 gives 29. December takes January of the next year as its end.
int DaysInMonth(int year, int month) {
    return static_cast<int>(CivilDayNumber(month == 12 ? year + 1 : year, month == 12 ? 1 : month + 1, 1) -
                            CivilDayNumber(year, month, 1));
}

}  // namespace

int ReportDayCount(std::int64_t start, std::int64_t stop) {
    const std::int64_t days = LocalDayNumber(stop) - LocalDayNumber(start) + 1;
    // Clamped while still 64 bits wide, so far-apart dates can't wrap into a plausible count when
    // narrowed to int.
    return static_cast<int>(std::clamp<std::int64_t>(days, -1000000, 1000000));
}

std::vector<ReportMonth> ReportMonthChoices(std::int64_t now) {
    const std::tm local = platform::LocalTime(now);
    std::vector<ReportMonth> months;
    // Counted in months since year 0: the current month is the last.
    const int current = (local.tm_year + 1900) * 12 + local.tm_mon;
    // Counting in plain months carries the span over a year's end: for March 2024 current is
    // 24290, and the first m, 24279, gives year 2023 and month 4, April.
    for (int m = current - 11; m <= current; ++m) {
        const int year = m / 12;
        const int month = m % 12 + 1;
        const std::int64_t first = LocalMidnight(year, month, 1);
        months.push_back({platform::FormatTime("%B %Y", platform::LocalTime(first)), first});
    }
    return months;
}

std::pair<std::int64_t, std::int64_t> ReportMonthDays(std::int64_t firstDay) {
    const std::tm local = platform::LocalTime(firstDay);
    const int year = local.tm_year + 1900;
    const int month = local.tm_mon + 1;
    return {LocalMidnight(year, month, 1), LocalMidnight(year, month, DaysInMonth(year, month))};
}

std::pair<std::int32_t, std::int32_t> HoldReportTimes(std::int32_t startTime, std::int32_t stopTime) {
    if (startTime < 0 || startTime > 86399) startTime = 0;
    if (stopTime < 1 || stopTime > 86399) stopTime = 86399;
    if (startTime >= stopTime) return kWholeDayTimeSpan;
    return {startTime, stopTime};
}

std::pair<std::int32_t, std::int32_t> DisplayedTimeSpan(float windowStart, float windowEnd) {
    // Whole seconds, truncated; values beyond 32 bits (and NaN) cannot be
    // converted and are out of the day anyway.
    auto whole = [](float v) -> std::int32_t {
        return v > -2.0e9f && v < 2.0e9f ? static_cast<std::int32_t>(v) : -1;
    };
    std::int32_t start = whole(windowStart);
    std::int32_t end = whole(windowEnd);
    if (start < 0 || start >= 86400) start = 0;
    if (end <= 0 || end >= 86400) end = 86399;
    return {start, end};
}

std::vector<std::size_t> ReportStationsToTick(const std::vector<StationFileHeader>& stations,
                                              const ReportSettings& settings) {
    std::vector<std::size_t> ticked;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const bool chosen = std::find(settings.StationID.begin(), settings.StationID.end(), stations[i].SystemID) !=
                            settings.StationID.end();
        // Unused slots of StationID hold 0, so a station with ID 0 would otherwise match them.
        if (!chosen || stations[i].SystemID == 0) continue;
        ticked.push_back(i);
        if (settings.ReportKind == kReportMonthlyKind) break;
    }
    return ticked;
}

ReportSetupOutcome AcceptReportSetup(const ReportSetupFields& fields, ReportSettings& r) {
    if (!fields.HaveStations) return {};
    if (r.ReportKind == kReportEventKind) r.eventType = std::clamp(fields.EventSelection, 0, 5);

    r.StationID.fill(0);
    // From here on a refused OK has already replaced the station lists; StationCount and the dates
    // change only once the day count has passed.
    r.StationName.fill(std::string());
    int taken = 0;
    for (const StationFileHeader* station : fields.Ticked) {
        // Stations beyond the 24 slots are dropped without a message; null rows take no slot.
        if (taken == kReportStations) break;
        if (station == nullptr) continue;
        r.StationID[static_cast<std::size_t>(taken)] = station->SystemID;
        r.StationName[static_cast<std::size_t>(taken)] = station->SystemName;
        ++taken;
    }
    if (taken == 0) return {false, kSelectStationText};
    if (r.ReportKind == kReportMonthlyKind && taken > 1) return {false, kOnlyOneStationText};

    const int days = ReportDayCount(fields.StartDate, fields.StopDate);
    if (days < 1) return {false, kEndBeforeStartText};
    if (days > kMaxReportDays) return {false, kTooManyDaysText};
    r.StationCount = taken;
    r.startDate = fields.StartDate;
    r.stopDate = fields.StopDate;

    const std::int32_t startTime = fields.StartTime < 0 || fields.StartTime > 86399 ? 0 : fields.StartTime;
    // A stop of 0 becomes 86399, so a span ending at midnight runs to the day's end.
    const std::int32_t stopTime = fields.StopTime < 1 || fields.StopTime > 86399 ? 86399 : fields.StopTime;
    if (startTime >= stopTime) return {false, kStartAfterStopText};
    r.startTime = startTime;
    r.stopTime = stopTime;
    return {true, ""};
}
