/*
 * Checks the values behind the analysis displays as text, colours, sizes and rectangles rather
 * than as a drawn window. The level table tests share one fixture: two spectra are given a tone
 * each, their plots, options and scalings are handed over as pointers, and the table is compared
 * with values asked directly from the same spectra. The remaining tests feed the size rule, the
 * grid models, the value list and the light chart with small inputs and follow the limits at which
 * something is cut, held or refused.
 */
#include "plots/AnalysisViewValues.h"
#include "plots/DataGridModel.h"
#include "plots/DataViewRows.h"
#include "plots/LightSpectrumChart.h"

#include "platform/Text.h"
#include "tests/plots/SpectrumFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vantorel::test::TestSpectrum;

// Two analysers as the frame holds them, with their plot options.
class AnalysisViews : public ::testing::Test {
protected:
    // The left spectrum is on the dB scale and the right one is linear, so units and decimals
    // differ between the rows of one table. The history ranges, 100 to 20000 Hz and 1 to 500 Hz,
    // appear in the expected titles and are used again in the tests to find their bins, so a
    // change here has to be made there too.
    AnalysisViews()
        : m_left({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 4, .historyStart = 100.0f,
                  .historyStop = 20000.0f}),
          m_right({.fftSize = 1024, .rate = 48000, .ampScale = 0, .peakHold = 4, .historyStart = 1.0f,
                   .historyStop = 500.0f, .channel = 1}) {
        m_left.AnalyseTone(3000.0, 10000.0);
        m_right.AnalyseTone(250.0, 5000.0);
        m_options[0].LineColor = ColorRef(0, 200, 0);
        m_options[0].PeakColor = ColorRef(0, 0, 255);
        m_options[1].LineColor = ColorRef(1, 2, 3);
        m_options[1].PeakColor = ColorRef(4, 5, 6);
    }
    // The result only points into the fixture and must not outlive it. Options and scaling are set
    // for both plots even when the right plot is null, so the plot pointer alone decides whether
    // the right row appears.
    AnalysisViewSources Sources(bool right, bool velocity = false) {
        AnalysisViewSources s;
        s.plots = {&m_left.Data(), right ? &m_right.Data() : nullptr};
        s.options = {&m_options[0], &m_options[1]};
        s.scaling = {&m_left.Scaling(), &m_right.Scaling()};
        s.velocityDisplay = velocity;
        return s;
    }
    SpectralData& Left() { return m_left.Data(); }
    SpectralData& Right() { return m_right.Data(); }
    std::array<SpectrumPlotOptions, 2> m_options;

private:
    TestSpectrum m_left;
    TestSpectrum m_right;
};

TEST_F(AnalysisViews, OnePlotWithoutPeakHold) {
    const AnalysisTable table = LevelViewTable(UTILITY_PEAK_FREQUENCY, Sources(false));
    ASSERT_EQ(table.rows, 1);
    ASSERT_EQ(table.columns, 2);
    float frequency = 0, amplitude = 0;
    // The table is expected to search the bins of the left history range, so the same range is
    // turned into bins here.
    const int b0 = static_cast<int>(Left().FrequencyToBin(100.0f)), b1 = static_cast<int>(Left().FrequencyToBin(20000.0f));
    Left().FindPeaks(b0, b1, &frequency, &amplitude, 0);
    EXPECT_EQ(table.text[0][0], platform::Format("%0.1f", static_cast<double>(frequency)));
    // A bin is 48000 / 1024 = 46.875 Hz wide.
    EXPECT_NEAR(frequency, 3000.0f, 47.0f);  // within one bin
    EXPECT_EQ(table.text[0][1], "Hz");
    // The blank at the end belongs to the left range: with two plots it separates the ranges, with
    // one it stays.
    EXPECT_EQ(table.title, "Frequency (L: 100Hz to 20000Hz) ");
    EXPECT_EQ(table.textColor[0][0], ColorRef(0, 200, 0));
    EXPECT_EQ(table.textColor[0][1], 0u);
}

