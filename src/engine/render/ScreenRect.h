#pragma once

#include <algorithm>
#include <vector>

namespace kel {

// A rectangle of whole screen pixels, y down from the top (as SDL counts), empty when w or h is 0.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    long Area() const { return Empty() ? 0 : static_cast<long>(w) * h; }
    int Right() const { return x + w; }
    int Bottom() const { return y + h; }
    bool Contains(const ScreenRect& other) const {
        return !Empty() && other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
    }
    bool Overlaps(const ScreenRect& other) const {
        return !Empty() && !other.Empty() && other.x < Right() && x < other.Right() && other.y < Bottom() && y < other.Bottom();
    }
    bool operator==(const ScreenRect&) const = default;
};

inline ScreenRect Intersection(const ScreenRect& a, const ScreenRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    return x1 > x0 && y1 > y0 ? ScreenRect{x0, y0, x1 - x0, y1 - y0} : ScreenRect{};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
    if (a.Empty()) {
        return b;
    }
    if (b.Empty()) {
        return a;
    }
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
}

// The changed parts of a screen, clipped to it and merged into a few rectangles: two that overlap,
// or whose joint box costs little more than both, become one, and at most `most` are kept. Once
// they cover most of the screen the whole screen is one rectangle.
std::vector<ScreenRect> MergeDamage(std::vector<ScreenRect> rects, const ScreenRect& screen, std::size_t most = 8);

} // namespace kel
