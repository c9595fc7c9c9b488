#include "framecore/MainFrameState.h"

#include "framecore/DataRoot.h"
#include "framecore/StationIdentity.h"
#include "framecore/Utility.h"
#include "platform/Folders.h"
#include "records/ZeverAccount.h"
#include "platform/Trace.h"

#include <vector>

StartupEnvironment CurrentStartupEnvironment(DesktopSize desktop) {
    StartupEnvironment environment;
    environment.programFile = platform::ProgramFile();
    environment.documentsFolder = platform::DocumentsFolder();
    environment.userConfigFolder = platform::UserConfigFolder();
    environment.sharedAppDataFolder = SharedAppDataFolder(environment.programFile);
    environment.desktop = desktop;
    // The account values are deciphered with this installation's own key,
    // made on first use; without one they stay empty.
    if (const auto keyFile = ZeverKeyFilePath()) {
        if (const auto key = LoadOrCreateZeverCipherKey(*keyFile)) {
            environment.decipherAccountValue = [key = *key](std::string_view stored) {
                return DecryptZeverAccountValue(key, stored);
            };
        }
    }
    return environment;
}

bool MainFrameState::LoadStartupSettings(const StartupEnvironment& environment) {
    const ProgramPaths paths = BuildProgramPaths(environment.programFile, environment.documentsFolder);
    m_szProductName = paths.productName;
    m_szExePath = paths.exePath;
    m_szInstallIniPath = paths.installIniPath;
    m_szDataFolder = paths.dataFolder;
    m_szProfilePath = paths.profilePath;
    m_szConfigFile = paths.configFile;
    m_bWindowsInstall = 1;

    SetDefaults(environment.desktop);

    ReadStationInfo(&m_Station);

    // Files provided for every user become this user's first profile and
    // configuration, so the copy comes before either is read.
    CopySharedAppDataOnFirstRun(m_szDataFolder, environment.sharedAppDataFolder);

    LoadPathsProfile(m_szProfilePath);
    LoadConfiguration(m_szConfigFile, false);

    std::string* const account[] = {&m_Zever.URL, &m_Zever.UserName, &m_Zever.Password};
    const char* const accountEntries[] = {kZeverUrlValueKey, kZeverUserValueKey, kZeverPasswordValueKey};
    for (int k = 0; k < 3; ++k) {
        std::string stored;
        ReadRegistryString(accountEntries[k], stored, kZeverAccountBlockBytes);
        account[k]->clear();
        if (environment.decipherAccountValue) *account[k] = environment.decipherAccountValue(stored);
    }

    // Every folder of the data root exists from the first start on, or the
    // day files of a fresh installation would have nowhere to go.
    bool foldersOk = true;
    if (!m_szDataFolder.empty()) foldersOk = CreateDataRootFolders(m_szDataFolder);
    std::vector<std::filesystem::path> folders = {m_Paths.TempFolder};
    if (IsStationViewer()) folders.push_back(m_Paths.ConfigFolder);
    for (const auto& folder : folders) {
        if (folder.empty() || CheckFolderExists(folder, false)) continue;
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        foldersOk = CheckFolderExists(folder, false) && foldersOk;
    }
    if (!foldersOk) platform::TraceF("LoadStartupSettings - failure creating the folders of %s\n", m_szDataFolder.c_str());

    if (!IsStationViewer()) {
        MigrateOverlaySlotFiles(m_Paths.OverlayFolder, m_Paths.TempFolder);
        std::optional<std::filesystem::path> userInstallIni;
        if (environment.userConfigFolder) {
            userInstallIni = *environment.userConfigFolder / (m_szProductName + "Install.ini");
        }
        CopyStockFiles(InstallProfile(m_szInstallIniPath, userInstallIni), m_szDataFolder,
                       environment.sharedAppDataFolder);
    }

    // The station always starts with both channels and independent scaling
    // (the latter already set by the defaults and by every configuration read).
    m_ProcessingSettings.ChannelProcessing = 2;
    m_SavedPaths = m_Paths;
    return foldersOk;
}
