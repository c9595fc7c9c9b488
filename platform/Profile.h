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

// One line of a profile as the profile functions see it. The views point into
// the text the line was split from.
struct ProfileLine {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::string_view name;   // section or key name, blanks trimmed
    std::string_view value;  // key value, blanks trimmed, quotes kept
};

// Parses one line, given without its LF; blanks are space, tab, CR, VT and FF.
// A line that starts with '[' and holds a ']' names a section; "[name" without
// the bracket names nothing and is an ordinary line. A line with '=' and a
// name before it is a key; lines without '=', with nothing before it, and
// comments (';') are ordinary lines, which never match.
ProfileLine ParseProfileLine(std::string_view line);

// value without one pair of surrounding double or single quotes.
std::string_view UnquoteProfileValue(std::string_view value);

// The value of key in section of the profile, at most maxChars bytes (the
// caller's buffer less its terminating zero), never ending inside a UTF-8
// character; defaultValue, cut the same way, when the file, the section or
// the key is missing.
std::string ReadProfileString(const std::filesystem::path& profile, std::string_view section,
                              std::string_view key, std::string_view defaultValue,
                              std::size_t maxChars = 255);

// A profile read once, for reading several keys of it: Read gives what
// ReadProfileString gives for the file as it was when the snapshot was made
// (a file that could not be read gives every default).
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const std::filesystem::path& profile);
    std::string Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                     std::size_t maxChars = 255) const;

private:
    std::optional<std::string> m_bytes;
};

// Sets key in section to value (creating the file, section or key). With no
// value the key is removed. Returns false when the file cannot be read or
// written, and, writing nothing, for what could not be read back: a line break
// in any of the three, an empty key or one with '=' or a leading ';' or '[',
// or a section name with ']'.
bool WriteProfileString(const std::filesystem::path& profile, std::string_view section,
                        std::string_view key, std::optional<std::string_view> value);

}  // namespace platform
