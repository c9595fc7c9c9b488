// The analysis tool windows on a running frame: the four analysis views and
// the light spectrum window opened and closed through the frame's commands,
// their values on the simulated DAQ's tone, their copy, sizes and pictures;
// the grid and chart controls drawn into bitmaps.

#include "framecore/FrameIds.h"
#include "app/MainFrame.h"
#include "plotwindows/AnalysisView.h"
#include "plotwindows/DataGrid.h"
#include "plotwindows/LightSpectrumPlot.h"
#include "platform/Text.h"
#include "tests/engine/SimulatedHardwareScope.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/clipbrd.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <gtest/gtest.h>

using vantorel::test::FrameHarness;
using vantorel::test::PixelAt;
using vantorel::test::PumpEvents;
using vantorel::test::PumpUntil;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SaveWindowPng;
using vantorel::test::SimulatedHardwareScope;

namespace {

constexpr int kCommands[4] = {ID_PEAK_FREQUENCY, ID_PEAK_LEVEL, ID_AVERAGE_LEVEL, ID_ENVIRONMENTAL};

std::string CellText(CAnalysisView* view, int row, int column) {
    return view->GetGrid()->Cells().Cell(row, column)->Text;
}

// Starts monitoring and waits for a few analysed seconds.
void RunMonitoring(CMainFrame& frame) {
    ASSERT_TRUE(frame.StartInput());
    ASSERT_TRUE(PumpUntil([&] { return frame.m_nUpdateCount >= 5; }, 20000));
}

}  // namespace

TEST(AnalysisViews, EveryToolWindowOpensAndClosesThroughTheFrame) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowSpectrumView();
    const char* titles[4] = {"Frequency", "Peak Level", "Average Level", "Environment"};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(titles[kind]);
        frame.SendCommand(kCommands[kind]);
        CAnalysisView* view = frame.m_PAnalysisView[static_cast<std::size_t>(kind)];
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->IsShown());
        EXPECT_TRUE(frame.GetMenuBar()->IsChecked(ToMenuItemId(kCommands[kind])));
        EXPECT_EQ(view->GetViewType(), kind + 7);
        if (kind == 3) {
            EXPECT_EQ(view->GetTitle(), "Environment");
            EXPECT_EQ(view->GetGrid()->Cells().Rows(), 3);
            EXPECT_EQ(CellText(view, 0, 1), "Temp (F)");
            EXPECT_EQ(CellText(view, 1, 1), "Humidity (%)");
            EXPECT_EQ(CellText(view, 2, 1), "Lux");
        } else {
            // Two channels, each with its analyser, peak hold on by
            // default: value, peak hold, unit.
            EXPECT_EQ(view->GetGrid()->Cells().Rows(), 2);
            EXPECT_EQ(view->GetGrid()->Cells().Columns(), 3);
            EXPECT_TRUE(view->GetTitle().StartsWith(kind == 2 ? "Avg Level (L: " : titles[kind]));
        }
        // The grid fills the window and each row is 16 to 48 pixels high.
        EXPECT_EQ(view->GetGrid()->GetSize(), view->GetClientSize());
        EXPECT_GE(view->GetRowHeight(), 16);
        EXPECT_LE(view->GetRowHeight(), 48);
    }
    frame.SendCommand(ID_LIGHT_SPECTRUM);
    ASSERT_NE(frame.m_PLightSpectrumPlot, nullptr);
    EXPECT_EQ(frame.m_PLightSpectrumPlot->GetTitle(), "Light Spectrum");
    PumpEvents(200);
    for (int kind = 0; kind < 4; ++kind) {
        SaveWindowPng(frame.m_PAnalysisView[static_cast<std::size_t>(kind)], std::string("analysis-view-") + titles[kind]);
    }
    SaveWindowPng(frame.m_PLightSpectrumPlot, "light-spectrum-stopped");

    // The close boxes ask the frame, which records the placements and
    // releases the windows.
    for (int kind = 0; kind < 4; ++kind) frame.m_PAnalysisView[static_cast<std::size_t>(kind)]->Close();
    frame.m_PLightSpectrumPlot->Close();
    ASSERT_TRUE(PumpUntil(
        [&] {
            return frame.m_PAnalysisView[0] == nullptr && frame.m_PAnalysisView[3] == nullptr &&
                   frame.m_PLightSpectrumPlot == nullptr;
        },
        3000));
    for (int kind = 0; kind < 4; ++kind) {
        EXPECT_EQ(frame.m_PAnalysisView[static_cast<std::size_t>(kind)], nullptr);
        EXPECT_FALSE(frame.GetMenuBar()->IsChecked(ToMenuItemId(kCommands[kind])));
    }
    EXPECT_FALSE(frame.GetMenuBar()->IsChecked(ToMenuItemId(ID_LIGHT_SPECTRUM)));

    // Reopened, a view comes back where it was; Close All Utilities closes
    // them all again and none is recorded open.
    frame.SendCommand(ID_PEAK_LEVEL);
    frame.SendCommand(ID_LIGHT_SPECTRUM);
    frame.SendCommand(ID_CLOSE_ALL_UTILITIES);
    EXPECT_EQ(frame.m_PAnalysisView[1], nullptr);
    EXPECT_EQ(frame.m_PLightSpectrumPlot, nullptr);
    EXPECT_FALSE(frame.IsWindowSlotOpen(UtilityWindowPeakFrequency));
}

