/*
 * Checks the pictures of the series plots as lists of drawing items, without painting anything.
 * The header tests fill a SeriesHeaderInputs by hand and compare the texts, circles and rectangles
 * that BuildSeriesHeader returns. The other tests go through two fixtures, in which a generated
 * day of samples feeds a SeriesPlotModel and the Build functions turn that model and a
 * SeriesPaintContext into a PlotScene. Three small helpers pick items out of a scene by type or by
 * text. Expected positions are written as arithmetic on the plot area, so a changed margin or
 * offset shows up as a changed term.
 */
#include "plots/SeriesPlotScene.h"

#include "tests/plots/DaySeriesFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using vantorel::test::DefaultSeriesOptions;
using vantorel::test::FillDayValues;
using vantorel::test::MakeDaySeries;
using vantorel::test::SetActivityBits;

// Returns copies in paint order, so the result outlives the scene and can be counted; FindText
// stops at the first match and cannot tell how often a text occurs.
std::vector<SceneText> Texts(const PlotScene& scene) {
    std::vector<SceneText> texts;
    for (const SceneItem& item : scene.Items) {
        if (const auto* text = std::get_if<SceneText>(&item)) texts.push_back(*text);
    }
    return texts;
}

// Compares the whole text, so "12.3" does not match "12.34", and returns the first match in paint
// order or null. The pointer goes into the scene's own items: keep the scene alive and unchanged
// while using it.
const SceneText* FindText(const PlotScene& scene, const std::string& text) {
    for (const SceneItem& item : scene.Items) {
        if (const auto* t = std::get_if<SceneText>(&item); t != nullptr && t->Text == text) return t;
    }
    return nullptr;
}

// T must be one of the alternatives of SceneItem, or get_if does not compile. The items are copied
// in paint order, which makes it fine to pass a scene that is only a temporary, as many tests do,
// and lets them index the result by drawing order.
template <class T>
std::vector<T> ItemsOf(const PlotScene& scene) {
    std::vector<T> items;
    for (const SceneItem& item : scene.Items) {
        if (const auto* t = std::get_if<T>(&item)) items.push_back(*t);
    }
    return items;
}

TEST(SeriesColors, QuantityAndActivityColours) {
    EXPECT_EQ(kQuantityColors[0], ColorRef(0xD2, 0x2D, 0x20));  // temperature is red
    EXPECT_EQ(ActivityColor(ActivityCleaning), 0x2173F3u);
    EXPECT_EQ(ActivityColor(ActivityOther), 0xDDDBDAu);
    // Values without a colour of their own, here 3 and 0, must come back as 0.
    EXPECT_EQ(ActivityColor(3), 0u);
    EXPECT_EQ(ActivityColor(0), 0u);
}

// The top plot of a 1920-pixel view: area 150..1784 (right margin 136).
const PixelRect kTopArea{150, 78, 1784, 200};

