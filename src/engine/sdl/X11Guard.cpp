/*
 * Watches one X11 window for its loss. The state is global because Xlib's handlers are plain
 * functions that get no pointer of ours, so a later install replaces the window and callback of an
 * earlier one. The error handler and the system event path both raise the same flag, which the
 * game reads through WindowLost, while a lost connection ends the process.
 */
#include "X11Guard.h"

#include "../Log.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace kel {

namespace {

std::atomic<bool> g_windowLost{false};

#if defined(SDL_VIDEO_DRIVER_X11)
Window g_window = 0;
std::function<void()> g_onLost;
std::atomic<bool> g_errorLogged{false};

int OnXError(Display*, XErrorEvent* error) {
    // Only an error naming our own window counts as its loss; a bad drawable elsewhere is merely
    // logged.
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) && error->resourceid == g_window) {
        g_windowLost = true;
        return 0;
    }
    // Anything else X complains about is logged once and lived with rather than fatal.
    if (!g_errorLogged.exchange(true)) {
        DevLog("X error " + std::to_string(error->error_code) + " (request " + std::to_string(error->request_code) +
               "); the game goes on");
    }
    return 0;
}

[[noreturn]] int OnXConnectionLost(Display*) {
    DevLog("The display's connection is gone: closing");
    if (g_onLost) {
        g_onLost();
    }
    std::_Exit(0); // Xlib cannot go on, nor may anything that would still speak to it
}
#endif

} // namespace

void X11Guard::Install([[maybe_unused]] SDL_Window* window, [[maybe_unused]] std::function<void()> onLost) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The state is set before the handlers are installed, since they read it as soon as they run.
    g_window = info.info.x11.window;
    g_onLost = std::move(onLost);
    g_windowLost = false;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
    // SDL leaves these events off by default, and without them no DestroyNotify would reach
    // OnSystemEvent.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif
}

bool X11Guard::WindowLost() const { return g_windowLost; }

void X11Guard::OnSystemEvent([[maybe_unused]] const SDL_Event& event) {
#if defined(SDL_VIDEO_DRIVER_X11)
    const SDL_SysWMmsg* message = event.syswm.msg;
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == DestroyNotify &&
        message->msg.x11.event.xdestroywindow.window == g_window) {
        g_windowLost = true;
    }
#endif
}

} // namespace kel
