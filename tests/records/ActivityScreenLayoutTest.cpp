/*
 * Pins the activity screen's rectangles, text positions and value texts to exact pixels and
 * strings, without a window or a real font. The layout tests run as a chain: a client rectangle
 * gives the panels, the panels and the PPE settings give the buttons, and the PPE and activities
 * layouts take both, so a change to an early step also moves the numbers expected further down.
 * The wrapping and font tests measure text with a fixed-width measure, which lets each break and
 * each line count be worked out by hand.
 */
#include "records/ActivityScreenLayout.h"

#include <gtest/gtest.h>

namespace {

// Every character 10 pixels wide at font height 20, in proportion at other
// heights; lines a font height plus 4 apart.
class FixedWidthMeasure : public TextMeasure {
public:
    int TextWidth(std::string_view text, int fontHeight) const override {
        return static_cast<int>(text.size()) * fontHeight / 2;
    }
    int LineHeight(int fontHeight) const override { return fontHeight + 4; }
};

TEST(ActivityScreenLayout, PanelsSplitTheClientArea) {
    const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, 1280, 800});
    EXPECT_EQ(panels.Header, (PixelRect{0, 0, 1280, 75}));
    EXPECT_EQ(panels.Ppe, (PixelRect{0, 75, 640, 800}));
    EXPECT_EQ(panels.Activities, (PixelRect{640, 75, 1280, 700}));
    EXPECT_EQ(panels.Contact, (PixelRect{640, 700, 1280, 800}));
    EXPECT_EQ(ComputeActivityScreenPanels({0, 0, 1281, 800}).Ppe.right, 640) << "half rounded down";
}

TEST(ActivityScreenLayout, ActivityButtonsStartAtTheLargerOfPanelLeftAndCentreLess280) {
    const struct {
        int Width;
        // The wanted left edge. At width 1280 the panel starts at 640 and its centre, 960, less
        // 280 is 680, which wins; at 1000 the centre gives 750 - 280 = 470, so the panel's own
        // left edge, 500, does.
        int X0;
    } cases[] = {{1000, 500}, {1280, 680}, {1920, 1160}, {600, 300}};
    for (const auto& c : cases) {
        const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, c.Width, 800});
        const ActivityScreenButtons buttons = PlaceActivityScreenButtons(panels, PPESettings{});
        // Buttons are 160 pixels square and 200 apart, three to a row, so index 2 ends the first
        // row and index 5 the second. A row is 3 x 160 + 2 x 40 = 560 wide, and 280 is half of
        // that.
        EXPECT_EQ(buttons.Activities[0], (PixelRect{c.X0, 255, c.X0 + 160, 415})) << c.Width;
        EXPECT_EQ(buttons.Activities[2].left, c.X0 + 400);
        EXPECT_EQ(buttons.Activities[5], (PixelRect{c.X0 + 400, 455, c.X0 + 560, 615}));
        EXPECT_EQ(buttons.Label, (PixelRect{c.X0 + 580, 619, c.X0 + 600, 639})) << "beside 506's corner";
    }
}

TEST(ActivityScreenLayout, SmallButtonsSitInTheirCorners) {
    const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, 1280, 800});
    const ActivityScreenButtons buttons = PlaceActivityScreenButtons(panels, PPESettings{});
    // Both small buttons are 36 pixels square and sit 10 in from their panel's right edge and 10
    // below the header: 640 - 10 = 630 and 75 + 10 = 85.
    EXPECT_EQ(buttons.EditPpe, (PixelRect{594, 85, 630, 121}));
    EXPECT_EQ(buttons.Options, (PixelRect{1234, 85, 1270, 121}));
    EXPECT_EQ(buttons.DataLogPlots, (PixelRect{1182, 0, 1276, 75}));
}

