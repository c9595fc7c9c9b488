/*
 * Starts other programs with posix_spawn and tracks each one by its process id until its exit
 * status has been collected. Start gathers what the child must do before it runs in two small
 * wrapper objects, whose failures add up to one check before the spawn. The id then lives in a
 * move-only object whose reaped flag decides whether Wait may ask the kernel and Kill may send a
 * signal. Giving up an object that still holds a running program kills it first and then waits, so
 * no zombie stays behind.
 */
#include "platform/Process.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {
namespace {

// How often Wait looks at a program that has a time-out.
constexpr std::chrono::milliseconds kWaitPoll{5};

// Collects the steps the child carries out, in the order they were added, before the new program
// runs. The first failure clears m_ok and turns later calls into no-ops, so one look at Ok() after
// the last call covers them all.
class SpawnFileActions {
public:
    SpawnFileActions() { m_ok = ::posix_spawn_file_actions_init(&m_actions) == 0; }
    ~SpawnFileActions() {
        if (m_ok) ::posix_spawn_file_actions_destroy(&m_actions);
    }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    void Open(int fd, const char* path, int flags) {
        if (m_ok) m_ok = ::posix_spawn_file_actions_addopen(&m_actions, fd, path, flags, 0644) == 0;
    }
    void Duplicate(int from, int to) {
        if (m_ok) m_ok = ::posix_spawn_file_actions_adddup2(&m_actions, from, to) == 0;
    }
    void ChangeFolder(const char* folder) {
        if (m_ok) m_ok = ::posix_spawn_file_actions_addchdir_np(&m_actions, folder) == 0;
    }
    // The child gets only its standard streams: descriptors that other code
    // opened without close-on-exec must not reach it.
    void CloseFrom(int fd) {
        if (m_ok) m_ok = ::posix_spawn_file_actions_addclosefrom_np(&m_actions, fd) == 0;
    }

    bool Ok() const { return m_ok; }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions{};
    bool m_ok = false;
};

class SpawnAttributes {
public:
    // The child starts with no blocked signals and the default action for
    // those that this program ignores or handles (SIGPIPE above all).
    SpawnAttributes() {
        m_ok = ::posix_spawnattr_init(&m_attributes) == 0;
        if (!m_ok) return;
        sigset_t none;
        sigset_t defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2}) {
            sigaddset(&defaults, signal);
        }
        // The two sets take effect only through the flags set last; without them the child would
        // inherit this program's mask and its ignored signals, which exec leaves ignored.
        m_ok = ::posix_spawnattr_setsigmask(&m_attributes, &none) == 0 &&
               ::posix_spawnattr_setsigdefault(&m_attributes, &defaults) == 0 &&
               ::posix_spawnattr_setflags(&m_attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
    }
    ~SpawnAttributes() { ::posix_spawnattr_destroy(&m_attributes); }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    bool Ok() const { return m_ok; }
    const posix_spawnattr_t* Get() const { return &m_attributes; }

private:
    posix_spawnattr_t m_attributes{};
    bool m_ok = false;
};

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because a folder can pass X_OK too.
bool IsExecutableFile(const fs::path& program) {
    struct stat info {};
    return ::stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(program.c_str(), X_OK) == 0;
}

