// Writing and reading a whole day file (86400 rows), against writing the
// same bytes with one fwrite and reading them with one fread. Targets: the
// write (format, temporary file, fsync, rename) and the read each under
// 40 ms, and within 3 times one fwrite (the read also against one fread) of
// the same bytes. The real write must fsync, so it is also compared with
// fwrite + fsync. Times are wall-clock: an fsync waits without using the CPU.

#include "records/DayFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct DayFixture {
    DayFixture() {
        folder = fs::temp_directory_path() / ("bench_dayfile_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        day = MakeDayBuffer();
        for (int s = 0; s < kSecondsPerDay; ++s) {
            (*day)[static_cast<std::size_t>(s)] =
                HistoryRecord{41.27f + static_cast<float>(s % 300) * 0.01f, 0.512f, 71.4f, 38.0f, 312.5f, s % 64,
                              12.345678f + static_cast<float>(s % 11)};
        }
        header.Date = 1714600000;
        header.StationID = 1;
        header.StationName = "Bench";
        header.OtherDescription = "OTHER";
        path = folder / "Station_1_Date_2024_05_02.csv";
        WriteDayFile(path, header, *day);
        bytes = FormatDayFile(header, *day);
    }
    ~DayFixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    fs::path folder;
    std::unique_ptr<HistoryDayBuffer> day;
    DayFileHeader header;
    fs::path path;
    std::string bytes;
};

DayFixture& Fixture() {
    static DayFixture fixture;
    return fixture;
}

// Milliseconds of wall-clock time, and besides mean and median the least of
// the repetitions (--benchmark_repetitions=N), the steadiest figure on a
// busy machine.
void Timed(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    });
}

// The floor: the bytes with one fwrite, with or without fsync before the
// close. The file of the last round is removed first, as the day file's
// rename removes the old day file; truncating it in place instead would make
// ext4 start writing it out at the close (auto_da_alloc) and flatter the
// ratios with a slower floor.
bool WriteWithOneFwrite(const fs::path& path, const std::string& bytes, bool fsync) {
    std::remove(path.c_str());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (fsync) ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && ok;
    return std::fclose(file) == 0 && ok;
}

void BM_FormatDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(FormatDayFile(f.header, *f.day));
}
BENCHMARK(BM_FormatDayFile)->Apply(Timed);

// Format, write to a temporary file, flush to disk and rename.
void BM_WriteDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    for (auto _ : state) {
        if (!WriteDayFile(f.path, f.header, *f.day)) state.SkipWithError("the day file was not written");
    }
}
BENCHMARK(BM_WriteDayFile)->Apply(Timed);

void BM_ReadDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    auto buffer = MakeDayBuffer();
    for (auto _ : state) {
        if (!ReadHistoryDataFile(f.path, *buffer).Ok) state.SkipWithError("the day file was not read");
    }
}
BENCHMARK(BM_ReadDayFile)->Apply(Timed);

// The read on the calling thread alone, as on a single processor.
void BM_ReadDayFileOneThread(benchmark::State& state) {
    DayFixture& f = Fixture();
    auto buffer = MakeDayBuffer();
    for (auto _ : state) {
        if (!ReadHistoryDataFileInParts(f.path, *buffer, 0, kSecondsPerDay - 1, 1).Ok) {
            state.SkipWithError("the day file was not read");
        }
    }
}
BENCHMARK(BM_ReadDayFileOneThread)->Apply(Timed);

// The floor of a read: the file's bytes with one fread into memory of their
// own, as any reader of a whole file needs.
bool ReadWithOneFread(const fs::path& path, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string bytes(size, '\0');
    const bool ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    benchmark::DoNotOptimize(bytes.data());
    return std::fclose(file) == 0 && ok;
}

void BM_OneFread(benchmark::State& state) {
    DayFixture& f = Fixture();
    for (auto _ : state) {
        if (!ReadWithOneFread(f.path, f.bytes.size())) state.SkipWithError("fread failed");
    }
}
BENCHMARK(BM_OneFread)->Apply(Timed);

// Argument 0: one fwrite; 1: one fwrite and fsync.
void BM_OneFwrite(benchmark::State& state) {
    DayFixture& f = Fixture();
    const bool fsync = state.range(0) != 0;
    const fs::path plain = f.folder / (fsync ? "synced.csv" : "plain.csv");
    for (auto _ : state) {
        if (!WriteWithOneFwrite(plain, f.bytes, fsync)) state.SkipWithError("fwrite failed");
    }
}
BENCHMARK(BM_OneFwrite)->Arg(0)->Arg(1)->Apply(Timed);

// The targets' ratios. Each iteration runs the write, the read and the
// three floors back to back, so a busy machine slows all alike; the counters
// are milliseconds per iteration and the ratios of the totals.
void BM_DayFileAgainstFwrite(benchmark::State& state) {
    DayFixture& f = Fixture();
    // Each floor has its own file, as in BM_OneFwrite.
    const fs::path plain = f.folder / "plain.csv";
    const fs::path synced = f.folder / "synced.csv";
    auto buffer = MakeDayBuffer();
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> write{}, read{}, fwrite{}, fwriteFsync{}, fread{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool written = WriteDayFile(f.path, f.header, *f.day);
        const auto t1 = Clock::now();
        const bool readBack = ReadHistoryDataFile(f.path, *buffer).Ok;
        const auto t2 = Clock::now();
        const bool floor = WriteWithOneFwrite(plain, f.bytes, false);
        const auto t3 = Clock::now();
        const bool floorSynced = WriteWithOneFwrite(synced, f.bytes, true);
        const auto t4 = Clock::now();
        const bool floorRead = ReadWithOneFread(f.path, f.bytes.size());
        const auto t5 = Clock::now();
        if (!(written && readBack && floor && floorSynced && floorRead)) {
            state.SkipWithError("a write or a read failed");
        }
        fread += t5 - t4;
        write += t1 - t0;
        read += t2 - t1;
        fwrite += t3 - t2;
        fwriteFsync += t4 - t3;
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["write_ms"] = benchmark::Counter(write.count(), perIteration);
    state.counters["read_ms"] = benchmark::Counter(read.count(), perIteration);
    state.counters["fwrite_ms"] = benchmark::Counter(fwrite.count(), perIteration);
    state.counters["fwrite_fsync_ms"] = benchmark::Counter(fwriteFsync.count(), perIteration);
    state.counters["write_x_fwrite"] = write / fwrite;
    state.counters["write_x_fwrite_fsync"] = write / fwriteFsync;
    state.counters["fread_ms"] = benchmark::Counter(fread.count(), perIteration);
    state.counters["read_x_fwrite"] = read / fwrite;
    state.counters["read_x_fread"] = read / fread;
}
BENCHMARK(BM_DayFileAgainstFwrite)->Apply(Timed);

}  // namespace
