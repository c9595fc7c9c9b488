// A time-history plot on its own, at a fixed size, with a host of the test's:
// the pixels of its picture (trace, thresholds, bands, panels), the picture
// of a new second against a full redraw, copies, exports and printing.

#include "plotwindows/PlotPrinting.h"
#include "plotwindows/SeriesPlot.h"

#include "widgets/ToolBtn.h"
#include "platform/Text.h"
#include "tests/plots/DaySeriesFixture.h"
#include "tests/ui/WindowTestSupport.h"

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;
using vantorel::test::DefaultSeriesOptions;
using vantorel::test::FillDayValues;
using vantorel::test::MakeDaySeries;
using vantorel::test::MessageBoxRecorder;
using vantorel::test::PumpEvents;
using vantorel::test::SaveBitmapPng;
using vantorel::test::SetActivityBits;
using vantorel::test::SetDayValue;
using vantorel::test::TempFolder;

namespace {

// The tests draw a time-history plot into its bitmap without the application around it and check
// single pixels, with positions worked out from the plot's own model. The fixture holds the host,
// the options and the day's samples, and the plot works on them through pointers, so a test
// changes them in place and calls Recalculate() before it reads the picture. The host below
// answers the plot's questions from plain fields and records what the plot asks it to do. New
// seconds go in through RefreshData(), after the sample itself has been written.
class TestHost final : public SeriesPlotHost {
public:
    bool IsMonitoringRunning() const override { return running; }
    std::int32_t GetAccelerometerRefUnits() const override { return 20; }
    SeriesHeaderInputs GetHeaderInputs(const SeriesPlotOptions& top) override {
        // Starts from the base class's inputs, so that what is not set here keeps its default.
        SeriesHeaderInputs in = SeriesPlotHost::GetHeaderInputs(top);
        in.Running = running;
        in.StationID = 12;
        in.StationName = "Room 12";
        in.ShownDate = "May 04, 2019";
        return in;
    }
    std::optional<std::string> FindActivityInWindow(std::int32_t bit, float, float) const override {
        // Counts the calls, which lets a test prove that a hidden plot asks for no activity texts.
        // The time window is ignored: a bit has a text if the test registered one, and none
        // otherwise.
        ++activityScans;
        const auto it = activities.find(bit);
        if (it == activities.end()) return std::nullopt;
        return it->second;
    }
    void SetHistoryTimeWindow(float start, float end) override { windows.emplace_back(start, end); }
    void InsertActivityFromPlot(int second) override { inserted.push_back(second); }
    void EditActivityFromPlot(std::int32_t bit, int second) override { edited.emplace_back(bit, second); }
    void DeleteActivityFromPlot(std::int32_t bit, int second) override { deleted.emplace_back(bit, second); }

