#include "records/DayHistoryStore.h"

#include "platform/Clock.h"
#include "platform/FileWorker.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"
#include "records/AlertEmailText.h"
#include "records/StationFolder.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The last four seconds of the day close it.
constexpr int kFirstClosingSecond = 86396;
// The network copy stays quiet from 23:51:00 to 00:09:59, around the rollover.
constexpr int kQuietFrom = 23 * 3600 + 51 * 60;
constexpr int kQuietTo = 9 * 60 + 59;
// Timer 107 also copies yesterday's file from 00:11:00 to 00:29:59.
constexpr int kYesterdayCopyFrom = 11 * 60;
constexpr int kYesterdayCopyTo = 29 * 60 + 59;
bool InQuietWindow(int secondOfDay) { return secondOfDay >= kQuietFrom || secondOfDay <= kQuietTo; }

}  // namespace

DayHistoryStore::DayHistoryStore(DayHistoryViews& views)
    : m_HistoryToday(MakeDayBuffer()), m_HistoryShown(MakeDayBuffer()), m_Views(views) {
    m_tHistoryToday = platform::CurrentTime();
    m_tHistoryShown = m_tHistoryToday;
}

DayHistoryStore::~DayHistoryStore() { StopBackgroundWork(); }

void DayHistoryStore::OpenToday() { OpenDay(platform::CurrentTime()); }

void DayHistoryStore::OpenDay(std::int64_t now) {
    m_tHistoryToday = now;
    m_tHistoryShown = now;
    ReadHistoryDataFile(GetHistoryFileName(now), *m_HistoryToday);
    m_WrittenChanges = m_Changes.load();
    m_bDayClosed = false;
}

void DayHistoryStore::SetStation(const StationInfo& station) {
    // The first station set is the one the program starts with: today's
    // file is read when the day opens, not merged here a first time.
    const bool idEntered = m_bStationSet && !HasStationID() && station.StationID != 0;
    m_bStationSet = true;
    m_Station = station;
    if (!idEntered) return;
    auto earlier = MakeDayBuffer();
    if (!::ReadHistoryDataFile(GetHistoryFileName(m_tHistoryToday), *earlier).Ok) return;
    const HistoryRecord empty{};
    for (std::size_t s = 0; s < earlier->size(); ++s) {
        if ((*m_HistoryToday)[s] == empty) (*m_HistoryToday)[s] = (*earlier)[s];
    }
    MarkHistoryDataChanged();
}

fs::path DayHistoryStore::GetHistoryFileName(std::int64_t date, std::int32_t stationID) const {
    if (m_Locations.StationViewer) {
        return ::GetHistoryFileName(m_Locations.NetworkLogFolder, stationID != 0 ? stationID : m_nCurrentStationID,
                                    date);
    }
    return ::GetHistoryFileName(m_Locations.LogFolder, m_Station.StationID, date);
}

bool DayHistoryStore::HistoryFileExists(std::int64_t date) const { return FileExists(GetHistoryFileName(date)); }

bool DayHistoryStore::ReadHistoryDataFile(const fs::path& path, HistoryDayBuffer& buffer, int first, int last,
                                          bool* complete) {
    const DayFileReadResult result = ::ReadHistoryDataFile(path, buffer, first, last);
    if (complete) *complete = result.Complete;
    if (&buffer == m_HistoryToday.get() || &buffer == m_HistoryShown.get()) TakeOtherLabel(result);
    return result.Ok;
}

void DayHistoryStore::TakeShownDay(const HistoryDayBuffer& day, const DayFileReadResult& result) {
    *m_HistoryShown = day;
    TakeOtherLabel(result);
}

void DayHistoryStore::TakeOtherLabel(const DayFileReadResult& result) {
    if (!result.Opened) return;
    if (IsToday(m_tHistoryShown)) {
        m_szOtherLabel = result.OtherDescription;
    } else {
        m_szShownOtherDescription = result.OtherDescription;
    }
}

// --- the per-second store ---

