#pragma once
// The frame's day state: today's and the shown day's buffers and dates, the
// per-second store with the day rollover, the day-file writer on its worker
// thread and the network copy on another. Plots, the Activities screen and
// the side panel are reached through DayHistoryViews.
//
// Nothing is lost: a day file is replaced through a temporary file and a
// rename; the writer formats a snapshot of the buffer; a local write never
// waits for a network copy; a day that ends is kept until a write of it has
// succeeded (a failed write leaves it pending and the history-save timer tries
// again); the final write at stop and at close waits for a background write.

#include "records/DayFile.h"
#include "records/DayHistory.h"
#include "records/PPESettings.h"
#include "records/SecondValues.h"
#include "records/StationInfo.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Indexes of the six day series and time-history plots.
enum HistorySeriesIndex : int {
    HistorySeriesTemperature = 0,
    HistorySeriesHumidity = 1,
    HistorySeriesLight = 2,
    HistorySeriesNoise = 3,
    HistorySeriesVibration = 4,
    HistorySeriesActivity = 5,
};

// What the store needs of the plots, the Activities screen and the side
// panel. The frame implements it; every call comes on the window thread.
class DayHistoryViews {
public:
    virtual ~DayHistoryViews() = default;
    // Whether the day series of the index exists (fields whose series is
    // missing are not stored).
    virtual bool HasDaySeries(int index) const = 0;
    // SetSampleValue of the day series: value is the display value x 100
    // (the activity series: the bits), second the index.
    virtual void SetDaySeriesValue(int index, int second, std::int32_t value) = 0;
    // RefreshData of the time-history plot of the index, when it exists.
    virtual void RefreshHistoryPlot(int index, float second) = 0;
    // The current-values header of the top plot and the Activities screen,
    // each when it exists.
    virtual void SetCurrentValues(const HistoryRecord& record) = 0;
    // LoadDaySeries from today's buffer and redraw the plots.
    virtual void LoadDaySeries() = 0;
    // The side panel's calendar and date picker.
    virtual void SetCalendarDate(std::int64_t date) = 0;
    // Every plot's time window to 0..86400 s (with Recalculate, plots 0..4
    // hide their scroll bars), and the frame's copy of the window.
    virtual void ShowWholeDay() = 0;
};

// Where day files live; filled by the frame from its storage settings.
struct DayFileLocations {
    std::filesystem::path LogFolder;         // the station's day files
    std::filesystem::path NetworkLogFolder;  // network copies; the Station Viewer reads here
    bool EnableNetworkLog = false;
    bool StationViewer = false;              // the Station Viewer edition
    // Failed writes and copies are appended here; empty: traced only.
    std::filesystem::path ErrorLogPath;
};

// How the stored values are converted for the day series.
struct DaySeriesUnits {
    std::int16_t TemperatureUnits = 0;        // 1 Celsius, else Fahrenheit
    std::uint16_t VibrationDisplayMode = 0;   // 0 acceleration, 1 velocity
    std::int32_t AccelerometerRefUnits = 0;   // 18: the accelerometer delivers m/s^2
};

class DayHistoryStore {
public:
    // The messages that repeated failures show, once per run of failures
    // (path, reason).
#define VANTOREL_HISTORY_WRITE_FAILED_TEXT \
    "The history file \"%s\" could not be written (%s).  The data is kept in memory and the write will be tried again."
#define VANTOREL_HISTORY_COPY_FAILED_TEXT \
    "The history file \"%s\" could not be copied to the network folder (%s).  The copy will be tried again."
    // Shown once when a write lands only in place, for lack of room for a
    // second copy of the file (path), until a whole copy fits again.
#define VANTOREL_HISTORY_DISK_NEARLY_FULL_TEXT \
    "The disk that holds the history file \"%s\" is nearly full: there is no room for a spare copy of the file.  " \
    "The file is now updated in place, which a crash during a write can damage.  Please free some space on the disk."
    // Shown (and logged) by a close whose last write failed (path, reason).
#define VANTOREL_HISTORY_CLOSE_WRITE_FAILED_TEXT \
    "The history file \"%s\" could not be written as Vantorel closed (%s).  " \
    "The seconds recorded since its last write are lost."
    // Consecutive failures of one kind that make a message.
    static constexpr int kRepeatedFailures = 3;

    explicit DayHistoryStore(DayHistoryViews& views);
    // Waits for a running write, and for a running copy as StopBackgroundWork.
    ~DayHistoryStore();
    DayHistoryStore(const DayHistoryStore&) = delete;
    DayHistoryStore& operator=(const DayHistoryStore&) = delete;

