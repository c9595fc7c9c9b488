// The spectrum plot as a window: a plot of known analysers at a fixed size
// (tables, polylines and pixels of its picture), its commands, edits,
// overlays, markers and text export; the overlay and marker dialogs; and the
// two plots of a running frame on the simulated DAQ's tone.

#include "framecore/FrameIds.h"
#include "app/MainFrame.h"
#include "plotwindows/DataView.h"
#include "plotwindows/LimitScroll.h"
#include "plotwindows/OverlayDialogs.h"
#include "plotwindows/SpectrumPlot.h"
#include "plots/SpectrumTextExport.h"
#include "platform/Text.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/plots/SpectrumFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/filedlg.h>
#include <wx/modalhook.h>
#include <wx/radiobut.h>
#include <wx/scrolbar.h>
#include <wx/textctrl.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vantorel::test::FrameHarness;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::ReadBytes;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;
using vantorel::test::TempFolder;
using vantorel::test::TestSpectrum;
using vantorel::test::WriteBytes;

namespace {

// A host of the test's own: folders in a temporary folder, the calls counted.
class TestHost : public SpectrumPlotHost {
public:
    explicit TestHost(std::filesystem::path temp) : m_temp(std::move(temp)) {}
    bool IsVelocityDisplay() const override { return velocity; }
    std::filesystem::path GetTempFolder() const override { return m_temp; }
    std::filesystem::path GetOverlayFolder() const override { return m_temp; }
    void SetOverlayFolder(const std::filesystem::path&) override {}
    void RestartRevertToActivityTimer() override { ++restarts; }
    void RelayoutUtilityWindows() override { ++relayouts; }
    void RunPlotOptions(int) override { ++options; }
    void PrintPlot(int) override { ++prints; }
    void ShowHelpTopic(int context) override { help = context; }

    bool velocity = false;
    int restarts = 0, relayouts = 0, options = 0, prints = 0, help = 0;

private:
    std::filesystem::path m_temp;
};

// Answers every modal dialog with answer(dialog) while it lives.
class DialogAnswer : public wxModalDialogHook {
public:
    explicit DialogAnswer(std::function<int(wxDialog*)> answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswer() override { Unregister(); }
    int seen = 0;

protected:
    int Enter(wxDialog* dialog) override {
        ++seen;
        return m_answer(dialog);
    }
    void Exit(wxDialog*) override {}

private:
    std::function<int(wxDialog*)> m_answer;
};

SpectrumPlotOptions DefaultOptions() {
    SpectrumPlotOptions o;
    o.PlotType = 0;
    o.ShowToolbar = o.GridXEnabled = o.GridYEnabled = 1;
    o.PlotTop = 0.0f;
    o.PlotRange = 100.0f;
    o.StartFreq = 100.0f;
    o.StopFreq = 20000.0f;
    o.LineColor = ColorRef(0, 200, 0);
    o.PeakColor = ColorRef(0, 0, 255);
    o.BackgroundColor = 0;
    o.GridColor = ColorRef(128, 128, 128);
    o.MarkerColor = ColorRef(255, 255, 255);
    o.ShowPowerMeter = 1;
    o.ShowOverlayControls = 1;
    o.OverlayLegendSize = 8;
    o.PeakHold = 0;
    o.GrabCursorFlag = 1;
    const COLORREF colours[7] = {255, 11447808, 15123199, 16711935, 15117998, 4227327, 16777215};
    for (int n = 0; n < 7; ++n) o.Overlays[static_cast<std::size_t>(n)].OverlayColor = colours[n];
    o.IncludeInAverage1.fill(1);
    o.IncludeInAverage2.fill(1);
    o.DifferenceIndex1_2 = o.DifferenceIndex2_2 = 1;
    return o;
}

// A plot of a 1024-point analyser at 48 kHz (dB, a tone in bin 64) in a
// window of its own.
struct PlotFixture {
    explicit PlotFixture(vantorel::test::SpectrumSetup setup = {.fftSize = 1024, .rate = 48000, .ampScale = 1},
                         bool twoTraces = false, wxSize size = wxSize(1200, 600))
        : spectrum(setup), second(setup), host(temp.Path()) {
        processing = spectrum.Processing();
        scaling = spectrum.Scaling();
        options = DefaultOptions();
        options.PeakHold = setup.peakHold;
        markers.MarkerFreq.fill(1000.0f);
        markers.LabelType.fill(2);
        spectrum.AnalyseTone(64 * 46.875, 10000.0);
        second.AnalyseTone(32 * 46.875, 3000.0);
        frame = new wxFrame(nullptr, wxID_ANY, "spectrum", wxPoint(0, 0), size);
        plot = new TTessalPlot();
        plot->SetHost(&host);
        plot->Create("Spectrum", 0, wxRect(wxPoint(0, 0), frame->GetClientSize()), &processing, &scaling, &markers,
                     &options, &spectrum.Data(), twoTraces ? &second.Data() : nullptr, 0, frame);
        frame->Show();
        PumpUntil([this] { return plot->IsShownOnScreen() && plot->GetSize() == frame->GetClientSize(); }, 3000);
    }
    ~PlotFixture() {
        frame->Destroy();
        PumpEvents(10);
    }
    // The picture as the plot draws it now.
    wxBitmap Picture() {
        plot->Recalculate();
        EXPECT_TRUE(plot->GetPlotBitmap().IsOk());
        return plot->GetPlotBitmap();
    }

