/*
 * Checks how a start finds and fills its data folder, using temporary folders in place of a real
 * machine. The path tests call BuildProgramPaths directly. The startup tests first lay out files
 * under the fixture's folders, then pass its StartupEnvironment to LoadStartupSettings and look at
 * both the loaded state and the files left on disk. What exists before that call decides the
 * outcome, so the layout has to come first, and a second MainFrameState stands for a later start
 * over the same folders. The last test exercises the install profile alone, with real file
 * permissions.
 */
#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"
#include "records/ZeverAccount.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

// The program's file name supplies the product name and the names of its files, while the data
// folder stays "Vantorel": Station2 gets Vantorel/Station2.ini, not Station2/Station2.ini.
TEST(ProgramPaths, FollowTheProgramFileButNotTheDataRoot) {
    const ProgramPaths paths = BuildProgramPaths("/opt/lab/bin/Station2", fs::path("/home/u/Documents"));
    EXPECT_EQ(paths.productName, "Station2");
    EXPECT_EQ(paths.exePath, fs::path("/opt/lab/bin/Station2"));
    EXPECT_EQ(paths.installIniPath, fs::path("/opt/lab/bin/Station2Install.ini"));
    EXPECT_EQ(paths.dataFolder, fs::path("/home/u/Documents/Vantorel"));
    EXPECT_EQ(paths.profilePath, fs::path("/home/u/Documents/Vantorel/Station2.ini"));
    EXPECT_EQ(paths.configFile, fs::path("/home/u/Documents/Vantorel/Station2.cfg"));

    // With no documents folder the data folder is empty, and the profile and configuration paths
    // become bare file names, relative to the current directory.
    const ProgramPaths bare = BuildProgramPaths("/usr/bin/Vantorel", std::nullopt);
    EXPECT_TRUE(bare.dataFolder.empty());
    EXPECT_EQ(bare.profilePath, fs::path("Vantorel.ini"));
    EXPECT_EQ(bare.configFile, fs::path("Vantorel.cfg"));
}

// A machine laid out in temporary folders: a home with documents, a program
// folder holding the install profile, and the shared application data.
class StartupTest : public testing::Test {
protected:
    // Leaves the data root uncreated, so each test chooses between a first start and a start over
    // an existing folder. The Overlay and Species folders of the shared data exist but are empty
    // until a test writes into them.
    StartupTest() {
        fs::create_directories(m_program.Path() / "bin");
        fs::create_directories(m_shared.Path() / "Overlay");
        fs::create_directories(m_shared.Path() / "Species");
        environment.programFile = m_program.Path() / "bin" / "Vantorel";
        environment.documentsFolder = m_home.Path() / "Documents";
        environment.userConfigFolder = m_home.Path() / ".config" / "Vantorel";
        environment.sharedAppDataFolder = m_shared.Path();
        fs::create_directories(*environment.userConfigFolder);
    }

    // Must agree with documentsFolder above plus the fixed folder name; the tests use it both to
    // prepare files and to check them.
    fs::path DataRoot() const { return m_home.Path() / "Documents" / "Vantorel"; }
    fs::path Shared() const { return m_shared.Path(); }
    // Sits beside the program file and takes its name: bin/Vantorel gives bin/VantorelInstall.ini.
    fs::path InstallIni() const { return m_program.Path() / "bin" / "VantorelInstall.ini"; }

    bool Start(MainFrameState& state) const { return state.LoadStartupSettings(environment); }

    // Tests may change this between two starts, as the account test does to take the deciphering
    // away.
    StartupEnvironment environment;

private:
    TempHome m_home;
    TempFolder m_program;
    TempFolder m_shared;
};

TEST_F(StartupTest, FreshInstallCreatesEveryFolderOfTheDataRoot) {
    MainFrameState state;
    EXPECT_TRUE(Start(state));
    // Goes through the program's own list, so a folder added to kDataRootFolders is checked here
    // without a change to the test.
    for (const char* name : kDataRootFolders) {
        EXPECT_TRUE(fs::is_directory(DataRoot() / name)) << name;
    }
    EXPECT_EQ(state.m_szDataFolder, DataRoot());
    EXPECT_EQ(state.m_Paths.LogFolder, DataRoot() / "Log");
    EXPECT_EQ(state.m_szConfigFile, DataRoot() / "Vantorel.cfg");
    EXPECT_EQ(state.m_Station.StationID, 0);
    EXPECT_TRUE(state.m_Zever.URL.empty());
    // No configuration file: the frame's own values, alerts on.
    EXPECT_EQ(state.m_AlertConfig[0].Enable, 1);
    EXPECT_EQ(state.m_ProcessingSettings.ChannelProcessing, 2);
}