TEST(AnalysisViews, TheSimulatedToneReadsInEveryView) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_MIC_HZ", "3000"},
                                     {"VANTOREL_SIM_MIC_MV", "200"},
                                     {"VANTOREL_SIM_TEMP_C", "25"},
                                     {"VANTOREL_SIM_RH", "40"},
                                     {"VANTOREL_SIM_LUX", "321"}});
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowSpectrumView();
    for (int command : kCommands) frame.SendCommand(command);
    RunMonitoring(frame);

    SpectralData* analyser = frame.GetPlotAnalyser(0, false);
    ASSERT_NE(analyser, nullptr);
    const double frequency = platform::ParseDouble(CellText(frame.m_PAnalysisView[0], 0, 0));
    EXPECT_NEAR(frequency, 3000.0, analyser->GetBinWidth());
    EXPECT_EQ(CellText(frame.m_PAnalysisView[0], 0, 2), "Hz");
    // Peak hold is on: the held peak frequency is the tone's as well.
    EXPECT_NEAR(platform::ParseDouble(CellText(frame.m_PAnalysisView[0], 0, 1)), 3000.0, analyser->GetBinWidth());

    // The views are refreshed after every step: the peak level cell is the
    // analyser's highest peak in the history band at the last refresh.
    const ScalingSettings& scaling = frame.m_Scaling[0];
    const int b0 = static_cast<int>(analyser->FrequencyToBin(scaling.HistoryDataStartFreq));
    const int b1 = static_cast<int>(analyser->FrequencyToBin(scaling.HistoryDataStopFreq));
    frame.RefreshUtilityWindows();
    float peakFrequency = 0.0f, peakLevel = 0.0f;
    analyser->FindPeaks(b0, b1, &peakFrequency, &peakLevel, 0);
    EXPECT_EQ(CellText(frame.m_PAnalysisView[1], 0, 0), platform::Format("%0.1f", static_cast<double>(peakLevel)));
    EXPECT_EQ(CellText(frame.m_PAnalysisView[1], 0, 2), analyser->GetSpectralUnitName(true));
    const float average = analyser->GetTotalPower(b0, b1, 1, analyser->GetTotalPowerWeighting());
    EXPECT_EQ(CellText(frame.m_PAnalysisView[2], 0, 0), platform::Format("%0.1f", static_cast<double>(average)));
    EXPECT_EQ(CellText(frame.m_PAnalysisView[3], 0, 0), "77.0");
    EXPECT_EQ(CellText(frame.m_PAnalysisView[3], 1, 0), "40.0");
    EXPECT_EQ(CellText(frame.m_PAnalysisView[3], 2, 0), "321.0");

    // Celsius after a relayout.
    frame.m_nTemperatureUnits = 1;
    frame.RelayoutUtilityWindows();
    EXPECT_EQ(CellText(frame.m_PAnalysisView[3], 0, 0), "25.0");
    EXPECT_EQ(CellText(frame.m_PAnalysisView[3], 0, 1), "Temp (C)");

    // The grid's copy: one line per row, its cells separated by tabs.
    CAnalysisView* level = frame.m_PAnalysisView[1];
    level->CopyToClipboard();
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTextDataObject text;
    ASSERT_TRUE(wxTheClipboard->GetData(text));
    wxTheClipboard->Close();
    EXPECT_EQ(text.GetText().ToStdString(),
              CellText(level, 0, 0) + "\t" + CellText(level, 0, 1) + "\t" + CellText(level, 0, 2) + "\r\n" +
                  CellText(level, 1, 0) + "\t" + CellText(level, 1, 1) + "\t" + CellText(level, 1, 2) + "\r\n");
    const std::string title = platform::Format(
        "Peak Level (L: %dHz to %dHz) (R: %dHz to %dHz)", static_cast<int>(frame.m_Scaling[0].HistoryDataStartFreq),
        static_cast<int>(frame.m_Scaling[0].HistoryDataStopFreq), static_cast<int>(frame.m_Scaling[1].HistoryDataStartFreq),
        static_cast<int>(frame.m_Scaling[1].HistoryDataStopFreq));
    EXPECT_EQ(level->GetTitle().ToStdString(), title);

    PumpEvents(200);
    for (int kind = 0; kind < 4; ++kind) {
        SaveWindowPng(frame.m_PAnalysisView[static_cast<std::size_t>(kind)],
                      "analysis-view-live-" + std::to_string(kind));
    }
    frame.StopInput();
}

