#include "records/CompositeAlerts.h"

#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "records/StationFolder.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace fs = std::filesystem;

namespace {

// A pass reads no further back than this many seconds before now ...
constexpr std::int32_t kMaxLookBackSecs = 240;
// ... and this far when the last pass is not behind now.
constexpr std::int32_t kRestartLookBackSecs = 300;
// A Secondary Station counts when it exceeds its threshold this many seconds
// before or after the Sentry's alert second.
constexpr std::int32_t kSecondaryWindowSecs = 2;
// A new day's counter starts from this second, not from the last e-mail of
// the day before.
constexpr std::int32_t kNewDayErrorTime = 3600;

// Copies text into a fixed field of a record, cut without splitting a UTF-8
// character and always terminated.
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view text) {
    const std::string cut = platform::CutText(text, N - 1);
    std::memcpy(field, cut.data(), cut.size());
    field[cut.size()] = '\0';
}

// The log of the passes, opened for appending (never waiting on the open: the
// log may lie in the shared folder); CR LF line ends as every text file of
// ours, a lone CR kept.
using PassLog = platform::AppendFile;

// The time of today's local date at a second of the day.
std::int64_t TodayAt(std::int64_t now, std::int32_t second) {
    std::tm local = platform::LocalTime(now);
    local.tm_hour = second / 3600;
    local.tm_min = second / 60 % 60;
    local.tm_sec = second % 60;
    local.tm_isdst = -1;
    return platform::LocalToTime(local);
}

void FillValues(CompositeStationResult& station, const HistoryRecord& record, int temperatureUnits) {
    station.Temperature = ShownTemperature(record.TempF, temperatureUnits);
    station.Humidity = record.Rh;
    station.Light = record.Lux;
    station.Spl = record.Spl;
    station.Vibration = record.VibMilliG;
    station.Activity = record.Activity;
}

// Counts a pass with an error condition; true when its e-mail is due. A
// count that goes back in time (a new day) waits for its first e-mail from
// 01:00 on.
bool ErrorEmailDue(std::int32_t& count, std::int32_t& lastErrorTime, std::int32_t now) {
    if (count <= kCompositeErrorCount) return false;
    const std::int32_t elapsed = now - lastErrorTime;
    if (elapsed < 0) {
        lastErrorTime = kNewDayErrorTime;
        return false;
    }
    if (elapsed <= kCompositeErrorIntervalSecs) return false;
    count = 0;
    lastErrorTime = now;
    return true;
}

// One pass of ProcessCompositeAlerts with what it shares between its steps.
class CompositePass {
public:
    CompositePass(CompositeAlertSettings& settings, const CompositeAlertPlaces& places, AlertPoster& poster,
                  std::int64_t now, std::int32_t secondOfDay)
        : c(settings), m_places(places), m_poster(poster), m_now(now), m_t(secondOfDay),
          m_log(places.LogFolder / kCompositeAlertLogName) {}

    void Run(std::int32_t first, std::int32_t last);

private:
    // The seconds' value of the chosen quantity; -1 for a second with an
    // activity when those do not count.
    float Value(const HistoryRecord& record) const {
        if (c.DisableDuringActivity != 0 && record.Activity != 0) return -1.0f;
        return c.AlertType == AlertTypeHighNoise ? record.Spl : record.VibMilliG;
    }
    // Texts for the log that are also traced, both only when the log opened.
    void LogAndTrace(const std::string& text) {
        if (!m_log.IsOpen()) return;
        m_log.Write(text);
        platform::Trace(text);
    }
    void LogOnly(const std::string& text) { m_log.Write(text); }
    fs::path DayFile(std::int32_t stationID, int dayOffset) const {
        const std::int64_t date = dayOffset == 0 ? m_now : AddCalendarDays(m_now, dayOffset);
        return GetHistoryFileName(m_places.NetworkLogFolder, stationID, date);
    }
    // The error line, then a system-error record of its own; station is the
    // Sentry (kinds 1 and 2) or the Secondary Station of secondaryIndex.
    void PostSystemError(const std::string& line, std::int32_t kind, const fs::path& file, int secondaryIndex,
                         std::int32_t stationID, const std::string& stationName);

    CompositeAlertSettings& c;
    const CompositeAlertPlaces& m_places;
    AlertPoster& m_poster;
    const std::int64_t m_now;
    const std::int32_t m_t;
    PassLog m_log;
};

