// The store file is text, one entry a line, LF line ends:
//
//   [HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel\\SYSID]
//   ""="default value"
//   "Name"="text\x00\xff with \"quotes\" and \\ backslash"
//
// A key line is the key path between '[' and the line's ']'; the lines after
// it, up to the next key line, are its values, each a quoted name, '=' and the
// quoted bytes. Inside key paths, names and values every byte outside
// printable ASCII, and ']' (so that a cut-off key line never reads as a
// shorter key), is written as \xNN (two hex digits), a backslash as two and
// '"' as \". A line that does not read exactly so (a damaged or cut-off file) is
// skipped, as are the value lines before the first key and after a damaged
// key line; the rest of the store still reads.
//
// Writers take an exclusive flock on "<file>.lock" beside the store for the
// whole read-modify-write, so two programs setting different values keep both.

#include "platform/Registry.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Text.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

struct RegistryValue {
    std::string name;
    std::string bytes;
};

struct RegistryKey {
    std::string path;
    std::vector<RegistryValue> values;

    RegistryValue* Find(std::string_view name) {
        for (RegistryValue& value : values) {
            if (EqualsNoCase(value.name, name)) return &value;
        }
        return nullptr;
    }
};

struct RegistryContents {
    std::vector<RegistryKey> keys;  // in file order

    RegistryKey* Find(std::string_view path) {
        for (RegistryKey& key : keys) {
            if (EqualsNoCase(key.path, path)) return &key;
        }
        return nullptr;
    }

    RegistryKey& FindOrAdd(std::string_view path) {
        if (RegistryKey* key = Find(path)) return *key;
        keys.push_back({std::string(path), {}});
        return keys.back();
    }
};

void AppendEscaped(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789abcdef";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f && c != ']') {
            out += c;
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes AppendEscaped for text that ends at its end or at an unescaped
// terminator; moves text past what it read. nullopt for a broken escape or a
// missing terminator.
std::optional<std::string> ReadEscaped(std::string_view& text, std::optional<char> terminator) {
    std::string bytes;
    while (!text.empty()) {
        const char c = text.front();
        if (terminator && c == *terminator) {
            text.remove_prefix(1);
            return bytes;
        }
        if (c != '\\') {
            bytes += c;
            text.remove_prefix(1);
            continue;
        }
        if (text.size() < 2) return std::nullopt;
        if (text[1] == '\\' || text[1] == '"') {
            bytes += text[1];
            text.remove_prefix(2);
        } else if (text[1] == 'x' && text.size() >= 4 && HexDigit(text[2]) >= 0 && HexDigit(text[3]) >= 0) {
            bytes += static_cast<char>(HexDigit(text[2]) * 16 + HexDigit(text[3]));
            text.remove_prefix(4);
        } else {
            return std::nullopt;
        }
    }
    if (terminator) return std::nullopt;
    return bytes;
}

// "name"="bytes" with nothing after it.
std::optional<RegistryValue> ParseValueLine(std::string_view line) {
    if (line.empty() || line.front() != '"') return std::nullopt;
    line.remove_prefix(1);
    auto name = ReadEscaped(line, '"');
    if (!name || line.substr(0, 2) != "=\"") return std::nullopt;
    line.remove_prefix(2);
    auto bytes = ReadEscaped(line, '"');
    if (!bytes || !line.empty()) return std::nullopt;
    return RegistryValue{std::move(*name), std::move(*bytes)};
}

std::optional<std::string> ParseKeyLine(std::string_view line) {
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    std::string_view path = line.substr(1, line.size() - 2);
    return ReadEscaped(path, std::nullopt);
}

RegistryContents Parse(std::string_view text) {
    RegistryContents contents;
    RegistryKey* current = nullptr;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        if (!line.empty() && line.front() == '[') {
            // A key that appears twice (a hand-edited file) is one key; the
            // values under a damaged key line belong to no key.
            const auto path = ParseKeyLine(line);
            current = path ? &contents.FindOrAdd(*path) : nullptr;
        } else if (auto value = ParseValueLine(line); value && current) {
            if (!current->Find(value->name)) current->values.push_back(std::move(*value));
        }
    }
    return contents;
}