TEST(AnalysisViews, ASmallViewSpringsBackToItsRowsAndColumns) {
    SimulatedHardwareScope hardware;
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowSpectrumView();
    frame.OnPeakLevel();
    CAnalysisView* view = frame.m_PAnalysisView[1];
    ASSERT_NE(view, nullptr);
    view->SetSize(60, 30);
    // The window springs back to what its rows and columns need.
    EXPECT_TRUE(PumpUntil(
        [&] {
            return view->GetSize().x >= (3 * view->GetRowHeight() + 20) * 3 &&
                   view->GetClientSize().y >= view->GetRowHeight();
        },
        5000));
    const int rowHeight = view->GetRowHeight();
    EXPECT_GE(view->GetSize().x, (3 * rowHeight + 20) * 3);
    EXPECT_GE(view->GetClientSize().y, rowHeight);
    EXPECT_GE(rowHeight, 16);
}

TEST(LightSpectrum, TheNotConnectedMessageShowsOnlyWhileMonitoring) {
    SimulatedHardwareScope hardware({{"VANTOREL_SIM_SENSORS", "0"}});
    FrameHarness harness;
    CMainFrame& frame = harness.Frame();
    frame.ShowSpectrumView();
    frame.OnLightSpectrum();
    CLightSpectrumPlot* window = frame.m_PLightSpectrumPlot;
    ASSERT_NE(window, nullptr);
    // Stopped: the flag keeps its starting value, whatever the sensor.
    EXPECT_TRUE(window->GetChart()->Model().IsSensorConnected());
    EXPECT_EQ(window->GetChart()->GetSize(), window->GetClientSize());
    EXPECT_EQ(window->GetChart()->Model().Series(0).Count, 13);

    RunMonitoring(frame);
    frame.RelayoutUtilityWindows();
    EXPECT_FALSE(window->GetChart()->Model().IsSensorConnected());
    ASSERT_TRUE(PumpUntil([&] { return window->GetChart()->GetSize() == window->GetClientSize(); }, 3000));
    const wxBitmap shot = vantorel::test::CaptureWindow(window->GetChart());
    SaveBitmapPng(shot, "light-spectrum-not-connected");
    const LightSpectrumLayout layout = LayoutLightSpectrum(
        window->GetChart()->Model(),
        {0, 0, window->GetChart()->GetClientSize().x, window->GetChart()->GetClientSize().y},
        [](int) { return std::string(); });
    // Red text on the button face in the middle of the black plot area.
    bool red = false;
    for (int x = layout.plot.left; x < layout.plot.right && !red; ++x) {
        for (int y = layout.message.y; y < layout.message.y + layout.fontHeight && !red; ++y) {
            const wxColour c = PixelAt(shot, x, y);
            red = c.Red() > 200 && c.Green() < 60 && c.Blue() < 60;
        }
    }
    EXPECT_TRUE(red);
    frame.StopInput();
}

