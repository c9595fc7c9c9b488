/*
 * Checks how a window's placement travels between a record of ten integers, its one-line text and
 * the slot that keeps the text. Parsing writes over an existing record and corrects positions and
 * the show state on the way; a separate function fits a rectangle into a work area.
 * SavedWindowRect joins the parsing with a default for a slot without text, and MainFrameState
 * fills the slots when windows close. The tables that parse text give each case a fresh record, so
 * no case sees what another left.
 */
#include "framecore/MainFrameState.h"
#include "framecore/WindowPlacement.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The parse limits positions by this size: a left edge above 1920 or a top edge above 1080 counts
// as off the desktop and is moved to 960 or 540.
constexpr DesktopSize kDesktop{1920, 1080};

// The arguments follow the order of the numbers in the text: flags, show command, minimized
// position, maximized position, then the normal rectangle as left, top, right, bottom.
WindowPlacement Placement(int flags, int showCmd, ScreenPoint min, ScreenPoint max, PixelRect normal) {
    WindowPlacement p;
    p.flags = flags;
    p.showCmd = showCmd;
    p.minPosition = min;
    p.maxPosition = max;
    p.normalPosition = normal;
    return p;
}

TEST(PlacementText, FormatsTheTenIntegers) {
    // The separators are part of the format: a comma and a space between the groups, a comma alone
    // inside the braces. Negative numbers are written as they are; the correction to 0 belongs to
    // the parse.
    EXPECT_EQ(FormatPlacementText(Placement(2, 3, {-1, -1}, {-8, -8}, {10, 20, 810, 620})),
              "2, 3, {-1,-1}, {-8,-8}, {10,20,810,620}");
}

// Parsing succeeds for each of these texts, even one without a number, and the record then holds
// the values read plus the corrections. Left and top are corrected separately, and the opposite
// edge moves along: {2000,100,2600,500} is 600 wide, its left edge becomes 1920 / 2 = 960 and its
// right edge 960 + 600 = 1560.
TEST(PlacementText, Parse) {
    // What the record holds before the parse, for texts that leave values out.
    const WindowPlacement previous = Placement(9, 1, {7, 8}, {11, 12}, {5, 6, 305, 406});
    // The expected record is compared whole, so a case also fails when the parse touches a field
    // that its text does not mean to change.
    struct Case {
        const char* name;
        const char* text;
        bool mainFrameMinimized;
        WindowPlacement expected;
    };
    // Negative minimized and maximized positions come back as 0, so the {-1,-1} that is commonly
    // saved does not survive a round trip. Of the show commands, 2 turns into 1 while the main
    // window is up, and both 2 and 3 turn into 6 while it is minimized.
    const Case cases[] = {
        {"a window on the desktop stays", "0, 1, {-1,-1}, {-1,-1}, {10,20,810,620}", false,
         Placement(0, 1, {0, 0}, {0, 0}, {10, 20, 810, 620})},
        {"left of and above the desktop: moved to 0, size kept", "0, 1, {-5,-6}, {-7,-8}, {-1700,-30,-900,570}",
         false, Placement(0, 1, {0, 0}, {0, 0}, {0, 0, 800, 600})},
        {"left beyond the desktop's width: to half of it, width kept", "0, 1, {0,0}, {0,0}, {2000,100,2600,500}",
         false, Placement(0, 1, {0, 0}, {0, 0}, {960, 100, 1560, 500})},
        {"top beyond the desktop's height: to half of it, height kept", "0, 1, {0,0}, {0,0}, {100,1200,500,1500}",
         false, Placement(0, 1, {0, 0}, {0, 0}, {100, 540, 500, 840})},
        {"left on the desktop's edge stays", "0, 1, {0,0}, {0,0}, {1920,1080,2000,1100}", false,
         Placement(0, 1, {0, 0}, {0, 0}, {1920, 1080, 2000, 1100})},
        {"show-minimized comes back as show-normal", "0, 2, {0,0}, {0,0}, {1,2,3,4}", false,
         Placement(0, 1, {0, 0}, {0, 0}, {1, 2, 3, 4})},
        {"with the main window minimized everything starts minimized", "0, 2, {0,0}, {0,0}, {1,2,3,4}", true,
         Placement(0, 6, {0, 0}, {0, 0}, {1, 2, 3, 4})},
        {"even a maximized window while the main window is minimized", "2, 3, {0,0}, {0,0}, {1,2,3,4}", true,
         Placement(2, 6, {0, 0}, {0, 0}, {1, 2, 3, 4})},
        {"maximized stays maximized", "2, 3, {-1,-1}, {-8,-8}, {100,80,1700,1000}", false,
         Placement(2, 3, {0, 0}, {0, 0}, {100, 80, 1700, 1000})},
        {"a partial text keeps the values it does not give", "2, 3", false,
         Placement(2, 3, {7, 8}, {11, 12}, {5, 6, 305, 406})},
        {"a text of three characters that says nothing keeps every value", "abc", false, previous},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case: values that a text leaves out must come from this record and
        // not from the case before.
        WindowPlacement p = previous;
        EXPECT_TRUE(ParsePlacementText(c.text, p, kDesktop, c.mainFrameMinimized));
        EXPECT_EQ(p, c.expected) << FormatPlacementText(p);
    }
}