    TempFolder temp;
    TestSpectrum spectrum;
    TestSpectrum second;
    TestHost host;
    ProcessingSettings processing;
    ScalingSettings scaling;
    SpectrumPlotOptions options;
    MarkerTable markers;
    wxFrame* frame = nullptr;
    TTessalPlot* plot = nullptr;
};

bool IsColour(const wxColour& c, COLORREF ref) {
    return c.IsOk() && c.Red() == (ref & 0xFF) && c.Green() == ((ref >> 8) & 0xFF) && c.Blue() == ((ref >> 16) & 0xFF);
}

// The topmost row of a column with the colour, or -1.
int TopOf(const wxBitmap& bitmap, int x, int top, int bottom, COLORREF colour) {
    for (int y = top; y < bottom; ++y) {
        if (IsColour(PixelAt(bitmap, x, y), colour)) return y;
    }
    return -1;
}

}  // namespace

TEST(SpectrumPlotWindow, LayoutTablesAndTheTraceOfAKnownTone) {
    PlotFixture f;
    TTessalPlot& plot = *f.plot;
    // The picture first: the tables below are the ones it was drawn from.
    const wxBitmap picture = f.Picture();
    SaveBitmapPng(picture, "spectrum-plot-tone");
    EXPECT_EQ(plot.GetAreaCount(), 1);
    const PixelRect area = plot.GetAreaRect(1);
    // Margins: 62 left, 90 top; the right margin holds the legend (8 x 8)
    // and the power meter (66) beside the 40 of the plot.
    EXPECT_EQ(area.left, 62);
    EXPECT_EQ(area.top, 90);
    EXPECT_EQ(f.frame->GetClientSize().x - area.right, 40 + 64 + 66);
    EXPECT_EQ(plot.GetColumns().size(), static_cast<std::size_t>(area.Width()));
    EXPECT_EQ(plot.GetVisibleRange().first, static_cast<int>(f.spectrum.Data().GetFirstBin()));
    EXPECT_EQ(plot.GetVisibleRange().last, static_cast<int>(f.spectrum.Data().FrequencyToBin(20000.0f)));
    EXPECT_FALSE(plot.GetFrequencyLabels().empty());
    EXPECT_EQ(plot.GetLevelLabels().front().text, "0.0");
    EXPECT_EQ(plot.GetLevelLabels().back().text, "-100.0");

    // The trace's highest point stands on the tone's column and its level.
    const auto& points = plot.GetTracePoints(1);
    ASSERT_FALSE(points.empty());
    const PlotPoint* peak = &*std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const int toneColumn = ColumnOfValue(plot.GetColumns(), 64 * 46.875f);
    const int columnsPerBin = static_cast<int>(area.Width() / (plot.GetVisibleRange().Span() + 1.0));
    EXPECT_NEAR(peak->x - area.left, toneColumn, columnsPerBin / 2 + 2);
    const int expectedY = area.bottom - *plot.ScaleOf(1).TraceHeight(f.spectrum.Data().GetAmplitudeInUnits(64, 0), area.Height());
    EXPECT_EQ(peak->y, expectedY);

    // In the picture: the line colour at that column's top, no line above
    // it, the line's colour on no column left of the area.
    const int top = TopOf(picture, peak->x, area.top, area.bottom, f.options.LineColor);
    EXPECT_NEAR(top, expectedY, 1);
    EXPECT_FALSE(IsColour(PixelAt(picture, peak->x, expectedY - 3), f.options.LineColor));
    EXPECT_EQ(TopOf(picture, area.left - 10, area.top, area.bottom, f.options.LineColor), -1);
}

TEST(SpectrumPlotWindow, PeakHoldDrawsAboveTheFallingTrace) {
    PlotFixture f({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4});
    f.spectrum.AnalyseTone(64 * 46.875, 300.0);  // the tone falls by 30 dB
    const wxBitmap picture = f.Picture();
    SaveBitmapPng(picture, "spectrum-plot-peak-hold");
    const auto& trace = f.plot->GetTracePoints(1);
    const auto& held = f.plot->GetPeakPoints(1);
    ASSERT_FALSE(held.empty());
    const auto liveTop = std::min_element(trace.begin(), trace.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const auto heldTop = std::min_element(held.begin(), held.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_LT(heldTop->y, liveTop->y - 20);
    const PixelRect area = f.plot->GetAreaRect(1);
    EXPECT_NEAR(TopOf(picture, heldTop->x, area.top, area.bottom, f.options.PeakColor), heldTop->y, 1);
    // The power meter's peak bar stands above its live bar.
    const auto meter = f.plot->GetPowerMeter(1);
    ASSERT_TRUE(meter);
    EXPECT_GT(meter->peak, meter->live);
    const int meterX = area.right + 20;
    EXPECT_NEAR(TopOf(picture, meterX, area.top, area.bottom, f.options.PeakColor), area.bottom - meter->peak, 1);
    EXPECT_NEAR(TopOf(picture, meterX, area.bottom - meter->peak + 1, area.bottom, f.options.LineColor),
                area.bottom - meter->live, 1);
}

TEST(SpectrumPlotWindow, BandBarsStandBetweenTheirBandEdges) {
    PlotFixture f({.fftSize = 4096, .rate = 48000, .ampScale = 1, .freqScale = 2});
    f.options.PlotType = PlotTypeBar;
    f.options.StartFreq = 20.0f;
    f.options.StopFreq = 20000.0f;
    f.plot->Recalculate();
    const wxBitmap picture = f.Picture();
    SaveBitmapPng(picture, "spectrum-plot-band-bars");
    const PixelRect area = f.plot->GetAreaRect(1);
    const SpectralData& d = f.spectrum.Data();
    // The band of 3000 Hz (the tone) is a bar from its band's first column
    // to the next band's: its middle is filled, the pixel left of its left
    // edge is not.
    const int band = static_cast<int>(d.FrequencyToBin(3000.0f));
    const auto& columns = f.plot->GetColumns();
    int first = -1, last = -1;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].bin == band) {
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
    }
    ASSERT_GE(first, 0);
    const int middle = area.left + (first + last) / 2;
    const int barTop = TopOf(picture, middle, area.top, area.bottom, f.options.LineColor);
    ASSERT_GT(barTop, 0);
    EXPECT_TRUE(IsColour(PixelAt(picture, middle, area.bottom - 2), f.options.LineColor));
    EXPECT_FALSE(IsColour(PixelAt(picture, area.left + first - 1, barTop + 1), f.options.LineColor));
    // Bars are filled from the top to the base; the horizontal grid lines
    // are drawn once more over them.
    for (int y = barTop; y < area.bottom - 1; y += 7) {
        const wxColour c = PixelAt(picture, middle, y);
        EXPECT_TRUE(IsColour(c, f.options.LineColor) || IsColour(c, f.options.GridColor)) << y;
    }
}

TEST(SpectrumPlotWindow, TwoTracesSplitTheArea) {
    PlotFixture f({.fftSize = 1024, .rate = 48000, .ampScale = 1}, true);
    EXPECT_EQ(f.plot->GetAreaCount(), 2);
    const PixelRect one = f.plot->GetAreaRect(1);
    const PixelRect two = f.plot->GetAreaRect(2);
    // A gap of 20, 19 when the plot area's height is odd.
    EXPECT_EQ(two.top - one.bottom, (two.bottom - one.top) % 2 == 0 ? 20 : 19);
    EXPECT_FALSE(f.plot->GetTracePoints(2).empty());
    SaveBitmapPng(f.Picture(), "spectrum-plot-two-traces");
    // Back to one trace.
    f.plot->SetSpectralData(&f.spectrum.Data(), nullptr);
    f.plot->Recalculate();
    EXPECT_EQ(f.plot->GetAreaCount(), 1);
}

// The pixels in which two pictures of one size differ.
int DifferingPixels(const wxBitmap& a, const wxBitmap& b) {
    const wxImage one = a.ConvertToImage();
    const wxImage two = b.ConvertToImage();
    if (one.GetSize() != two.GetSize()) return -1;
    int differing = 0;
    const unsigned char* p = one.GetData();
    const unsigned char* q = two.GetData();
    for (int i = 0; i < one.GetWidth() * one.GetHeight(); ++i, p += 3, q += 3) {
        differing += (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ? 1 : 0;
    }
    return differing;
}

// A copy of the picture as the plot holds it now (not drawn again).
wxBitmap Held(const TTessalPlot& plot) {
    const wxBitmap& backing = plot.GetPlotBitmap();
    return backing.GetSubBitmap(wxRect(wxPoint(0, 0), backing.GetSize()));
}

// Whether two pictures are the same pixel for pixel; when they are not,
// both are saved under their names to look at.
::testing::AssertionResult SamePictures(const wxBitmap& a, const std::string& nameA, const wxBitmap& b,
                                        const std::string& nameB) {
    const int differing = DifferingPixels(a, b);
    if (differing == 0) return ::testing::AssertionSuccess();
    SaveBitmapPng(a, nameA);
    SaveBitmapPng(b, nameB);
    return ::testing::AssertionFailure() << nameA << " and " << nameB << " differ in " << differing
                                         << " pixels (-1: in size)";
}

TEST(SpectrumPlotWindow, LiveRedrawsLeaveThePictureOfAFullRedraw) {
    // Live redraws draw only the areas, the overall level and the meter's
    // bars again: after a run of changing spectra the picture must be the
    // one a full redraw of the last spectrum draws, with every live part on.
    const struct {
        const char* name;
        vantorel::test::SpectrumSetup setup;
        bool twoTraces;
    } cases[] = {
        {"one trace, peak hold", {.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4}, false},
        {"two traces", {.fftSize = 1024, .rate = 48000, .ampScale = 1}, true},
        {"bands", {.fftSize = 4096, .rate = 48000, .ampScale = 1, .freqScale = 2, .peakHold = 4}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlotFixture f(c.setup, c.twoTraces);
        f.options.ShowRMSLevel = 1;
        f.options.DrawThickMarkers = 1;
        f.markers.MarkerEnable[0] = f.markers.MarkerEnable[1] = 1;
        f.markers.MarkerFreq[0] = 3000.0f;
        f.markers.MarkerFreq[1] = 5000.0f;
        f.options.Overlays[0].Show1 = 1;
        DialogAnswer liveSource([](wxDialog*) { return wxID_OK; });  // asked with peak hold on
        f.plot->SaveTraceAsOverlay(1, 0);
        f.plot->Recalculate();
        for (int step = 0; step < 12; ++step) {
            // The tone wanders and falls and rises by up to 40 dB.
            const double level = step % 2 == 0 ? 10000.0 : 100.0 * (step + 1);
            f.spectrum.AnalyseTone((40 + 5 * step) * 46.875, level);
            f.second.AnalyseTone((60 - 3 * step) * 46.875, level / 3);
            f.plot->RefreshData(0.0f);
        }
        PumpEvents(20);
        const wxBitmap live = Held(*f.plot);
        const wxBitmap full = f.Picture();
        EXPECT_TRUE(SamePictures(live, std::string("spectrum-plot-live-") + c.name, full,
                                 std::string("spectrum-plot-full-") + c.name));
    }
}

TEST(SpectrumPlotWindow, PaintsOfTheDamagedAreasLeaveTheScreenOfAFullPaint) {
    // A paint copies only the damaged part of the picture to the screen:
    // after live updates that each damage a few areas, and after a paint of
    // one small rectangle, the screen must hold what one paint of the whole
    // window puts there.
    PlotFixture f({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4}, true);
    f.options.ShowRMSLevel = 1;
    f.plot->Recalculate();
    f.plot->Refresh();
    f.plot->Update();
    PumpEvents(20);
    for (int step = 0; step < 8; ++step) {
        f.spectrum.AnalyseTone((40 + 7 * step) * 46.875, step % 2 == 0 ? 10000.0 : 300.0);
        f.second.AnalyseTone((60 - 3 * step) * 46.875, 2000.0);
        f.plot->RefreshData(0.0f);
        PumpEvents(5);
    }
    // A small damaged rectangle across the trace area's edge.
    f.plot->RefreshRect(wxRect(90, 100, 40, 30), false);
    f.plot->Update();
    PumpEvents(20);
    const wxBitmap partial = vantorel::test::ScreenPixelsOf(f.plot);
    ASSERT_TRUE(partial.IsOk());
    f.plot->Refresh(false);
    f.plot->Update();
    PumpEvents(20);
    const wxBitmap whole = vantorel::test::ScreenPixelsOf(f.plot);
    ASSERT_TRUE(whole.IsOk());
    EXPECT_TRUE(SamePictures(partial, "spectrum-plot-screen-partial", whole, "spectrum-plot-screen-whole"));
}

TEST(SpectrumPlotWindow, LiveRedrawsOfTheTracesPartsLeaveThePictureOfAFullRedraw) {
    // Without markers a live redraw paints again only the parts of the
    // areas where the trace lines were or are now: after a run of spectra
    // with noise, a wandering tone and levels that jump, the picture must be
    // the one a full redraw of the last spectrum draws, also when the axis,
    // the size or the visibility changed in between (what the plot kept of
    // the lines drawn before is then out of date).
    using Setup = vantorel::test::SpectrumSetup;
    const struct {
        const char* name;
        Setup setup;
        bool twoTraces;
        std::function<void(PlotFixture&)> configure;
        std::function<void(PlotFixture&)> midway;  // between step 5 and 6
    } cases[] = {
        {"dB, peak hold", {.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4}, false, nullptr, nullptr},
        {"two thick traces with an overlay", {.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4}, true,
         [](PlotFixture& f) {
             f.options.DrawThickSpectrum = f.options.DrawThickPeakHold = 1;
             f.options.Overlays[0].Show1 = 1;
             DialogAnswer liveSource([](wxDialog*) { return wxID_OK; });
             f.plot->SaveTraceAsOverlay(1, 0);
         },
         nullptr},
        {"many bins a column, logarithmic axes", {.fftSize = 16384, .rate = 48000, .ampScale = 2, .peakHold = 4},
         false, [](PlotFixture& f) { f.scaling.FreqScaleType = 1; }, nullptr},
        {"stepped bars", {.fftSize = 1024, .rate = 48000, .ampScale = 1}, false,
         [](PlotFixture& f) { f.options.PlotType = PlotTypeSteppedBar; }, nullptr},
        {"bars", {.fftSize = 512, .rate = 48000, .ampScale = 1, .peakHold = 4}, false,
         [](PlotFixture& f) { f.options.PlotType = PlotTypeBar; }, nullptr},
        {"axis changed midway", {.fftSize = 4096, .rate = 48000, .ampScale = 1, .peakHold = 4}, false, nullptr,
         [](PlotFixture& f) {
             f.scaling.FreqScaleType = 1;
             f.plot->Recalculate();
         }},
        {"range changed midway", {.fftSize = 4096, .rate = 48000, .ampScale = 1}, true, nullptr,
         [](PlotFixture& f) { f.plot->SetFrequencyRange(1000.0f, 9000.0f); }},
        {"resized midway", {.fftSize = 4096, .rate = 48000, .ampScale = 1, .peakHold = 4}, false, nullptr,
         [](PlotFixture& f) {
             f.frame->SetClientSize(900, 500);
             PumpUntil([&f] { return f.plot->GetSize() == f.frame->GetClientSize(); }, 3000);
             f.plot->SetSize(f.frame->GetClientSize());
             PumpEvents(20);
         }},
        {"hidden midway", {.fftSize = 4096, .rate = 48000, .ampScale = 1, .peakHold = 4}, false, nullptr,
         [](PlotFixture& f) {
             f.plot->Hide();
             for (int step = 0; step < 3; ++step) {
                 f.spectrum.AnalyseTone(3000.0 + 500.0 * step, 200.0, 1, 2000.0, 99 + step);
                 f.plot->RefreshData(0.0f);
             }
             f.plot->Show();
             PumpEvents(20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlotFixture f(c.setup, c.twoTraces);
        f.markers.MarkerEnable.fill(0);
        if (c.configure) c.configure(f);
        f.plot->Recalculate();
        PumpEvents(20);
        for (int step = 0; step < 12; ++step) {
            if (step == 6 && c.midway) c.midway(f);
            // Noise under a tone that wanders and jumps by up to 40 dB, or
            // is gone and leaves the noise alone.
            const double level = step % 3 == 2 ? 0.0 : (step % 2 == 0 ? 10000.0 : 100.0 * (step + 1));
            f.spectrum.AnalyseTone((40 + 5 * step) * 46.875, level, 1, step % 4 == 3 ? 20.0 : 600.0, 7 + step);
            f.second.AnalyseTone((60 - 3 * step) * 46.875, level / 3, 1, 300.0, 31 + step);
            f.plot->RefreshData(0.0f);
            PumpEvents(2);
        }
        PumpEvents(20);
        const wxBitmap live = Held(*f.plot);
        const wxBitmap full = f.Picture();
        const ::testing::AssertionResult same = SamePictures(live, std::string("spectrum-parts-live-") + c.name, full,
                                                             std::string("spectrum-parts-full-") + c.name);
        EXPECT_TRUE(same);
        if (!same) return;
    }
}

TEST(SpectrumPlotWindow, AHiddenPlotDrawsNothingUntilShownThenAllOfIt) {
    PlotFixture f({.fftSize = 1024, .rate = 48000, .ampScale = 1});
    f.options.ShowRMSLevel = 1;
    f.plot->Recalculate();
    const std::vector<PlotPoint> before = f.plot->GetTracePoints(1);
    const wxBitmap shown = Held(*f.plot);
    f.plot->Hide();
    // Hidden, the new spectra build no trace and touch no pixel, and neither
    // does a change of layout.
    f.spectrum.AnalyseTone(20 * 46.875, 300.0);
    f.plot->RefreshData(0.0f);
    EXPECT_EQ(f.plot->GetTracePoints(1), before);
    f.options.PlotRange = 60.0f;
    f.plot->Recalculate();
    f.plot->RefreshData(0.0f);
    EXPECT_TRUE(f.plot->GetTracePoints(1).empty());
    // A hidden plot may give its picture up; one it keeps is not drawn on.
    if (f.plot->GetPlotBitmap().IsOk()) {
        EXPECT_EQ(DifferingPixels(Held(*f.plot), shown), 0);
    }
    // Shown again, its first paint draws it whole: the picture a full redraw
    // of the newest spectrum draws.
    f.plot->Show();
    ASSERT_TRUE(PumpUntil([&] { return !f.plot->GetTracePoints(1).empty(); }, 3000));
    PumpEvents(20);
    const wxBitmap drawn = Held(*f.plot);
    EXPECT_GT(DifferingPixels(drawn, shown), 0);
    EXPECT_EQ(DifferingPixels(drawn, f.Picture()), 0);
}

TEST(SpectrumPlotWindow, TheBackingIsMadeAtTheLaidOutSize) {
    // A plot made at the size of a whole screen, laid out smaller and (as
    // the station does with a view not shown) hidden before its frame gets
    // to paint, draws nothing at the first size: its backing is made at the
    // size it is laid out and shown at. Its frame is on the screen
    // already when the plot is made (the station's case) or not yet.
    for (const bool frameShownFirst : {true, false}) {
        SCOPED_TRACE(frameShownFirst ? "frame shown first" : "frame shown last");
        TempFolder temp;
        TestSpectrum spectrum({.fftSize = 1024, .rate = 48000, .ampScale = 1});
        spectrum.AnalyseTone(3000.0, 10000.0);
        ProcessingSettings processing = spectrum.Processing();
        ScalingSettings scaling = spectrum.Scaling();
        SpectrumPlotOptions options = DefaultOptions();
        MarkerTable markers;
        TestHost host(temp.Path());
        auto* frame = new wxFrame(nullptr, wxID_ANY, "spectrum", wxPoint(0, 0), wxSize(900, 500));
        if (frameShownFirst) {
            frame->Show();
            PumpUntil([&] { return frame->IsShownOnScreen(); }, 3000);
        }
        auto* plot = new TTessalPlot();
        plot->SetHost(&host);
        plot->Create("Spectrum", 0, wxRect(0, 0, 1920, 1080), &processing, &scaling, &markers, &options,
                     &spectrum.Data(), nullptr, 0, frame);
        EXPECT_FALSE(plot->GetPlotBitmap().IsOk());
        plot->SetSize(frame->GetClientSize());
        plot->Hide();
        frame->Show();
        PumpEvents(50);
        plot->RefreshData(0.0f);
        // Laid out on the screen it may draw, at its place only.
        if (plot->GetPlotBitmap().IsOk()) {
            EXPECT_EQ(plot->GetPlotBitmap().GetSize(), frame->GetClientSize());
        }
        plot->Show();
        EXPECT_TRUE(PumpUntil([&] { return plot->GetPlotBitmap().IsOk(); }, 3000));
        EXPECT_EQ(plot->GetPlotBitmap().GetSize(), frame->GetClientSize());
        EXPECT_FALSE(plot->GetTracePoints(1).empty());
        frame->Destroy();
        PumpEvents(10);
    }
}

TEST(SpectrumPlotWindow, ZoomScrollAndTheFrequencyRange) {
    PlotFixture f;
    TTessalPlot& plot = *f.plot;
    const BinRange analysis = AnalysisRange(f.spectrum.Data());
    plot.RunCommand(IDC_ZOOM_FULL);
    EXPECT_EQ(plot.GetVisibleRange(), analysis);
    EXPECT_FALSE(plot.GetScrollBar()->IsShown());
    EXPECT_EQ(f.options.StartFreq, f.spectrum.Data().GetStartFrequency());

    plot.RunCommand(IDC_ZOOM_2X_IN);
    const BinRange zoomed = ZoomIn2x(analysis);
    EXPECT_EQ(plot.GetVisibleRange(), zoomed);
    EXPECT_TRUE(plot.IsScrollBarShown());
    // The scroll bar counts from the first analysis bin.
    EXPECT_EQ(plot.GetScrollBar()->GetThumbPosition(), zoomed.first - analysis.first);
    plot.OnPlotScroll(ScrollCode::Thumb, 0);
    EXPECT_EQ(plot.GetVisibleRange().first, analysis.first);
    EXPECT_EQ(plot.GetVisibleRange().Span(), zoomed.Span());
    plot.OnPlotScroll(ScrollCode::PageForward, 0);
    EXPECT_EQ(plot.GetVisibleRange().first, analysis.first + zoomed.Span() / 4);
    EXPECT_FLOAT_EQ(f.options.StartFreq, f.spectrum.Data().BinToFrequency(plot.GetVisibleRange().first));

    plot.RunCommand(IDC_ZOOM_2X_OUT);
    EXPECT_GT(plot.GetVisibleRange().Span(), zoomed.Span());

    // A range whose start is above its stop shows everything.
    plot.SetFrequencyRange(5000.0f, 1000.0f);
    EXPECT_EQ(plot.GetVisibleRange(), analysis);

    // 2x zoom-in with a span of 3 bins does nothing.
    f.options.StartFreq = 20 * 46.875f;
    f.options.StopFreq = 23 * 46.875f;
    plot.Recalculate();
    ASSERT_EQ(plot.GetVisibleRange().Span(), 3);
    plot.RunCommand(IDC_ZOOM_2X_IN);
    EXPECT_EQ(plot.GetVisibleRange().Span(), 3);
    EXPECT_GT(f.host.restarts, 0);
}

TEST(SpectrumPlotWindow, EditsListAndToggles) {
    PlotFixture f;
    TTessalPlot& plot = *f.plot;
    auto* range = dynamic_cast<wxTextCtrl*>(plot.GetControl(IDC_PLOT_RANGE_EDIT));
    auto* top = dynamic_cast<wxTextCtrl*>(plot.GetControl(IDC_PLOT_TOP_EDIT));
    ASSERT_NE(range, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetValue(), "0.00");
    EXPECT_EQ(range->GetValue(), "100.0");
    range->SetValue("0.05");
    EXPECT_EQ(range->GetValue(), "0.1");
    EXPECT_FLOAT_EQ(f.options.PlotRange, 0.1f);
    top->SetValue("-10");
    EXPECT_FLOAT_EQ(f.options.PlotTop, -10.0f);
    // The spinner steps the field by 5 dB.
    auto* spin = dynamic_cast<TLimitScroll*>(plot.GetControl(IDC_PLOT_TOP_SPIN));
    ASSERT_NE(spin, nullptr);
    spin->StepUp();
    EXPECT_FLOAT_EQ(f.options.PlotTop, -5.0f);
    // A press on its lower half steps down; the spinner keeps the strip's
    // 12 x 20 and draws its two arrows (dark pixels in the middle of each half).
    EXPECT_EQ(spin->GetSize(), wxSize(12, 20));
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetPosition(wxPoint(6, 15));
    spin->GetEventHandler()->ProcessEvent(press);
    wxMouseEvent release(wxEVT_LEFT_UP);
    spin->GetEventHandler()->ProcessEvent(release);
    EXPECT_FLOAT_EQ(f.options.PlotTop, -10.0f);
    const wxBitmap arrows = vantorel::test::CaptureWindow(spin);
    ASSERT_TRUE(arrows.IsOk());
    EXPECT_LT(vantorel::test::PixelAt(arrows, 6, 5).Red(), 60);
    EXPECT_LT(vantorel::test::PixelAt(arrows, 6, 15).Red(), 60);

    auto* list = dynamic_cast<wxChoice*>(plot.GetControl(IDC_PEAK_HOLD_LIST));
    ASSERT_NE(list, nullptr);
    list->SetSelection(4);
    wxCommandEvent choose(wxEVT_CHOICE, IDC_PEAK_HOLD_LIST);
    choose.SetInt(4);
    list->GetEventHandler()->ProcessEvent(choose);
    EXPECT_EQ(f.options.PeakHold, 4);
    EXPECT_EQ(f.spectrum.Data().GetPeakHoldMode(), 4);

    const int right = f.plot->GetAreaRect(1).right;
    plot.RunCommand(IDC_POWER_METER_TOGGLE);
    EXPECT_EQ(f.options.ShowPowerMeter, 0);
    EXPECT_EQ(f.plot->GetAreaRect(1).right, right + 66);
    plot.RunCommand(IDC_TOOLBAR_TOGGLE);
    EXPECT_EQ(f.options.ShowToolbar, 0);
    EXPECT_EQ(f.plot->GetAreaRect(1).top, 20);
    EXPECT_FALSE(top->IsShown());
    plot.RunCommand(IDC_TOOLBAR_TOGGLE);
    EXPECT_EQ(f.plot->GetAreaRect(1).top, 90);
    plot.RunCommand(IDC_GRAPH_STEP_BAR);
    EXPECT_EQ(f.options.PlotType, 2);
}

TEST(SpectrumPlotWindow, AutoscaleCursorAndMarkers) {
    PlotFixture f;
    TTessalPlot& plot = *f.plot;
    f.options.PlotTop = 100.0f;
    f.options.PlotRange = 200.0f;
    plot.Recalculate();
    plot.RunCommand(TTessalPlot::ID_AUTOSCALE);
    // The tone's level sits below the new top, within 10 dB.
    float frequency = 0, level = 0;
    f.spectrum.Data().FindPeaks(plot.GetVisibleRange().first, plot.GetVisibleRange().last, &frequency, &level, 0);
    EXPECT_GE(f.options.PlotTop, level);
    EXPECT_LT(f.options.PlotTop, level + 10.0f + 0.01f);
    // Room above the tone for the marker's glyph and label.
    f.options.PlotTop += 40.0f;
    plot.Recalculate();

    // A marker set at a right click's column sits at that column's frequency.
    const PixelRect area = plot.GetAreaRect(1);
    const int column = ColumnOfValue(plot.GetColumns(), 3000.0f);
    plot.SetMarkerAt(3, {area.left + column, area.top + 50});
    EXPECT_EQ(f.markers.MarkerEnable[2], 1);
    EXPECT_FLOAT_EQ(f.markers.MarkerFreq[2], plot.GetColumns()[static_cast<std::size_t>(column)].value);
    f.markers.LabelType[2] = 3;
    const wxBitmap picture = f.Picture();
    SaveBitmapPng(picture, "spectrum-plot-marker");
    // The marker's glyph is drawn in the marker colour above the trace.
    const float value = MarkerValue(f.spectrum.Data(), f.markers.MarkerFreq[2], false, false);
    const auto tip = MarkerTip(plot.GetColumns(), area, f.markers.MarkerFreq[2], value, plot.ScaleOf(1));
    ASSERT_TRUE(tip);
    EXPECT_TRUE(IsColour(PixelAt(picture, tip->x, tip->y - 12), f.options.MarkerColor));
    plot.RunCommand(TTessalPlot::ID_CLEAR_MARKER_1 + 2);
    EXPECT_EQ(f.markers.MarkerEnable[2], 0);

    plot.RunCommand(TTessalPlot::ID_PULL_CURSOR_TO_TRACE);
    EXPECT_EQ(f.options.GrabCursorFlag, 0);
    plot.RunCommand(TTessalPlot::ID_PULL_CURSOR_TO_TRACE);
    EXPECT_EQ(f.options.GrabCursorFlag, 1);
    plot.RunCommand(TTessalPlot::ID_PLOT_HELP);
    EXPECT_EQ(f.host.help, 130);
    plot.RunCommand(TTessalPlot::ID_PROPERTIES);
    EXPECT_EQ(f.host.options, 1);
    plot.RunCommand(TTessalPlot::ID_PRINT);
    EXPECT_EQ(f.host.prints, 1);
}

TEST(SpectrumPlotWindow, DataViewOpensAndClosesWithThePlot) {
    PlotFixture f;
    f.plot->RunCommand(TTessalPlot::ID_VIEW_DATA_VALUES);
    ASSERT_NE(f.plot->GetDataView(), nullptr);
    EXPECT_EQ(f.plot->GetDataView()->GetTitle(), "Spectral Data");
    f.plot->GetDataView()->Close();
    ASSERT_TRUE(PumpUntil([&] { return f.plot->GetDataView() == nullptr; }, 2000));
    f.plot->RunCommand(TTessalPlot::ID_VIEW_DATA_VALUES);
    f.plot->RunCommand(TTessalPlot::ID_VIEW_DATA_VALUES);
    EXPECT_EQ(f.plot->GetDataView(), nullptr);
}

TEST(SpectrumPlotWindow, OverlaysSavedShownAndCombined) {
    PlotFixture f;
    TTessalPlot& plot = *f.plot;
    MessageBoxRecorder boxes;
    // Peak hold off: saving the trace into slot 3 asks nothing.
    plot.RunCommand(TTessalPlot::ID_SAVE_OVERLAY_1 + 2);
    const std::filesystem::path slot3 = f.temp.Path() / "L3.ovl";
    ASSERT_TRUE(std::filesystem::exists(slot3));
    EXPECT_EQ(TOverlayData(slot3, 0, 0.0f, true, false).GetName(), "Overlay 3");
    EXPECT_EQ(f.options.Overlays[2].Show1, 1);
    EXPECT_FALSE(plot.GetOverlayPoints(1, 2).empty());

    // Slot 4 a flat curve; the composite of slots 3 and 4 only.
    WriteBytes(f.temp.Path() / "L4.ovl", ";Flat\r\n10 -20\r\n100000 -20\r\n200000 -20\r\n");
    plot.ShowOverlay(1, 3, true);
    f.options.IncludeInAverage1 = {0, 0, 1, 1, 0, 0, 1};
    plot.ShowOverlay(1, 6, true);
    ASSERT_NE(plot.GetOverlay(1, 6), nullptr);
    EXPECT_TRUE(std::filesystem::exists(f.temp.Path() / "L7.ovl"));
    EXPECT_FALSE(plot.GetOverlayPoints(1, 6).empty());
    SaveBitmapPng(f.Picture(), "spectrum-plot-overlays");

    // A composite that cannot be made draws nothing (the old one goes).
    f.options.IncludeInAverage1 = {0, 0, 1, 0, 0, 0, 1};
    plot.LoadOverlays();
    EXPECT_EQ(plot.GetOverlay(1, 6), nullptr);
    EXPECT_TRUE(plot.GetOverlayPoints(1, 6).empty());

    plot.ShowOverlay(1, 2, false);
    EXPECT_EQ(f.options.Overlays[2].Show1, 0);
    EXPECT_EQ(plot.GetOverlay(1, 2), nullptr);
    // A slot beyond 7 and a trace 2 of a one-trace plot do nothing.
    plot.ShowOverlay(1, 7, true);
    plot.ShowOverlay(2, 1, true);
    EXPECT_EQ(f.options.Overlays[1].Show2, 0);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST(SpectrumPlotWindow, SavedOverlaysOfTheBandScaleKeepTheirLevels) {
    PlotFixture f({.fftSize = 4096, .rate = 48000, .ampScale = 1, .freqScale = 2});
    f.options.Overlays[1].Offset1 = 6.0f;
    f.plot->SaveTraceAsOverlay(1, 1);
    const TOverlayData saved(f.temp.Path() / "L2.ovl", 2, 0.0f, false, false);
    ASSERT_TRUE(saved.HasTable());
    const SpectralData& d = f.spectrum.Data();
    const int band = static_cast<int>(d.FrequencyToBin(1000.0f));
    // Written without the slot's offset; drawn with it once.
    EXPECT_NEAR(saved.GetValueAt(d.BinToFrequency(band)), d.GetAmplitudeInUnits(band, 0), 1e-3);
    EXPECT_NEAR(f.plot->GetOverlay(1, 1)->GetValueAt(d.BinToFrequency(band)), d.GetAmplitudeInUnits(band, 0) + 6.0f, 1e-3);
}

TEST(SpectrumPlotWindow, TextExportAndTheSourceQuestion) {
    PlotFixture f({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 2});
    TTessalPlot& plot = *f.plot;
    f.options.StartFreq = 10 * 46.875f;
    f.options.StopFreq = 20 * 46.875f;
    plot.Recalculate();
    ASSERT_EQ(plot.GetVisibleRange(), (BinRange{10, 20}));
    TTessalPlot::ClipboardSourceChoice() = 0;
    {
        // Peak hold on: the source is asked, on "Live Spectral Data" first.
        DialogAnswer answer([](wxDialog* dialog) {
            auto* source = dynamic_cast<TOverlaySourceSelectDialog*>(dialog);
            EXPECT_NE(source, nullptr);
            auto* live = dynamic_cast<wxRadioButton*>(dialog->FindWindow(TOverlaySourceSelectDialog::IDC_LIVE));
            EXPECT_TRUE(live && live->GetValue());
            dynamic_cast<wxRadioButton*>(dialog->FindWindow(TOverlaySourceSelectDialog::IDC_PEAK_HOLD))->SetValue(true);
            source->StoreChoice();
            return wxID_OK;
        });
        plot.CopyAsText();
        EXPECT_EQ(answer.seen, 1);
    }
    EXPECT_EQ(TTessalPlot::ClipboardSourceChoice(), 1);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    EXPECT_TRUE(wxTheClipboard->IsSupported(wxDataFormat(kLinkClipboardFormat)));
    wxTheClipboard->Close();
    const SpectrumTextSource source{&f.spectrum.Data(), nullptr, 10, 20, 0, false};
    EXPECT_EQ(text.GetText().utf8_string(), SpectrumClipboardText(source, true));

    // Peak hold off: no question, live values, the choice becomes live.
    f.options.PeakHold = 0;
    {
        DialogAnswer answer([](wxDialog*) { return wxID_CANCEL; });
        plot.CopyAsText();
        EXPECT_EQ(answer.seen, 0);
    }
    EXPECT_EQ(TTessalPlot::ClipboardSourceChoice(), 0);

    // The file: live values, CR LF; the dialog asks for the name.
    const std::filesystem::path written = f.temp.Path() / "export.txt";
    ASSERT_TRUE(plot.WriteTextFileTo(written));
    EXPECT_EQ(ReadBytes(written), SpectrumTextFile(source));
    {
        DialogAnswer answer([](wxDialog* dialog) {
            auto* save = dynamic_cast<wxFileDialog*>(dialog);
            EXPECT_NE(save, nullptr);
            if (save) {
                EXPECT_EQ(save->GetMessage(), "Save Text File");
                EXPECT_EQ(save->GetWildcard(), "Text Files (*.txt)|*.txt;*.TXT");
            }
            return wxID_CANCEL;
        });
        std::filesystem::remove(written);
        plot.WriteTextFile();
        EXPECT_EQ(answer.seen, 1);
        EXPECT_FALSE(std::filesystem::exists(written));
    }
}

// ---- the dialogs ----------------------------------------------------------------------------

TEST(SpectrumDialogs, OverlayOptionsRefusalsLoadSaveAndDefaults) {
    TempFolder temp;
    WriteBytes(temp.Path() / "L1.ovl", ";One\r\n100 10\r\n200 20\r\n300 30\r\n");
    SpectrumPlotOptions options = DefaultOptions();
    options.Overlays[0].Offset1 = 2.5f;
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    {
        MessageBoxRecorder boxes;
        TOverlayDialog dialog(parent, &options, temp.Path(), 0, 0, 1);
        dialog.Show();
        PumpEvents(50);
        SaveWindowPng(&dialog, "overlay-options-dialog");
        EXPECT_EQ(dialog.GetTitle(), "Overlay Options");
        auto* name = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_NAME));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetValue(), "One");
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_OFFSET))->GetValue(), "  2.50");
        // Row 2's controls are the first row's + 7.
        EXPECT_NE(dialog.FindWindow(TOverlayDialog::IDC_LOAD + 7), nullptr);

        auto* legend = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_LEGEND_SIZE));
        legend->ChangeValue("25");
        EXPECT_FALSE(dialog.Apply());
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].text, "Overlay Legend size must be between 4 and 24");
        legend->ChangeValue("12");
        name->ChangeValue("Renamed");
        dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_OFFSET + 7))->ChangeValue("100.5");
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(boxes.Shown().back().text, "Overlay Offset must be between -100 and +100 dB");
        // The names were written before the offsets were refused.
        EXPECT_EQ(TOverlayData(temp.Path() / "L1.ovl", 0, 0.0f, true, false).GetName(), "Renamed");

        // Load into row 3: the name and a zero offset, shown on the trace.
        WriteBytes(temp.Path() / "rat.ovl", ";Rat\r\n1 1\r\n2 2\r\n3 3\r\n");
        dialog.LoadSlotFrom(2, temp.Path() / "rat.ovl");
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_NAME + 14))->GetValue(), "Rat");
        EXPECT_EQ(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TOverlayDialog::IDC_OFFSET + 14))->GetValue(), "0.0");
        EXPECT_EQ(options.Overlays[2].Show1, 1);
        EXPECT_TRUE(std::filesystem::exists(temp.Path() / "L3.ovl"));
        EXPECT_TRUE(dialog.SaveSlotTo(2, temp.Path() / "out.ovl"));

        dialog.SetDefaults();
        EXPECT_EQ(name->GetValue(), "Overlay 1");
        EXPECT_EQ(options.Overlays[1].OverlayColor, 11447808u);
        EXPECT_TRUE(dialog.Apply());
        EXPECT_EQ(options.OverlayLegendSize, 8);
    }
    parent->Destroy();
    PumpEvents(10);
}