TEST(LightSpectrum, ChartBarsAxisAndColours) {
    wxBitmap bitmap(400, 240, 24);
    wxFrame* holder = new wxFrame(nullptr, wxID_ANY, "chart");
    auto* chart = new CDataPlot(holder);
    SetUpLightSpectrumChart(chart->Model());
    FillLightSpectrum(chart->Model(), [](int i) { return i == 6 ? 480.0f : (i == 12 ? 2000.0f : 0.0f); });
    chart->SetChannelNames([](int k) { return "F" + std::to_string(k + 1); });
    {
        wxMemoryDC dc(bitmap);
        chart->DrawItem(dc, wxRect(0, 0, 400, 240));
    }
    SaveBitmapPng(bitmap, "light-spectrum-chart");
    const LightSpectrumLayout layout = LayoutLightSpectrum(chart->Model(), {0, 0, 400, 240}, [](int) { return ""; });
    const wxColour green(0, 255, 0);
    // Channel 7 reads 480 + 20: its bar reaches half-way up the plot area.
    const PixelRect& bar = layout.bars[6];
    EXPECT_EQ(PixelAt(bitmap, (bar.left + bar.right) / 2, bar.top + 1), green);
    EXPECT_NE(PixelAt(bitmap, (bar.left + bar.right) / 2, bar.top - 2), green);
    EXPECT_NEAR(bar.top, layout.plot.bottom - layout.plot.Height() / 2, 1);
    // A dark channel still stands 20 high; an overload stops at the top.
    EXPECT_EQ(PixelAt(bitmap, (layout.bars[0].left + layout.bars[0].right) / 2, layout.plot.bottom - 1), green);
    EXPECT_EQ(PixelAt(bitmap, (layout.bars[12].left + layout.bars[12].right) / 2, layout.plot.top), green);
    // Bars stand one pixel apart on the black plot area.
    EXPECT_EQ(PixelAt(bitmap, bar.left - 1, layout.plot.bottom - 1), *wxBLACK);
    holder->Destroy();
}

TEST(DataGridControl, CellsBordersAndClicks) {
    wxFrame* holder = new wxFrame(nullptr, wxID_ANY, "grid", wxPoint(10, 10), wxSize(300, 200));
    auto* grid = new CDataGrid(holder, 102, wxRect(0, 0, 240, 90));
    holder->Show();
    wxBitmap bitmap(240, 90, 24);
    {
        wxMemoryDC dc(bitmap);
        grid->DrawItem(dc, wxRect(0, 0, 240, 90), true);
    }
    // A new grid is 2 x 2 white cells with black borders.
    EXPECT_EQ(grid->CellSize().height, 45);
    EXPECT_EQ(grid->CellSize().width, 120);
    EXPECT_EQ(PixelAt(bitmap, 60, 20), *wxWHITE);
    EXPECT_EQ(PixelAt(bitmap, 120, 20), *wxBLACK);
    EXPECT_EQ(PixelAt(bitmap, 60, 45), *wxBLACK);
    EXPECT_EQ(PixelAt(bitmap, 0, 20), *wxBLACK);
    EXPECT_EQ(PixelAt(bitmap, 239, 20), *wxBLACK);

    grid->SetGridSize(2, 3);
    grid->SetCellText(0, 0, "54.8");
    grid->SetCellTextColor(0, 0, ColorRef(0, 200, 0));
    grid->SetCellText(0, 2, "dB SPL");
    {
        wxMemoryDC dc(bitmap);
        grid->DrawItem(dc, wxRect(0, 0, 240, 90), true);
    }
    SaveBitmapPng(bitmap, "data-grid");
    bool green = false;
    for (int x = 2; x < 78 && !green; ++x)
        for (int y = 2; y < 44 && !green; ++y) green = PixelAt(bitmap, x, y) == wxColour(0, 200, 0);
    EXPECT_TRUE(green);

    // Clicks reach the parent as the cell and the point.
    int row = -1, column = -1, x = -1, y = -1;
    holder->Bind(wxEVT_VANTOREL_GRID_DOUBLE_CLICK, [&](wxCommandEvent& e) {
        row = e.GetInt();
        column = static_cast<int>(e.GetExtraLong());
    });
    holder->Bind(wxEVT_VANTOREL_GRID_RIGHT_CLICK, [&](wxCommandEvent& e) {
        x = e.GetInt();
        y = static_cast<int>(e.GetExtraLong());
    });
    wxMouseEvent dclick(wxEVT_LEFT_DCLICK);
    dclick.SetPosition(wxPoint(170, 60));
    grid->GetEventHandler()->ProcessEvent(dclick);
    wxMouseEvent right(wxEVT_RIGHT_DOWN);
    right.SetPosition(wxPoint(30, 12));
    grid->GetEventHandler()->ProcessEvent(right);
    EXPECT_TRUE(PumpUntil([&] { return row >= 0 && x >= 0; }, 5000));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 12);

    // A grid without rows draws its white face and frame only.
    grid->SetGridSize(0, 3);
    {
        wxMemoryDC dc(bitmap);
        grid->DrawItem(dc, wxRect(0, 0, 240, 90), true);
    }
    EXPECT_EQ(PixelAt(bitmap, 120, 45), *wxWHITE);
    holder->Destroy();
    PumpEvents(10);
}