bool DayHistoryStore::StoreSecondSample(int second, const SecondValues* values) {
    if (values == nullptr) return false;
    if (second < 0 || second > kSecondsPerDay - 1) second = 0;
    const std::int64_t now = platform::CurrentTime();
    if (!IsSameLocalDate(m_tHistoryToday, now)) BeginNewDay(now);
    if (m_bDayClosed) {
        // The clock went back after the close (the end of daylight saving at
        // midnight, or a clock set back): the day goes on, its repeated
        // seconds overwrite the first ones and it is written again. A clock a
        // second short of the closing second is the rounding of the second
        // that closed the day.
        if (GetSecondsOfDay(now) + 1 >= m_nClosingSecond) return false;
        platform::Trace("The clock went back after the end of the day: the day goes on\n");
        m_bDayClosed = false;
    }
    if (second >= kFirstClosingSecond) {
        CloseDay(second);
        return false;
    }

    const bool todayShown = IsSameLocalDate(m_tHistoryShown, now);
    StoreRecordFields(second, *values, todayShown);
    m_Views.SetCurrentValues((*m_HistoryToday)[static_cast<std::size_t>(second)]);
    if (m_CheckStationAlerts) m_CheckStationAlerts(second);
    // Once per write: from here on the next write, or the close, writes the day.
    if (!IsHistoryDataChanged()) {
        platform::TraceF("Second %d stored: the day has changed since its last write\n", second);
    }
    MarkHistoryDataChanged();
    return true;
}

void DayHistoryStore::PushSeries(int index, int second, float value, bool todayShown) {
    if (!todayShown) return;
    m_Views.SetDaySeriesValue(index, second, DaySeriesValue(value));
    m_Views.RefreshHistoryPlot(index, static_cast<float>(second));
}

void DayHistoryStore::StoreRecordFields(int second, const SecondValues& values, bool todayShown) {
    HistoryRecord& record = (*m_HistoryToday)[static_cast<std::size_t>(second)];
    // A field is stored only while the series that shows it exists.
    const HistoryRecord stored = HistoryRecordOf(values, m_Units.AccelerometerRefUnits);
    const ChannelValues& accel = values.Channel[1];

    if (m_Views.HasDaySeries(HistorySeriesNoise)) {
        record.Spl = stored.Spl;
        PushSeries(HistorySeriesNoise, second, record.Spl, todayShown);
    }
    if (m_Views.HasDaySeries(HistorySeriesVibration)) {
        record.VibMilliG = stored.VibMilliG;
        record.VelUms = stored.VelUms;
        // The series shows the acceleration in the channel's own unit.
        if (m_Units.VibrationDisplayMode == 0) {
            PushSeries(HistorySeriesVibration, second, accel.PeakLevel, todayShown);
        } else if (m_Units.VibrationDisplayMode == 1) {
            PushSeries(HistorySeriesVibration, second, record.VelUms, todayShown);
        }
    }
    if (m_Views.HasDaySeries(HistorySeriesTemperature)) {
        record.TempF = stored.TempF;
        PushSeries(HistorySeriesTemperature, second, ShownTemperature(record.TempF, m_Units.TemperatureUnits),
                   todayShown);
    }
    if (m_Views.HasDaySeries(HistorySeriesHumidity)) {
        record.Rh = stored.Rh;
        PushSeries(HistorySeriesHumidity, second, record.Rh, todayShown);
    }
    if (m_Views.HasDaySeries(HistorySeriesLight)) {
        record.Lux = stored.Lux;
        PushSeries(HistorySeriesLight, second, record.Lux, todayShown);
    }
    if (m_Views.HasDaySeries(HistorySeriesActivity)) {
        record.Activity = stored.Activity;
        if (todayShown) {
            m_Views.SetDaySeriesValue(HistorySeriesActivity, second, record.Activity);
            m_Views.RefreshHistoryPlot(HistorySeriesActivity, static_cast<float>(second));
        }
    }
}

void DayHistoryStore::OnIdleSecondTimer() {
    const int second = GetSecondsOfDay(platform::CurrentTime());
    if (second == m_nLastIdleSecond) return;
    m_nLastIdleSecond = second;
    SecondValues values;
    values.Channel[0].Activity = m_nRunningActivities;
    StoreSecondSample(second, &values);
}

// --- the end of a day ---

// The end-of-day seconds: the rest of the day repeats the last stored second,
// the day is written under its own name, and today's buffer is cleared; the
// new day opens on the first call after midnight.
void DayHistoryStore::CloseDay(int second) {
    HistoryDayBuffer& today = *m_HistoryToday;
    const HistoryRecord last = today[static_cast<std::size_t>(second - 1)];
    for (int s = second; s < kSecondsPerDay; ++s) today[static_cast<std::size_t>(s)] = last;
    MarkHistoryDataChanged();
    CloseEndingDay();
    m_nClosingSecond = second;
}