TEST(SeriesHeaderTest, StationGeometryAndTexts) {
    SeriesHeaderInputs in;
    in.Running = true;
    in.StationID = 42;
    in.StationName = "Room 4";
    in.ShownDate = "May 04, 2019";
    // The expected texts tie these to their circles: 55.25 is the noise, 1.5 the vibration, 70 the
    // temperature, 45 the humidity and 312.4 the light. 55.25 is exact in binary and halfway
    // between two decimals; the tie is expected to go to the even digit, 55.2.
    in.Values = {55.25f, 1.5f, 70.0f, 45.0f, 312.4f, 0, 0.75f};
    const SeriesHeader header = BuildSeriesHeader(kTopArea, 136, in);
    // The left edge is 1920 - 2 x 301 = 1318, the number the expected positions below start from.
    EXPECT_EQ(header.ValuesRect, (PixelRect{1784 + 136 - 2 * (136 + 165), 4, 1920, 65}));
    // The middle of the header's rows 4 to 65, rounded down from 34.5.
    const int yc = 34;
    struct Expected {
        const char* text;
        PlotPoint at;
        SceneFont font;
    };
    // The station's identity is centred in the free room between 458 and 1182: 458 + 724 / 2 =
    // 820.
    const int identityX = (150 + 308) + ((1318 - 136) - (150 + 308)) / 2;
    const Expected expected[] = {
        {"Running", {1920 - 68, yc - 10}, SceneFont::HeaderBig},
        {"Station ID 42", {identityX, yc - 30}, SceneFont::HeaderBig},
        {"Room 4", {identityX, yc - 10}, SceneFont::HeaderBig},
        {"May 04, 2019", {identityX, yc + 10}, SceneFont::HeaderBig},
        {"Current", {1318 + 10 + 68, yc - 20}, SceneFont::HeaderBig},
        {"Values", {1318 + 10 + 68, yc}, SceneFont::HeaderBig},
        {"1.50", {1784 - 31, yc - 16}, SceneFont::HeaderBig},  // vibration, rightmost
        {"milli-g", {1784 - 31, yc + 8}, SceneFont::HeaderNormal},
        {"55.2", {1784 - 31 - 66, yc - 16}, SceneFont::HeaderBig},  // noise
        {"312", {1784 - 31 - 132, yc - 16}, SceneFont::HeaderBig},  // light
        {"45.0", {1784 - 31 - 198, yc - 16}, SceneFont::HeaderBig},
        {"%", {1784 - 31 - 198, yc + 8}, SceneFont::HeaderNormal},
        {"70.0", {1784 - 31 - 264, yc - 16}, SceneFont::HeaderBig},  // temperature, leftmost
        {"F", {1784 - 31 - 264, yc + 8}, SceneFont::HeaderNormal},
    };
    // The trace names the text in a failure message. A missing text ends the test here, before the
    // null pointer is read.
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        const SceneText* text = FindText(header.Scene, e.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->At, e.at);
        EXPECT_EQ(text->Font, e.font);
        EXPECT_EQ(text->Align, SceneAlign::Center);
        EXPECT_EQ(text->Color, kSceneWhite);
    }
    // Circles are drawn from right to left, vibration first and temperature last, so the colour
    // index runs against the drawing index. Each is 62 pixels wide and starts 66 left of the one
    // before; the fifth is 4 x 66 = 264 away from the first. Other tests rely on this order when
    // they take the first or last circle.
    const auto circles = ItemsOf<SceneEllipse>(header.Scene);
    ASSERT_EQ(circles.size(), 5u);
    EXPECT_EQ(circles[0].Rect, (PixelRect{1784 - 62, 4, 1784, 65}));
    EXPECT_EQ(circles[0].Color, kQuantityColors[4]);
    EXPECT_EQ(circles[4].Rect, (PixelRect{1784 - 62 - 264, 4, 1784 - 264, 65}));
    EXPECT_EQ(circles[4].Color, kQuantityColors[0]);
    EXPECT_TRUE(header.ShowDayButtons);
    // No date width is given here, so the 16-pixel buttons sit at fixed distances from the centre
    // 820: columns 714 to 730 and 910 to 926.
    EXPECT_EQ(header.PreviousDayButton, (PixelRect{identityX - 106, yc + 12, identityX - 90, yc + 28}));
    EXPECT_EQ(header.NextDayButton, (PixelRect{identityX + 90, yc + 12, identityX + 106, yc + 28}));
}

TEST(SeriesHeaderTest, StoppedStationShowsDashesWithUnits) {
    SeriesHeaderInputs in;
    in.Running = false;
    in.TemperatureUnits = 1;
    in.VibrationDisplayMode = 1;
    // A real temperature is supplied on purpose: the dashes must come from the station being
    // stopped, not from an empty value.
    in.Values.TempF = 212.0f;
    const SeriesHeader header = BuildSeriesHeader(kTopArea, 136, in);
    EXPECT_NE(FindText(header.Scene, "Stopped"), nullptr);
    const auto texts = Texts(header.Scene);
    // One dash text for each of the five circles, which is why the copies are counted instead of
    // searched.
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const SceneText& t) { return t.Text == "---"; }), 5);
    // The units still follow the options while the values are hidden: units 1 gives C, and display
    // mode 1 gives the velocity unit in place of an acceleration one.
    for (const char* unit : {"C", "%", "Lux", "SPL", "micro-m/s"}) EXPECT_NE(FindText(header.Scene, unit), nullptr) << unit;
    // Without a shown date there are no day buttons.
    EXPECT_FALSE(header.ShowDayButtons);
}

TEST(SeriesHeaderTest, UnitsOfTheValues) {
    SeriesHeaderInputs in;
    in.Running = true;
    in.TemperatureUnits = 1;
    // Reference units 18 select m/s^2. The 1000 milli-g below are then 1 g, 9.80665, shown as
    // 9.81, and 212 F becomes (212 - 32) x 5 / 9 = 100.0.
    in.AccelerometerRefUnits = 18;
    in.Values.TempF = 212.0f;
    in.Values.VibMilliG = 1000.0f;
    const SeriesHeader header = BuildSeriesHeader(kTopArea, 136, in);
    EXPECT_NE(FindText(header.Scene, "100.0"), nullptr);  // Celsius
    EXPECT_NE(FindText(header.Scene, "9.81"), nullptr);   // m/s^2
    EXPECT_NE(FindText(header.Scene, "m/s^2"), nullptr);

    // 10 g at 9.80665 m/s^2 a g is 98.0665 (a rounder g would show 98.10);
    // 50 F is (50 - 32) x 5 / 9 = 10 C.
    in.Values.VibMilliG = 10000.0f;
    in.Values.TempF = 50.0f;
    const SeriesHeader tenG = BuildSeriesHeader(kTopArea, 136, in);
    EXPECT_NE(FindText(tenG.Scene, "98.07"), nullptr);
    EXPECT_NE(FindText(tenG.Scene, "10.0"), nullptr);

    // Velocity shows the velocity, whatever the acceleration.
    in.VibrationDisplayMode = 1;
    in.Values.VelUms = 250.5f;
    const SeriesHeader velocity = BuildSeriesHeader(kTopArea, 136, in);
    EXPECT_NE(FindText(velocity.Scene, "250.50"), nullptr);
    EXPECT_NE(FindText(velocity.Scene, "micro-m/s"), nullptr);
    // The 10000 milli-g are still set, so this shows that the velocity replaces the acceleration
    // instead of being drawn beside it.
    EXPECT_EQ(FindText(velocity.Scene, "98.07"), nullptr);
}

