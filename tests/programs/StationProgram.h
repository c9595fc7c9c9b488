#pragma once
// The station program as the end-to-end tests start it: its environment, the
// settings of a station that starts monitoring at once, the program run with
// its trace in a log, and the files it leaves in the data root.

#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantorel::test::station {

using namespace std::chrono_literals;

// Sets environment variables for the life of the object.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name);
            m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name, value, 1);
        }
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The station's clock starts at 10:00 on 10 March 2026 (the simulated
// hardware's clock setting): every run records the same day, far from
// midnight.
inline const std::string g_stationStart = std::to_string(vantorel::test::LocalDate(2026, 3, 10, 10, 0, 0));

// The settings of a station that starts monitoring at once: station 31, both
// channels, a microphone calibration in place (no warning to answer), and
// the microphone channel's average level logged a row a second into
// "Seconds_*.csv", which the tests follow.
inline void WriteStationSettings(const std::function<void(MainFrameState&)>& change = {}) {
    StationInfo station{31, "Room 31", "Test Facility"};
    WriteStationInfo(station);
    StartupEnvironment environment = CurrentStartupEnvironment(DesktopSize{1920, 1080});
    environment.programFile = VANTOREL_PROGRAM;
    environment.sharedAppDataFolder = SharedAppDataFolder(environment.programFile);
    MainFrameState settings;
    settings.LoadStartupSettings(environment);
    SampleFormat& format = settings.m_ProcessingSettings.Format;
    format.Set(format.SamplingRate, 2, format.BytesPerSample);
    settings.m_bAutostart = 1;
    settings.m_Calibration[0].CalCreateMode = 0;
    settings.m_Calibration[0].PctFullScale = 0.05f;
    DataLogChannel& log = settings.m_DataLog.Channel[0];
    log.Enable = 1;
    log.LogFileName = "Seconds";
    log.DataItem.fill(0);
    log.DataItem[25] = 1;  // the average level
    if (change) change(settings);
    ASSERT_TRUE(settings.SaveConfiguration(settings.m_szConfigFile));
}

// Waits up to timeout for text to appear in a program's log.
inline bool WaitForLogLine(const std::filesystem::path& log, const std::string& text, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (std::filesystem::exists(log) && ReadBytes(log).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(50ms);
    }
    return false;
}

// The program, started as the README's command starts it, with its trace in
// its log (the tests follow its start-up there).
class StationProgram {
public:
    explicit StationProgram(const std::filesystem::path& log) : m_log(log) {
        ScopedEnvironment trace({{"VANTOREL_TRACE", "1"}});
        m_process = platform::ChildProcess::Start({VANTOREL_PROGRAM}, platform::ProcessOptions{log, std::nullopt});
    }
    // Waits until monitoring has started (a loaded machine starts slowly).
    bool WaitUntilMonitoring() const { return WaitForLogLine(m_log, "StartInput() at Time", 60000ms); }
    bool Started() const { return m_process.has_value(); }
    // SIGTERM, then the exit code (nullopt when it did not end in time).
    std::optional<int> Terminate(std::chrono::milliseconds wait = 20000ms) {
        if (!m_process) return std::nullopt;
        ::kill(m_process->Id(), SIGTERM);
        return m_process->Wait(wait);
    }

private:
    std::filesystem::path m_log;
    std::optional<platform::ChildProcess> m_process;
};

inline std::filesystem::path LogFolder() { return *platform::DocumentsFolder() / "Vantorel" / "Log"; }

inline std::filesystem::path TodaysDayFile() { return LogFolder() / "Station_31_Date_2026_03_10.csv"; }

// The rows of the seconds logged so far (the data log's lines after its
// three header lines).
inline int LoggedSeconds() {
    int rows = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(LogFolder(), error)) {
        if (!entry.path().filename().string().starts_with("Seconds")) continue;
        const std::string text = ReadBytes(entry.path());
        rows += std::max(0, static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 3);
    }
    return rows;
}

}  // namespace vantorel::test::station
