#pragma once
// The alert queue: a ring of 128 AlertRecord slots that the window thread
// posts into and the e-mail thread empties, one e-mail at a time, through the
// sender program vorsend. Also the e-mail text file handed to the sender and
// the texts of its exit codes.
//
// Threads: PostAlert, Configure, ClearQueue, StartEmailThread,
// StopEmailThread and SendTestEmail are called on the window thread; the
// e-mail thread reads and writes slots. Every slot copy and status change
// happens under m_SlotsMutex, and a slot that PostAlert overwrote during a
// send keeps its new record queued: an alert is never marked sent that was
// not sent.

#include "records/AlertRecord.h"
#include "records/AlertSettings.h"
#include "records/StationAlerts.h"
#include "records/StationInfo.h"
#include "platform/Process.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

inline constexpr int kAlertQueueSlots = 128;

// The sender's exit codes; any other code is an unknown error.
enum SenderExitCode : int {
    SenderSent = 1,
    SenderNotStarted = 0,  // set by the station: the sender could not be started
    SenderNoFileName = 101,
    SenderNoFile = 102,
    SenderMissingFiles = 103,
    SenderBadFormat = 104,
    SenderBadAddress = 201,
    SenderTimedOut = 202,  // also set by the station when the sender has not ended in time
    SenderFailed = 203,
};

// The text of a sender's exit code; empty for 1 (sent).
std::string GetSenderErrorText(int exitCode);

// Writes the e-mail text file: the subject, the To and cc lines (the
// non-empty addresses joined by ";"), then the body and one more line end;
// CR LF line ends. False, writing nothing, when path is empty or the file
// cannot be written.
bool BuildEmailFile(const std::filesystem::path& path, const std::string& subject, const EmailAlertSettings& settings,
                    const std::string& body);

// How long SendAlertEmail waits for the sender. Tests shorten it.
struct SenderTiming {
    std::chrono::milliseconds FirstWait{3000};        // before the first look at the sender
    std::chrono::milliseconds ShownSenderExtra{5000};  // added when ShowSender is set
    std::chrono::milliseconds PollInterval{100};
    int Polls = 102;                                   // then the result is 202
    std::chrono::milliseconds ScanInterval{1000};      // the e-mail thread's pause between scans
    std::chrono::milliseconds AfterSend{100};          // and after each e-mail
};

class AlertEmailQueue final : public AlertPoster {
public:
    // stationViewer selects the composite body for every record.
    explicit AlertEmailQueue(bool stationViewer = false);
    // Stops the e-mail thread and waits for it (a send in progress ends
    // first); then waits briefly for shown senders and ends any still running.
    ~AlertEmailQueue() override;
    AlertEmailQueue(const AlertEmailQueue&) = delete;
    AlertEmailQueue& operator=(const AlertEmailQueue&) = delete;

    // Takes the station identity, the settings and the folder of the e-mail
    // files, then empties the queue.
    void Configure(const StationInfo& station, const EmailAlertSettings& settings,
                   const std::filesystem::path& tempFolder);
    // The same without emptying the queue: what is queued is sent with the
    // new settings. For a queue whose thread runs.
    void UpdateSettings(const StationInfo& station, const EmailAlertSettings& settings,
                        const std::filesystem::path& tempFolder);
    // Every slot free, WriteIndex 0.
    void ClearQueue();
    // Queues a copy of record (Status 1, SendResult 0) in the slot at
    // WriteIndex, whatever that slot holds, and moves WriteIndex on.
    void PostAlert(AlertRecord record) override;

    // Starts the e-mail thread unless one runs; a thread that is still ending
    // is joined first, so two never run on this queue. False when the thread
    // cannot be started.
    bool StartEmailThread();
    // Clears Running and waits for the thread, which finishes the e-mail in
    // progress.
    void StopEmailThread();
    bool IsRunning() const { return m_Running.load(); }

    // Sends record now on the calling thread, with its outcome shown in
    // message boxes: clears the queue and stops the thread first. Returns
    // SendAlertEmail's result.
    int SendTestEmail(AlertRecord record);

    // Writes the e-mail file, runs the sender with it and waits for its exit
    // code; logs failures to the error log. Returns 1 sent, 0 not started,
    // 202 not ended in time, else the sender's exit code. E-mail thread, or
    // the window thread for tests.
    int SendAlertEmail(AlertRecord record);

    // A copy of one slot; the write index.
    AlertRecord GetSlot(int index) const;
    int GetWriteIndex() const;

    // The sender program; by default "vorsend" beside the running program.
    void SetSenderPath(std::filesystem::path path) { m_SenderPath = std::move(path); }
    void SetTiming(const SenderTiming& timing) { m_Timing = timing; }
    // The sender's own log in the Temp folder: what it writes of itself on
    // every send (its progress too when ShowSender is set).
    std::filesystem::path SenderProgressLogPath() const;

    static constexpr const char* kSenderProgressLogName = "Vorsend Progress Log.txt";
    static constexpr const char* kTestSentText = "Test email sent successfully!";

private:
    void EmailThread();
    std::string BuildBody(const AlertRecord& record) const;
    void ReapShownSenders(bool finalWait);

    const bool m_bStationViewer;
    // Written by Configure, copied by each send; under m_SlotsMutex.
    StationInfo m_Station;
    EmailAlertSettings m_Settings;
    std::filesystem::path m_TempFolder;

    mutable std::mutex m_SlotsMutex;
    std::array<AlertRecord, kAlertQueueSlots> m_Slots{};                // under m_SlotsMutex
    std::array<std::uint64_t, kAlertQueueSlots> m_SlotGeneration{};    // under m_SlotsMutex: grows at each post and clear
    int m_WriteIndex = 0;                                              // under m_SlotsMutex

    std::atomic<bool> m_ShowResults{false};
    std::atomic<bool> m_Running{false};
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;  // ends the thread's pause at a stop
    std::thread m_Thread;

    std::filesystem::path m_SenderPath;
    SenderTiming m_Timing;
    std::mutex m_ShownMutex;
    std::vector<platform::ChildProcess> m_ShownSenders;  // senders left running with ShowSender; under m_ShownMutex
};