// The station name is cut to the room between the zoom buttons (right edge
// 308) and the current values: the station's "Current Values" label, the
// viewer's leftmost circle; in a wide and in a 1280-pixel view.
TEST(SeriesHeaderTest, TheStationNameIsCutToItsRoom) {
    const PixelRect areas[] = {kTopArea, {150, 78, 930, 200}};
    for (const PixelRect& area : areas) {
        for (const bool viewer : {false, true}) {
            SCOPED_TRACE(std::to_string(area.right) + (viewer ? " viewer" : " station"));
            SeriesHeaderInputs in;
            in.StationViewer = viewer;
            in.StationCount = 1;
            in.StationID = 4;
            in.StationName = std::string(79, 'W');
            in.ShownDate = "May 04, 2019";
            const SeriesHeader header = BuildSeriesHeader(area, 136, in);
            // The name is found by its full 79 letters: the scene keeps the text whole and carries
            // the limit in MaxWidth, which leaves the cutting to whoever draws it.
            const SceneText* name = FindText(header.Scene, in.StationName);
            ASSERT_NE(name, nullptr);
            ASSERT_GT(name->MaxWidth, 0);
            // The text is centred on At.x, so half of MaxWidth lies on each side. An odd width is
            // split as 50 and 51 for 101: rounded down on the left here, up on the right below, so
            // that the two halves add up to the width.
            EXPECT_GE(name->At.x - name->MaxWidth / 2, 308);
            // The last circle drawn is the leftmost one. On a station the label starts 10 pixels
            // inside the values block instead.
            const int valuesLeft = viewer ? ItemsOf<SceneEllipse>(header.Scene).back().Rect.left
                                          : header.ValuesRect.left + 10;
            EXPECT_LE(name->At.x + (name->MaxWidth + 1) / 2, valuesLeft);
            // The limit belongs to the name; the date under it keeps 0.
            EXPECT_EQ(FindText(header.Scene, "May 04, 2019")->MaxWidth, 0);
        }
    }
}

