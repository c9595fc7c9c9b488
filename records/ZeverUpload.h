#pragma once
// The Zadu@rov daily upload: one day's file summarised and posted, started
// by the hourly timer on a worker thread for yesterday, or for a range of
// days by the settings dialog on the window thread. Every attempt that gets
// past the in-progress check leaves one line in the transaction log.

#include "records/PlotSettings.h"
#include "records/StationInfo.h"
#include "records/ZeverClient.h"
#include "records/ZeverSettings.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

inline constexpr const char* kZeverObjectType = "Location";
inline constexpr const char* kZeverTemplateName = "Vantorel Daily Report";
inline constexpr std::size_t kZeverUploadNameMaxBytes = 79;
inline constexpr int kZeverRangeMaxDays = 100;

inline constexpr const char* kZeverNoHistory = "History data is not available for this date";
inline constexpr const char* kZeverNoMetrics = "Failure computing metrics from history data";
inline constexpr const char* kZeverRangeEndBeforeStart = "The end date cannot be earlier than the start date.";
inline constexpr const char* kZeverRangeTooLong = "You cannot select more than 100 days.";
inline constexpr const char* kZeverRangeQuestion = "This will upload summary data for %d days.  Do you want to continue?";
inline constexpr const char* kZeverRangeErrors =
    "There were errors uploading data for %d out of %d dates.  Please see the transaction log for details.";
inline constexpr const char* kZeverRangeDone = "The data was successfully uploaded to Zadu@rov.";

// What an upload reads of the station, copied whole when it starts, so a
// settings change during an upload cannot tear it.
struct ZeverUploadContext {
    ZeverSettings Zever;  // account and AutoUpload
    std::array<SeriesPlotOptions, kHistorySeries> SeriesOptions{};  // thresholds of the metrics
    std::filesystem::path LogFolder;   // where the day files are
    std::filesystem::path DataFolder;  // where "ZadurovTransactionLog.txt" is
    ZeverConnectionOptions Connection;  // the station's defaults; tests point it elsewhere
};

// The day an upload reports.
struct ZeverUploadArguments {
    std::int64_t Date = 0;  // any moment of the local calendar day
    std::int32_t StationID = 0;
    std::string StationName;  // at most 79 bytes
};

// The uploads of one station. Owns the upload worker: the destructor stops
// and joins it. Methods are for the window thread unless said otherwise.
class ZeverDailyUpload {
public:
    ZeverDailyUpload() = default;
    ~ZeverDailyUpload();
    ZeverDailyUpload(const ZeverDailyUpload&) = delete;
    ZeverDailyUpload& operator=(const ZeverDailyUpload&) = delete;

    // True while an upload or the account's connection test runs; any
    // thread. The connection test takes it through this reference.
    std::atomic<bool>& InProgressFlag() { return m_bIsSendDailySummaryToZeverInProgress; }

    // Uploads the day of date for the station. False at once for a date of 0.
    // The name is cut to 79 bytes (not inside a UTF-8 character). On the
    // worker thread: returns whether the worker started (false while the
    // previous one still runs); otherwise returns SendDailySummaryToZever's
    // result.
    bool StartDailySummaryUpload(const ZeverUploadContext& context, std::int64_t date, std::int32_t stationID,
                                 std::string_view stationName, bool onWorkerThread);

    // Uploads one day: true when the service accepted it. Refused (false,
    // nothing logged) while another upload or the connection test runs.
    // Blocks for up to the connection's time-outs; any thread.
    bool SendDailySummaryToZever(const ZeverUploadContext& context, const ZeverUploadArguments& arguments);

    // The hourly timer: with AutoUpload set, the first tick at or after 01:00
    // of a day uploads the previous local calendar day on the worker (the
    // tick in the hour from 02:00 where the clock skips the hour from 01:00),
    // once per day even when the 01:00 hour repeats at the end of daylight
    // saving. The first tick after the station starts uploads only in the hour
    // from 01:00. Returns whether an upload was started.
    bool OnDailyUploadTimer(const ZeverUploadContext& context, const StationInfo& station);

    // Waits for the worker to end (tests, and shutdown after Stop).
    void WaitForWorker();
    // Ends a running request at once (as failed) and joins the worker. Before
    // anything the upload uses is destroyed.
    void Stop();

private:
    // Set for the whole run of an upload and of the connection test; written
    // and read with exchange/store by the window thread and the worker.
    std::atomic<bool> m_bIsSendDailySummaryToZeverInProgress{false};
    // Set by Stop; read by a request in progress on the worker.
    std::atomic<bool> m_cancel{false};
    // Set by the window thread when the worker starts, cleared by the worker
    // as its last step.
    std::atomic<bool> m_workerRunning{false};
    std::thread m_worker;  // started and joined by the window thread
    std::optional<std::int64_t> m_lastAutoUploadDay;  // window thread only
    std::optional<std::int64_t> m_lastTick;           // the hourly timer's previous tick; window thread only
};

// Calendar days from start's local date to end's, both included (0 or less
// when end's date is before start's).
int CountZeverRangeDays(std::int64_t start, std::int64_t end);

// The "Upload data for selected dates" button without its wait cursor: checks
// the range (messages captioned "Vantorel"), stores it in edited's startDate
// and stopDate, asks to go on, then uploads each calendar day from start's to
// end's on the calling thread, the station name of each day read from that
// day's file, and reports the outcome. Returns the number of days that
// failed; -1 when nothing was uploaded (refused or declined).
int UploadZeverSelectedDates(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start,
                             std::int64_t end, std::int32_t stationID, ZeverSettings& edited);

// The button's three steps, so that a window can run the uploads on a worker:
// checks the range, stores it in edited and asks to go on, returning the
// number of days, or -1 when refused or declined (window thread); uploads
// days calendar days from start's, stopping before the next day once cancel
// is set (null: never), and returns how many days failed or were not
// uploaded (any thread); shows the outcome (window thread).
int PrepareZeverRangeUpload(std::int64_t start, std::int64_t end, ZeverSettings& edited);
int UploadZeverRange(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start, int days,
                     std::int32_t stationID, const std::atomic<bool>* cancel = nullptr);
void ReportZeverRangeUpload(int errors, int days);
