#include "WebBackend.h"

#include "../Engine.h"
#include "../InputScript.h"
#include "../Log.h"
#include "../SceneManager.h"
#include "../Storage.h"
#include "../Tasks.h"
#include "../render/Renderer.h"
#include "../sdl/SdlAudio.h"

#include <SDL.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <unicode/udata.h>

#include <algorithm>
#include <chrono>

extern "C" {
// library.js
void kel_web_listen();
int kel_web_stepped();
void kel_web_shown();
void kel_web_ended();
void kel_web_suspend_sound(int suspend);
}

namespace kel {

namespace {

WebBackend* g_backend = nullptr;

// How long the jobs that threads would run may take of a frame, and how long unpaced frames (the
// boot's) may run one after another before the page gets its turn.
constexpr auto kJobBudget = std::chrono::milliseconds(6);
constexpr double kUnpacedMilliseconds = 12.0;
// A display frame's length as the frame rate setting counts it, and how early a frame may start.
constexpr double kBlankMilliseconds = 1000.0 / 60.0;
constexpr double kEarlyMilliseconds = 2.0;

// ICU's data is filtered to what the game's texts need and packed with the game's files.
void LoadIcuData() {
    static FileRead data = ReadWholeFile(std::string("/icu/") + U_ICUDATA_NAME + ".dat", ASSET_FILE_BYTES_MAX);
    UErrorCode error = U_ZERO_ERROR;
    if (data.data) {
        udata_setCommonData(data.data->data(), &error);
    }
    if (!data.data || U_FAILURE(error)) {
        DevLog("Text error: no ICU data, so lines break anywhere and right-to-left text reads from the left");
    }
}

} // namespace

WebBackend::WebBackend(std::string& error) {
    LoadIcuData();
    // The keyboard stays the page's: the game uses none.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return;
    }
    // The canvas takes the page's size; SDL keeps its pixels at the device's pixel ratio.
    m_window = SDL_CreateWindow("Lantern Night", 0, 0, 540, 960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    m_renderer = m_window ? SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!m_renderer) {
        error = SDL_GetError();
        if (m_window) {
            SDL_DestroyWindow(m_window);
            m_window = nullptr;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    m_audio = std::make_unique<SdlAudio>();
    m_stepped = kel_web_stepped() != 0;
    g_backend = this;
    kel_web_listen();
}

WebBackend::~WebBackend() {
    g_backend = nullptr;
    m_drawer.reset();
    m_audio.reset();
    if (m_renderer) {
        SDL_DestroyRenderer(m_renderer);
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

AudioDevice& WebBackend::Audio() { return *m_audio; }

Vec2 WebBackend::ScreenSize() const {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(m_renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

void WebBackend::OnPointer(PointerChange change, int browserId, bool mouse, int button, int buttons, Vec2 position) {
    if (mouse) {
        // The browser's buttons: 0 left, 1 middle, 2 right; held ones as the bits 1 left, 2 right, 4 middle.
        constexpr std::pair<int, int> kButtons[] = {{0, kMouseLeft}, {2, kMouseRight}, {1, kMouseMiddle}};
        constexpr std::pair<int, int> kHeld[] = {{1, kMouseLeft}, {2, kMouseRight}, {4, kMouseMiddle}};
        if (change == PointerChange::Move) {
            m_pending.emplace_back([=](Input& input) {
                input.QueueMouseMove(position);
                for (const auto& [bit, pointer] : kHeld) {
                    if (buttons & bit) {
                        input.QueueMove(pointer, position);
                    }
                }
            });
            return;
        }
        const auto* mapped = std::find_if(std::begin(kButtons), std::end(kButtons), [&](const auto& m) { return m.first == button; });
        if (mapped == std::end(kButtons)) {
            return;
        }
        const int pointer = mapped->second;
        m_pending.emplace_back([=](Input& input) {
            change == PointerChange::Press ? input.QueuePress(pointer, position) : input.QueueRelease(pointer, position);
        });
        return;
    }
    const int pointer = m_fingers.Of(browserId, change == PointerChange::Press);
    if (pointer < 0) {
        return;
    }
    m_pending.emplace_back([=](Input& input) {
        switch (change) {
        case PointerChange::Press: input.QueuePress(pointer, position); break;
        case PointerChange::Move: input.QueueMove(pointer, position); break;
        case PointerChange::Release: input.QueueRelease(pointer, position); break;
        }
    });
    if (change == PointerChange::Release) {
        m_fingers.Lift(browserId);
    }
}

void WebBackend::OnScroll(Vec2 position, Vec2 delta) {
    m_pending.emplace_back([=](Input& input) { input.QueueScroll(position, delta); });
}

void WebBackend::OnPageHidden(bool hidden) {
    if (hidden == m_hidden) {
        return;
    }
    m_hidden = hidden;
    // A hidden page may be closed without another word, and its animation frames stop: the game
    // keeps what the player has, and the saves are written now.
    if (Engine* engine = Engine::Current(); engine && hidden) {
        engine->NotifyPause();
    }
    RunAllDeferredJobs();
    kel_web_suspend_sound(hidden ? 1 : 0);
    if (!hidden && m_drawer) {
        m_drawer->Invalidate();
    }
}

float WebBackend::BeginFrame(Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // Resized, turned or shown again: the canvas's content may be gone. Pointers come from the
        // page's own events.
        if (event.type == SDL_WINDOWEVENT && m_drawer) {
            m_drawer->Invalidate();
        }
    }
    for (const auto& queue : m_pending) {
        queue(input);
    }
    m_pending.clear();
    if (m_stepped) {
        return m_stepTime;
    }
    const double seconds = m_lastFrame < 0.0 ? 1.0 / 60.0 : (m_now - m_lastFrame) / 1000.0;
    m_lastFrame = m_now;
    // A stall (a hidden page, a busy phone) must not make the game jump ahead.
    return static_cast<float>(std::clamp(seconds, 0.0, 0.1));
}

void WebBackend::Render(Engine& engine) {
    if (!m_drawer) {
        // WebGL clears the canvas's buffer once the page has shown it, so a drawn frame is drawn whole.
        m_drawer = std::make_unique<Renderer>(m_renderer, engine, Renderer::Screen::Swapped);
    }
    // Unpaced frames are not shown once the page shows something, so they are not drawn either.
    if (engine.IsUnpaced() && m_shown) {
        m_drew = false;
        return;
    }
    // A frame that would look as the last one did is not drawn: the canvas keeps showing it.
    m_drew = m_drawer->RenderFrame({0.06f, 0.07f, 0.16f, 1.0f}, true);
}

void WebBackend::EndFrame(const FramePacing& pacing) {
    if (m_drew) {
        SDL_RenderPresent(m_renderer);
        if (!m_shown) {
            m_shown = true;
            kel_web_shown();
        }
    }
    m_unpaced = pacing.unpaced;
    // What threads would do runs here, between frames: all of it in a test's steps, so that each
    // job ends before the next frame as on a headless run's threads.
    if (m_stepped) {
        RunAllDeferredJobs();
    } else {
        RunDeferredJobs(kJobBudget);
    }
}

void WebBackend::SetVBlankWait(int vblanks) { m_vblankWait = std::clamp(vblanks, 1, 4); }

bool WebBackend::RunOneFrame() {
    if (m_frame && !m_frame()) {
        m_frame = nullptr;
        m_running = false;
        RunAllDeferredJobs(); // the saves of the game's end
        kel_web_ended();
    }
    return m_running;
}

void WebBackend::RunFrames(std::function<bool()> frame) {
    m_frame = std::move(frame);
    m_running = true;
    emscripten_request_animation_frame_loop(&WebBackend::AnimationFrame, this);
}

int WebBackend::Step(int count) {
    int ran = 0;
    while (ran < count && RunOneFrame()) {
        ++ran;
    }
    return ran;
}

int WebBackend::AnimationFrame(double milliseconds, void* self) {
    auto& backend = *static_cast<WebBackend*>(self);
    if (!backend.m_running) {
        return EM_FALSE;
    }
    if (backend.m_stepped) {
        return EM_TRUE; // the test runs the frames
    }
    backend.m_now = milliseconds;
    const double interval = backend.m_vblankWait * kBlankMilliseconds;
    if (milliseconds + kEarlyMilliseconds < backend.m_due) {
        RunDeferredJobs(kJobBudget); // loads go on while the next frame is not due
        return EM_TRUE;
    }
    // The next frame is due an interval after this one was, or after now when far behind.
    backend.m_due = milliseconds - backend.m_due > interval ? milliseconds + interval : backend.m_due + interval;
    // Unpaced frames (the boot's) follow each other within this animation frame.
    do {
        if (!backend.RunOneFrame()) {
            return EM_FALSE;
        }
        backend.m_now = emscripten_get_now();
    } while (backend.m_unpaced && backend.m_now - milliseconds < kUnpacedMilliseconds);
    return EM_TRUE;
}

} // namespace kel

// The page's side (library.js) and a test's hooks.
extern "C" {

EMSCRIPTEN_KEEPALIVE void kel_web_pointer(int change, int browserId, int mouse, int button, int buttons, double x, double y) {
    if (kel::g_backend) {
        kel::g_backend->OnPointer(static_cast<kel::WebBackend::PointerChange>(change), browserId, mouse != 0, button,
                                  buttons, {static_cast<float>(x), static_cast<float>(y)});
    }
}

EMSCRIPTEN_KEEPALIVE void kel_web_scroll(double x, double y, double dx, double dy) {
    if (kel::g_backend) {
        kel::g_backend->OnScroll({static_cast<float>(x), static_cast<float>(y)}, {static_cast<float>(dx), static_cast<float>(dy)});
    }
}

EMSCRIPTEN_KEEPALIVE void kel_web_page_hidden(int hidden) {
    if (kel::g_backend) {
        kel::g_backend->OnPageHidden(hidden != 0);
    }
}

// Runs up to `count` frames of a stepped page; the number run.
EMSCRIPTEN_KEEPALIVE int kel_web_step(int count) { return kel::g_backend ? kel::g_backend->Step(count) : 0; }

// The index of the next frame to run.
EMSCRIPTEN_KEEPALIVE double kel_web_frame() {
    const kel::Engine* engine = kel::Engine::Current();
    return engine ? static_cast<double>(engine->FrameCount()) : -1.0;
}

// Where a test taps a node, as a replay does: its centre in canvas pixels from the bottom left,
// written to xy[0] and xy[1]; false when there is no such node or it is not shown.
EMSCRIPTEN_KEEPALIVE int kel_web_node_position(const char* path, float* xy) {
    kel::Engine* engine = kel::Engine::Current();
    const kel::SceneNode* node = engine ? kel::TapTarget(*engine, path) : nullptr;
    if (!node) {
        return 0;
    }
    const kel::Vec2 screen = kel::CanvasToScreen(*engine, kel::NodeCanvasPosition(*node));
    xy[0] = screen.x;
    xy[1] = screen.y;
    return 1;
}

// Where a replay's canvas position is, in canvas pixels from the bottom left, written to xy.
EMSCRIPTEN_KEEPALIVE void kel_web_canvas_position(float x, float y, float* xy) {
    const kel::Engine* engine = kel::Engine::Current();
    const kel::Vec2 screen = engine ? kel::CanvasToScreen(*engine, {x, y}) : kel::Vec2{};
    xy[0] = screen.x;
    xy[1] = screen.y;
}

// A replay's other lines: the random draws start again from `seed`; frames take `seconds`.
EMSCRIPTEN_KEEPALIVE void kel_web_seed(double seed) {
    if (kel::Engine* engine = kel::Engine::Current()) {
        engine->GetPlatform().SeedRandom(static_cast<std::uint32_t>(seed));
    }
}

EMSCRIPTEN_KEEPALIVE void kel_web_frame_time(double seconds) {
    if (kel::g_backend) {
        kel::g_backend->SetFrameTime(static_cast<float>(seconds));
    }
}

} // extern "C"
