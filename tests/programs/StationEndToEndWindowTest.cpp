// The station program end to end on the simulated hardware: started as a
// user starts it, monitoring a known signal, stopped with SIGTERM; the day
// file it leaves, the sound level it measured, and the alert e-mail it sent
// through vorsend to a mail server on 127.0.0.1.

#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "records/DayFile.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/programs/StationProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::PythonProgram;
using vantorel::test::ReadBytes;
using vantorel::test::TempHome;
using vantorel::test::UnusedLocalPort;
using vantorel::test::WriteBytes;

namespace {

using namespace vantorel::test::station;

int CountLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

// Monitors until the given number of seconds has been logged, stops the
// program with SIGTERM and reads the day it wrote. Returns the seconds that
// hold measurements.
std::vector<HistoryRecord> MonitorAndStop(int seconds, const fs::path& log, HistoryDayBuffer& day,
                                          int* lines = nullptr) {
    StationProgram station(log);
    EXPECT_TRUE(station.Started());
    EXPECT_TRUE(station.WaitUntilMonitoring()) << ReadBytes(log);
    for (int i = 0; i < 1200 && LoggedSeconds() < seconds; ++i) std::this_thread::sleep_for(50ms);
    EXPECT_GE(LoggedSeconds(), seconds) << ReadBytes(log);
    EXPECT_EQ(station.Terminate(), 0) << ReadBytes(log);
    const fs::path file = TodaysDayFile();
    if (lines != nullptr) *lines = CountLines(file);
    EXPECT_TRUE(ReadHistoryDataFile(file, day).Ok) << file;
    std::vector<HistoryRecord> measured;
    for (const HistoryRecord& r : day) {
        if (r.Spl != 0.0f) measured.push_back(r);
    }
    return measured;
}

double MeanLevel(const std::vector<HistoryRecord>& seconds) {
    double sum = 0.0;
    // The first seconds of a run may average a block that is still filling.
    const std::size_t skip = std::min<std::size_t>(2, seconds.size());
    for (std::size_t i = skip; i < seconds.size(); ++i) sum += seconds[i].Spl;
    return seconds.size() > skip ? sum / static_cast<double>(seconds.size() - skip) : 0.0;
}

}  // namespace

TEST(StationEndToEnd, SigtermLeavesAWholeDayFileWithEverySecondAndTheSensorsValues) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"},
                           {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()},
                           {"VANTOREL_SIM_TEMP_C", "25"},
                           {"VANTOREL_SIM_RH", "40"},
                           {"VANTOREL_SIM_LUX", "300"}});
    WriteStationSettings();
    auto day = MakeDayBuffer();
    int lines = 0;
    const auto measured = MonitorAndStop(7, home.Path() / "station.log", *day, &lines);
    EXPECT_EQ(lines, 86420);
    ASSERT_GE(measured.size(), 5u);
    for (const HistoryRecord& r : measured) {
        EXPECT_NEAR(r.TempF, 77.0f, 0.01f);
        EXPECT_NEAR(r.Rh, 40.0f, 0.01f);
        EXPECT_NEAR(r.Lux, 300.0f, 0.01f);
    }
    // Every second from the first measured one to the last holds data: none
    // lost at the stop.
    int first = -1;
    int last = -1;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        if ((*day)[static_cast<std::size_t>(s)].Spl == 0.0f) continue;
        if (first < 0) first = s;
        last = s;
    }
    EXPECT_EQ(last - first + 1, static_cast<int>(measured.size()));
}

TEST(StationEndToEnd, TenTimesTheMicrophoneVoltageReadsTwentyDecibelsMore) {
    double levels[2] = {};
    const char* millivolts[2] = {"1", "10"};
    for (int run = 0; run < 2; ++run) {
        TempHome home;
        ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"},
                               {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()},
                               {"VANTOREL_SIM_MIC_MV", millivolts[run]}});
        WriteStationSettings();
        auto day = MakeDayBuffer();
        const auto measured = MonitorAndStop(6, home.Path() / "station.log", *day);
        ASSERT_GE(measured.size(), 4u) << millivolts[run];
        levels[run] = MeanLevel(measured);
    }
    EXPECT_NEAR(levels[1] - levels[0], 20.0, 0.2) << levels[0] << " " << levels[1];
}