TEST(SeriesHeaderTest, ViewerStates) {
    struct Case {
        const char* name;
        bool networkEmpty;
        int stationCount;
        bool reading;
        int stationID;
        std::vector<std::string> lines;
        bool dayButtons;
    };
    // The cases also fix which message wins when several conditions hold. A missing network folder
    // comes before everything, even with three stations and a chosen ID. Reading comes before "no
    // station files", since the count is still 0 while the files are read. The station ID is
    // looked at only once there are files, and the day buttons appear only with a chosen station.
    const Case cases[] = {
        {"no network folder", true, 3, false, 7,
         {"The Network Storage Location is not defined", "Click the <File><File Storage Location> menu"}, false},
        {"reading the station files", false, 0, true, 7, {"Reading Station Files", "Please wait..."}, false},
        {"no station files", false, 0, false, 7,
         {"There are no Station files in the data folder", "Check the <File><Set Storage Location> menu"}, false},
        {"no station chosen", false, 3, false, 0, {"Please select a Station"}, false},
        {"a station", false, 3, false, 7, {"Station ID 7", "North wing", "May 04, 2019"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesHeaderInputs in;
        in.StationViewer = true;
        in.NetworkFolderEmpty = c.networkEmpty;
        in.StationCount = c.stationCount;
        in.ReadingStationFiles = c.reading;
        in.StationID = c.stationID;
        in.StationName = "North wing";
        in.ShownDate = "May 04, 2019";
        // Running is left at its default, with which a station shows "Stopped" and dashes; the
        // viewer must print this value in each of the states.
        in.Values.Spl = 41.0f;
        const SeriesHeader header = BuildSeriesHeader(kTopArea, 136, in);
        for (const std::string& line : c.lines) EXPECT_NE(FindText(header.Scene, line), nullptr) << line;
        EXPECT_EQ(header.ShowDayButtons, c.dayButtons);
        EXPECT_EQ(FindText(header.Scene, "Running"), nullptr);
        EXPECT_EQ(FindText(header.Scene, "Current"), nullptr);
        EXPECT_NE(FindText(header.Scene, "41.0"), nullptr);  // the viewer always shows values
        // The circles move right into the margin, the last one short of the
        // window's edge so it is drawn whole; the repainted block follows them.
        EXPECT_EQ(ItemsOf<SceneEllipse>(header.Scene)[0].Rect.right, 1784 + 136 - 4);
        // The block starts at 1586, which is five circle steps of 66 pixels to the left of column
        // 1916, where the first circle ends.
        EXPECT_EQ(header.ValuesRect.left, 1784 + 136 - 4 - 330);
    }
}

// A 1066-pixel day plot (a 1280-pixel screen beside the side panel): the
// centre between the zoom buttons and the values lies left of the zoom
// buttons' edge, so the identity moves right until the previous-day button
// clears them; measured, the day buttons sit beside the date as drawn.
TEST(SeriesHeaderTest, DayButtonsClearTheZoomButtonsOnANarrowView) {
    // The window ends at 930 + 136 = 1066. An unmeasured previous-day button starts 106 pixels
    // left of the centre, so with the zoom buttons ending at 308 and a gap of 4 the centre has to
    // be at 418 or further right.
    const PixelRect area{150, 78, 930, 170};
    struct Case {
        const char* name;
        bool viewer;
        int dateWidth;
    };
    for (const Case& c : {Case{"station, measured", false, 140}, Case{"station, unmeasured", false, 0},
                          Case{"viewer, measured", true, 186}}) {
        SCOPED_TRACE(c.name);
        SeriesHeaderInputs in;
        in.StationViewer = c.viewer;
        in.StationCount = 3;
        in.StationID = 12;
        in.StationName = "Room 12";
        in.ShownDate = "March 10, 2026";
        in.ShownDateWidth = c.dateWidth;
        const SeriesHeader header = BuildSeriesHeader(area, 136, in);
        ASSERT_TRUE(header.ShowDayButtons);
        EXPECT_GE(header.PreviousDayButton.left, kSeriesZoomButtonsRight + 4);
        const SceneText* date = FindText(header.Scene, "March 10, 2026");
        ASSERT_NE(date, nullptr);
        // Name and date share one centre, so the lines move together when the buttons push them to
        // the right.
        EXPECT_EQ(FindText(header.Scene, "Room 12")->At.x, date->At.x);
        // Without a measured width there is no text edge to compare with. With one, each button
        // keeps 8 pixels from the date, and the odd pixel of an odd width goes to the right half:
        // 140 gives 70 and 70, 141 would give 70 and 71.
        if (c.dateWidth > 0) {
            EXPECT_EQ(header.PreviousDayButton.right, date->At.x - c.dateWidth / 2 - 8);
            EXPECT_EQ(header.NextDayButton.left, date->At.x + (c.dateWidth - c.dateWidth / 2) + 8);
        }
        // The rest of the header stays where it was.
        if (!c.viewer) {
            // The running state hangs on the window's right edge, 1066 - 68 = 998, and must not
            // follow the shifted identity.
            EXPECT_EQ(FindText(header.Scene, "Stopped")->At.x, 930 + 136 - 68);
        }
    }
}

// Fixture for the temperature plot, index 0. The model gets the addresses of the samples and
// options declared above it; members are destroyed in reverse order, so both outlive it. Keep that
// order when adding members.
class SeriesSceneTest : public ::testing::Test {
protected:
    std::unique_ptr<SampleBuffer> series = MakeDaySeries();
    SeriesPlotOptions options = DefaultSeriesOptions(0);
    // The model works on this very options object: a test that changes a field of options after
    // SetUp sees the change in the next scene it builds.
    SeriesPlotModel model{&options, 0};
    SeriesPaintContext context;

    void SetUp() override {
        context.Client = {0, 0, 1920, 200};
        context.Clip = context.Client;
        context.SymbolWidth = 40;
        context.SymbolHeight = 60;
        model.SetSeries(series.get());
        model.SetArea({150, 74, 1784, 184});
        // Series and area are set first, because the steps from here on work from them: validate,
        // make the point arrays, compute the trace. If one of these assertions fails in SetUp,
        // GoogleTest does not run the test body.
        ASSERT_TRUE(model.Validate());
        model.MakePointArrays();
        ASSERT_TRUE(model.ComputeTrace());
    }
};

TEST_F(SeriesSceneTest, StatisticsPanel) {
    // The end index is exclusive. 100 samples of 70 and 10 of 80 average 7800 / 110 = 70.9; the
    // day's other samples do not count. At one sample a second, the 10 above the upper threshold
    // of 79 give "EX HI" 00:00:10.
    FillDayValues(*series, 0, 100, 70.0f);
    FillDayValues(*series, 100, 110, 80.0f);
    // SetUp ran before the values were filled in, so the statistics have to be brought up to date
    // before the panel is built.
    model.RefreshStatistics(false, 0.0f);
    const PlotScene scene = BuildStatisticsPanel(model, context);
    const auto fills = ItemsOf<SceneFillRect>(scene);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].Rect, (PixelRect{1784, 74, 1920, 184}));
    EXPECT_EQ(fills[0].Color, kQuantityColors[0]);
    const int y0 = 74 + 110 / 2 - 45;  // six lines of 15 pixels around the middle
    struct Expected {
        const char* text;
        PlotPoint at;
    };
    // Captions start 4 pixels right of the area. Values start at 1822 but times at 1836, because
    // the "EX" captions are longer.
    const Expected expected[] = {
        {"TEMP F", {1788, y0}},           {"HI", {1788, y0 + 15}},      {"80.0", {1822, y0 + 15}},
        {"AVG", {1788, y0 + 30}},         {"70.9", {1822, y0 + 30}},    {"LO", {1788, y0 + 45}},
        {"70.0", {1822, y0 + 45}},        {"EX HI", {1788, y0 + 60}},   {"00:00:10", {1836, y0 + 60}},
        {"EX LO", {1788, y0 + 75}},       {"00:00:00", {1836, y0 + 75}},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.text);
        const SceneText* text = FindText(scene, e.text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->At, e.at);
    }
}

