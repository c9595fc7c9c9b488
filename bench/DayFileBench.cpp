// Writing and reading a whole day file (86400 rows). The write (format,
// temporary file, fsync, rename) is compared with writing the same bytes
// with one fwrite; the read, on the calling thread, with reading them with
// one fread, cold (new memory, as a program's first read) and warm (the
// memory of the round before). The real write must fsync, so it is also
// compared with fwrite + fsync. Times are wall-clock: an fsync waits
// without using the CPU.

#include "records/DayFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <memory>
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

// The write's ratios. Each iteration runs the write and the two floors back
// to back, so a busy machine slows all alike; the counters are milliseconds
// per iteration and the ratios of the totals.
void BM_DayFileAgainstFwrite(benchmark::State& state) {
    DayFixture& f = Fixture();
    // Each floor has its own file, as in BM_OneFwrite.
    const fs::path plain = f.folder / "plain.csv";
    const fs::path synced = f.folder / "synced.csv";
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> write{}, fwrite{}, fwriteFsync{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool written = WriteDayFile(f.path, f.header, *f.day);
        const auto t1 = Clock::now();
        const bool floor = WriteWithOneFwrite(plain, f.bytes, false);
        const auto t2 = Clock::now();
        const bool floorSynced = WriteWithOneFwrite(synced, f.bytes, true);
        const auto t3 = Clock::now();
        if (!(written && floor && floorSynced)) state.SkipWithError("a write failed");
        write += t1 - t0;
        fwrite += t2 - t1;
        fwriteFsync += t3 - t2;
    }
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["write_ms"] = benchmark::Counter(write.count(), perIteration);
    state.counters["fwrite_ms"] = benchmark::Counter(fwrite.count(), perIteration);
    state.counters["fwrite_fsync_ms"] = benchmark::Counter(fwriteFsync.count(), perIteration);
    state.counters["write_x_fwrite"] = write / fwrite;
    state.counters["write_x_fwrite_fsync"] = write / fwriteFsync;
}
BENCHMARK(BM_DayFileAgainstFwrite)->Apply(Timed);

// --- the read ---

// Gives the memory that freed blocks hold back to the system, so that the
// next read's memory is new, as in a program's first read: its pages are
// mapped as the read first writes them.
void ForgetFreedMemory() { ::malloc_trim(0); }

// The floor of a read: the file's bytes with one fread into `to`, which has
// room for them.
bool ReadWithOneFread(const fs::path& path, char* to, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    const bool ok = std::fread(to, 1, size, file) == size;
    benchmark::DoNotOptimize(to);
    return std::fclose(file) == 0 && ok;
}

// The read into a day buffer the program has (cleared, as the frame clears
// its buffers once at the start), on the calling thread. Argument 0: cold,
// the read's own memory new at every round; 1: warm.
void BM_ReadDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    const bool cold = state.range(0) == 0;
    auto buffer = MakeDayBuffer();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ForgetFreedMemory();
            state.ResumeTiming();
        }
        if (!ReadHistoryDataFile(f.path, *buffer).Complete) state.SkipWithError("the day file was not read");
    }
}
BENCHMARK(BM_ReadDayFile)->ArgName("warm")->Arg(0)->Arg(1)->Apply(Timed);

// One fread of the same bytes. Argument 0: cold, into new memory at every
// round; 1: warm, into the memory of the round before.
void BM_OneFread(benchmark::State& state) {
    DayFixture& f = Fixture();
    const bool cold = state.range(0) == 0;
    auto kept = std::make_unique_for_overwrite<char[]>(f.bytes.size());
    std::fill_n(kept.get(), f.bytes.size(), '\0');
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            ForgetFreedMemory();
            state.ResumeTiming();
            const auto fresh = std::make_unique_for_overwrite<char[]>(f.bytes.size());
            if (!ReadWithOneFread(f.path, fresh.get(), f.bytes.size())) state.SkipWithError("fread failed");
        } else if (!ReadWithOneFread(f.path, kept.get(), f.bytes.size())) {
            state.SkipWithError("fread failed");
        }
    }
}
BENCHMARK(BM_OneFread)->ArgName("warm")->Arg(0)->Arg(1)->Apply(Timed);

double Median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The read against one fread, cold and warm: each iteration runs the four
// back to back, so a busy machine slows all alike. The counters are the
// medians over the iterations, in milliseconds, and the ratios of the
// medians.
void BM_ReadAgainstFread(benchmark::State& state) {
    DayFixture& f = Fixture();
    const std::size_t size = f.bytes.size();
    auto buffer = MakeDayBuffer();
    auto kept = std::make_unique_for_overwrite<char[]>(size);
    std::fill_n(kept.get(), size, '\0');
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    std::vector<double> readCold, freadCold, readWarm, freadWarm;
    for (auto _ : state) {
        state.PauseTiming();
        ForgetFreedMemory();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        bool ok = ReadHistoryDataFile(f.path, *buffer).Complete;
        const auto t1 = Clock::now();
        state.PauseTiming();
        ForgetFreedMemory();
        state.ResumeTiming();
        const auto t2 = Clock::now();
        {
            const auto fresh = std::make_unique_for_overwrite<char[]>(size);
            ok = ReadWithOneFread(f.path, fresh.get(), size) && ok;
        }
        const auto t3 = Clock::now();
        ok = ReadHistoryDataFile(f.path, *buffer).Complete && ok;
        const auto t4 = Clock::now();
        ok = ReadWithOneFread(f.path, kept.get(), size) && ok;
        const auto t5 = Clock::now();
        if (!ok) state.SkipWithError("a read failed");
        readCold.push_back(ms(t1 - t0));
        freadCold.push_back(ms(t3 - t2));
        readWarm.push_back(ms(t4 - t3));
        freadWarm.push_back(ms(t5 - t4));
    }
    if (readCold.empty()) return;
    state.counters["read_cold_ms"] = Median(readCold);
    state.counters["fread_cold_ms"] = Median(freadCold);
    state.counters["read_warm_ms"] = Median(readWarm);
    state.counters["fread_warm_ms"] = Median(freadWarm);
    state.counters["cold_x_fread"] = Median(readCold) / Median(freadCold);
    state.counters["warm_x_fread"] = Median(readWarm) / Median(freadWarm);
}
BENCHMARK(BM_ReadAgainstFread)->Iterations(200)->Apply(Timed);

}  // namespace
