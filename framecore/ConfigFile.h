#pragma once
// The configuration file's syntax: "[name]" section lines and "key=value" key
// lines, parsed into a table of at most CONFIG_MAX_LINES entries that every
// lookup scans from the top. No trimming and no comment syntax: a blank
// before "=" belongs to the key, one after it to the value.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t CONFIG_MAX_LINES = 12000;
inline constexpr std::size_t kConfigNameSize = 40;    // section and key fields
inline constexpr std::size_t kConfigValueSize = 256;  // value field and lookup buffer

enum ConfigEntryKind : std::uint8_t {
    ConfigEntryKey = 0,      // a key line, or a line that carries nothing (empty key)
    ConfigEntrySection = 1,  // a section line
};

// One line of the parsed table.
struct ConfigEntry {
    ConfigEntryKind kind = ConfigEntryKey;
    std::string section;  // at most 40 characters
    std::string key;      // at most 40 characters
    std::string value;    // at most 255 characters
};

class ConfigTable {
public:
    // Parses text with "\n" line ends. Lines are read at most 255 characters
    // at a time (a longer line goes on as the next line); a last line without
    // a line break is not used; lines after the 12000th are ignored.
    static ConfigTable Parse(std::string_view text);

    // Reads and parses a file (CR LF or LF); nullopt when it cannot be opened.
    static std::optional<ConfigTable> Load(const std::filesystem::path& path);

    const std::vector<ConfigEntry>& Entries() const { return m_entries; }

private:
    std::vector<ConfigEntry> m_entries;
};

// The value of key in the first section named section (both compared without
// letter case), at most outSize - 1 characters; defaultValue (likewise
// bounded) when that section or key is missing. Key lines above the first
// section line are never found; of two equal keys the first wins.
std::string ConfigLookup(std::string_view section, std::string_view key, std::string_view defaultValue,
                         std::size_t outSize, const ConfigTable& table);

// Builds the text of a configuration file: a section line whenever the
// section changes (compared with case), then "key=value".
class ConfigTextWriter {
public:
    void WriteConfigLine(std::string_view section, std::string_view key, std::string_view value);
    // The text so far, with "\n" line ends.
    const std::string& Text() const { return m_text; }

private:
    std::string m_text;
    std::string m_section;  // the section of the last line written
};
