/*
 * These are stateless helpers that the day store builds on: they decide which local date a time
 * belongs to, search a day buffer for activity, and turn measured values into records and series
 * entries. The date functions break times down with platform::LocalTime and compare or number the
 * resulting fields, so a day of 23 or 25 hours still counts as one. The searches share one test
 * for activity bits and walk the buffer second by second. No result is cached, so each call sees
 * the clock and the buffer as they are at that moment.
 */
#include "records/DayHistory.h"

#include "engine/Units.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>
#include <cmath>

namespace {

// Every bit of mask must be set: Activity 5 carries 1, 4 and 5 but not 6, as 5 & 6 is 4. A mask of
// 0 is carried by every record, even an empty one.
bool Carries(const HistoryRecord& record, std::int32_t mask) { return (record.Activity & mask) == mask; }

}  // namespace

std::unique_ptr<HistoryDayBuffer> MakeDayBuffer() { return std::make_unique<HistoryDayBuffer>(); }

// SetStation finds the seconds it may fill by comparing with this same default record.
void ClearDayBuffer(HistoryDayBuffer& buffer) { buffer.fill(HistoryRecord{}); }

bool IsSameLocalDate(std::int64_t a, std::int64_t b) {
    const std::tm la = platform::LocalTime(a);
    const std::tm lb = platform::LocalTime(b);
    return la.tm_year == lb.tm_year && la.tm_mon == lb.tm_mon && la.tm_mday == lb.tm_mday;
}

std::int64_t AddCalendarDays(std::int64_t t, int days) {
    std::tm local = platform::LocalTime(t);
    const int hour = local.tm_hour;
    const int minute = local.tm_min;
    const int second = local.tm_sec;
    // The day may leave its month here: 1 March less one day gives day 0, which the conversion
    // turns into the last day of February.
    local.tm_mday += days;
    // Lets the conversion work out daylight saving for the target day; the flag of t's day would
    // shift the hour across a change.
    local.tm_isdst = -1;
    std::int64_t result = platform::LocalToTime(local);
    // A time of day that the target day skips (or mktime moved to another
    // date) is replaced by noon of that day, which every day has.
    std::tm check = platform::LocalTime(result);
    std::tm noon = local;
    noon.tm_hour = 12;
    noon.tm_min = 0;
    noon.tm_sec = 0;
    noon.tm_isdst = -1;
    const std::int64_t atNoon = platform::LocalToTime(noon);
    if (result == -1 || check.tm_hour != hour || check.tm_min != minute || check.tm_sec != second ||
        !IsSameLocalDate(result, atNoon)) {
        result = atNoon;
    }
    return result;
}

bool IsToday(std::int64_t t) { return IsSameLocalDate(t, platform::CurrentTime()); }

bool IsYesterday(std::int64_t t) { return IsSameLocalDate(t, AddCalendarDays(platform::CurrentTime(), -1)); }

