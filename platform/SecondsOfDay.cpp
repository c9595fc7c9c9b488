/*
 * Turns a timestamp into the local second of the day and formats such a second as text, both
 * clamped to the day.
 */
#include "platform/SecondsOfDay.h"

#include "platform/Clock.h"
#include "platform/Text.h"

#include <algorithm>
#include <ctime>

std::int32_t GetSecondsOfDay(std::int64_t t) {
    const std::tm local = platform::LocalTime(t);
    int s = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    if (s < 0) s = 0;
    if (s > kSecondsPerDay - 1) s = kSecondsPerDay - 1;  // a leap second reads as 23:59:60
    return s;
}

std::string FormatSecondsOfDay(std::int32_t second) {
    second = std::clamp(second, 0, kSecondsPerDay - 1);
    // Second 3725 gives 3725 / 3600 = 1, 62 % 60 = 2 and 5.
    return platform::Format("%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
}
