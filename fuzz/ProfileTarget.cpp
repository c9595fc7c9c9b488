// INI profiles (Vantorel.ini, the install profiles, the day files' headers as
// the upload reads them): platform::ReadProfileString and WriteProfileString
// on a file of the input's bytes.
//
// Input: section, key, value, operation, other section, other key and the
// file, separated by 0x1F. Operation "d" removes the key, anything else sets
// it. What must hold besides no crash:
// - a read never gives more than the caller's buffer holds;
// - after a write that succeeded, the key reads back as the value written
//   (blanks around it and one pair of quotes dropped, as every read does);
// - each removal takes one line of the key away, so that repeated removals
//   end with the key gone (a hand-edited file may hold it twice);
// - any other key reads as it did before the write.

#include "fuzz/FuzzSupport.h"
#include "platform/Profile.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// What a read gives for a value written as it stands.
std::string_view AsRead(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

constexpr std::string_view kDefault = "\x01 no such key";
constexpr std::size_t kWholeValue = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FieldReader input(data, size);
    const std::string section(input.Field());
    const std::string key(input.Field());
    const std::string value(input.Field());
    const bool remove = input.Field() == "d";
    const std::string otherSection(input.Field());
    const std::string otherKey(input.Field());
    const std::string_view bytes = input.Rest();

    const std::filesystem::path file = fuzz::ScratchFolder() / "profile.ini";
    fuzz::WriteBytes(file, bytes);

    for (std::size_t maxChars : {std::size_t{0}, std::size_t{5}, std::size_t{255}}) {
        FUZZ_CHECK(platform::ReadProfileString(file, section, key, "", maxChars).size() <= maxChars);
    }
    const std::string otherBefore = platform::ReadProfileString(file, otherSection, otherKey, kDefault, kWholeValue);

    const std::optional<std::string_view> written = remove ? std::nullopt : std::optional<std::string_view>(value);
    if (!platform::WriteProfileString(file, section, key, written)) return 0;

    if (remove) {
        std::size_t lines = 1;
        for (const char c : bytes) lines += c == '\n' ? 1 : 0;
        while (platform::ReadProfileString(file, section, key, kDefault, kWholeValue) != kDefault) {
            FUZZ_CHECK(lines-- > 0);
            FUZZ_CHECK(platform::WriteProfileString(file, section, key, std::nullopt));
        }
    } else {
        FUZZ_CHECK(platform::ReadProfileString(file, section, key, kDefault, kWholeValue) == AsRead(value));
    }

    const bool sameKey = platform::EqualsNoCase(Trim(section), Trim(otherSection)) &&
                         platform::EqualsNoCase(Trim(key), Trim(otherKey));
    if (!sameKey) {
        FUZZ_CHECK(platform::ReadProfileString(file, otherSection, otherKey, kDefault, kWholeValue) == otherBefore);
    }
    return 0;
}
