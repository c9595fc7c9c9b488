/*
 * Turns per-second channel values into CSV text and decides when the files that take it are
 * opened, closed and replaced at a change of local date. Opening a file writes nothing to it:
 * HeaderPending is set, and the first record for that channel then writes the header before its
 * row. The settings object is shared state, read afresh during each operation, so item and time
 * stamp choices also act on files already open. Header and rows walk the same item codes through
 * separate title and value lookups, which have to agree. While a hold is on, a request to open is
 * remembered and carried out at its release.
 */
#include "records/DataLogger.h"

#include "engine/Units.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayHistory.h"

#include <cerrno>
#include <cstring>
#include <system_error>

namespace {

constexpr const char* kLogTimeFormat = "%B %d %Y %H:%M:%S";

std::string LocalTimeText(std::int64_t t) {
    return platform::FormatTime(kLogTimeFormat, platform::LocalTime(t));
}

struct ColumnTitles {
    int Code;
    const char* Channel0;
    const char* Channel1;
};

// Searched by Code, so the order here does not set the column order; the loops over ascending
// codes do. A code needs both an entry here and a case in DataLogItemValue: with just one of them,
// the header and the rows would have different numbers of columns.
constexpr ColumnTitles kColumns[] = {
    {DataLogPeakFrequency, "Peak Freq", "Peak Freq"},
    {DataLogPeakLevel, "Peak SPL Level", "Accel mG"},
    {DataLogAvgLevel, "Avg SPL Level", "N/A"},
    {DataLogAvgLevelA, "Avg SPL Level (A)", "Avg ACCEL Level (A)"},
    {DataLogAvgLevelB, "Avg SPL Level (B)", "Avg VIB Level (B)"},
    {DataLogAvgLevelC, "Avg SPL Level (C)", "Avg VIB Level (C)"},
    {DataLogTemperatureF, "Temperature (F)", "Temperature (F)"},
    {DataLogTemperatureC, "Temperature (C)", "Temperature (C)"},
    {DataLogHumidity, "Humidity (Pct)", "Humidity (Pct)"},
    {DataLogLight, "Light (Lux)", "Light (Lux)"},
    {DataLogVelocity, "Velocity ums", "Velocity ums"},
};

std::string SanitisedPrefix(std::string prefix) {
    for (char& c : prefix) {
        if (c == '/') c = 'v';
        if (c == '*') c = 'x';
    }
    return prefix;
}

}  // namespace

// True is returned for channels 0 and 1 at most, whatever the setting. FormatDataLogValue relies
// on that when it indexes the channel blocks without a range check of its own.
bool IsDataLogChannelAvailable(int channelProcessing, int channel) {
    switch (channelProcessing) {
    case 0:
    case 1:
        return channel == 0;
    case 2:
        return channel == 0 || channel == 1;
    default:
        return false;
    }
}

// With one input and only channel 1 enabled the result is 0: that channel's flag counts only when
// inputChannels is exactly 2.
std::uint8_t DataLogActiveFromChannels(const DataLogSettings& settings, int inputChannels) {
    const bool active = settings.Channel[0].Enable != 0 || (inputChannels == 2 && settings.Channel[1].Enable != 0);
    return active ? 1 : 0;
}

// The view refers to a string literal from the table, so it stays valid for the whole run.
std::optional<std::string_view> DataLogColumnTitle(int channel, int code) {
    if (channel != 0 && channel != 1) return std::nullopt;
    for (const ColumnTitles& column : kColumns) {
        if (column.Code == code) return channel == 0 ? column.Channel0 : column.Channel1;
    }
    return std::nullopt;
}

std::optional<float> DataLogItemValue(int code, const ChannelValues& values) {
    switch (code) {
    case DataLogPeakFrequency: return values.PeakFrequency;
    case DataLogPeakLevel: return values.PeakLevel;
    case DataLogAvgLevel: return values.AvgLevel;
    case DataLogAvgLevelA: return values.AvgLevelA;
    case DataLogAvgLevelB: return values.AvgLevelB;
    case DataLogAvgLevelC: return values.AvgLevelC;
    case DataLogTemperatureF: return values.TemperatureF;
    // Celsius has no field of its own here; it is worked out from the Fahrenheit reading, so 68 F
    // gives 20 C.
    case DataLogTemperatureC: return FahrenheitToCelsius(values.TemperatureF);
    case DataLogHumidity: return values.Humidity;
    case DataLogLight: return values.Lux;
    case DataLogVelocity: return values.Velocity;
    default: return std::nullopt;
    }
}