    // --- settings, set by the frame on the window thread ---
    DayFileLocations m_Locations;
    // The station's identity. While its ID is 0 (none entered yet) the
    // station writes and copies no day file: the seconds stay in today's
    // buffer and go into the first file written under the ID (see
    // SetStation).
    StationInfo m_Station;
    PPESettings m_PPE;
    std::string m_szOtherLabel = "OTHER";   // label of ActivityBit 32 today, at most 15 characters
    std::string m_szShownOtherDescription;  // the same for the shown past day
    std::int32_t m_nRunningActivities = 0;  // ActivityBit mask copied into every stored record
    std::int32_t m_nCurrentStationID = 0;   // Station Viewer: the station shown
    DaySeriesUnits m_Units;
    // Runs the alert decision for a stored second (station edition); empty: none.
    std::function<void(int second)> m_CheckStationAlerts;
    // How long the end of the copies waits for a copy that runs.
    std::chrono::milliseconds m_CopyStopWait{2000};

    // --- the two day buffers and their dates (window thread) ---
    std::unique_ptr<HistoryDayBuffer> m_HistoryToday;
    std::unique_ptr<HistoryDayBuffer> m_HistoryShown;
    std::int64_t m_tHistoryToday = 0;
    std::int64_t m_tHistoryShown = 0;

    // Reads today's file into today's buffer and makes today the live and the
    // shown day (start-up).
    void OpenToday();

    // Takes the station's identity. When a station without an ID receives
    // one, a file the ID already has for today fills the seconds of today's
    // buffer that hold no data, so the next write keeps both.
    void SetStation(const StationInfo& station);
    // Whether day files may be written: always in the Station Viewer, in the
    // station once it has an ID.
    bool HasStationID() const { return m_Locations.StationViewer || m_Station.StationID != 0; }

    // Stores one second (0..86399; others become 0) into today's buffer, the
    // day series and the current-value displays, and runs the alert decision.
    // In the last four seconds of the day it closes the day instead (written,
    // kept until the next day opens), and on the first call of a later day it
    // opens the new one (also when no end-of-day second came: a suspended or
    // stalled machine). A clock that goes back after the close (daylight
    // saving ending at midnight, a clock set back) reopens the day: the
    // repeated seconds overwrite the first ones and the day is written again.
    // Returns true after a normal store; false when values is null, at the end
    // of the day and for the last seconds of a day already closed.
    bool StoreSecondSample(int second, const SecondValues* values);

    // Timer 109 (monitoring stopped, every 100 ms): on each new second stores
    // a second that holds only the running activities.
    void OnIdleSecondTimer();
    // Timer 106 (23 s): opens a new day when the day has changed (writing the
    // ending day first), else writes today's file in the background, around
    // midnight too; retries a pending ending day; shows repeated failures
    // once.
    void OnHistorySaveTimer();
    // Timer 107 (NetworkCopyInterval minutes): copies today's file (not from
    // 23:51:00 to 00:09:59) and from 00:11:00 to 00:29:59 yesterday's too.
    void OnNetworkCopyTimer();

    // The day file name of a date: in the station the Log folder and the
    // station's ID; in the Station Viewer the network folder and stationID
    // (0: m_nCurrentStationID). The older "System_" name when only that exists.
    std::filesystem::path GetHistoryFileName(std::int64_t date, std::int32_t stationID = 0) const;
    bool HistoryFileExists(std::int64_t date) const;

    // ReadHistoryDataFile of DayFile.h; a read into one of the two day buffers
    // also takes the file's label of ActivityBit 32 (today's or the shown
    // day's, by the shown date). complete, when given, tells whether the
    // buffer holds the whole file (DayFileReadResult::Complete).
    bool ReadHistoryDataFile(const std::filesystem::path& path, HistoryDayBuffer& buffer, int first = 0,
                             int last = kSecondsPerDay - 1, bool* complete = nullptr);
    // A day read elsewhere (on a worker, with ::ReadHistoryDataFile) becomes
    // the shown day's buffer, with its label of ActivityBit 32 taken as
    // ReadHistoryDataFile takes it.
    void TakeShownDay(const HistoryDayBuffer& day, const DayFileReadResult& result);