// Writes today's buffer under its own date. A failed write keeps the day
// among the pending days, which the history-save timer and the final write
// try again. The buffer is cleared when the next day opens: until then a
// clock that goes back may reopen the day.
void DayHistoryStore::CloseEndingDay() {
    const fs::path path = GetHistoryFileName(m_tHistoryToday);
    if (IsHistoryDataChanged() && !StartHistoryFileWrite(m_tHistoryToday, path, m_HistoryToday.get(), false)) {
        WriteJob job = MakeWriteJob(m_tHistoryToday, path, *m_HistoryToday);
        job.IsToday = false;
        m_PendingDays.push_back(std::move(job));
    }
    m_WrittenChanges = m_Changes.load();
    m_bDayClosed = true;
    m_nClosingSecond = kSecondsPerDay;
}

void DayHistoryStore::BeginNewDay(std::int64_t now) {
    if (!m_bDayClosed) {
        platform::Trace("The day ended without its last seconds: writing it now\n");
        CloseEndingDay();
    }
    // A file of the new day exists when the station ran earlier today (the
    // clock was changed, or the machine slept through midnight).
    OpenDay(now);
    m_Views.LoadDaySeries();
    m_Views.SetCalendarDate(now);
    m_Views.ShowWholeDay();
}

bool DayHistoryStore::RetryPendingDays() {
    JoinWriter();
    bool ok = true;
    for (auto it = m_PendingDays.begin(); it != m_PendingDays.end();) {
        m_bIsWritingHistoryFileInProgress = true;
        if (RunWriteJob(*it) == WriteOutcome::Written) {
            it = m_PendingDays.erase(it);
        } else {
            ok = false;
            ++it;
        }
    }
    return ok;
}

// --- the writer ---

DayHistoryStore::WriteJob DayHistoryStore::MakeWriteJob(std::int64_t date, const fs::path& path,
                                                         const HistoryDayBuffer& buffer, bool readFileHeader) {
    WriteJob job;
    job.Path = path;
    job.IsToday = &buffer == m_HistoryToday.get();
    job.Changes = m_Changes.load();
    job.Header.Date = date;
    job.Header.StationID = m_Station.StationID;
    job.Header.StationName = m_Station.Name;
    // The label of the file's own day: today's buffer carries today's label
    // even when it is written after midnight.
    job.Header.OtherDescription = job.IsToday || IsToday(date) ? m_szOtherLabel : m_szShownOtherDescription;
    job.Header.NotesLine = m_PPE.NotesLine;
    // A past day's file keeps the station it names and its own notes: an
    // activity edit in the Viewer rewrites another station's day, and a past
    // day's notes are not today's.
    if (readFileHeader && !job.IsToday && !IsToday(date)) ReadDayFileIdentity(path, job.Header);
    job.ErrorLogPath = m_Locations.ErrorLogPath;
    job.Snapshot = std::make_unique<HistoryDayBuffer>(buffer);
    return job;
}

// Runs on the writer thread or the calling thread, with
// m_bIsWritingHistoryFileInProgress set; clears it.
DayHistoryStore::WriteOutcome DayHistoryStore::RunWriteJob(WriteJob& job) {
    const std::int64_t started = platform::MonotonicMilliseconds();
    int error = 0;
    bool inPlace = false;
    const bool ok = WriteJobFile(job, error, &inPlace);
    const WriteOutcome outcome = TakeWriteOutcome(job, ok, error, started, inPlace);
    m_bIsWritingHistoryFileInProgress = false;
    return outcome;
}

bool DayHistoryStore::WriteJobFile(const WriteJob& job, int& error, bool* inPlace) {
    errno = 0;
    const bool ok = WriteDayFile(job.Path, job.Header, *job.Snapshot, inPlace);
    error = errno;
    return ok;
}