std::array<std::string, 2> DataLogFilePrefixes(const DataLogSettings& settings) {
    std::array<std::string, 2> prefixes{SanitisedPrefix(settings.Channel[0].LogFileName),
                                        SanitisedPrefix(settings.Channel[1].LogFileName)};
    // Compared after the replacement, since that can make different prefixes equal: "a/b" and
    // "avb" both end as "avb" and become "avb_L" and "avb_R". Ignoring case also keeps the files
    // apart on a file system that takes "Mic" and "mic" as one name. Two empty prefixes become
    // "_L" and "_R".
    if (platform::EqualsNoCase(prefixes[0], prefixes[1])) {
        prefixes[0] += "_L";
        prefixes[1] += "_R";
    }
    return prefixes;
}

void DataLogger::FileCloser::operator()(std::FILE* file) const {
    std::fclose(file);
}

DataLogger::DataLogger(DataLogSettings& settings, DataLogFrame& frame) : m_Settings(settings), m_Frame(frame) {}

// The stop lines written here still read the settings, so the settings object must outlive the
// logger.
DataLogger::~DataLogger() {
    CloseDataLogFiles();
}

bool DataLogger::EnsureFolder(const std::filesystem::path& folder) const {
    std::error_code error;
    if (std::filesystem::is_directory(folder, error)) return true;
    const std::string question = platform::Format(kCreateFolderQuestion, folder.string().c_str());
    if (platform::ShowMessageBox(question, kCaption, platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Question) != platform::MessageBoxResult::Yes) {
        return false;
    }
    const bool created = std::filesystem::create_directories(folder, error);
    std::error_code ignored;
    // create_directories also returns false when the folder already exists, for instance because
    // it appeared while the question was on screen, so the folder is looked for again. The
    // separate error code keeps the reason of the failed creation for the message below.
    if (created || std::filesystem::is_directory(folder, ignored)) return true;
    const std::string reason = error ? error.message() : std::string("not a folder");
    platform::ShowMessageBox(platform::Format(kCreateFolderFailed, folder.string().c_str(), reason.c_str()), kCaption,
                             platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
    return false;
}

std::optional<std::filesystem::path> DataLogger::FileName(const std::filesystem::path& folder,
                                                          const std::string& prefix, std::int64_t openedAt) const {
    switch (m_Settings.FilenameFormat) {
    case 1: {
        // tm counts years from 1900 and months from 0. Prefix "Mic" opened on March 5 2024 at
        // 10:15:00 gives "Mic_2024_03_05_101500.csv".
        const std::tm t = platform::LocalTime(openedAt);
        return folder / (prefix + "_" +
                         platform::Format("%04d_%02d_%02d_%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                                          t.tm_hour, t.tm_min, t.tm_sec) +
                         ".csv");
    }
    case 2:
        // The prefix is the whole name. "/" has become "v", so it always
        // names a file inside the folder.
        return folder / (prefix + ".csv");
    default:
        return std::nullopt;
    }
}

void DataLogger::OpenDataLogFiles() {
    if (!m_Settings.Active) return;
    // The start time is taken even when no file opens, so that the day test
    // of the acquisition step waits for the next day instead of reopening
    // (and asking about the folder) at every step.
    m_Settings.StartTime = platform::CurrentTime();
    // Must come before the hold test: closing clears m_bOpenWaiting, so a request noted earlier
    // than this would be lost.
    CloseDataLogFiles();
    if (m_bHeld) {
        m_bOpenWaiting = true;
        return;
    }
    const std::filesystem::path folder = m_Frame.DataLogFolder();
    if (!EnsureFolder(folder)) return;
    const std::array<std::string, 2> prefixes = DataLogFilePrefixes(m_Settings);
    for (int c = 0; c < 2; ++c) {
        DataLogChannel& channel = m_Settings.Channel[c];
        if (!channel.Enable || !IsDataLogChannelAvailable(m_Frame.ChannelProcessing(), c)) continue;
        // Set anew at each opening, so a file that is appended to gets a further header in its
        // middle when headers are on.
        channel.HeaderPending = m_Settings.IncludeHeaderFlag;
        const std::optional<std::filesystem::path> path = FileName(folder, prefixes[c], m_Settings.StartTime);
        if (!path) continue;
        // With the fixed name of format 2 the same file is opened again each time, and
        // OverwriteFlag decides whether its earlier contents are dropped or continued. Binary mode
        // leaves the CR LF ends made by WriteLines as they are.
        std::FILE* file = std::fopen(path->c_str(), m_Settings.OverwriteFlag ? "wb" : "ab");
        if (file == nullptr) {
            platform::TraceF("Data logging: cannot open \"%s\" (%s)\n", path->c_str(), std::strerror(errno));
            continue;
        }
        m_Files[c].File.reset(file);
        m_Files[c].Path = *path;
        m_Files[c].WriteFailed = false;
    }
}

void DataLogger::WriteLines(int channel, std::string_view text) {
    OpenFile& open = m_Files[channel];
    if (!open.File) return;
    const std::string bytes = platform::ToCrLf(text);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), open.File.get()) == bytes.size() &&
                         std::fflush(open.File.get()) == 0;
    // Later writes are still tried after a failure; WriteFailed only keeps the trace from
    // repeating every second. It is cleared when a new file is opened.
    if (!written && !open.WriteFailed) {
        open.WriteFailed = true;
        platform::TraceF("Data logging: cannot write \"%s\" (%s)\n", open.Path.c_str(), std::strerror(errno));
    }
}

