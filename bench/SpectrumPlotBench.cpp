// One live redraw of a spectrum plot: a 65536-point spectrum (131072-point
// FFT at 192 kHz) drawn at 1920 x 540, on the linear and on the logarithmic
// frequency axis. The redraw builds the trace polyline from the analyser and
// paints the plot into its backing bitmap over the picture of its axes (as
// every RefreshData does). Measured beside a reference in the same run: one
// copy of a 1920 x 540 bitmap onto another. Needs an X display (Xvfb).

#include "app/MainFrameState.h"
#include "plots/SpectrumPlot.h"
#include "tests/plots/SpectrumFixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

namespace {

// The toolkit, started once on the display of DISPLAY for every benchmark
// of the program.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

struct Toolkit {
    Toolkit() {
        setenv("GDK_BACKEND", "x11", 1);
        if (wxTheApp != nullptr) return;
        wxApp::SetInstance(new BenchApp);
        int argc = 0;
        started = wxEntryStart(argc, static_cast<wxChar**>(nullptr)) && wxTheApp->CallOnInit();
    }
    bool started = false;
};

void SpectrumRedraw(benchmark::State& state, int freqScale) {
    static Toolkit toolkit;
    if (wxTheApp == nullptr) {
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
    // The plot area 1920 x 540 inside the plot's margins.
    const wxSize client(1920 + 62 + 40 + 64 + 66, 540 + 90 + 33);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), client);
    frame->SetClientSize(client);
    auto* plot = new TTessalPlot();
    plot->Create("Spectrum", 0, wxRect(wxPoint(0, 0), client), &processing, &scaling, &markers, &options,
                 &spectrum.Data(), nullptr, 0, frame);
    frame->Show();
    wxTheApp->Yield(true);
    plot->RefreshData(0.0f);
    for (auto _ : state) {
        plot->RefreshData(0.0f);
        benchmark::DoNotOptimize(plot->GetTracePoints(1).size());
    }
    state.counters["plot_width"] = plot->GetAreaRect(1).Width();
    frame->Destroy();
    wxTheApp->Yield(true);
}

void ReferenceBitmapCopy(benchmark::State& state) {
    static Toolkit toolkit;
    if (wxTheApp == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    wxBitmap source(1920, 540, 24), target(1920, 540, 24);
    for (auto _ : state) {
        wxMemoryDC from(source), to(target);
        to.Blit(0, 0, 1920, 540, &from, 0, 0);
    }
}

}  // namespace

BENCHMARK_CAPTURE(SpectrumRedraw, LinearFrequency, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SpectrumRedraw, LogFrequency, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferenceBitmapCopy)->Unit(benchmark::kMillisecond);
