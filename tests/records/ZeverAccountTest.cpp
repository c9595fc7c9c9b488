#include "records/ZeverAccount.h"

#include "platform/Process.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace fs = std::filesystem;
using vantorel::test::ReadBytes;
using vantorel::test::TempHome;
using vantorel::test::WriteBytes;

namespace {

// Enciphers the file plain into cipher with the openssl program (AES-256-CBC,
// no padding): an independent check of our own encipherment.
bool EncipherWithOpenssl(const ZeverCipherKey& key, const std::filesystem::path& plain,
                         const std::filesystem::path& cipher) {
    const auto hex = [](const auto& bytes) {
        std::string out;
        for (auto b : bytes) out += "0123456789abcdef"[b >> 4], out += "0123456789abcdef"[b & 15];
        return out;
    };
    return platform::RunProgram({"openssl", "enc", "-aes-256-cbc", "-nopad", "-K", hex(key.Key), "-iv", hex(key.IV),
                                 "-in", plain.string(), "-out", cipher.string()}) == 0;
}

constexpr const char* kProductKey = "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel";

// A text of length bytes that differs for each seed, with non-ASCII bytes.
std::string SampleText(std::size_t length, int seed) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>(i % 7 == 3 ? 0xC3 + (seed % 2) : 'a' + static_cast<int>((i + seed) % 26));
    }
    return text;
}

class ZeverAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto file = ZeverKeyFilePath();
        ASSERT_TRUE(file);
        keyFile = *file;
        auto loaded = LoadOrCreateZeverCipherKey(keyFile);
        ASSERT_TRUE(loaded);
        key = *loaded;
        auto opened = platform::RegistryStore::CurrentUser();
        ASSERT_TRUE(opened);
        store.emplace(*opened);
    }

    // Stores text as the password and reads the account back in a fresh
    // record.
    std::string RoundTrip(const std::string& text) {
        ZeverSettings written;
        written.Password = text;
        EXPECT_TRUE(StoreZeverAccount(*store, kProductKey, key, written));
        ZeverSettings read;
        read.Password = "left over";
        LoadZeverAccount(*store, kProductKey, key, read);
        return read.Password;
    }

    std::string StoredPassword() const {
        return store->GetValue(std::string(kProductKey) + "\\ZEVER_PWD", "").value_or("<missing>");
    }

    TempHome home;
    fs::path keyFile;
    ZeverCipherKey key;
    std::optional<platform::RegistryStore> store;
};

TEST_F(ZeverAccountTest, KeyFileIsPrivateRandomAndStable) {
    struct stat status {};
    ASSERT_EQ(::stat(keyFile.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    const std::string bytes = ReadBytes(keyFile);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes[31], '\0');
    EXPECT_EQ(bytes[47], '\0');
    for (std::size_t i : {0u, 15u, 30u, 32u, 46u}) {
        EXPECT_TRUE(bytes[i] >= '!' && bytes[i] <= '~') << i;
    }

    const auto again = LoadOrCreateZeverCipherKey(keyFile);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Key, key.Key);
    EXPECT_EQ(again->IV, key.IV);

    const auto other = LoadOrCreateZeverCipherKey(home.Path() / "other-key");
    ASSERT_TRUE(other);
    EXPECT_NE(other->Key, key.Key);
    EXPECT_NE(other->IV, key.IV);
}

TEST_F(ZeverAccountTest, DamagedKeyFileIsRefusedAndKept) {
    const fs::path damaged = home.Path() / "damaged-key";
    WriteBytes(damaged, "short");
    EXPECT_FALSE(LoadOrCreateZeverCipherKey(damaged));
    EXPECT_EQ(ReadBytes(damaged), "short");
}

TEST_F(ZeverAccountTest, ValuesRoundTripByteExactThroughTheRegistryStore) {
    struct Case {
        std::size_t length;
        std::size_t storedBytes;  // the text and 1 to 16 zero bytes, whole blocks
    };
    for (const Case c : {Case{0, 0}, Case{1, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}, Case{255, 256},
                         Case{256, 272}, Case{511, 512}}) {
        SCOPED_TRACE(c.length);
        const std::string text = SampleText(c.length, static_cast<int>(c.length));
        EXPECT_EQ(RoundTrip(text), text);
        EXPECT_EQ(StoredPassword().size(), c.storedBytes);
    }
}

