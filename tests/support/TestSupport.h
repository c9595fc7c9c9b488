#pragma once
// Helpers shared by the test suites: a temporary home folder, a recorder for
// message boxes and one for trace lines.

#include "platform/MessageBox.h"
#include "platform/Trace.h"

#include <filesystem>
#include <sys/resource.h>
#include <string>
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

// Reads a file whole, bytes as they are; fails the test when it cannot.
std::string ReadBytes(const std::filesystem::path& path);
// Writes bytes as they are.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

}  // namespace vantorel::test
