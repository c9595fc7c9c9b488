/*
 * Keeps the three account texts enciphered in the registry and turns them back into plain text,
 * under a key pair that lives in a file of its own. A caller takes the path from ZeverKeyFilePath,
 * gets the pair from LoadOrCreateZeverCipherKey and hands it to LoadZeverAccount or
 * StoreZeverAccount, which treat the values one by one. Both directions end in RunCipher, which
 * starts afresh from the pair's initialisation vector, so one value can be read or replaced
 * without the others. Failures come back as nullopt, false or an empty text.
 */
#include "records/ZeverAccount.h"

#include "platform/Files.h"
#include "platform/Folders.h"
#include "platform/Trace.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The file is the 32 key bytes followed directly by the 16 bytes of the initialisation vector,
// with no header or separator.
constexpr std::size_t kKeyFileBytes = 32 + 16;
constexpr std::size_t kCipherBlockBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Fills the first size - 1 bytes with printable ASCII ('!'..'~'), uniformly,
// and the last with zero.
bool FillPrintable(std::uint8_t* out, std::size_t size) {
    constexpr unsigned kFirst = '!';
    constexpr unsigned kCount = '~' - '!' + 1;              // 94
    constexpr unsigned kAccepted = 256 - (256 % kCount);    // 188: no modulo bias
    std::size_t filled = 0;
    // Testing filled + 1 keeps the last place free for the zero: 16 bytes take 15 characters.
    // Rejected bytes can leave a round short, so blocks of 64 are drawn until the places are full.
    while (filled + 1 < size) {
        std::uint8_t random[64];
        if (RAND_bytes(random, sizeof random) != 1) return false;
        for (std::uint8_t byte : random) {
            if (filled + 1 >= size) break;
            // 188 is 2 * 94, so each character has exactly two accepted byte values. Byte 100
            // gives 33 + 100 % 94 = 39, an apostrophe; byte 200 is skipped.
            if (byte >= kAccepted) continue;
            out[filled++] = static_cast<std::uint8_t>(kFirst + byte % kCount);
        }
        OPENSSL_cleanse(random, sizeof random);
    }
    out[size - 1] = 0;
    return true;
}

// Splits by position and judges the length only. The check must come first, as both copies rely on
// all 48 bytes being there.
std::optional<ZeverCipherKey> ParseKeyFile(const std::string& bytes) {
    if (bytes.size() != kKeyFileBytes) return std::nullopt;
    ZeverCipherKey key;
    std::copy_n(bytes.begin(), key.Key.size(), key.Key.begin());
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(key.Key.size()), key.IV.size(), key.IV.begin());
    return key;
}

// Runs AES-256-CBC without padding over in (a multiple of 16 bytes) into out
// (same size), each call from the configured initialisation vector.
bool RunCipher(const ZeverCipherKey& key, bool encipher, const std::uint8_t* in, std::uint8_t* out, int size) {
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!context) return false;
    if (EVP_CipherInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, key.Key.data(), key.IV.data(),
                          encipher ? 1 : 0) != 1) {
        return false;
    }
    // OpenSSL pads by default. That would add a block to a text already filled up to a multiple of
    // 16, and make deciphering look for padding that was never written.
    if (EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1) return false;
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out, &written, in, size) != 1) return false;
    int finalWritten = 0;
    // With padding off this step fails when size is not a multiple of 16.
    if (EVP_CipherFinal_ex(context.get(), out + written, &finalWritten) != 1) return false;
    return written + finalWritten == size;
}

std::string ValueKey(std::string_view productKey, const char* name) {
    return std::string(productKey) + "\\" + name;
}

}  // namespace

// A plain memset on a dying object may be optimised away; OPENSSL_cleanse is not. Copies of a pair
// hold their own bytes, and each wipes them here.
ZeverCipherKey::~ZeverCipherKey() {
    OPENSSL_cleanse(Key.data(), Key.size());
    OPENSSL_cleanse(IV.data(), IV.size());
}

std::optional<ZeverCipherKey> ZeverCipherKey::Generate() {
    ZeverCipherKey key;
    // A failure in either half drops both, so a half-filled pair is never handed out.
    if (!FillPrintable(key.Key.data(), key.Key.size()) || !FillPrintable(key.IV.data(), key.IV.size())) {
        return std::nullopt;
    }
    return key;
}