TEST_F(AnalysisViews, TwoPlotsWithPeakHoldOnOne) {
    // Peak hold on one plot is enough to add the middle column to both rows. The plot without it
    // shows Off there, still in its own peak colour.
    m_options[1].PeakHold = 2;
    const AnalysisTable table = LevelViewTable(UTILITY_PEAK_LEVEL, Sources(true));
    ASSERT_EQ(table.rows, 2);
    ASSERT_EQ(table.columns, 3);
    EXPECT_EQ(table.text[0][1], "Off");
    EXPECT_EQ(table.text[0][2], "dBr");
    EXPECT_EQ(table.text[1][2], "Pct FS");
    const int b0 = static_cast<int>(Right().FrequencyToBin(1.0f)), b1 = static_cast<int>(Right().FrequencyToBin(500.0f));
    // Right is linear: four decimals in both cells.
    EXPECT_EQ(table.text[1][1], platform::Format("%0.4f", static_cast<double>(Right().GetPeakHoldMaxInRange(b0, b1))));
    EXPECT_EQ(table.title, "Peak Level (L: 100Hz to 20000Hz) (R: 1Hz to 500Hz)");
    EXPECT_EQ(table.textColor[1][0], ColorRef(1, 2, 3));
    EXPECT_EQ(table.textColor[0][1], ColorRef(0, 0, 255));
    EXPECT_EQ(table.textColor[1][1], ColorRef(4, 5, 6));
}

TEST_F(AnalysisViews, LevelsBelowFiveHundredShowAsMinus999) {
    AnalysisViewSources sources = Sources(false);
    // The sources hold pointers, so this copy and the empty spectrum below must live as long as
    // the tables are being made. Changing a copy leaves the fixture's own scaling as it was.
    ScalingSettings silentBand = *sources.scaling[0];
    silentBand.HistoryDataStartFreq = 23900.0f;  // past the analysis range: nothing to sum
    silentBand.HistoryDataStopFreq = 23950.0f;
    sources.scaling[0] = &silentBand;
    TestSpectrum empty({.fftSize = 1024, .rate = 48000, .ampScale = 1});
    sources.plots[0] = &empty.Data();
    const AnalysisTable average = LevelViewTable(UTILITY_AVERAGE_LEVEL, sources);
    EXPECT_EQ(average.text[0][0], "-999.0");
    const AnalysisTable peak = LevelViewTable(UTILITY_PEAK_LEVEL, sources);
    EXPECT_EQ(peak.text[0][0], "-999.0");
    // A peak frequency is never replaced.
    EXPECT_NE(LevelViewTable(UTILITY_PEAK_FREQUENCY, sources).text[0][0], "-999.0");

    // -500 itself is a level; only what lies below it is replaced.
    const struct {
        float level, shown;
    } edges[] = {{-500.0f, -500.0f}, {-500.0001f, -999.0f}, {-499.99f, -499.99f},
                 {-500.01f, -999.0f}, {-2000.0f, -999.0f}};
    // Floats near 500 are about 0.00003 apart, so -500.0001f is still a value of its own below
    // -500 and has to be replaced.
    for (const auto& e : edges) EXPECT_EQ(ShownAnalysisLevel(e.level), e.shown) << e.level;
}

TEST_F(AnalysisViews, VelocityOnPlotOneOnly) {
    // Peak hold on the first plot brings the third column. The velocity display changes the second
    // row alone: the first keeps dBr in the same table.
    m_options[0].PeakHold = 1;
    const AnalysisTable table = LevelViewTable(UTILITY_AVERAGE_LEVEL, Sources(true, true));
    ASSERT_EQ(table.columns, 3);
    EXPECT_EQ(table.text[0][2], "dBr");
    EXPECT_EQ(table.text[1][2], "micro-m/s");
    EXPECT_EQ(table.text[1][1], "Off");  // plot 1's own record has no peak hold
    const int b0 = static_cast<int>(Right().FrequencyToBin(1.0f)), b1 = static_cast<int>(Right().FrequencyToBin(500.0f));
    const float velocity = Right().GetTotalVelocity(b0, b1, 0);
    EXPECT_EQ(table.text[1][0], platform::Format("%0.4f", static_cast<double>(velocity)));

    // On the dB scale: two decimals in the value cell, one in the peak cell.
    m_options[1].PeakHold = 1;
    TestSpectrum db({.fftSize = 1024, .rate = 48000, .ampScale = 1, .peakHold = 1, .channel = 1});
    db.AnalyseTone(250.0, 5000.0);
    AnalysisViewSources sources = Sources(true, true);
    sources.plots[1] = &db.Data();
    // The range set in this copy has to be the one b0 and b1 were taken from, or the table would
    // sum other bins than the test does.
    ScalingSettings dbScaling = db.Scaling();
    dbScaling.HistoryDataStartFreq = 1.0f;
    dbScaling.HistoryDataStopFreq = 500.0f;
    sources.scaling[1] = &dbScaling;
    const AnalysisTable dbTable = LevelViewTable(UTILITY_AVERAGE_LEVEL, sources);
    // b0 and b1 come from the right spectrum but fit here too, since both use 1024 points at
    // 48000. Both cells are compared with this one reading and differ only in their decimals.
    const float v = db.Data().GetTotalVelocity(b0, b1, 1);
    EXPECT_EQ(dbTable.text[1][0], platform::Format("%0.2f", static_cast<double>(v)));
    EXPECT_EQ(dbTable.text[1][1], platform::Format("%0.1f", static_cast<double>(v)));
}