void DataLogger::WriteHeader(int channel) {
    std::string header;
    if (m_Settings.IncludeTimeStampFlag) {
        header += "Logging Start Time: " + LocalTimeText(platform::CurrentTime()) + "\n";
    }
    header += "Frequency Span: " + platform::Format("%6.1f Hz to %6.1f Hz",
                                                    static_cast<double>(m_Frame.HistoryDataStartFreq(channel)),
                                                    static_cast<double>(m_Frame.HistoryDataStopFreq(channel))) +
              "\n";
    // "Time," heads the columns even when the rows carry no time.
    std::string titles;
    const DataLogChannel& settings = m_Settings.Channel[channel];
    // The same ascending order and the same DataItem test as in WriteDataLogRecord, so that each
    // title stands over its value.
    for (int code = 0; code < kDataLogItems; ++code) {
        std::string title;
        if (!settings.DataItem[code] || !GetDataLogColumnName(channel, code, title)) continue;
        titles += (titles.empty() ? "" : ",") + title;
    }
    header += "Time," + titles + "\n";
    WriteLines(channel, header);
}

void DataLogger::WriteDataLogRecord(int channel, int second, const SecondValues* values) {
    if (!m_Settings.Active || channel < 0 || channel > 1 || values == nullptr) return;
    DataLogChannel& settings = m_Settings.Channel[channel];
    if (!settings.Enable) return;
    if (second < 0 || second >= kSecondsPerDay) second = 0;
    if (settings.HeaderPending) {
        // Without a file the header stays pending instead of being marked as written.
        if (!m_Files[channel].File) return;
        WriteHeader(channel);
        settings.HeaderPending = 0;
    }
    if (!m_Files[channel].File) return;
    std::string row;
    if (m_Settings.IncludeTimeStampFlag) {
        // Second 36901 gives 10:15:01: 36901 / 3600 is 10, 36901 / 60 is 615 and leaves 15, and
        // 36901 leaves 1.
        row = platform::Format("%02d:%02d:%02d,", second / 3600, second / 60 % 60, second % 60);
    }
    // An empty row cannot serve as this test, because the time stamp may already be in it. With no
    // item to write, the row is dropped, time included.
    bool any = false;
    for (int code = 0; code < kDataLogItems; ++code) {
        std::string text;
        if (!settings.DataItem[code] || !FormatDataLogValue(channel, code, nullptr, *values, text)) continue;
        if (any) row += ",";
        row += text;
        any = true;
    }
    if (!any) return;
    WriteLines(channel, row + "\n");
}

