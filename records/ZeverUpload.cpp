/*
 * Turns a recorded day into metrics and posts them to the service, for yesterday when the timer
 * ticks or for a chosen range of days. Both ways go through StartDailySummaryUpload, which runs
 * SendDailySummaryToZever on the caller's thread or on m_worker. Two flags are kept apart:
 * m_workerRunning says whether the thread object may be replaced, and
 * m_bIsSendDailySummaryToZeverInProgress lets one upload run at a time, whichever thread it is on.
 */
#include "records/ZeverUpload.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "records/ZeverReport.h"

#include <exception>
#include <utility>

namespace {

constexpr const char* kCaption = "Vantorel";

}  // namespace

ZeverDailyUpload::~ZeverDailyUpload() { Stop(); }

// join throws std::system_error on a thread that was not started or was already joined, so
// joinable is tested first and a second call does nothing.
void ZeverDailyUpload::WaitForWorker() {
    if (m_worker.joinable()) m_worker.join();
}

// The order matters: the flag makes a request in progress give up, the join waits for the worker
// to leave, and the flag is cleared last so that the next upload does not begin already cancelled.
void ZeverDailyUpload::Stop() {
    m_cancel.store(true, std::memory_order_release);
    WaitForWorker();
    m_cancel.store(false, std::memory_order_release);
}

