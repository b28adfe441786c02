#pragma once

#include <functional>

struct SDL_Window;
union SDL_Event;

namespace kel {

// What Xlib does by default when the window goes from under the game is to end the process: an X
// error (the window destroyed by another program) prints and exits, and a lost connection to the
// X server (the session ended) exits from inside whatever call noticed it. Guarded, the first asks
// for a clean close instead, and the second runs `onLost` (which keeps what the player has) before
// the process ends, since Xlib allows no way back from it. Does nothing on other video drivers.
class X11Guard {
public:
    void Install(SDL_Window* window, std::function<void()> onLost);
    // True once the window has been destroyed from outside (its DestroyNotify or an X error about it).
    bool WindowLost() const;
    // Looks at a raw window-system event (SDL_SYSWMEVENT) for the window's destruction.
    void OnSystemEvent(const SDL_Event& event);
};

} // namespace kel
