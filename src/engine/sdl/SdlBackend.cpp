#include "SdlBackend.h"

#include "../Engine.h"
#include "../Input.h"
#include "../Log.h"
#include "../Storage.h"
#include "../Texture.h"
#include "../render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kel {

namespace {

// How long a window's frame waits for the pictures it brings; one not decoded by then appears on a
// later frame. A new scene's pictures take a few milliseconds, so they still come together.
constexpr double kWindowDecodeWait = 0.05;
// SDL's mouse buttons and the engine's pointer ids for them.
constexpr std::pair<int, int> kMouseButtons[] = {
    {SDL_BUTTON_LEFT, kMouseLeft}, {SDL_BUTTON_RIGHT, kMouseRight}, {SDL_BUTTON_MIDDLE, kMouseMiddle}};
} // namespace

SdlBackend::SdlBackend(std::filesystem::path dataFolder, Vec2 canvasSize, std::string& error, const std::string& renderer)
    : m_platform(std::move(dataFolder)) {
    StartRendererChoice(renderer);
    // Touches arrive as touches; SDL must not also turn them into mouse clicks (and back).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SIGINT and SIGTERM are the game's to answer: it saves before it goes (src/app).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return;
    }
    // With no display SDL quietly falls back to drivers that show nothing; unless one was asked for,
    // that is an error the player should hear about.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = "no display found";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    if (!OpenWindow(canvasSize, error)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    // Without a choice made for it the renderer waits for the probe's answer (see RendererReady).
    if (m_forced && !CreateRenderer("")) {
        error = SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    m_audio = std::make_unique<SdlAudio>();
    m_lastCounter = SDL_GetPerformanceCounter();
    m_deadline = m_lastCounter;
}

void SdlBackend::StartRendererChoice(const std::string& request) {
    // The caller's request first, then the environment's; without either the machine decides.
    const char* variable = SDL_getenv("LANTERN_RENDERER");
    const bool fromCaller = !request.empty();
    m_forcedBy = fromCaller ? "--renderer" : "LANTERN_RENDERER";
    const std::string asked = fromCaller ? request : variable ? variable : "";
    if (!ParseRenderRequest(asked, m_forced)) {
        DevLog("Renderer: " + m_forcedBy + " \"" + asked + "\" is none of software, gpu and auto; the machine decides");
    }
    if (!m_forced) {
        m_probe.Start();
    }
}

bool SdlBackend::RendererReady() {
    if (m_renderer) {
        return true;
    }
    std::string gl;
    if (!m_probe.Answered(gl)) {
        return false;
    }
    if (!CreateRenderer(gl)) {
        DevLog(std::string("Renderer error: ") + SDL_GetError());
        m_platform.Quit(1);
        return false;
    }
    return true;
}

bool SdlBackend::CreateRenderer(const std::string& gl) {
    RenderChoice choice = ChooseRenderPath(m_forced, m_forcedBy, gl);
    if (choice.path == RenderPath::Accelerated) {
        m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m_renderer) {
            choice = {RenderPath::Software, std::string("the accelerated renderer failed: ") + SDL_GetError()};
        }
    }
    if (!m_renderer) {
        // Into the window's own pixels, never through a GL texture behind them.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        int software = -1;
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info{};
            if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string_view(info.name) == "software") {
                software = i;
            }
        }
        m_renderer = SDL_CreateRenderer(m_window, software, SDL_RENDERER_SOFTWARE);
    }
    if (!m_renderer) {
        return false;
    }
    m_path = choice.path;
    DevLog(RenderChoiceLine(choice));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(m_renderer, &info);
    m_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // Only now: a GL renderer may have made the window anew.
    m_x11.Install(m_window, [this] {
        if (m_displayLost) {
            m_displayLost();
        }
    });
    return true;
}