TEST(ActivityScreenLayout, RequiredPpeItemsStackWithTheirNamesAndTheNotesFollow) {
    PPESettings ppe;
    ppe.Require[0] = 1;
    ppe.Require[3] = 2;  // any non-zero value requires the item
    ppe.Require[9] = 1;
    const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, 1280, 800});
    const ActivityScreenButtons buttons = PlaceActivityScreenButtons(panels, ppe);
    // Items step down by 56 in the order of the required ones, not by index, so item 3 comes
    // directly below item 0 and unrequired items leave no gap.
    EXPECT_EQ(buttons.PpeItems[0], (PixelRect{12, 129, 62, 179}));
    EXPECT_EQ(buttons.PpeItems[3], (PixelRect{12, 185, 62, 235}));
    EXPECT_EQ(buttons.PpeItems[9], (PixelRect{12, 241, 62, 291}));
    EXPECT_FALSE(buttons.PpeItems[1]);

    const PpePanelLayout layout = LayoutPpePanel(panels, buttons);
    EXPECT_EQ(layout.TitleX, 12);
    EXPECT_EQ(layout.TitleY, 79);
    ASSERT_EQ(layout.Names.size(), 3u);
    EXPECT_EQ(layout.Names[1].Id, 3);
    EXPECT_EQ(layout.Names[1].X, 70);
    EXPECT_EQ(layout.Names[1].Y, 193);
    EXPECT_FALSE(layout.NoneAt);
    // Follows the last item: 291 + 4 = 295, and the notes themselves start 40 lower. Without any
    // item the title has a fixed place instead, as the next test shows.
    EXPECT_EQ(layout.NotesTitleY, 295);
    EXPECT_EQ(layout.NotesRect, (PixelRect{12, 335, 628, 800}));
}

TEST(ActivityScreenLayout, NoRequiredItemShowsNoneAndTheNotesTitleAt174) {
    const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, 1280, 800});
    const PpePanelLayout layout = LayoutPpePanel(panels, PlaceActivityScreenButtons(panels, PPESettings{}));
    EXPECT_TRUE(layout.Names.empty());
    EXPECT_EQ(layout.NoneAt, (std::array<int, 2>{32, 135}));
    EXPECT_EQ(layout.NotesTitleY, 174);
}

TEST(ActivityScreenLayout, HeaderCirclesCountFromTheRightEdge) {
    const ActivityHeaderLayout layout = LayoutActivityHeader({0, 0, 1280, 800}, false);
    EXPECT_EQ(layout.Circles[5], (PixelRect{1094, 4, 1156, 65}));
    EXPECT_EQ(layout.Circles[0], (PixelRect{764, 4, 826, 65}));
    EXPECT_EQ(layout.CurrentRightX, 758);
    EXPECT_EQ(layout.StationCentreX, (308 + 578) / 2);
    EXPECT_EQ(LayoutActivityHeader({0, 0, 1280, 800}, true).StationCentreX, (308 + 826) / 2);
}

TEST(ActivityScreenLayout, ActivitiesAndContactTexts) {
    const ActivityScreenPanels panels = ComputeActivityScreenPanels({0, 0, 1280, 800});
    const ActivitiesPanelLayout activities =
        LayoutActivitiesPanel(panels, PlaceActivityScreenButtons(panels, PPESettings{}));
    EXPECT_EQ(activities.CentreX, 960);
    EXPECT_EQ(activities.TitleY, 95);
    EXPECT_EQ(activities.HintY, (std::array<int, 2>{167, 197}));
    EXPECT_EQ(activities.LabelAt[4], (std::array<int, 2>{960, 619}));
    const ContactLayout contact = LayoutContactStrip(panels);
    EXPECT_EQ(contact.CentreX, 960);
    EXPECT_EQ(contact.TitleY, 704);
    EXPECT_EQ(contact.TextRect, (PixelRect{640, 740, 1280, 794}));
}

