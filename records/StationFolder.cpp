#include "records/StationFolder.h"

#include "records/DayHistory.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "platform/Trace.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// A header is some twenty short lines; a file whose header end has not come
// within this much is not read further.
constexpr std::size_t kMaxHeadBytes = 64 * 1024;
constexpr std::size_t kMaxFilesInScan = 999999;

constexpr std::string_view kHeaderEnd = "[EndHeader]";

// The head of the file: up to and including the piece that holds the header
// end, at most kMaxHeadBytes. None when the file cannot be read.
std::optional<std::string> ReadHead(const fs::path& path, bool typeSeen, StationFileIdentity* identity) {
    return platform::ReadFileHead(path, kMaxStationFileBytes, kHeaderEnd, kMaxHeadBytes, typeSeen, identity);
}

}  // namespace

void ParseHeaderDate(std::string_view text, std::int32_t& year, std::int32_t& month, std::int32_t& day) {
    year = 2000;
    month = 1;
    day = 1;
    if (text.size() != 10) return;
    const std::int32_t y = platform::ParseInt32(text.substr(0, 4));
    const std::int32_t m = platform::ParseInt32(text.substr(5, 2));
    const std::int32_t d = platform::ParseInt32(text.substr(8, 2));
    if (y >= 2000 && y <= 3000) year = y;
    if (m >= 1 && m <= 12) month = m;
    if (d >= 1 && d <= 31) day = d;
}

namespace {

std::optional<StationFileHeader> ReadHeader(const fs::path& path, bool trimCommas, bool typeSeen,
                                            StationFileIdentity* identity) {
    const std::optional<std::string> head = ReadHead(path, typeSeen, identity);
    if (!head) return std::nullopt;
    const DayFileHeaderKeys keys(*head);
    StationFileHeader header;
    header.SystemID = platform::ParseInt32(keys.Get("Header", "SystemID", "0"));
    header.SystemName = keys.Get("Header", "SystemName", kUnknownStationName, kMaxStationNameChars);
    if (trimCommas && header.SystemName.size() > 2) {
        while (!header.SystemName.empty() && header.SystemName.back() == ',') header.SystemName.pop_back();
    }
    header.FileVersion = platform::ParseInt32(keys.Get("Header", "FileVersion", "0"));
    ParseHeaderDate(keys.Get("Header", "Date", "0"), header.Year, header.Month, header.Day);
    return header;
}

// The header of one file of a scan: the one an earlier scan read when the
// file is the same (previous may be null), else read now; seen gets it.
std::optional<StationFileHeader> ScanThroughCache(const fs::path& folder, const std::string& name,
                                                  const StationScanCache* previous, StationScanCache& seen) {
    const fs::path path = folder / name;
    const std::optional<StationFileIdentity> identity = platform::RegularFileIdentity(path, platform::Links::Refuse);
    if (!identity) return std::nullopt;
    if (previous != nullptr) {
        const auto at = previous->Files.find(name);
        if (at != previous->Files.end() && at->second.Identity == *identity) {
            seen.Files[name] = at->second;
            return at->second.Header;
        }
    }
    StationScanCache::Entry& entry = seen.Files[name];
    entry.Header = ReadHeader(path, true, true, &entry.Identity);
    return entry.Header;
}

}  // namespace

std::optional<StationFileHeader> ReadStationFileHeader(const fs::path& path, bool trimCommas) {
    return ReadHeader(path, trimCommas, false, nullptr);
}

std::string ReadStationName(const fs::path& path) {
    const std::optional<StationFileHeader> header = ReadStationFileHeader(path, false);
    return header ? header->SystemName : std::string(kUnknownStationName);
}

bool IsStationFileName(std::string_view name) {
    if (name.size() < 5 || (name.front() != 'S' && name.front() != 's')) return false;
    return platform::EqualsNoCase(name.substr(name.size() - 4), ".csv");
}

