#pragma once
// The shared folder that stations copy their day files to, as the Station
// Viewer sees it: the header of one day file, read without reading the day,
// and the scan that makes one entry per station found in the folder.
//
// Every file in the folder is outside input: only regular files are opened
// (never a FIFO or a device, which could block the opening thread), a file
// larger than any day file can be is refused, and only the head of a file,
// up to its "[EndHeader]" line, is read.

#include "platform/FileWorker.h"
#include "platform/Files.h"
#include "records/DayFile.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The header of one day file as the station list and the report set-up keep
// it. Keys missing from the file take the defaults below.
struct StationFileHeader {
    std::int32_t SystemID = 0;          // "SystemID", default 0
    std::string SystemName = kUnknownStationName;  // "SystemName", at most 79 characters
    std::int32_t FileVersion = 0;        // "FileVersion", default 0
    std::int32_t Year = 2000;            // from "Date" ("yyyy_mm_dd")
    std::int32_t Month = 1;
    std::int32_t Day = 1;

    bool operator==(const StationFileHeader&) const = default;
};

// The side panel calls its entries so.
using StationEntry = StationFileHeader;

// A day file larger than this is no day file of ours: a day of the largest
// values the writer can produce stays well below it.
inline constexpr std::uintmax_t kMaxStationFileBytes = 64u * 1024u * 1024u;

// The date of a header "Date" text. Exactly 10 characters ("2026_03_01")
// give the year from characters 1-4 (outside 2000..3000: 2000), the month
// from 6-7 (outside 1..12: 1) and the day from 9-10 (outside 1..31: 1); any
// other text gives 1 January 2000.
void ParseHeaderDate(std::string_view text, std::int32_t& year, std::int32_t& month, std::int32_t& day);

// Reads the [Header] keys SystemID, SystemName, FileVersion and Date of a
// day file, with the profile functions' rules (names without letter case,
// values trimmed and unquoted, the first section of the name only), from the
// head of the file only. trimCommas removes the trailing commas that a
// spreadsheet adds when it saves the file again (names longer than 2
// characters). None when the path is not a regular file, is larger than
// kMaxStationFileBytes or cannot be read.
std::optional<StationFileHeader> ReadStationFileHeader(const std::filesystem::path& path, bool trimCommas = true);

// The [Header] SystemName of a day file as it stands ("Unknown" when the key
// or the file is missing), at most 79 characters.
std::string ReadStationName(const std::filesystem::path& path);

// Whether a file name matches the day-file pattern "S*.csv" (letter case
// ignored, as the platform that named the files did).
bool IsStationFileName(std::string_view name);

// What tells one version of a file from another: a file replaced by a copy
// renamed over it has another inode, a rewritten one another size or time.
using StationFileIdentity = platform::FileIdentity;

// The headers that a scan of a folder read, by file name, so that the next
// scan of that folder reads only files that are new or have changed. A
// station's past days do not change, so a scan again reads little more than
// the stations' files of today. One scan at a time.
struct StationScanCache {
    struct Entry {
        StationFileIdentity Identity;
        std::optional<StationFileHeader> Header;  // none: not readable as a day file
    };
    std::filesystem::path Folder;
    std::unordered_map<std::string, Entry> Files;
};

// The station scan: one entry per station ID other than 0 found in the day
// files of the folder, with the name, version and date of its newest file
// (by the header's date; among files of the same newest date the first in
// name order). Entries come in the order of their files' names. An empty or
// unreadable folder, or one with more than 999999 day files, gives none.
// progress, when given, is told the percentage of files read (0..100).
// cache, when given, holds what earlier scans of the folder read and gets
// what this one saw. Traces each file and the time taken. Safe on any
// thread for different caches.
std::vector<StationFileHeader> ReadHistoryFileHeaderInfo(const std::filesystem::path& folder,
                                                         const std::function<void(int percent)>& progress = {},
                                                         StationScanCache* cache = nullptr);

// A station scan that may run on any thread: it works on its own copy of
// what the scans before it read, and hands that back with the stations.
struct StationScan {
    std::vector<StationFileHeader> Stations;
    StationScanCache Cache;
};
StationScan ScanStationFolder(const std::filesystem::path& folder, StationScanCache cache,
                              const std::function<void(int percent)>& progress = {});

// The station list's sort orders, both ascending: by ID as numbers, and by
// name byte by byte (8-bit codes, letter case counts).
bool StationIDLess(const StationFileHeader& a, const StationFileHeader& b);
bool StationNameLess(const StationFileHeader& a, const StationFileHeader& b);

// --- waiting on the shared folder ---
// A folder on a network mount that stopped answering holds a look at it in
// the kernel. Work whose caller can go on later runs on a worker and hands
// its result back (platform::LatestFileWork); work whose caller needs the
// answer first waits for it a bounded time only, through this.

inline constexpr const char* kSharedFolderSilentText = "The shared folder \"%s\" does not answer.";

// How long WaitForSharedFolder waits: 3 s; tests set it.
std::chrono::milliseconds SharedFolderWait();
void SetSharedFolderWait(std::chrono::milliseconds wait);

// Tells the user that folder did not answer (kSharedFolderSilentText,
// caption "Vantorel").
void ShowSharedFolderSilent(const std::filesystem::path& folder);

// Runs work (by value: it must not touch its caller's data) on a worker and
// waits up to SharedFolderWait for its result. When none came by then the
// work is given up, the user is told that folder does not answer, and the
// result is none.
template <class Result, class Work>
std::optional<Result> WaitForSharedFolder(const std::filesystem::path& folder, Work work) {
    platform::FileWorker worker(SharedFolderWait());
    std::optional<Result> result = worker.RunAndWait<Result>(std::move(work));
    if (!result) ShowSharedFolderSilent(folder);
    return result;
}