SdlBackend::~SdlBackend() {
    if (m_window) {
        KeepPlacement();
    }
    m_drawer.reset();
    m_audio.reset();
    if (m_x11.WindowLost()) {
        return; // its X window is gone: taking SDL's side of it down would only meet X errors
    }
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

Vec2 SdlBackend::ScreenSize() const {
    int width = 0;
    int height = 0;
    if (m_renderer) {
        SDL_GetRendererOutputSize(m_renderer, &width, &height);
    } else {
        SDL_GetWindowSizeInPixels(m_window, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

Vec2 SdlBackend::WindowToScreen(int x, int y) const {
    int windowWidth = 1;
    int windowHeight = 1;
    SDL_GetWindowSize(m_window, &windowWidth, &windowHeight);
    const Vec2 screen = ScreenSize();
    const float sx = screen.x / static_cast<float>(std::max(windowWidth, 1));
    const float sy = screen.y / static_cast<float>(std::max(windowHeight, 1));
    // SDL counts y down from the top; the engine counts it up from the bottom.
    return {(static_cast<float>(x) + 0.5f) * sx, screen.y - (static_cast<float>(y) + 0.5f) * sy};
}

bool SdlBackend::OpenWindow(Vec2 canvasSize, std::string& error) {
    m_aspect = canvasSize.x / canvasSize.y;
    std::vector<WindowRect> usable;
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds{};
        if (SDL_GetDisplayUsableBounds(display, &bounds) == 0 && bounds.w > 0 && bounds.h > 0) {
            usable.push_back({bounds.x, bounds.y, bounds.w, bounds.h});
        }
    }
    std::optional<WindowPlacement> kept;
    if (const FileRead read = ReadWholeFile(m_platform.DataFolder() / kWindowPlacementFile, kWindowPlacementBytesMax); read.data) {
        kept = ParseWindowPlacement(std::string_view(reinterpret_cast<const char*>(read.data->data()), read.data->size()));
    }
    const WindowRect rect = ChooseWindowRect(kept, usable, m_aspect);
    const bool restored = kept && rect == kept->rect;
    m_placement = {rect, restored && kept->maximized, restored && kept->fullscreen};
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= m_placement.maximized ? SDL_WINDOW_MAXIMIZED : 0;
    flags |= m_placement.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    m_window = SDL_CreateWindow("Lantern Night", rect.x, rect.y, rect.width, rect.height, flags);
    if (!m_window) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(m_window, 135, 240);
    m_frameFitChecks = restored ? 0 : 90;
    return true;
}

void SdlBackend::FitToFrame() {
    --m_frameFitChecks;
    WindowBorders borders;
    if (SDL_GetWindowBordersSize(m_window, &borders.top, &borders.left, &borders.bottom, &borders.right) != 0 ||
        borders.top + borders.left + borders.bottom + borders.right == 0) {
        return; // not framed yet, or no window manager to frame it
    }
    m_frameFitChecks = 0;
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(m_window);
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &bounds) != 0 ||
        (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0) {
        return;
    }
    const WindowRect usable{bounds.x, bounds.y, bounds.w, bounds.h};
    WindowRect now;
    SDL_GetWindowPosition(m_window, &now.x, &now.y);
    SDL_GetWindowSize(m_window, &now.width, &now.height);
    if (FrameFits(now, borders, usable)) {
        return;
    }
    const WindowRect fitted = FitWindow(usable, borders, m_aspect);
    SDL_SetWindowSize(m_window, fitted.width, fitted.height);
    SDL_SetWindowPosition(m_window, fitted.x, fitted.y);
    m_placement.rect = fitted;
}

void SdlBackend::TrackPlacement() {
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    m_placement.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
    m_placement.fullscreen = (flags & SDL_WINDOW_FULLSCREEN) != 0;
    if (!m_placement.maximized && !m_placement.fullscreen && !(flags & SDL_WINDOW_MINIMIZED)) {
        SDL_GetWindowPosition(m_window, &m_placement.rect.x, &m_placement.rect.y);
        SDL_GetWindowSize(m_window, &m_placement.rect.width, &m_placement.rect.height);
    }
}

void SdlBackend::KeepPlacement() const {
    const std::string text = FormatWindowPlacement(m_placement);
    const std::filesystem::path path = m_platform.DataFolder() / kWindowPlacementFile;
    if (const int error = ReplaceWholeFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})) {
        DevLog("Window placement not kept: " + FileErrorText(path, error));
    }
}

