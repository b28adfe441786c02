/*
 * Drives the engine with a fixed time step and draws into an SDL surface in memory. BeginFrame
 * advances the audio by the frame time, and Render draws only when asked to or when a camera needs
 * its target filled. The surface and its renderers are made on first use and dropped together when
 * the size changes.
 */
#include "HeadlessBackend.h"

#include "../Audio.h"
#include "../Camera.h"
#include "../Engine.h"
#include "../render/Renderer.h"

#include <SDL.h>

namespace kel {

HeadlessBackend::HeadlessBackend(std::filesystem::path dataFolder, Vec2 screenSize)
    : m_platform(std::move(dataFolder)), m_audio(std::make_unique<SilentAudio>()), m_screenSize(screenSize) {}

HeadlessBackend::~HeadlessBackend() { DropRenderer(); }

AudioDevice& HeadlessBackend::Audio() { return *m_audio; }

void HeadlessBackend::DropRenderer() {
    // Users go before what they use: the Renderer draws through the SDL renderer, which draws into
    // the surface.
    m_renderer.reset();
    if (m_sdlRenderer) {
        SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
}

void HeadlessBackend::SetScreenSize(Vec2 size) {
    if (size == m_screenSize) {
        return;
    }
    m_screenSize = size;
    // The next RendererFor call builds a surface of the new size; references it returned earlier
    // are no longer valid.
    DropRenderer();
}

float HeadlessBackend::BeginFrame(Input&) {
    m_audio->Advance(m_frameTime);
    return m_frameTime;
}

Renderer& HeadlessBackend::RendererFor(Engine& engine) {
    if (!m_renderer) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(m_screenSize.x), static_cast<int>(m_screenSize.y),
                                                   32, SDL_PIXELFORMAT_ARGB8888);
        m_sdlRenderer = m_surface ? SDL_CreateSoftwareRenderer(m_surface) : nullptr;
        m_renderer = std::make_unique<Renderer>(m_sdlRenderer, engine);
    }
    return *m_renderer;
}

void HeadlessBackend::Render(Engine& engine) {
    bool drawsTarget = false;
    for (const Camera* camera : engine.Cameras()) {
        // An inactive camera with a target does not force a drawing.
        drawsTarget = drawsTarget || (camera->Target() && camera->IsActiveAndEnabled());
    }
    // Cleared first, so that a skipped frame does not report the result of an earlier one.
    m_lastFrameDrawn = false;
    if (m_renderEveryFrame || drawsTarget) {
        m_lastFrameDrawn = RendererFor(engine).RenderFrame({0.06f, 0.07f, 0.16f, 1.0f}, m_drawOnlyChanges);
        // Nothing presents a picture in memory; without a flush SDL would keep queueing the commands.
        SDL_RenderFlush(m_sdlRenderer);
    }
}

bool HeadlessBackend::SaveScreenshot(Engine& engine, const std::filesystem::path& file) {
    Renderer& renderer = RendererFor(engine);
    // Draws afresh, since Render may have skipped the last frame, and leaves LastFrameDrawn
    // untouched.
    renderer.RenderFrame({0.06f, 0.07f, 0.16f, 1.0f});
    return renderer.SaveScreenshot(file);
}

bool HeadlessBackend::CaptureScreen(Engine& engine, std::vector<std::uint8_t>& pixels, int& width, int& height) {
    Renderer& renderer = RendererFor(engine);
    renderer.RenderFrame({0.06f, 0.07f, 0.16f, 1.0f});
    return renderer.ReadScreen(pixels, width, height);
}

} // namespace kel
