/*
 * Finds the station's network folder by replaying its path set-up on a temporary state, then
 * writes that folder into the Station Viewer's own files.
 */
#include "framecore/StationNetworkFolder.h"

#include "framecore/DataRoot.h"
#include "framecore/MainFrameState.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;

fs::path StationNetworkFolder(const fs::path& documentsFolder) {
    const ProgramPaths station = BuildProgramPaths("Vantorel", documentsFolder);
    MainFrameState state;
    state.m_szDataFolder = station.dataFolder;
    // Defaults go in first, so a profile without the entry still yields a folder.
    SetDefaultPaths(state.m_Paths, station.dataFolder);
    state.LoadPathsProfile(station.profilePath);
    return state.m_Paths.NetworkLogFolder;
}

std::optional<fs::path> PointViewerAtStationNetworkFolder(const fs::path& documentsFolder) {
    std::error_code ec;
    // Without a station profile, the default folder is not pushed onto the Viewer.
    if (!fs::exists(BuildProgramPaths("Vantorel", documentsFolder).profilePath, ec)) return std::nullopt;
    const fs::path folder = StationNetworkFolder(documentsFolder);
    if (folder.string().size() <= 3) return std::nullopt;
    const ProgramPaths viewer = BuildProgramPaths("VantorelStationViewer", documentsFolder);
    if (!platform::WriteProfileString(viewer.profilePath, "Paths", "NetworkLog", folder.string())) return std::nullopt;
    // If this second write fails, the profile written above keeps the new folder.
    if (fs::exists(viewer.configFile, ec) &&
        !platform::WriteProfileString(viewer.configFile, "Paths", "NetworkLog", folder.string())) {
        return std::nullopt;
    }
    return folder;
}
