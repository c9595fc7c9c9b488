// The real FFT of one frame, ours beside FFTW3 and KissFFT, for every size
// from 1024 to 65536. Each case transforms the same white-noise frame; the
// copy of the frame into the work buffer is part of every case alike.
//
// The cases run interleaved over repeated runs (RatioSupport.h), and the end
// of the report gives, per size, the median processor time of ours and of
// KissFFT as multiples of FFTW's from the same run.

#include "bench/RatioSupport.h"
#include "engine/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <kiss_fftr.h>

#include <cstdint>
#include <cstdio>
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

// The console report, then per size each transform's time over FFTW's.
class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        MedianReporter::Finalize();
        std::printf("\nMedians of processor time as multiples of FFTW's at the same size:\n");
        std::printf("  %7s %8s %8s\n", "N", "TFFT", "KissFFT");
        for (const std::int64_t n : kSizes) {
            const std::string size = std::to_string(n);
            const double floor = TimeOf("FFTW/" + size);
            if (!(floor > 0.0)) continue;
            std::printf("  %7s", size.c_str());
            for (const std::string name : {"TFFT/", "KissFFT/"}) {
                const double t = TimeOf(name + size);
                if (t > 0.0) {
                    std::printf(" %8.2f", t / floor);
                } else {
                    std::printf(" %8s", "-");
                }
            }
            std::printf("\n");
        }
    }
};

}  // namespace

BENCHMARK(TFFTCase)->Name("TFFT")->Apply(Sizes);
BENCHMARK(FFTWCase)->Name("FFTW")->Apply(Sizes);
BENCHMARK(KissFFTCase)->Name("KissFFT")->Apply(Sizes);

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
