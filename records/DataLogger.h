#pragma once
// Advanced data logging: chosen per-second values of each measurement channel
// written into a CSV file of their own, one file per channel, started anew
// every local day. The frame owns one DataLogger over its m_DataLog; the
// acquisition step hands it every second's values while monitoring runs.
//
// File layout (text, CR LF):
//   Logging Start Time: March 05 2024 10:15:00     (with time stamps)
//   Frequency Span:   20.0 Hz to 20000.0 Hz
//   Time,Peak Freq,Avg SPL Level
//   10:15:01,1234.500000,45.120000                 (one row a second)
//   Logging Stop Time: March 05 2024 18:00:00      (with time stamps, at close)
// Every line goes to the file in one write as soon as it is made, so a crash
// loses at most the second being written and never leaves half a row behind
// a whole one.

#include "records/DataLogSettings.h"
#include "records/SecondValues.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Item codes of the data-logging columns (DataLogChannel::DataItem).
enum DataLogItem : int {
    DataLogPeakFrequency = 0,
    DataLogPeakLevel = 1,
    DataLogAvgLevel = 25,
    DataLogAvgLevelA = 26,
    DataLogAvgLevelB = 27,
    DataLogAvgLevelC = 28,
    DataLogTemperatureF = 55,
    DataLogTemperatureC = 56,
    DataLogHumidity = 57,
    DataLogLight = 58,
    DataLogVelocity = 59,
};

// Whether a data-logging channel (0 microphone, 1 accelerometer) has a
// per-second analyser under the ChannelProcessing setting: 0 and 1 give
// channel 0 only, 2 both, anything else none.
bool IsDataLogChannelAvailable(int channelProcessing, int channel);

// The active flag after the sheet's OK: channel 0's Enable, or with a
// two-channel input either channel's.
std::uint8_t DataLogActiveFromChannels(const DataLogSettings& settings, int inputChannels);

// The column title of an item on a channel; none for a code without a column.
std::optional<std::string_view> DataLogColumnTitle(int channel, int code);
// The value an item takes from the channel's block of the second's values
// (temperature in Celsius for code 56); none for a code without a column.
std::optional<float> DataLogItemValue(int code, const ChannelValues& values);

// The file name prefixes of both channels: "/" becomes "v" and "*" becomes
// "x"; when the two are equal ignoring case, "_L" and "_R" are appended.
std::array<std::string, 2> DataLogFilePrefixes(const DataLogSettings& settings);

// What the logger needs of the frame. Every call comes on the window thread.
class DataLogFrame {
public:
    virtual ~DataLogFrame() = default;
    // The data-logging folder: the Log folder of the saved storage locations.
    virtual std::filesystem::path DataLogFolder() const = 0;
    // The ChannelProcessing setting in force.
    virtual int ChannelProcessing() const = 0;
    // The band, in Hz, from which a channel's per-second values are taken
    // (HistoryDataStartFreq and HistoryDataStopFreq of its scaling).
    virtual float HistoryDataStartFreq(int channel) const = 0;
    virtual float HistoryDataStopFreq(int channel) const = 0;
    // Refreshes the side panel's latched buttons.
    virtual void UpdateSidebarButtons() = 0;
};

class DataLogger {
public:
    // The question asked when the folder is missing (%s: the folder), the
    // message shown when it cannot be created (%s: the folder, %s: the
    // reason), and their caption.
    static constexpr const char* kCreateFolderQuestion =
        "The data logging folder does not exist:\r\r     %s\r\rDo you want to create this folder for you?";
    static constexpr const char* kCreateFolderFailed =
        "The data logging folder could not be created:\r\r     %s\r\r(%s)  No data logging files are written.";
    static constexpr const char* kCaption = "Vantorel";

    // Logs with settings (the frame's m_DataLog), which it reads at every
    // call and whose active flag, start time and HeaderPending flags it sets.
    DataLogger(DataLogSettings& settings, DataLogFrame& frame);
    // Closes open files as CloseDataLogFiles does.
    ~DataLogger();
    DataLogger(const DataLogger&) = delete;
    DataLogger& operator=(const DataLogger&) = delete;

    // When logging is active: takes now as the start time, asks to create a
    // missing folder (No: no files), and opens the file of each enabled,
    // available channel (closing any file still open). A file that cannot be
    // opened leaves its channel without one; that is traced, not shown.
    void OpenDataLogFiles();
    // Writes the header when it is pending, then one row of the channel's
    // items for second (seconds of the day; outside 0..86399 written as 0).
    // Nothing while logging is off, for a channel above 1, without values or
    // for a channel not enabled.
    void WriteDataLogRecord(int channel, int second, const SecondValues* values);
    // Closes every open file, after its stop line when time stamps are on.
    void CloseDataLogFiles();
    // Closes the files and refreshes the side panel; the active flag stays, so
    // logging resumes at the next start of the monitoring.
    void StopDataLogging();
    // Before a new run: time-stamped names, append, header and time stamps on,
    // logging active; opens the files and refreshes the side panel. The
    // channels' Enable flags stay as the user set them.
    void ResumeDataLogging();
    // The acquisition step's day test: when logging is active and the start
    // time is not on today's local date, closes the files and opens the new
    // day's. Returns whether new files were started.
    bool StartNewDayIfNeeded();

    // The item's column title, or its value as "%f" (raw: the number, given
    // for codes 0, 1 and 25..28 only); false for a channel without analyser
    // or a code without column.
    bool GetDataLogColumnName(int channel, int code, std::string& out) const;
    bool FormatDataLogValue(int channel, int code, float* raw, const SecondValues& values, std::string& out) const;

    // While held (a station without an ID) no file is opened: an open asked
    // for meanwhile waits, and lifting the hold makes it, so logging starts
    // with the first second after the hold.
    void HoldFiles(bool hold);

    bool IsFileOpen(int channel) const;
    // The path of the channel's open file; empty when none is open.
    std::filesystem::path FilePath(int channel) const;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const;
    };
    struct OpenFile {
        std::unique_ptr<std::FILE, FileCloser> File;
        std::filesystem::path Path;
        bool WriteFailed = false;  // traced once per file
    };

    bool EnsureFolder(const std::filesystem::path& folder) const;
    std::optional<std::filesystem::path> FileName(const std::filesystem::path& folder, const std::string& prefix,
                                                  std::int64_t openedAt) const;
    void WriteHeader(int channel);
    // Writes text (with "\n" line ends) in one piece and flushes it.
    void WriteLines(int channel, std::string_view text);
    void CloseFile(int channel);

    DataLogSettings& m_Settings;
    DataLogFrame& m_Frame;
    std::array<OpenFile, 2> m_Files;
    bool m_bHeld = false;
    bool m_bOpenWaiting = false;  // an open was asked for while held
};
