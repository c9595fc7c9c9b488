/*
 * Works out the program's paths from the program file and the documents folder, and sets up the
 * data root under them. Order matters: CopySharedAppDataOnFirstRun acts only while the data root
 * does not exist, so it has to run before CreateDataRootFolders, which creates it. CopyStockFiles
 * needs the opposite, an existing data root, and takes its switches from an InstallProfile. File
 * errors go into error codes instead of being thrown; CreateDataRootFolders reports them through
 * its result, while the copies and moves stay silent.
 */
#include "framecore/DataRoot.h"

#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/Text.h"

namespace fs = std::filesystem;

ProgramPaths BuildProgramPaths(const fs::path& programFile, const std::optional<fs::path>& documentsFolder) {
    ProgramPaths paths;
    // A program file bin/Meter.exe gives the name Meter, hence bin/MeterInstall.ini beside it and
    // Meter.ini and Meter.cfg in the data root.
    paths.productName = programFile.stem().string();
    if (paths.productName.empty()) paths.productName = "Vantorel";
    paths.exePath = programFile;
    if (!programFile.empty()) {
        paths.installIniPath = programFile.parent_path() / (paths.productName + "Install.ini");
    }
    // Without a documents folder the data root stays empty and the profile
    // and configuration names carry no folder.
    if (documentsFolder && !documentsFolder->empty()) paths.dataFolder = *documentsFolder / kDataRootName;
    paths.profilePath = paths.dataFolder / (paths.productName + ".ini");
    paths.configFile = paths.dataFolder / (paths.productName + ".cfg");
    return paths;
}

std::optional<fs::path> SharedAppDataFolder(const fs::path& programFile) {
    const auto install = platform::InstallDataFolder(programFile);
    if (!install) return std::nullopt;
    fs::path folder = *install / "AppData";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

void CopySharedAppDataOnFirstRun(const fs::path& dataRoot, const std::optional<fs::path>& sharedFolder) {
    std::error_code ec;
    if (dataRoot.empty() || !sharedFolder || fs::exists(dataRoot, ec)) return;
    // Once the root exists, later calls return at the check above, whether or not the copy below
    // succeeds.
    fs::create_directories(dataRoot, ec);
    fs::copy(*sharedFolder, dataRoot, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
}

bool CreateDataRootFolders(const fs::path& dataRoot) {
    bool ok = true;
    for (const char* name : kDataRootFolders) {
        std::error_code ec;
        const fs::path folder = dataRoot / name;
        fs::create_directories(folder, ec);
        // The folder's presence decides, because create_directories also returns false for a
        // folder that was already there. A failure is remembered in ok, but the remaining folders
        // are still created.
        ok = fs::is_directory(folder, ec) && ok;
    }
    return ok;
}

namespace {

// A rename, or a copy and a removal when the two folders lie on different
// file systems.
void MoveReplacing(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return;
    // The source is removed only after a complete copy, so a failed move leaves the file where it
    // was.
    if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) fs::remove(from, ec);
}

// The files of folder whose extension is extension in any letter case.
void CopyFilesWithExtension(const fs::path& folder, const std::string& extension, const fs::path& destination) {
    std::error_code ec;
    fs::create_directories(destination, ec);
    // A folder that cannot be opened sets ec, and the loop body never runs.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (!platform::EqualsNoCase(it->path().extension().string(), extension)) continue;
        // A file that cannot be copied is passed over and the loop goes on with the next.
        std::error_code copyError;
        fs::copy_file(it->path(), destination / it->path().filename(), fs::copy_options::overwrite_existing,
                      copyError);
    }
}

}  // namespace

void MigrateOverlaySlotFiles(const fs::path& overlayFolder, const fs::path& tempFolder) {
    for (const char side : {'L', 'R'}) {
        for (int n = 1; n <= 7; ++n) {
            const std::string name = platform::Format("%c%d.ovl", side, n);
            std::error_code ec;
            if (fs::is_regular_file(overlayFolder / name, ec)) MoveReplacing(overlayFolder / name, tempFolder / name);
        }
    }
}

InstallProfile::InstallProfile(fs::path installIniPath, std::optional<fs::path> userIniPath)
    : m_installIniPath(std::move(installIniPath)), m_userIniPath(std::move(userIniPath)) {}

int InstallProfile::Read(const char* key) const {
    if (m_userIniPath) {
        // An empty default cannot come from the file: it tells a missing key.
        const std::string user = platform::ReadProfileString(*m_userIniPath, "Install", key, "");
        // Any value in the user's copy wins, a "0" included; that is how a reset kept there
        // overrides a switch still set beside the program.
        if (!user.empty()) return platform::ParseInt32(user);
    }
    if (m_installIniPath.empty()) return 0;
    return platform::ParseInt32(platform::ReadProfileString(m_installIniPath, "Install", key, "0"));
}

void InstallProfile::Reset(const char* key) const {
    // The user's copy is written only when there is no install profile path or writing to it
    // fails.
    if (!m_installIniPath.empty() && platform::WriteProfileString(m_installIniPath, "Install", key, "0")) return;
    if (m_userIniPath) platform::WriteProfileString(*m_userIniPath, "Install", key, "0");
}

void CopyStockFiles(const InstallProfile& install, const fs::path& dataRoot,
                    const std::optional<fs::path>& sharedFolder) {
    struct StockKind {
        const char* key;
        const char* folder;
        const char* extension;
    };
    // Each row ties a switch to the sub-folder and extension it governs; the folder name is the
    // same in the shared folder and the data root.
    static constexpr StockKind kKinds[] = {
        {"GetStockOverlayFiles", "Overlay", ".ovl"},
        {"GetStockSpeciesFiles", "Species", ".spc"},
    };
    std::error_code ec;
    for (const StockKind& kind : kKinds) {
        // Without a data root the switch is left set, so a later call can still do the copy.
        if (install.Read(kind.key) == 0 || dataRoot.empty() || !fs::is_directory(dataRoot, ec)) continue;
        if (sharedFolder) CopyFilesWithExtension(*sharedFolder / kind.folder, kind.extension, dataRoot / kind.folder);
        // The reset does not depend on a shared folder being there or on how many files were
        // copied.
        install.Reset(kind.key);
    }
}
