// The Station Viewer on a facility's shared folder: the station scan of 100
// stations x 365 days (36,500 day files) and the opening of one station's
// day. Targets: the scan within 2 s on a local disk, one day opened within
// 50 ms. The scan is also set against two floors in the same run: listing
// the folder alone, and opening each file and reading its first 4 KB. A
// scan again (the report set-up scans at every opening) reads only the files
// that changed since the last scan.
//
// The files are written into a temporary folder: a real header, the column
// titles and a few rows, then made as long as a real day file without
// taking the disk space (a sparse file), since the scan reads only the head.
// The newest day of station 1 is a whole real day, for the opening.

#include "records/DayFile.h"
#include "records/StationFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kStations = 100;
constexpr int kDays = 365;
constexpr std::uintmax_t kDayFileBytes = 5'600'000;

struct ViewerFixture {
    ViewerFixture() {
        folder = fs::temp_directory_path() / ("bench_viewer_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        auto day = MakeDayBuffer();
        for (int s = 0; s < kSecondsPerDay; ++s) {
            (*day)[static_cast<std::size_t>(s)] =
                HistoryRecord{41.27f + static_cast<float>(s % 300) * 0.01f, 0.512f, 71.4f, 38.0f, 312.5f, s % 64,
                              12.345678f + static_cast<float>(s % 11)};
        }
        // 1 January 2025, noon, and the days after it.
        const std::int64_t first = 1735732800;
        DayFileHeader header;
        header.OtherDescription = "OTHER";
        for (int id = 1; id <= kStations; ++id) {
            header.Date = first;
            header.StationID = id;
            header.StationName = "Animal room " + std::to_string(id);
            // The header and the first rows of a day; each day's file gets
            // its own date in it.
            const std::string head = FormatDayFile(header, *day).substr(0, 4096);
            const std::size_t dateAt = head.find("Date=") + 5;
            for (int d = 0; d < kDays; ++d) {
                const std::int64_t date = AddCalendarDays(first, d);
                const fs::path path = MakeHistoryFileName(folder, id, date);
                if (id == 1 && d == kDays - 1) {
                    header.Date = date;
                    WriteDayFile(path, header, *day);
                    shownDay = path;
                    continue;
                }
                std::string text = head;
                const std::string name = path.filename().string();  // "Station_<id>_Date_<yyyy_mm_dd>.csv"
                text.replace(dateAt, 10, name.substr(name.size() - 14, 10));
                std::FILE* file = std::fopen(path.c_str(), "wb");
                if (file == nullptr) continue;
                std::fwrite(text.data(), 1, text.size(), file);
                std::fclose(file);
                fs::resize_file(path, kDayFileBytes);
            }
        }
    }
    ~ViewerFixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    fs::path shownDay;
};

ViewerFixture& Fixture() {
    static ViewerFixture fixture;
    return fixture;
}

void Timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

bool ScanIsRight(const std::vector<StationFileHeader>& stations) {
    if (stations.size() != kStations) return false;
    return std::all_of(stations.begin(), stations.end(), [](const StationFileHeader& s) {
        return s.Year == 2025 && s.Month == 12 && s.Day == 31;
    });
}

// The floor of listing: the folder's names, regular files only.
std::size_t ListFolder(const fs::path& folder) {
    std::size_t count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) ++count;
    }
    return count;
}

// The floor of reading: every file opened and its first 4 KB read.
std::size_t ReadEveryHead(const fs::path& folder) {
    std::size_t bytes = 0;
    char buffer[4096];
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) bytes += static_cast<std::size_t>(got);
        ::close(fd);
    }
    return bytes;
}

void BM_StationScan(benchmark::State& state) {
    ViewerFixture& f = Fixture();
    for (auto _ : state) {
        if (!ScanIsRight(ReadHistoryFileHeaderInfo(f.folder))) state.SkipWithError("the station list is wrong");
    }
}
BENCHMARK(BM_StationScan)->Apply(Timed);

// A scan again with what the last scan read: only the stat of each file.
void BM_StationRescan(benchmark::State& state) {
    ViewerFixture& f = Fixture();
    StationScanCache cache;
    ReadHistoryFileHeaderInfo(f.folder, {}, &cache);
    for (auto _ : state) {
        if (!ScanIsRight(ReadHistoryFileHeaderInfo(f.folder, {}, &cache))) {
            state.SkipWithError("the station list is wrong");
        }
    }
}
BENCHMARK(BM_StationRescan)->Apply(Timed);

void BM_OpenShownDay(benchmark::State& state) {
    ViewerFixture& f = Fixture();
    auto day = MakeDayBuffer();
    for (auto _ : state) {
        if (!ReadHistoryDataFile(f.shownDay, *day).Ok) state.SkipWithError("the day was not read");
    }
}
BENCHMARK(BM_OpenShownDay)->Apply(Timed);

// The scan and both floors back to back in each iteration; the counters are
// milliseconds per iteration and the ratios of the totals.
void BM_ScanAgainstFloors(benchmark::State& state) {
    ViewerFixture& f = Fixture();
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> scan{}, list{}, heads{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool right = ScanIsRight(ReadHistoryFileHeaderInfo(f.folder));
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ListFolder(f.folder));
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(ReadEveryHead(f.folder));
        const auto t3 = Clock::now();
        if (!right) state.SkipWithError("the station list is wrong");
        scan += t1 - t0;
        list += t2 - t1;
        heads += t3 - t2;
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["scan_ms"] = benchmark::Counter(scan.count(), perIteration);
    state.counters["list_ms"] = benchmark::Counter(list.count(), perIteration);
    state.counters["heads_ms"] = benchmark::Counter(heads.count(), perIteration);
    state.counters["scan_x_list"] = scan / list;
    state.counters["scan_x_heads"] = scan / heads;
}
BENCHMARK(BM_ScanAgainstFloors)->Apply(Timed);

}  // namespace
