#pragma once
// Advanced data logging: which per-second values of each channel go into the
// channel's CSV file ([Logging], [LoggingOpts_0], [LoggingOpts_1]).

#include <array>
#include <cstdint>
#include <string>

inline constexpr int kDataLogItems = 60;

struct DataLogChannel {
    std::uint8_t Enable = 0;
    std::array<std::uint8_t, kDataLogItems> DataItem{};  // one flag per item code
    std::string LogFileName;                            // file name prefix, at most 259 characters
    std::uint8_t HeaderPending = 0;                     // the header is still to be written

    bool operator==(const DataLogChannel&) const = default;
};

struct DataLogSettings {
    std::uint8_t Active = 0;  // logging is on; no key
    std::int32_t FilenameFormat = 0;  // 1: prefix plus the opening time
    std::uint8_t OverwriteFlag = 0;
    std::uint8_t IncludeHeaderFlag = 0;
    std::uint8_t IncludeTimeStampFlag = 0;
    std::string LogViewerProgram;  // stored, never run; at most 259 characters
    std::int64_t StartTime = 0;    // when the current files were opened; no key
    std::array<DataLogChannel, 2> Channel{};

    bool operator==(const DataLogSettings&) const = default;
};
