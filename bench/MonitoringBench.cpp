// One monitored second of the station at 192 kHz stereo with the frame's
// default processing chain (FFT 65536, the live and the per-second analyser
// of each channel): ten acquisition steps, each reading the newest block of
// the input ring and analysing it, and the record of the second with its
// readouts, its store in the day buffer and the alert decision. No drawing.
// The simulated DAQ fills the ring from its own thread, which is not counted
// (CPU time is the benchmark thread's). The reference is one 65536-point
// real FFT in the same run: the monitored second's CPU time over the
// reference's is its cost in FFTs, which holds from machine to machine.

#include "engine/FFT.h"
#include "framecore/WindowlessFrame.h"
#include "platform/Clock.h"
#include "platform/SimulatedHardware.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kFFT = 65536;

// The frame's work with no window, both channels, a microphone calibration
// in place.
class BenchFrame : public WindowlessFrame {
public:
    BenchFrame() : WindowlessFrame("/opt/vantorel/bin/Vantorel") {
        m_ProcessingSettings.Format.Set(192000, 2, 3);
        m_Calibration[0].PctFullScale = 0.05f;
        m_bAutostart = 0;
    }
};

// Wall time that the benchmark moves on by a tenth of a second a step (so
// that ten steps make one second of the day and its record). The monotonic
// count stands still: the input ring times its reads by it against the
// stamp of the newest buffer, so every step reads a whole newest block, as
// it does at the station's own pace, however fast the benchmark runs.
class SteppedWallClock final : public platform::Clock {
public:
    explicit SteppedWallClock(std::int64_t seconds) : m_wallMs(seconds * 1000) {}
    platform::WallTime Now() const override {
        const std::int64_t ms = m_wallMs.load();
        return platform::WallTime{ms / 1000, static_cast<int>(ms % 1000)};
    }
    std::int64_t MonotonicMilliseconds() const override { return 1000; }
    void Advance(std::int64_t ms) { m_wallMs += ms; }

private:
    std::atomic<std::int64_t> m_wallMs;
};

// The temporary home, removed with everything in it when the program ends
// (the frame writes its settings and day files there).
class TemporaryHome {
public:
    TemporaryHome() {
        char folder[] = "/tmp/vantorel-bench-XXXXXX";
        if (mkdtemp(folder) != nullptr) m_folder = folder;
    }
    ~TemporaryHome() {
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;
    const std::filesystem::path& Folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
};

// A home of its own for the station's files (and XDG folders inside it),
// and the simulated hardware.
void PrepareMachine() {
    static bool done = false;
    if (done) return;
    done = true;
    static TemporaryHome home;
    if (!home.Folder().empty()) {
        const std::filesystem::path& folder = home.Folder();
        setenv("HOME", folder.c_str(), 1);
        std::error_code ec;
        std::filesystem::create_directories(folder / "runtime", ec);
        std::filesystem::permissions(folder / "runtime", std::filesystem::perms::owner_all, ec);
        setenv("XDG_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder / ".cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / ".local/share").c_str(), 1);
    }
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
    setenv("VANTOREL_SIMULATED_HARDWARE", "1", 1);
    platform::ReloadSimulatedHardware();
}

void BM_MonitoredSecond(benchmark::State& state) {
    PrepareMachine();
    SteppedWallClock clock(platform::CurrentTime());
    platform::ScopedClock installed(clock);
    BenchFrame frame;
    if (!frame.StartInput()) {
        state.SkipWithError("the simulated DAQ could not be started");
        return;
    }
    // Until the ring holds a block behind the buffer being written (about
    // 0.7 s), as it does at the station after its first second.
    for (int i = 0; i < 200 && frame.m_PSoundIn->GetRingBufferFill() < static_cast<int>(2 * kFFT); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto _ : state) {
        for (int step = 0; step < 10; ++step) {
            clock.Advance(100);
            frame.AcquisitionStep();
        }
    }
    frame.StopInput();
    state.counters["steps"] = benchmark::Counter(static_cast<double>(frame.m_nUpdateCount));
}
BENCHMARK(BM_MonitoredSecond)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_ReferenceFFT(benchmark::State& state) {
    TFFT fft(kFFT);
    std::mt19937 gen(3);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> input(kFFT);
    for (float& x : input) x = noise(gen);
    std::vector<float> data(kFFT);
    for (auto _ : state) {
        data = input;
        fft.Forward(data.data());
        benchmark::DoNotOptimize(data.data());
    }
}
BENCHMARK(BM_ReferenceFFT)->Unit(benchmark::kMillisecond);

}  // namespace
