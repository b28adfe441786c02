#pragma once

#include "../Backend.h"
#include "../render/RenderPath.h"
#include "GlProbe.h"
#include "SdlAudio.h"
#include "SdlPlatform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace kel {

class Renderer;

// A real window through SDL2: events into the engine's input, drawing, vsync pacing. It draws with
// the renderer that suits the machine (see RenderPath.h): `renderer` ("software", "gpu", "auto" or
// "" for the LANTERN_RENDERER variable to decide, and without it the machine) may choose instead.
class SdlBackend : public Backend {
public:
    // Opens the window; on failure (no display, for example) `error` says why and IsOpen is false.
    SdlBackend(std::filesystem::path dataFolder, Vec2 windowSize, std::string& error, const std::string& renderer = "");
    ~SdlBackend() override;

    bool IsOpen() const { return m_window != nullptr; }
    Platform& GetPlatform() override { return m_platform; }
    SdlPlatform& Sdl() { return m_platform; }
    AudioDevice& Audio() override { return *m_audio; }
    Vec2 ScreenSize() const override;
    float BeginFrame(Input& input) override;
    void Render(Engine& engine) override;
    void EndFrame(const FramePacing& pacing) override;
    void SetVBlankWait(int vblanks) override;
    bool DeterministicLoads() const override { return m_deterministicLoads; }
    void SetDeterministicLoads(bool deterministic) { m_deterministicLoads = deterministic; }
    RenderPath Path() const { return m_path; }
    // Keeps a copy of each frame as it is shown, for a screenshot of the last one (on the software
    // path the window's own pixels are that copy).
    void SetKeepShownFrames(bool keep) { m_keepShownFrames = keep; }
    // The last frame shown, rows from the top, R G B A.
    bool ReadShownFrame(std::vector<std::uint8_t>& pixels, int& width, int& height) const;
    bool SaveShownFrame(const std::filesystem::path& file) const;

private:
    // Before SDL's video starts: what the caller or the environment asks for, else the probe of the GL.
    void StartRendererChoice(const std::string& request);
    // The renderer, made once the machine's GL is known (false before, or when it cannot be made).
    bool RendererReady();
    bool CreateRenderer(const std::string& gl);
    void Present();
    int FingerPointer(std::int64_t fingerId, bool allocate);
    Vec2 WindowToScreen(int x, int y) const;

    SdlPlatform m_platform;
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<Renderer> m_drawer;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    void WaitForNextFrame(bool idle);

    GlProbe m_probe;
    std::optional<RenderPath> m_forced;
    std::string m_forcedBy;
    RenderPath m_path = RenderPath::Software;
    bool m_keepShownFrames = false;
    std::vector<std::uint8_t> m_shownFrame;
    int m_shownWidth = 0;
    int m_shownHeight = 0;

    bool m_vsync = false;
    bool m_drew = false;
    bool m_presented = false;
    bool m_deterministicLoads = false;
    int m_vblankWait = 2;
    std::uint64_t m_lastCounter = 0;
    std::uint64_t m_deadline = 0; // when the next frame is due, in performance-counter ticks
    std::map<std::int64_t, int> m_fingers;
};

} // namespace kel
