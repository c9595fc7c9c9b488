// The six time-history plots of a whole day at 1920 x 1080: a full redraw of
// all six (tables, trace of 86400 seconds, statistics, the picture into each
// plot's bitmap) and what one new second costs (six plots, the store's
// RefreshData), shown and hidden (another view in front: the plots keep
// their statistics and draw nothing). Targets: full redraw at most 30 ms, a
// new second at most 1 ms shown and a small fraction of that hidden.
// Each is also given as a ratio to a reference measured in the same run:
// clearing a 1920 x 1080 bitmap and copying it to another, the cost of one
// frame's pixels on this machine. Needs an X display (Xvfb).

#include "bench/windows/PlotBenchSupport.h"
#include "engine/CalibrationRecord.h"
#include "plotwindows/SeriesPlot.h"

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

class BenchHost final : public SeriesPlotHost {
public:
    bool IsMonitoringRunning() const override { return running; }
    SeriesHeaderInputs GetHeaderInputs(const SeriesPlotOptions& top) override {
        SeriesHeaderInputs in = SeriesPlotHost::GetHeaderInputs(top);
        in.Running = running;
        in.StationID = 1;
        in.StationName = "Bench";
        in.ShownDate = "May 04, 2019";
        return in;
    }
    std::optional<std::string> FindActivityInWindow(std::int32_t, float, float) const override { return "CLEANING"; }
    bool running = false;
};

struct SixPlots {
    SixPlots() {
        vantorel::bench::StartToolkit();
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(1920, 1080));
        const int width = 1920 - 214;
        const int each = (1080 - 108) / 6;
        int y = 0;
        for (int i = 0; i < 6; ++i) {
            CalibrationRecord record;
            record.IsEnabled = 1;
            record.RefLevel = 1.0f;
            record.RefUnits = 4;
            record.CalRatio = 0.01f;
            series[i] = std::make_unique<SampleBuffer>(86400, SampleFormat(1, 1, 3), 1, 0);
            if (i != 5) series[i]->SetEngineeringUnits(record);
            for (int s = 0; s < 86400; ++s) {
                const double v = i == 5 ? ((s / 1800) % 7 == 3 ? 4 : 0) : 4000 + 1500 * std::sin(s / (300.0 + i * 41));
                series[i]->SetSampleValue(static_cast<std::uint32_t>(s), static_cast<std::int32_t>(v));
            }
            options[i].PlotTop = 100.0f;
            options[i].PlotBottom = 0.0f;
            options[i].ThresholdMax = 70.0f;
            options[i].ThresholdMin = 20.0f;
            options[i].EnableThresholds = 1;
            options[i].GridColor = 0x646464;
            options[i].LineColor = 0x3BCC9F;
            options[i].ShowToolbar = i == 0 ? 1 : 0;
            options[i].WindowEnd = 86400.0f;
            int height = i == 0 ? each + 70 : i == 5 ? 1080 - 5 * each - 70 : each;
            plots[i] = new TSeriesPlot();
            plots[i]->SetHost(&host);
            plots[i]->Create("Time History", 0, wxRect(214, y, width, height), &options[i], series[i].get(), nullptr,
                             nullptr, i, frame);
            plots[i]->SetSize(214, y, width, height);
            y += height;
        }
        // Plots draw only while they are on the screen.
        frame->Show();
        for (int k = 0; k < 200 && !plots[5]->IsShownOnScreen(); ++k) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }
    void ShowPlots(bool show) {
        for (TSeriesPlot* plot : plots) plot->Show(show);
        for (int k = 0; k < 200 && plots[5]->IsShownOnScreen() != show; ++k) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    }
    BenchHost host;
    wxFrame* frame = nullptr;
    std::array<std::unique_ptr<SampleBuffer>, 6> series;
    std::array<SeriesPlotOptions, 6> options;
    std::array<TSeriesPlot*, 6> plots{};
};

SixPlots& Fixture() {
    static SixPlots plots;
    return plots;
}

void Report(benchmark::State& state, double totalMs, std::int64_t rounds) {
    vantorel::bench::ReportAgainstFrame(state, totalMs, rounds, 1920, 1080);
}

void BM_FullRedrawOfSixPlots(benchmark::State& state) {
    SixPlots& f = Fixture();
    f.host.running = false;
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (TSeriesPlot* plot : f.plots) plot->Recalculate();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, total, state.iterations());
}
BENCHMARK(BM_FullRedrawOfSixPlots)->Unit(benchmark::kMillisecond)->UseRealTime();

// One new second on each of the six plots per round, timed.
double TimeNewSeconds(SixPlots& f, benchmark::State& state) {
    int second = 43200;
    double total = 0.0;
    for (auto _ : state) {
        for (auto& s : f.series) s->SetSampleValue(static_cast<std::uint32_t>(second), 4000 + second % 2000);
        const auto t0 = std::chrono::steady_clock::now();
        for (TSeriesPlot* plot : f.plots) plot->RefreshData(static_cast<float>(second));
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (++second > 86399) second = 43200;
    }
    return total;
}

void BM_OneNewSecondOnSixPlots(benchmark::State& state) {
    SixPlots& f = Fixture();
    f.host.running = true;
    for (TSeriesPlot* plot : f.plots) plot->Recalculate();
    const double total = TimeNewSeconds(f, state);
    Report(state, total, state.iterations());
}
BENCHMARK(BM_OneNewSecondOnSixPlots)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_OneNewSecondOnSixHiddenPlots(benchmark::State& state) {
    SixPlots& f = Fixture();
    f.host.running = true;
    for (TSeriesPlot* plot : f.plots) plot->Recalculate();
    f.ShowPlots(false);
    const double total = TimeNewSeconds(f, state);
    f.ShowPlots(true);
    Report(state, total, state.iterations());
}
BENCHMARK(BM_OneNewSecondOnSixHiddenPlots)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
