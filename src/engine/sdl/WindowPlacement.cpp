/*
 * Works out where the window opens and turns its placement into JSON text and back. A start parses
 * the kept text, then passes the result, or nothing, to the choice of rectangle, which falls back
 * to fitting a new window on the first usable area. The functions share no state and make no
 * window calls, so they depend on their arguments alone.
 */
#include "WindowPlacement.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace kel {

namespace {

// Sizes beyond any display, and the smallest window in which the game can still be played.
constexpr int kLargestSide = 32768;
constexpr int kSmallestSide = 120;

} // namespace

WindowRect FitWindow(const WindowRect& usable, const WindowBorders& borders, float aspect) {
    // At least 1, so that borders larger than the area leave no zero or negative room.
    const int roomWidth = std::max(1, usable.width - borders.left - borders.right);
    const int roomHeight = std::max(1, usable.height - borders.top - borders.bottom);
    int height = roomHeight;
    // Full height is tried first, and width limits it only when it must. With room for 400 by 1000
    // and an aspect of 0.5, the width comes to 500, which is too wide, so the window becomes 400
    // by 800.
    int width = static_cast<int>(std::lround(static_cast<float>(height) * aspect));
    if (width > roomWidth) {
        width = roomWidth;
        height = std::min(roomHeight, static_cast<int>(std::floor(static_cast<float>(width) / aspect)));
    }
    return {usable.x + borders.left + (roomWidth - width) / 2, usable.y + borders.top + (roomHeight - height) / 2, width,
            height};
}

bool FrameFits(const WindowRect& window, const WindowBorders& borders, const WindowRect& usable) {
    return window.x - borders.left >= usable.x && window.y - borders.top >= usable.y &&
           window.x + window.width + borders.right <= usable.x + usable.width &&
           window.y + window.height + borders.bottom <= usable.y + usable.height;
}

std::string FormatWindowPlacement(const WindowPlacement& placement) {
    const nlohmann::json json = {{"x", placement.rect.x},           {"y", placement.rect.y},
                                 {"width", placement.rect.width},   {"height", placement.rect.height},
                                 {"maximized", placement.maximized}, {"fullscreen", placement.fullscreen}};
    return json.dump(1) + "\n";
}

std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which is no object and so ends
    // as none below.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object()) {
        return std::nullopt;
    }
    const auto number = [&](const char* key, int low, int high) -> std::optional<int> {
        const auto it = json.find(key);
        // The range is checked on the JSON value before it is narrowed to int, so 5000000000 is
        // refused rather than cut down. A fraction such as 540.0 is refused too.
        if (it == json.end() || !it->is_number_integer() || *it < low || *it > high) {
            return std::nullopt;
        }
        return it->get<int>();
    };
    // Unlike the numbers, a missing or mistyped flag reads as false and does not reject the
    // placement.
    const auto flag = [&](const char* key) {
        const auto it = json.find(key);
        return it != json.end() && it->is_boolean() && it->get<bool>();
    };
    const auto x = number("x", -kLargestSide, kLargestSide);
    const auto y = number("y", -kLargestSide, kLargestSide);
    const auto width = number("width", kSmallestSide, kLargestSide);
    const auto height = number("height", kSmallestSide, kLargestSide);
    if (!x || !y || !width || !height) {
        return std::nullopt;
    }
    return WindowPlacement{{*x, *y, *width, *height}, flag("maximized"), flag("fullscreen")};
}

WindowRect ChooseWindowRect(const std::optional<WindowPlacement>& kept, std::span<const WindowRect> usableAreas,
                            float aspect) {
    if (usableAreas.empty()) {
        return {0, 0, 540, 960};
    }
    // One area must hold the whole rectangle: a window left straddling two displays is fitted
    // anew.
    if (kept && std::any_of(usableAreas.begin(), usableAreas.end(), [&](const WindowRect& usable) {
            return FrameFits(kept->rect, WindowBorders{}, usable); // framed where the player left it
        })) {
        return kept->rect;
    }
    return FitWindow(usableAreas.front(), kAssumedBorders, aspect);
}

} // namespace kel