TEST(SpectrumDialogs, CompositeMarkerAndSourceDialogs) {
    wxFrame* parent = new wxFrame(nullptr, wxID_ANY, "parent");
    MessageBoxRecorder boxes;
    {
        CompositeOverlaySettings settings;
        settings.IncludeInAverage = {1, 1, 0, 0, 0, 0, 1};
        TCompositeOverlayDialog dialog(parent, &settings);
        dialog.Show();
        PumpEvents(50);
        SaveWindowPng(&dialog, "composite-overlay-dialog");
        EXPECT_EQ(dialog.GetTitle(), "Composite Overlay Setup");
        auto* subtract = dynamic_cast<wxRadioButton*>(dialog.FindWindow(TCompositeOverlayDialog::IDC_SUBTRACT));
        auto* average = dynamic_cast<wxRadioButton*>(dialog.FindWindow(TCompositeOverlayDialog::IDC_AVERAGE));
        EXPECT_TRUE(average->GetValue());
        EXPECT_FALSE(dialog.FindWindow(TCompositeOverlayDialog::kFromIds[0])->IsEnabled());
        average->SetValue(false);
        subtract->SetValue(true);
        wxCommandEvent pick(wxEVT_RADIOBUTTON, TCompositeOverlayDialog::IDC_SUBTRACT);
        subtract->GetEventHandler()->ProcessEvent(pick);
        EXPECT_TRUE(dialog.FindWindow(TCompositeOverlayDialog::kFromIds[0])->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(TCompositeOverlayDialog::IDC_INCLUDE_1)->IsEnabled());
        dynamic_cast<wxRadioButton*>(dialog.FindWindow(TCompositeOverlayDialog::kFromIds[1]))->SetValue(true);
        dynamic_cast<wxRadioButton*>(dialog.FindWindow(TCompositeOverlayDialog::kSubtractedIds[1]))->SetValue(true);
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(boxes.Shown().back().text, "Cannot Subtract an overlay from itself");
        dynamic_cast<wxRadioButton*>(dialog.FindWindow(TCompositeOverlayDialog::kSubtractedIds[4]))->SetValue(true);
        EXPECT_TRUE(dialog.Apply());
        EXPECT_EQ(settings.Type, 1);
        EXPECT_EQ(settings.DifferenceIndex1, 1);
        EXPECT_EQ(settings.DifferenceIndex2, 4);
    }
    {
        MarkerTable markers;
        markers.MarkerFreq.fill(1000.0f);
        markers.LabelType.fill(2);
        markers.MarkerEnable[0] = 1;
        TMarkerOptionsDialog dialog(parent, &markers);
        dialog.Show();
        PumpEvents(50);
        SaveWindowPng(&dialog, "marker-options-dialog");
        auto* frequency = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(TMarkerOptionsDialog::IDC_FREQUENCY_1));
        EXPECT_EQ(frequency->GetValue(), "1000.00");
        EXPECT_TRUE(frequency->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(TMarkerOptionsDialog::IDC_FREQUENCY_1 + 1)->IsEnabled());
        EXPECT_FALSE(dialog.FindWindow(TMarkerOptionsDialog::IDC_CUSTOM_1)->IsEnabled());
        auto* type = dynamic_cast<wxChoice*>(dialog.FindWindow(TMarkerOptionsDialog::IDC_LABEL_TYPE_1));
        EXPECT_EQ(type->GetCount(), 5u);
        type->SetSelection(4);
        dialog.UpdateRow(0);
        EXPECT_TRUE(dialog.FindWindow(TMarkerOptionsDialog::IDC_CUSTOM_1)->IsEnabled());
        frequency->ChangeValue("abc");
        EXPECT_FALSE(dialog.Apply());
        EXPECT_EQ(boxes.Shown().back().text, "Marker Frequency must be greater than zero");
        frequency->ChangeValue("2500");
        EXPECT_TRUE(dialog.Apply());
        EXPECT_EQ(markers.MarkerFreq[0], 2500.0f);
        EXPECT_EQ(markers.LabelType[0], 4);
    }
    {
        std::uint8_t choice = 1;
        TOverlaySourceSelectDialog dialog(parent, &choice);
        dialog.Show();
        PumpEvents(50);
        SaveWindowPng(&dialog, "select-data-source-dialog");
        EXPECT_TRUE(dynamic_cast<wxRadioButton*>(dialog.FindWindow(TOverlaySourceSelectDialog::IDC_PEAK_HOLD))->GetValue());
    }
    parent->Destroy();
    PumpEvents(10);
}

