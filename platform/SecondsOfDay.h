#pragma once
// A time of day as the seconds since local midnight, the unit of the day
// files, the plots' time axes and the time-of-day controls; kept here so
// that every layer reaches it. Any thread.

#include <cstdint>
#include <string>

inline constexpr int kSecondsPerDay = 86400;

// Seconds since local midnight of t, held to 0..86399.
std::int32_t GetSecondsOfDay(std::int64_t t);
// "hh:mm:ss" of a second of the day (held to 0..86399).
std::string FormatSecondsOfDay(std::int32_t second);
