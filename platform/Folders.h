#pragma once
// Where things live on this machine: the user's documents folder (home of the
// data root), the program file, the user's configuration folder (registry
// store, installation settings), the temporary folder and the install's data
// folder with the stock overlay, species and configuration files.

#include <filesystem>
#include <optional>

namespace platform {

// XDG_DOCUMENTS_DIR from the environment or from the user's user-dirs.dirs,
// else "Documents" in the home folder. The folder need not exist yet. nullopt
// when no home folder is known.
std::optional<std::filesystem::path> DocumentsFolder();

// Full path of the running program file.
std::filesystem::path ProgramFile();

// "Vantorel" in $XDG_CONFIG_HOME, else in ~/.config. Created when missing,
// readable by its owner only. nullopt when no home folder is known or the
// folder cannot be created.
std::optional<std::filesystem::path> UserConfigFolder();

// The system's folder for temporary files.
std::filesystem::path TemporaryFolder();

// The stock files shared by every user (help book, licence, first
// configuration): "share/vantorel" beside the folder that holds programFile,
// as an installation lays it out (<prefix>/bin, <prefix>/share/vantorel) and
// as the build tree stages it. nullopt when that folder does not exist; the
// source tree is never used, so an installation cannot depend on it.
std::optional<std::filesystem::path> InstallDataFolder(const std::filesystem::path& programFile);

// InstallDataFolder() of the running program.
std::optional<std::filesystem::path> InstallDataFolder();

}  // namespace platform