// ---- the frame's plots on the simulated DAQ ---------------------------------------------------

namespace {

vantorel::test::FrameSetup TwoPlots(int freqScale) {
    vantorel::test::FrameSetup setup;
    setup.configure = [freqScale](MainFrameState& settings) {
        settings.m_ProcessingSettings.ChannelProcessing = 2;
        settings.m_ProcessingSettings.IndependentScalingAndCalibration = 1;
        for (auto& scaling : settings.m_Scaling) scaling.FreqScaleType = static_cast<std::int16_t>(freqScale);
        for (auto& options : settings.m_SpectrumOptions) options.PlotType = freqScale == 2 ? 1 : 0;
    };
    return setup;
}

// A frame with a plot per channel (bands: freqScale 2), monitoring the
// simulated DAQ's 3 kHz tone for a few seconds.
struct ToneFrame {
    explicit ToneFrame(int freqScale)
        : hardware({{"VANTOREL_SIM_MIC_HZ", "3000"}, {"VANTOREL_SIM_MIC_MV", "200"}}), harness(TwoPlots(freqScale)) {
        CMainFrame& frame = harness.Frame();
        frame.ShowSpectrumView();
        EXPECT_TRUE(frame.StartInput());
        EXPECT_TRUE(PumpUntil([&] { return frame.m_nUpdateCount >= 6; }, 20000));
    }
    SimulatedHardwareScope hardware;
    FrameHarness harness;
};

}  // namespace

