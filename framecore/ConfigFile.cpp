#include "framecore/ConfigFile.h"

#include "platform/Files.h"

namespace {

// The line reader's limit: one read takes at most 255 characters.
constexpr std::size_t kMaxLineRead = kConfigValueSize - 1;

// ASCII case-insensitive comparison of the first n characters, as strnicmp.
bool EqualsNoCaseN(std::string_view a, std::string_view b, std::size_t n) {
    a = a.substr(0, std::min(a.size(), n));
    b = b.substr(0, std::min(b.size(), n));
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
    }
    return true;
}

ConfigEntry ParseLine(std::string_view line) {
    // The line is C text: a zero byte ends it, so that no name or value
    // carries one into the settings or into the next file written.
    line = line.substr(0, line.find('\0'));
    ConfigEntry entry;
    if (!line.empty() && line[0] == '[') {
        entry.kind = ConfigEntrySection;
        // The name field holds 40 characters; a longer name is cut there
        // before the closing bracket and line break are removed.
        entry.section = std::string(line.substr(1, kConfigNameSize));
        if (entry.section.size() >= 2) entry.section.resize(entry.section.size() - 2);
        return entry;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return entry;
    entry.key = std::string(line.substr(0, std::min(equals, kConfigNameSize)));
    entry.value = std::string(line.substr(equals + 1, kConfigValueSize));
    if (entry.value.size() >= 2) {
        entry.value.pop_back();
    } else if (entry.value == "\n") {
        entry.value.clear();
    }
    return entry;
}

}  // namespace

ConfigTable ConfigTable::Parse(std::string_view text) {
    ConfigTable table;
    std::size_t pos = 0;
    while (table.m_entries.size() < CONFIG_MAX_LINES) {
        // One read as fgets into a 256-character buffer does it: up to and
        // including a line feed, at most 255 characters. A read that runs into
        // the end of the text reports the end, and its piece is not used.
        const std::size_t limit = std::min(text.size(), pos + kMaxLineRead);
        std::size_t end = pos;
        bool gotLineFeed = false;
        while (end < limit) {
            if (text[end++] == '\n') {
                gotLineFeed = true;
                break;
            }
        }
        const bool hitEnd = !gotLineFeed && end == text.size() && end - pos < kMaxLineRead;
        if (hitEnd) break;
        table.m_entries.push_back(ParseLine(text.substr(pos, end - pos)));
        pos = end;
    }
    return table;
}

std::optional<ConfigTable> ConfigTable::Load(const std::filesystem::path& path) {
    const auto text = platform::ReadTextFile(path);
    if (!text) return std::nullopt;
    return Parse(*text);
}

std::string ConfigLookup(std::string_view section, std::string_view key, std::string_view defaultValue,
                         std::size_t outSize, const ConfigTable& table) {
    const std::size_t maxChars = outSize > 0 ? outSize - 1 : 0;
    std::string out(defaultValue.substr(0, std::min(defaultValue.size(), maxChars)));
    const auto& entries = table.Entries();
    std::size_t i = 0;
    while (i < entries.size() &&
           !(entries[i].kind == ConfigEntrySection && EqualsNoCaseN(entries[i].section, section, kConfigNameSize))) {
        ++i;
    }
    if (i == entries.size()) return out;
    for (++i; i < entries.size() && entries[i].kind != ConfigEntrySection; ++i) {
        const ConfigEntry& entry = entries[i];
        if (!entry.key.empty() && EqualsNoCaseN(entry.key, key, kConfigNameSize)) {
            return entry.value.substr(0, std::min(entry.value.size(), maxChars));
        }
    }
    return out;
}

void ConfigTextWriter::WriteConfigLine(std::string_view section, std::string_view key, std::string_view value) {
    if (section != m_section) {
        m_text.append("[").append(section).append("]\n");
        m_section = std::string(section);
    }
    m_text.append(key).append("=").append(value).append("\n");
}
