#pragma once

#include "../Backend.h"
#include "../FingerIds.h"
#include "../render/RenderPath.h"
#include "GlProbe.h"
#include "SdlAudio.h"
#include "SdlPlatform.h"
#include "WindowPlacement.h"
#include "X11Guard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_KeyboardEvent;
struct SDL_WindowEvent;

namespace kel {

class Renderer;

// A real window through SDL2: events into the engine's input, drawing, vsync pacing. The first
// window is the largest of the game's aspect that fits the display's usable area; the place and
// size the player leaves it at are kept in the data folder for the next start. It draws with the
// renderer that suits the machine (see RenderPath.h): `renderer` ("software", "gpu", "auto" or ""
// for the LANTERN_RENDERER variable to decide, and without it the machine) may choose instead.
class SdlBackend : public Backend {
public:
    // Opens the window for a canvas of `canvasSize`; on failure (no display, for example) `error`
    // says why and IsOpen is false.
    SdlBackend(std::filesystem::path dataFolder, Vec2 canvasSize, std::string& error, const std::string& renderer = "");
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
    void ToggleFullscreen() override;
    // Where the window is now, as it will be kept.
    const WindowPlacement& Placement() const { return m_placement; }
    // Keeps the window's placement in the data folder (written whole, like the save); the backend
    // does it when it goes, and the app when the display is lost.
    void KeepPlacement() const;
    // Called when the connection to the display is lost for good (the session ended), just before
    // the process ends: the last chance to keep what the player has.
    void SetDisplayLostHandler(std::function<void()> handler) { m_displayLost = std::move(handler); }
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
    Vec2 WindowToScreen(int x, int y) const;
    bool OpenWindow(Vec2 canvasSize, std::string& error);
    void OnWindowEvent(const SDL_WindowEvent& event, Input& input);
    void OnKey(const SDL_KeyboardEvent& event, Input& input);
    void TrackPlacement();
    // The window manager's frame is known only once it has framed the window: a first window whose
    // frame then does not fit is fitted again, once.
    void FitToFrame();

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
    FingerIds m_fingers;
    float m_aspect = 540.0f / 960.0f;
    WindowPlacement m_placement;
    int m_frameFitChecks = 0; // frames left in which FitToFrame looks for the window's frame
    X11Guard m_x11;
    std::function<void()> m_displayLost;
};

} // namespace kel
