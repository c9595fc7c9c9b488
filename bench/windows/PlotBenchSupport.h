#pragma once
// What the plot benchmarks share: the toolkit started once per program on the
// X display of DISPLAY, and the reference every plot figure is divided by
// (clearing one bitmap of the plot's size and copying it to another: the cost
// of that many pixels on this machine, measured in the same run).

#include <benchmark/benchmark.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>

namespace vantorel::bench {

// True when the toolkit runs (false without a display).
inline bool StartToolkit() {
    static const bool started = [] {
        if (wxTheApp != nullptr) return true;
        static int argc = 1;
        static char name[] = "bench_plots";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
    }();
    return started;
}

// The reference: one width x height frame cleared and copied, least of 20, in ms.
inline double ReferenceFrameMs(int width, int height) {
    wxBitmap a(width, height, 24);
    wxBitmap b(width, height, 24);
    double best = 1e9;
    for (int k = 0; k < 20; ++k) {
        const auto t0 = std::chrono::steady_clock::now();
        wxMemoryDC source(a);
        source.SetBackground(*wxBLACK_BRUSH);
        source.Clear();
        wxMemoryDC target(b);
        target.Blit(0, 0, width, height, &source, 0, 0);
        target.SelectObject(wxNullBitmap);
        source.SelectObject(wxNullBitmap);
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

// The counters of a plot figure: ms per round, the reference and their ratio.
inline void ReportAgainstFrame(benchmark::State& state, double totalMs, std::int64_t rounds, int width, int height) {
    const double each = rounds > 0 ? totalMs / static_cast<double>(rounds) : 0.0;
    const double reference = ReferenceFrameMs(width, height);
    state.counters["ms"] = each;
    state.counters["reference_ms"] = reference;
    state.counters["x_reference"] = reference > 0 ? each / reference : 0.0;
}

}  // namespace vantorel::bench
