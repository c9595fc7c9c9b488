#pragma once
// Helpers shared by the test suites: a temporary home folder, a recorder for
// message boxes and one for trace lines.

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Trace.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <limits>
#include <sys/resource.h>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantorel::test {

// A fresh temporary folder, removed with everything in it at destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points HOME at a fresh temporary folder and clears the XDG variables, so
// documents, configuration and registry land there, with XDG_RUNTIME_DIR a
// folder "run" of its own (owner only) in it; restores all at destruction.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;
    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    TempFolder m_folder;
    std::vector<std::pair<std::string, std::string>> m_saved;  // name, value ("\x01" = unset)
};

// Records every message box shown while it lives and answers with answer.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(platform::MessageBoxResult answer = platform::MessageBoxResult::Ok);
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;
    const std::vector<platform::MessageBoxRequest>& Shown() const { return m_shown; }

private:
    std::vector<platform::MessageBoxRequest> m_shown;
    platform::MessageBoxHandler m_previous;
};

// Collects trace text while it lives.
class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    std::string Text() const;

private:
    std::string m_text;
    platform::TraceSink m_previous;
};

// Switches the whole process to a decimal-comma locale (de_DE.UTF-8, built
// into a temporary folder with localedef) for the life of this object, so
// that a test can show that file text does not follow the process locale.
// Fails the test when the locale cannot be made.
class ScopedDecimalCommaLocale {
public:
    ScopedDecimalCommaLocale();
    ~ScopedDecimalCommaLocale();
    ScopedDecimalCommaLocale(const ScopedDecimalCommaLocale&) = delete;
    ScopedDecimalCommaLocale& operator=(const ScopedDecimalCommaLocale&) = delete;

private:
    TempFolder m_folder;
    std::string m_previousLocale;
    std::string m_previousLocPath;  // "\x01" = unset
};

// Sets the time zone (TZ, then tzset) for the life of this object; a POSIX
// rule such as "EST5EDT,M3.2.0,M11.1.0" needs no time zone database.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_previous;  // "\x01" = unset
};

// Lowers the largest file this process may write for the life of this object
// (SIGXFSZ ignored meanwhile), so that a save fails part way as on a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// The folder behaves as a disk of `bytes` for the program's file layer
// (platform::SetFolderSpaceForTesting) for the life of this object.
class ScopedFolderSpace {
public:
    ScopedFolderSpace(const std::filesystem::path& folder, std::uintmax_t bytes) {
        platform::SetFolderSpaceForTesting(folder, bytes);
    }
    ~ScopedFolderSpace() { platform::SetFolderSpaceForTesting({}, std::nullopt); }
    ScopedFolderSpace(const ScopedFolderSpace&) = delete;
    ScopedFolderSpace& operator=(const ScopedFolderSpace&) = delete;
};

// The calendar fields of a wall-clock time (daylight saving left open).
inline std::tm WallClock(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

// Seconds since 1970 of a local wall-clock time in the process's time zone;
// the C library decides whether daylight saving applies.
inline std::int64_t LocalDate(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    return platform::LocalToTime(WallClock(year, month, day, hour, minute, second));
}

// The platform's clock moved to a local date and time of day, from where it
// runs on at the real pace, for the life of this object: a test that runs
// the real frame and its timers sees the same time of day on every run, far
// from midnight, while its intervals still pass.
class ShiftedClock {
public:
    ShiftedClock(int year, int month, int day, int hour, int minute = 0, int second = 0);
    ShiftedClock(const ShiftedClock&) = delete;
    ShiftedClock& operator=(const ShiftedClock&) = delete;
    // The time at which it was installed, seconds since 1970.
    std::int64_t Start() const { return m_start; }

private:
    std::int64_t m_start;
    platform::ShiftedClock m_clock;
    platform::ScopedClock m_installed;  // after m_clock: uninstalled before it goes
};

// A stand-in for a file on a network mount that stopped answering: a FIFO
// whose blocking open (Hang) waits in the kernel, where no flag reaches it,
// until Release gives it a writer. Released at destruction at the latest.
class HangingFile {
public:
    HangingFile();
    ~HangingFile();
    HangingFile(const HangingFile&) = delete;
    HangingFile& operator=(const HangingFile&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    // Opens the FIFO for reading and waits there until Release; any thread.
    // Returns whether it opened.
    bool Hang() const;
    // Lets every Hang, running or to come, return.
    void Release();

private:
    TempFolder m_folder;
    std::filesystem::path m_path;
    int m_releaseFd = -1;
};

// A folder on a network mount that stopped answering: every look at or open
// of a path in it through the program's file layer (platform/Files.h) waits,
// on whatever thread makes it, until Release. Opens never wait on a FIFO, so
// this holds the file layer itself. Released and unhooked at destruction.
class HangingFolder {
public:
    // holdAtMost: how many accesses are held; those after them go on (a
    // folder that answered again for some while one call still hangs).
    explicit HangingFolder(std::filesystem::path folder, int holdAtMost = std::numeric_limits<int>::max());
    ~HangingFolder();
    HangingFolder(const HangingFolder&) = delete;
    HangingFolder& operator=(const HangingFolder&) = delete;
    // How many accesses wait now, and how many waited so far.
    int Waiting() const;
    int Held() const;
    // Lets every access, waiting or to come, go on.
    void Release();

private:
    struct State;
    std::shared_ptr<State> m_state;
    platform::FileAccessHook m_previous;
};

// Ends the test program with a failure when it still lives after limit:
// for tests of what must never hang, which would otherwise hold CI until its
// own timeout. Disarmed at destruction.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds limit, std::string what);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_disarmed;
    bool m_bDisarmed = false;
    std::thread m_thread;
};

// Reads a file whole, bytes as they are; fails the test when it cannot.
std::string ReadBytes(const std::filesystem::path& path);
// Writes bytes as they are.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vantorel::test
