/*
 * Delivers alert e-mails by handing each one to a separate sender program and recording how that
 * ended. PostAlert puts records into a fixed ring of slots; a background thread scans the slots,
 * copies a queued record out and runs SendAlertEmail on it, which writes a temporary e-mail file,
 * starts the sender and polls for its exit code. m_SlotsMutex guards the slots, their generation
 * counters and the settings, and is not held while the sender runs. Posted alerts go out only
 * while the thread started by StartEmailThread is running, whereas SendTestEmail stops that thread
 * and sends on the caller's own.
 */
#include "records/AlertEmailQueue.h"

#include "records/AlertEmailText.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A shown sender may still be running when the queue goes; it gets this long.
constexpr std::chrono::milliseconds kShownSenderGrace{2000};

// The non-empty addresses joined by ";" without blanks; line breaks, which
// would end the line of the e-mail file, are dropped.
std::string JoinAddresses(const std::array<std::string, 10>& addresses) {
    std::string joined;
    for (const std::string& address : addresses) {
        std::string clean;
        for (const char c : platform::CutText(address, 259)) {
            if (c != '\r' && c != '\n') clean.push_back(c);
        }
        // Tested after the line breaks are gone, so an entry made of nothing else does not leave a
        // doubled ";" in the list.
        if (clean.empty()) continue;
        if (!joined.empty()) joined += ";";
        joined += clean;
    }
    return joined;
}

}  // namespace

// Maps the sender's exit code to the text shown and logged. SenderTimedOut can also come from
// SendAlertEmail itself, which presets it before polling. A code without a case of its own is
// reported by number.
std::string GetSenderErrorText(int exitCode) {
    switch (exitCode) {
        case SenderSent: return "";
        case SenderNoFileName: return "The Email filename was not specified";
        case SenderNoFile: return "The Email file does not exist";
        case SenderMissingFiles: return "Missing Vantorel files";
        case SenderBadFormat: return "The Email format is invalid";
        case SenderBadAddress:
            return platform::Format("Failure sending Email - error code %d. Please check that the email addresses are "
                                    "correctly formatted.",
                                    exitCode);
        case SenderTimedOut:
            return platform::Format(
                "Failure sending Email - error code %d. Timed out - please check the internet connection.", exitCode);
        case SenderFailed:
            return platform::Format(
                "Failure sending Email - error code %d. Azure exception - please check the internet connection",
                exitCode);
        default: return platform::Format("Failure sending Email. Uknown error code: %d", exitCode);
    }
}

bool BuildEmailFile(const fs::path& path, const std::string& subject, const EmailAlertSettings& settings,
                    const std::string& body) {
    platform::TraceF("Building Email File: %s\n", path.c_str());
    if (path.empty()) return false;
    // The order is fixed: subject, To list, Cc list, then the body to the end of the file. An
    // empty list still writes its line break, so the parts after it do not move up.
    std::string text = platform::CutText(subject, kMaxAlertSubjectChars) + "\n";
    text += JoinAddresses(settings.ToAddress) + "\n";
    text += JoinAddresses(settings.CcAddress) + "\n";
    text += platform::CutText(body, kMaxAlertBodyChars) + "\n";
    return platform::WriteTextFileAtomically(path, text);
}

// The sender program is looked for in the folder of the running program.
AlertEmailQueue::AlertEmailQueue(bool stationViewer)
    : m_bStationViewer(stationViewer), m_SenderPath(platform::ProgramFile().parent_path() / "vorsend") {}

AlertEmailQueue::~AlertEmailQueue() {
    // The thread has to end first: it uses the members and can still add to m_ShownSenders during
    // its last send.
    StopEmailThread();
    ReapShownSenders(true);
}

void AlertEmailQueue::Configure(const StationInfo& station, const EmailAlertSettings& settings,
                                const fs::path& tempFolder) {
    // Unlike UpdateSettings alone, this also discards the alerts waiting in the queue.
    UpdateSettings(station, settings, tempFolder);
    ClearQueue();
}

