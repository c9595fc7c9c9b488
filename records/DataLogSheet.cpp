/*
 * Holds the rules behind the data logging pages: which channels get a page, its title and item
 * list, the prefix and defaults to show, and the storing of an edited page into its
 * DataLogChannel. Item codes link these steps, since the code paired with a list label is also the
 * index of its flag in DataItem. No state is kept here; changes go only into the settings passed
 * in.
 */
#include "records/DataLogSheet.h"

#include "records/ActivityDialogs.h"
#include "records/DataLogger.h"

std::vector<int> DataLogSheetChannels(int channelProcessing) {
    std::vector<int> channels;
    for (int c = 0; c < 2; ++c) {
        if (IsDataLogChannelAvailable(channelProcessing, c)) channels.push_back(c);
    }
    return channels;
}

std::string DataLogPageTitle(int channel, std::int32_t microphoneRefUnits) {
    if (channel == 1) return "Accelerometer";
    return microphoneRefUnits == 10 ? "Hydrophone" : "Microphone";
}

std::vector<DataLogListEntry> DataLogListEntries(int channel) {
    std::vector<DataLogListEntry> entries{{"Peak Frequency", DataLogPeakFrequency}};
    if (channel == 0) {
        entries.push_back({"Peak Sound Level", DataLogPeakLevel});
        entries.push_back({"Average Sound Level (same as NOISE plot)", DataLogAvgLevel});
        entries.push_back({"Average Sound Level (A weighted)", DataLogAvgLevelA});
        entries.push_back({"Average Sound Level (B weighted)", DataLogAvgLevelB});
        entries.push_back({"Average Sound Level (C weighted)", DataLogAvgLevelC});
    } else {
        // The code that means peak sound level on channel 0 means acceleration here, so a DataItem
        // flag can only be read together with its channel.
        entries.push_back({"Acceleration Level (same as VIBRATION plot)", DataLogPeakLevel});
        entries.push_back({"Velocity Level (same as VIBRATION plot)", DataLogVelocity});
    }
    entries.push_back({"Temperature (F)", DataLogTemperatureF});
    entries.push_back({"Temperature (C)", DataLogTemperatureC});
    entries.push_back({"Relative Humidity (%)", DataLogHumidity});
    entries.push_back({"Light (Lux)", DataLogLight});
    return entries;
}

// A stored prefix is returned uncut; only the fallback to the channel name is shortened, and it is
// not written back.
std::string DataLogPrefixOnOpening(const DataLogChannel& channel, std::string_view channelName) {
    if (!channel.LogFileName.empty()) return channel.LogFileName;
    return CutText(channelName, kChannelNamePrefixChars);
}

void ApplyDataLogDefaults(int channel, DataLogChannel& settings, std::string_view channelName) {
    settings.DataItem.fill(0);
    settings.LogFileName = CutText(channelName, kChannelNamePrefixChars);
    settings.Enable = 1;
    settings.DataItem[DataLogPeakFrequency] = 1;
    if (channel == 0) {
        settings.DataItem[DataLogAvgLevel] = 1;
    } else {
        settings.DataItem[DataLogPeakLevel] = 1;
        settings.DataItem[DataLogVelocity] = 1;
    }
}

// Writes as it checks, so a refusal leaves changes behind: an empty prefix is refused even on a
// disabled channel, with Enable and LogFileName already replaced but the old item flags kept.
std::optional<const char*> StoreDataLogPage(const DataLogPageFields& fields, DataLogChannel& settings) {
    settings.Enable = fields.Enable ? 1 : 0;
    settings.LogFileName = CutText(fields.Prefix, kDataLogPrefixChars);
    if (settings.LogFileName.empty()) return kNoFilenameText;
    settings.DataItem.fill(0);
    for (int code : fields.CheckedCodes) {
        if (code >= 0 && code < kDataLogItems) settings.DataItem[code] = 1;
    }
    if (settings.Enable && fields.CheckedCodes.empty()) return kNoDataItemText;
    return std::nullopt;
}
