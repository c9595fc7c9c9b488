#pragma once
// The Zadu@rov account values (URL, user name, password) as the registry keeps
// them: AES-256-CBC over the text padded with 1 to 16 zero bytes, in 512-byte
// blocks. The key (31 printable characters and a zero byte) and the
// initialisation vector (15 printable characters and a zero byte) belong to
// the installation: generated at random on first use into a file in the
// user's configuration folder readable by its owner only. Values stored under
// one pair can only be read with that pair.
//
// Deciphered values are never traced, logged or written in the clear.

#include "platform/Registry.h"
#include "records/ZeverSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// One account value's block, enciphered or plain.
inline constexpr std::size_t kZeverAccountBlockBytes = 512;
// Longest account value in bytes; longer texts are cut.
inline constexpr std::size_t kZeverAccountValueMaxBytes = kZeverAccountBlockBytes - 1;

// Registry sub-keys of the product key whose default values hold the account.
inline constexpr const char* kZeverUrlValueKey = "ZEVER_URL";
inline constexpr const char* kZeverUserValueKey = "ZEVER_USR";
inline constexpr const char* kZeverPasswordValueKey = "ZEVER_PWD";

// File name of the installation's key pair in the user's configuration folder.
inline constexpr const char* kZeverKeyFileName = "ZadurovAccountKey";

// The installation's key and initialisation vector. Wiped when destroyed.
class ZeverCipherKey {
public:
    std::array<std::uint8_t, 32> Key{};
    std::array<std::uint8_t, 16> IV{};

    ZeverCipherKey() = default;
    ZeverCipherKey(const ZeverCipherKey&) = default;
    ZeverCipherKey& operator=(const ZeverCipherKey&) = default;
    ~ZeverCipherKey();

    // A fresh random pair of the stored shape (printable characters, the
    // last byte of each zero). nullopt when the random generator fails.
    static std::optional<ZeverCipherKey> Generate();
};

// The pair kept in file: read when the file exists, otherwise generated and
// created readable by its owner only. Two programs that race on the first use
// end with the same pair. nullopt when the file is damaged (not 48 bytes) or
// cannot be read or created; a damaged file is never replaced, as the values
// stored under it would be lost.
std::optional<ZeverCipherKey> LoadOrCreateZeverCipherKey(const std::filesystem::path& file);

// kZeverKeyFileName in the user's configuration folder; nullopt when there
// is none.
std::optional<std::filesystem::path> ZeverKeyFilePath();

// The stored form of text (at most kZeverAccountValueMaxBytes bytes; longer is
// cut): the ciphertext of the text padded with 16 - (length mod 16) zero
// bytes, 16 to 512 bytes; an empty text gives an empty value. Empty too when
// the cipher fails (traced).
std::string EncryptZeverAccountValue(const ZeverCipherKey& key, std::string_view text);

// The text of a stored value: empty when stored is empty; otherwise stored is
// placed into a zero-filled 512-byte block (a longer value is cut), the whole
// block is deciphered and the text ends at its first zero byte, after at most
// kZeverAccountValueMaxBytes bytes. Zero bytes anywhere in stored, the first
// included, are ciphertext like any other.
std::string DecryptZeverAccountValue(const ZeverCipherKey& key, std::string_view stored);

// Reads URL, UserName and Password of settings from the default values of
// productKey\ZEVER_URL, ...\ZEVER_USR and ...\ZEVER_PWD (productKey as
// "HKEY_CURRENT_USER\SOFTWARE\Brackwen\Vantorel"). A missing value reads as
// empty. Other fields are not touched.
void LoadZeverAccount(const platform::RegistryStore& store, std::string_view productKey,
                      const ZeverCipherKey& key, ZeverSettings& settings);

// Stores the three account values of settings enciphered, byte-exact. Returns
// false when any of them cannot be enciphered or written.
bool StoreZeverAccount(platform::RegistryStore& store, std::string_view productKey,
                       const ZeverCipherKey& key, const ZeverSettings& settings);
