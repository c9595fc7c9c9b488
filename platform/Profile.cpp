#include "platform/Profile.h"

#include "platform/Files.h"
#include "platform/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The profile's lines in file order, each without its LF (a CR before the LF
// stays in the raw text so that a rewrite gives the same bytes back).
struct ProfileText {
    struct Line {
        std::string raw;
        bool terminated = true;  // followed by LF in the file
    };
    std::vector<Line> lines;

    static ProfileText Split(std::string_view bytes) {
        ProfileText text;
        while (!bytes.empty()) {
            const std::size_t lf = bytes.find('\n');
            if (lf == std::string_view::npos) {
                text.lines.push_back({std::string(bytes), false});
                break;
            }
            text.lines.push_back({std::string(bytes.substr(0, lf)), true});
            bytes.remove_prefix(lf + 1);
        }
        return text;
    }

    std::string Join() const {
        std::string bytes;
        for (const Line& line : lines) {
            bytes += line.raw;
            if (line.terminated) bytes += '\n';
        }
        return bytes;
    }
};

// The file's bytes: empty when it does not exist, nullopt when it exists but
// cannot be read (so that a write never replaces a file it could not see).
std::optional<std::string> ReadExistingProfile(const fs::path& profile) {
    const int fd = ::open(profile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        return std::nullopt;
    }
    ::close(fd);
    return ReadFileBytes(profile);
}

// Names and values that could not be read back as written: a line break would
// start another line, '=' in a key would split it, ']' would end the section
// name, and a key starting with ';' or '[' would read as a comment or section.
bool IsWritable(std::string_view section, std::string_view key, std::optional<std::string_view> value) {
    if (HasLineBreak(section) || section.find(']') != std::string_view::npos) return false;
    if (key.empty() || HasLineBreak(key) || key.find('=') != std::string_view::npos) return false;
    if (key.front() == ';' || key.front() == '[') return false;
    return !value || !HasLineBreak(*value);
}

}  // namespace

ProfileLine ParseProfileLine(std::string_view raw) {
    ProfileLine line;
    const std::string_view text = Trim(raw);
    if (text.empty() || text.front() == ';') return line;
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close != std::string_view::npos) {
            line.kind = ProfileLine::Kind::Section;
            line.name = Trim(text.substr(1, close - 1));
        }
        return line;
    }
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) return line;
    line.name = Trim(text.substr(0, equals));
    if (line.name.empty()) return line;
    line.kind = ProfileLine::Kind::Key;
    line.value = Trim(text.substr(equals + 1));
    return line;
}

std::string_view UnquoteProfileValue(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::string ReadProfileString(const fs::path& profile, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t maxChars) {
    return ProfileSnapshot(profile).Read(section, key, defaultValue, maxChars);
}

ProfileSnapshot::ProfileSnapshot(const fs::path& profile) : m_bytes(ReadFileBytes(profile)) {}

std::string ProfileSnapshot::Read(std::string_view section, std::string_view key, std::string_view defaultValue,
                                  std::size_t maxChars) const {
    std::string_view result = defaultValue;
    if (m_bytes) {
        section = Trim(section);
        key = Trim(key);
        bool inSection = false;
        std::string_view rest = *m_bytes;
        while (!rest.empty()) {
            const std::size_t lf = rest.find('\n');
            const std::string_view raw = rest.substr(0, lf);
            rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);

            const ProfileLine line = ParseProfileLine(raw);
            if (line.kind == ProfileLine::Kind::Section) {
                // Only the first section of a name counts.
                if (inSection) break;
                inSection = EqualsNoCase(line.name, section);
            } else if (inSection && line.kind == ProfileLine::Kind::Key && EqualsNoCase(line.name, key)) {
                result = UnquoteProfileValue(line.value);
                break;
            }
        }
    }
    return CutText(result, maxChars);
}

bool WriteProfileString(const fs::path& profile, std::string_view section, std::string_view key,
                        std::optional<std::string_view> value) {
    section = Trim(section);
    key = Trim(key);
    if (!IsWritable(section, key, value)) return false;

    const std::optional<std::string> bytes = ReadExistingProfile(profile);
    if (!bytes) return false;
    ProfileText text = ProfileText::Split(*bytes);
    const std::string keyLine = std::string(key) + "=" + std::string(value.value_or(""));

    // The first section of the name, its end (the next section or the end of
    // the file), its last non-blank line and the first line of key in it.
    const std::size_t none = text.lines.size();
    std::size_t sectionLine = none;
    std::size_t lastContent = none;
    std::size_t keyIndex = none;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const ProfileLine line = ParseProfileLine(text.lines[i].raw);
        if (sectionLine == none) {
            if (line.kind == ProfileLine::Kind::Section && EqualsNoCase(line.name, section)) {
                sectionLine = i;
                lastContent = i;
            }
            continue;
        }
        if (line.kind == ProfileLine::Kind::Section) break;
        if (!Trim(text.lines[i].raw).empty()) lastContent = i;
        if (line.kind == ProfileLine::Kind::Key && EqualsNoCase(line.name, key)) {
            keyIndex = i;
            break;
        }
    }

    if (keyIndex != none) {
        if (value) {
            text.lines[keyIndex].raw = keyLine;
        } else {
            text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(keyIndex));
        }
    } else if (!value) {
        return true;  // nothing to remove
    } else if (sectionLine != none) {
        // The line before the new key may have been the file's last, without
        // a line end.
        text.lines[lastContent].terminated = true;
        text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(lastContent) + 1, {keyLine, true});
    } else {
        if (!text.lines.empty()) text.lines.back().terminated = true;
        text.lines.push_back({"[" + std::string(section) + "]", true});
        text.lines.push_back({keyLine, true});
    }
    return WriteTextFileAtomically(profile, text.Join());
}

}  // namespace platform
