/*
 * Reduces a list of changed rectangles by greedy merging: each pass joins the pair whose joint box
 * adds the fewest unchanged pixels. Long lists skip this pairwise search and collapse to one box
 * first. Total area is tested before and after merging, and from three fifths of the screen
 * upwards the whole screen is returned instead.
 */
#include "ScreenRect.h"

namespace kel {

namespace {

// Pixels a joint box would redraw that neither rectangle holds.
long Waste(const ScreenRect& a, const ScreenRect& b) {
    return Union(a, b).Area() - a.Area() - b.Area() + Intersection(a, b).Area();
}

// Overlapping pixels count once per rectangle, so the sum can exceed the area really covered.
long TotalArea(const std::vector<ScreenRect>& rects) {
    long area = 0;
    for (const ScreenRect& rect : rects) {
        area += rect.Area();
    }
    return area;
}

} // namespace

std::vector<ScreenRect> MergeDamage(std::vector<ScreenRect> rects, const ScreenRect& screen, std::size_t most) {
    for (ScreenRect& rect : rects) {
        rect = Intersection(rect, screen);
    }
    std::erase_if(rects, [](const ScreenRect& rect) { return rect.Empty(); });
    const long mostOfScreen = screen.Area() * 3 / 5;
    if (TotalArea(rects) >= mostOfScreen) {
        return {screen};
    }
    // Many small changes (a scene being built): one box is quicker to find and to draw.
    constexpr std::size_t kManyRects = 32;
    if (rects.size() > kManyRects) {
        ScreenRect box;
        for (const ScreenRect& rect : rects) {
            box = Union(box, rect);
        }
        rects.assign(1, box);
    }
    while (rects.size() > 1) {
        std::size_t bestA = 0, bestB = 1;
        long best = Waste(rects[0], rects[1]);
        for (std::size_t a = 0; a < rects.size(); ++a) {
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                if (const long waste = Waste(rects[a], rects[b]); waste < best) {
                    best = waste, bestA = a, bestB = b;
                }
            }
        }
        // Two 10x10 boxes 5 pixels apart waste 50, just within (100 + 100) / 4, so they join;
        // above `most`, the best pair joins at any cost.
        const bool cheap = best <= (rects[bestA].Area() + rects[bestB].Area()) / 4;
        if (!cheap && rects.size() <= most) {
            break;
        }
        rects[bestA] = Union(rects[bestA], rects[bestB]);
        // bestB is greater than bestA, so erasing it leaves the joined box in place.
        rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    // Joint boxes take in unchanged pixels, so the total may only now reach the limit.
    if (TotalArea(rects) >= mostOfScreen) {
        return {screen};
    }
    return rects;
}

} // namespace kel