TEST_F(StartupTest, AccountValuesAreDecipheredWithTheInstallationsKey) {
    const auto key = ZeverCipherKey::Generate();
    ASSERT_TRUE(key);
    ZeverSettings account;
    account.URL = "zadurov.example.org";
    account.UserName = "station7";
    // The length is given because the text holds a zero byte, where a plain literal would end. The
    // 10 bytes are the nine written characters and the literal's closing zero.
    account.Password = std::string("p\0ss word", 10);
    auto store = platform::RegistryStore::CurrentUser();
    ASSERT_TRUE(store);
    ASSERT_TRUE(StoreZeverAccount(*store, ProductRegistryKey(), *key, account));

    // The key is captured by value because environment belongs to the fixture and outlives this
    // test's local key.
    environment.decipherAccountValue = [k = *key](std::string_view stored) {
        return DecryptZeverAccountValue(k, stored);
    };
    MainFrameState state;
    Start(state);
    EXPECT_EQ(state.m_Zever.URL, account.URL);
    EXPECT_EQ(state.m_Zever.UserName, account.UserName);
    EXPECT_EQ(state.m_Zever.Password, "p");  // the text ends at its first zero byte

    // Without a way to decipher them the values stay empty.
    environment.decipherAccountValue = nullptr;
    MainFrameState withoutKey;
    Start(withoutKey);
    EXPECT_TRUE(withoutKey.m_Zever.URL.empty());
}

TEST_F(StartupTest, FirstStartTakesTheSharedSettingsBeforeReadingThem) {
    // Autostart is 1 when no configuration file is found, so reading 0 below shows that the shared
    // file was copied first and loaded afterwards in the same start.
    WriteBytes(Shared() / "Vantorel.cfg", "[Settings]\r\nNumChannels=1\r\n[Device]\r\nAutostartFlag=0\r\n");
    WriteBytes(Shared() / "Overlay" / "Cage.ovl", "Cage\r\n");
    MainFrameState first;
    Start(first);
    EXPECT_EQ(first.m_bAutostart, 0);
    EXPECT_TRUE(fs::exists(DataRoot() / "Overlay" / "Cage.ovl"));
    // The loaded file said one channel; the station still starts with two.
    EXPECT_EQ(first.m_ProcessingSettings.ChannelProcessing, 2);

    // Later starts leave the user's own files alone.
    WriteBytes(DataRoot() / "Vantorel.cfg", "[Device]\r\nAutostartFlag=1\r\n");
    // Added to the shared data once the data root exists; the second start must not pick it up.
    WriteBytes(Shared() / "Overlay" / "New.ovl", "New\r\n");
    MainFrameState second;
    Start(second);
    EXPECT_EQ(second.m_bAutostart, 1);
    EXPECT_FALSE(fs::exists(DataRoot() / "Overlay" / "New.ovl"));
}

TEST_F(StartupTest, ExistingEmptyDataRootIsNotFilledFromSharedData) {
    WriteBytes(Shared() / "Vantorel.cfg", "[Device]\r\nAutostartFlag=0\r\n");
    // The mere existence of the folder marks the installation as already set up; its being empty
    // makes no difference.
    fs::create_directories(DataRoot());
    MainFrameState state;
    Start(state);
    EXPECT_FALSE(fs::exists(DataRoot() / "Vantorel.cfg"));
    // This is the value used without a file. A copied shared file would have made it 0.
    EXPECT_EQ(state.m_bAutostart, 1);
}

TEST_F(StartupTest, OverlaySlotFilesMoveIntoTempOnlyInTheStation) {
    fs::create_directories(DataRoot() / "Overlay");
    fs::create_directories(DataRoot() / "Temp");
    // L3 and R7 count as slot files and L8 does not, so L8 must stay in Overlay. The old L3 in
    // Temp shows that a move replaces a file already there.
    WriteBytes(DataRoot() / "Overlay" / "L3.ovl", "new L3");
    WriteBytes(DataRoot() / "Overlay" / "R7.ovl", "new R7");
    WriteBytes(DataRoot() / "Overlay" / "L8.ovl", "not a slot");
    WriteBytes(DataRoot() / "Temp" / "L3.ovl", "old L3");
    MainFrameState state;
    Start(state);
    // The expectations depend on which program is running: the Station Viewer must leave both
    // folders as they were.
    if (IsStationViewer()) {
        EXPECT_TRUE(fs::exists(DataRoot() / "Overlay" / "L3.ovl"));
        EXPECT_EQ(ReadBytes(DataRoot() / "Temp" / "L3.ovl"), "old L3");
    } else {
        EXPECT_EQ(ReadBytes(DataRoot() / "Temp" / "L3.ovl"), "new L3");
        EXPECT_EQ(ReadBytes(DataRoot() / "Temp" / "R7.ovl"), "new R7");
        EXPECT_FALSE(fs::exists(DataRoot() / "Overlay" / "L3.ovl"));
        EXPECT_TRUE(fs::exists(DataRoot() / "Overlay" / "L8.ovl"));
        EXPECT_FALSE(fs::exists(DataRoot() / "Temp" / "L8.ovl"));
    }
}