TEST(ActivityScreenLayout, CurrentValuesReadDashesWhileStoppedAndKeepTheirUnits) {
    // Several values sit near a rounding edge: 45.25 is an exact tie and goes to the even digit,
    // 45.2, while 55.55 as a float lies a little below the tie and gives 55.5.
    HistoryRecord record;
    record.TempF = 68.0f;
    record.Rh = 45.25f;
    record.Lux = 321.6f;
    record.Spl = 55.55f;
    record.VibMilliG = 1000.0f;
    record.VelUms = 12.345f;
    const struct {
        bool Monitoring;
        // The first value picks F or C. The second, when 1, shows velocity in micro-m/s, whatever
        // the third says; with it at 0, a third value of 18 turns milli-g into m/s^2, 1000 milli-g
        // reading 9.81.
        DaySeriesUnits Units;
        std::array<CurrentValueText, 6> Texts;
    } cases[] = {
        {false, {0, 0, 0},
         {{{"---", "F"}, {"---", "%"}, {"---", "Lux"}, {"---", "SPL"}, {"---", "milli-g"}, {"---", ""}}}},
        {false, {1, 1, 0},
         {{{"---", "C"}, {"---", "%"}, {"---", "Lux"}, {"---", "SPL"}, {"---", "micro-m/s"}, {"---", ""}}}},
        {true, {0, 0, 0},
         {{{"68.0", "F"}, {"45.2", "%"}, {"322", "Lux"}, {"55.5", "SPL"}, {"1000.00", "milli-g"}, {"---", ""}}}},
        {true, {1, 0, 18},
         {{{"20.0", "C"}, {"45.2", "%"}, {"322", "Lux"}, {"55.5", "SPL"}, {"9.81", "m/s^2"}, {"---", ""}}}},
        {true, {0, 1, 18},
         {{{"68.0", "F"}, {"45.2", "%"}, {"322", "Lux"}, {"55.5", "SPL"}, {"12.35", "micro-m/s"}, {"---", ""}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrentValueTexts(record, c.Monitoring, c.Units), c.Texts)
            << c.Monitoring << c.Units.TemperatureUnits << c.Units.VibrationDisplayMode;
    }
}

TEST(WrapText, BreaksAtLineEndsAndBetweenWords) {
    const FixedWidthMeasure measure;  // 10 px a character at font 20
    // A line may fill the width exactly: "three four" is 10 characters, 100 pixels. A word wider
    // than the line starts on a line of its own and is cut where the width ends; leading blanks
    // stay, and empty text gives no line at all.
    const struct {
        const char* Text;
        int Width;
        std::vector<std::string> Lines;
    } cases[] = {
        {"", 100, {}},
        {"short", 100, {"short"}},
        {"one two three four", 100, {"one two", "three four"}},
        {"one   two", 60, {"one", "two"}},  // the blanks go with the break
        {"First\r\nSecond\nThird", 100, {"First", "Second", "Third"}},
        {"a\r\n\r\nb", 100, {"a", "", "b"}},
        {" \r\nx", 100, {"", "x"}},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", 100, {"ABCDEFGHIJ", "KLMNOPQRST", "UVWXY"}},
        {"go ABCDEFGHIJKL", 100, {"go", "ABCDEFGHIJ", "KL"}},
        {"  indented text", 110, {"  indented", "text"}},
        {"x", 5, {"x"}},  // narrower than one character: one a line
    };
    for (const auto& c : cases) EXPECT_EQ(WrapText(c.Text, c.Width, 20, measure), c.Lines) << c.Text;
}

TEST(WrapText, NotesFontShrinksByTwoToSeventeen) {
    const FixedWidthMeasure measure;
    const PixelRect rect{0, 0, 600, 200};
    EXPECT_EQ(FitNotesFontHeight("Gowns in the ante room", rect, measure), 29);
    // Five lines: 5 x 33 = 165 fits at 29.
    EXPECT_EQ(FitNotesFontHeight("1\r\n2\r\n3\r\n4\r\n5", rect, measure), 29);
    // Text exactly as tall as the rectangle fits; a pixel less and it shrinks.
    EXPECT_EQ(FitNotesFontHeight("1\r\n2\r\n3\r\n4\r\n5", PixelRect{0, 0, 600, 165}, measure), 29);
    EXPECT_EQ(FitNotesFontHeight("1\r\n2\r\n3\r\n4\r\n5", PixelRect{0, 0, 600, 164}, measure), 27);
    // Seven lines: 7 x 33 = 231, 7 x 31 = 217, 7 x 29 = 203, 7 x 27 = 189.
    EXPECT_EQ(FitNotesFontHeight("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7", rect, measure), 23);
    std::string tooMuch;
    // Even at 17 a word of 79 characters is 671 pixels wide and must be cut, so each of the ten
    // paragraphs takes at least three lines of 21 pixels: 630 against a height of 200.
    for (int k = 0; k < 10; ++k) tooMuch += std::string(79, 'w') + " " + std::string(79, 'w') + "\r\n";
    EXPECT_EQ(FitNotesFontHeight(tooMuch, rect, measure), 17) << "17 even when it still does not fit";
}

}  // namespace
