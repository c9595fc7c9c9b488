// One live redraw of a spectrum plot: a 65536-point spectrum (131072-point
// FFT at 192 kHz) drawn with a plot area of 1920 x 540, on the linear and on
// the logarithmic frequency axis. The redraw builds the trace polyline from
// the analyser and paints the plot into its backing bitmap over the picture
// of its axes, as every RefreshData does while monitoring, and shows what it
// drew again on the display.
// Target: at most 5 ms a redraw. Also given as a ratio to clearing and
// copying one 1920 x 540 frame in the same run. Needs an X display (Xvfb).

#include "bench/windows/PlotBenchSupport.h"
#include "framecore/MainFrameState.h"
#include "plotwindows/SpectrumPlot.h"
#include "tests/plots/SpectrumFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <wx/frame.h>

namespace {

void BM_SpectrumRedraw(benchmark::State& state, int freqScale) {
    if (!vantorel::bench::StartToolkit()) {
        state.SkipWithError("no X display");
        return;
    }
    vantorel::test::TestSpectrum spectrum({.fftSize = 131072, .rate = 192000, .ampScale = 1});
    spectrum.AnalyseTone(25000.0, 10000.0);
    ProcessingSettings processing = spectrum.Processing();
    ScalingSettings scaling = spectrum.Scaling();
    scaling.FreqScaleType = static_cast<std::int16_t>(freqScale);
    MarkerTable markers;
    MainFrameState defaults;
    SpectrumPlotOptions options = defaults.m_SpectrumOptions[0];
    options.StartFreq = 0.0f;
    options.StopFreq = 96000.0f;
    options.IntervalFlag = 0;
    // The plot area 1920 x 540 inside the plot's margins (overlay controls
    // and power meter shown).
    const wxSize client(1920 + 62 + 40 + 64 + 66, 540 + 90 + 33);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), client);
    frame->SetClientSize(client);
    auto* plot = new TTessalPlot();
    plot->Create("Spectrum", 0, wxRect(wxPoint(0, 0), client), &processing, &scaling, &markers, &options,
                 &spectrum.Data(), nullptr, 0, frame);
    frame->Show();
    wxTheApp->Yield(true);
    plot->RefreshData(0.0f);
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        plot->RefreshData(0.0f);
        // The parts drawn again shown on the display as well, so that a
        // redraw cannot leave its cost to a later paint.
        plot->Update();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        benchmark::DoNotOptimize(plot->GetTracePoints(1).size());
    }
    const PixelRect area = plot->GetAreaRect(1);
    state.counters["plot_width"] = area.Width();
    state.counters["plot_height"] = area.Height();
    vantorel::bench::ReportAgainstFrame(state, total, state.iterations(), 1920, 540);
    frame->Destroy();
    wxTheApp->Yield(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_SpectrumRedraw, LinearFrequency, 0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_SpectrumRedraw, LogFrequency, 1)->Unit(benchmark::kMillisecond)->UseRealTime();