bool ZeverDailyUpload::StartDailySummaryUpload(const ZeverUploadContext& context, std::int64_t date,
                                               std::int32_t stationID, std::string_view stationName,
                                               bool onWorkerThread) {
    if (date == 0) return false;
    // The arguments own a copy of the name, so the worker does not depend on the caller's string
    // staying alive.
    ZeverUploadArguments arguments{date, stationID, platform::CutText(stationName, kZeverUploadNameMaxBytes)};
    if (!onWorkerThread) return SendDailySummaryToZever(context, arguments);

    // joinable stays true after the thread function has returned, so it cannot tell a busy worker
    // from a finished one; this flag can.
    if (m_workerRunning.load(std::memory_order_acquire)) {
        platform::Trace("m_bIsSendDailySummaryToZeverInProgress!\n");
        return false;
    }
    // Assigning a new thread to one that is still joinable would call std::terminate.
    WaitForWorker();  // the last one has ended: reap it
    // Set before the thread exists: set afterwards, it could overwrite the clear of a worker that
    // finished quickly, and later uploads on the worker would be refused.
    m_workerRunning.store(true, std::memory_order_release);
    try {
        // context and arguments are captured by value, but this is a plain pointer, which is why
        // the destructor joins. The upload's result is dropped here.
        m_worker = std::thread([this, context, arguments] {
            try {
                SendDailySummaryToZever(context, arguments);
            } catch (const std::exception& error) {
                platform::TraceF("Zadurov upload ended: %s\n", error.what());
            }
            m_workerRunning.store(false, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread was started, so nothing else would clear the flag.
        m_workerRunning.store(false, std::memory_order_release);
        return false;
    }
    return true;
}

bool ZeverDailyUpload::SendDailySummaryToZever(const ZeverUploadContext& context,
                                               const ZeverUploadArguments& arguments) {
    // exchange tests and sets in one step, so of two threads arriving together one goes on and the
    // other is refused.
    if (m_bIsSendDailySummaryToZeverInProgress.exchange(true, std::memory_order_acq_rel)) {
        platform::Trace("m_bIsSendDailySummaryToZeverInProgress!\n");
        return false;
    }
    struct ClearFlag {
        std::atomic<bool>& flag;
        ~ClearFlag() { flag.store(false, std::memory_order_release); }
    } clearFlag{m_bIsSendDailySummaryToZeverInProgress};
    const std::int64_t startMs = platform::MonotonicMilliseconds();

    const auto fail = [&](const char* message) {
        LogZeverTransaction(context.DataFolder, arguments.Date, arguments.StationID, arguments.StationName, false,
                            message);
        return false;
    };

    const std::filesystem::path dayFile = GetHistoryFileName(context.LogFolder, arguments.StationID, arguments.Date);
    platform::Trace(dayFile.string());
    platform::Trace("\n");
    // The upload's own buffer: today's live buffers stay untouched.
    const std::unique_ptr<HistoryDayBuffer> day = MakeDayBuffer();
    if (!ReadHistoryDataFile(dayFile, *day).Ok) return fail(kZeverNoHistory);

    DailyMetrics metrics{};
    if (!ComputeDailyMetrics(day->data(), context.SeriesOptions, &metrics)) return fail(kZeverNoMetrics);

    ZeverImportPackage package;
    package.ObjectType = kZeverObjectType;
    package.ObjectIdentifier = arguments.StationName;
    package.TemplateName = kZeverTemplateName;
    package.DateOfEffectivity = platform::FormatTime("%m %d, %Y", platform::LocalTime(arguments.Date));
    package.PersistentData = BuildExtrinsicVariablesReport(arguments.StationID, arguments.StationName, metrics);

    ZeverConnectionOptions connection = context.Connection;
    // Gives Stop a way to end the request; a flag supplied by the caller is kept instead.
    if (connection.Cancel == nullptr) connection.Cancel = &m_cancel;
    const ZeverPostResult result = PostImportPackage(context.Zever.UserName, context.Zever.Password, context.Zever.URL,
                                                     kZeverServicePath, package, connection);
    platform::Trace(result.Success ? "Zever Post sucessful\n" : "Zever Post FAILED\n");
    platform::Trace("Zever Post done\n");
    LogZeverTransaction(context.DataFolder, arguments.Date, arguments.StationID, arguments.StationName, result.Success,
                        result.Message);
    platform::TraceF("SendDailySummaryToZever execution time = %d\n",
                     static_cast<int>(platform::MonotonicMilliseconds() - startMs));
    return result.Success;
}

bool ZeverDailyUpload::OnDailyUploadTimer(const ZeverUploadContext& context, const StationInfo& station) {
    const std::int64_t now = platform::CurrentTime();
    // Recorded before the settings are looked at. If AutoUpload is switched on at 10:00, the 10:30
    // tick still has 09:30 as its predecessor and starts nothing. With ticks at 00:30 and 01:30,
    // the first stops at the hour test and the second uploads.
    const std::optional<std::int64_t> previousTick = std::exchange(m_lastTick, now);
    if (context.Zever.AutoUpload != 1) return false;
    if (platform::LocalTime(now).tm_hour < 1) return false;
    // The first tick at or after 01:00 of the day: where the clock goes from
    // 00:59 to 02:00 that is the tick in the hour from 02:00. The first tick of
    // a run cannot know whether an earlier run uploaded today, so it uploads
    // only in the hour from 01:00.
    const bool firstFromOne = previousTick ? !IsSameLocalDate(*previousTick, now) ||
                                                 platform::LocalTime(*previousTick).tm_hour < 1
                                           : platform::LocalTime(now).tm_hour == 1;
    if (!firstFromOne) return false;
    const std::int64_t yesterday = AddCalendarDays(now, -1);
    // At the end of daylight saving the hour from 01:00 comes twice.
    if (m_lastAutoUploadDay && IsSameLocalDate(*m_lastAutoUploadDay, yesterday)) return false;
    if (!StartDailySummaryUpload(context, yesterday, station.StationID, station.Name, true)) return false;
    // Remembered once the worker has started. If the clock is then set back from 01:30 to 00:30,
    // the next 01:30 tick passes the tick test again, and this day stops a second upload.
    m_lastAutoUploadDay = yesterday;
    return true;
}

// Counts local dates, not hours: 3 March 23:00 to 5 March 01:00 gives 3, and one date alone gives
// 1.
int CountZeverRangeDays(std::int64_t start, std::int64_t end) {
    return static_cast<int>(LocalDayNumber(end) - LocalDayNumber(start) + 1);
}

int UploadZeverSelectedDates(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start,
                             std::int64_t end, std::int32_t stationID, ZeverSettings& edited) {
    const int days = PrepareZeverRangeUpload(start, end, edited);
    if (days < 0) return -1;
    const int errors = UploadZeverRange(upload, context, start, days, stationID);
    ReportZeverRangeUpload(errors, days);
    return errors;
}

int PrepareZeverRangeUpload(std::int64_t start, std::int64_t end, ZeverSettings& edited) {
    using platform::MessageBoxButtons;
    using platform::MessageBoxIcon;
    const int days = CountZeverRangeDays(start, end);
    if (days < 1) {
        platform::ShowMessageBox(kZeverRangeEndBeforeStart, kCaption, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }
    if (days > kZeverRangeMaxDays) {
        platform::ShowMessageBox(kZeverRangeTooLong, kCaption, MessageBoxButtons::Ok, MessageBoxIcon::Error);
        return -1;
    }
    // Stored before the question, so the dates stay in edited even when the answer is No.
    edited.startDate = start;
    edited.stopDate = end;
    if (platform::ShowMessageBox(platform::Format(kZeverRangeQuestion, days), kCaption, MessageBoxButtons::YesNo,
                                 MessageBoxIcon::Question) != platform::MessageBoxResult::Yes) {
        return -1;
    }
    return days;
}

int UploadZeverRange(ZeverDailyUpload& upload, const ZeverUploadContext& context, std::int64_t start, int days,
                     std::int32_t stationID, const std::atomic<bool>* cancel) {
    int errors = 0;
    for (int i = 0; i < days; ++i) {
        if (cancel != nullptr && cancel->load(std::memory_order_acquire)) {
            // With 5 days and a cancel seen at i = 2, 3 are added, so the report becomes a
            // warning.
            errors += days - i;  // not uploaded
            break;
        }
        // Adding 24 hours to a midnight start would land at 23:00 of the same date across a
        // 25-hour day and upload that day twice.
        const std::int64_t day = AddCalendarDays(start, i);
        const std::filesystem::path dayFile = GetHistoryFileName(context.LogFolder, stationID, day);
        // Each day is reported under the name it was recorded with.
        const std::string name =
            platform::ReadProfileString(dayFile, "Header", "SystemName", "", kZeverUploadNameMaxBytes);
        // Runs on this thread, so one day is finished before the next begins; a worker still busy
        // with the last day would refuse the next. A failed day does not end the loop.
        if (upload.StartDailySummaryUpload(context, day, stationID, name, false)) {
            platform::Trace("Success\n");
        } else {
            ++errors;
        }
    }
    return errors;
}

void ReportZeverRangeUpload(int errors, int days) {
    using platform::MessageBoxButtons;
    using platform::MessageBoxIcon;
    if (errors > 0) {
        platform::ShowMessageBox(platform::Format(kZeverRangeErrors, errors, days), kCaption, MessageBoxButtons::Ok,
                                 MessageBoxIcon::Warning);
    } else {
        platform::ShowMessageBox(kZeverRangeDone, kCaption, MessageBoxButtons::Ok, MessageBoxIcon::Information);
    }
}
