#pragma once
// Starting another program: always with an argument vector, never through a
// shell, and waiting for its exit code.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace platform {

struct ProcessOptions {
    // When set, the program's standard output and standard error are appended
    // to this file; otherwise they are discarded.
    std::optional<std::filesystem::path> outputLog;
    // When set, the program starts in this folder.
    std::optional<std::filesystem::path> workingFolder;
};

// One started program. Owns it until it has been waited for; the destructor
// kills and reaps a program that is still running.
class ChildProcess {
public:
    // Starts argv[0] (a path, or a name looked up in PATH) with argv. nullopt
    // when argv is empty or the program cannot be started.
    static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const ProcessOptions& options = {});

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // Waits up to timeout (for ever without one) for the program to end.
    // Returns its exit code, 128 + the signal number when a signal ended it,
    // or nullopt when it is still running at the time-out.
    std::optional<int> Wait(std::optional<std::chrono::milliseconds> timeout = std::nullopt);

    // Kills the program when it has not been reaped yet; returns whether a
    // signal was sent. A reaped program's id is never signalled.
    bool Kill();

    bool IsReaped() const { return m_reaped; }
    pid_t Id() const { return m_pid; }

private:
    explicit ChildProcess(pid_t pid) : m_pid(pid), m_reaped(false) {}
    pid_t m_pid = -1;
    bool m_reaped = true;
    int m_exitCode = -1;
};

// Starts the program and waits for its exit code; -1 when it cannot start.
int RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// The argument vector that opens a document in the desktop's program for
// its type (the desktop's opener found in PATH, the document); nullopt when
// the desktop has no opener. The opener ends with a code other than 0 when
// no program takes the document.
std::optional<std::vector<std::string>> OpenDocumentCommand(const std::filesystem::path& document);

}  // namespace platform