// Every panel draws six lines: the light plot's block is centred as six,
// and a panel lower than six lines of 15 pixels (an 800-pixel screen, a
// report page) sets them closer, so "EX LO" stays inside it.
TEST_F(SeriesSceneTest, StatisticsLinesStayInsideThePanel) {
    struct Case {
        int index;
        int height;
        int firstLine;  // below the panel's top
        int step;
    };
    // 110 pixels leave 20 spare, so the block starts 10 down; 91 leave one, which halves to 0. The
    // sixth line starts five steps down and needs its full 15 pixels: 5 x 13 + 15 = 80 and 5 x 11
    // + 15 = 70 fill the lower panels exactly.
    for (const Case& c : {Case{2, 110, 10, 15}, Case{4, 91, 0, 15}, Case{3, 80, 0, 13}, Case{0, 70, 0, 11}}) {
        SCOPED_TRACE(testing::Message() << "plot " << c.index << ", " << c.height << " pixels");
        SeriesPlotOptions shown = DefaultSeriesOptions(c.index);
        SeriesPlotModel plot(&shown, c.index);
        plot.SetSeries(series.get());
        plot.SetArea({150, 74, 1784, 74 + c.height});
        // The model is neither validated nor given fresh statistics, so only captions and their
        // positions are checked here.
        const PlotScene scene = BuildStatisticsPanel(plot, context);
        const SceneText* hi = FindText(scene, "HI");
        const SceneText* exLo = FindText(scene, "EX LO");
        ASSERT_NE(hi, nullptr);
        ASSERT_NE(exLo, nullptr);
        EXPECT_EQ(hi->At.y, 74 + c.firstLine + c.step);
        EXPECT_EQ(exLo->At.y, 74 + c.firstLine + 5 * c.step);
        EXPECT_LE(exLo->At.y + 15, 74 + c.height);
    }
}

// Two decimals on the vibration plot only; its neighbour, the noise plot, one.
TEST_F(SeriesSceneTest, StatisticsDecimals) {
    FillDayValues(*series, 0, 86400, 12.34f);
    for (const auto& [index, shown] : {std::pair{3, "12.3"}, std::pair{4, "12.34"}}) {
        SCOPED_TRACE(index);
        SeriesPlotOptions record = DefaultSeriesOptions(index);
        SeriesPlotModel plot(&record, index);
        plot.SetSeries(series.get());
        plot.SetArea(model.GetArea());
        ASSERT_TRUE(plot.Validate());
        plot.RefreshStatistics(false, 0.0f);
        const PlotScene scene = BuildStatisticsPanel(plot, context);
        const SceneText* hi = FindText(scene, "HI");
        // With one value all day, the highest, average and lowest read the same and the first
        // match is returned. The comparison of the rows below therefore also needs the HI line to
        // be drawn before the other two.
        const SceneText* value = FindText(scene, shown);
        ASSERT_NE(hi, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->At.y, hi->At.y);  // the HI value, on its caption's line
    }
}

TEST_F(SeriesSceneTest, StatisticsNames) {
    SeriesPlotOptions o;
    EXPECT_EQ(StatisticsName(0, o, 0), "TEMP F");
    o.TemperatureUnits = 1;
    EXPECT_EQ(StatisticsName(0, o, 0), "TEMP C");
    EXPECT_EQ(StatisticsName(1, o, 0), "HUMIDITY %");
    EXPECT_EQ(StatisticsName(2, o, 0), "LIGHT Lux");
    EXPECT_EQ(StatisticsName(3, o, 0), "NOISE SPL");
    EXPECT_EQ(StatisticsName(4, o, 0), "ACCEL milli-g");
    EXPECT_EQ(StatisticsName(4, o, 18), "ACCEL m/s^2");
    o.VibrationDisplayMode = 1;
    // The reference units 18 are still passed but no longer matter: they choose between
    // acceleration units, and the display mode now selects velocity.
    EXPECT_EQ(StatisticsName(4, o, 18), "VELOCITY micro-m/s");
}