TEST(PlacementText, TooShortTextIsRefused) {
    // This record holds a show command of 2 and a left edge of -5, both of which a successful
    // parse would correct. Finding them unchanged shows that a refusal comes before any
    // correction.
    const WindowPlacement previous = Placement(9, 2, {7, 8}, {11, 12}, {-5, 6, 305, 406});
    // The limit lies between two and three characters: "12" is refused although it holds a number,
    // while "abc" in the test above is accepted although it holds none.
    for (const char* text : {"", "0,", "12"}) {
        SCOPED_TRACE(text);
        WindowPlacement p = previous;
        EXPECT_FALSE(ParsePlacementText(text, p, kDesktop, false));
        EXPECT_EQ(p, previous);
    }
}

// The order matters: the size is cut first, so that the move afterwards can bring both edges
// inside. {200,100,2200,500} is 2000 wide on a 1280 screen; cut to 1280, it fits from left 0.
// Moved without the cut, it would still stick out on one side.
TEST(FitRectInWorkArea, SizeCutToTheWorkAreaThenMovedInside) {
    struct Case {
        const char* name;
        PixelRect rect;
        PixelRect workArea;
        PixelRect expected;
    };
    const PixelRect laptop{0, 0, 1280, 800};
    // A window past the far edges is moved by just as much as it sticks out: {900,600,1500,900} is
    // 600 by 300, so it ends at 1280 - 600 = 680 and 800 - 300 = 500. The very wide case spans
    // 4294967294, more than a 32-bit int holds, so the width needs a wider type. An empty work
    // area switches the fitting off instead of shrinking the window to nothing.
    const Case cases[] = {
        {"the stock placement on a 1280 x 800 screen", {0, 0, 1920, 1052}, laptop, {0, 0, 1280, 800}},
        {"the stock placement on a 1366 x 768 screen", {0, 0, 1920, 1052}, {0, 0, 1366, 768}, {0, 0, 1366, 768}},
        {"a window that fits stays where it is", {100, 50, 900, 650}, laptop, {100, 50, 900, 650}},
        {"a window that fits the screen exactly stays", laptop, laptop, laptop},
        {"past the right and bottom edges: moved back, size kept", {900, 600, 1500, 900}, laptop,
         {680, 500, 1280, 800}},
        {"left of and above the work area: moved in", {-300, -40, 500, 400}, laptop, {0, 0, 800, 440}},
        {"too wide only: cut to the width, height kept", {200, 100, 2200, 500}, laptop, {0, 100, 1280, 500}},
        {"too high only: cut to the height, then moved up", {10, 300, 410, 1300}, laptop, {10, 0, 410, 800}},
        {"a work area that leaves out a panel at the top", {0, 0, 1920, 1052}, {0, 27, 1280, 800},
         {0, 27, 1280, 800}},
        {"a work area on a second screen right of the first", {0, 0, 800, 600}, {1920, 0, 3200, 1024},
         {1920, 0, 2720, 600}},
        {"edges too far apart for an int's difference", {-2147483647, 0, 2147483647, 100}, laptop,
         {0, 0, 1280, 100}},
        {"an inverted rectangle becomes empty inside", {500, 500, 400, 400}, laptop, {500, 500, 500, 500}},
        {"no work area known: left as it is", {0, 0, 1920, 1052}, {}, {0, 0, 1920, 1052}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelRect fitted = FitRectInWorkArea(c.rect, c.workArea);
        EXPECT_EQ(fitted, c.expected) << fitted.left << "," << fitted.top << "," << fitted.right << ","
                                      << fitted.bottom;
    }
}

TEST(SavedWindowRect, FromTheSlotOrTheDefault) {
    // Differs from the rectangle in each saved text, so a result equal to it can only come from
    // the fallback.
    const PixelRect defaultRect{50, 60, 450, 360};
    struct Case {
        const char* name;
        const char* text;
        bool mainFrameMinimized;
        PixelRect expected;
        bool maximized;
    };
    // The maximized flag follows the show command after the parse has corrected it: a saved 3
    // reads as maximized, but becomes 6 under a minimized main window and then does not. The
    // rectangle is the normal one in both cases, not the maximized extent.
    const Case cases[] = {
        {"a saved normal window", "0, 1, {-1,-1}, {-1,-1}, {10,20,810,620}", false, {10, 20, 810, 620}, false},
        {"a saved maximized window", "2, 3, {-1,-1}, {-8,-8}, {100,80,1700,1000}", false, {100, 80, 1700, 1000},
         true},
        {"maximized, but the main window is minimized", "2, 3, {0,0}, {0,0}, {100,80,1700,1000}", true,
         {100, 80, 1700, 1000}, false},
        {"a window from a monitor on the left keeps its size", "0, 1, {0,0}, {0,0}, {-1700,-30,-900,570}", false,
         {0, 0, 800, 600}, false},
        {"no saved text: the default", "", false, defaultRect, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacementSlot slot;
        slot.IsOpen = 1;
        slot.Placement = c.text;
        // Starts as the opposite of the expected answer, so the function must write the flag on
        // every path, the default one included.
        bool maximized = !c.maximized;
        EXPECT_EQ(SavedWindowRect(slot, defaultRect, kDesktop, c.mainFrameMinimized, maximized), c.expected);
        EXPECT_EQ(maximized, c.maximized);
    }
}

TEST(WindowSlots, TypeToSlot) {
    struct Case {
        int type, slot;
    };
    // Type 0 has slot 0 and types 6 to 11 follow as slots 1 to 6, which is the type minus 5. The
    // types next to these ranges, 1, 5 and 12, and the negative one give -1, which must not be
    // used as an index.
    const Case cases[] = {{0, 0}, {6, 1},  {7, 2},  {8, 3},  {9, 4}, {10, 5},
                          {11, 6}, {1, -1}, {5, -1}, {12, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(WindowSlotIndex(c.type), c.slot);
    }
}

// Records placements as the frame does when windows close and the program ends.
class WindowSlotRecording : public testing::Test {
protected:
    MainFrameState state{kDesktop};
    const WindowPlacement placement = Placement(0, 1, {-1, -1}, {-1, -1}, {10, 20, 300, 400});
    // The text form of the placement above; the two must be changed together.
    const std::string text = "0, 1, {-1,-1}, {-1,-1}, {10,20,300,400}";
};

TEST_F(WindowSlotRecording, TheMainWindowIsAlwaysOpen) {
    // Cleared by hand, so that the open mark checked below must come from the save itself.
    state.m_WindowSlots[0].IsOpen = 0;
    // A null placement means that there is no window to read. For the main window the slot still
    // counts as open and holds the stock 1920 x 1052 rectangle.
    state.SaveWindowPlacement(UtilityWindowMain, nullptr);
    EXPECT_TRUE(state.IsWindowSlotOpen(UtilityWindowMain));
    EXPECT_EQ(state.m_WindowSlots[0].Placement, "0, 1, {-1,-1}, {-1,-1}, {0,0,1920,1052}");

    state.SaveWindowPlacement(UtilityWindowMain, &placement);
    EXPECT_TRUE(state.IsWindowSlotOpen(UtilityWindowMain));
    EXPECT_EQ(state.m_WindowSlots[0].Placement, text);
}

TEST_F(WindowSlotRecording, AUtilityWindowIsOpenOnlyWhileItExists) {
    state.SaveWindowPlacement(UtilityWindowEnvironmental, &placement);
    EXPECT_TRUE(state.IsWindowSlotOpen(UtilityWindowEnvironmental));
    // Slot 5 is the one that the type table above gives to type 10.
    EXPECT_EQ(state.m_WindowSlots[5].Placement, text);

    // Gone: closed, but its last place is kept.
    state.SaveWindowPlacement(UtilityWindowEnvironmental, nullptr);
    EXPECT_FALSE(state.IsWindowSlotOpen(UtilityWindowEnvironmental));
    EXPECT_EQ(state.m_WindowSlots[5].Placement, text);
}

TEST_F(WindowSlotRecording, OtherTypesHaveNoSlot) {
    // A copy of all slots, because a save under a type without a slot must not spill into a
    // neighbouring one; comparing the whole array catches a write at any index.
    const auto before = state.m_WindowSlots;
    for (int type : {1, 5, 12, -1}) {
        SCOPED_TRACE(type);
        state.SaveWindowPlacement(type, &placement);
        EXPECT_FALSE(state.IsWindowSlotOpen(type));
    }
    EXPECT_EQ(state.m_WindowSlots, before);
}

}  // namespace