TEST_F(AnalysisViews, NoPlotsGiveNoRowsAndKeepTheTitle) {
    AnalysisViewSources sources = Sources(false);
    sources.plots[0] = nullptr;
    const AnalysisTable table = LevelViewTable(UTILITY_PEAK_LEVEL, sources);
    EXPECT_EQ(table.rows, 0);
    // The title is left unset, which is not the same as an empty title.
    EXPECT_FALSE(table.title.has_value());
}

TEST(AnalysisEnvironment, ValuesLabelsAndUnits) {
    EXPECT_STREQ(AnalysisViewStartTitle(UTILITY_ENVIRONMENTAL), "Environment");
    EXPECT_STREQ(AnalysisViewStartTitle(UTILITY_AVERAGE_LEVEL), "Average Level");
    // The last number picks the temperature scale, 0 for Fahrenheit and 1 for Celsius. 41.25 is
    // exact in binary and lies midway between two results, so it is rounded to the even digit,
    // 41.2.
    const AnalysisTable f = EnvironmentViewTable({72.5f, 41.25f, 312.0f, 0});
    EXPECT_EQ(f.text, (std::vector<std::vector<std::string>>{{"72.5", "Temp (F)"}, {"41.2", "Humidity (%)"},
                                                               {"312.0", "Lux"}}));
    // (212 - 32) x 5 / 9 = 100.
    const AnalysisTable c = EnvironmentViewTable({212.0f, 0.0f, 0.0f, 1});
    EXPECT_EQ(c.text[0][0], "100.0");
    EXPECT_EQ(c.text[0][1], "Temp (C)");
}

TEST(AnalysisSizeRule, SpringsBackToTheRowsAndColumns) {
    using Size = std::optional<std::pair<int, int>>;
    const struct {
        int width, height, client, rows, columns;
        bool environmental;
        // The client height over the rows, held between 16 and 48: 78 / 3 = 26 for the
        // environmental view, while 18 / 2 = 9 is raised to 16.
        int rowHeight;
        // Empty when the window may stay as it is. Otherwise both sides are given, and a side that
        // was large enough keeps its value, as the height does in 180 by 72 to 328 by 72. The
        // environmental case needs (3 x 26 + 20) x 2 = 196 by 3 x 26 + 22 = 100, which 300 by 100
        // already meets.
        Size resize;
    } cases[] = {
        // One row of 48 needs (3 x 48 + 20) x 2 = 328 pixels and 48 + 22 high.
        {180, 72, 50, 1, 2, false, 48, Size{{328, 72}}},
        {400, 72, 50, 1, 2, false, 48, Size{}},
        {400, 40, 18, 2, 2, false, 16, Size{{400, 54}}},  // rows never below 16
        {100, 40, 18, 2, 3, false, 16, Size{{204, 54}}},
        {100, 400, 378, 2, 3, false, 48, Size{{492, 400}}},  // nor above 48
        {300, 100, 78, 0, 0, false, 48, Size{{328, 100}}},   // no rows count as one, no columns as two
        {300, 100, 78, 0, 0, true, 26, Size{}},             // the environmental view is 3 by 2
    };
    for (const auto& c : cases) {
        const AnalysisViewSize size = AnalysisViewSizeRule(c.width, c.height, c.client, c.rows, c.columns, c.environmental);
        EXPECT_EQ(size.rowHeight, c.rowHeight) << c.width << "x" << c.height;
        EXPECT_EQ(size.resizeTo, c.resize) << c.width << "x" << c.height;
    }
}

