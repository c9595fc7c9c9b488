// One monitoring block of one channel as the acquisition step runs it at
// 192 kHz with N = 65536: the live and the per-second analyser each take the
// block (window, FFT, averaging, peak hold), then the per-second readouts are
// read and the per-second analyser cleared. Beside it the floor of that work:
// the same two windows and transforms done with FFTW and nothing else.
//
// The cases run with random interleaving over repeated runs (unless told
// otherwise on the command line), so that a loaded machine slows them alike,
// and the end of the report gives each case's median as a multiple of the
// floor's median from the same run.

#include "bench/RatioSupport.h"
#include "engine/SpectralData.h"
#include "engine/Smoothing.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kRate = 192000;
constexpr std::int32_t kFFT = 65536;

ProcessingSettings MonitoringSettings() {
    ProcessingSettings p;
    p.Format = SampleFormat(kRate, 1, 3);
    p.FFTsize = kFFT;
    p.DecimationRatio = 1;
    p.SpanFactor = 1.0f;
    p.AverageType[0] = 0;
    p.AverageBlocks[0] = 4;
    p.SmoothingWindow[0] = TSmoothing::Hanning;
    return p;
}

ScalingSettings MonitoringScaling(std::int16_t ampScale, std::int16_t freqScale) {
    ScalingSettings s;
    s.AmpScaleType = ampScale;
    s.FreqScaleType = freqScale;
    s.OctaveNumber = 3;
    s.TotalPowerWeighting = 1;
    s.HistoryDataStartFreq = 20.0f;
    s.HistoryDataStopFreq = 90000.0f;
    return s;
}

std::vector<float> TestBlock() {
    // A tone over noise, in sample counts of a 24-bit format.
    std::mt19937 gen(7);
    std::normal_distribution<float> noise(0.0f, 20000.0f);
    std::vector<float> block(kFFT);
    for (std::int32_t i = 0; i < kFFT; ++i)
        block[static_cast<std::size_t>(i)] =
            static_cast<float>(2e6 * std::sin(2.0 * 3.14159265358979 * 1000.0 * i / kRate)) + noise(gen);
    return block;
}

void Analyse(SpectralData& a, const TSmoothing& window, const std::vector<float>& block) {
    a.SetFrameSamples(block.data(), static_cast<std::uint32_t>(block.size()));
    window.ApplyWindow(a.GetFrameBuffer());
    a.ComputeSpectrum();
    a.AddSpectrumFrame(0);
    a.UpdatePeakHold();
}

void MonitoringBlock(benchmark::State& state) {
    const ProcessingSettings settings = MonitoringSettings();
    const ScalingSettings liveScaling = MonitoringScaling(1, 0);
    const ScalingSettings secondScaling = MonitoringScaling(1, 1);
    SpectralData live(&settings, &liveScaling, 0, false);
    live.SetPeakHoldMode(2);
    SpectralData perSecond(&settings, &secondScaling, 0, false);
    perSecond.SetPeakHoldMode(4);
    perSecond.SetAveragingSpeed(4, 100000.0f);
    const TSmoothing window(kFFT, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    const std::vector<float> block = TestBlock();
    const int lo = static_cast<int>(perSecond.FrequencyToBin(secondScaling.HistoryDataStartFreq));
    const int hi = static_cast<int>(perSecond.FrequencyToBin(secondScaling.HistoryDataStopFreq));
    for (auto _ : state) {
        Analyse(live, window, block);
        Analyse(perSecond, window, block);
        float values[3];
        values[0] = perSecond.GetPeakHoldPeakFrequency(lo, hi);
        values[1] = perSecond.GetPeakHoldTotalPower(lo, hi, 0);
        values[2] = perSecond.GetCheckedMaxVelocityInRange(lo, hi);
        const std::array<float, 4> totals = perSecond.GetWeightedTotalPowers(lo, hi, 1);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(totals);
        perSecond.ClearAverages();
        perSecond.ClearPeakHold();
    }
}

// The same block into a linear average of 16 stored frames: every block
// stores its frame and sums all the stored ones.
void LinearAveragingBlock(benchmark::State& state) {
    ProcessingSettings settings = MonitoringSettings();
    settings.AverageType[0] = 1;
    settings.AverageBlocks[0] = 16;
    const ScalingSettings scaling = MonitoringScaling(1, 0);
    SpectralData a(&settings, &scaling, 0, false);
    const TSmoothing window(kFFT, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    const std::vector<float> block = TestBlock();
    for (auto _ : state) {
        Analyse(a, window, block);
        benchmark::DoNotOptimize(a.GetOverallLevel());
    }
}

// The floor: what any analyser must do for the block, the copy into the
// frame, the window and the real transform, once for each of the two
// analysers, with FFTW (single precision, FFTW_MEASURE).
void FFTWFloor(benchmark::State& state) {
    const TSmoothing window(kFFT, TSmoothing::Hanning, TSmoothing::AmplitudeCorrection);
    const std::vector<float> block = TestBlock();
    float* in = fftwf_alloc_real(kFFT);
    fftwf_complex* out = fftwf_alloc_complex(kFFT / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kFFT, in, out, FFTW_MEASURE);
    for (auto _ : state) {
        for (int analyser = 0; analyser < 2; ++analyser) {
            std::copy(block.begin(), block.end(), in);
            window.ApplyWindow(in);
            fftwf_execute(plan);
            benchmark::DoNotOptimize(out);
            benchmark::ClobberMemory();
        }
    }
    fftwf_destroy_plan(plan);
    fftwf_free(in);
    fftwf_free(out);
}

// The console report, then each case's time over the floor's.
class RatioReporter : public MedianReporter {
public:
    void Finalize() override {
        MedianReporter::Finalize();
        const double floor = TimeOf("FFTWFloor");
        if (!(floor > 0.0)) return;
        std::printf("\nMedians of processor time as multiples of the FFTW floor (%.1f us):\n", floor);
        for (const char* name : {"MonitoringBlock", "LinearAveragingBlock"}) {
            if (const double t = TimeOf(name); t > 0.0) std::printf("  %-22s %7.2f\n", name, t / floor);
        }
    }
};

}  // namespace

BENCHMARK(FFTWFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(MonitoringBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(LinearAveragingBlock)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    RatioReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
