/*
 * Scoped helpers that change the surroundings of a test and put them back when they go:
 * environment, locale, time zone, clock, platform hooks and limits. A helper that replaces a value
 * or handler saves the earlier one first, so helpers of the same kind must end in the reverse
 * order of their start. The hanging helpers block a thread that touches their path until Release,
 * which their destructors also call. Much of this state belongs to the whole process, so a change
 * reaches all its threads.
 */
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <clocale>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>

namespace fs = std::filesystem;

namespace vantorel::test {
namespace {
// Marks a variable that was absent, so that restoring can tell it from one set to an empty value:
// the first is unset again, the second is set to "".
constexpr const char* kUnset = "\x01";
const char* const kHomeVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "XDG_DATA_HOME",
                                     "XDG_CACHE_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};
std::mutex g_traceMutex;
}  // namespace

TempFolder::TempFolder() {
    // mkdtemp overwrites the six X in place, so it needs a writable buffer, which then holds the
    // real name.
    std::string pattern = (fs::temp_directory_path() / "vantorel-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = fs::canonical(pattern);
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // A test may have taken the owner's rights from the folder, and without them its entries could
    // not be removed.
    fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(m_path, ec);
}

HangingFile::HangingFile() : m_path(m_folder.Path() / "hanging") {
    if (::mkfifo(m_path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
}

HangingFile::~HangingFile() {
    Release();
    ::close(m_releaseFd);
}

// Blocks in open until a writer exists, since the path is a FIFO. False means that the open itself
// failed.
bool HangingFile::Hang() const {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void HangingFile::Release() {
    // Open for reading and writing never waits, and is the writer that
    // every reader's open waits for.
    if (m_releaseFd < 0) m_releaseFd = ::open(m_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
}

// Folder and HoldAtMost are set before the hook is installed and only read afterwards, so they
// need no lock.
struct HangingFolder::State {
    std::filesystem::path Folder;
    mutable std::mutex Mutex;
    std::condition_variable Released;
    bool bReleased = false;  // under Mutex
    int Waiting = 0;         // under Mutex
    int Held = 0;            // under Mutex
    int HoldAtMost = 0;
};

HangingFolder::HangingFolder(std::filesystem::path folder, int holdAtMost) : m_state(std::make_shared<State>()) {
    m_state->Folder = std::move(folder);
    m_state->HoldAtMost = holdAtMost;
    // The hook holds the state: a thread given up may still wait in it after
    // this object has gone.
    m_previous = platform::SetFileAccessHookForTesting([state = m_state](const std::filesystem::path& path) {
        // Compares whole path components, not characters: with the folder /a/b, the path /a/b/c
        // matches but /a/bc does not.
        const auto [end, at] = std::mismatch(state->Folder.begin(), state->Folder.end(), path.begin(), path.end());
        if (end != state->Folder.end()) return;
        std::unique_lock lock(state->Mutex);
        // Held never falls, so it limits how many accesses are ever held: with holdAtMost 1 the
        // first waits and a second passes at once.
        if (state->bReleased || state->Held >= state->HoldAtMost) return;
        ++state->Waiting;
        ++state->Held;
        // The wait gives up the mutex, so Waiting, Held and Release can be called meanwhile.
        state->Released.wait(lock, [&state] { return state->bReleased; });
        --state->Waiting;
    });
}

HangingFolder::~HangingFolder() {
    Release();
    platform::SetFileAccessHookForTesting(std::move(m_previous));
}

int HangingFolder::Waiting() const {
    std::lock_guard lock(m_state->Mutex);
    return m_state->Waiting;
}

int HangingFolder::Held() const {
    std::lock_guard lock(m_state->Mutex);
    return m_state->Held;
}

void HangingFolder::Release() {
    {
        std::lock_guard lock(m_state->Mutex);
        m_state->bReleased = true;
    }
    m_state->Released.notify_all();
}

Watchdog::Watchdog(std::chrono::milliseconds limit, std::string what) {
    m_thread = std::thread([this, limit, what = std::move(what)] {
        std::unique_lock lock(m_mutex);
        // Gives true as soon as the destructor disarms it, even if that came before the wait
        // began, and false once the limit has passed.
        if (m_disarmed.wait_for(lock, limit, [this] { return m_bDisarmed; })) return;
        std::fprintf(stderr, "Watchdog: %s still not done after %lld ms\n", what.c_str(),
                     static_cast<long long>(limit.count()));
        // Ends the process without running destructors or exit handlers, which could themselves
        // wait for whatever is stuck.
        std::_Exit(1);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard lock(m_mutex);
        m_bDisarmed = true;
    }
    m_disarmed.notify_all();
    m_thread.join();
}

TempHome::TempHome() {
    for (const char* name : kHomeVariables) {
        const char* value = std::getenv(name);
        m_saved.emplace_back(name, value ? value : kUnset);
        unsetenv(name);
    }
    setenv("HOME", m_folder.Path().c_str(), 1);
    // A runtime folder of its own: a program started here must not meet the
    // session's (its sockets, locks, a running station's files).
    const fs::path runtime = m_folder.Path() / "run";
    std::error_code ec;
    fs::create_directory(runtime, ec);
    fs::permissions(runtime, fs::perms::owner_all, ec);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
}

TempHome::~TempHome() {
    for (const auto& [name, value] : m_saved) {
        if (value == kUnset) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
}

MessageBoxRecorder::MessageBoxRecorder(platform::MessageBoxResult answer) {
    m_previous = platform::SetMessageBoxHandler([this, answer](const platform::MessageBoxRequest& request) {
        m_shown.push_back(request);
        return answer;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() { platform::SetMessageBoxHandler(m_previous); }

TraceRecorder::TraceRecorder() {
    // The sink points at this object, so the recorder must outlive its installation, which its
    // destructor ends.
    m_previous = platform::SetTraceSink([this](std::string_view text) {
        std::lock_guard lock(g_traceMutex);
        m_text.append(text);
    });
}

TraceRecorder::~TraceRecorder() { platform::SetTraceSink(m_previous); }

std::string TraceRecorder::Text() const {
    std::lock_guard lock(g_traceMutex);
    return m_text;
}

ScopedDecimalCommaLocale::ScopedDecimalCommaLocale() {
    const char* locPath = std::getenv("LOCPATH");
    m_previousLocPath = locPath ? locPath : kUnset;
    const char* current = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because a later setlocale may overwrite the string it returned.
    m_previousLocale = current ? current : "C";
    const std::string command = "localedef -i de_DE -f UTF-8 '" + (m_folder.Path() / "de_DE.UTF-8").string() +
                                "' >/dev/null 2>&1";
    // localedef warns about the locale source but still writes the locale.
    (void)std::system(command.c_str());
    // Must come before setlocale, which then finds the locale just built in the temporary folder.
    setenv("LOCPATH", m_folder.Path().c_str(), 1);
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        ADD_FAILURE() << "cannot switch to de_DE.UTF-8 (is the Debian package locales installed?)";
    }
}

ScopedDecimalCommaLocale::~ScopedDecimalCommaLocale() {
    std::setlocale(LC_ALL, m_previousLocale.c_str());
    if (m_previousLocPath == kUnset) {
        unsetenv("LOCPATH");
    } else {
        setenv("LOCPATH", m_previousLocPath.c_str(), 1);
    }
}

ScopedTimeZone::ScopedTimeZone(const char* tz) {
    const char* previous = std::getenv("TZ");
    m_previous = previous ? previous : kUnset;
    setenv("TZ", tz, 1);
    // Makes the C library take up the new TZ now; localtime_r, for one, need not look at it again.
    tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
    if (m_previous == kUnset) {
        unsetenv("TZ");
    } else {
        setenv("TZ", m_previous.c_str(), 1);
    }
    tzset();
}

// Each member is built from the one before it: the start time, the clock that begins there, then
// its installation.
ShiftedClock::ShiftedClock(int year, int month, int day, int hour, int minute, int second)
    : m_start(LocalDate(year, month, day, hour, minute, second)),
      m_clock(m_start, platform::GetClock()),
      m_installed(m_clock) {}

ScopedFileSizeLimit::ScopedFileSizeLimit(rlim_t bytes) {
    // By default this signal kills the process when a write passes the limit. Ignored, it leaves
    // the write to fail with EFBIG.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &m_previous);
    rlimit limit = m_previous;
    // Only the soft limit changes; a lowered hard limit could not be raised again without
    // privilege.
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

ScopedFileSizeLimit::~ScopedFileSizeLimit() {
    // The limit goes back before the handler, so that no write in between can meet the low limit
    // with the signal active.
    setrlimit(RLIMIT_FSIZE, &m_previous);
    std::signal(SIGXFSZ, m_previousHandler);
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    // Does not stop the test: an unreadable file records a failure and gives an empty string.
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed assertion returns from this function only, so the calling test goes on unless it
    // checks for fatal failures.
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace vantorel::test
