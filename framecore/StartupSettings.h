#pragma once
// What the frame's construction needs to know of the machine to bring its
// settings up: where the program is, where the user's documents and
// configuration live, the shared stock files, the desktop size, and how the
// Zadu@rov account values are deciphered.

#include "framecore/WindowPlacement.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct StartupEnvironment {
    std::filesystem::path programFile;
    std::optional<std::filesystem::path> documentsFolder;
    std::optional<std::filesystem::path> userConfigFolder;     // keeps the install profile's resets
    std::optional<std::filesystem::path> sharedAppDataFolder;  // stock overlays, species, first settings
    DesktopSize desktop{1920, 1080};
    // Turns a stored account value (the registry entry's bytes) into its text.
    // Without one the account stays empty.
    std::function<std::string(std::string_view stored)> decipherAccountValue;
};

// The environment of the running program.
StartupEnvironment CurrentStartupEnvironment(DesktopSize desktop);
