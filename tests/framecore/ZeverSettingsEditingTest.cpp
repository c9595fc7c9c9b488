/*
 * Checks the path of the upload account from the dialog's fields to storage. The fields are
 * validated and copied into a settings record, a cancel compares that record with the saved one,
 * and OK passes it to the frame, which keeps it, writes the account enciphered to the registry and
 * rewrites the configuration file. The last test reads both stores back through their own loaders
 * and also searches the raw bytes for the password.
 */
#include "records/ZeverSettingsEditing.h"

#include "framecore/MainFrameState.h"
#include "framecore/StationIdentity.h"
#include "framecore/ZeverSettingsApply.h"
#include "platform/Clock.h"
#include "platform/Registry.h"
#include "records/ZeverAccount.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::MessageBoxResult;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::TempHome;

namespace {

// The checks run as URL, user name, password and end at the first failure, but fields that passed
// by then are already in the record. A password of seven characters is thus refused while the new
// URL and user name stay stored; one of eight is accepted.
TEST(ZeverAccountDialog, FieldsAreCheckedInOrderAndThoseThatPassedAreStored) {
    struct Case {
        // In the settings records below, the three leading numbers are the upload switch and the
        // dates; the fields read here leave them at 0.
        ZeverAccountFields fields;
        const char* message;  // null: accepted
        ZeverSettings stored;
    };
    const std::string seven = "1234567", eight = "12345678";
    const Case cases[] = {
        {{"", "user", eight}, kZeverEnterUrl, {0, 0, 0, "old.host", "old", "oldpassword"}},
        {{"zadurov.example.org", "", eight}, kZeverEnterUserName, {0, 0, 0, "zadurov.example.org", "old", "oldpassword"}},
        {{"zadurov.example.org", "user", seven}, kZeverPasswordTooShort,
         {0, 0, 0, "zadurov.example.org", "user", "oldpassword"}},
        {{"https://zadurov.example.org", "user", eight}, nullptr,  // kept as typed
         {0, 0, 0, "https://zadurov.example.org", "user", eight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.URL + "/" + c.fields.UserName + "/" + c.fields.Password);
        ZeverSettings settings{0, 0, 0, "old.host", "old", "oldpassword"};
        // The same record goes through twice, first silently and then with messages. The result
        // must be equal both times, since the flag decides about the message box and not about
        // what is stored.
        for (const bool show : {false, true}) {
            // Made anew for each pass, so that the count below covers one call.
            MessageBoxRecorder boxes;
            EXPECT_EQ(ReadZeverAccountFields(c.fields, settings, show), c.message == nullptr);
            EXPECT_EQ(settings, c.stored);
            // An assertion that ends the test, because the lines below index the first box.
            ASSERT_EQ(boxes.Shown().size(), show && c.message ? 1u : 0u);
            if (show && c.message) {
                EXPECT_EQ(boxes.Shown()[0].text, c.message);
                EXPECT_EQ(boxes.Shown()[0].caption, "Vantorel");
                EXPECT_EQ(boxes.Shown()[0].icon, platform::MessageBoxIcon::Error);
            }
        }
    }
    // An overlong URL is cut, not refused: 600 characters leave 511 in the record.
    ZeverSettings settings;
    ReadZeverAccountFields({std::string(600, 'u'), "user", eight}, settings, false);
    EXPECT_EQ(settings.URL.size(), 511u);
}

TEST(ZeverAccountDialog, CancelAsksOnlyWhenSomethingDiffers) {
    const ZeverSettings saved{1, 100, 200, "host", "user", "password"};
    {
        // The recorder would answer No, so a result of true shows that equal records are let go
        // without a question.
        MessageBoxRecorder boxes(MessageBoxResult::No);
        EXPECT_TRUE(ConfirmDiscardZeverChanges(saved, saved));
        EXPECT_TRUE(boxes.Shown().empty());
    }
    ZeverSettings edited = saved;
    // One differing field is enough, and it need not be one of the account's text fields.
    edited.startDate = 300;  // "Upload data for selected dates" stored new dates
    {
        MessageBoxRecorder boxes(MessageBoxResult::No);
        EXPECT_FALSE(ConfirmDiscardZeverChanges(edited, saved));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Are you sure you want to discard the changes?");
        EXPECT_EQ(boxes.Shown()[0].buttons, platform::MessageBoxButtons::YesNo);
    }
    MessageBoxRecorder boxes(MessageBoxResult::Yes);
    EXPECT_TRUE(ConfirmDiscardZeverChanges(edited, saved));
}

TEST(ZeverSettingsDialog, PickersShowAStoredDateOrToday) {
    // A stored date other than 0 is shown unchanged; 0 stands for no date and gives the current
    // time.
    EXPECT_EQ(ZeverPickerDate(1700000000), 1700000000);
    const std::int64_t now = platform::CurrentTime();
    // The clock is read before the call and may tick in between, hence the tolerance of five
    // seconds.
    EXPECT_NEAR(static_cast<double>(ZeverPickerDate(0)), static_cast<double>(now), 5.0);
}

TEST(ZeverSettingsDialog, OkStoresTheAccountEncipheredAndRewritesTheConfiguration) {
    // Declared first and so destroyed last, after the frame, the key and the registry store that
    // are used below.
    TempHome home;
    MainFrameState frame;
    frame.m_szConfigFile = home.Path() / "Vantorel.cfg";
    const ZeverSettings edited{1, 1700000000, 1700086400, "zadurov.example.org", "animal.care", "Pa55word!"};
    ASSERT_TRUE(ApplyZeverSettings(frame, edited));
    EXPECT_EQ(frame.m_Zever, edited);
    // The registry holds ciphertext that the installation's key reads back.
    const auto key = LoadOrCreateZeverCipherKey(*ZeverKeyFilePath());
    ASSERT_TRUE(key);
    const auto store = platform::RegistryStore::CurrentUser();
    ASSERT_TRUE(store);
    ZeverSettings loaded;
    LoadZeverAccount(*store, ProductRegistryKey(), *key, loaded);
    EXPECT_EQ(loaded.URL, edited.URL);
    EXPECT_EQ(loaded.Password, edited.Password);
    // Reads the store's file directly, past the loader, because the loader would decipher the
    // account and hide what is really on disk.
    const std::string registryBytes = vantorel::test::ReadBytes(store->File());
    EXPECT_EQ(registryBytes.find("Pa55word!"), std::string::npos);
    // A second, fresh frame, so that the values checked can only come from the file and not from
    // memory.
    MainFrameState reloaded;
    ASSERT_TRUE(reloaded.LoadConfiguration(frame.m_szConfigFile, false));
    EXPECT_EQ(reloaded.m_Zever.AutoUpload, 1);
    EXPECT_EQ(reloaded.m_Zever.startDate, 1700000000);
    // The configuration carries the switch and the dates but not the password. The search text is
    // shorter by the last character, so it would also find a password whose ending was written
    // differently.
    EXPECT_EQ(vantorel::test::ReadBytes(frame.m_szConfigFile).find("Pa55word"), std::string::npos);
}

}  // namespace
