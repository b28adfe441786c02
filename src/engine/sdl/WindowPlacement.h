#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kel {

// Rectangles in the desktop's window coordinates (points on a scaled Wayland desktop, pixels on X).
struct WindowRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// What the window manager adds around the window: the title bar on top, the frame on the sides.
struct WindowBorders {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Until the window manager has framed the window its decoration is not known: room for a title bar
// is kept meanwhile, so that the first window never opens with its title bar off the screen.
constexpr WindowBorders kAssumedBorders{40, 0, 0, 0};

// The largest window of `aspect` (width ÷ height) whose frame fits in `usable`, centred there.
WindowRect FitWindow(const WindowRect& usable, const WindowBorders& borders, float aspect);

// True when the frame of `window` lies wholly inside `usable`.
bool FrameFits(const WindowRect& window, const WindowBorders& borders, const WindowRect& usable);

// Where the player left the window, kept in the data folder for the next start. `rect` is the
// window as it was last neither maximised nor fullscreen.
struct WindowPlacement {
    WindowRect rect;
    bool maximized = false;
    bool fullscreen = false;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

inline constexpr const char* kWindowPlacementFile = "window.json";
// The most of it that is read: a placement is a few dozen bytes.
inline constexpr std::size_t kWindowPlacementBytesMax = 4096;

std::string FormatWindowPlacement(const WindowPlacement& placement);
// None for text that is not a placement this game wrote (or one with an absurd size).
std::optional<WindowPlacement> ParseWindowPlacement(std::string_view text);

// The window to open: the kept placement when its frame still fits on one of the displays (they
// may have changed since), otherwise the largest fit on the first display.
WindowRect ChooseWindowRect(const std::optional<WindowPlacement>& kept, std::span<const WindowRect> usableAreas,
                            float aspect);

} // namespace kel