    // Writes a snapshot of buffer to path, for the local date of date. In the
    // background: false when a background write already runs, else true once
    // the worker is started (its failures are logged and counted). On the
    // calling thread: waits for a background write, then writes; false when
    // the write failed. A write of today's buffer with nothing changed since
    // the last successful one writes nothing and succeeds; so does any write
    // while the station has no ID, which leaves today's data unwritten.
    bool StartHistoryFileWrite(std::int64_t date, const std::filesystem::path& path, const HistoryDayBuffer* buffer,
                               bool background);
    // Station Viewer: writes a snapshot of buffer, a day of the shown
    // station, to its file in the shared folder. The folder may stop
    // answering, so the whole write (finding the file and reading its own
    // header first) runs on a worker and is waited for up to
    // SharedFolderWait: a write that has not returned by then is given up and
    // the user told that the folder does not answer. A write that failed is
    // counted and logged as any. Either way the buffer stays as it is, so
    // nothing of the edit is lost.
    struct SharedDayWrite {
        bool Answered = false;  // the write returned within the wait
        bool Ok = false;        // and succeeded (or there was nothing to write)
        std::filesystem::path Path;
    };
    SharedDayWrite WriteSharedDay(std::int64_t date, const HistoryDayBuffer* buffer);
    // Stop and close: waits for a background write, writes a pending ending
    // day and today's buffer (under its own date) on this thread. False when a
    // write failed.
    bool FinalWrite();
    // The close's word on a FinalWrite that failed: the text of
    // VANTOREL_HISTORY_CLOSE_WRITE_FAILED_TEXT for the last failed write,
    // also appended to the error log (with its date line) and traced.
    std::string ReportLostSeconds();
    // Whether the last write landed only in place, the disk too full for a
    // second copy of the file (any thread).
    bool IsDiskNearlyFull() const { return m_NearlyFull.InPlace.load(); }

    // Copies the day file of date into the network folder, each request with
    // its own date, one after the other on one worker. False when network
    // copying is off, the station has no ID, a history write runs or (not in
    // background) the copy failed.
    bool StartNetworkCopy(std::int64_t date, bool background);
    // Waits until the background write and every queued copy have ended.
    void WaitForBackgroundWork();
    // Shutdown: waits for the background write, lets no further copy start,
    // and waits up to m_CopyStopWait for a copy that runs. A copy still
    // running then is stuck in the kernel (a network mount that stopped
    // answering): it is given up, so that the program can close, and ends,
    // if ever, without touching the store or logging. Returns whether no
    // copy was given up.
    bool StopBackgroundWork();

    // Marks today's data as changed (activity edits).
    void MarkHistoryDataChanged() { ++m_Changes; }
    bool IsHistoryDataChanged() const { return m_Changes.load() != m_WrittenChanges.load(); }
    bool IsWritingHistoryFile() const { return m_bIsWritingHistoryFileInProgress.load(); }
    bool IsCopyingHistoryFile() const { return m_Copy->Running.load(); }
    // An ending day whose write failed and is to be tried again.
    bool HasPendingDay() const { return !m_PendingDays.empty(); }

    // --- queries on the day buffers ---
    bool IsActivityRunning(std::int32_t mask) const { return (m_nRunningActivities & mask) != 0; }
    std::optional<std::string> GetActivityName(std::int32_t bit) const;
    // The shown day (station: today's buffer while today is shown); refused
    // while the activity series does not exist.
    bool HasActivityInSpan(std::int32_t mask, float start, float end) const;
    // Copies the shown day's record of second; nothing for a missing out or a
    // second outside 0..86399.
    void GetShownDayRecord(int second, HistoryRecord* out) const;

private:
    enum class WriteOutcome { Written, NothingToWrite, Failed };
    struct WriteJob {
        std::filesystem::path Path;
        DayFileHeader Header;
        std::unique_ptr<HistoryDayBuffer> Snapshot;
        bool IsToday = false;        // today's buffer: success records its change count
        std::uint64_t Changes = 0;   // today's change count at the snapshot
        std::filesystem::path ErrorLogPath;  // the locations may change while the job runs
    };
    struct FailureCount {
        std::atomic<int> Consecutive{0};
        bool Shown = false;          // window thread
        std::mutex Mutex;
        std::string LastPath;        // under Mutex
        std::string LastReason;      // under Mutex
    };