TEST_F(StartupTest, StockFilesAreCopiedOnceAndTheSwitchIsReset) {
    WriteBytes(InstallIni(), "[Install]\r\nGetStockOverlayFiles=1\r\nGetStockSpeciesFiles=1\r\n");
    // The upper-case extension must match as well, while notes.txt in the same folder is passed
    // over.
    WriteBytes(Shared() / "Overlay" / "Mouse.OVL", "mouse");
    WriteBytes(Shared() / "Overlay" / "notes.txt", "not an overlay");
    WriteBytes(Shared() / "Species" / "Rat.spc", "rat");
    fs::create_directories(DataRoot());  // an existing data root: no first-run copy

    MainFrameState first;
    Start(first);
    if (IsStationViewer()) {
        // The Station Viewer takes no stock files and leaves the switches.
        EXPECT_FALSE(fs::exists(DataRoot() / "Overlay" / "Mouse.OVL"));
        EXPECT_EQ(platform::ReadProfileString(InstallIni(), "Install", "GetStockOverlayFiles", "?"), "1");
        return;
    }
    EXPECT_EQ(ReadBytes(DataRoot() / "Overlay" / "Mouse.OVL"), "mouse");
    EXPECT_FALSE(fs::exists(DataRoot() / "Overlay" / "notes.txt"));
    EXPECT_EQ(ReadBytes(DataRoot() / "Species" / "Rat.spc"), "rat");
    // Each switch goes back to 0 in the install profile itself, which is what keeps the next start
    // from copying again.
    EXPECT_EQ(platform::ReadProfileString(InstallIni(), "Install", "GetStockOverlayFiles", "?"), "0");
    EXPECT_EQ(platform::ReadProfileString(InstallIni(), "Install", "GetStockSpeciesFiles", "?"), "0");

    // The user's own edit survives the next start.
    WriteBytes(DataRoot() / "Overlay" / "Mouse.OVL", "edited");
    // The shared folder still holds "mouse", so a repeated copy would show up as lost "edited"
    // text.
    MainFrameState second;
    Start(second);
    EXPECT_EQ(ReadBytes(DataRoot() / "Overlay" / "Mouse.OVL"), "edited");
}

// Runs body in a child process without the rights of root (when the test runs
// as root), so that permissions apply, and expects it to exit with 0.
template <class Body>
void AsUnprivilegedUser(Body body) {
    // The child exits with 1 when body returns false and 2 when the rights can't be dropped. The
    // group is changed first, since after setuid the process may no longer do so. _Exit skips
    // destructors, so the child doesn't clean up objects that the parent still uses. Files written
    // by body remain, but changes to variables are lost with the child.
    EXPECT_EXIT(
        {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
            std::_Exit(body() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(InstallProfile, ResetIsKeptForTheUserWhenTheProgramFolderIsReadOnly) {
    TempFolder program;
    TempFolder user;
    const fs::path installIni = program.Path() / "VantorelInstall.ini";
    const fs::path userIni = user.Path() / "VantorelInstall.ini";
    // Written while the folder still allows it; the modes set next close the program folder and
    // open the user's folder to the child's different user id.
    WriteBytes(installIni, "[Install]\r\nGetStockOverlayFiles=1\r\n");
    ::chmod(program.Path().c_str(), 0555);
    ::chmod(installIni.c_str(), 0444);
    ::chmod(user.Path().c_str(), 0777);
    ::chmod(fs::path(user.Path()).parent_path().c_str(), 0755);

    const InstallProfile install(installIni, userIni);
    EXPECT_EQ(install.Read("GetStockOverlayFiles"), 1);
    AsUnprivilegedUser([&] {
        install.Reset("GetStockOverlayFiles");
        return install.Read("GetStockOverlayFiles") == 0;
    });
    // The profile beside the program still asks; the user's copy answers.
    EXPECT_EQ(platform::ReadProfileString(installIni, "Install", "GetStockOverlayFiles", "?"), "1");
    // Reset ran in the child, so this object's memory is unchanged here and the 0 can only come
    // from disk.
    EXPECT_EQ(install.Read("GetStockOverlayFiles"), 0);
    ::chmod(program.Path().c_str(), 0755);
}

}  // namespace
