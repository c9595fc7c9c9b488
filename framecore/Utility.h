#pragma once
// Small free functions shared by every subsystem: the folder test with its
// message, times of day, elapsed-time texts, path tests and a float
// comparison to a number of decimals.

#include "platform/Edition.h"
#include "platform/Text.h"
#include "records/DayHistory.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// The message of a missing folder; %s is the folder, %d the system's error.
inline constexpr const char* kFolderMissingMessage =
    "The file folder \"%s\" does not exist (error code = %d).  Please check the path/folder settings under the "
    "<Set File Storage Locations> menu.";

// True when the path names an existing file-system object (a file counts).
// Otherwise false; with showMessage the missing-folder message is shown,
// captioned "Vantorel", with the error icon.
bool CheckFolderExists(const std::filesystem::path& folder, bool showMessage);

// An elapsed time as text (platform/Text.h, where the records and the plots
// reach it too).
using platform::FormatElapsedTime;

// GetSecondsOfDay, the seconds since local midnight (0..86399) of a
// calendar time, is platform/SecondsOfDay.h's.

// The local time of 1 January 2000 at that second of the day (held to
// 0..86399). Throws std::invalid_argument when the time cannot be made.
std::int64_t SecondsOfDayToTime(std::int32_t secondOfDay);

// The current local time of day in seconds, with milliseconds.
float GetTimeOfDaySeconds();

// The folder of a path: the path up to its last separator (a separator in the
// first position is not looked at), without the separator. Returns the
// separator's position, or 0 (out = the whole path) when there is none.
int GetFolderFromPath(std::string_view source, std::string& out);

// True when the three characters after the path's first "." are "cfg" in any
// letter case; false for a path of 4 characters or fewer.
bool IsConfigFileName(std::string_view path);

// True when a and b, each multiplied by 10^decimals and truncated toward
// zero, are equal.
bool IsEqualToDecimals(float a, float b, int decimals);