// ---- grid controls ----------------------------------------------------------------

TEST(DataGrid, CellsSizesAndLimits) {
    DataGridCells grid;
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Columns(), 2);
    EXPECT_EQ(grid.Cell(0, 0)->BackColor, 0xFFFFFFu);
    EXPECT_EQ(grid.Cell(0, 0)->TextColor, 0u);
    // The cells exist beyond the 2 by 2 in use, up to index 59 each way.
    EXPECT_EQ(grid.Cell(59, 59)->Borders, (std::array<std::uint8_t, 4>{1, 1, 1, 1}));
    // Rows and columns are judged separately: 60 rows are refused and the old 2 stay, while the 3
    // columns are taken. Both 0 and 59 are accepted.
    grid.SetGridSize(60, 3);
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(grid.Columns(), 3);
    grid.SetGridSize(0, 59);
    EXPECT_EQ(grid.Rows(), 0);
    EXPECT_EQ(grid.Columns(), 59);
    grid.SetCellText(1, 2, std::string(100, 'x'));
    EXPECT_EQ(grid.Cell(1, 2)->Text.size(), 79u);
    // Writes outside the cells do nothing. Cell (3, 4) lies inside them and can be written
    // although the grid has no rows at this point.
    grid.SetCellText(60, 0, "ignored");
    grid.SetCellTextColor(-1, 0, 5);
    grid.SetCellTextColor(3, 4, 0x0000FF);
    EXPECT_EQ(grid.Cell(3, 4)->TextColor, 0x0000FFu);
    EXPECT_EQ(grid.Cell(60, 0), nullptr);
    EXPECT_TRUE(DataGridBoldOnMonochrome(0x0000FF));
    // One step away from 0x0000FF is already refused.
    EXPECT_FALSE(DataGridBoldOnMonochrome(0x0000FE));
}