std::string Serialise(const RegistryContents& contents) {
    std::string text;
    for (const RegistryKey& key : contents.keys) {
        text += '[';
        AppendEscaped(text, key.path);
        text += "]\n";
        for (const RegistryValue& value : key.values) {
            text += '"';
            AppendEscaped(text, value.name);
            text += "\"=\"";
            AppendEscaped(text, value.bytes);
            text += "\"\n";
        }
    }
    return text;
}

// The store as it is on disk: empty when the file does not exist yet, nullopt
// when it exists but cannot be read.
std::optional<RegistryContents> Load(const fs::path& file) {
    if (auto bytes = ReadFileBytes(file)) return Parse(*bytes);
    std::error_code ec;
    if (!fs::exists(file, ec) && !ec) return RegistryContents{};
    return std::nullopt;
}

// Holds an exclusive flock on the store's lock file while it lives.
class StoreLock {
public:
    explicit StoreLock(const fs::path& storeFile) {
        const fs::path lockFile = fs::path(storeFile).concat(".lock");
        m_fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0) return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~StoreLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    bool Held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Reads the store under the lock, lets change edit it, and writes it back
// when change asks for it. False when the lock, the read or the write fails.
template <typename Change>
bool Update(const fs::path& file, Change change) {
    StoreLock lock(file);
    if (!lock.Held()) return false;
    std::optional<RegistryContents> contents = Load(file);
    if (!contents) return false;
    if (!change(*contents)) return true;
    return WriteFileAtomically(file, Serialise(*contents), kOwnerOnly);
}

}  // namespace

RegistryStore::RegistryStore(fs::path file) : m_file(std::move(file)) {}

std::optional<RegistryStore> RegistryStore::CurrentUser() {
    const std::optional<fs::path> folder = UserConfigFolder();
    if (!folder) return std::nullopt;
    return RegistryStore(*folder / "registry");
}

// Reads go without the lock: the store is only ever replaced by rename, so a
// reader sees either the old file or the new one whole.
// As in the registry, a key exists also when only keys below it were created.
bool RegistryStore::KeyExists(std::string_view keyPath) const {
    std::optional<RegistryContents> contents = Load(m_file);
    if (!contents) return false;
    for (const RegistryKey& key : contents->keys) {
        if (key.path.size() < keyPath.size()) continue;
        if (!EqualsNoCase(std::string_view(key.path).substr(0, keyPath.size()), keyPath)) continue;
        if (key.path.size() == keyPath.size() || key.path[keyPath.size()] == '\\') return true;
    }
    return false;
}

bool RegistryStore::CreateKey(std::string_view keyPath) {
    return Update(m_file, [&](RegistryContents& contents) {
        if (contents.Find(keyPath)) return false;
        contents.keys.push_back({std::string(keyPath), {}});
        return true;
    });
}

std::optional<std::string> RegistryStore::GetValue(std::string_view keyPath, std::string_view valueName) const {
    std::optional<RegistryContents> contents = Load(m_file);
    if (!contents) return std::nullopt;
    RegistryKey* key = contents->Find(keyPath);
    if (!key) return std::nullopt;
    RegistryValue* value = key->Find(valueName);
    if (!value) return std::nullopt;
    return std::move(value->bytes);
}

bool RegistryStore::SetValue(std::string_view keyPath, std::string_view valueName, std::string_view bytes) {
    return Update(m_file, [&](RegistryContents& contents) {
        RegistryKey& key = contents.FindOrAdd(keyPath);
        if (RegistryValue* value = key.Find(valueName)) {
            value->bytes = std::string(bytes);
        } else {
            key.values.push_back({std::string(valueName), std::string(bytes)});
        }
        return true;
    });
}

}  // namespace platform