// Folds a wait status into one number: exit(3) gives 3, death by SIGKILL (9) gives 137. A program
// that itself exits with 137 looks the same.
int ExitCodeOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv, const ProcessOptions& options) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;

    // A path names the program from our own folder, also when the child is to
    // start in another one.
    const bool searchPath = argv[0].find('/') == std::string::npos;
    std::string program = argv[0];
    if (!searchPath) {
        std::error_code ec;
        const fs::path absolute = fs::absolute(program, ec);
        // Checked before the spawn, so a wrong path fails without the log file being created.
        if (ec || !IsExecutableFile(absolute)) return std::nullopt;
        program = absolute.string();
    }

    SpawnFileActions actions;
    actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    std::string log = "/dev/null";
    if (options.outputLog) {
        std::error_code ec;
        log = fs::absolute(*options.outputLog, ec).string();
        if (ec) return std::nullopt;
    }
    actions.Open(STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_APPEND);
    // Must follow the opening of standard output, since it copies that descriptor. Both streams
    // then share one open file and append to the log in the order they are written.
    actions.Duplicate(STDOUT_FILENO, STDERR_FILENO);
    std::string folder;
    if (options.workingFolder) {
        folder = options.workingFolder->string();
        actions.ChangeFolder(folder.c_str());
    }
    actions.CloseFrom(STDERR_FILENO + 1);
    SpawnAttributes attributes;
    if (!actions.Ok() || !attributes.Ok()) return std::nullopt;

    // The pointers refer to argv's own strings, which outlive the spawn call; the closing null
    // marks the end of the list.
    std::vector<char*> arguments;
    arguments.reserve(argv.size() + 1);
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);

    // glibc reports a program that cannot be executed, and a failed file
    // action, as the result of posix_spawn rather than as a child that exits
    // with 127.
    const auto spawn = searchPath ? ::posix_spawnp : ::posix_spawn;
    pid_t pid = -1;
    const int error = spawn(&pid, program.c_str(), actions.Get(), attributes.Get(), arguments.data(), environ);
    if (error != 0) return std::nullopt;
    return ChildProcess(pid);
}

// The source must give up the id: Start returns its result by moving a temporary, whose destructor
// would otherwise kill the program just started.
ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : m_pid(other.m_pid), m_reaped(other.m_reaped), m_exitCode(other.m_exitCode) {
    other.m_pid = -1;
    other.m_reaped = true;
}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        if (!m_reaped && m_pid > 0) {
            Kill();
            Wait();
        }
        m_pid = other.m_pid;
        m_reaped = other.m_reaped;
        m_exitCode = other.m_exitCode;
        other.m_pid = -1;
        other.m_reaped = true;
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    if (!m_reaped && m_pid > 0) {
        Kill();
        Wait();
    }
}

// Without a time-out waitpid blocks and the deadline goes unused. With one, WNOHANG makes it
// return 0 while the program runs, and the loop polls: 12 ms gives sleeps of about 5, 5 and 2 ms.
// A time-out of zero checks once. After the reaping, further calls return the stored code.
std::optional<int> ChildProcess::Wait(std::optional<std::chrono::milliseconds> timeout) {
    if (m_reaped) return m_exitCode;
    const auto deadline = std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    for (;;) {
        int status = 0;
        const pid_t result = ::waitpid(m_pid, &status, timeout ? WNOHANG : 0);
        if (result == m_pid) {
            m_reaped = true;
            m_exitCode = ExitCodeOf(status);
            return m_exitCode;
        }
        if (result < 0) {
            if (errno == EINTR) continue;
            // Someone else reaped it (or SIGCHLD is ignored): it is gone, and
            // its id may already belong to another process.
            m_reaped = true;
            m_exitCode = -1;
            return m_exitCode;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kWaitPoll, deadline - now));
    }
}

// The id must be positive, because kill takes 0 as the caller's process group and -1 as every
// process it may signal. Killing does not reap: m_reaped stays false until Wait collects the
// status.
bool ChildProcess::Kill() {
    if (m_reaped || m_pid <= 0) return false;
    return ::kill(m_pid, SIGKILL) == 0;
}

int RunProgram(const std::vector<std::string>& argv, const ProcessOptions& options) {
    std::optional<ChildProcess> child = ChildProcess::Start(argv, options);
    if (!child) return -1;
    // A wait without a time-out always yields a code, so -1 here means a failed start or a status
    // that could not be collected.
    return child->Wait().value_or(-1);
}

std::optional<std::vector<std::string>> OpenDocumentCommand(const fs::path& document) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return std::nullopt;
    const std::string folders(path);
    std::size_t start = 0;
    // The last entry ends at the string's end, which moves start one past it and stops the loop.
    // "/usr/bin::/bin" (14 characters) is cut at 0 to 8, 9 to 9 (empty, skipped) and 10 to 14;
    // start then becomes 15.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty()) continue;  // the working folder is never searched
        const fs::path opener = fs::path(folder) / "xdg-open";
        if (IsExecutableFile(opener)) return std::vector<std::string>{opener.string(), document.string()};
    }
    return std::nullopt;
}

}  // namespace platform