DayHistoryStore::WriteOutcome DayHistoryStore::TakeWriteOutcome(const WriteJob& job, bool ok, int error,
                                                                std::int64_t started, bool inPlace) {
    if (ok) {
        if (job.IsToday) m_WrittenChanges = job.Changes;
        m_WriteFailures.Consecutive = 0;
        if (!inPlace) {
            m_NearlyFull.InPlace = false;
        } else if (!m_NearlyFull.InPlace.exchange(true)) {
            {
                std::lock_guard lock(m_NearlyFull.Mutex);
                m_NearlyFull.Path = job.Path.string();
            }
            const std::string entry = FormatAlertDate(platform::CurrentTime()) +
                                      "\nDisk nearly full: the history file " + job.Path.string() +
                                      " is rewritten in place, without a spare copy\n";
            platform::Trace(entry);
            if (!job.ErrorLogPath.empty()) platform::AppendTextFile(job.ErrorLogPath, entry);
        }
        platform::TraceF("WriteHistoryFile execution time = %d\n",
                         static_cast<int>(platform::MonotonicMilliseconds() - started));
    } else {
        platform::Trace("Failure on fopen() for AfxWriteHistoryFile\n");
        RecordFailure(m_WriteFailures, job.Path.string(), error != 0 ? std::strerror(error) : "write failed",
                      "Failure writing the history file", job.ErrorLogPath);
    }
    return ok ? WriteOutcome::Written : WriteOutcome::Failed;
}

DayHistoryStore::SharedDayWrite DayHistoryStore::WriteSharedDay(std::int64_t date, const HistoryDayBuffer* buffer) {
    if (buffer == nullptr || date == 0) return {true, false, {}};
    if (!HasStationID()) return {true, true, {}};
    JoinWriter();
    // The file's name and its own header are found on the worker: both look
    // into the folder. The job is shared with the worker, which a wait given
    // up leaves running.
    auto job = std::make_shared<WriteJob>(MakeWriteJob(date, {}, *buffer, false));
    const fs::path folder = m_Locations.NetworkLogFolder;
    const std::int32_t station = m_nCurrentStationID;
    struct Written {
        bool Ok = false;
        int Error = 0;
    };
    const std::int64_t started = platform::MonotonicMilliseconds();
    const std::uint64_t turn = ++m_SharedWrites->Latest;
    const std::optional<Written> written =
        WaitForSharedFolder<Written>(folder, [job, folder, station, date, turn, shared = m_SharedWrites] {
            Written result;
            std::lock_guard lock(shared->Mutex);
            // Only a write given up can find a later one: its own caller has
            // gone, and the later write holds the newer day.
            if (shared->Latest != turn) return result;
            job->Path = ::GetHistoryFileName(folder, station, date);
            ReadDayFileIdentity(job->Path, job->Header);
            if (shared->Latest != turn) return result;
            result.Ok = WriteJobFile(*job, result.Error);
            return result;
        });
    if (!written) return {};
    const bool ok = TakeWriteOutcome(*job, written->Ok, written->Error, started) == WriteOutcome::Written;
    return {true, ok, job->Path};
}

void DayHistoryStore::JoinWriter() {
    if (m_WriterThread.joinable()) m_WriterThread.join();
}

bool DayHistoryStore::StartHistoryFileWrite(std::int64_t date, const fs::path& path, const HistoryDayBuffer* buffer,
                                            bool background) {
    if (buffer == nullptr || path.empty() || date == 0) return false;
    if (!HasStationID()) return true;
    if (background && m_bIsWritingHistoryFileInProgress) {
        platform::Trace("WriteHistoryFile - attempting to write while already writing the file!!!\n");
        return false;
    }
    // The final write and the rollover wait for a background write rather
    // than drop their own.
    JoinWriter();
    if (buffer == m_HistoryToday.get() && !IsHistoryDataChanged()) return true;

    WriteJob job = MakeWriteJob(date, path, *buffer);
    m_bIsWritingHistoryFileInProgress = true;
    if (!background) return RunWriteJob(job) == WriteOutcome::Written;
    try {
        m_WriterThread = std::thread([this, job = std::move(job)]() mutable { RunWriteJob(job); });
    } catch (const std::system_error&) {
        m_bIsWritingHistoryFileInProgress = false;
        return false;
    }
    return true;
}

bool DayHistoryStore::FinalWrite() {
    JoinWriter();
    const bool pendingOk = RetryPendingDays();
    const bool todayOk = StartHistoryFileWrite(m_tHistoryToday, GetHistoryFileName(m_tHistoryToday),
                                               m_HistoryToday.get(), false);
    return pendingOk && todayOk;
}

std::string DayHistoryStore::ReportLostSeconds() {
    std::string path;
    std::string reason;
    {
        std::lock_guard lock(m_WriteFailures.Mutex);
        path = m_WriteFailures.LastPath;
        reason = m_WriteFailures.LastReason;
    }
    if (path.empty()) path = GetHistoryFileName(m_tHistoryToday).string();
    if (reason.empty()) reason = "write failed";
    const std::string text = platform::Format(VANTOREL_HISTORY_CLOSE_WRITE_FAILED_TEXT, path.c_str(), reason.c_str());
    const std::string entry = FormatAlertDate(platform::CurrentTime()) + "\n" + text + "\n";
    platform::Trace(entry);
    if (!m_Locations.ErrorLogPath.empty()) platform::AppendTextFile(m_Locations.ErrorLogPath, entry);
    return text;
}

