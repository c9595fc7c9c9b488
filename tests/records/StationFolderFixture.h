#pragma once
// Day files written into a test's network folder as stations copy them
// there: whole days, or a day cut short where the station has got to.

#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace vantorel::test {

// Writes the day file of station id for date's local day with the records of
// day; with seconds below 86400 only the rows of seconds 0..seconds-1, as a
// file being written. Returns its path.
inline std::filesystem::path WriteStationDay(const std::filesystem::path& folder, std::int32_t id,
                                             std::int64_t date, const std::string& name, const HistoryDayBuffer& day,
                                             int seconds = kSecondsPerDay) {
    DayFileHeader header;
    header.Date = date;
    header.StationID = id;
    header.StationName = name;
    header.OtherDescription = "OTHER";
    std::string text = FormatDayFile(header, day);
    if (seconds < kSecondsPerDay) {
        std::size_t at = text.find("TIME, SPL");
        for (int line = 0; line <= seconds && at != std::string::npos; ++line) {
            at = text.find("\r\n", at);
            if (at != std::string::npos) at += 2;
        }
        if (at != std::string::npos) text.resize(at);
    }
    const std::filesystem::path path = MakeHistoryFileName(folder, id, date);
    WriteBytes(path, text);
    return path;
}

// A day file's header alone, with the given lines between [Header] and
// [EndHeader].
inline void WriteHeaderOnly(const std::filesystem::path& path, const std::string& headerLines) {
    WriteBytes(path, "[Header]\r\n" + headerLines + "[EndHeader]\r\nTIME, SPL, VIB_mG, TEMP_F, RH, LUX, Activity, VEL_ums\r\n");
}

}  // namespace vantorel::test
