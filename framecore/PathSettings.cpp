/*
 * Fills two settings blocks with fixed starting values: the recording options from constants, the
 * folders by appending names to the given root, without creating them on disk.
 */
#include "framecore/PathSettings.h"

FileIOSettings FixedRecordingOptions() {
    FileIOSettings options;
    options.WaveFileMode = 0;
    options.MaxRamRecordingTimeSecs = 3600;
    options.MakeBackup = 0;
    options.IncludeCalibrationData = 1;
    options.RecordIOBufferSizeSecs = 1;
    options.RealTimeIOBufferSizeSecs = 1;
    options.RealTimeWaveBufferEnableFlag = 1;
    options.RealTimeWaveBufferLengthSecs = 60;
    options.MaxDiskRecordingSizeBytes = 2000000000u;
    options.AutoReopenOnLaunch = 0;
    return options;
}

void SetDefaultPaths(PathSettings& paths, const std::filesystem::path& dataRoot) {
    // Starts from an empty block, so nothing of the caller's earlier paths remains.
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
    // The profile has no key for the Wave and Cal folders, so loading it leaves these two values
    // in force.
    paths.WaveFolder = dataRoot / "Wave";
    paths.ConfigFolder = dataRoot / "Config";
    paths.CalFolder = dataRoot / "Cal";
}
