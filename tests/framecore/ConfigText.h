#pragma once
// A configuration file's text as its keys, in file order, for tests that
// compare whole files key by key.

#include <optional>
#include <string>
#include <vector>

namespace vantorel::test {

struct ConfigEntry {
    std::string section;  // without the brackets
    std::string key;
    std::string value;
};

// The "key=value" lines of text with their sections (CR LF or LF). Lines
// without '=' outside a section header are skipped.
inline std::vector<ConfigEntry> ParseConfigText(const std::string& text) {
    std::vector<ConfigEntry> entries;
    std::string section;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        entries.push_back({section, line.substr(0, equals), line.substr(equals + 1)});
    }
    return entries;
}

// The value of section/key; none when the file lacks it.
inline std::optional<std::string> FindConfigValue(const std::vector<ConfigEntry>& entries, const std::string& section,
                                                  const std::string& key) {
    for (const ConfigEntry& entry : entries) {
        if (entry.section == section && entry.key == key) return entry.value;
    }
    return std::nullopt;
}

}  // namespace vantorel::test