TEST_F(ZeverAccountTest, AllThreeValuesAreStoredEnciphered) {
    ZeverSettings written;
    written.URL = "zadurov.example.org";
    written.UserName = "animal.care";
    written.Password = "s3cret&pass";
    ASSERT_TRUE(StoreZeverAccount(*store, kProductKey, key, written));
    const std::string file = ReadBytes(store->File());
    for (const std::string* text : {&written.URL, &written.UserName, &written.Password}) {
        EXPECT_EQ(file.find(*text), std::string::npos) << *text;
    }
    ZeverSettings read;
    LoadZeverAccount(*store, kProductKey, key, read);
    EXPECT_EQ(read.URL, written.URL);
    EXPECT_EQ(read.UserName, written.UserName);
    EXPECT_EQ(read.Password, written.Password);
}

// A ciphertext is random-looking bytes: one in 256 starts with a zero byte,
// and longer ones nearly always hold zero bytes inside.
TEST_F(ZeverAccountTest, CiphertextsWithZeroBytesReadBack) {
    std::string leadingZero;
    std::string innerZero;
    for (int seed = 0; seed < 20000 && (leadingZero.empty() || innerZero.empty()); ++seed) {
        const std::string text = "password-" + std::to_string(seed);
        const std::string stored = EncryptZeverAccountValue(key, text);
        ASSERT_EQ(stored.size(), 16u);
        if (stored[0] == '\0' && leadingZero.empty()) leadingZero = text;
        if (stored[0] != '\0' && stored.find('\0') != std::string::npos && innerZero.empty()) innerZero = text;
    }
    ASSERT_FALSE(leadingZero.empty());
    ASSERT_FALSE(innerZero.empty());
    for (const std::string& text : {leadingZero, innerZero}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RoundTrip(text), text);
    }
}

TEST_F(ZeverAccountTest, MissingAndEmptyValuesReadEmpty) {
    ZeverSettings read;
    read.URL = "old";
    LoadZeverAccount(*store, kProductKey, key, read);
    EXPECT_EQ(read.URL, "");
    EXPECT_EQ(RoundTrip(""), "");
    EXPECT_EQ(StoredPassword(), "");
}

// Values written as zero-terminated text (with the terminating zero, or longer
// than a block) still read as before.
TEST_F(ZeverAccountTest, OlderStoredFormsStillRead) {
    const std::string stored = EncryptZeverAccountValue(key, "account-name");
    EXPECT_EQ(DecryptZeverAccountValue(key, stored + std::string(1, '\0')), "account-name");
    EXPECT_EQ(DecryptZeverAccountValue(key, stored + std::string(600, '\0')), "account-name");
}

TEST_F(ZeverAccountTest, OverlongTextIsCutTo511Bytes) {
    const std::string text = SampleText(600, 1);
    EXPECT_EQ(RoundTrip(text), text.substr(0, 511));
}

// The stored form is plain AES-256-CBC of the zero-padded text from the
// configured vector, as any other implementation of the cipher computes it.
TEST_F(ZeverAccountTest, CiphertextMatchesTheOpensslTool) {
    vantorel::test::TempFolder folder;
    const std::string text = "zadurov.example.org";  // 19 bytes: padded to 32
    std::string padded = text;
    padded.resize(32, '\0');
    WriteBytes(folder.Path() / "plain", padded);
    ASSERT_TRUE(EncipherWithOpenssl(key, folder.Path() / "plain", folder.Path() / "cipher"));
    EXPECT_EQ(EncryptZeverAccountValue(key, text), ReadBytes(folder.Path() / "cipher"));
}

// A stored value that deciphers to a whole block without a zero byte (a
// damaged or foreign registry value) still gives at most 511 bytes.
TEST_F(ZeverAccountTest, BlockWithoutTerminatorReadsAs511Bytes) {
    vantorel::test::TempFolder folder;
    const std::string plain = SampleText(512, 2);
    WriteBytes(folder.Path() / "plain", plain);
    ASSERT_TRUE(EncipherWithOpenssl(key, folder.Path() / "plain", folder.Path() / "cipher"));
    const std::string stored = ReadBytes(folder.Path() / "cipher");
    ASSERT_EQ(stored.size(), 512u);
    EXPECT_EQ(DecryptZeverAccountValue(key, stored), plain.substr(0, 511));
}

}  // namespace
