/*
 * Finds the folders the program reads and writes, trying sources in a fixed order and taking the
 * first that answers: the environment, then the account database or user-dirs.dirs, then a
 * conventional name under the home folder. The home folder feeds both the documents and the
 * configuration lookups. A failed lookup gives nullopt, an empty path or a fallback, and the
 * filesystem calls take an error_code so that a missing folder does not throw. No result is kept,
 * so each call looks again.
 */
#include "platform/Folders.h"

#include "platform/Files.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

std::optional<fs::path> HomeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return fs::path(home);
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system states no limit; the buffer then gets 16384 bytes.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 with found left null when the user has no entry, so both are tested.
    // pw_dir points into buffer, and the returned path copies it before buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && *found->pw_dir != '\0') {
        return fs::path(found->pw_dir);
    }
    return std::nullopt;
}

// An environment variable that holds an absolute path; the XDG rules ignore
// relative ones.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    fs::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<fs::path> ConfigHome() {
    if (auto config = AbsoluteFromEnvironment("XDG_CONFIG_HOME")) return config;
    if (auto home = HomeFolder()) return *home / ".config";
    return std::nullopt;
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs, a shell assignment such as
// XDG_DOCUMENTS_DIR="$HOME/Documents": the value is double-quoted, may start
// with $HOME and escapes characters with '\'.
std::optional<fs::path> DocumentsFromUserDirs(const fs::path& home) {
    const std::optional<fs::path> config = ConfigHome();
    if (!config) return std::nullopt;
    const std::optional<std::string> text = ReadTextFile(*config / "user-dirs.dirs");
    if (!text) return std::nullopt;

    constexpr std::string_view kName = "XDG_DOCUMENTS_DIR=\"";
    std::string_view rest = *text;
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        std::string_view line = rest.substr(0, lf);
        // A last line without a newline gives npos: line then takes the whole rest, and rest
        // becomes empty, which ends the loop.
        rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
        // The first line that passes settles the answer, since each path below it returns.
        if (line.substr(0, kName.size()) != kName) continue;
        line.remove_prefix(kName.size());

        std::string value;
        bool closed = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') {
                closed = true;
                break;
            }
            // The character after a backslash is taken as it is, so an escaped quote joins the
            // value and does not close it.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (!closed) return std::nullopt;
        constexpr std::string_view kHome = "$HOME";
        // "$HOME" counts only as a whole name: "$HOMEWORK/x" stays unchanged and is refused below
        // as a relative path.
        if (std::string_view(value).substr(0, kHome.size()) == kHome &&
            (value.size() == kHome.size() || value[kHome.size()] == '/')) {
            // "$HOME/Documents" leaves "/Documents" here. The leading slash must go, because
            // joining an absolute path to home would replace home.
            std::string_view relative = std::string_view(value).substr(kHome.size());
            while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
            return relative.empty() ? home : home / relative;
        }
        fs::path path(value);
        if (path.is_absolute()) return path;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

std::optional<fs::path> DocumentsFolder() {
    if (auto documents = AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR")) return documents;
    const std::optional<fs::path> home = HomeFolder();
    if (!home) return std::nullopt;
    // A missing file, an unclosed quote or a relative value all end in the default below.
    if (auto documents = DocumentsFromUserDirs(*home)) return documents;
    return *home / "Documents";
}

fs::path ProgramFile() {
    std::error_code ec;
    // Linux keeps this link to the running executable. When it cannot be read the result is empty,
    // which InstallDataFolder turns into nullopt.
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : program;
}

std::optional<fs::path> UserConfigFolder() {
    const std::optional<fs::path> config = ConfigHome();
    if (!config) return std::nullopt;
    const fs::path folder = *config / "Vantorel";
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;

    // Only the parents are made here, with default permissions; mkdir makes the last folder so
    // that it has mode 0700 from the start.
    fs::create_directories(*config, ec);
    if (ec) return std::nullopt;
    // The registry store and the installation's secrets live here; chmod
    // after mkdir because the umask may have taken owner bits away.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        ::chmod(folder.c_str(), 0700);
    } else if (errno != EEXIST || !fs::is_directory(folder, ec)) {
        // EEXIST is accepted for a directory, since another process may have made it after the
        // check above.
        return std::nullopt;
    }
    return folder;
}

fs::path TemporaryFolder() {
    std::error_code ec;
    fs::path folder = fs::temp_directory_path(ec);
    return ec ? fs::path("/tmp") : folder;
}

std::optional<fs::path> InstallDataFolder(const fs::path& programFile) {
    if (programFile.empty()) return std::nullopt;
    // "/opt/v/bin/app" loses two parts, giving "/opt/v", and so "/opt/v/share/vantorel".
    const fs::path folder = programFile.parent_path().parent_path() / "share" / "vantorel";
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    return folder;
}

std::optional<fs::path> InstallDataFolder() { return InstallDataFolder(ProgramFile()); }

}  // namespace platform
