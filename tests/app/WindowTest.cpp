/*
 * Checks the arithmetic that places the game's window, with plain rectangles and no real display.
 * FitWindow computes a fresh rectangle from a usable area and its borders, and ChooseWindowRect
 * either keeps a stored placement or falls back to that same fit. FormatWindowPlacement and
 * ParseWindowPlacement carry the placement to text and back, so the last test feeds the output of
 * one into the other.
 */
#include "engine/sdl/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr float kAspect = 540.0f / 960.0f;

// The first window on displays of every common height: the largest of the game's aspect whose frame
// (with room for a title bar until the window manager tells its own) lies inside the usable area.
TEST(WindowSize, TheFirstWindowIsTheLargestThatFitsTheUsableArea) {
    struct Case {
        const char* display;
        kel::WindowRect usable;
        kel::WindowBorders borders;
        kel::WindowRect expected;
    };
    // Laptop row: the assumed title bar takes 40 of 741 rows, so the height is 701, the width 701
    // * 0.5625 = 394 and x = (1366 - 394) / 2 = 486. In the narrow row the width 480 gives a
    // height of 853, and the spare 107 rows are split above and below.
    const Case cases[] = {
        {"1366 x 768 laptop, panel on top", {0, 27, 1366, 741}, kel::kAssumedBorders, {486, 67, 394, 701}},
        {"the same, framed by its window manager", {0, 27, 1366, 741}, {30, 1, 1, 1}, {483, 57, 399, 710}},
        {"1920 x 1080, panel below", {0, 0, 1920, 1032}, kel::kAssumedBorders, {681, 40, 558, 992}},
        {"3840 x 2160, panel on top", {0, 64, 3840, 2096}, kel::kAssumedBorders, {1341, 104, 1157, 2056}},
        {"1080 x 1920 turned upright, right of another display", {1920, 0, 1080, 1920}, kel::kAssumedBorders,
         {1931, 40, 1058, 1880}},
        {"a narrow area: the width decides", {0, 0, 480, 1000}, kel::kAssumedBorders, {0, 93, 480, 853}},
    };
    for (const Case& c : cases) {
        const kel::WindowRect window = kel::FitWindow(c.usable, c.borders, kAspect);
        EXPECT_EQ(window, c.expected) << c.display << ": " << window.x << ", " << window.y << ", " << window.width
                                      << " x " << window.height;
        EXPECT_TRUE(kel::FrameFits(window, c.borders, c.usable)) << c.display;
        // Whole pixels cannot hold the aspect exactly: 701 rows ask for 394.3 columns, hence the
        // tolerance of one pixel.
        EXPECT_NEAR(static_cast<float>(window.width), static_cast<float>(window.height) * kAspect, 1.0f) << c.display;
    }
}

TEST(WindowSize, AKeptPlacementIsUsedOnlyWhileItStillFitsADisplay) {
    const std::vector<kel::WindowRect> laptop{{0, 27, 1366, 741}};
    const std::vector<kel::WindowRect> twoDisplays{{0, 0, 1920, 1032}, {1920, 0, 1920, 1080}};
    // Spans x 2500 to 3200, inside the second display (1920 to 3840) but beyond the laptop's 1366.
    const kel::WindowPlacement right{{2500, 100, 700, 900}, false, false};
    EXPECT_EQ(kel::ChooseWindowRect(right, twoDisplays, kAspect), right.rect) << "the player's own size and place";
    EXPECT_EQ(kel::ChooseWindowRect(right, laptop, kAspect), kel::FitWindow(laptop[0], kel::kAssumedBorders, kAspect))
        << "its display is gone: fitted anew";
    const kel::WindowPlacement tall{{100, 0, 540, 960}, false, false};
    EXPECT_EQ(kel::ChooseWindowRect(tall, laptop, kAspect), kel::FitWindow(laptop[0], kel::kAssumedBorders, kAspect))
        << "taller than this display: fitted anew";
    EXPECT_EQ(kel::ChooseWindowRect(std::nullopt, {}, kAspect), (kel::WindowRect{0, 0, 540, 960})) << "no display known";
}

TEST(WindowSize, APlacementReadsBackAsWrittenAndNonsenseIsIgnored) {
    const kel::WindowPlacement placement{{-40, 12, 610, 1080}, true, false};
    EXPECT_EQ(kel::ParseWindowPlacement(kel::FormatWindowPlacement(placement)), placement);
    // One sample for each kind of refusal: no text, no object, missing fields, a width too small,
    // a height too large and a number given as a string.
    for (const char* text : {"", "[]", "{\"x\": 1}", "{\"x\": 0, \"y\": 0, \"width\": 5, \"height\": 900}",
                             "{\"x\": 0, \"y\": 0, \"width\": 600, \"height\": 1e9}",
                             "{\"x\": \"0\", \"y\": 0, \"width\": 600, \"height\": 900}"}) {
        EXPECT_FALSE(kel::ParseWindowPlacement(text)) << text;
    }
}

} // namespace
