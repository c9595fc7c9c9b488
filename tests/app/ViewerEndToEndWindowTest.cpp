// A station and a Station Viewer on one machine, meeting in one folder: the
// station program runs on the simulated hardware and copies its day file to
// the network folder every minute; the Viewer in this process lists it and
// shows its live seconds, and its refresh shows the seconds of the next copy.

#include "app/MainFrame.h"
#include "framecore/DataRoot.h"

#include "app/Sidebar.h"
#include "platform/Clock.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "records/DayFile.h"
#include "tests/app/ViewerReads.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vantorel::test::FrameHarness;
using vantorel::test::FrameSetup;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::ReadBytes;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

// The station program beside the Viewer program of this build.
fs::path StationProgramFile() { return fs::path(VANTOREL_PROGRAM).parent_path() / "Vantorel"; }

// The last second of the day that holds a measurement; -1 for none.
int LastMeasuredSecond(const HistoryDayBuffer& day) {
    for (int s = kSecondsPerDay - 1; s >= 0; --s) {
        if (day[static_cast<std::size_t>(s)].Spl != 0.0f) return s;
    }
    return -1;
}

TEST(ViewerEndToEnd, TheViewerShowsAStationsLiveSecondsAfterItsCopies) {
    // The copies come at whole minutes of the station's run and pause
    // around midnight: the Viewer and the station both run on a clock set to
    // mid-morning.
    vantorel::test::ShiftedClock clock(2026, 3, 10, 10);
    SimulatedHardwareScope hardware;
    FrameSetup setup;
    setup.configure = [](MainFrameState& s) { s.m_Paths.EnableViewerRefresh = 1; };
    FrameHarness harness(setup);
    CMainFrame& viewer = harness.Frame();
    // The folder the Viewer reads: by default the data root, where the
    // station's copies go by default too.
    const fs::path shared = viewer.m_Paths.NetworkLogFolder;
    ASSERT_EQ(shared, harness.DataRoot());

    // The station's settings, in the same data root: monitoring at start,
    // both channels, a microphone calibration in place, network copies every
    // minute.
    StartupEnvironment environment = CurrentStartupEnvironment(DesktopSize{1920, 1080});
    environment.programFile = StationProgramFile();
    environment.sharedAppDataFolder = SharedAppDataFolder(environment.programFile);
    MainFrameState station;
    station.LoadStartupSettings(environment);
    SampleFormat& format = station.m_ProcessingSettings.Format;
    format.Set(format.SamplingRate, 2, format.BytesPerSample);
    station.m_bAutostart = 1;
    station.m_Calibration[0].CalCreateMode = 0;
    station.m_Calibration[0].PctFullScale = 0.05f;
    station.m_Paths.EnableNetworkLog = 1;
    station.m_Paths.NetworkCopyInterval = 1;
    ASSERT_TRUE(station.SaveConfiguration(station.m_szConfigFile));
    ASSERT_TRUE(station.SavePathsProfile(station.m_szProfilePath));

    // The station's identity under the station's own product key.
    auto registry = platform::RegistryStore::CurrentUser();
    ASSERT_TRUE(registry);
    const std::string key = "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel";
    ASSERT_TRUE(registry->CreateKey(key));
    for (const auto& [name, value] : {std::pair{"SYSID", "12"}, std::pair{"SYSNAME", "Room 12"}}) {
        ASSERT_TRUE(registry->CreateKey(key + "\\" + name));
        ASSERT_TRUE(registry->SetValue(key + "\\" + name, "", value));
    }

    setenv("VANTOREL_SIMULATED_HARDWARE", "1", 1);
    setenv("VANTOREL_SIM_CLOCK_START", std::to_string(platform::CurrentTime()).c_str(), 1);
    const fs::path log = harness.Home() / "station.log";
    auto program = platform::ChildProcess::Start({StationProgramFile().string()}, platform::ProcessOptions{log, std::nullopt});
    ASSERT_TRUE(program.has_value());
    const fs::path copy = MakeHistoryFileName(shared, 12, platform::CurrentTime());
    auto waitForCopy = [&copy](std::optional<fs::file_time_type> after) {
        for (int i = 0; i < 1000; ++i) {
            std::error_code ec;
            const auto time = fs::last_write_time(copy, ec);
            if (!ec && (!after || time != *after)) return std::optional<fs::file_time_type>(time);
            std::this_thread::sleep_for(100ms);
        }
        return std::optional<fs::file_time_type>();
    };

    const auto first = waitForCopy(std::nullopt);
    ASSERT_TRUE(first) << ReadBytes(log);
    viewer.SendCommand(ID_REFRESH_ALL_FILES);
    ASSERT_TRUE(vantorel::test::PumpUntilRead(viewer));
    ASSERT_EQ(viewer.m_Sidebar->GetStationCount(), 1);
    viewer.m_Sidebar->SelectStation(12);
    ASSERT_TRUE(vantorel::test::PumpUntilRead(viewer));
    EXPECT_EQ(viewer.m_szCurrentStationName, "Room 12");
    const int shownFirst = LastMeasuredSecond(*viewer.m_History.m_HistoryShown);
    EXPECT_GT(shownFirst, GetSecondsOfDay(platform::CurrentTime()) - 90);
    PumpEvents(200);
    SaveWindowPng(&viewer, "viewer-end-to-end");

    // The next copy, and the Viewer's refresh shows its newer seconds.
    ASSERT_TRUE(waitForCopy(first)) << ReadBytes(log);
    viewer.OnTimer(IDT_VIEWER_REFRESH);  // the read runs on a worker
    EXPECT_TRUE(PumpUntil(
        [&] { return LastMeasuredSecond(*viewer.m_History.m_HistoryShown) >= shownFirst + 30; }, 10000));

    ::kill(program->Id(), SIGTERM);
    EXPECT_EQ(program->Wait(20000ms), 0) << ReadBytes(log);
    unsetenv("VANTOREL_SIMULATED_HARDWARE");
    unsetenv("VANTOREL_SIM_CLOCK_START");
}

}  // namespace
