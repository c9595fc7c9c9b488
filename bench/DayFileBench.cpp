// Writing and reading a whole day file (86400 rows), against writing the
// same bytes with one fwrite.

#include "records/DayFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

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

void BM_FormatDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(FormatDayFile(f.header, *f.day));
}
BENCHMARK(BM_FormatDayFile)->Unit(benchmark::kMillisecond);

// Format, write to a temporary file, flush to disk and rename.
void BM_WriteDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(WriteDayFile(f.path, f.header, *f.day));
}
BENCHMARK(BM_WriteDayFile)->Unit(benchmark::kMillisecond);

void BM_ReadDayFile(benchmark::State& state) {
    DayFixture& f = Fixture();
    auto buffer = MakeDayBuffer();
    for (auto _ : state) benchmark::DoNotOptimize(ReadHistoryDataFile(f.path, *buffer).Ok);
}
BENCHMARK(BM_ReadDayFile)->Unit(benchmark::kMillisecond);

// The floor: the same bytes with one fwrite, without and with fsync.
void BM_OneFwrite(benchmark::State& state) {
    DayFixture& f = Fixture();
    const fs::path plain = f.folder / "plain.csv";
    for (auto _ : state) {
        std::FILE* file = std::fopen(plain.c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), file);
        if (state.range(0) != 0) {
            std::fflush(file);
            ::fsync(::fileno(file));
        }
        std::fclose(file);
    }
}
BENCHMARK(BM_OneFwrite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