std::vector<StationFileHeader> ReadHistoryFileHeaderInfo(const fs::path& folder,
                                                         const std::function<void(int percent)>& progress,
                                                         StationScanCache* cache) {
    const std::int64_t started = platform::MonotonicMilliseconds();
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!IsStationFileName(name)) continue;
        // A FIFO, a device or a folder named like a day file is left alone.
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        names.push_back(std::move(name));
        if (names.size() > kMaxFilesInScan) break;
    }
    std::vector<StationFileHeader> stations;
    if (names.empty() || names.size() > kMaxFilesInScan) {
        platform::TraceF("ReadHistoryFileHeaderInfo() found %zu day files in %s\n", names.size(), folder.c_str());
        if (cache != nullptr) *cache = StationScanCache{folder, {}};
        return stations;
    }
    // The order in which the files are taken decides between files of one
    // station with the same newest date, and the order of the list: name
    // order, whatever order the file system lists them in.
    std::sort(names.begin(), names.end());

    // What this scan saw becomes the cache; files gone from the folder
    // leave it.
    StationScanCache seen{folder, {}};
    if (cache != nullptr) seen.Files.reserve(names.size());
    const bool useCache = cache != nullptr && cache->Folder == folder;
    struct Found {
        StationFileHeader header;
        std::int64_t day;
    };
    std::vector<Found> found;
    found.reserve(names.size());
    std::unordered_map<std::int32_t, std::size_t> newest;  // station ID -> index in found
    newest.reserve(1024);
    int lastPercent = -1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<StationFileHeader> header =
            cache != nullptr ? ScanThroughCache(folder, names[i], useCache ? cache : nullptr, seen)
                             : ReadHeader(folder / names[i], true, true, nullptr);
        const std::int32_t id = header ? header->SystemID : 0;
        platform::TraceF("%s, ID = %d\n", names[i].c_str(), id);
        if (header && id != 0) {
            found.push_back({*header, CivilDayNumber(header->Year, header->Month, header->Day)});
            const auto [at, inserted] = newest.try_emplace(id, found.size() - 1);
            if (!inserted && found.back().day > found[at->second].day) at->second = found.size() - 1;
        }
        const int percent = static_cast<int>((i + 1) * 100 / names.size());
        if (progress && percent != lastPercent) progress(percent);
        lastPercent = percent;
    }
    stations.reserve(newest.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        if (newest[found[i].header.SystemID] == i) stations.push_back(std::move(found[i].header));
    }
    if (cache != nullptr) *cache = std::move(seen);
    platform::TraceF("ReadHistoryFileHeaderInfo() execution time = %d\n",
                     static_cast<int>(platform::MonotonicMilliseconds() - started));
    return stations;
}

bool StationIDLess(const StationFileHeader& a, const StationFileHeader& b) { return a.SystemID < b.SystemID; }

bool StationNameLess(const StationFileHeader& a, const StationFileHeader& b) {
    // std::string compares its characters as unsigned bytes.
    return a.SystemName < b.SystemName;
}

StationScan ScanStationFolder(const fs::path& folder, StationScanCache cache,
                              const std::function<void(int percent)>& progress) {
    StationScan scan;
    scan.Stations = ReadHistoryFileHeaderInfo(folder, progress, &cache);
    scan.Cache = std::move(cache);
    return scan;
}

namespace {
std::atomic<std::int64_t> g_SharedFolderWaitMs{3000};
}  // namespace

std::chrono::milliseconds SharedFolderWait() { return std::chrono::milliseconds(g_SharedFolderWaitMs.load()); }

void SetSharedFolderWait(std::chrono::milliseconds wait) { g_SharedFolderWaitMs = wait.count(); }

void ShowSharedFolderSilent(const fs::path& folder) {
    platform::ShowMessageBox(platform::Format(kSharedFolderSilentText, folder.c_str()), "Vantorel",
                             platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Warning);
}