TEST(DataGrid, ClipboardTextOfTwoAndThreeColumns) {
    DataGridCells grid;
    grid.SetGridSize(3, 2);
    const char* env[3][2] = {{"100.0", "Temp (C)"}, {"0.0", "Humidity (%)"}, {"0.0", "Lux"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) grid.SetCellText(r, c, env[r][c]);
    EXPECT_EQ(DataGridClipboardText(grid), "100.0\tTemp (C)\r\n0.0\tHumidity (%)\r\n0.0\tLux\r\n");
    // A new size leaves the cell texts alone, so the first two columns still hold what was written
    // for the 3 by 2 grid.
    grid.SetGridSize(2, 3);
    grid.SetCellText(0, 2, "dBr");
    grid.SetCellText(1, 2, "Pct FS");
    EXPECT_EQ(DataGridClipboardText(grid), "100.0\tTemp (C)\tdBr\r\n0.0\tHumidity (%)\tPct FS\r\n");
    grid.SetGridSize(0, 3);
    EXPECT_EQ(DataGridClipboardText(grid), "");
    // Four columns give no text, although there are rows.
    grid.SetGridSize(2, 4);
    EXPECT_EQ(DataGridClipboardText(grid), "");
}

TEST(DataGrid, PaintGeometryAndClicks) {
    const PixelRect item{0, 0, 100, 50};
    const GridCellSize size = DataGridCellSize(item, 3, 3);
    EXPECT_EQ(size.height, 17);  // 16.67 + 0.5
    EXPECT_EQ(size.width, 33);
    // The left edge is 2 x 33 + 1 and the top 2 x 17. The border rectangle starts one pixel
    // further left, at 66.
    EXPECT_EQ(DataGridCellRect(item, size, 2, 2), (PixelRect{67, 34, 99, 50}));
    EXPECT_EQ(DataGridBorderRect(item, size, 2, 2), (PixelRect{66, 34, 99, 50}));
    EXPECT_EQ(DataGridTextBaseline({0, 34, 10, 50}), 48);
    EXPECT_EQ(DataGridFontHeight(17), 16);
    EXPECT_EQ(DataGridFontHeight(20), 19);
    EXPECT_EQ(DataGridFontHeight(30), 27);
    // A text half as wide as the font is high per letter: "-999.0000" (9
    // letters) at 27 pixels needs 121 + 3; a 100-pixel cell takes it at 21.
    const auto nineLetters = [](int height) { return 9 * height / 2; };
    EXPECT_EQ(DataGridFittingFontHeight(27, 200, nineLetters), 27);
    // At 22 the text would take 99 + 3 = 102 pixels; at 21 it takes 94 + 3 = 97.
    EXPECT_EQ(DataGridFittingFontHeight(27, 100, nineLetters), 21);
    // 6 is the lower limit, kept although the text then needs 27 + 3 = 30 pixels and is wider than
    // the cell.
    EXPECT_EQ(DataGridFittingFontHeight(27, 10, nineLetters), 6);
    // The row comes first, then the column: 20 / 17 = 1 and 70 / 33 = 2.
    EXPECT_EQ(DataGridHitCell(size, 70, 20), std::make_pair(1, 2));
    // Before the first paint, and for a grid without rows, nothing is hit.
    EXPECT_FALSE(DataGridHitCell({}, 10, 10));
    // No rows must give a height of 0 and not a division by 0.
    EXPECT_EQ(DataGridCellSize(item, 0, 3).height, 0);
    // Column 1 runs from 33 to 66 over the full height; -1 gives the whole item.
    EXPECT_EQ(DataGridColumnStrip(item, size, 3, 1), (PixelRect{33, 0, 66, 50}));
    EXPECT_EQ(DataGridColumnStrip(item, size, 3, -1), item);
    EXPECT_FALSE(DataGridColumnStrip(item, size, 0, 1));
}

TEST(BitmapGrid, ItemsAndBands) {
    BitmapGridItems items;
    // Twelve items fit and the thirteenth is dropped, so the last one kept is page11. Item 1 alone
    // is two units high.
    for (int i = 0; i < 13; ++i) items.AddBitmapFile(800, i == 1 ? 2 : 1, "page" + std::to_string(i) + ".bmp");
    EXPECT_EQ(items.Count(), 12);
    EXPECT_EQ(items.Items()[11].Path, "page11.bmp");
    // The first four items would fill 5 units, but the total stays at the 4 set here: 400 pixels /
    // 4 = 100 a unit in the bands below.
    items.SetLayout(800, 4);
    EXPECT_EQ(items.TotalHeight(), 4);
    // Bands of 1, 2 and 1 units of a 400-pixel control; item 2 fails to load
    // and takes no room; the bands past the control's height are cut.
    const auto bands = BitmapGridBands(items, {0, 0, 800, 400}, [](int i) { return i != 2; });
    // A band that starts at the bottom edge is still returned, with a height of 0, so at least
    // four are expected.
    ASSERT_GE(bands.size(), 4u);
    EXPECT_EQ(bands[0].rect, (PixelRect{0, 0, 800, 100}));
    EXPECT_EQ(bands[1].rect, (PixelRect{0, 100, 800, 300}));
    EXPECT_EQ(bands[2].item, 3);
    EXPECT_EQ(bands[2].rect, (PixelRect{0, 300, 800, 400}));
    EXPECT_EQ(bands[3].rect, (PixelRect{0, 400, 800, 400}));
    items.ClearBitmapFiles();
    EXPECT_EQ(items.Count(), 0);
    // Clearing has to release the entries too, not just reset the count.
    EXPECT_FALSE(items.Items()[0].Used);
    EXPECT_TRUE(BitmapGridBands(BitmapGridItems{}, {0, 0, 10, 10}, [](int) { return true; }).empty());
}

// ---- spectral data value list -------------------------------------------------------

TEST(DataViewList, HeadersRowsAndColumns) {
    EXPECT_EQ(DataViewHeaderTexts(1, 0).first, "dB");
    EXPECT_EQ(DataViewHeaderTexts(0, 2).second, "level");
    EXPECT_EQ(DataViewHeaderTexts(2, 10).first, "coherence");
    EXPECT_EQ(DataViewHeaderTexts(1, 11).second, "coherence");
    // With 12 the header is the one for 0 again and not coherence.
    EXPECT_EQ(DataViewHeaderTexts(1, 12).first, "dB");

    TestSpectrum db({.fftSize = 1024, .rate = 48000, .ampScale = 1});
    TestSpectrum linear({.fftSize = 1024, .rate = 48000, .ampScale = 0});
    db.AnalyseTone(1000.0, 8000.0);
    linear.AnalyseTone(1000.0, 8000.0);
    const SpectralData& d = db.Data();
    auto rows = DataViewRowTexts(&d, &linear.Data(), 0, 222, 200, false);
    ASSERT_EQ(rows.size(), 10u);  // 200 / 18 = 11 rows, the first the headers
    const int first = static_cast<int>(d.GetFirstBin());
    EXPECT_EQ(rows[0].frequency, platform::Format("%3.4f", static_cast<double>(d.BinToFrequency(first))));
    // Each column follows the scale of its own spectrum: two decimals for dB, six for linear.
    EXPECT_EQ(rows[0].value1, platform::Format("%3.2f", static_cast<double>(d.GetAmplitudeInUnits(first, 0))));
    EXPECT_EQ(rows[0].value2,
              platform::Format("%3.6f", static_cast<double>(linear.Data().GetAmplitudeInUnits(first, 0))));
    // 200 pixels or less drop the second column.
    EXPECT_EQ(DataViewRowTexts(&d, &linear.Data(), 0, 200, 200, false)[0].value2, "");
    // Near the end the list runs out of bins; past it, no rows.
    const int bins = static_cast<int>(d.GetLastBin() - d.GetFirstBin());
    // Positions count from 0 at the first bin, so bins - 2 leaves the last three bins.
    EXPECT_EQ(DataViewRowTexts(&d, nullptr, bins - 2, 222, 200, false).size(), 3u);
    EXPECT_TRUE(DataViewRowTexts(&d, nullptr, bins + 5, 222, 200, false).empty());
    EXPECT_TRUE(DataViewRowTexts(nullptr, &d, 0, 222, 200, false).empty());
    // A height of 18 has room for the headers alone.
    EXPECT_TRUE(DataViewRowTexts(&d, nullptr, 0, 222, 18, false).empty());

    // Velocities in the velocity display, for both traces.
    rows = DataViewRowTexts(&linear.Data(), &linear.Data(), 5, 222, 60, true);
    // 60 / 18 = 3 rows, one of them the headers.
    ASSERT_EQ(rows.size(), 2u);
    // The first bin was read from the dB spectrum but holds for the linear one, which has the same
    // size and rate.
    EXPECT_EQ(rows[0].value1, platform::Format("%3.6f", static_cast<double>(linear.Data().GetVelocityAtBin(first + 5))));
    EXPECT_EQ(rows[0].value2, rows[0].value1);
}

TEST(DataViewList, ScrollRangeAndPaging) {
    TestSpectrum s({.fftSize = 1024, .rate = 48000});
    const int bins = static_cast<int>(s.Data().GetLastBin() - s.Data().GetFirstBin());
    // 180 / 18 = 10 rows, 9 of them with values. There are bins + 1 values in all, so at position
    // bins - 8 the last 9 fill the list exactly.
    EXPECT_EQ(DataViewScrollMax(&s.Data(), 180), bins - 10 + 2);
    EXPECT_EQ(DataViewScrollMax(nullptr, 180), 0);
    TestSpectrum small({.fftSize = 16, .rate = 48000});
    EXPECT_EQ(DataViewScrollMax(&small.Data(), 1800), 0);  // never below 0
    const int max = 100;
    int position = DataViewScrollTo(30, max, ScrollCode::PageForward, 0);
    // A page is 12 lines, whatever the list shows: 30 + 12 = 42. From 99 the same step would give
    // 111 and is held to 100.
    EXPECT_EQ(position, 42);
    EXPECT_EQ(DataViewScrollTo(position, max, ScrollCode::PageBack, 0), 30);
    EXPECT_EQ(DataViewScrollTo(0, max, ScrollCode::LineBack, 0), 0);
    EXPECT_EQ(DataViewScrollTo(99, max, ScrollCode::PageForward, 0), 100);
    // Thumb takes the last argument as the new position; Other leaves the position alone.
    EXPECT_EQ(DataViewScrollTo(5, max, ScrollCode::Thumb, 77), 77);
    EXPECT_EQ(DataViewScrollTo(5, max, ScrollCode::Other, 77), 5);
}

// ---- light spectrum --------------------------------------------------------------------

TEST(LightSpectrum, ChartModelLimits) {
    DataPlotModel chart;
    EXPECT_TRUE(chart.IsSensorConnected());
    chart.SetPointCount(0, 150);
    // A series takes 99 points at most.
    EXPECT_EQ(chart.Series(0).Count, 99);
    chart.SetPointCount(3, 5);  // no such series
    SetUpLightSpectrumChart(chart);
    EXPECT_EQ(chart.Series(0).Count, 13);
    EXPECT_EQ(chart.TopValue(), 1000);
    EXPECT_EQ(chart.Range(), 1000);
    EXPECT_EQ(chart.BarLayout(), 1);
    EXPECT_EQ(chart.Title(), "Light Spectrum (Lux)");
    EXPECT_FALSE(chart.Series(1).Visible);
    EXPECT_TRUE(chart.Series(0).Visible);
    // Thirteen points have the indexes 0 to 12, so this call and the next must both be ignored.
    chart.SetPoint(0, 13, 1, 1.0f);  // beyond the count
    chart.SetPoint(0, -1, 1, 1.0f);
    FillLightSpectrum(chart, [](int i) { return 10.0f * i; });
    // Channel i stands at 100 x (i + 1), and 20 is added to its value: 10 x 12 + 20 = 140.
    EXPECT_EQ(chart.Series(0).X[12], 1300);
    EXPECT_EQ(chart.Series(0).Y[12], 140.0f);
    EXPECT_EQ(chart.Series(0).Y[0], 20.0f);
}

TEST(LightSpectrum, LayoutOfAxisLabelsAndBars) {
    DataPlotModel chart;
    SetUpLightSpectrumChart(chart);
    FillLightSpectrum(chart, [](int i) { return i == 12 ? 5000.0f : 0.0f; });  // dark but one
    const PixelRect item{0, 0, 394, 212};
    const auto layout = LayoutLightSpectrum(chart, item, [](int i) { return i == 3 ? std::string() : "F" + std::to_string(i + 1); });
    // Margins of 32 left and below, 16 above and 12 right leave a plot area of 350 by 164.
    EXPECT_EQ(layout.plot, (PixelRect{32, 16, 382, 180}));
    // (212 - 48) / 16 gives only 10, so the lower limit of 15 applies; the tall layout below gets
    // 22.
    EXPECT_EQ(layout.fontHeight, 15);
    ASSERT_EQ(layout.axis.size(), 11u);
    EXPECT_EQ(layout.axis[0].text, "1000");
    EXPECT_EQ(layout.axis[10].text, "0");
    EXPECT_EQ(layout.axis[1].y, 16 + 16);  // 164 / 10 = 16 a division
    EXPECT_EQ(layout.labels.size(), 12u);  // channel 4 has no name
    EXPECT_EQ(layout.labels[0].text, "F1");
    ASSERT_EQ(layout.bars.size(), 13u);
    // Thirteen equal slots 350 / 13 wide, one pixel less on each side; a dark
    // channel still stands 20 high.
    EXPECT_EQ(layout.bars[0].left, 33);
    // 26.9 is rounded to 27, so the bar ends at 32 + 27 - 1 = 58.
    EXPECT_EQ(layout.bars[0].right, 32 + static_cast<int>(100 * 350.0 / 1300 + 0.5) - 1);
    // The 20 is what filling the chart adds to a reading of 0; it makes 3.28 pixels, rounded to 3.
    EXPECT_EQ(layout.bars[0].top, 180 - static_cast<int>(20 * 164.0 / 1000 + 0.5));
    EXPECT_EQ(layout.bars[12].right, 381);
    EXPECT_EQ(layout.bars[12].top, 16);  // held at the top of the plot area
    // Both titles are centred on the plot area, 350 / 2 = 175 from its left edge.
    EXPECT_EQ(layout.title, (PlotPoint{32 + 175, 0}));
    EXPECT_EQ(layout.xTitle, (PlotPoint{32 + 175, 196}));

    const auto tall = LayoutLightSpectrum(chart, {0, 0, 400, 400}, [](int) { return std::string(); });
    EXPECT_EQ(tall.fontHeight, (400 - 48) / 16);
    EXPECT_STREQ(kLightSensorNotConnected, " The light spectrum sensor is not connected ");
}

}  // namespace
