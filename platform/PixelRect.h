#pragma once
// A rectangle of pixels (client, screen or printer pixels): left, top, right,
// bottom, with the right and bottom edges outside the rectangle, as in the
// window system. The one rectangle of the plots' geometry, the Activities
// screen's layout and the windows' placements.

#include <algorithm>

struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    // No pixel inside: a width or a height that is not positive.
    bool IsEmpty() const { return right <= left || bottom <= top; }
    // left <= x < right and top <= y < bottom, for any point with an x and a y.
    template <class Point>
    bool Contains(Point p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Whether the two share a pixel; an empty rectangle shares none.
    bool Intersects(const PixelRect& other) const {
        return !IsEmpty() && !other.IsEmpty() && std::max(left, other.left) < std::min(right, other.right) &&
               std::max(top, other.top) < std::min(bottom, other.bottom);
    }
    // Left not greater than right, top not greater than bottom (corners swapped where needed).
    PixelRect Normalized() const {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    bool operator==(const PixelRect&) const = default;
};