    // readFileHeader: a past day's file keeps its own station and notes, read
    // from it here (false: the caller reads them where it writes).
    WriteJob MakeWriteJob(std::int64_t date, const std::filesystem::path& path, const HistoryDayBuffer& buffer,
                          bool readFileHeader = true);
    WriteOutcome RunWriteJob(WriteJob& job);
    // The write of a job on any thread, with no look at the store: whether
    // it succeeded, errno when not, and whether it landed only in place.
    static bool WriteJobFile(const WriteJob& job, int& error, bool* inPlace = nullptr);
    // What a write's outcome changes in the store: the change count written,
    // the failure count and log, the nearly full disk.
    WriteOutcome TakeWriteOutcome(const WriteJob& job, bool ok, int error, std::int64_t started,
                                  bool inPlace = false);
    void JoinWriter();
    // The label of ActivityBit 32 of a file read into a day buffer.
    void TakeOtherLabel(const DayFileReadResult& result);
    void CloseDay(int second);
    void CloseEndingDay();
    // Reads the file of now's day into today's buffer and makes that day the
    // live and the shown one, not yet closed.
    void OpenDay(std::int64_t now);
    void BeginNewDay(std::int64_t now);
    bool RetryPendingDays();
    void StoreRecordFields(int second, const SecondValues& values, bool todayShown);
    void PushSeries(int index, int second, float value, bool todayShown);
    struct CopyShared;
    struct CopyJob;
    static void CopyWorker(const std::shared_ptr<CopyShared>& shared);
    static bool CopyHistoryDataFileToNetwork(CopyShared& shared, const CopyJob& job);
    // On the writer or copy thread too: everything it uses comes with the job.
    static void RecordFailure(FailureCount& count, const std::string& path, const std::string& reason,
                              const char* what, const std::filesystem::path& errorLogPath);
    void ReportFailures();
    // Whether the count has reached a run of failures not shown yet.
    bool TakeFailureToShow(FailureCount& count, std::string& path, std::string& reason);

    DayHistoryViews& m_Views;

    // Change counts of today's buffer: m_Changes grows with every stored
    // second and edit (window thread); m_WrittenChanges is the count that the
    // last successful write of today's buffer saw (writer thread).
    std::atomic<std::uint64_t> m_Changes{0};
    std::atomic<std::uint64_t> m_WrittenChanges{0};

    // Copy requests, taken one after the other by the copy worker; each
    // carries what the copy needs, since the window thread may replace the
    // locations meanwhile.
    struct CopyJob {
        std::int64_t Date = 0;
        std::filesystem::path LogFolder;
        std::filesystem::path NetworkFolder;
        std::int32_t StationID = 0;
        std::filesystem::path ErrorLogPath;
    };
    // What the copy worker uses, held by the worker too: a copy given up at
    // shutdown may end after the store has gone.
    struct CopyShared {
        std::mutex Mutex;
        std::condition_variable Idle;
        std::deque<CopyJob> Jobs;            // under Mutex
        std::atomic<bool> Running{false};    // the copy worker runs
        std::atomic<bool> Stopping{false};   // no further copy starts
        std::atomic<bool> Abandoned{false};  // given up: it touches nothing more
        // The store's write flag: a copy skips while a write runs.
        std::atomic<bool> Writing{false};
        FailureCount Failures;
    };
    std::shared_ptr<CopyShared> m_Copy = std::make_shared<CopyShared>();

    // Set by the window thread before the writer starts, cleared by the
    // writer; kept with the copy worker's state, which reads it.
    std::atomic<bool>& m_bIsWritingHistoryFileInProgress = m_Copy->Writing;
    std::thread m_WriterThread;
    std::thread m_CopyThread;

    // The Viewer's writes of a day into the shared folder. A write given up
    // while the folder did not answer may still go on once it answers; the
    // writes take turns under Mutex, and one that a later write has followed
    // writes nothing, so an older day never lands over a newer one. Shared
    // with the workers, which may outlive the store.
    struct SharedWrites {
        std::mutex Mutex;
        std::atomic<std::uint64_t> Latest{0};
    };
    std::shared_ptr<SharedWrites> m_SharedWrites = std::make_shared<SharedWrites>();

    // Days that ended while their write failed, oldest first (window thread).
    std::vector<WriteJob> m_PendingDays;

    bool m_bDayClosed = false;  // the end-of-day seconds closed today's buffer
    // A station was set before: an ID given now was entered while running.
    bool m_bStationSet = false;
    int m_nClosingSecond = kSecondsPerDay;  // the second that closed it
    int m_nLastIdleSecond = -1;

    FailureCount m_WriteFailures;
    // Writes that land only in place: InPlace is set by the writer (any
    // thread) from the first such write, which logs it, until a write
    // replaces the file whole again; Shown by the window thread.
    struct NearlyFull {
        std::atomic<bool> InPlace{false};
        bool Shown = false;
        std::mutex Mutex;
        std::string Path;  // under Mutex
    } m_NearlyFull;
};