void AlertEmailQueue::UpdateSettings(const StationInfo& station, const EmailAlertSettings& settings,
                                     const fs::path& tempFolder) {
    // SendAlertEmail copies the settings and folder when it begins, so a send already under way
    // keeps the old ones.
    std::lock_guard lock(m_SlotsMutex);
    m_Station = station;
    m_Settings = settings;
    m_TempFolder = tempFolder;
}

void AlertEmailQueue::ClearQueue() {
    std::lock_guard lock(m_SlotsMutex);
    m_Slots.fill(AlertRecord{});
    // A send may be running for one of these slots; the changed generation stops EmailThread from
    // writing its result into the emptied slot.
    for (std::uint64_t& generation : m_SlotGeneration) ++generation;
    m_WriteIndex = 0;
}

// Queues a copy in the next slot of the ring, overwriting what is there even if it was not sent
// yet. The thread is not woken, so the alert waits for the next scan to reach its slot.
void AlertEmailQueue::PostAlert(AlertRecord record) {
    platform::Trace("PostAlert()\n");
    record.Status = AlertQueueQueued;
    record.SendResult = 0;
    std::lock_guard lock(m_SlotsMutex);
    const auto slot = static_cast<std::size_t>(m_WriteIndex);
    m_Slots[slot] = record;
    // Tells a send in progress that the slot has a new record: if it began at generation 7 and
    // finds 8 afterwards, it leaves the slot alone.
    ++m_SlotGeneration[slot];
    m_WriteIndex = (m_WriteIndex + 1) % kAlertQueueSlots;
}

AlertRecord AlertEmailQueue::GetSlot(int index) const {
    std::lock_guard lock(m_SlotsMutex);
    // An index outside the ring gives a default record instead of an error.
    if (index < 0 || index >= kAlertQueueSlots) return AlertRecord{};
    return m_Slots[static_cast<std::size_t>(index)];
}

int AlertEmailQueue::GetWriteIndex() const {
    std::lock_guard lock(m_SlotsMutex);
    return m_WriteIndex;
}

fs::path AlertEmailQueue::SenderProgressLogPath() const {
    std::lock_guard lock(m_SlotsMutex);
    return m_TempFolder / kSenderProgressLogName;
}

// --- the e-mail thread ---

bool AlertEmailQueue::StartEmailThread() {
    if (m_Running && m_Thread.joinable()) return true;
    // A thread that was told to stop may still be finishing its e-mail.
    if (m_Thread.joinable()) m_Thread.join();
    // Set before the thread exists because EmailThread tests it at once and would end immediately
    // if it were still false.
    m_Running = true;
    try {
        m_Thread = std::thread([this] { EmailThread(); });
    } catch (const std::system_error&) {
        m_Running = false;
        return false;
    }
    return true;
}

void AlertEmailQueue::StopEmailThread() {
    {
        // Changing the flag under the wake mutex closes the gap between the thread's test of it
        // and its going to sleep; without the lock the notification could be missed and the stop
        // delayed by a whole scan interval.
        std::lock_guard lock(m_WakeMutex);
        m_Running = false;
    }
    m_Wake.notify_all();
    // The join lasts until a send in progress is finished, with its waits. A thread cannot join
    // itself, hence the comparison of ids.
    if (m_Thread.joinable() && m_Thread.get_id() != std::this_thread::get_id()) m_Thread.join();
}