void SdlBackend::ToggleFullscreen() {
    if (!m_window || m_x11.WindowLost()) {
        return;
    }
    const bool fullscreen = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(m_window, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    TrackPlacement();
}

void SdlBackend::OnWindowEvent(const SDL_WindowEvent& event, Input& input) {
    switch (event.event) {
    case SDL_WINDOWEVENT_MOVED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: TrackPlacement(); break;
    case SDL_WINDOWEVENT_LEAVE: input.QueueMouseLeave(); break;
    case SDL_WINDOWEVENT_CLOSE: m_platform.Quit(); break;
    default: break;
    }
    // Shown again, resized or uncovered: the window's last frame may be gone.
    if (m_drawer) {
        m_drawer->Invalidate();
    }
}

void SdlBackend::OnKey(const SDL_KeyboardEvent& event, Input& input) {
    const SDL_Keycode code = event.keysym.sym;
    const Uint16 modifiers = event.keysym.mod;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool enter = code == SDLK_RETURN || code == SDLK_KP_ENTER;
    // The desktop's own shortcuts are not the game's; Alt+Enter is the one the game takes.
    if ((modifiers & (KMOD_CTRL | KMOD_GUI)) != 0 || (alt && !enter)) {
        return;
    }
    std::optional<KeyCode> key;
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: key = KeyCode::Escape; break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = alt ? KeyCode::F11 : KeyCode::Enter; break;
    case SDLK_SPACE: key = KeyCode::Space; break;
    case SDLK_TAB: key = (modifiers & KMOD_SHIFT) != 0 ? KeyCode::ShiftTab : KeyCode::Tab; break;
    case SDLK_LEFT: key = KeyCode::Left; break;
    case SDLK_RIGHT: key = KeyCode::Right; break;
    case SDLK_UP: key = KeyCode::Up; break;
    case SDLK_DOWN: key = KeyCode::Down; break;
    case SDLK_1:
    case SDLK_KP_1: key = KeyCode::Digit1; break;
    case SDLK_2:
    case SDLK_KP_2: key = KeyCode::Digit2; break;
    case SDLK_3:
    case SDLK_KP_3: key = KeyCode::Digit3; break;
    case SDLK_4:
    case SDLK_KP_4: key = KeyCode::Digit4; break;
    case SDLK_m: key = KeyCode::M; break;
    case SDLK_F11: key = KeyCode::F11; break;
    default: break;
    }
    // A held key repeats only where repeating means something: moving the focus.
    const bool repeats = key == KeyCode::Tab || key == KeyCode::ShiftTab || key == KeyCode::Left || key == KeyCode::Right ||
                         key == KeyCode::Up || key == KeyCode::Down;
    if (key && (!event.repeat || repeats)) {
        input.QueueKey(*key);
    }
}

