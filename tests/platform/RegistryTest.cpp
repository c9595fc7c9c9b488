/*
 * Checks RegistryStore, which keeps registry keys and their values in one text file. Most tests
 * write through one store object and read through another on the same path, so what they compare
 * has been through the file. Others compare the file's text, damage it or cut it off, and let
 * several processes write to it at once. The last test covers the store that belongs to the
 * current user.
 */
#include "platform/Registry.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;
using platform::RegistryStore;
using vantorel::test::ReadBytes;
using vantorel::test::TempFolder;
using vantorel::test::WriteBytes;

namespace {

// This key and the next are siblings under one parent, so tests can tell a value filed under the
// wrong key from one that is missing.
constexpr const char* kSysId = "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel\\SYSID";
constexpr const char* kZaduarov = "HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantorel\\Zaduarov";
constexpr fs::perms kOwnerOnly = fs::perms::owner_read | fs::perms::owner_write;

std::string EveryByte() {
    std::string bytes;
    // Covers 0 to 255, so the characters the file format has to escape, such as quotes,
    // backslashes, line ends and zero, are all included.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// A 512-byte block as the account values are stored: enciphered bytes, zero
// bytes among them, and a zero first byte.
std::string AccountBlock() {
    // A fixed seed makes each call return the same block, which the tests rely on when they
    // compare a stored value with a new call.
    std::mt19937 random(512);
    std::string bytes(512, '\0');
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        // Positions 7, 14 and so on up to 511 are zero, so the block also ends in a zero byte;
        // code that stopped at a zero or trimmed one would lose data.
        bytes[i] = (i % 7 == 0) ? '\0' : static_cast<char>(random() & 0xff);
    }
    return bytes;
}

struct NamedValue {
    std::string name;
    std::string bytes;
};

// Names and values that are hard to keep in a text file: an empty name, an empty value, text that
// already looks like an escape, a backslash right before the closing quote, and a name with a
// quote, brackets, a line end and a zero byte.
const std::vector<NamedValue>& OddValues() {
    static const std::vector<NamedValue> values = {
        {"", "the default value"},
        {"Empty", ""},
        {"Zero", "\0"s},
        {"EveryByte", EveryByte()},
        {"Account", AccountBlock()},
        {"Quotes", R"(say "hi" it's = [x] \ done\)"},
        {"LineEnds", "\r\n\r\n\r"},
        {"EscapeLookalike", R"(\x41\\x\")"},
        {"TrailingBackslash", "abc\\"},
        {"n\"a=m]e\\\n\0"s, "odd name"},
    };
    return values;
}

class RegistryStoreFile : public ::testing::Test {
protected:
    TempFolder m_folder;
    fs::path m_file = m_folder.Path() / "registry";
};

TEST_F(RegistryStoreFile, ValuesComeBackByteForByteInAFreshStore) {
    {
        RegistryStore store(m_file);
        for (const auto& value : OddValues()) ASSERT_TRUE(store.SetValue(kSysId, value.name, value.bytes));
    }
    // The writing store is gone by now, so these values can come only from the file.
    const RegistryStore fresh(m_file);
    for (const auto& value : OddValues()) {
        const auto read = fresh.GetValue(kSysId, value.name);
        ASSERT_TRUE(read.has_value()) << value.name;
        EXPECT_EQ(*read, value.bytes) << value.name;
    }
}

TEST_F(RegistryStoreFile, FileIsOneTextLinePerEntry) {
    RegistryStore store(m_file);
    ASSERT_TRUE(store.SetValue(kSysId, "Name", "Room 12"));
    ASSERT_TRUE(store.SetValue(kSysId, "", "x\0\"\\"s));
    EXPECT_EQ(ReadBytes(m_file),
              "[HKEY_CURRENT_USER\\\\SOFTWARE\\\\Brackwen\\\\Vantorel\\\\SYSID]\n"
              "\"Name\"=\"Room 12\"\n"
              "\"\"=\"x\\x00\\\"\\\\\"\n");
}

TEST_F(RegistryStoreFile, KeysAndValueNamesIgnoreCase) {
    RegistryStore store(m_file);
    ASSERT_TRUE(store.SetValue(kSysId, "Name", "first"));
    ASSERT_TRUE(store.SetValue("hkey_current_user\\software\\brackwen\\vantorel\\sysid", "NAME", "second"));
    EXPECT_EQ(store.GetValue("HKEY_CURRENT_USER\\Software\\Brackwen\\Vantorel\\SysId", "name"), "second");
    EXPECT_TRUE(store.KeyExists("HKEY_current_USER\\SOFTWARE\\BRACKWEN\\VANTOREL\\SYSID"));
    // One key with one value, not two of each.
    const std::string text = ReadBytes(m_file);
    // One line for the key and one for its value, although both were written in two spellings.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    // A longer path is another key; the keys above a key exist with it, as in
    // the registry, but a name that merely starts the same does not.
    EXPECT_FALSE(store.KeyExists(std::string(kSysId) + "\\Sub"));
    EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\vantorel"));
    EXPECT_TRUE(store.KeyExists("HKEY_CURRENT_USER"));
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\Vantor"));
    EXPECT_FALSE(store.KeyExists("HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\VantorelStationViewer"));
}

TEST_F(RegistryStoreFile, KeysHoldTheirOwnValues) {
    RegistryStore store(m_file);
    EXPECT_FALSE(store.KeyExists(kSysId));
    EXPECT_EQ(store.GetValue(kSysId, "Name"), std::nullopt);
    EXPECT_FALSE(fs::exists(m_file)) << "reading must not create the store";

    ASSERT_TRUE(store.CreateKey(kZaduarov));
    EXPECT_TRUE(RegistryStore(m_file).KeyExists(kZaduarov));
    // Creating one key must not bring its sibling into being, only the keys above it.
    EXPECT_FALSE(store.KeyExists(kSysId));
    // An existing key without a default value gives nullopt, not an empty string.
    EXPECT_EQ(store.GetValue(kZaduarov, ""), std::nullopt);

    ASSERT_TRUE(store.SetValue(kSysId, "Name", "sys"));
    ASSERT_TRUE(store.SetValue(kZaduarov, "Name", "zad"));
    EXPECT_TRUE(store.KeyExists(kSysId));
    EXPECT_EQ(store.GetValue(kSysId, "Name"), "sys");
    EXPECT_EQ(store.GetValue(kZaduarov, "Name"), "zad");
    EXPECT_EQ(store.GetValue(kZaduarov, "Other"), std::nullopt);

    // Creating an existing key keeps its values.
    ASSERT_TRUE(store.CreateKey(kZaduarov));
    EXPECT_EQ(store.GetValue(kZaduarov, "Name"), "zad");
}

TEST_F(RegistryStoreFile, StoreIsReadableByItsOwnerOnly) {
    RegistryStore store(m_file);
    ASSERT_TRUE(store.CreateKey(kSysId));
    // Checked right after the file is created, before any later write could have tightened it.
    EXPECT_EQ(fs::status(m_file).permissions(), kOwnerOnly);

    // A store that was left readable by others is tightened by the next write.
    fs::permissions(m_file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    ASSERT_TRUE(store.SetValue(kSysId, "Name", "v"));
    EXPECT_EQ(fs::status(m_file).permissions(), kOwnerOnly);
    EXPECT_TRUE(store.KeyExists(kSysId));
}

TEST_F(RegistryStoreFile, WriteThatFailsReportsIt) {
    RegistryStore missingFolder(m_folder.Path() / "missing" / "registry");
    EXPECT_FALSE(missingFolder.SetValue(kSysId, "Name", "v"));
    // Creating a key also has to reach the disk, so it fails just as setting a value does.
    EXPECT_FALSE(missingFolder.CreateKey(kSysId));

    // A store that exists but cannot be read is never overwritten.
    fs::create_directory(m_file);
    RegistryStore unreadable(m_file);
    EXPECT_FALSE(unreadable.SetValue(kSysId, "Name", "v"));
    EXPECT_EQ(unreadable.GetValue(kSysId, "Name"), std::nullopt);
    EXPECT_TRUE(fs::is_directory(m_file));
}

TEST_F(RegistryStoreFile, DamagedFileKeepsItsGoodEntries) {
    RegistryStore store(m_file);
    ASSERT_TRUE(store.SetValue(kSysId, "Name", "good"));
    ASSERT_TRUE(store.SetValue(kZaduarov, "Block", AccountBlock()));
    const std::string good = ReadBytes(m_file);

    // The s suffix on one piece applies to the whole joined literal, so the three zero bytes
    // really reach the file. The last line ends without a closing quote or line end, like a file
    // cut off during a write.
    WriteBytes(m_file, "\"Orphan\"=\"before any key\"\n" + good +
                           "garbage without quotes\n"
                           "\"Unterminated\"=\"x\n"
                           "\"BadEscape\"=\"\\q\"\n"
                           "\"ShortHex\"=\"\\x4\"\n"
                           "\"Trailing\"=\"x\" extra\n"
                           "\0\0\0\n"s
                           "[HKEY_CURRENT_USER\\\\Broken\n"
                           "\"UnderBrokenKey\"=\"1\"\n"
                           "[HKEY_CURRENT_USER\\\\Cut]\n"
                           "\"Cut\"=\"abc");
    const RegistryStore damaged(m_file);
    EXPECT_EQ(damaged.GetValue(kSysId, "Name"), "good");
    EXPECT_EQ(damaged.GetValue(kZaduarov, "Block"), AccountBlock());
    for (const char* name : {"Orphan", "Unterminated", "BadEscape", "ShortHex", "Trailing", "UnderBrokenKey", "Cut"}) {
        // UnderBrokenKey matters most: a damaged key line has to end the key before it, or the
        // values below would be filed under the wrong key.
        EXPECT_EQ(damaged.GetValue(kZaduarov, name), std::nullopt) << name;
    }
    // The line of this key is whole, so the key counts even though its only value is cut off.
    EXPECT_TRUE(damaged.KeyExists("HKEY_CURRENT_USER\\Cut"));

    // The next write drops the damage and keeps the rest.
    ASSERT_TRUE(store.SetValue(kSysId, "Other", "new"));
    EXPECT_EQ(store.GetValue(kSysId, "Name"), "good");
    EXPECT_EQ(store.GetValue(kZaduarov, "Block"), AccountBlock());
    EXPECT_EQ(store.GetValue(kSysId, "Other"), "new");
}

TEST_F(RegistryStoreFile, CutOffFileNeverGivesAWrongValue) {
    {
        RegistryStore store(m_file);
        for (const auto& value : OddValues()) ASSERT_TRUE(store.SetValue(kSysId, value.name, value.bytes));
        // A reader that took the first closing bracket as the end of the key line would file this
        // value under kSysId, where no value called Name was written.
        ASSERT_TRUE(store.SetValue(std::string(kSysId) + "]x", "Name", "shadow"));
    }
    const std::string whole = ReadBytes(m_file);
    // Tries every proper prefix of the file, including the empty one and cuts in the middle of an
    // escape.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        WriteBytes(m_file, whole.substr(0, length));
        const RegistryStore cut(m_file);
        for (const auto& value : OddValues()) {
            const auto read = cut.GetValue(kSysId, value.name);
            // A value may be missing after a cut, but one that is found must be complete.
            if (read) {
                EXPECT_EQ(*read, value.bytes) << "cut at " << length << ": " << value.name;
            }
        }
        EXPECT_NE(cut.GetValue(kSysId, "Name"), "shadow") << "cut at " << length;
    }
}

TEST_F(RegistryStoreFile, ProgramsWritingAtOnceKeepEachOthersValues) {
    constexpr int kWriters = 3;
    constexpr int kValuesEach = 40;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child leaves through _exit, so it neither unwinds the fixture that the parent still
        // uses nor goes on to run the tests that follow.
        if (pid == 0) {
            // Each process opens its own store, so nothing but the file is shared between them.
            RegistryStore store(m_file);
            bool ok = true;
            for (int i = 0; i < kValuesEach; ++i) {
                // The write stands before the && so that it is still tried after an earlier one
                // has failed.
                ok = store.SetValue(kSysId, "W" + std::to_string(w) + "_" + std::to_string(i), std::to_string(i)) && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        writers.push_back(pid);
    }
    for (const pid_t pid : writers) {
        int status = 0;
        // All writers must have ended before the file is read below.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const RegistryStore store(m_file);
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kValuesEach; ++i) {
            // All 120 values must be there. A process that loaded the file before another saved
            // it, and saved its own copy afterwards, would wipe out the other's value.
            EXPECT_EQ(store.GetValue(kSysId, "W" + std::to_string(w) + "_" + std::to_string(i)), std::to_string(i));
        }
    }
}

TEST(RegistryCurrentUser, LivesInTheUserConfigurationFolder) {
    // Must exist before CurrentUser is called, because the expected path lies inside this folder.
    vantorel::test::TempHome home;
    auto store = RegistryStore::CurrentUser();
    ASSERT_TRUE(store.has_value());
    const fs::path expected = home.Path() / ".config" / "Vantorel" / "registry";
    EXPECT_EQ(store->File(), expected);
    ASSERT_TRUE(store->SetValue(kSysId, "Name", "v"));
    EXPECT_EQ(fs::status(expected).permissions(), kOwnerOnly);
    // The folder is closed to others too; it needs the execute bit as well, without which its
    // owner couldn't open files in it.
    EXPECT_EQ(fs::status(expected.parent_path()).permissions(), fs::perms::owner_all);
    // A second call must lead to the same file, not to a new, empty store.
    EXPECT_EQ(RegistryStore::CurrentUser()->GetValue(kSysId, "Name"), "v");
}

}  // namespace