void AlertEmailQueue::EmailThread() {
    platform::Trace("EmailThread starting\n");
    while (m_Running) {
        {
            std::unique_lock lock(m_WakeMutex);
            // The wait comes before the scan, so the first alerts go out one interval after the
            // start at the earliest; a stop request ends it early.
            m_Wake.wait_for(lock, m_Timing.ScanInterval, [this] { return !m_Running.load(); });
        }
        if (!m_Running) break;
        // Goes by slot number, not by age: once the ring has wrapped, a newer alert in slot 0 is
        // sent before older ones in higher slots.
        for (int i = 0; i < kAlertQueueSlots; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            AlertRecord copy;
            std::uint64_t generation = 0;
            bool queued = false;
            {
                std::lock_guard lock(m_SlotsMutex);
                if (m_Slots[slot].Status == AlertQueueQueued) {
                    copy = m_Slots[slot];
                    generation = m_SlotGeneration[slot];
                    // Marked while the lock is held and then sent from the copy, so PostAlert and
                    // GetSlot are not blocked for the length of a send.
                    m_Slots[slot].Status = AlertQueueSending;
                    queued = true;
                }
            }
            if (queued) {
                platform::TraceF("Sending Email for queue index = %d\n", i);
                const int result = SendAlertEmail(copy);
                {
                    std::lock_guard lock(m_SlotsMutex);
                    // A record posted into the slot during the send stays
                    // queued: it was not the one sent.
                    if (m_SlotGeneration[slot] == generation) {
                        m_Slots[slot].SendResult = result;
                        m_Slots[slot].Status = result == SenderSent ? AlertQueueSent : AlertQueueError;
                    }
                }
                platform::Trace(result == SenderSent ? "ALERT_QUEUE_STATUS_SENT\n" : "ALERT_QUEUE_STATUS_ERROR\n");
                std::this_thread::sleep_for(m_Timing.AfterSend);
            }
            // On a stop the remaining slots keep their queued status and are picked up if the
            // thread is started again.
            if (!m_Running) break;
        }
    }
    platform::Trace("EmailThread END\n");
}

// Sends one record on the calling thread and returns its result, so the caller waits for the whole
// send. Waiting alerts are discarded, and the e-mail thread stays stopped until StartEmailThread
// is called again.
int AlertEmailQueue::SendTestEmail(AlertRecord record) {
    platform::Trace("SendTestEmail()\n");
    m_ShowResults = true;
    ClearQueue();
    StopEmailThread();
    return SendAlertEmail(record);
}

// --- one send ---

std::string AlertEmailQueue::BuildBody(const AlertRecord& record) const {
    if (m_bStationViewer) return BuildCompositeAlertBody(record, true);
    StationInfo station;
    {
        // Takes the lock itself, so SendAlertEmail calls this after releasing its own.
        std::lock_guard lock(m_SlotsMutex);
        station = m_Station;
    }
    return BuildStationAlertBody(record, station);
}

void AlertEmailQueue::ReapShownSenders(bool finalWait) {
    std::lock_guard lock(m_ShownMutex);
    for (auto it = m_ShownSenders.begin(); it != m_ShownSenders.end();) {
        // The final wait is per sender, one after the other: three that are still running can hold
        // up the destructor for about six seconds before they have all been killed.
        const auto timeout = finalWait ? kShownSenderGrace : std::chrono::milliseconds(0);
        if (it->Wait(timeout)) {
            it = m_ShownSenders.erase(it);
        } else if (finalWait) {
            it->Kill();
            // Collects the killed process before its entry is dropped.
            it->Wait();
            it = m_ShownSenders.erase(it);
        } else {
            ++it;
        }
    }
}

