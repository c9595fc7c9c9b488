/*
 * Checks that a station's identity and account values survive a trip through the per-user registry
 * store. WriteStationInfo and ReadStationInfo carry the whole record, while WriteRegistryString
 * and ReadRegistryString carry one value. The tests also use the single-value writer to plant raw
 * entries and see how the record reader interprets them.
 */
#include "framecore/StationIdentity.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using vantorel::test::TempHome;
using vantorel::test::TraceRecorder;

namespace {

// Each test gets a new TempHome, so none sees another's entries; the tests of missing values
// depend on that.
class StationIdentityTest : public testing::Test {
protected:
    TempHome home;
};

TEST_F(StationIdentityTest, IdentityRoundTripsUnderTheEditionsOwnKey) {
    StationInfo written;
    written.StationID = 12;
    written.Name = "Room B214";
    written.Company = "Brackwen Labs";
    ASSERT_TRUE(WriteStationInfo(written));

    StationInfo read;
    ReadStationInfo(&read);
    EXPECT_EQ(read, written);

    const auto store = platform::RegistryStore::CurrentUser();
    ASSERT_TRUE(store);
    const std::string own = IsStationViewer() ? "VantorelStationViewer" : "Vantorel";
    const std::string other = IsStationViewer() ? "Vantorel" : "VantorelStationViewer";
    // The ID is stored as text, and only under the running edition's key, so the two editions keep
    // separate identities.
    EXPECT_EQ(store->GetValue("HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\" + own + "\\SYSID", ""), "12");
    EXPECT_FALSE(store->GetValue("HKEY_CURRENT_USER\\SOFTWARE\\Brackwen\\" + other + "\\SYSID", ""));
}

TEST_F(StationIdentityTest, MissingIdentityGivesIdZeroAndKeepsTexts) {
    StationInfo info;
    // Both fields are set beforehand to show the difference: a failed read turns the 5 into 0 but
    // leaves the name alone.
    info.StationID = 5;
    info.Name = "kept";
    TraceRecorder trace;
    ReadStationInfo(&info);
    EXPECT_EQ(info.StationID, 0);
    EXPECT_EQ(info.Name, "kept");
    EXPECT_NE(trace.Text().find("Error opening key.\n"), std::string::npos);
    ReadStationInfo(nullptr);  // nothing happens
}

TEST_F(StationIdentityTest, StationIdTextConvertsLikeTheDialogSees) {
    struct Case {
        const char* text;
        int id;
    };
    // Reading stops at the first character that is not a digit, and a value too large is held at
    // the int maximum. 4294967308 is 2^32 + 12, so a conversion that wrapped would give 12
    // instead.
    const Case cases[] = {{"12abc", 12}, {"-5", -5}, {"", 0}, {" 7", 7}, {"4294967308", 2147483647}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteRegistryString("SYSID", c.text));
        StationInfo info;
        ReadStationInfo(&info);
        EXPECT_EQ(info.StationID, c.id);
    }
}

TEST_F(StationIdentityTest, LongNamesKeepTheirFirst79Characters) {
    StationInfo info;
    info.StationID = 3;
    info.Name = std::string(100, 'n');
    info.Company = std::string(90, 'c');
    ASSERT_TRUE(WriteStationInfo(info));
    StationInfo read;
    ReadStationInfo(&read);
    EXPECT_EQ(read.Name, std::string(79, 'n'));
    EXPECT_EQ(read.Company, std::string(79, 'c'));
}

TEST_F(StationIdentityTest, LongNamesAreNeverCutInsideACharacter) {
    // "\xc3\xa9" is two bytes: 79 bytes of them end inside the 40th.
    std::string accented;
    for (int i = 0; i < 50; ++i) accented += "\xc3\xa9";
    StationInfo fields;
    // The leading "x" shifts every character by one byte. Cut to 79 bytes, the plain text must
    // drop to 78 (39 characters), while the shifted one fits exactly: 1 + 39 * 2 = 79.
    ASSERT_TRUE(AcceptStationInfoFields("4", accented, "x" + accented, fields));
    ASSERT_TRUE(WriteStationInfo(fields));
    StationInfo read;
    ReadStationInfo(&read);
    for (const std::string& text : {fields.Name, fields.Company, read.Name, read.Company}) {
        EXPECT_TRUE(platform::IsValidUtf8(text)) << text;
        EXPECT_LE(text.size(), 80u);
        EXPECT_GE(text.size(), 78u);
    }
}

TEST_F(StationIdentityTest, AccountValuesComeBackByteForByte) {
    std::string cipher(512, '\0');
    // 37 is odd, so the 512 steps produce each of the 256 byte values exactly twice, zeros
    // included.
    for (int i = 0; i < 512; ++i) cipher[i] = static_cast<char>((i * 37) & 0xFF);
    cipher[0] = '\0';  // a ciphertext may begin with a zero byte
    TraceRecorder trace;
    ASSERT_TRUE(WriteRegistryString("ZEVER_PWD", cipher));
    EXPECT_NE(trace.Text().find("Key not found - creating new key.\n"), std::string::npos);
    EXPECT_NE(trace.Text().find("Success writing to Registry.\n"), std::string::npos);

    std::string read = "untouched";
    ASSERT_TRUE(ReadRegistryString("ZEVER_PWD", read, 512));
    EXPECT_EQ(read, cipher);

    std::string missing = "untouched";
    EXPECT_FALSE(ReadRegistryString("ZEVER_URL", missing, 512));
    // A failed read must leave the caller's string as it was.
    EXPECT_EQ(missing, "untouched");
    EXPECT_NE(trace.Text().find("Error reading from Registry.\n"), std::string::npos);
}

TEST_F(StationIdentityTest, TextEntriesStoredWithTheirTerminatorReadAsText) {
    // The explicit length 10 keeps the final zero byte, which a plain literal would lose. The
    // record reader drops it, unlike ReadRegistryString, which returns zero bytes unchanged.
    ASSERT_TRUE(WriteRegistryString("SYSNAME", std::string("Old style\0", 10)));
    StationInfo info;
    ReadStationInfo(&info);
    EXPECT_EQ(info.Name, "Old style");
}

}  // namespace