// Does nothing for a channel without a file, so repeated closes add no second stop line. The stop
// line has to go out before the reset, as WriteLines needs the open file.
void DataLogger::CloseFile(int channel) {
    OpenFile& open = m_Files[channel];
    if (!open.File) return;
    if (m_Settings.IncludeTimeStampFlag) {
        WriteLines(channel, "Logging Stop Time: " + LocalTimeText(platform::CurrentTime()) + "\n");
    }
    open.File.reset();
    open.Path.clear();
}

void DataLogger::CloseDataLogFiles() {
    m_bOpenWaiting = false;
    for (int c = 0; c < 2; ++c) CloseFile(c);
}

void DataLogger::HoldFiles(bool hold) {
    // Worked out before m_bHeld changes, since it needs the old state; m_bHeld is then updated
    // first because OpenDataLogFiles would otherwise just wait again. Lifting a hold that was not
    // on opens nothing.
    const bool open = m_bHeld && !hold && m_bOpenWaiting;
    m_bHeld = hold;
    if (open) OpenDataLogFiles();
}

// An open still waiting for the end of a hold is cancelled too, through CloseDataLogFiles.
void DataLogger::StopDataLogging() {
    CloseDataLogFiles();
    m_Frame.UpdateSidebarButtons();
}

// Overwrites the stored choices of name format, overwriting, header and time stamps. All of them,
// and Active above all, must be set before the open, which returns at once while logging is
// inactive.
void DataLogger::ResumeDataLogging() {
    m_Settings.FilenameFormat = 1;
    m_Settings.OverwriteFlag = 0;
    m_Settings.IncludeHeaderFlag = 1;
    m_Settings.IncludeTimeStampFlag = 1;
    m_Settings.Active = 1;
    OpenDataLogFiles();
    m_Frame.UpdateSidebarButtons();
}

// OpenDataLogFiles moves StartTime to now, so the date test fires once per day. True means that
// the change of day was handled; during a hold or after a refused folder no file is open yet.
bool DataLogger::StartNewDayIfNeeded() {
    if (!m_Settings.Active) return false;
    if (IsSameLocalDate(m_Settings.StartTime, platform::CurrentTime())) return false;
    CloseDataLogFiles();
    OpenDataLogFiles();
    return true;
}

bool DataLogger::GetDataLogColumnName(int channel, int code, std::string& out) const {
    if (!IsDataLogChannelAvailable(m_Frame.ChannelProcessing(), channel)) return false;
    const std::optional<std::string_view> title = DataLogColumnTitle(channel, code);
    if (!title) return false;
    out = *title;
    return true;
}

// On false, out and raw are left untouched. For temperature, humidity, light and velocity, out is
// filled and true returned, but raw keeps its old value, so a caller must not read it for those
// codes. A value of 1234.5 becomes "1234.500000".
bool DataLogger::FormatDataLogValue(int channel, int code, float* raw, const SecondValues& values,
                                    std::string& out) const {
    if (!IsDataLogChannelAvailable(m_Frame.ChannelProcessing(), channel)) return false;
    const std::optional<float> value = DataLogItemValue(code, values.Channel[channel]);
    if (!value) return false;
    const bool hasRaw = code == DataLogPeakFrequency || code == DataLogPeakLevel ||
                        (code >= DataLogAvgLevel && code <= DataLogAvgLevelC);
    if (raw != nullptr && hasRaw) *raw = *value;
    out = platform::Format("%f", static_cast<double>(*value));
    return true;
}

// Accepts any channel number, which lets FilePath index the array after this test alone.
bool DataLogger::IsFileOpen(int channel) const {
    return channel >= 0 && channel < 2 && m_Files[channel].File != nullptr;
}

std::filesystem::path DataLogger::FilePath(int channel) const {
    return IsFileOpen(channel) ? m_Files[channel].Path : std::filesystem::path();
}