// Runs one send from start to finish and returns the sender's exit code, SenderTimedOut if it gave
// none in time, or SenderNotStarted. It works on copies of the record and settings, so the queue
// may change meanwhile.
int AlertEmailQueue::SendAlertEmail(AlertRecord record) {
    EmailAlertSettings settings;
    fs::path tempFolder;
    {
        std::lock_guard lock(m_SlotsMutex);
        settings = m_Settings;
        tempFolder = m_TempFolder;
    }
    // Collects shown senders left over from earlier sends that have since ended, without waiting
    // for the others.
    ReapShownSenders(false);
    const bool showResults = m_ShowResults;
    const bool showSender = record.ShowSender != 0;
    const std::int64_t started = platform::MonotonicMilliseconds();
    const fs::path& log = settings.ErrorLogPath;
    // The log is created at every send, and written only on failure.
    const bool logOpen = !log.empty() && platform::AppendTextFile(log, "");
    const std::string timeText = FormatAlertDate(record.Time);

    fs::path emailFile;
    {
        std::string pattern = (tempFolder / "txtXXXXXX").string();
        // mkstemp replaces the X characters in pattern and creates the file, which reserves a
        // unique name; the descriptor is not needed because BuildEmailFile writes by path.
        const int fd = ::mkstemp(pattern.data());
        if (fd >= 0) {
            ::close(fd);
            emailFile = pattern;
        }
    }
    BuildEmailFile(emailFile, GetAlertSubject(record, m_bStationViewer), settings, BuildBody(record));

    // The e-mail file is one argument: no shell ever sees the path.
    std::vector<std::string> argv{m_SenderPath.string()};
    if (showSender) argv.push_back("--progress");
    // What the sender says of itself (its progress when shown, the reason of
    // a failure) goes to its own log; the error log holds only the two kinds
    // of entry written here.
    platform::ProcessOptions options;
    options.outputLog = tempFolder / kSenderProgressLogName;
    argv.push_back(emailFile.string());
    // Cleared first so that a start failure which sets no error is reported as 0 and not as a
    // leftover from an earlier call; it is read back before other calls can change it.
    errno = 0;
    std::optional<platform::ChildProcess> sender = platform::ChildProcess::Start(argv, options);
    const int startError = errno;

    auto removeEmailFile = [&emailFile] {
        // With the error code argument a failed removal is ignored and does not throw out of the
        // send.
        std::error_code ec;
        if (!emailFile.empty()) fs::remove(emailFile, ec);
    };

    // A test that cannot start is reported in a message box if results are shown and is not
    // logged; other alerts go to the log alone.
    if (!sender) {
        if (record.Type == AlertTypeTest) {
            if (showResults) {
                platform::ShowMessageBox(
                    platform::Format("Failure on CreateProcess(Vorsend).  Error Code: %d", startError), "Vantorel",
                    platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
            }
        } else if (logOpen) {
            platform::AppendTextFile(log, platform::Format("%s\nFailure on CreateProcess(Vorsend). ErrorCode: %d\n",
                                                           timeText.c_str(), startError));
        }
        removeEmailFile();
        return SenderNotStarted;
    }

    std::this_thread::sleep_for(m_Timing.FirstWait + (showSender ? m_Timing.ShownSenderExtra : std::chrono::milliseconds(0)));
    int result = SenderTimedOut;
    // The longest wait is about the first wait plus Polls times PollInterval: 10 polls of 500 ms,
    // for instance, would add 5 seconds. If they run out, result keeps SenderTimedOut.
    for (int poll = 0; poll < m_Timing.Polls; ++poll) {
        std::this_thread::sleep_for(m_Timing.PollInterval);
        // Tests whether there is a code, not its value, so an exit code of 0 also ends the
        // polling.
        if (const std::optional<int> code = sender->Wait(std::chrono::milliseconds(0))) {
            result = *code;
            break;
        }
    }
    if (!showSender) {
        // Only a sender that has not been reaped is killed: a reaped one's
        // process id may already belong to another program.
        if (sender->Kill()) sender->Wait();
    } else if (!sender->IsReaped()) {
        std::lock_guard lock(m_ShownMutex);
        // A shown sender that outlasts the polling is left running and moves to the list, where a
        // later send or the destructor collects it; the result returned for this alert is still
        // SenderTimedOut.
        m_ShownSenders.push_back(std::move(*sender));
    }
    removeEmailFile();

    // Here, unlike a failed start, the message box does not depend on the alert's type, and a
    // failed test is logged as well.
    if (result != SenderSent) {
        const std::string text = GetSenderErrorText(result);
        platform::Trace(text);
        if (showResults) {
            platform::ShowMessageBox(text, "Vantorel", platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Error);
        }
        if (logOpen) {
            platform::AppendTextFile(log, platform::Format("%s\nFailure on Vorsend(). ErrorCode: %d, ErrorMessage: %s\n",
                                                           timeText.c_str(), result, text.c_str()));
        }
        return result;
    }
    platform::TraceF("SendMail execution time = %d\n", static_cast<int>(platform::MonotonicMilliseconds() - started));
    if (record.Type == AlertTypeTest && showResults) {
        platform::ShowMessageBox(kTestSentText, "Vantorel", platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
    }
    platform::TraceF("Vorsend exit code: %d\n", result);
    return result;
}