std::optional<ZeverCipherKey> LoadOrCreateZeverCipherKey(const fs::path& file) {
    std::error_code error;
    // With the error argument a failed look does not throw but counts as no file. Should a file be
    // there after all, the hard link below still cannot replace it.
    if (fs::exists(file, error)) {
        // Whoever made the file, only its owner may read the pair.
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, error);
        const auto bytes = platform::ReadFileBytes(file);
        if (!bytes) return std::nullopt;
        auto key = ParseKeyFile(*bytes);
        if (!key) platform::Trace("Zadurov key file damaged\n");
        return key;
    }
    auto fresh = ZeverCipherKey::Generate();
    if (!fresh) return std::nullopt;
    std::string bytes(fresh->Key.begin(), fresh->Key.end());
    bytes.append(fresh->IV.begin(), fresh->IV.end());

    // Written whole under a private name, then linked to its final name: a
    // link never replaces an existing file, so when another program created
    // the pair first, both go on with that one.
    const fs::path staged = file.parent_path() / (file.filename().string() + "." + std::to_string(::getpid()) + ".new");
    const bool written = platform::WriteFileAtomically(staged, bytes, fs::perms::owner_read | fs::perms::owner_write);
    // Wiped before the result is tested, so that the failing path clears the joined copy too.
    OPENSSL_cleanse(bytes.data(), bytes.size());
    if (!written) return std::nullopt;
    // The error is left unread on purpose of the race: a link refused because the other program's
    // file is already there is a normal outcome, and the read below decides.
    fs::create_hard_link(staged, file, error);
    fs::remove(staged, error);

    // Returning fresh instead would give the loser of a race a pair that is not in the file, and
    // values stored under it could not be read later.
    const auto stored = platform::ReadFileBytes(file);
    if (!stored) return std::nullopt;
    return ParseKeyFile(*stored);
}

std::optional<fs::path> ZeverKeyFilePath() {
    const auto folder = platform::UserConfigFolder();
    if (!folder) return std::nullopt;
    return *folder / kZeverKeyFileName;
}

std::string EncryptZeverAccountValue(const ZeverCipherKey& key, std::string_view text) {
    // 511 bytes are the most that still leave room for a zero in the 512-byte block.
    if (text.size() > kZeverAccountValueMaxBytes) text = text.substr(0, kZeverAccountValueMaxBytes);
    if (text.empty()) return {};
    // 1 to 16 zero bytes: the deciphered text always ends inside the ciphertext.
    const std::size_t padded = text.size() + (kCipherBlockBytes - text.size() % kCipherBlockBytes);
    // The array starts as zeros, so copying the text in also supplies its padding. 5 bytes of text
    // make 16 of ciphertext, 16 make 32 and 511 make 512.
    std::array<std::uint8_t, kZeverAccountBlockBytes> plain{};
    std::array<std::uint8_t, kZeverAccountBlockBytes> cipher{};
    std::copy(text.begin(), text.end(), plain.begin());
    const bool ok = RunCipher(key, true, plain.data(), cipher.data(), static_cast<int>(padded));
    OPENSSL_cleanse(plain.data(), plain.size());
    if (!ok) {
        platform::Trace("Zadurov account value could not be enciphered\n");
        return {};
    }
    return std::string(reinterpret_cast<const char*>(cipher.data()), padded);
}

std::string DecryptZeverAccountValue(const ZeverCipherKey& key, std::string_view stored) {
    if (stored.empty()) return {};
    if (stored.size() > kZeverAccountBlockBytes) stored = stored.substr(0, kZeverAccountBlockBytes);
    std::array<std::uint8_t, kZeverAccountBlockBytes> cipher{};
    std::array<std::uint8_t, kZeverAccountBlockBytes> plain{};
    std::copy(stored.begin(), stored.end(), cipher.begin());
    // The whole block is deciphered, however short the value was. In CBC a block depends only on
    // itself and the one before it, so the zero fill behind the ciphertext turns into noise
    // without changing the text in front, and the enciphered padding zero ends the text before
    // that noise.
    if (!RunCipher(key, false, cipher.data(), plain.data(), static_cast<int>(plain.size()))) {
        platform::Trace("Zadurov account value could not be deciphered\n");
        return {};
    }
    // The block's last byte is its terminator: a block without a zero byte
    // (not one that EncryptZeverAccountValue made) still gives 511 bytes.
    std::size_t length = 0;
    while (length < kZeverAccountValueMaxBytes && plain[length] != 0) ++length;
    std::string text(reinterpret_cast<const char*>(plain.data()), length);
    OPENSSL_cleanse(plain.data(), plain.size());
    return text;
}

void LoadZeverAccount(const platform::RegistryStore& store, std::string_view productKey, const ZeverCipherKey& key,
                      ZeverSettings& settings) {
    // A value that is missing and one that fails to decipher both become an empty field here.
    const auto read = [&](const char* name) {
        const auto stored = store.GetValue(ValueKey(productKey, name), "");
        return stored ? DecryptZeverAccountValue(key, *stored) : std::string();
    };
    settings.URL = read(kZeverUrlValueKey);
    settings.UserName = read(kZeverUserValueKey);
    settings.Password = read(kZeverPasswordValueKey);
}

bool StoreZeverAccount(platform::RegistryStore& store, std::string_view productKey, const ZeverCipherKey& key,
                       const ZeverSettings& settings) {
    const auto write = [&](const char* name, const std::string& text) {
        const std::string stored = EncryptZeverAccountValue(key, text);
        // An empty result means failure only when there was text to encipher. A blank field is
        // stored as an empty value, while a failed one leaves the registry as it was.
        if (stored.empty() && !text.empty()) return false;
        return store.SetValue(ValueKey(productKey, name), "", stored);
    };
    bool ok = write(kZeverUrlValueKey, settings.URL);
    // The call stands before "&& ok" so that it runs even after an earlier failure; the other way
    // round, a failed URL would keep the user name and password from being stored.
    ok = write(kZeverUserValueKey, settings.UserName) && ok;
    ok = write(kZeverPasswordValueKey, settings.Password) && ok;
    return ok;
}