// --- the timers ---

void DayHistoryStore::OnHistorySaveTimer() {
    const std::int64_t now = platform::CurrentTime();
    if (!m_PendingDays.empty() && !m_bIsWritingHistoryFileInProgress) RetryPendingDays();
    // Written every time, midnight included: the rollover needs no pause, as
    // it waits for a running write and writes the ending day itself, and a
    // pause would put minutes of the day at risk of a crash.
    if (!IsSameLocalDate(m_tHistoryToday, now)) {
        BeginNewDay(now);
    } else {
        StartHistoryFileWrite(now, GetHistoryFileName(now), m_HistoryToday.get(), true);
    }
    ReportFailures();
}

void DayHistoryStore::OnNetworkCopyTimer() {
    const std::int64_t now = platform::CurrentTime();
    const int second = GetSecondsOfDay(now);
    if (!InQuietWindow(second)) StartNetworkCopy(now, true);
    if (second >= kYesterdayCopyFrom && second <= kYesterdayCopyTo) StartNetworkCopy(AddCalendarDays(now, -1), true);
    ReportFailures();
}

// --- the network copy ---

bool DayHistoryStore::StartNetworkCopy(std::int64_t date, bool background) {
    if (date == 0 || m_bIsWritingHistoryFileInProgress || !m_Locations.EnableNetworkLog || !HasStationID()) {
        return false;
    }
    CopyJob job{date, m_Locations.LogFolder, m_Locations.NetworkLogFolder, m_Station.StationID,
                m_Locations.ErrorLogPath};
    if (!background) {
        if (m_Copy->Running) {
            platform::Trace("AfxCopyHistoryDataFileToNetwork - attempting to write while already writing the file!!!\n");
            return false;
        }
        return CopyHistoryDataFileToNetwork(*m_Copy, job);
    }
    CopyShared& shared = *m_Copy;
    std::lock_guard lock(shared.Mutex);
    if (shared.Stopping) return false;
    for (const CopyJob& queued : shared.Jobs) {
        if (IsSameLocalDate(queued.Date, date)) return true;
    }
    shared.Jobs.push_back(std::move(job));
    if (!shared.Running) {
        if (m_CopyThread.joinable()) m_CopyThread.join();  // ended: it cleared the flag under the lock
        shared.Running = true;
        try {
            m_CopyThread = std::thread([copy = m_Copy] { CopyWorker(copy); });
        } catch (const std::system_error&) {
            shared.Running = false;
            shared.Jobs.clear();
            return false;
        }
    }
    return true;
}

void DayHistoryStore::CopyWorker(const std::shared_ptr<CopyShared>& shared) {
    for (;;) {
        CopyJob job;
        {
            std::lock_guard lock(shared->Mutex);
            if (shared->Jobs.empty() || shared->Stopping) {
                shared->Jobs.clear();
                shared->Running = false;
                shared->Idle.notify_all();
                return;
            }
            job = std::move(shared->Jobs.front());
            shared->Jobs.pop_front();
        }
        CopyHistoryDataFileToNetwork(*shared, job);
    }
}

bool DayHistoryStore::CopyHistoryDataFileToNetwork(CopyShared& shared, const CopyJob& job) {
    if (shared.Writing) return false;
    const std::int64_t started = platform::MonotonicMilliseconds();
    if (shared.Abandoned) return false;
    const fs::path source = ::GetHistoryFileName(job.LogFolder, job.StationID, job.Date);
    // Checked before the trace: a file that cannot be named is no failed copy.
    if (source.filename().empty() || job.NetworkFolder.empty()) return false;
    platform::TraceF("Copying File %s to %s\n", source.c_str(), (job.NetworkFolder / source.filename()).c_str());
    errno = 0;
    const bool ok = CopyDayFileToFolder(source, job.NetworkFolder, &shared.Abandoned);
    const int error = errno;
    // Given up while the copy hung: the program is closing.
    if (shared.Abandoned) return ok;
    platform::TraceF("CopyFile return value = %d\n", ok ? 1 : 0);
    if (ok) {
        shared.Failures.Consecutive = 0;
    } else {
        RecordFailure(shared.Failures, source.string(), error != 0 ? std::strerror(error) : "copy failed",
                      "Failure copying the history file to the network folder", job.ErrorLogPath);
    }
    platform::TraceF("CopyHistoryDataFileToNetwork execution time = %d\n",
                     static_cast<int>(platform::MonotonicMilliseconds() - started));
    return ok;
}

