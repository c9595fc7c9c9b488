/*
 * Exercises how MainFrameState loads its folders and recording options from an INI profile and
 * saves them again. The fixture builds a data root in a temporary home, points the state at it and
 * applies the defaults, so expected folders can be written relative to Root(). Tests then write a
 * profile, load it and inspect m_Paths or m_FileIO, or save and read the keys and raw bytes back.
 * Some start a second state on the same profile to stand for the next program start. Expectations
 * branch on IsStationViewer() where the editions use different keys.
 */
#include "framecore/MainFrameState.h"

#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

// A data root in a temporary home, with the frame's folders at their
// defaults as construction leaves them.
class PathsProfile : public testing::Test {
protected:
    // The data folder is assigned before SetDefaults, as the save tests expect the default folders
    // under this root without having loaded a profile first.
    PathsProfile() {
        fs::create_directories(m_root);
        state.m_szDataFolder = m_root;
        state.SetDefaults(DesktopSize{1920, 1080});
    }

    fs::path Root() const { return m_root; }
    fs::path Profile() const { return m_root / "Vantorel.ini"; }
    // The fallback text marks a key that is absent, which an empty string could not tell from a
    // key with an empty value.
    std::string Read(const char* section, const char* key) const {
        return platform::ReadProfileString(Profile(), section, key, "<none>");
    }
    void LoadFrom(const std::string& text) {
        WriteBytes(Profile(), text);
        state.LoadPathsProfile(Profile());
    }

    TempHome home;
    MainFrameState state;

private:
    // Members are initialised in declaration order, and this initialiser calls home.Path(), so
    // home has to stay declared above m_root.
    fs::path m_root = home.Path() / "Documents" / "Vantorel";
};

TEST_F(PathsProfile, AMissingProfileGivesTheDefaults) {
    // A value that is not the default goes in first, so the check on LogFolder proves that loading
    // resets the member and doesn't merely leave it alone.
    state.m_Paths.LogFolder = "/elsewhere";
    state.LoadPathsProfile(Profile());
    const PathSettings& p = state.m_Paths;
    EXPECT_EQ(p.LogFolder, Root() / "Log");
    EXPECT_EQ(p.TempFolder, Root() / "Temp");
    EXPECT_EQ(p.OverlayFolder, Root() / "Overlay");
    EXPECT_EQ(p.SpeciesFolder, Root() / "Species");
    EXPECT_EQ(p.ConfigFolder, Root() / "Config");
    EXPECT_EQ(p.NetworkLogFolder, Root());
    EXPECT_EQ(p.EnableNetworkLog, 0);
    EXPECT_EQ(p.NetworkCopyInterval, 1);
    EXPECT_EQ(p.EnableViewerRefresh, 1);
    EXPECT_EQ(p.ViewerRefreshInterval, 1);
    EXPECT_EQ(state.m_SavedPaths, state.m_Paths);
    // Loading only reads: a missing profile is not created as a side effect.
    EXPECT_FALSE(fs::exists(Profile()));
}

TEST_F(PathsProfile, IntervalsAreHeldToTheirRanges) {
    struct Case {
        const char* copy;
        const char* refresh;
        std::int32_t copyMinutes, refreshMinutes;
    };
    // The copy interval is held to 1..60 and the refresh interval to 1..30, so 90 and 45 become 60
    // and 30, and -7 and -1 become 1. Values on and next to each limit are included. The same
    // state serves all cases, so the last one also shows that text without a number gives 1 and
    // not the 15 and 5 loaded just before.
    const Case cases[] = {{"0", "0", 1, 1},     {"1", "1", 1, 1},     {"90", "45", 60, 30}, {"-7", "-1", 1, 1},
                          {"60", "30", 60, 30}, {"61", "31", 60, 30}, {"59", "29", 59, 29}, {"15", "5", 15, 5},
                          {"x", "", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.copy << " / " << c.refresh);
        // The flag is given as 2 and expected as 1, so a nonzero value is normalised.
        // EnableViewerRefresh is 0 because its default on loading is 1, which would hide a key
        // that was not read.
        LoadFrom(std::string("[Paths]\nEnableNetworkLog=2\nNetworkCopyInterval=") + c.copy +
                 "\nEnableViewerRefresh=0\nViewerRefreshInterval=" + c.refresh + "\n");
        EXPECT_EQ(state.m_Paths.NetworkCopyInterval, c.copyMinutes);
        EXPECT_EQ(state.m_Paths.ViewerRefreshInterval, c.refreshMinutes);
        EXPECT_EQ(state.m_Paths.EnableNetworkLog, 1);
        EXPECT_EQ(state.m_Paths.EnableViewerRefresh, 0);
        EXPECT_EQ(state.m_SavedPaths, state.m_Paths);
    }
}