TEST(SpectrumPlotFrame, TheTwoPlotsShowTheSimulatedTone) {
    ToneFrame tone(0);
    FrameHarness& harness = tone.harness;
    CMainFrame& frame = harness.Frame();
    ASSERT_NE(frame.m_PSpectrumPlot[0], nullptr);
    ASSERT_NE(frame.m_PSpectrumPlot[1], nullptr);
    TTessalPlot& left = *frame.m_PSpectrumPlot[0];
    SpectralData& analyser = *left.GetTrace1();
    // Stopped, so that the analyser holds the spectrum drawn. Zoom to the
    // tone, then read where the trace peaks.
    frame.StopInput();
    left.SetFrequencyRange(2000.0f, 4000.0f);
    left.RefreshData(0.0f);
    const auto& points = left.GetTracePoints(1);
    ASSERT_FALSE(points.empty());
    const auto peak = std::min_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    const float peakFrequency = ValueOfColumn(left.GetColumns(), peak->x - left.GetAreaRect(1).left);
    EXPECT_NEAR(peakFrequency, 3000.0f, 1.5f * analyser.GetBinWidth());
    // Its row reads back as the analyser's level at the tone, within a pixel.
    const PixelRect area = left.GetAreaRect(1);
    const LevelScale scale = left.ScaleOf(1);
    const int b0 = static_cast<int>(analyser.FrequencyToBin(2000.0f));
    const int b1 = static_cast<int>(analyser.FrequencyToBin(4000.0f));
    const float level = analyser.GetMaxAmplitudeInRange(b0, b1);
    const float pixel = scale.Range() / static_cast<float>(area.Height());
    EXPECT_NEAR(scale.ValueAt(area.bottom - peak->y, area.Height()), level, 1.5f * pixel);

    // The text file holds the analyser's values of the visible bins.
    const std::filesystem::path file = harness.Home() / "left.txt";
    ASSERT_TRUE(left.WriteTextFileTo(file));
    const std::string text = ReadBytes(file);
    const int bin = static_cast<int>(analyser.FrequencyToBin(3000.0f));
    EXPECT_NE(text.find(platform::Format("%5.6f\t%f\r\n", static_cast<double>(analyser.BinToFrequency(bin)),
                                         static_cast<double>(analyser.GetAmplitudeInUnits(bin, 0)))),
              std::string::npos);
    left.RunCommand(IDC_ZOOM_FULL);
    PumpEvents(200);
    SaveWindowPng(&left, "spectrum-plot-left-narrowband");
    SaveWindowPng(frame.m_PSpectrumPlot[1], "spectrum-plot-right-narrowband");
    SaveWindowPng(&frame, "spectrum-view-narrowband");
}

TEST(SpectrumPlotFrame, BandPlotsOfTheSimulatedTone) {
    ToneFrame tone(2);
    CMainFrame& frame = tone.harness.Frame();
    frame.StopInput();
    TTessalPlot& left = *frame.m_PSpectrumPlot[0];
    ASSERT_TRUE(left.GetTrace1()->IsBandMode());
    EXPECT_FALSE(left.GetTracePoints(1).empty());
    SaveWindowPng(&left, "spectrum-plot-left-bands");
    SaveWindowPng(frame.m_PSpectrumPlot[1], "spectrum-plot-right-bands");
}