void DayHistoryStore::WaitForBackgroundWork() {
    JoinWriter();
    if (m_Copy->Abandoned) return;
    {
        std::unique_lock lock(m_Copy->Mutex);
        m_Copy->Idle.wait(lock, [this] { return !m_Copy->Running.load(); });
    }
    if (m_CopyThread.joinable()) m_CopyThread.join();
}

bool DayHistoryStore::StopBackgroundWork() {
    JoinWriter();
    CopyShared& shared = *m_Copy;
    if (shared.Abandoned) return false;
    bool ended = false;
    {
        std::unique_lock lock(shared.Mutex);
        shared.Stopping = true;
        ended = shared.Idle.wait_for(lock, m_CopyStopWait, [&shared] { return !shared.Running.load(); });
        if (!ended) shared.Abandoned = true;
    }
    if (ended) {
        if (m_CopyThread.joinable()) m_CopyThread.join();
    } else {
        platform::Trace("The network copy does not return: it is given up\n");
        platform::AbandonThread(std::move(m_CopyThread));
    }
    return ended;
}

// --- failures ---

void DayHistoryStore::RecordFailure(FailureCount& count, const std::string& path, const std::string& reason,
                                    const char* what, const fs::path& errorLogPath) {
    ++count.Consecutive;
    {
        std::lock_guard lock(count.Mutex);
        count.LastPath = path;
        count.LastReason = reason;
    }
    const std::string entry =
        FormatAlertDate(platform::CurrentTime()) + "\n" + what + " " + path + ": " + reason + "\n";
    platform::Trace(entry);
    if (!errorLogPath.empty()) platform::AppendTextFile(errorLogPath, entry);
}

bool DayHistoryStore::TakeFailureToShow(FailureCount& count, std::string& path, std::string& reason) {
    const int consecutive = count.Consecutive.load();
    if (consecutive == 0) count.Shown = false;
    if (consecutive < kRepeatedFailures || count.Shown) return false;
    count.Shown = true;
    std::lock_guard lock(count.Mutex);
    path = count.LastPath;
    reason = count.LastReason;
    return true;
}

void DayHistoryStore::ReportFailures() {
    std::string path;
    std::string reason;
    if (TakeFailureToShow(m_WriteFailures, path, reason)) {
        platform::ShowMessageBox(platform::Format(VANTOREL_HISTORY_WRITE_FAILED_TEXT, path.c_str(), reason.c_str()),
                                 "Vantorel", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
    if (!m_NearlyFull.InPlace) {
        m_NearlyFull.Shown = false;
    } else if (!m_NearlyFull.Shown) {
        m_NearlyFull.Shown = true;
        {
            std::lock_guard lock(m_NearlyFull.Mutex);
            path = m_NearlyFull.Path;
        }
        platform::ShowMessageBox(platform::Format(VANTOREL_HISTORY_DISK_NEARLY_FULL_TEXT, path.c_str()), "Vantorel",
                                 platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
    if (TakeFailureToShow(m_Copy->Failures, path, reason)) {
        platform::ShowMessageBox(platform::Format(VANTOREL_HISTORY_COPY_FAILED_TEXT, path.c_str(), reason.c_str()),
                                 "Vantorel", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
    }
}

// --- queries ---

std::optional<std::string> DayHistoryStore::GetActivityName(std::int32_t bit) const {
    return ::GetActivityName(bit, IsToday(m_tHistoryShown) ? m_szOtherLabel : m_szShownOtherDescription);
}

bool DayHistoryStore::HasActivityInSpan(std::int32_t mask, float start, float end) const {
    if (!m_Views.HasDaySeries(HistorySeriesActivity)) return false;
    const bool live = !m_Locations.StationViewer && IsToday(m_tHistoryShown);
    return ::HasActivityInSpan(live ? *m_HistoryToday : *m_HistoryShown, mask, start, end);
}

void DayHistoryStore::GetShownDayRecord(int second, HistoryRecord* out) const {
    if (out == nullptr || second < 0 || second > kSecondsPerDay - 1) return;
    *out = (*m_HistoryShown)[static_cast<std::size_t>(second)];
}