void CompositePass::PostSystemError(const std::string& line, std::int32_t kind, const fs::path& file,
                                    int secondaryIndex, std::int32_t stationID, const std::string& stationName) {
    platform::Trace(line);
    m_log.Write(line);
    AlertRecord record;
    record.Type = AlertTypeSystemError;
    record.Time = TodayAt(m_now, m_t);
    record.Composite = 1;
    record.ErrorKind = kind;
    CopyField(record.FileName, file.string());
    CompositeStationResult& station =
        secondaryIndex < 0 ? record.Sentry : record.Secondary[static_cast<std::size_t>(secondaryIndex)];
    if (secondaryIndex >= 0) record.SecondaryIndex = secondaryIndex;
    station.StationID = stationID;
    CopyField(station.StationName, stationName);
    platform::Trace("Posting Error Alert Email\n");
    m_poster.PostAlert(record);
}

void CompositePass::Run(std::int32_t first, std::int32_t last) {
    AlertRecord record;
    record.Composite = 1;
    LogAndTrace(platform::Format("\rProcessing Composite Alerts. Date: %s currTime = %s\n",
                                 platform::FormatTime("%B %d %Y", platform::LocalTime(m_now)).c_str(),
                                 FormatSecondsOfDay(m_t).c_str()));
    platform::TraceF("\rProcessing startTime = %s, stopTime = %s\n", FormatSecondsOfDay(first).c_str(),
                     FormatSecondsOfDay(last).c_str());

    // The Sentry's new seconds.
    CompositeStationSettings& sentry = c.Sentry;
    const fs::path sentryPath = DayFile(sentry.StationID, 0);
    const std::unique_ptr<HistoryDayBuffer> day = MakeDayBuffer();
    if (!ReadHistoryDataFile(sentryPath, *day, first, last).Ok && !FileExists(sentryPath)) {
        LogAndTrace(platform::Format("Sentry Station data log file not found: %s\n", sentryPath.c_str()));
        ++sentry.MissingCount;
        if (ErrorEmailDue(sentry.MissingCount, sentry.LastMissingErrorTime, m_t)) {
            PostSystemError(
                platform::Format("ERROR ALERT EMAIL - Sentry Station file not found!  %s\n", sentryPath.c_str()), 1,
                sentryPath, -1, sentry.StationID, ReadStationName(DayFile(sentry.StationID, -1)));
        }
        return;
    }
    float best = -1.0f;
    std::int32_t alertSecond = -1;
    for (std::int32_t s = first; s <= last; ++s) {
        const float value = Value((*day)[static_cast<std::size_t>(s)]);
        if (value > sentry.Threshold && value > best) {
            best = value;
            alertSecond = s;
        }
        if (value == 0.0f) {
            last = s;
            LogAndTrace(platform::Format(
                "Sentry Station - End of new data found at = %s, Number of seconds of data processed = %d\n",
                FormatSecondsOfDay(s).c_str(), s - first));
            break;
        }
    }

    if (alertSecond < 0) {
        ++sentry.StaleCount;
        LogOnly("Sentry Station - no alerts found\n");
        c.LastProcessedSecond = last;
        // Every pass without an alert counts; only one without new data
        // sends.
        if (last == first && ErrorEmailDue(sentry.StaleCount, sentry.LastStaleErrorTime, m_t)) {
            PostSystemError("ERROR ALERT EMAIL - Sentry Station file not updating for 10 or more minutes!\n", 2,
                            sentryPath, -1, sentry.StationID, ReadStationName(sentryPath));
        }
        return;
    }

    const std::int32_t a = alertSecond;
    sentry.StaleCount = 0;
    record.Type = c.AlertType;
    record.Time = TodayAt(m_now, a);
    CompositeStationResult& sentryResult = record.Sentry;
    sentryResult.Enabled = 1;
    sentryResult.AlertFound = 1;
    sentryResult.StationID = sentry.StationID;
    CopyField(sentryResult.StationName, ReadStationName(sentryPath));
    sentryResult.Threshold = sentry.Threshold;
    sentryResult.Level = best;
    FillValues(sentryResult, (*day)[static_cast<std::size_t>(a)], m_places.TemperatureUnits);
    LogAndTrace(platform::Format("Sentry Station - Alert Found at time = %s, VIB level = %f\n",
                                 FormatSecondsOfDay(a).c_str(), static_cast<double>(best)));

    // The Secondary Stations around the Sentry's alert second. Only the
    // seconds a - 2 .. a + 2 are looked at, and those are read whatever the
    // Sentry's range was, so a Secondary's peak just before the range still
    // counts.
    const std::int32_t windowFirst = std::max(a - kSecondaryWindowSecs, 0);
    const std::int32_t windowLast = std::min(a + kSecondaryWindowSecs, kSecondsPerDay - 1);
    bool complete = true;
    int found = 0;
    for (int i = 0; i < static_cast<int>(c.Secondary.size()); ++i) {
        CompositeStationSettings& secondary = c.Secondary[static_cast<std::size_t>(i)];
        if (secondary.Enable == 0) continue;
        const fs::path path = DayFile(secondary.StationID, 0);
        platform::TraceF("%s\n", path.c_str());
        const bool read = ReadHistoryDataFile(path, *day, windowFirst, windowLast).Ok;
        const HistoryRecord& atAlert = (*day)[static_cast<std::size_t>(a)];
        if (!read) {
            complete = false;
            if (!FileExists(path)) {
                LogOnly(platform::Format("Secondary Station file not found: %s\n", path.c_str()));
                ++secondary.MissingCount;
                if (ErrorEmailDue(secondary.MissingCount, secondary.LastMissingErrorTime, m_t)) {
                    PostSystemError(
                        platform::Format("ERROR ALERT EMAIL - Secondary Station file not found!  %s\n", path.c_str()),
                        3, path, i, secondary.StationID, ReadStationName(DayFile(secondary.StationID, -1)));
                }
            }
        } else if (atAlert.VibMilliG == 0.0f) {
            complete = false;
            LogOnly(platform::Format("Secondary Station: %d - data not available at Sentry station alert time\n",
                                     secondary.StationID));
            ++secondary.StaleCount;
            if (ErrorEmailDue(secondary.StaleCount, secondary.LastStaleErrorTime, m_t)) {
                PostSystemError(platform::Format(
                                    "ERROR ALERT EMAIL - Secondary Station %d not Updating for 10 or more minutes!\n",
                                    secondary.StationID),
                                4, path, i, secondary.StationID, ReadStationName(path));
            }
        }

        float level = -1.0f;
        std::int32_t at = -1;
        for (std::int32_t s = windowFirst; s <= windowLast; ++s) {
            const float value = Value((*day)[static_cast<std::size_t>(s)]);
            if (value > secondary.Threshold && value > level) {
                level = value;
                at = s;
            }
        }
        CompositeStationResult& result = record.Secondary[static_cast<std::size_t>(i)];
        result.Enabled = 1;
        result.StationID = secondary.StationID;
        CopyField(result.StationName, ReadStationName(path));
        result.AlertType = c.AlertType;
        result.Threshold = secondary.Threshold;
        if (at >= 0) {
            ++found;
            result.AlertFound = 1;
            result.Level = level;
            FillValues(result, (*day)[static_cast<std::size_t>(at)], m_places.TemperatureUnits);
            LogOnly(platform::Format("Secondary Station: %d - alert found: VIB level = %f\n", secondary.StationID,
                                     static_cast<double>(level)));
        } else {
            result.AlertFound = 0;
            result.Level = atAlert.VibMilliG;
            FillValues(result, atAlert, m_places.TemperatureUnits);
            LogOnly(platform::Format("Secondary Station: %d - alert NOT found: VIB level = %f\n",
                                     secondary.StationID, static_cast<double>(atAlert.VibMilliG)));
        }
    }

    if (found < c.RequiredSecondaryStations) {
        LogOnly(platform::Format(
            "Composite Alert NOT found - alert condition found on %d of %d secondary stations\n", found,
            c.RequiredSecondaryStations));
        // A missing file or missing data: the same seconds are looked at
        // again next pass.
        if (complete) c.LastProcessedSecond = last;
        return;
    }
    LogOnly(platform::Format("Composite Alert found at time = %s Latency = %d seconds\n",
                             FormatSecondsOfDay(a).c_str(), m_t - a));
    platform::Trace("Posting Composite Alert Email\n");
    m_poster.PostAlert(record);
    c.LastProcessedSecond = last;
    c.HoldOffLeft = c.HoldOffSecs;
}

}  // namespace

