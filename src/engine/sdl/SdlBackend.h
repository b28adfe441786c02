#pragma once

#include "../Backend.h"
#include "SdlAudio.h"
#include "SdlPlatform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace kel {

class Renderer;

// A real window through SDL2: events into the engine's input, drawing, vsync pacing.
class SdlBackend : public Backend {
public:
    // Opens the window; on failure (no display, for example) `error` says why and IsOpen is false.
    SdlBackend(std::filesystem::path dataFolder, Vec2 windowSize, std::string& error);
    ~SdlBackend() override;

    bool IsOpen() const { return m_window != nullptr; }
    // The window's icon, drawn from an SVG picture; none when it cannot be read.
    void SetWindowIcon(const std::filesystem::path& svg);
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

private:
    int FingerPointer(std::int64_t fingerId, bool allocate);
    Vec2 WindowToScreen(int x, int y) const;

    SdlPlatform m_platform;
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<Renderer> m_drawer;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    void WaitForNextFrame(bool idle);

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
