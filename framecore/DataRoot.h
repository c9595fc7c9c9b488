#pragma once
// The program's own paths and the data root: the folder "Vantorel" in the
// user's documents with its sub-folders Log, Wave, Cal, Overlay, Temp,
// Species and Config; the install profile beside the program; the first-run
// copy of the shared application data; the overlay slot files and the stock
// overlay and species files.

#include <array>
#include <filesystem>
#include <optional>
#include <string>

// The paths a program file implies.
struct ProgramPaths {
    std::string productName;                   // base name of the program file
    std::filesystem::path exePath;             // the program file
    std::filesystem::path installIniPath;      // <program folder>/<product>Install.ini
    std::filesystem::path dataFolder;          // <documents>/Vantorel; empty without documents
    std::filesystem::path profilePath;         // <data root>/<product>.ini
    std::filesystem::path configFile;          // <data root>/<product>.cfg
};

// The data root's folder name does not follow the program's name.
inline constexpr const char* kDataRootName = "Vantorel";

// The sub-folders of the data root, created at every start.
inline constexpr std::array<const char*, 7> kDataRootFolders = {"Log",  "Wave",    "Cal",   "Overlay",
                                                                "Temp", "Species", "Config"};

ProgramPaths BuildProgramPaths(const std::filesystem::path& programFile,
                               const std::optional<std::filesystem::path>& documentsFolder);

// The stock files an installation provides for every user: "AppData" in the
// data folder installed with programFile, with the sub-folders Overlay and
// Species. nullopt when the installation has none.
std::optional<std::filesystem::path> SharedAppDataFolder(const std::filesystem::path& programFile);

// On the first start (no data root yet) copies everything of the shared
// application-data folder into the data root. Does nothing for an empty data
// root path, an existing data root or no shared folder. Failures are silent.
void CopySharedAppDataOnFirstRun(const std::filesystem::path& dataRoot,
                                 const std::optional<std::filesystem::path>& sharedFolder);

// Creates the data root's sub-folders that are missing (with the data root
// itself). Returns false when one of them cannot be created.
bool CreateDataRootFolders(const std::filesystem::path& dataRoot);

// Moves the overlay slot files L1.ovl..L7.ovl, then R1.ovl..R7.ovl, from the
// overlay folder into the temporary folder, replacing files of the same name.
void MigrateOverlaySlotFiles(const std::filesystem::path& overlayFolder, const std::filesystem::path& tempFolder);

// The install profile's [Install] switches. The profile lies beside the
// program, where a user often cannot write: a reset that cannot be written
// there is kept in the user's own copy (userIniPath), which then wins.
class InstallProfile {
public:
    InstallProfile(std::filesystem::path installIniPath, std::optional<std::filesystem::path> userIniPath);

    // The switch's value as an integer; 0 when missing.
    int Read(const char* key) const;
    // Writes "0" beside the program, or into the user's copy when that fails.
    void Reset(const char* key) const;

private:
    std::filesystem::path m_installIniPath;
    std::optional<std::filesystem::path> m_userIniPath;
};

// Copies the stock overlay (*.ovl) and species (*.spc) files once: for each
// switch of the install profile that asks for it, when the data root exists,
// the files of the shared folder's Overlay (Species) sub-folder go into the
// data root's Overlay (Species) folder, and the switch is reset.
void CopyStockFiles(const InstallProfile& install, const std::filesystem::path& dataRoot,
                    const std::optional<std::filesystem::path>& sharedFolder);