bool IsCompositeAlertWatchArmed(const CompositeAlertSettings& settings) {
    return settings.Enable != 0 && settings.Sentry.StationID > 0;
}

void ProcessCompositeAlerts(CompositeAlertSettings& c, const CompositeAlertPlaces& places, AlertPoster& poster) {
    // Without a Sentry there is no file to watch: a pass would only log and
    // mail that "Station_0" is missing.
    if (!IsCompositeAlertWatchArmed(c)) return;
    const std::int64_t now = platform::CurrentTime();
    const std::tm local = platform::LocalTime(now);
    const std::int32_t t = GetSecondsOfDay(now);

    // After an alert: passes only move on until the hold-off has run out.
    const std::int64_t holdOff = static_cast<std::int64_t>(c.HoldOffLeft) - std::int64_t{c.IntervalMinutes} * 60;
    c.HoldOffLeft = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(holdOff, 0, std::numeric_limits<std::int32_t>::max()));
    if (c.HoldOffLeft > 0) {
        c.LastProcessedSecond = t;
        return;
    }
    if (t < c.ActiveStartTime || t > c.ActiveStopTime) {
        c.LastProcessedSecond = t;
        return;
    }
    // The stations write and copy their files around midnight.
    if ((local.tm_hour == 0 && local.tm_min < 10) || (local.tm_hour == 23 && local.tm_min > 50)) return;

    std::int32_t first = c.LastProcessedSecond < t ? c.LastProcessedSecond : t - kRestartLookBackSecs;
    first = std::max({first, t - kMaxLookBackSecs, 0});
    CompositePass(c, places, poster, now, t).Run(first, t);
}

