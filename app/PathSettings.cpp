/*
 * Fills a PathSettings with default folders under one data root, with the network log and viewer
 * refresh switched off.
 */
#include "app/PathSettings.h"

void SetDefaultPaths(PathSettings& paths, const std::filesystem::path& dataRoot) {
    // The reset comes first, so dataRoot must not refer to a member of paths.
    paths = PathSettings{};
    paths.LogFolder = dataRoot / "Log";
    paths.NetworkLogFolder = dataRoot;
    paths.EnableNetworkLog = 0;
    paths.NetworkCopyInterval = 1;
    paths.EnableViewerRefresh = 0;
    paths.ViewerRefreshInterval = 1;
    paths.TempFolder = dataRoot / "Temp";
    paths.OverlayFolder = dataRoot / "Overlay";
    paths.SpeciesFolder = dataRoot / "Species";
    paths.WaveFolder = dataRoot / "Wave";
    paths.ConfigFolder = dataRoot / "Config";
    paths.CalFolder = dataRoot / "Cal";
}