std::int64_t CivilDayNumber(std::int32_t year, std::int32_t month, std::int32_t day) {
    // Years counted from March, so that the leap day ends a year.
    const std::int64_t y = std::int64_t{year} - (month <= 2 ? 1 : 0);
    // Division truncates toward zero, so negative years are shifted first to round down: y = -1
    // gives era -1 and yearOfEra 399, never a negative year.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // Days before the month, with March as month 0: March gives 2 / 5 = 0, April 155 / 5 = 31.
    const std::int64_t dayOfYear = (153 * ((month + 9) % 12) + 2) / 5 + std::int64_t{day} - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // An era of 400 years has 146097 days. For 1 January 1970, era 4 and dayOfEra 135080 give
    // 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

std::int64_t LocalDayNumber(std::int64_t t) {
    const std::tm local = platform::LocalTime(t);
    return CivilDayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string FormatShownDate(std::int64_t t) {
    if (t == 0) return {};
    return platform::FormatTime("%B %d, %Y", platform::LocalTime(t));
}

float ShownTemperature(float tempF, int temperatureUnits) {
    return temperatureUnits == 1 ? (tempF - 32.0f) * 5.0f / 9.0f : tempF;
}

std::optional<std::string> GetActivityName(std::int32_t bit, std::string_view otherLabel) {
    switch (bit) {
        case ActivityCageChanges: return std::string("CAGE CHANGES");
        case ActivityFoodWaterHealth: return std::string("FOOD/H2O/HEALTH");
        case ActivityCleaning: return std::string("CLEANING");
        case ActivityBreedWean: return std::string("BREED/WEAN");
        case ActivityProcedures: return std::string("PROCEDURES");
        case ActivityOther: return std::string(otherLabel);
        default: return std::nullopt;
    }
}

std::optional<std::string> GetPpeName(const PPESettings& ppe, int id) {
    static constexpr const char* kNames[9] = {"MASK",       "TYVEK",    "BOOTS/SHOE COVERINGS",
                                              "GLOVES",     "RESPIRATOR", "LAB COAT",
                                              "EYE PROTECTION", "HEARING PROTECTION", "HAIR COVERING"};
    if (id < 0 || id > 9) return std::nullopt;
    // Id 9 passes the range check but has no entry in kNames, so it must not reach the array.
    if (id < 9) return std::string(kNames[id]);
    return ppe.GenericLabel.empty() ? std::string("GENERIC") : ppe.GenericLabel;
}

int FindActivityStart(const HistoryDayBuffer* buffer, std::int32_t mask, int second) {
    if (buffer == nullptr || second < 0 || second >= kSecondsPerDay) return -1;
    if (!Carries((*buffer)[static_cast<std::size_t>(second)], mask)) return -1;
    // With the mask carried from 10 to 20, second 15 walks back to 10. The bound is tested before
    // the neighbour is read, so a run from midnight stops at 0.
    int s = second;
    while (s > 0 && Carries((*buffer)[static_cast<std::size_t>(s - 1)], mask)) --s;
    return s;
}

int FindActivityEnd(const HistoryDayBuffer* buffer, std::int32_t mask, int second) {
    if (buffer == nullptr || second < 0 || second >= kSecondsPerDay) return -1;
    if (!Carries((*buffer)[static_cast<std::size_t>(second)], mask)) return -1;
    int s = second;
    while (s < kSecondsPerDay - 1 && Carries((*buffer)[static_cast<std::size_t>(s + 1)], mask)) ++s;
    return s;
}

bool HasActivityInSpan(const HistoryDayBuffer& buffer, std::int32_t mask, float start, float end) {
    // Written as negations so that NaN is refused too.
    if (!(start >= 0.0f && start < 86400.0f && end >= 0.0f && end < 86400.0f && start < end)) return false;
    // end is compared as a float, so a fraction includes its second: 10.7 to 12.2 tests 10, 11 and
    // 12.
    for (int i = static_cast<int>(start); static_cast<float>(i) < end && i < kSecondsPerDay; ++i) {
        if (Carries(buffer[static_cast<std::size_t>(i)], mask)) return true;
    }
    return false;
}

std::int32_t DaySeriesValue(float value) {
    constexpr float kSeriesLimit = 8388607.0f;
    const float scaled = value * 100.0f;
    // NaN must go first: it fails both limit tests below, and its conversion to an integer is
    // undefined.
    if (std::isnan(scaled)) return 0;
    // The limit applies after scaling, so values from about 83886.07 upward all give 8388607,
    // infinity included.
    if (scaled >= kSeriesLimit) return static_cast<std::int32_t>(kSeriesLimit);
    if (scaled <= -kSeriesLimit) return -static_cast<std::int32_t>(kSeriesLimit);
    return static_cast<std::int32_t>(scaled);
}

HistoryRecord HistoryRecordOf(const SecondValues& values, std::int32_t accelerometerRefUnits) {
    const ChannelValues& mic = values.Channel[0];
    const ChannelValues& accel = values.Channel[1];
    // Activity comes from block 0, the one OnIdleSecondTimer fills.
    return HistoryRecord{.Spl = mic.AvgLevel,
                         .VibMilliG = AccelerationToMilliG(accel.PeakLevel, accelerometerRefUnits),
                         .TempF = mic.TemperatureF,
                         .Rh = mic.Humidity,
                         .Lux = mic.Lux,
                         .Activity = mic.Activity,
                         .VelUms = accel.Velocity};
}