void AcceptCompositeAlertSettings(const CompositeAlertSettings& edited, const EmailAlertSettings& editedEmail,
                                  CompositeAlertSettings& settings, EmailAlertSettings& email) {
    settings = edited;
    email = editedEmail;
    if (settings.Enable == 0) return;
    settings.Sentry.MissingCount = 0;
    settings.Sentry.LastMissingErrorTime = 0;
    for (CompositeStationSettings& secondary : settings.Secondary) {
        secondary.StaleCount = 0;
        secondary.LastStaleErrorTime = 0;
    }
}

bool StartCompositeAlertEmails(AlertEmailQueue& queue, const StationInfo& station, EmailAlertSettings& email,
                               const fs::path& logFolder, const fs::path& tempFolder) {
    email.ErrorLogPath = logFolder / kEmailAlertErrorLogName;
    // Emptying the queue under a running thread would drop alerts that wait
    // for their turn.
    if (queue.IsRunning()) {
        queue.UpdateSettings(station, email, tempFolder);
    } else {
        queue.Configure(station, email, tempFolder);
    }
    return queue.StartEmailThread();
}

// --- the dialog's rules ---

std::string_view CompositeThresholdTitle(std::int16_t alertType) {
    return alertType == AlertTypeHighVibration ? "VIB Threshold" : "SPL Threshold";
}

CompositeAlertsDialogFields FillCompositeAlertsDialog(const EmailAlertSettings& email,
                                                      CompositeAlertSettings& settings, std::string_view lineEnd) {
    CompositeAlertsDialogFields f;
    for (const std::string& address : email.ToAddress) {
        if (!address.empty()) f.To += address + std::string(lineEnd);
    }
    for (const std::string& address : email.CcAddress) {
        if (!address.empty()) f.Cc += address + std::string(lineEnd);
    }
    f.Enable = settings.Enable != 0;
    f.StationEnable[0] = true;
    for (int k = 0; k < kCompositeDialogStations; ++k) {
        const CompositeStationSettings& station =
            k == 0 ? settings.Sentry : settings.Secondary[static_cast<std::size_t>(k - 1)];
        if (k > 0) f.StationEnable[static_cast<std::size_t>(k)] = station.Enable != 0;
        f.StationID[static_cast<std::size_t>(k)] = platform::Format("%d", station.StationID);
        f.Threshold[static_cast<std::size_t>(k)] =
            platform::Format("%0.1f", static_cast<double>(station.Threshold));
    }
    auto held = [](std::int32_t seconds) { return std::clamp(seconds, 0, kSecondsPerDay - 1); };
    f.HoldOffSecs = held(settings.HoldOffSecs);
    f.ActiveStartTime = held(settings.ActiveStartTime);
    f.ActiveStopTime = held(settings.ActiveStopTime);
    f.DisableDuringActivity = settings.DisableDuringActivity != 0;
    f.Required = platform::Format("%d", settings.RequiredSecondaryStations);
    f.Vibration = settings.AlertType == AlertTypeHighVibration;
    settings.AlertType = f.Vibration ? AlertTypeHighVibration : AlertTypeHighNoise;
    return f;
}