TEST_F(SeriesSceneTest, ValueLabelsAndTimeAxis) {
    context.BottomPlot = true;
    context.ScrollBarHeight = 18;
    const PlotScene labels = BuildValueLabels(model, context);
    // The scale's upper end, 85, sits on the area's top edge. Its label is right-aligned at 144, 6
    // pixels left of the area, and raised by 7 to stand beside its mark; the marks start with this
    // topmost value.
    const SceneText* top = FindText(labels, "85.00");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->At, (PlotPoint{144, 74 - 7}));
    EXPECT_EQ(top->Align, SceneAlign::Right);
    const auto marks = ItemsOf<SceneLine>(labels);
    ASSERT_FALSE(marks.empty());
    EXPECT_EQ(marks[0].From, (PlotPoint{150, 74}));
    EXPECT_EQ(marks[0].To, (PlotPoint{147, 74}));

    const PlotScene axis = BuildTimeAxis(model, context);
    // The axis hangs below the scroll bar: 184 + 18 = 202 is where the 3-pixel ticks begin, and
    // the labels follow at 205. The title is placed by the window instead, centred at 1920 / 2 and
    // 15 above its bottom.
    const SceneText* midnight = FindText(axis, "00:00");
    ASSERT_NE(midnight, nullptr);
    EXPECT_EQ(midnight->At, (PlotPoint{150, 184 + 18 + 3}));
    const SceneText* title = FindText(axis, "Time (HH::MM)");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->At, (PlotPoint{960, 200 - 15}));
    const auto ticks = ItemsOf<SceneLine>(axis);
    EXPECT_EQ(ticks[0].From, (PlotPoint{150, 202}));
    EXPECT_EQ(ticks[0].To, (PlotPoint{150, 205}));
    // A clip that ends above the area's bottom draws no axis.
    context.Clip = {0, 0, 1920, 100};
    EXPECT_TRUE(BuildTimeAxis(model, context).Items.empty());
}

TEST_F(SeriesSceneTest, GridsThresholdsAndSymbol) {
    // Set after SetUp and without validating again: the Build functions read the switches at the
    // time of the call.
    options.GridXEnabled = 1;
    options.GridYEnabled = 1;
    const auto timeGrid = ItemsOf<SceneLine>(BuildTimeGrid(model));
    EXPECT_EQ(timeGrid.size(), model.GetTimeAxis().Ticks.size());
    EXPECT_EQ(timeGrid[0].From, (PlotPoint{150, 74}));
    EXPECT_EQ(timeGrid[0].To, (PlotPoint{150, 184}));
    EXPECT_EQ(timeGrid[0].Color, 0x646464u);
    const auto valueGrid = ItemsOf<SceneLine>(BuildValueGrid(model));
    EXPECT_EQ(valueGrid.size(), model.GetValueTicks().size());
    EXPECT_EQ(valueGrid[0].Clip, model.GetArea());

    const auto thresholds = ItemsOf<SceneLine>(BuildThresholds(model));
    // The upper threshold comes first. 19 of 25 units on 110 pixels is 83.6, cut to 83, so the
    // line lies on row 101. Both ends stay 2 pixels inside the area, and the two lines differ by
    // pen.
    ASSERT_EQ(thresholds.size(), 2u);
    EXPECT_EQ(thresholds[0].Pen, ScenePen::Dot);
    EXPECT_EQ(thresholds[0].From, (PlotPoint{152, 184 - 83}));  // 79: 19 of 25 units of 110 pixels
    EXPECT_EQ(thresholds[0].To, (PlotPoint{1782, 184 - 83}));
    EXPECT_EQ(thresholds[1].Pen, ScenePen::DashDotDot);
    options.EnableThresholds = 0;
    EXPECT_TRUE(BuildThresholds(model).Items.empty());

    const PlotScene symbol = BuildSymbol(model, context);
    const auto bitmaps = ItemsOf<SceneBitmap>(symbol);
    ASSERT_EQ(bitmaps.size(), 1u);
    EXPECT_EQ(bitmaps[0].Name, "SYMBOL_TEMP");
    // Symbol (60) and name (18) are centred as one block 3 pixels below the area's middle: 132 -
    // 39 = 93. The name then starts at 153, centred under the symbol at 8 + 40 / 2 = 28.
    const int y = 74 + 55 + 3 - (60 + 18) / 2;
    EXPECT_EQ(bitmaps[0].At, (PlotPoint{8, y}));
    const SceneText* name = FindText(symbol, "TEMPERATURE");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->At, (PlotPoint{28, y + 60}));
}

