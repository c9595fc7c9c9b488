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

// The stock files shared by every user: "share/Vantorel" beside the program's
// "bin" folder of an installation, else "resources" of the source tree the
// program was built from. nullopt when neither exists.
std::optional<std::filesystem::path> InstallDataFolder();

}  // namespace platform