std::array<std::string, 10> ReadAddressLines(std::string_view text) {
    std::array<std::string, 10> lines;
    std::size_t pos = 0;
    for (std::size_t i = 0; i < lines.size() && pos <= text.size(); ++i) {
        const std::size_t end = text.find('\n', pos);
        std::string_view line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        char field[260];
        CopyField(field, line);
        lines[i] = field;
        if (end == std::string_view::npos) break;
        pos = end + 1;
    }
    return lines;
}

namespace {

// The numeric value of an edit as the dialog reads it: a number at the start
// of the text, 0 when there is none.
double NumberOf(std::string_view text) { return platform::ParseDouble(text); }

// A station ID from its edit: truncated toward zero; IDs are never negative.
std::int32_t StationIDOf(std::string_view text) {
    const double value = std::trunc(NumberOf(text));
    if (!(value > 0.0)) return 0;
    return value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<std::string> AcceptCompositeAlertsDialog(const CompositeAlertsDialogFields& f,
                                                       EmailAlertSettings& email, CompositeAlertSettings& c) {
    email.ToAddress = ReadAddressLines(f.To);
    email.CcAddress = ReadAddressLines(f.Cc);
    c.Enable = f.Enable ? 1 : 0;
    c.Sentry.Enable = 1;
    int enabledSecondaries = 0;
    for (std::size_t k = 0; k < c.Secondary.size(); ++k) {
        c.Secondary[k].Enable = f.StationEnable[k + 1] ? 1 : 0;
        enabledSecondaries += c.Secondary[k].Enable;
    }
    c.RequiredSecondaryStations = platform::ParseInt32(f.Required);
    if (c.Enable != 0) {
        if (c.RequiredSecondaryStations <= 0) return kRequiredNotPositiveText;
        if (enabledSecondaries < c.RequiredSecondaryStations) return kRequiredAboveEnabledText;
    }
    c.Sentry.StationID = StationIDOf(f.StationID[0]);
    for (std::size_t k = 0; k < c.Secondary.size(); ++k) c.Secondary[k].StationID = StationIDOf(f.StationID[k + 1]);
    if (c.Enable != 0) {
        if (c.Sentry.StationID == 0) return kSentryIDZeroText;
        for (const CompositeStationSettings& secondary : c.Secondary) {
            if (secondary.Enable != 0 && secondary.StationID == 0) return kSecondaryIDZeroText;
        }
    }
    c.Sentry.Threshold = static_cast<float>(NumberOf(f.Threshold[0]));
    for (std::size_t k = 0; k < c.Secondary.size(); ++k) {
        c.Secondary[k].Threshold = static_cast<float>(NumberOf(f.Threshold[k + 1]));
    }
    auto held = [](std::int32_t seconds) { return std::clamp(seconds, 0, kSecondsPerDay - 1); };
    c.HoldOffSecs = held(f.HoldOffSecs);
    c.ActiveStartTime = held(f.ActiveStartTime);
    c.ActiveStopTime = held(f.ActiveStopTime);
    c.DisableDuringActivity = f.DisableDuringActivity ? 1 : 0;
    c.AlertType = f.Vibration ? AlertTypeHighVibration : AlertTypeHighNoise;
    return std::nullopt;
}

int SendCompositeTestEmail(AlertEmailQueue& queue, const StationInfo& station, const EmailAlertSettings& email,
                           const fs::path& tempFolder, bool showSender) {
    AlertRecord record;
    record.Type = AlertTypeTest;
    record.Time = platform::CurrentTime();
    record.ShowSender = showSender ? 1 : 0;
    record.Composite = 1;
    queue.Configure(station, email, tempFolder);
    return queue.SendTestEmail(record);
}