TEST_F(SeriesSceneTest, TraceInPiecesAndWithMarkers) {
    std::vector<PlotPoint> points;
    // Twenty points to a column, 20000 in all, far above what one polyline holds.
    for (int i = 0; i < 20000; ++i) points.push_back({150 + i / 20, 100});
    const auto lines = ItemsOf<ScenePolyline>(BuildTrace(model, points, 0x123456));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Points.size(), kMaxPolylinePoints);
    EXPECT_EQ(lines[1].Points.front(), lines[0].Points.back());  // each piece starts where the last ended
    // Two joints repeat a point each, hence the 2 extra: the pieces hold 8192, 8192 and 3618
    // points. Without the repeated point the trace would show a gap between pieces.
    EXPECT_EQ(lines[0].Points.size() + lines[1].Points.size() + lines[2].Points.size(), 20000u + 2u);
    EXPECT_FALSE(lines[0].Markers);
    EXPECT_EQ(lines[0].Clip, model.GetArea());
    EXPECT_EQ(lines[0].Width, 1);

    options.DrawThickTrace = 1;
    const std::vector<PlotPoint> few{{150, 100}, {600, 120}, {1200, 90}};
    const auto marked = ItemsOf<ScenePolyline>(BuildTrace(model, few, 0x123456));
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(marked[0].Markers);  // 4 x 3 points below 1634 columns
    EXPECT_EQ(marked[0].Width, 2);
    EXPECT_TRUE(BuildTrace(model, {}, 0).Items.empty());

    // A polyline holds 8192 points: one more starts a second, which begins
    // at the last point of the first.
    const std::vector<PlotPoint> full(8192, PlotPoint{150, 100});
    // A full polyline alone must not open a second piece made of nothing but the repeated point.
    EXPECT_EQ(ItemsOf<ScenePolyline>(BuildTrace(model, full, 0)).size(), 1u);
    std::vector<PlotPoint> over(8193, PlotPoint{150, 100});
    // The last point differs from the rest, so the second piece shows which points it holds and in
    // what order.
    over.back() = {151, 101};
    const auto pieces = ItemsOf<ScenePolyline>(BuildTrace(model, over, 0));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].Points.size(), 8192u);
    EXPECT_EQ(pieces[1].Points, (std::vector<PlotPoint>{{150, 100}, {151, 101}}));

    // Markers while 4 x points is below the width, here 1600 columns:
    // 399 points (1596) have them, 400 (1600) and 401 do not.
    model.SetArea({150, 74, 1750, 184});
    for (const auto& [count, markers] : {std::pair{399u, true}, std::pair{400u, false}, std::pair{401u, false}}) {
        SCOPED_TRACE(count);
        const std::vector<PlotPoint> some(count, PlotPoint{150, 100});
        const auto line = ItemsOf<ScenePolyline>(BuildTrace(model, some, 0));
        ASSERT_EQ(line.size(), 1u);
        EXPECT_EQ(line[0].Markers, markers);
    }
}

TEST_F(SeriesSceneTest, TitleLinesOfReportImages) {
    context.ShowStationTitle = true;
    context.TitleStationID = 12;
    context.TitleStationName = "South";
    // Only the station line is switched on, then only the date line; the size of 1 makes sure the
    // other one is absent. Both start 4 pixels inside the area's left edge.
    auto texts = Texts(BuildTitleLines(model, context));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Station ID 12 South");
    EXPECT_EQ(texts[0].At, (PlotPoint{154, 74}));
    EXPECT_TRUE(texts[0].Opaque);
    context.ShowStationTitle = false;
    context.ShowDateTitle = true;
    context.TitleDate = "May 04, 2019";
    texts = Texts(BuildTitleLines(model, context));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "May 04, 2019");
}

TEST_F(SeriesSceneTest, WholePictureInPaintOrder) {
    // Defaults are enough here: they describe a stopped station, whose "Stopped" text marks the
    // header in the scene.
    context.Header = SeriesHeaderInputs{};
    SeriesHeader header;
    const PlotScene scene = BuildSeriesPlotScene(model, context, &header);
    // Later items cover earlier ones, so the background has to be item 0 and the area's fill item
    // 1; in any later place they would hide what was drawn before them.
    ASSERT_GE(scene.Items.size(), 3u);
    const auto* background = std::get_if<SceneFillRect>(&scene.Items[0]);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->Color, kPlotBackgroundColor);
    const auto* area = std::get_if<SceneFillRect>(&scene.Items[1]);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->Rect, model.GetArea());
    // The header comes last and reports its geometry.
    EXPECT_NE(FindText(scene, "Stopped"), nullptr);
    EXPECT_EQ(header.ValuesRect.bottom, 65);
    // On paper: no background, no fill, no header.
    context.Printing = true;
    // The header inputs are still set, so a missing "Stopped" is the effect of printing alone. The
    // pointer for the header's geometry is optional and left out.
    const PlotScene printed = BuildSeriesPlotScene(model, context);
    EXPECT_TRUE(ItemsOf<SceneFillRect>(printed).size() <= 1u);  // the statistics panel only
    EXPECT_EQ(FindText(printed, "Stopped"), nullptr);
}

TEST_F(SeriesSceneTest, RefreshRedrawsTheTraceOverTheOldOne) {
    // The old points must be kept before ComputeTrace replaces them; afterwards there would be
    // nothing left to erase with.
    model.KeepTrace();
    FillDayValues(*series, 0, 86400, 70.0f);
    ASSERT_TRUE(model.ComputeTrace());
    const auto lines = ItemsOf<ScenePolyline>(BuildSeriesRefreshScene(model));
    ASSERT_EQ(lines.size(), 2u);
    // The old trace is painted over in the background colour first and the new one drawn second.
    // The other way round, the erasing line would cut holes in the new trace wherever the two
    // meet.
    EXPECT_EQ(lines[0].Color, options.BackgroundColor);
    EXPECT_EQ(lines[0].Points, model.GetPreviousPoints());
    EXPECT_EQ(lines[1].Color, options.LineColor);
    EXPECT_EQ(lines[1].Points, model.GetPoints());
}

