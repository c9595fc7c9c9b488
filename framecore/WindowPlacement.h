#pragma once
// Saved places of the main window and the utility windows: the slot records
// and the placement text "%d, %d, {%d,%d}, {%d,%d}, {%d,%d,%d,%d}" (flags, show
// command, minimized x and y, maximized x and y, normal left, top, right and
// bottom, in screen pixels).

#include "platform/PixelRect.h"

#include <cstdint>
#include <string>
#include <string_view>

// The windows whose placement is saved.
enum UtilityWindowType : int {
    UtilityWindowMain = 0,
    UtilityWindowSignalGenerator = 6,
    UtilityWindowPeakFrequency = 7,
    UtilityWindowPeakLevel = 8,
    UtilityWindowAverageLevel = 9,
    UtilityWindowEnvironmental = 10,
    UtilityWindowRecorder = 11,
};

inline constexpr int kWindowSlots = 7;

// Slot of a window type (0 -> 0, 6..11 -> 1..6); -1 for any other type.
int WindowSlotIndex(int type);

// Show commands kept in a placement.
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_MINIMIZE = 6;

struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

struct WindowPlacement {
    int flags = 0;
    int showCmd = 0;
    ScreenPoint minPosition;
    ScreenPoint maxPosition;
    PixelRect normalPosition;
    bool operator==(const WindowPlacement&) const = default;
};

// Size of the desktop in pixels.
struct DesktopSize {
    int width = 0;
    int height = 0;
};

// The saved state of one window: whether it was open, and where.
struct WindowPlacementSlot {
    std::uint8_t IsOpen = 0;
    std::string Placement;  // placement text, at most 255 characters
    bool operator==(const WindowPlacementSlot&) const = default;
};

std::string FormatPlacementText(const WindowPlacement& placement);

// Fills placement from a placement text. Integers that the text does not
// supply keep their previous values. Positions are brought onto the desktop
// without changing the window's size: a window left of or above the desktop
// moves right or down to 0, and one whose left (top) edge lies beyond the
// desktop's width (height) moves to half of it. The show command becomes
// minimize when the main window is minimized, and show-minimized becomes
// show-normal otherwise. Returns false for a text of fewer than 3 characters.
bool ParsePlacementText(std::string_view text, WindowPlacement& placement, DesktopSize desktop,
                        bool mainFrameMinimized);

// The rectangle in which to create the window of a slot: the slot's parsed
// normal rectangle, or defaultRect when the text does not parse. maximized
// tells whether the parsed show command is show-maximized.
PixelRect SavedWindowRect(const WindowPlacementSlot& slot, PixelRect defaultRect, DesktopSize desktop,
                           bool mainFrameMinimized, bool& maximized);

// A window rectangle (screen pixels) brought wholly inside the screen's work
// area: a width or height larger than the work area's is cut to it, then the
// rectangle is moved (never shrunk further) so that no edge lies outside. A
// window saved on a larger screen thus opens whole on a smaller one. An empty
// work area (no screen known) leaves the rectangle as it is.
PixelRect FitRectInWorkArea(PixelRect rect, const PixelRect& workArea);
