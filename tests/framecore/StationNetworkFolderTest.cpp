#include "framecore/StationNetworkFolder.h"

#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "platform/Profile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

struct NetworkFolderCase {
    const char* name;
    std::optional<std::string> stationProfile;  // Vantorel.ini; "@" stands for the data root
    std::optional<std::string> viewerConfig;    // VantorelStationViewer.cfg before
    std::string expected;                       // the station's network folder; "@" for the data root
    bool viewerPointed;                         // the Viewer's settings were written
};

const NetworkFolderCase kNetworkFolderCases[] = {
    {"NoStationProfile", std::nullopt, std::nullopt, "@", false},
    {"ProfileWithoutNetworkLog", "[Paths]\r\nTmp=@/Temp\r\nEnableNetworkLog=1\r\n", std::nullopt, "@", true},
    {"CustomFolder", "[Paths]\r\nNetworkLog=/srv/lab share/room 4\r\n", std::nullopt, "/srv/lab share/room 4", true},
    {"CustomFolderOverridesTheViewersConfiguration", "[Paths]\r\nNetworkLog=/srv/share\r\n",
     "[StationViewer]\r\nCurrentStationID=7\r\n[Paths]\r\nNetworkLog=/old/share\r\n", "/srv/share", true},
    {"KeyNamesWithoutLetterCase", "[paths]\r\nnetworklog=/srv/share\r\n", std::nullopt, "/srv/share", true},
    // The station keeps its default folders for a start that asks for them.
    {"DefaultsAskedFor", "[Install]\r\nDefault=1\r\n[Paths]\r\nNetworkLog=/srv/share\r\n", std::nullopt, "@", true},
    // A folder the Viewer's configuration would ignore is not handed on.
    {"TooShortForTheViewer", "[Paths]\r\nNetworkLog=/s\r\n", std::nullopt, "/s", false},
};

void PrintTo(const NetworkFolderCase& c, std::ostream* os) { *os << c.name; }

std::string WithDataRoot(std::string text, const fs::path& dataRoot) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
        text.replace(at, 1, dataRoot.string());
        at += dataRoot.string().size() - 1;
    }
    return text;
}

class StationNetworkFolderTest : public ::testing::TestWithParam<NetworkFolderCase> {
protected:
    fs::path Documents() const { return m_home.Path() / "Documents"; }
    fs::path DataRoot() const { return Documents() / "Vantorel"; }

    // The edition's own settings after a start in this home.
    MainFrameState Started(const char* program) const {
        StartupEnvironment environment;
        environment.programFile = m_home.Path() / "bin" / program;
        environment.documentsFolder = Documents();
        environment.userConfigFolder = m_home.Path() / ".config" / "Vantorel";
        MainFrameState state;
        state.LoadStartupSettings(environment);
        return state;
    }

    TempHome m_home;
};

TEST_P(StationNetworkFolderTest, FoundAsTheStationFindsItAndHandedToTheViewer) {
    const NetworkFolderCase& c = GetParam();
    fs::create_directories(DataRoot());
    const fs::path viewerProfile = DataRoot() / "VantorelStationViewer.ini";
    const fs::path viewerConfig = DataRoot() / "VantorelStationViewer.cfg";
    if (c.stationProfile) WriteBytes(DataRoot() / "Vantorel.ini", WithDataRoot(*c.stationProfile, DataRoot()));
    if (c.viewerConfig) WriteBytes(viewerConfig, *c.viewerConfig);
    const fs::path expected = WithDataRoot(c.expected, DataRoot());

    EXPECT_EQ(StationNetworkFolder(Documents()), expected);
    const auto pointed = PointViewerAtStationNetworkFolder(Documents());
    if (!c.viewerPointed) {
        EXPECT_EQ(pointed, std::nullopt);
        EXPECT_FALSE(fs::exists(viewerProfile));
        return;
    }
    EXPECT_EQ(pointed, expected);
    EXPECT_EQ(platform::ReadProfileString(viewerProfile, "Paths", "NetworkLog", ""), expected.string());
    // A configuration is written only where there was one, and keeps the rest.
    EXPECT_EQ(fs::exists(viewerConfig), c.viewerConfig.has_value());
    if (c.viewerConfig) {
        EXPECT_EQ(platform::ReadProfileString(viewerConfig, "Paths", "NetworkLog", ""), expected.string());
        EXPECT_EQ(platform::ReadProfileString(viewerConfig, "StationViewer", "CurrentStationID", ""), "7");
    }

    // This edition, started, uses the folder: the station its own, the
    // Viewer the one handed to it.
    const MainFrameState started = Started(IsStationViewer() ? "VantorelStationViewer" : "Vantorel");
    EXPECT_EQ(started.m_Paths.NetworkLogFolder, expected);
}

INSTANTIATE_TEST_SUITE_P(NetworkFolder, StationNetworkFolderTest, ::testing::ValuesIn(kNetworkFolderCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