TEST_F(PathsProfile, EachEditionReadsItsOwnFolders) {
    // The profile holds the folder keys of both editions. Each edition must take its own and leave
    // the others at their defaults; Tmp, Log and NetworkLog are read by both.
    LoadFrom("[Paths]\ncfg=/p/cfg\novl=/p/ovl\nSpc=/p/spc\nTmp=/p/tmp\nLog=/p/log\nNetworkLog=/mnt/share\n");
    const PathSettings& p = state.m_Paths;
    EXPECT_EQ(p.TempFolder, fs::path("/p/tmp"));
    EXPECT_EQ(p.LogFolder, fs::path("/p/log"));
    EXPECT_EQ(p.NetworkLogFolder, fs::path("/mnt/share"));
    if (IsStationViewer()) {
        EXPECT_EQ(p.ConfigFolder, fs::path("/p/cfg"));
        EXPECT_EQ(p.OverlayFolder, Root() / "Overlay");
        EXPECT_EQ(p.SpeciesFolder, Root() / "Species");
    } else {
        EXPECT_EQ(p.ConfigFolder, Root() / "Config");
        EXPECT_EQ(p.OverlayFolder, fs::path("/p/ovl"));
        EXPECT_EQ(p.SpeciesFolder, fs::path("/p/spc"));
    }
}

TEST_F(PathsProfile, SaveWritesTheEditionsKeysWithCrLf) {
    state.m_Paths.LogFolder = "/data/day files";
    ASSERT_TRUE(state.SavePathsProfile(Profile()));

    EXPECT_EQ(Read("Install", "Default"), "0");
    EXPECT_EQ(Read("Paths", "Tmp"), (Root() / "Temp").string());
    EXPECT_EQ(Read("Paths", "NetworkLog"), Root().string());
    EXPECT_EQ(Read("Paths", "NetworkCopyInterval"), "1");
    // Nothing was loaded before this save. SetDefaults leaves this flag at 0, whereas loading a
    // missing profile turns it to 1.
    EXPECT_EQ(Read("Paths", "EnableViewerRefresh"), "0");
    EXPECT_EQ(Read("FileIO", "MaxDiskRecordingSizeBytes"), "2000000000");
    EXPECT_EQ(Read("Paths", "cfg"), IsStationViewer() ? (Root() / "Config").string() : "<none>");
    EXPECT_EQ(Read("Paths", "ovl"), IsStationViewer() ? "<none>" : (Root() / "Overlay").string());
    EXPECT_EQ(Read("Paths", "Spc"), IsStationViewer() ? "<none>" : (Root() / "Species").string());

    const std::string bytes = ReadBytes(Profile());
    // The Log folder's key is written in lower case.
    EXPECT_NE(bytes.find("\r\nlog=/data/day files\r\n"), std::string::npos);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // The test for i > 0 comes first, so a line feed at the very start fails the assertion
            // without reading the byte before it.
            ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare line feed at " << i;
        }
    }
    // Has to stop the test on an empty file, since back() on an empty string is undefined.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.back(), '\n');

    MainFrameState next;
    // The folders that this edition does not write come back as defaults, so the second state
    // needs the same root for the two m_Paths to be equal.
    next.m_szDataFolder = Root();
    next.LoadPathsProfile(Profile());
    EXPECT_EQ(next.m_Paths.LogFolder, fs::path("/data/day files"));
    EXPECT_EQ(next.m_Paths, state.m_Paths);
}

