// The registry store's file (platform::RegistryStore): a store file of the
// input's bytes, read and then written through the store.
//
// Input: key path, value name, value bytes, other key path, other value name
// and the store file, separated by 0x1F. What must hold besides no crash:
// - a value set reads back byte for byte, and its key then exists, as does
//   every key above it;
// - any other value reads as it did before the set;
// - a key created exists afterwards.

#include "fuzz/FuzzSupport.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FieldReader input(data, size);
    const std::string keyPath(input.Field());
    const std::string valueName(input.Field());
    const std::string bytes(input.Field());
    const std::string otherKey(input.Field());
    const std::string otherName(input.Field());

    const std::filesystem::path file = fuzz::ScratchFolder() / "registry";
    fuzz::WriteBytes(file, input.Rest());
    platform::RegistryStore store(file);

    (void)store.KeyExists(keyPath);
    (void)store.GetValue(keyPath, valueName);
    const std::optional<std::string> otherBefore = store.GetValue(otherKey, otherName);

    FUZZ_CHECK(store.SetValue(keyPath, valueName, bytes));
    const std::optional<std::string> after = store.GetValue(keyPath, valueName);
    FUZZ_CHECK(after.has_value() && *after == bytes);
    FUZZ_CHECK(store.KeyExists(keyPath));
    for (std::size_t at = keyPath.find('\\'); at != std::string::npos; at = keyPath.find('\\', at + 1)) {
        FUZZ_CHECK(store.KeyExists(std::string_view(keyPath).substr(0, at)));
    }

    const bool sameValue = platform::EqualsNoCase(keyPath, otherKey) && platform::EqualsNoCase(valueName, otherName);
    if (!sameValue) FUZZ_CHECK(store.GetValue(otherKey, otherName) == otherBefore);

    FUZZ_CHECK(store.CreateKey(otherKey));
    FUZZ_CHECK(store.KeyExists(otherKey));
    if (!sameValue) FUZZ_CHECK(store.GetValue(otherKey, otherName) == otherBefore);
    FUZZ_CHECK(store.GetValue(keyPath, valueName) == bytes);
    return 0;
}
