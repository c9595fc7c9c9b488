// The station program end to end on a small disk (the simulated hardware's
// VANTOREL_SIM_DISK_BYTES under the data root): a day file that still lands
// when the disk has no room for a second copy of it, and a close whose last
// write cannot land, which says so and exits with a status that is not 0.

#include "app/MainFrame.h"
#include "app/TessalApp.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "records/DayFile.h"
#include "records/DayHistoryStore.h"
#include "tests/app/SettingsWindowSupport.h"
#include "tests/programs/StationProgram.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/stattext.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace vantorel::test::station;
using vantorel::test::ReadBytes;
using vantorel::test::TempHome;

namespace {

// Waits until the data log holds this many seconds.
bool WaitForLoggedSeconds(int seconds) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (LoggedSeconds() < seconds) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

fs::path ErrorLog() { return LogFolder() / "Email Alert Error Log.txt"; }

}  // namespace

// A station that ran earlier today left its day file (some 4.3 MB) on a disk
// of 8 MB: the close's write has no room for a second copy, rewrites the file
// in place, and every second measured up to the stop is in it.
TEST(StationSmallDisk, EverySecondUpToTheStopIsInTheDayFile) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"},
                           {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()},
                           {"VANTOREL_SIM_DISK_BYTES", "8388608"}});
    WriteStationSettings();
    fs::create_directories(LogFolder());
    DayFileHeader header;
    header.Date = std::stoll(g_stationStart);
    header.StationID = 31;
    header.StationName = "Room 31";
    ASSERT_TRUE(WriteDayFile(TodaysDayFile(), header, *MakeDayBuffer()));

    const fs::path log = home.Path() / "station.log";
    StationProgram station(log);
    ASSERT_TRUE(station.Started());
    ASSERT_TRUE(station.WaitUntilMonitoring()) << ReadBytes(log);
    ASSERT_TRUE(WaitForLoggedSeconds(6)) << ReadBytes(log);
    EXPECT_EQ(station.Terminate(), 0) << ReadBytes(log);

    auto day = MakeDayBuffer();
    ASSERT_TRUE(ReadHistoryDataFile(TodaysDayFile(), *day).Complete);
    int first = -1;
    int last = -1;
    int measured = 0;
    for (int s = 0; s < kSecondsPerDay; ++s) {
        if ((*day)[static_cast<std::size_t>(s)].Spl == 0.0f) continue;
        if (first < 0) first = s;
        last = s;
        ++measured;
    }
    EXPECT_EQ(last - first + 1, measured);
    EXPECT_GE(measured, LoggedSeconds() - 1);
    EXPECT_NE(ReadBytes(ErrorLog()).find("Disk nearly full: the history file " + TodaysDayFile().string()),
              std::string::npos);
}

// A disk with no room for a day file at all: the close cannot write the day,
// says so on standard error and in the error log, and the program exits with
// its status for lost seconds.
TEST(StationSmallDisk, ACloseWhoseLastWriteCannotLandSaysWhyAndExitsNonZero) {
    TempHome home;
    ScopedEnvironment env({{"VANTOREL_SIMULATED_HARDWARE", "1"},
                           {"VANTOREL_SIM_CLOCK_START", g_stationStart.c_str()},
                           {"VANTOREL_SIM_DISK_BYTES", "1500000"}});
    WriteStationSettings();
    const fs::path log = home.Path() / "station.log";
    StationProgram station(log);
    ASSERT_TRUE(station.Started());
    ASSERT_TRUE(station.WaitUntilMonitoring()) << ReadBytes(log);
    ASSERT_TRUE(WaitForLoggedSeconds(3)) << ReadBytes(log);
    EXPECT_EQ(station.Terminate(), CTessalApp::kExitStatusDayNotWritten) << ReadBytes(log);

    const std::string said = "The history file \"" + TodaysDayFile().string() +
                             "\" could not be written as Vantorel closed (No space left on device).  "
                             "The seconds recorded since its last write are lost.";
    EXPECT_NE(ReadBytes(log).find("Vantorel: " + said + "\n"), std::string::npos) << ReadBytes(log);
    EXPECT_NE(ReadBytes(ErrorLog()).find(said), std::string::npos);
    EXPECT_FALSE(fs::exists(TodaysDayFile()));
}

// The window's close of a station whose disk has no room for the day: a
// message box over the frame says which file was not written and why, the
// error log has it, and the program's exit status is set.
TEST(StationSmallDiskWindow, ACloseWhoseLastWriteFailsSaysSoOverTheFrame) {
    vantorel::test::FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    // The error log monitoring sets (it has not run here).
    frame.m_History.m_Locations.ErrorLogPath = ErrorLog();
    frame.m_History.MarkHistoryDataChanged();  // seconds not written yet
    const fs::path day = frame.m_History.GetHistoryFileName(frame.m_History.m_tHistoryToday);
    std::uintmax_t used = 0;
    for (const auto& entry : fs::recursive_directory_iterator(harness.DataRoot())) {
        if (entry.is_regular_file()) used += entry.file_size();
    }
    vantorel::test::ScopedFolderSpace space(harness.DataRoot(), used + 64 * 1024);

    wxString shown;
    const auto ran = vantorel::test::WhenModal<wxGenericMessageDialog>([&shown](wxGenericMessageDialog& dialog) {
        vantorel::test::PumpEvents(100);
        for (wxWindow* child : dialog.GetChildren()) {
            if (auto* label = dynamic_cast<wxStaticText*>(child)) shown += label->GetLabel();
        }
        vantorel::test::SaveWindowPng(&dialog, "close-day-not-written");
        dialog.EndModal(wxID_OK);
    });
    const platform::MessageBoxHandler recorded = platform::SetMessageBoxHandler({});
    CTessalApp::InstallPlatformHooks();
    harness.Close();
    platform::SetMessageBoxHandler(recorded);
    const int status = CTessalApp::ExitStatus();
    CTessalApp::SetExitStatus(0);

    EXPECT_TRUE(*ran);
    const std::string said =
        platform::Format(VANTOREL_HISTORY_CLOSE_WRITE_FAILED_TEXT, day.c_str(), "No space left on device");
    shown.Replace("\n", " ");
    wxString expected = wxString::FromUTF8(said);
    shown.Replace(" ", "");
    expected.Replace(" ", "");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(status, CTessalApp::kExitStatusDayNotWritten);
    EXPECT_NE(ReadBytes(ErrorLog()).find(said), std::string::npos);
    EXPECT_FALSE(fs::exists(day));
}