// The save replaces the keys that are there, "Log" by "log" among them.
TEST_F(PathsProfile, SaveOverAnOldProfileKeepsOneKeyEach) {
    WriteBytes(Profile(), "[Paths]\r\nLog=/old/log\r\nNetworkCopyInterval=5\r\n[Calibration]\r\n"
                          "Mic_SerialNumber=4189-123\r\n");
    state.m_Paths.LogFolder = "/new/log";
    ASSERT_TRUE(state.SavePathsProfile(Profile()));
    const std::string bytes = ReadBytes(Profile());
    EXPECT_EQ(bytes.find("/old/log"), std::string::npos);
    EXPECT_EQ(bytes.find("NetworkCopyInterval=5"), std::string::npos);
    EXPECT_EQ(Read("Paths", "Log"), "/new/log");
    // Keys the profile keeps for others are left alone.
    EXPECT_EQ(Read("Calibration", "Mic_SerialNumber"), "4189-123");
}

TEST_F(PathsProfile, ANonZeroInstallDefaultKeepsTheDefaultFoldersForOneStart) {
    // With Default=1 the load passes over the folders and the interval in the file:
    // NetworkCopyInterval stays 1, not 30.
    LoadFrom("[Install]\nDefault=1\n[Paths]\nTmp=/p/tmp\nLog=/p/log\nNetworkCopyInterval=30\n");
    EXPECT_EQ(state.m_Paths.LogFolder, Root() / "Log");
    EXPECT_EQ(state.m_Paths.TempFolder, Root() / "Temp");
    EXPECT_EQ(state.m_Paths.NetworkCopyInterval, 1);

    // The save puts Default back to 0 and replaces the file's folders with the defaults in memory,
    // so /p/log is gone from the profile afterwards.
    ASSERT_TRUE(state.SavePathsProfile(Profile()));
    EXPECT_EQ(Read("Install", "Default"), "0");
    EXPECT_EQ(Read("Paths", "Log"), (Root() / "Log").string());
    EXPECT_EQ(Read("Paths", "Tmp"), (Root() / "Temp").string());
    EXPECT_EQ(Read("Paths", "NetworkCopyInterval"), "1");

    // The next start reads the folders again.
    platform::WriteProfileString(Profile(), "Paths", "Tmp", "/p/tmp");
    MainFrameState next;
    next.m_szDataFolder = Root();
    next.LoadPathsProfile(Profile());
    EXPECT_EQ(next.m_Paths.TempFolder, fs::path("/p/tmp"));
}

TEST_F(PathsProfile, RecordingOptionsAlwaysTakeFixedValues) {
    // Each value here differs from the one expected below, so a single option taken from the file
    // would make the test fail.
    LoadFrom("[FileIO]\nWaveFileMode=1\nMaxRamRecordingTimeSecs=10\nMakeBackup=1\nIncludeCalibrationData=0\n"
             "RecordIOBufferSizeSecs=9\nRealTimeIOBufferSizeSecs=9\nRealTimeWaveBufferEnableFlag=0\n"
             "RealTimeWaveBufferLengthSecs=5\nMaxDiskRecordingSizeBytes=5000\nAutoReopenOnLaunch=1\n");
    const FileIOSettings& f = state.m_FileIO;
    EXPECT_EQ(f.WaveFileMode, 0);
    EXPECT_EQ(f.MaxRamRecordingTimeSecs, 3600);
    EXPECT_EQ(f.MakeBackup, 0);
    EXPECT_EQ(f.IncludeCalibrationData, 1);
    EXPECT_EQ(f.RecordIOBufferSizeSecs, 1);
    EXPECT_EQ(f.RealTimeIOBufferSizeSecs, 1);
    EXPECT_EQ(f.RealTimeWaveBufferEnableFlag, 1);
    EXPECT_EQ(f.RealTimeWaveBufferLengthSecs, 60);
    EXPECT_EQ(f.MaxDiskRecordingSizeBytes, 2000000000u);
    EXPECT_EQ(f.AutoReopenOnLaunch, 0);

    // Saving writes the fixed values over those in the file, so the profile no longer holds what
    // it was given.
    ASSERT_TRUE(state.SavePathsProfile(Profile()));
    EXPECT_EQ(Read("FileIO", "WaveFileMode"), "0");
    EXPECT_EQ(Read("FileIO", "MakeBackup"), "0");
    EXPECT_EQ(Read("FileIO", "AutoReopenOnLaunch"), "0");
    EXPECT_EQ(Read("FileIO", "RealTimeWaveBufferLengthSecs"), "60");
}

}  // namespace
