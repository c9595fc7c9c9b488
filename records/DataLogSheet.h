#pragma once
// What the Advanced Data Logging sheet checks and stores, apart from its
// windows: which channels get a page, each page's title and list, its
// Defaults button and the checks of OK.

#include "records/DataLogSettings.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kDataLogSheetTitle = "Advanced Data Logging";
inline constexpr const char* kDataLogCaption = "Vantorel";
inline constexpr const char* kNoChannelsText = "No channels are enabled yet!";
inline constexpr const char* kNoFilenameText = "You must enter a filename.";
inline constexpr const char* kNoDataItemText = "You must select at least one data item.";
// Longest file name prefix, and longest channel name taken as one, in bytes.
inline constexpr std::size_t kDataLogPrefixChars = 259;
inline constexpr std::size_t kChannelNamePrefixChars = 40;

// The channels (0 microphone, 1 accelerometer) that get a page, in order,
// under the ChannelProcessing setting.
std::vector<int> DataLogSheetChannels(int channelProcessing);

// The tab of a channel's page: "Microphone" ("Hydrophone" when the microphone
// channel's calibration unit is 10, micropascal) or "Accelerometer".
std::string DataLogPageTitle(int channel, std::int32_t microphoneRefUnits);

// One entry of a page's list: its text and the item code it carries.
struct DataLogListEntry {
    const char* Text;
    int Code;
};
std::vector<DataLogListEntry> DataLogListEntries(int channel);

// The prefix a page shows on opening: the stored one, or while that is empty
// the channel's name (at most 40 bytes).
std::string DataLogPrefixOnOpening(const DataLogChannel& channel, std::string_view channelName);

// The Defaults button: every item cleared, the channel's name as prefix,
// logging on with Peak Frequency and Average Sound Level (channel 0) or Peak
// Frequency, Acceleration Level and Velocity Level (channel 1).
void ApplyDataLogDefaults(int channel, DataLogChannel& settings, std::string_view channelName);

// What a page holds when OK is pressed.
struct DataLogPageFields {
    bool Enable = false;
    std::string Prefix;
    std::vector<int> CheckedCodes;  // the item codes whose entries are checked
};
// Stores the page into settings (Enable, the prefix cut to 259 bytes, the
// item flags exactly as the list is checked) and returns the refusal to show
// with the error icon: kNoFilenameText for an empty prefix, kNoDataItemText
// for an enabled channel with nothing checked; none when the page passes.
std::optional<const char*> StoreDataLogPage(const DataLogPageFields& fields, DataLogChannel& settings);
