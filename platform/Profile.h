#pragma once
// INI profile files with the rules of the Windows private-profile functions:
// section and key names compare without letter case and with blanks around
// them ignored; values lose their surrounding blanks and one pair of
// surrounding quotes; only the first section of a name is used; a missing file,
// section or key gives the caller's default. Writing replaces the key's line in
// place, or adds the key at the end of its section, or adds the section at the
// end of the file. Files are written with CR LF through atomic replacement.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The value of key in section of the profile, at most maxChars characters
// (the caller's buffer less its terminating zero); defaultValue, cut the same
// way, when the file, the section or the key is missing.
std::string ReadProfileString(const std::filesystem::path& profile, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t maxChars = 255);

// Sets key in section to value (creating the file, section or key). With no
// value the key is removed. Returns false when the file cannot be read or
// written, and, writing nothing, for what could not be read back: a line break
// in any of the three, an empty key or one with '=' or a leading ';' or '[',
// or a section name with ']'.
bool WriteProfileString(const std::filesystem::path& profile, std::string_view section,
                        std::string_view key, std::optional<std::string_view> value);

}  // namespace platform
