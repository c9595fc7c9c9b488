// The paths profile Vantorel.ini: storage folders, network copy, viewer
// refresh and the recording options, read and written key by key.

#include "framecore/MainFrameState.h"

#include "platform/Profile.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

constexpr std::size_t kFolderChars = 259;  // a 260-character buffer

struct FolderKey {
    const char* readKey;
    const char* writeKey;
    std::filesystem::path PathSettings::*folder;
    bool viewer;   // kept by the Station Viewer
    bool station;  // kept by the station
};

// In the order of the file. The Log folder is read as "Log" and written as
// "log"; names compare without case, so both are the same key.
constexpr FolderKey kFolderKeys[] = {
    {"cfg", "cfg", &PathSettings::ConfigFolder, true, false},
    {"ovl", "ovl", &PathSettings::OverlayFolder, false, true},
    {"Spc", "Spc", &PathSettings::SpeciesFolder, false, true},
    {"Tmp", "Tmp", &PathSettings::TempFolder, true, true},
    {"Log", "log", &PathSettings::LogFolder, true, true},
    {"NetworkLog", "NetworkLog", &PathSettings::NetworkLogFolder, true, true},
};

bool KeptByThisEdition(const FolderKey& key) { return IsStationViewer() ? key.viewer : key.station; }

}  // namespace

void MainFrameState::LoadPathsProfile(const std::filesystem::path& profile) {
    auto readInt = [&](const char* section, const char* key, const char* defaultText) {
        return platform::ParseInt32(platform::ReadProfileString(profile, section, key, defaultText));
    };

    // A non-zero Default keeps the default folders for this one start; every
    // save writes 0 again.
    const bool keepDefaults = readInt("Install", "Default", "0") != 0 && m_bWindowsInstall;
    if (!keepDefaults) {
        SetDefaultPaths(m_Paths, m_szDataFolder);
        for (const FolderKey& key : kFolderKeys) {
            if (!KeptByThisEdition(key)) continue;
            std::filesystem::path& folder = m_Paths.*key.folder;
            folder = platform::ReadProfileString(profile, "Paths", key.readKey, folder.string(), kFolderChars);
        }
        m_Paths.EnableNetworkLog = readInt("Paths", "EnableNetworkLog", "0") != 0 ? 1 : 0;
        m_Paths.NetworkCopyInterval = std::clamp(readInt("Paths", "NetworkCopyInterval", "1"), 1, 60);
        m_Paths.EnableViewerRefresh = readInt("Paths", "EnableViewerRefresh", "1") != 0 ? 1 : 0;
        m_Paths.ViewerRefreshInterval = std::clamp(readInt("Paths", "ViewerRefreshInterval", "1"), 1, 30);
        m_SavedPaths = m_Paths;
    }

    // The recording options always hold these values, whatever the profile
    // says; their keys are only written back.
    m_FileIO = FixedRecordingOptions();
}

bool MainFrameState::SavePathsProfile(const std::filesystem::path& profile) const {
    bool ok = true;
    auto write = [&](const char* section, const char* key, const std::string& value) {
        ok = platform::WriteProfileString(profile, section, key, value) && ok;
    };
    auto writeInt = [&](const char* section, const char* key, long long value) {
        write(section, key, platform::Format("%lld", value));
    };

    write("Install", "Default", "0");
    for (const FolderKey& key : kFolderKeys) {
        if (KeptByThisEdition(key)) write("Paths", key.writeKey, (m_Paths.*key.folder).string());
    }
    writeInt("Paths", "EnableNetworkLog", m_Paths.EnableNetworkLog);
    writeInt("Paths", "NetworkCopyInterval", m_Paths.NetworkCopyInterval);
    writeInt("Paths", "EnableViewerRefresh", m_Paths.EnableViewerRefresh);
    writeInt("Paths", "ViewerRefreshInterval", m_Paths.ViewerRefreshInterval);

    writeInt("FileIO", "WaveFileMode", m_FileIO.WaveFileMode);
    writeInt("FileIO", "MaxRamRecordingTimeSecs", m_FileIO.MaxRamRecordingTimeSecs);
    writeInt("FileIO", "MakeBackup", m_FileIO.MakeBackup);
    writeInt("FileIO", "IncludeCalibrationData", m_FileIO.IncludeCalibrationData);
    writeInt("FileIO", "RecordIOBufferSizeSecs", m_FileIO.RecordIOBufferSizeSecs);
    writeInt("FileIO", "RealTimeIOBufferSizeSecs", m_FileIO.RealTimeIOBufferSizeSecs);
    writeInt("FileIO", "RealTimeWaveBufferEnableFlag", m_FileIO.RealTimeWaveBufferEnableFlag);
    writeInt("FileIO", "RealTimeWaveBufferLengthSecs", m_FileIO.RealTimeWaveBufferLengthSecs);
    writeInt("FileIO", "MaxDiskRecordingSizeBytes", m_FileIO.MaxDiskRecordingSizeBytes);
    writeInt("FileIO", "AutoReopenOnLaunch", m_FileIO.AutoReopenOnLaunch);
    return ok;
}