// Fixture for the activity plot, index 5, with an area of 1000 columns and 120 rows. SetUp stops
// before validating, so that a test can first put its activity bits into the samples.
class ActivitySceneTest : public ::testing::Test {
protected:
    std::unique_ptr<SampleBuffer> series = MakeDaySeries(true);
    SeriesPlotOptions options = DefaultSeriesOptions(5);
    SeriesPlotModel model{&options, 5};
    SeriesPaintContext context;

    void SetUp() override {
        context.Client = {0, 0, 1286, 160};
        context.Clip = context.Client;
        model.SetSeries(series.get());
        model.SetArea({150, 4, 1150, 124});
    }
};

TEST_F(ActivitySceneTest, BandsOfAKnownRun) {
    SetActivityBits(*series, 36000, 39600, ActivityCleaning);
    // This run overlaps the first 100 seconds of the cleaning. The bits add up instead of
    // replacing each other: cleaning stays one unbroken run, and the two fills below are one for
    // each activity.
    SetActivityBits(*series, 36000, 36100, ActivityOther);
    ASSERT_TRUE(model.Validate());
    model.MakePointArrays();
    ASSERT_TRUE(model.ComputeTrace());
    const auto fills = ItemsOf<SceneFillRect>(BuildActivityBands(model));
    ASSERT_EQ(fills.size(), 2u);
    // Cleaning: band 2, rows 64..80; the run's columns 10:00 to 11:00.
    EXPECT_EQ(fills[0].Color, ActivityColor(ActivityCleaning));
    // Bands are 20 rows apart, counted from the bottom: 124 - 3 x 20 = 64 for band 2. The bottom
    // edge is exclusive, so 81 means that row 80 is the last one filled.
    EXPECT_EQ(fills[0].Rect.top, 64);
    EXPECT_EQ(fills[0].Rect.bottom, 81);
    const auto& columns = model.GetColumns();
    // Turns pixels into indexes of the model's columns; the right edge is exclusive, hence the
    // extra 1 below. A column spans about 86.4 samples, so the run starts inside one (36000 / 86.4
    // = 416.7), and the checks bound the edges by the columns' first samples.
    const int first = fills[0].Rect.left - 150;
    const int last = fills[0].Rect.right - 1 - 150;
    EXPECT_LE(columns[static_cast<size_t>(first - 1)].FirstSample, 36000);
    EXPECT_GE(columns[static_cast<size_t>(first)].FirstSample, 36000);
    EXPECT_GE(columns[static_cast<size_t>(last)].FirstSample, 39599);
    // Other: the top band, held below T + 2.
    EXPECT_EQ(fills[1].Color, ActivityColor(ActivityOther));
    EXPECT_EQ(fills[1].Rect.top, 7);
    // The activity plot draws no trace, thresholds or grids.
    options.GridXEnabled = options.GridYEnabled = options.EnableThresholds = 1;
    // Everything was switched on just above, and the trace is even handed a point, so the empty
    // scenes follow from the kind of plot and not from the options.
    EXPECT_TRUE(BuildThresholds(model).Items.empty());
    EXPECT_TRUE(BuildTimeGrid(model).Items.empty());
    EXPECT_TRUE(BuildTrace(model, {{150, 10}}, 0).Items.empty());
}

TEST_F(ActivitySceneTest, PanelNamesTheActivitiesOfTheWindow) {
    ASSERT_TRUE(model.Validate());
    PlotScene scene = BuildStatisticsPanel(model, context);
    const SceneText* none = FindText(scene, "No Activity");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->At, (PlotPoint{1154, 20 + 60}));
    // The y of these lines is the text's baseline, not its top.
    EXPECT_EQ(none->Anchor, SceneAnchor::Baseline);
    EXPECT_EQ(ItemsOf<SceneFillRect>(scene)[0].Color, kSceneBlack);

    // The panel takes the names from the context, not from the samples, which carry no activity
    // here. The slot's index picks both the line, counted from the bottom in steps of 20, and the
    // colour.
    context.ActivitiesInWindow[2] = "CLEANING";
    // This replaces the scene's items, so the pointer found in the old scene must not be used any
    // more.
    scene = BuildStatisticsPanel(model, context);
    EXPECT_EQ(FindText(scene, "No Activity"), nullptr);
    const SceneText* cleaning = FindText(scene, "CLEANING");
    ASSERT_NE(cleaning, nullptr);
    EXPECT_EQ(cleaning->At, (PlotPoint{1154, 124 - 5 - 2 * 20}));  // the third line from the bottom
    EXPECT_EQ(cleaning->Color, 0x2173F3u);
}

}  // namespace
