#pragma once
// One second of a day (HistoryRecord), the day buffer of 86400 of them, the
// activity flags and PPE names, and the small queries on a day that the
// activity log, the plots, the alerts and the reports share.

#include "platform/SecondsOfDay.h"
#include "records/PPESettings.h"
#include "records/SecondValues.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One second of a day, in the column order of the day file. All zero means
// a second without data.
struct HistoryRecord {
    float Spl = 0.0f;        // average sound level, dB
    float VibMilliG = 0.0f;  // peak acceleration, milli-g
    float TempF = 0.0f;      // degrees Fahrenheit
    float Rh = 0.0f;         // relative humidity, percent
    float Lux = 0.0f;
    std::int32_t Activity = 0;  // ActivityBit flags
    float VelUms = 0.0f;     // peak vibration velocity, micrometres per second

    bool operator==(const HistoryRecord&) const = default;
};
static_assert(sizeof(HistoryRecord) == 28, "one row of the day file: seven 4-byte fields");

// Activity flags of HistoryRecord::Activity and of the running-activities mask.
enum ActivityBit : std::int32_t {
    ActivityCageChanges = 1,
    ActivityFoodWaterHealth = 2,
    ActivityCleaning = 4,
    ActivityBreedWean = 8,
    ActivityProcedures = 16,
    ActivityOther = 32,
};

// 86400 records indexed by the second since local midnight (the wall clock's
// hours x 3600 + minutes x 60 + seconds). 2.4 MB: always on the heap.
using HistoryDayBuffer = std::array<HistoryRecord, kSecondsPerDay>;

// A zero-filled day buffer.
std::unique_ptr<HistoryDayBuffer> MakeDayBuffer();
void ClearDayBuffer(HistoryDayBuffer& buffer);

// --- calendar days (local time; never steps of 86400 s, so daylight-saving
// changes neither skip nor repeat a day) ---

// Whether a and b fall on the same local calendar date.
bool IsSameLocalDate(std::int64_t a, std::int64_t b);
// The time `days` local calendar days after t (negative: before), at the same
// time of day where that exists; noon of that day when it does not.
std::int64_t AddCalendarDays(std::int64_t t, int days);
// Whether t falls on today's, or yesterday's, local date (the platform clock).
bool IsToday(std::int64_t t);
bool IsYesterday(std::int64_t t);
// Days since 1 January 1970 of a calendar date (month 1..12); a day beyond
// its month's end counts on into the next month, as the C library
// normalises it. For counting and ordering dates without a time zone.
std::int64_t CivilDayNumber(std::int32_t year, std::int32_t month, std::int32_t day);
// CivilDayNumber of t's local date.
std::int64_t LocalDayNumber(std::int64_t t);
// A day as the time-history view names it, "%B %d, %Y" in English whatever the
// locale ("May 04, 2019"); empty for time 0.
std::string FormatShownDate(std::int64_t t);

// --- units ---

// A record's temperature (degrees Fahrenheit) as shown: in Celsius for
// temperatureUnits 1, else unchanged. Float arithmetic, as the plots and the
// alerts have always shown it.
float ShownTemperature(float tempF, int temperatureUnits);

// --- names ---

// The label of one activity bit; for 32 the caller's label of the day
// (otherLabel). None for 0, a combination of bits or any other value.
std::optional<std::string> GetActivityName(std::int32_t bit, std::string_view otherLabel);

// The PPE item's name (ids 0..9; 9 is the user's GenericLabel, "GENERIC" while
// empty); none outside 0..9.
std::optional<std::string> GetPpeName(const PPESettings& ppe, int id);

// --- activity runs in a day buffer ---

// First and last second of the run of consecutive records that carry every bit
// of mask and contain `second`; -1 when buffer is null, the second is outside
// 0..86399, or its record lacks a bit of mask.
int FindActivityStart(const HistoryDayBuffer* buffer, std::int32_t mask, int second);
int FindActivityEnd(const HistoryDayBuffer* buffer, std::int32_t mask, int second);

// Whether a second from the whole part of start up to, not including, end
// carries every bit of mask. Refused (false) when start or end is outside
// 0..86399 or start >= end. Seconds of the day as floats.
bool HasActivityInSpan(const HistoryDayBuffer& buffer, std::int32_t mask, float start, float end);

// A value as a day series holds it: x 100, truncated toward zero, held to
// the series' 24 bits (NaN gives 0).
std::int32_t DaySeriesValue(float value);

// The record of one second's values: the microphone block's average level,
// temperature, humidity, light and activity bits, the accelerometer block's
// peak level in milli-g (converted from m/s^2 when accelerometerRefUnits is
// 18) and its velocity.
HistoryRecord HistoryRecordOf(const SecondValues& values, std::int32_t accelerometerRefUnits);