float SdlBackend::BeginFrame(Input& input) {
    if (m_frameFitChecks > 0 && !m_x11.WindowLost()) {
        FitToFrame();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: m_platform.Quit(); break;
        case SDL_WINDOWEVENT: OnWindowEvent(event.window, input); break;
        case SDL_KEYDOWN: OnKey(event.key, input); break;
        case SDL_SYSWMEVENT: m_x11.OnSystemEvent(event); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) {
                break;
            }
            const auto* mapped = std::find_if(std::begin(kMouseButtons), std::end(kMouseButtons),
                                              [&](const auto& m) { return m.first == event.button.button; });
            if (mapped == std::end(kMouseButtons)) {
                break;
            }
            const int pointer = mapped->second;
            const Vec2 position = WindowToScreen(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input.QueuePress(pointer, position);
            } else {
                input.QueueRelease(pointer, position);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                const Vec2 position = WindowToScreen(event.motion.x, event.motion.y);
                input.QueueMouseMove(position);
                for (const auto& [button, pointer] : kMouseButtons) {
                    if (event.motion.state & SDL_BUTTON(button)) {
                        input.QueueMove(pointer, position);
                    }
                }
            }
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0;
            int y = 0;
            SDL_GetMouseState(&x, &y);
            input.QueueScroll(WindowToScreen(x, y),
                              {static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vec2 screen = ScreenSize();
            const Vec2 position{event.tfinger.x * screen.x, (1.0f - event.tfinger.y) * screen.y};
            const int pointer = m_fingers.Of(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (pointer < 0) {
                break;
            }
            if (event.type == SDL_FINGERDOWN) {
                input.QueuePress(pointer, position);
            } else if (event.type == SDL_FINGERMOTION) {
                input.QueueMove(pointer, position);
            } else {
                input.QueueRelease(pointer, position);
                m_fingers.Lift(event.tfinger.fingerId);
            }
            break;
        }
        default: break;
        }
    }
    if (m_x11.WindowLost()) {
        m_platform.Quit(); // destroyed from outside: the game closes as if the window were closed
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - m_lastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    m_lastCounter = now;
    // A stall (a dragged window, a breakpoint) must not make the game jump ahead.
    return static_cast<float>(std::clamp(seconds, 0.0, 0.1));
}

void SdlBackend::Render(Engine& engine) {
    // Until the renderer is made the boot's frames run unshown.
    if (!RendererReady()) {
        m_drew = false;
        return;
    }
    if (!m_drawer) {
        m_drawer = std::make_unique<Renderer>(m_renderer, engine,
                                              m_path == RenderPath::Software ? Renderer::Screen::Kept : Renderer::Screen::Swapped);
        m_drawer->SetDecodeWait(kWindowDecodeWait);
    }
    if (m_x11.WindowLost()) {
        m_drew = false; // nothing left to draw into
        return;
    }
    // Unpaced frames are not shown once the window shows something, so they are not drawn either:
    // the display would have to catch up with all of them at the next present.
    if (engine.IsUnpaced() && m_presented) {
        m_drew = false;
        return;
    }
    // A frame that would look as the last one did is not drawn: the window keeps showing it.
    m_drew = m_drawer->RenderFrame({0.06f, 0.07f, 0.16f, 1.0f}, true);
}

void SdlBackend::SetVBlankWait(int vblanks) { m_vblankWait = std::clamp(vblanks, 1, 4); }

void SdlBackend::EndFrame(const FramePacing& pacing) {
    if (m_drew) {
        Present();
        m_presented = true;
    }
    if (pacing.unpaced && !m_drew) {
        // Nothing to show yet: the loads the boot waits for get a millisecond rather than a spinning loop.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Unpaced frames wait for no display, nor does a frame that showed nothing new while loads are in
    // flight; a still screen waits for input or its next frame.
    if (pacing.unpaced || (!m_drew && pacing.loading)) {
        m_deadline = SDL_GetPerformanceCounter();
        return;
    }
    WaitForNextFrame(!m_drew);
}

void SdlBackend::Present() {
    if (m_keepShownFrames && m_path == RenderPath::Accelerated) {
        // A swapped buffer is gone once presented: the copy is taken before.
        m_drawer->ReadScreen(m_shownFrame, m_shownWidth, m_shownHeight);
    }
    if (m_path == RenderPath::Accelerated) {
        SDL_RenderPresent(m_renderer);
        return;
    }
    // The window's pixels are drawn where they changed: only those go to the display.
    SDL_RenderFlush(m_renderer);
    std::vector<SDL_Rect> rects;
    for (const ScreenRect& rect : m_drawer->Damage()) {
        rects.push_back({rect.x, rect.y, rect.w, rect.h});
    }
    SDL_UpdateWindowSurfaceRects(m_window, rects.data(), static_cast<int>(rects.size()));
}

bool SdlBackend::ReadShownFrame(std::vector<std::uint8_t>& pixels, int& width, int& height) const {
    if (!m_drawer) {
        return false;
    }
    if (m_path == RenderPath::Software) {
        return m_drawer->ReadScreen(pixels, width, height);
    }
    pixels = m_shownFrame;
    width = m_shownWidth;
    height = m_shownHeight;
    return !pixels.empty();
}

bool SdlBackend::SaveShownFrame(const std::filesystem::path& file) const {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    return ReadShownFrame(pixels, width, height) && SavePng(file, pixels, width, height);
}

void SdlBackend::WaitForNextFrame(bool idle) {
    int refresh = 60;
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(m_window, &mode) == 0 && mode.refresh_rate > 0) {
        refresh = mode.refresh_rate;
    }
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto blank = static_cast<std::uint64_t>(frequency / refresh);
    std::uint64_t now = SDL_GetPerformanceCounter();
    // The frame takes m_vblankWait blanks. With vsync the present of a drawn frame waits for the last
    // of them, so the timer stops half a blank short of it.
    m_deadline += blank * static_cast<std::uint64_t>(m_vblankWait);
    const std::uint64_t aim = m_vsync && !idle ? m_deadline - blank / 2 : m_deadline;
    if (aim + blank * static_cast<std::uint64_t>(m_vblankWait) < now) {
        m_deadline = now; // fell far behind (a stall): start counting afresh
        return;
    }
    if (idle && aim > now) {
        // Nothing moves: sleep in the event queue, and start at once when input arrives.
        const auto milliseconds = static_cast<int>(static_cast<double>(aim - now) * 1000.0 / frequency);
        if (milliseconds > 0 && SDL_WaitEventTimeout(nullptr, milliseconds) == 1) {
            m_deadline = SDL_GetPerformanceCounter();
            return;
        }
        now = SDL_GetPerformanceCounter();
    }
    if (aim > now) {
        std::this_thread::sleep_for(std::chrono::nanoseconds(
            static_cast<std::int64_t>(static_cast<double>(aim - now) * 1e9 / frequency)));
    }
}

void SdlBackend::SetWindowIcon(const std::filesystem::path& svg) {
    // Read as any asset is: a regular file of bounded size, and work, or nothing.
    const FileRead read = m_window ? ReadWholeFile(svg, ASSET_FILE_BYTES_MAX) : FileRead{};
    std::string problem;
    SDL_Surface* icon = read.data && PictureWorkProblem(*read.data, true, 64).empty()
                            ? RasteriseSvg(read.data->data(), read.data->size(), 64, 64, problem)
                            : nullptr;
    if (icon) {
        SDL_SetWindowIcon(m_window, icon);
        SDL_FreeSurface(icon);
    }
}

} // namespace kel
