/*
 * Free functions for folder checks, times of day, path texts and float comparison. They share no
 * state, and the results depend on the arguments, the file system and the platform clock.
 */
#include "framecore/Utility.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <stdexcept>
#include <sys/stat.h>

bool CheckFolderExists(const std::filesystem::path& folder, bool showMessage) {
    struct stat info {};
    if (!folder.empty() && ::stat(folder.c_str(), &info) == 0) return true;
    // errno is read before the message box is built, since later calls may overwrite it. An empty
    // path never reaches stat, so it gets ENOENT directly.
    const int error = folder.empty() ? ENOENT : errno;
    if (showMessage) {
        platform::ShowMessageBox(platform::Format(kFolderMissingMessage, folder.c_str(), error), "Vantorel",
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    }
    return false;
}

std::int64_t SecondsOfDayToTime(std::int32_t secondOfDay) {
    if (secondOfDay < 0) secondOfDay = 0;
    if (secondOfDay > 86399) secondOfDay = 86399;
    std::tm local{};
    local.tm_year = 2000 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    // Splits the second into clock fields: 3725 becomes 1:02:05.
    local.tm_hour = secondOfDay / 3600;
    local.tm_min = (secondOfDay / 60) % 60;
    local.tm_sec = secondOfDay % 60;
    const std::int64_t t = platform::LocalToTime(local);
    if (t == -1) throw std::invalid_argument("SecondsOfDayToTime: time cannot be represented");
    return t;
}

float GetTimeOfDaySeconds() {
    const platform::WallTime now = platform::GetClock().Now();
    const std::tm local = platform::LocalTime(now.seconds);
    // A float near the end of the day resolves steps of about 8 ms, so late milliseconds are
    // rounded.
    return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) +
           static_cast<float>(now.milliseconds) / 1000.0f;
}

int GetFolderFromPath(std::string_view source, std::string& out) {
    out = std::string(source);
    const std::size_t separator = source.find_last_of('/');
    // "/data/a.txt" gives "/data" and 5, while "/a.txt" comes back whole with 0.
    if (separator == std::string_view::npos || separator == 0) return 0;
    out.resize(separator);
    return static_cast<int>(separator);
}

bool IsConfigFileName(std::string_view path) {
    if (path.size() <= 4) return false;
    const std::size_t dot = path.find('.');
    // Counts from the first dot and compares three characters: "a.cfgx" passes, "a.b.cfg" does
    // not.
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1, 3);
    return platform::EqualsNoCase(extension, "cfg");
}

bool IsEqualToDecimals(float a, float b, int decimals) {
    // Single precision throughout, as the values are kept: 0.7f * 10 is 7.
    const auto factor = static_cast<float>(static_cast<long long>(std::pow(10.0, decimals)));
    // Truncates rather than rounds: to one decimal 1.21 and 1.29 are equal, 1.49 and 1.5 are not.
    return std::trunc(a * factor) == std::trunc(b * factor);
}