TEST(StationEndToEnd, ANoiseLevelAboveItsThresholdSendsAnAlertEmail) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"},
                           {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()},
                           {"VANTOREL_SIM_MIC_MV", "10"}});
    // The mail server of the records tests, on a free port of 127.0.0.1.
    const fs::path received = home.Path() / "received";
    fs::create_directories(received);
    const int port = UnusedLocalPort();
    const fs::path ready = home.Path() / "server-ready";
    auto server = platform::ChildProcess::Start(
        {PythonProgram(), fs::path(VANTOREL_SOURCE_DIR) / "tests/records/data/smtp_sink.py", std::to_string(port),
         received.string(), "accept", ready.string()},
        platform::ProcessOptions{home.Path() / "server.log", std::nullopt});
    ASSERT_TRUE(server.has_value());
    for (int i = 0; i < 1000 && !fs::exists(ready); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(ready)) << ReadBytes(home.Path() / "server.log");

    const fs::path senderSettings = *platform::UserConfigFolder() / "vorsend.conf";
    WriteBytes(senderSettings, "[Server]\nHost=127.0.0.1\nPort=" + std::to_string(port) +
                                   "\nSecurity=none\nFrom=station@example.org\nTimeout=5\n");
    fs::permissions(senderSettings, fs::perms::owner_read | fs::perms::owner_write);

    WriteStationSettings([](MainFrameState& s) {
        for (auto& a : s.m_AlertConfig) a.Enable = 0;
        AlertChannelConfig& noise = s.m_AlertConfig[3];
        noise.Enable = 1;
        noise.ActiveStartTime = 0;
        noise.ActiveStopTime = 86400;
        noise.ThresholdDurationSecs = 2;
        noise.ThresholdMax = -200.0f;  // always exceeded
        noise.ThresholdMin = -300.0f;
        noise.HoldOffSecs = 300;
        noise.DisableDuringActivity = 0;
        s.m_EmailSettings.ToAddress[0] = "keeper@example.org";
    });

    StationProgram station(home.Path() / "station.log");
    ASSERT_TRUE(station.Started());
    ASSERT_TRUE(station.WaitUntilMonitoring());
    std::vector<std::string> messages;
    for (int i = 0; i < 300 && messages.empty(); ++i) {
        std::this_thread::sleep_for(100ms);
        for (const auto& entry : fs::directory_iterator(received)) {
            if (entry.path().extension() == ".eml") messages.push_back(ReadBytes(entry.path()));
        }
    }
    EXPECT_EQ(station.Terminate(), 0);
    server->Kill();
    ASSERT_FALSE(messages.empty()) << ReadBytes(home.Path() / "station.log");
    EXPECT_NE(messages.front().find("RCPT TO keeper@example.org"), std::string::npos);
    EXPECT_NE(messages.front().find("Subject: Vantorel High Noise Alert"), std::string::npos);
    EXPECT_NE(messages.front().find("Room 31"), std::string::npos);
}

// SIGTERM while a message box of the program is open (the warning that the
// microphone is not calibrated, shown as monitoring starts): the box ends, the
// program closes by its own close within 5 s and exits 0, the day written.
// The idle seconds go on being stored under the box; the signal comes once
// one has been, since a close writes only a day that changed.
TEST(StationEndToEnd, SigtermOverAMessageBoxEndsItAndClosesWithTheDayWritten) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"}, {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()}});
    WriteStationSettings([](MainFrameState& settings) { settings.m_Calibration[0].PctFullScale = -1.0f; });
    const fs::path log = home.Path() / "station.log";
    StationProgram station(log);
    ASSERT_TRUE(station.Started());
    ASSERT_TRUE(WaitForLogLine(log, "Message box \"", 60000ms)) << ReadBytes(log);
    ASSERT_TRUE(WaitForLogLine(log, "the day has changed since its last write", 60000ms)) << ReadBytes(log);
    EXPECT_EQ(station.Terminate(5000ms), 0) << ReadBytes(log);
    EXPECT_EQ(CountLines(TodaysDayFile()), 86420) << ReadBytes(log);
}

// The second station's runtime folder: another one than the first's, or none
// (a desktop session and a shell over ssh).
class SecondStation : public testing::TestWithParam<bool> {};

TEST_P(SecondStation, IsRefusedWithItsMessageAndTheFirstRunsOnWhateverItsRuntimeFolder) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"}, {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()}});
    WriteStationSettings();
    StationProgram first(home.Path() / "first.log");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(first.WaitUntilMonitoring());
    const fs::path otherRuntime = home.Path() / "other-run";
    fs::create_directory(otherRuntime);
    fs::permissions(otherRuntime, fs::perms::owner_all);
    ScopedEnvironment runtime({{"XDG_RUNTIME_DIR", otherRuntime.c_str()}});
    if (!GetParam()) unsetenv("XDG_RUNTIME_DIR");
    // The second one traces its message box; xdotool presses its OK button
    // (the small one of the windows called "Vantorel").
    ScopedEnvironment trace({{"VANTOREL_TRACE", "1"}});
    const fs::path secondLog = home.Path() / "second.log";
    auto second = platform::ChildProcess::Start({VANTOREL_PROGRAM}, platform::ProcessOptions{secondLog, std::nullopt});
    ASSERT_TRUE(second.has_value());
    ASSERT_TRUE(WaitForLogLine(secondLog, "Vantorel is already running.", 60000ms));
    std::optional<int> ended;
    for (int i = 0; i < 120 && !ended; ++i) {
        std::this_thread::sleep_for(250ms);
        platform::RunProgram(
            {"bash", "-c",
             "for w in $(xdotool search --onlyvisible --name '^Vantorel$'); do "
             "eval $(xdotool getwindowgeometry --shell $w); "
             "if [ $WIDTH -lt 800 ]; then xdotool mousemove --window $w $((WIDTH-50)) $((HEIGHT-22)) click 1; fi; "
             "done"});
        ended = second->Wait(0ms);
    }
    ASSERT_TRUE(ended.has_value()) << "the second station did not end";
    EXPECT_NE(*ended, 0);

    // The first still monitors and ends cleanly.
    EXPECT_EQ(first.Terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(StationEndToEnd, SecondStation, testing::Bool(), [](const auto& testInfo) {
    return testInfo.param ? std::string("WithAnotherRuntimeFolder") : std::string("WithoutRuntimeFolder");
});
