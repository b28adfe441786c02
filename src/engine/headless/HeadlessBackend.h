#pragma once

#include "../Backend.h"
#include "HeadlessPlatform.h"

#include <filesystem>
#include <memory>

struct SDL_Surface;
struct SDL_Renderer;

namespace kel {

class Renderer;
class SilentAudio;

// Runs the engine without a window: a fixed, settable frame time, input injected by the caller,
// loads that complete on the next frame, silent audio that keeps time, and no waiting between
// frames. Frames are drawn into a picture in memory when asked for (a screenshot, or every frame),
// and always while a camera draws into a render target.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::filesystem::path dataFolder, Vec2 screenSize = {540.0f, 960.0f});
    ~HeadlessBackend() override;

    Platform& GetPlatform() override { return m_platform; }
    HeadlessPlatform& Headless() { return m_platform; }
    AudioDevice& Audio() override;
    Vec2 ScreenSize() const override { return m_screenSize; }
    void SetScreenSize(Vec2 size);
    float BeginFrame(Input& input) override;
    void Render(Engine& engine) override;
    void EndFrame(const FramePacing&) override {}
    void SetVBlankWait(int vblanks) override { m_vblankWait = vblanks; }
    int VBlankWait() const { return m_vblankWait; }
    bool DeterministicLoads() const override { return true; }

    void SetFrameTime(float seconds) { m_frameTime = seconds; }
    float FrameTime() const { return m_frameTime; }

    void SetRenderEveryFrame(bool render) { m_renderEveryFrame = render; }
    // As a window does: a frame that would look like the last one is not drawn.
    void SetDrawOnlyChanges(bool onlyChanges) { m_drawOnlyChanges = onlyChanges; }
    // Whether the last frame was drawn.
    bool LastFrameDrawn() const { return m_lastFrameDrawn; }
    // Draws the current state of the scenes now and saves it as a PNG file.
    bool SaveScreenshot(Engine& engine, const std::filesystem::path& file);
    // Draws the current state now and returns the pixels, rows from the top, R G B A.
    bool CaptureScreen(Engine& engine, std::vector<std::uint8_t>& pixels, int& width, int& height);

    // The renderer of the picture in memory, made on first use.
    Renderer& RendererFor(Engine& engine);

private:
    void DropRenderer();

    HeadlessPlatform m_platform;
    std::unique_ptr<SilentAudio> m_audio;
    Vec2 m_screenSize;
    float m_frameTime = 1.0f / 60.0f;
    int m_vblankWait = 1;
    bool m_renderEveryFrame = false;
    bool m_drawOnlyChanges = false;
    bool m_lastFrameDrawn = false;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
};

} // namespace kel
