#pragma once
// Day files written into a test's network folder as stations copy them
// there: whole days, or a day cut short where the station has got to.

#include "records/AlertRecord.h"
#include "records/AlertSettings.h"
#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "tests/support/TestSupport.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>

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

// Composite alerts switched on over a Sentry Station (ID 1) and
// `secondaries` Secondary Stations (IDs 2, 3 ...), all with the threshold of
// 5 milli-g of vibration, one Secondary Station required, seconds with an
// activity not counting; the last pass at lastProcessed (second of the day).
inline CompositeAlertSettings TestCompositeSettings(int secondaries, std::int32_t lastProcessed) {
    CompositeAlertSettings c;
    c.Enable = 1;
    c.IntervalMinutes = 1;
    c.ActiveStartTime = 0;
    c.ActiveStopTime = 86400;
    c.DisableDuringActivity = 1;
    c.RequiredSecondaryStations = 1;
    c.AlertType = AlertTypeHighVibration;
    c.Sentry = {1, 1, 5.0f};
    for (int i = 0; i < secondaries; ++i) c.Secondary[static_cast<std::size_t>(i)] = {1, 2 + i, 5.0f};
    c.LastProcessedSecond = lastProcessed;
    return c;
}

// A station's recognisable day: sound 40 dB + id, vibration id / 10 milli-g
// plus a thousandth for each second of the minute, light 300 + id lux.
inline std::unique_ptr<HistoryDayBuffer> StationDay(std::int32_t id) {
    auto day = MakeDayBuffer();
    for (int s = 0; s < kSecondsPerDay; ++s) {
        (*day)[static_cast<std::size_t>(s)] =
            HistoryRecord{40.0f + static_cast<float>(id), static_cast<float>(id) / 10.0f + static_cast<float>(s % 60) / 1000.0f,
                          70.0f, 40.0f, 300.0f + static_cast<float>(id), 0, 1.0f};
    }
    return day;
}

// The shared folder of the Station Viewer's tests, as stations fill it:
// stations 3 ("Room 3") and 7 ("Room 7") with a day file for each of the last
// seven days up to today (today's as far as todaySeconds, the others an
// hour), station 9 ("Room 9") that stopped writing three days ago, and what
// does not belong there: a file with a bad header, a FIFO and an oversized
// file named like day files.
inline void WriteViewerFixtureFolder(const std::filesystem::path& folder, std::int64_t today, int todaySeconds) {
    for (const std::int32_t id : {3, 7, 9}) {
        const auto day = StationDay(id);
        for (int back = id == 9 ? 3 : 0; back < 7; ++back) {
            const std::int64_t date = AddCalendarDays(today, -back);
            WriteStationDay(folder, id, date, "Room " + std::to_string(id), *day, back == 0 ? todaySeconds : 3600);
        }
    }
    WriteBytes(folder / "Station_5_Date_2026_01_01.csv", "[Header]\r\nthis is no header at all\r\n");
    const std::filesystem::path fifo = folder / "Station_8_Date_2026_01_01.csv";
    ::mkfifo(fifo.c_str(), 0600);
    const std::filesystem::path huge = folder / "Station_6_Date_2026_01_01.csv";
    WriteBytes(huge, "[Header]\r\nSystemID=6\r\nSystemName=Huge\r\nDate=2026_01_01\r\n[EndHeader]\r\n");
    std::filesystem::resize_file(huge, 256u * 1024u * 1024u);
}

}  // namespace vantorel::test
