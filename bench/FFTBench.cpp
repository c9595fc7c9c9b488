// The real FFT of one frame, ours beside FFTW3 and KissFFT, for every size
// from 1024 to 65536. Each case transforms the same white-noise frame; the
// copy of the frame into the work buffer is part of every case alike.
//
// The cases run with random interleaving over repeated runs (unless told
// otherwise on the command line), so that a loaded machine slows them alike,
// and the end of the report gives, per size, the median processor time of
// ours and of KissFFT as multiples of FFTW's from the same run.

#include "engine/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<float> NoiseFrame(std::size_t n) {
    std::mt19937 gen(12345);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x) v = dist(gen);
    return x;
}

void TFFTCase(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    const std::vector<float> frame = NoiseFrame(n);
    std::vector<float> data(n);
    const TFFT fft(n);
    for (auto _ : state) {
        std::copy(frame.begin(), frame.end(), data.begin());
        fft.Forward(data.data());
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}

void FFTWCase(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<float> frame = NoiseFrame(static_cast<std::size_t>(n));
    float* in = fftwf_alloc_real(static_cast<std::size_t>(n));
    fftwf_complex* out = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(n, in, out, FFTW_MEASURE);
    for (auto _ : state) {
        std::copy(frame.begin(), frame.end(), in);
        fftwf_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

void KissFFTCase(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    const std::vector<float> frame = NoiseFrame(static_cast<std::size_t>(n));
    std::vector<float> in(static_cast<std::size_t>(n));
    std::vector<kiss_fft_cpx> out(static_cast<std::size_t>(n / 2 + 1));
    kiss_fftr_cfg cfg = kiss_fftr_alloc(n, 0, nullptr, nullptr);
    for (auto _ : state) {
        std::copy(frame.begin(), frame.end(), in.begin());
        kiss_fftr(cfg, in.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(cfg);
}

constexpr std::int64_t kSizes[] = {1024, 2048, 4096, 8192, 16384, 32768, 65536};

void Sizes(benchmark::internal::Benchmark* b) {
    for (std::int64_t n : kSizes) b->Arg(n);
}

// The console report, then per size each transform's median (or single run)
// over FFTW's, in processor time: on a shared machine the wall time of a
// case also holds the time other programs took.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // "TFFT/1024" and the like.
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                m_medians[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Iteration && !m_medians.count(name)) {
                m_single[name] = run.GetAdjustedCPUTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto timeOf = [this](const std::string& name) {
            const auto median = m_medians.find(name);
            if (median != m_medians.end()) return median->second;
            const auto single = m_single.find(name);
            return single != m_single.end() ? single->second : 0.0;
        };
        std::printf("\nMedians of processor time as multiples of FFTW's at the same size:\n");
        std::printf("  %7s %8s %8s\n", "N", "TFFT", "KissFFT");
        for (const std::int64_t n : kSizes) {
            const std::string size = std::to_string(n);
            const double floor = timeOf("FFTW/" + size);
            if (!(floor > 0.0)) continue;
            std::printf("  %7s", size.c_str());
            for (const char* name : {"TFFT/", "KissFFT/"}) {
                const double t = timeOf(name + size);
                if (t > 0.0) {
                    std::printf(" %8.2f", t / floor);
                } else {
                    std::printf(" %8s", "-");
                }
            }
            std::printf("\n");
        }
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_single;
};

}  // namespace

BENCHMARK(TFFTCase)->Name("TFFT")->Apply(Sizes);
BENCHMARK(FFTWCase)->Name("FFTW")->Apply(Sizes);
BENCHMARK(KissFFTCase)->Name("KissFFT")->Apply(Sizes);

int main(int argc, char** argv) {
    // Interleaved repetitions unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    auto given = [&](const char* flag) {
        return std::any_of(arguments.begin(), arguments.end(),
                           [flag](const char* a) { return std::strncmp(a, flag, std::strlen(flag)) == 0; });
    };
    char interleave[] = "--benchmark_enable_random_interleaving=true";
    char repetitions[] = "--benchmark_repetitions=12";
    if (!given("--benchmark_enable_random_interleaving")) arguments.push_back(interleave);
    if (!given("--benchmark_repetitions")) arguments.push_back(repetitions);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
