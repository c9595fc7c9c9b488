#include "framecore/WindowPlacement.h"

#include "platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <string>

int WindowSlotIndex(int type) {
    if (type == UtilityWindowMain) return 0;
    if (type >= UtilityWindowSignalGenerator && type <= UtilityWindowRecorder) return type - 5;
    return -1;
}

std::string FormatPlacementText(const WindowPlacement& p) {
    return platform::Format("%d, %d, {%d,%d}, {%d,%d}, {%d,%d,%d,%d}", p.flags, p.showCmd, p.minPosition.x,
                            p.minPosition.y, p.maxPosition.x, p.maxPosition.y, p.normalPosition.left,
                            p.normalPosition.top, p.normalPosition.right, p.normalPosition.bottom);
}

namespace {

// Moves an edge pair so that its low edge is at least 0 and not beyond limit
// (then half of limit), keeping the distance between the two edges.
void PlaceOnDesktop(int& low, int& high, int limit) {
    const long long size = static_cast<long long>(high) - low;
    long long newLow = low;
    if (newLow < 0) newLow = 0;
    if (newLow > limit) newLow = limit / 2;
    long long newHigh = newLow + size;
    if (newHigh > 0x7fffffffLL) newHigh = 0x7fffffffLL;
    if (newHigh < -0x7fffffffLL) newHigh = -0x7fffffffLL;
    low = static_cast<int>(newLow);
    high = static_cast<int>(newHigh);
}

}  // namespace

bool ParsePlacementText(std::string_view text, WindowPlacement& placement, DesktopSize desktop,
                        bool mainFrameMinimized) {
    if (text.size() < 3) return false;
    const std::string copy(text);
    int values[10] = {placement.flags,          placement.showCmd,
                      placement.minPosition.x,  placement.minPosition.y,
                      placement.maxPosition.x,  placement.maxPosition.y,
                      placement.normalPosition.left, placement.normalPosition.top,
                      placement.normalPosition.right, placement.normalPosition.bottom};
    // Integers the text does not supply keep their previous values.
    std::sscanf(copy.c_str(), "%d, %d, {%d,%d}, {%d,%d}, {%d,%d,%d,%d}", &values[0], &values[1], &values[2],
                &values[3], &values[4], &values[5], &values[6], &values[7], &values[8], &values[9]);
    placement.flags = values[0];
    placement.showCmd = values[1];
    placement.minPosition = {values[2] < 0 ? 0 : values[2], values[3] < 0 ? 0 : values[3]};
    placement.maxPosition = {values[4] < 0 ? 0 : values[4], values[5] < 0 ? 0 : values[5]};
    PixelRect normal{values[6], values[7], values[8], values[9]};
    // Only the position is brought onto the desktop: a window saved on a
    // monitor left of or above the main one keeps its size.
    PlaceOnDesktop(normal.left, normal.right, desktop.width);
    PlaceOnDesktop(normal.top, normal.bottom, desktop.height);
    placement.normalPosition = normal;

    if (mainFrameMinimized) {
        placement.showCmd = SW_MINIMIZE;
    } else if (placement.showCmd == SW_SHOWMINIMIZED) {
        placement.showCmd = SW_SHOWNORMAL;
    }
    return true;
}

PixelRect FitRectInWorkArea(PixelRect rect, const PixelRect& workArea) {
    if (workArea.IsEmpty()) return rect;
    // Edges from a text may lie far apart: their distance can pass an int.
    const auto span = [](int low, int high, int limit) {
        return static_cast<int>(std::clamp(static_cast<long long>(high) - low, 0LL, static_cast<long long>(limit)));
    };
    const int width = span(rect.left, rect.right, workArea.Width());
    const int height = span(rect.top, rect.bottom, workArea.Height());
    const int left = std::clamp(rect.left, workArea.left, workArea.right - width);
    const int top = std::clamp(rect.top, workArea.top, workArea.bottom - height);
    return {left, top, left + width, top + height};
}

PixelRect SavedWindowRect(const WindowPlacementSlot& slot, PixelRect defaultRect, DesktopSize desktop,
                           bool mainFrameMinimized, bool& maximized) {
    maximized = false;
    WindowPlacement placement;
    if (!ParsePlacementText(slot.Placement, placement, desktop, mainFrameMinimized)) return defaultRect;
    maximized = placement.showCmd == SW_SHOWMAXIMIZED;
    return placement.normalPosition;
}
