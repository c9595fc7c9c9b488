#pragma once
// The folder a station's network copies go to, as the station itself finds
// it at start-up, and the Station Viewer of the same user pointed at it, so
// that the two editions meet in one folder whatever the station was told.

#include <filesystem>
#include <optional>

// The station's network folder: [Paths] NetworkLog of the station's paths
// profile Vantorel.ini in the data root of documentsFolder, by default the
// data root itself.
std::filesystem::path StationNetworkFolder(const std::filesystem::path& documentsFolder);

// When the station has a paths profile, writes its network folder as
// NetworkLog into the Station Viewer's paths profile VantorelStationViewer.ini
// in the same data root (made when missing) and into its configuration
// VantorelStationViewer.cfg when that exists, which would otherwise override
// the profile. A folder of 3 characters or fewer is one the Viewer's
// configuration ignores, and nothing is written. Returns the folder written;
// nullopt when nothing was or a write failed.
std::optional<std::filesystem::path> PointViewerAtStationNetworkFolder(const std::filesystem::path& documentsFolder);
