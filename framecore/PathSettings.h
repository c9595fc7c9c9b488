#pragma once
// The storage folders of the data root and the recording options, both kept
// in the paths profile Vantorel.ini.

#include <cstdint>
#include <filesystem>

struct PathSettings {
    std::filesystem::path LogFolder;         // day files and data logs
    std::filesystem::path NetworkLogFolder;  // network copies; the Station Viewer reads from here
    std::uint8_t EnableNetworkLog = 0;
    std::int32_t NetworkCopyInterval = 0;  // minutes, 1 to 60
    std::uint8_t EnableViewerRefresh = 0;
    std::int32_t ViewerRefreshInterval = 0;  // minutes
    std::filesystem::path TempFolder;        // temporary files, overlay slot files
    std::filesystem::path OverlayFolder;
    std::filesystem::path SpeciesFolder;
    std::filesystem::path WaveFolder;
    std::filesystem::path ConfigFolder;
    std::filesystem::path CalFolder;

    bool operator==(const PathSettings&) const = default;
};

// The default folder layout under dataRoot: Log, Temp, Overlay, Species,
// Wave, Config and Cal, the network folder the data root itself, network copy
// off every minute, viewer refresh off every minute.
void SetDefaultPaths(PathSettings& paths, const std::filesystem::path& dataRoot);

// The recording options; after every load of the paths profile they hold
// fixed values, and nothing else reads them.
struct FileIOSettings {
    std::int32_t WaveFileMode = 0;  // 0 in memory, 1 through a temporary file
    std::int32_t MaxRamRecordingTimeSecs = 0;
    std::uint8_t MakeBackup = 0;
    std::uint8_t IncludeCalibrationData = 0;
    std::int32_t RecordIOBufferSizeSecs = 0;
    std::int32_t RealTimeIOBufferSizeSecs = 0;
    std::uint8_t RealTimeWaveBufferEnableFlag = 0;
    std::int32_t RealTimeWaveBufferLengthSecs = 0;
    std::uint32_t MaxDiskRecordingSizeBytes = 0;
    std::uint8_t AutoReopenOnLaunch = 0;

    bool operator==(const FileIOSettings&) const = default;
};

// The values the recording options hold after every read of the paths
// profile: in memory, no backup, calibration data included, one-second
// buffers, a 60-second real-time buffer, 2000000000 bytes at most, no reopening.
FileIOSettings FixedRecordingOptions();
