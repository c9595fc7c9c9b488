#pragma once
// The registry of the original platform, kept as a small key store in a text
// file readable by its owner only. Keys are paths such as
// "HKEY_CURRENT_USER\SOFTWARE\Brackwen\Vantorel\SYSID" and compare without
// letter case; each key holds named values ("" is the key's default value),
// whose names compare without letter case too. A value is a string of bytes
// and comes back exactly as written, zero bytes included. Writes from several
// threads or programs are serialised by a lock file beside the store, so none
// is lost; any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class RegistryStore {
public:
    // A store kept in file; the file is created on the first write.
    explicit RegistryStore(std::filesystem::path file);

    // The current user's store: "registry" in UserConfigFolder(). nullopt
    // when there is no user configuration folder.
    static std::optional<RegistryStore> CurrentUser();

    const std::filesystem::path& File() const { return m_file; }

    // True for a key created by CreateKey or SetValue, and for every key above
    // one ("A\B" exists once "A\B\C" does).
    bool KeyExists(std::string_view keyPath) const;
    // Creates the key (and nothing else). Returns false when the store
    // cannot be written.
    bool CreateKey(std::string_view keyPath);

    // The value's bytes; nullopt when the key or the value does not exist or
    // the store cannot be read.
    std::optional<std::string> GetValue(std::string_view keyPath, std::string_view valueName) const;
    // Creates the key when missing and sets the value. Returns false when the
    // store cannot be written (the old store stays whole).
    bool SetValue(std::string_view keyPath, std::string_view valueName, std::string_view bytes);

private:
    std::filesystem::path m_file;
};

}  // namespace platform