    bool running = false;
    // Mutable because the counting method is const in the host's interface.
    mutable int activityScans = 0;
    std::map<std::int32_t, std::string> activities;
    std::vector<std::pair<float, float>> windows;
    std::vector<int> inserted;
    std::vector<std::pair<std::int32_t, int>> edited;
    std::vector<std::pair<std::int32_t, int>> deleted;
};

// A COLORREF keeps red in its lowest byte, so 0xAE5F00 becomes red 0, green 95, blue 174.
wxColour Color(COLORREF c) { return wxColour(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

wxColour Pixel(const wxImage& image, int x, int y) {
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// The column to is not counted, and only an exact colour match is, so a blended pixel does not add
// to the sum.
int CountInRow(const wxImage& image, int y, int from, int to, const wxColour& color) {
    int n = 0;
    for (int x = from; x < to; ++x) n += Pixel(image, x, y) == color ? 1 : 0;
    return n;
}

// One plot of index in a frame whose client is 1200 x 220: plot area
// (150, 4) to (1064, 204) without a tool strip.
class PlotAlone : public ::testing::Test {
protected:
    void Make(int index) {
        options = DefaultSeriesOptions(index);
        // Index 5 is the activity plot, the one index for which the series is made with the flag
        // set.
        series = MakeDaySeries(index == 5);
        frame = new wxFrame(nullptr, wxID_ANY, "plot");
        frame->SetClientSize(1200, 220);
        plot = new TSeriesPlot();
        plot->SetHost(&host);
        ASSERT_TRUE(plot->Create("Time History", 0, wxRect(0, 0, 1200, 220), &options, series.get(), nullptr,
                                 nullptr, index, frame));
        frame->Show();
        ASSERT_TRUE(vantorel::test::PumpUntil([this] { return plot->IsShownOnScreen(); }, 3000));
        // The expected pixels hold for exactly 1200 x 220, so the size is set again once the
        // window is on screen, and the layout follows from it before a test reads Area().
        plot->SetSize(0, 0, 1200, 220);
        plot->Recalculate();
    }
    void TearDown() override {
        // The plot is a child of the frame and goes with it. A frame's deletion waits for the
        // event loop, so events are pumped here, while the host, options and series the plot
        // points to still exist.
        if (frame != nullptr) frame->Destroy();
        PumpEvents(10);
    }
    wxImage Picture() const { return plot->GetPlotBitmap().ConvertToImage(); }
    const PixelRect& Area() const { return plot->GetModel().GetArea(); }

    TestHost host;
    SeriesPlotOptions options;
    std::unique_ptr<SampleBuffer> series;
    // Both windows belong to wxWidgets: the frame is ended with Destroy(), the plot by its parent,
    // so neither is deleted here.
    wxFrame* frame = nullptr;
    TSeriesPlot* plot = nullptr;
};

TEST_F(PlotAlone, TraceThresholdsAndPanelsAtTheirPixels) {
    Make(1);  // humidity: 80 .. 20, thresholds 70 and 30, trace 0xAE5F00
    FillDayValues(*series, 0, 86400, 50.0f);
    plot->Recalculate();
    // The area starts half the readout font down, so its top value label is whole.
    ASSERT_EQ(Area(), (PixelRect{150, 7, 1064, 204}));
    // ConvertToImage() makes a copy, so a picture taken once stays as it was when the plot draws
    // again.
    const wxImage image = Picture();
    SaveBitmapPng(plot->GetPlotBitmap(), "series-plot-humidity-alone");
    const PixelRect& a = Area();
    // 50 % is half way up the area's 197 pixels.
    const int h = a.Height();
    const wxColour trace = Color(options.LineColor);
    // With the area 197 high the row is 204 - 98 = 106. The day is filled from end to end, so the
    // trace must cover all 910 columns left after two are spared at each side.
    EXPECT_EQ(CountInRow(image, a.bottom - h / 2, a.left + 2, a.right - 2, trace), a.Width() - 4);
    // Row 60 lies between the upper threshold and the trace, where nothing but the black ground
    // may show.
    EXPECT_EQ(Pixel(image, 500, 60), *wxBLACK);
    // Thresholds: 70 % and 30 % of the 80 .. 20 scale, in the grid colour,
    // dotted and dash-dot-dot: part of the row is drawn.
    const wxColour grid = Color(options.GridColor);
    // 70 is 50 above the scale's lower end of 20, out of a span of 60: 50 * 197 / 60 gives 164,
    // row 40. For 30 it is 10 * 197 / 60, cut to 32, row 172.
    const int maxRow = a.bottom - static_cast<int>(50.0 * h / 60);
    const int minRow = a.bottom - static_cast<int>(10.0 * h / 60);
    EXPECT_GT(CountInRow(image, maxRow, a.left, a.right, grid), a.Width() / 5);
    EXPECT_LT(CountInRow(image, maxRow, a.left, a.right, grid), a.Width());
    EXPECT_GT(CountInRow(image, minRow, a.left, a.right, grid), a.Width() / 5);
    // The statistics panel in the quantity's colour, the symbol strip's name,
    // the window's background elsewhere.
    EXPECT_EQ(Pixel(image, a.right + 130, a.top + 3), Color(kQuantityColors[1]));
    EXPECT_EQ(Pixel(image, 2, 2), Color(kPlotBackgroundColor));
}

TEST_F(PlotAlone, ActivityBandsOfAKnownRun) {
    Make(5);
    SetActivityBits(*series, 36000, 39600, ActivityCleaning);  // 10:00 to 11:00
    SetActivityBits(*series, 72000, 72600, ActivityOther);
    host.activities[ActivityCleaning] = "CLEANING";
    host.activities[ActivityOther] = "OTHER";
    plot->Recalculate();
    const wxImage image = Picture();
    SaveBitmapPng(plot->GetPlotBitmap(), "series-plot-activity-alone");
    const PixelRect& a = Area();
    const auto& columns = plot->GetModel().GetColumns();
    int first = -1;
    int last = -1;
    // Looks up the first and last columns whose word has the cleaning bit. The band's expected
    // width comes from the model this way, and since there is one run only, the columns between
    // them belong to it too.
    for (int k = 0; k < static_cast<int>(columns.size()); ++k) {
        if (plot->GetModel().GetColumnActivityWords()[static_cast<size_t>(k)] & ActivityCleaning) {
            if (first < 0) first = k;
            last = k;
        }
    }
    ASSERT_GE(first, 0);
    const BandRows cleaning = ActivityBandRows(a, 2);
    const wxColour orange = Color(ActivityColor(ActivityCleaning));
    // Bottom is part of the band, hence <=. Counting over the whole row also catches orange drawn
    // anywhere outside the run.
    for (int y = cleaning.Top; y <= cleaning.Bottom; ++y) {
        EXPECT_EQ(CountInRow(image, y, a.left, a.right, orange), last - first + 1) << y;
    }
    // The column just before the run is still black, so the band starts at its first column and
    // not earlier.
    EXPECT_EQ(Pixel(image, a.left + first - 1, cleaning.Top + 2), *wxBLACK);
    EXPECT_EQ(Pixel(image, a.left + first, cleaning.Top - 1), *wxBLACK);  // the gap between bands
    const BandRows other = ActivityBandRows(a, 5);
    EXPECT_GE(other.Top, a.top + 3);
    // Aims at the middle of the 600-second run, which is only about six columns wide. Second 0
    // falls on the first column and second 86399 on the last: 72300 * 913 / 86399 gives 764
    // columns from the left edge.
    const int otherColumn = a.left + static_cast<int>((72000 + 300) * (a.Width() - 1) / 86399.0);
    EXPECT_EQ(Pixel(image, otherColumn, other.Top), Color(ActivityColor(ActivityOther)));
    // The hit test reads what is drawn.
    EXPECT_EQ(plot->GetModel().ActivityBitAt({a.left + first + 1, cleaning.Top + 3}), ActivityCleaning);
    // One row above the band is the gap, where no activity may be hit even though the column lies
    // in the run.
    EXPECT_EQ(plot->GetModel().ActivityBitAt({a.left + first + 1, cleaning.Top - 1}), 0);
    // The panel names them in their colours; no trace, no thresholds.
    EXPECT_EQ(Pixel(image, a.right + 130, a.top + 3), *wxBLACK);
}

TEST_F(PlotAlone, ContextMenuOfTheActivityPlot) {
    Make(5);
    SetActivityBits(*series, 36000, 39600, ActivityCageChanges);
    plot->Recalculate();
    const PixelRect& a = Area();
    const BandRows cages = ActivityBandRows(a, 0);
    // 37800 is 10:30, the middle of the run, 399 columns into the area.
    const int column = a.left + static_cast<int>(37800 * (a.Width() - 1) / 86399.0);
    // Both points share the column and so the time. Only the row decides whether the menu offers
    // to edit and delete or to insert.
    const PlotPoint onBand{column, cages.Top + 4};
    const PlotPoint between{column, cages.Top - 1};
    // Reduces a menu to its ids in order, so one comparison covers the entries, their sequence and
    // the 0 between the two groups.
    auto ids = [](const std::vector<TSeriesPlot::MenuEntry>& entries) {
        std::vector<int> result;
        for (const auto& e : entries) result.push_back(e.Id);
        return result;
    };
    EXPECT_EQ(ids(plot->ContextMenuEntries(onBand)),
              (std::vector<int>{TSeriesPlot::ID_COPY_AS_BITMAP, TSeriesPlot::ID_WRITE_BITMAP_FILE, 0,
                                TSeriesPlot::ID_EDIT_ACTIVITY, TSeriesPlot::ID_DELETE_ACTIVITY}));
    EXPECT_EQ(ids(plot->ContextMenuEntries(between)),
              (std::vector<int>{TSeriesPlot::ID_COPY_AS_BITMAP, TSeriesPlot::ID_WRITE_BITMAP_FILE, 0,
                                TSeriesPlot::ID_INSERT_ACTIVITY}));
    // Left of the plot area there is no menu at all, not even the copy commands.
    EXPECT_TRUE(plot->ContextMenuEntries({a.left - 20, cages.Top}).empty());
    // The commands are carried out directly with the point a menu would have been opened at, so no
    // popup has to be answered.
    plot->CarryOutContextCommand(TSeriesPlot::ID_EDIT_ACTIVITY, onBand);
    plot->CarryOutContextCommand(TSeriesPlot::ID_DELETE_ACTIVITY, onBand);
    plot->CarryOutContextCommand(TSeriesPlot::ID_INSERT_ACTIVITY, between);
    // Insert at the column's time; edit and delete at a second of the run the
    // band shows.
    const int second = static_cast<int>(plot->GetModel().TimeAtPixel(column));
    const int inRun = plot->GetModel().ActivitySecondAt(column, ActivityCageChanges);
    EXPECT_GE(inRun, 36000);
    EXPECT_LT(inRun, 39600);
    ASSERT_EQ(host.edited.size(), 1u);
    EXPECT_EQ(host.edited[0], std::make_pair(std::int32_t{ActivityCageChanges}, inRun));
    EXPECT_EQ(host.deleted[0], std::make_pair(std::int32_t{ActivityCageChanges}, inRun));
    EXPECT_EQ(host.inserted, (std::vector<int>{second}));
}

// Pictures of different size give -1, which fails a comparison with 0 just as differing pixels do.
int DifferingPixels(const wxImage& a, const wxImage& b) {
    if (a.GetSize() != b.GetSize()) return -1;
    int differing = 0;
    for (int y = 0; y < a.GetHeight(); ++y) {
        for (int x = 0; x < a.GetWidth(); ++x) differing += Pixel(a, x, y) != Pixel(b, x, y) ? 1 : 0;
    }
    return differing;
}

// A whole picture drawn anew: the plot hidden and shown again.
wxImage WholePictureOf(TSeriesPlot& plot) {
    // Hiding drops the bitmap, so the one that is there after Show() cannot hold anything from the
    // earlier drawing. The wait is needed because the new picture comes only with the event loop.
    plot.Hide();
    plot.Show();
    EXPECT_TRUE(vantorel::test::PumpUntil([&] { return plot.GetPlotBitmap().IsOk(); }, 3000));
    return plot.GetPlotBitmap().ConvertToImage();
}

TEST_F(PlotAlone, ANewSecondDrawsWhatAFullRedrawDraws) {
    // A thin trace crosses the dotted threshold at 70 where the new seconds start.
    for (const int thick : {1, 0}) {
        SCOPED_TRACE(thick);
        // Each turn builds its own frame. The pointer is cleared so that TearDown() does not
        // destroy the same frame again.
        if (frame != nullptr) frame->Destroy();
        frame = nullptr;
        Make(3);  // noise
        options.DrawThickTrace = static_cast<std::uint8_t>(thick);
        // The samples run through 45 to 67, since s * 7 % 23 takes each value from 0 to 22 in
        // turn. They stay below the threshold at 70, which is crossed only when the 80s start.
        for (int s = 0; s < 43200; ++s) SetDayValue(*series, s, 45.0f + static_cast<float>((s * 7) % 23));
        host.running = true;
        plot->Recalculate();
        // A column covers about 94 seconds, so these 90 fall into very few columns and each is
        // drawn over itself many times. Leftovers of earlier strokes, or a dotted line broken by
        // them, would show up in the comparison.
        for (int s = 43200; s < 43290; ++s) {
            SetDayValue(*series, s, 80.0f);
            plot->RefreshData(static_cast<float>(s));
        }
        const wxImage incremental = Picture();
        plot->Recalculate();
        // Refreshes with the last second again, so that both pictures stand at the same time of
        // day.
        plot->RefreshData(43289.0f);
        EXPECT_EQ(DifferingPixels(incremental, Picture()), 0);
        // The second comparison takes the other way to a full picture, through hiding and showing.
        EXPECT_EQ(DifferingPixels(incremental, WholePictureOf(*plot)), 0);
        // The statistics follow the day so far.
        EXPECT_FLOAT_EQ(plot->GetModel().GetStatistics().Max, 80.0f);
    }
}

// A plot hidden while its seconds come in draws nothing and scans nothing,
// keeps its statistics, and shows again the picture a full redraw draws.
TEST_F(PlotAlone, AHiddenPlotDrawsNothingAndShowsAgainAsAFullRedraw) {
    // 3 draws a trace from sample values, 5 draws bands and asks the host for their texts, so both
    // kinds of drawing are covered.
    for (const int index : {3, 5}) {
        SCOPED_TRACE(index);
        if (frame != nullptr) frame->Destroy();
        frame = nullptr;
        Make(index);
        if (index == 5) {
            SetActivityBits(*series, 36000, 39600, ActivityCleaning);
            host.activities[ActivityCleaning] = "CLEANING";
        } else {
            for (int s = 0; s < 43200; ++s) SetDayValue(*series, s, 45.0f + static_cast<float>((s * 7) % 23));
        }
        host.running = true;
        plot->Recalculate();
        ASSERT_TRUE(plot->GetPlotBitmap().IsOk());

        plot->Hide();
        EXPECT_FALSE(plot->GetPlotBitmap().IsOk());  // no picture kept while hidden
        // Set back to zero after Recalculate(), so only the seconds that arrive while the plot is
        // hidden are counted.
        host.activityScans = 0;
        for (int s = 43200; s < 43290; ++s) {
            if (index == 5) {
                // The end is not included: s to s + 1 marks one second.
                SetActivityBits(*series, s, s + 1, ActivityProcedures);
            } else {
                SetDayValue(*series, s, 80.0f);
            }
            plot->RefreshData(static_cast<float>(s));
        }
        EXPECT_FALSE(plot->GetPlotBitmap().IsOk());
        EXPECT_TRUE(plot->IsPictureStale());
        EXPECT_EQ(host.activityScans, 0);
        // The maximum of 80 comes only from seconds that arrived while hidden, so the statistics
        // are kept up without a picture.
        if (index == 3) {
            EXPECT_FLOAT_EQ(plot->GetModel().GetStatistics().Max, 80.0f);
        }

        plot->Show();
        ASSERT_TRUE(vantorel::test::PumpUntil([this] { return plot->GetPlotBitmap().IsOk(); }, 3000));
        EXPECT_FALSE(plot->IsPictureStale());
        const wxImage shown = Picture();
        // Recalculating after the picture was taken gives the reference for what Show() drew by
        // itself.
        plot->Recalculate();
        plot->RefreshData(43289.0f);
        EXPECT_EQ(DifferingPixels(shown, Picture()), 0);
        if (index == 5) SaveBitmapPng(plot->GetPlotBitmap(), "series-plot-activity-shown-again");
    }
}

TEST_F(PlotAlone, CopiesAndExports) {
    Make(1);
    FillDayValues(*series, 0, 86400, 50.0f);
    plot->Recalculate();
    const wxBitmap copy = plot->MakeCopyBitmap();
    EXPECT_EQ(copy.GetSize(), wxSize(1200, 222));  // height + 2 - strip (none here)
    const wxImage copied = copy.ConvertToImage();
    EXPECT_EQ(Pixel(copied, 0, 100), *wxBLACK);
    // Row 221 is the last of 222, and the background begins right above it, so the bottom border
    // is one pixel thick.
    EXPECT_EQ(Pixel(copied, 600, 221), *wxBLACK);
    EXPECT_EQ(Pixel(copied, 600, 220), Color(kPlotBackgroundColor));

    const wxBitmap exported = plot->MakeExportBitmap();
    EXPECT_EQ(exported.GetSize(), wxSize(1200, 221));  // h - s + 1, the picture one row down
    const wxImage image = exported.ConvertToImage();
    const wxImage picture = Picture();
    EXPECT_EQ(Pixel(image, 0, 0), Color(kPlotBackgroundColor));
    EXPECT_EQ(Pixel(image, 600, 105), Pixel(picture, 600, 104));

    TempFolder folder;
    const fs::path file = folder.Path() / "plot.bmp";
    EXPECT_TRUE(plot->SaveAsBitmap(&file));
    wxImage read;
    // Reads the file back, so the size and the shift of one row are checked in what reached the
    // disk.
    ASSERT_TRUE(read.LoadFile(file.string(), wxBITMAP_TYPE_BMP));
    EXPECT_EQ(read.GetSize(), wxSize(1200, 221));
    EXPECT_EQ(Pixel(read, 600, 105), Pixel(picture, 600, 104));

    // Stands ready before the failing save, so that its message can be compared with the expected
    // text.
    MessageBoxRecorder boxes;
    // The name alone has 264 characters, whatever the length of the temporary folder's path.
    const fs::path tooLong = folder.Path() / (std::string(260, 'a') + ".bmp");
    EXPECT_FALSE(plot->SaveAsBitmap(&tooLong));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, platform::Format(TPlotBase::kBitmapPathTooLongText, tooLong.c_str()));
    const fs::path nowhere = folder.Path() / "missing" / "plot.bmp";
    EXPECT_FALSE(plot->SaveAsBitmap(&nowhere));  // the failure is returned
    EXPECT_FALSE(fs::exists(nowhere));
}

TEST_F(PlotAlone, PrintedOnAPageAtAHundredPixelsPerInch) {
    Make(1);
    FillDayValues(*series, 0, 86400, 50.0f);
    plot->Recalculate();
    PrintOptions print;
    print.MarginLeft = print.MarginRight = print.MarginTop = print.MarginBottom = 0.5f;
    print.Annotation1 = "Room 12, the day of the cage changes";
    print.EnableCommentBlock = 1;
    print.Comment[0] = "First comment line";
    // A Letter page in landscape, 11 x 8.5 inches at 100 pixels per inch, so inches turn into
    // pixels by a factor of 100.
    wxBitmap page(1100, 850, 24);
    {
        // The memory DC holds the bitmap selected while it lives. The block ends it before the
        // page is saved and read.
        wxMemoryDC dc(page);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        RenderPrintPage(dc, PrintDevice{wxSize(1100, 850), wxSize(100, 100)}, print, plot, 315626635);
    }
    SaveBitmapPng(page, "series-plot-printed-page");
    const wxImage image = page.ConvertToImage();
    // The comment block: from the page bottom, 0.5 + 1.4 inch up.
    EXPECT_EQ(Pixel(image, 500, 850 - 190), *wxBLACK);
    // The plot's frame: 0.75 inch below the top margin, above the block.
    EXPECT_EQ(Pixel(image, 50, 200), *wxBLACK);
    // 0.5 inch of margin and 0.75 inch below it make row 125. In the line before, column 50 is the
    // left margin of 0.5 inch.
    EXPECT_EQ(Pixel(image, 550, 125), *wxBLACK);
    // Its trace at half height of its area on paper.
    const PixelRect printed = PrintedSeriesArea(1100, 850, 100, 100, [&] {
        PrintOptions o = print;
        // The comment block takes its 1.4 inches from the plot as if the bottom margin of 0.5 were
        // 1.9, which gives the area the plot was printed in.
        o.MarginBottom = 1.9f;
        return o;
    }());
    const int row = printed.bottom - printed.Height() / 2;
    // Two neighbouring rows are added up, since rounding on paper may put the trace on either.
    // More than half the width must be drawn.
    EXPECT_GT(CountInRow(image, row, printed.left, printed.right, Color(options.LineColor)) +
                  CountInRow(image, row - 1, printed.left, printed.right, Color(options.LineColor)),
              printed.Width() / 2);
    // Afterwards the plot is laid out for the screen again.
    EXPECT_EQ(Area(), (PixelRect{150, 7, 1064, 204}));

    // Margins that leave no width print no plot.
    print.MarginLeft = 6.0f;
    // Together the margins take 12 inches of an 11 inch page.
    print.MarginRight = 6.0f;
    print.EnableCommentBlock = 0;
    wxBitmap empty(1100, 850, 24);
    {
        wxMemoryDC dc(empty);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        plot->Print(dc, print, true, 0, PrintDevice{wxSize(1100, 850), wxSize(100, 100)});
    }
    const wxImage blank = empty.ConvertToImage();
    int ink = 0;
    // Looks at every fifth row and counts what is not white, so a single mark on one of those rows
    // fails the test.
    for (int y = 0; y < 850; y += 5) ink += 1100 - CountInRow(blank, y, 0, 1100, *wxWHITE);
    EXPECT_EQ(ink, 0);
}

}  // namespace
