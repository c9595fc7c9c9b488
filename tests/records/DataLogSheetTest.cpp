/*
 * Checks the logic behind the data log settings pages without opening a window: which channels get
 * a page, its title, the items it lists, its defaults, and what happens on OK. An item is known by
 * its code, which is both the number in the list entry and the index into the channel's DataItem
 * array. The tests therefore compare whole arrays, so that an item left set by mistake shows up.
 * Storing a page either returns a refusal text or writes the fields into the channel.
 */
#include "records/DataLogSheet.h"

#include "records/DataLogger.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(DataLogSheet, PagesFollowChannelProcessing) {
    // 0 and 1 both give channel 0 alone and 2 gives both channels; the values on either side of
    // that range give no page at all.
    EXPECT_EQ(DataLogSheetChannels(0), std::vector<int>{0});
    EXPECT_EQ(DataLogSheetChannels(1), std::vector<int>{0});
    EXPECT_EQ(DataLogSheetChannels(2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(DataLogSheetChannels(3).empty());
    EXPECT_TRUE(DataLogSheetChannels(-1).empty());
}

TEST(DataLogSheet, PageTitles) {
    EXPECT_EQ(DataLogPageTitle(0, 2), "Microphone");
    // The second argument changes the name of channel 0 only: with 10 it is a hydrophone, while
    // channel 1 is still the accelerometer.
    EXPECT_EQ(DataLogPageTitle(0, 10), "Hydrophone");
    EXPECT_EQ(DataLogPageTitle(1, 10), "Accelerometer");
}

TEST(DataLogSheet, EachChannelListsItsItemsInOrderAndEveryItemHasAColumn) {
    const std::vector<std::pair<std::string, int>> microphone{
        {"Peak Frequency", 0},
        {"Peak Sound Level", 1},
        {"Average Sound Level (same as NOISE plot)", 25},
        {"Average Sound Level (A weighted)", 26},
        {"Average Sound Level (B weighted)", 27},
        {"Average Sound Level (C weighted)", 28},
        {"Temperature (F)", 55},
        {"Temperature (C)", 56},
        {"Relative Humidity (%)", 57},
        {"Light (Lux)", 58}};
    const std::vector<std::pair<std::string, int>> accelerometer{
        {"Peak Frequency", 0},
        {"Acceleration Level (same as VIBRATION plot)", 1},
        {"Velocity Level (same as VIBRATION plot)", 59},
        {"Temperature (F)", 55},
        {"Temperature (C)", 56},
        {"Relative Humidity (%)", 57},
        {"Light (Lux)", 58}};
    for (int channel = 0; channel < 2; ++channel) {
        std::vector<std::pair<std::string, int>> entries;
        for (const DataLogListEntry& entry : DataLogListEntries(channel)) {
            entries.emplace_back(entry.Text, entry.Code);
            // A listed code without a column title could be ticked by the user but would add
            // nothing to the log file.
            EXPECT_TRUE(DataLogColumnTitle(channel, entry.Code)) << entry.Text;
        }
        EXPECT_EQ(entries, channel == 0 ? microphone : accelerometer);
    }
}

TEST(DataLogSheet, DefaultsSetTheChannelsItemsAndName) {
    DataLogChannel accelerometer;
    // Set before the defaults are applied, to show that they replace the user's selection and do
    // not add to it.
    accelerometer.DataItem[56] = 1;
    ApplyDataLogDefaults(1, accelerometer, "Accelerometer on the rack, left side of the room, shelf 3");
    EXPECT_EQ(accelerometer.Enable, 1);
    EXPECT_EQ(accelerometer.LogFileName, "Accelerometer on the rack, left side of ");  // 40 bytes
    std::array<std::uint8_t, kDataLogItems> expected{};
    expected[0] = expected[1] = expected[59] = 1;
    EXPECT_EQ(accelerometer.DataItem, expected);

    DataLogChannel microphone;
    ApplyDataLogDefaults(0, microphone, "Mic");
    expected.fill(0);
    expected[0] = expected[25] = 1;
    EXPECT_EQ(microphone.DataItem, expected);
    EXPECT_EQ(microphone.LogFileName, "Mic");
}

TEST(DataLogSheet, PrefixOnOpeningFallsBackToTheChannelName) {
    // A new channel has an empty LogFileName, which is what brings in the fallback.
    DataLogChannel channel;
    EXPECT_EQ(DataLogPrefixOnOpening(channel, "Microphone"), "Microphone");
    channel.LogFileName = "Room12";
    EXPECT_EQ(DataLogPrefixOnOpening(channel, "Microphone"), "Room12");
}

TEST(DataLogSheet, OkRefusesAnEmptyPrefixAndAnEnabledChannelWithoutItems) {
    DataLogChannel channel;
    channel.DataItem[2] = 1;  // not in the list: cleared by the store
    // The refusals are compared as texts: each file may hold its own copy of a literal, so two pointers to
    // equal texts need not be equal (they are not under the address sanitizer).
    const auto refusal = [&](const DataLogPageFields& fields) {
        const std::optional<const char*> text = StoreDataLogPage(fields, channel);
        return text ? std::optional<std::string>(*text) : std::nullopt;
    };
    // The first page has an item but no name, the second a name but no item, so each refusal can
    // have one cause only.
    EXPECT_EQ(refusal({true, "", {0}}), std::optional<std::string>(kNoFilenameText));
    EXPECT_EQ(refusal({true, "Mic", {}}), std::optional<std::string>(kNoDataItemText));
    EXPECT_EQ(StoreDataLogPage({false, "Mic", {}}, channel), std::nullopt) << "a disabled channel needs no item";
    EXPECT_EQ(StoreDataLogPage({true, "Mic", {0, 59}}, channel), std::nullopt);
    std::array<std::uint8_t, kDataLogItems> expected{};
    expected[0] = expected[59] = 1;
    // Item 2, set at the start, is gone: a successful store rebuilds the array from the page's
    // codes, here 0 and 59.
    EXPECT_EQ(channel.DataItem, expected);
    EXPECT_EQ(channel.Enable, 1);
    EXPECT_EQ(channel.LogFileName, "Mic");
    EXPECT_EQ(std::string(kNoFilenameText), "You must enter a filename.");
    EXPECT_EQ(std::string(kNoDataItemText), "You must select at least one data item.");
}

}  // namespace
