#pragma once

#include "../Backend.h"
#include "../FingerIds.h"
#include "WebPlatform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
struct SDL_Renderer;

namespace kel {

class Renderer;
class SdlAudio;

// The game in a web page: SDL's window is the page's canvas, drawn with WebGL at the device's pixel
// ratio and following the page's size; the frames come from the browser's animation frames, never a
// loop of our own; pointers come from the canvas's pointer events (library.js), sound through
// SDL2_mixer once a tap has allowed it.
class WebBackend : public Backend {
public:
    // Opens SDL on the page's canvas; on failure `error` says why and IsOpen is false.
    explicit WebBackend(std::string& error);
    ~WebBackend() override;

    bool IsOpen() const { return m_renderer != nullptr; }
    Platform& GetPlatform() override { return m_platform; }
    WebPlatform& Web() { return m_platform; }
    AudioDevice& Audio() override;
    Vec2 ScreenSize() const override;
    float BeginFrame(Input& input) override;
    void Render(Engine& engine) override;
    void EndFrame(const FramePacing& pacing) override;
    void SetVBlankWait(int vblanks) override;
    // A stepped page (a test's) loads as a headless run does, so that its runs repeat exactly.
    bool DeterministicLoads() const override { return m_stepped; }

    // Calls `frame` from the browser's animation frames, as often as the frame rate setting allows,
    // until it returns false. A page opened for a test (Module.lanternStepped) runs its frames only
    // when the test asks (Step), each SetFrameTime seconds long.
    void RunFrames(std::function<bool()> frame);
    void SetFrameTime(float seconds) { m_stepTime = seconds; }
    // Runs up to `count` frames at once for a test; returns how many ran.
    int Step(int count);

    // From the page's events (library.js). Positions are in canvas pixels from the bottom left.
    enum class PointerChange { Press, Move, Release };
    void OnPointer(PointerChange change, int browserId, bool mouse, int button, int buttons, Vec2 position);
    void OnScroll(Vec2 position, Vec2 delta);
    void OnPageHidden(bool hidden);

private:
    static int AnimationFrame(double milliseconds, void* self);
    bool RunOneFrame();

    WebPlatform m_platform;
    std::unique_ptr<SdlAudio> m_audio;
    std::unique_ptr<Renderer> m_drawer;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    std::function<bool()> m_frame;
    bool m_stepped = false;
    bool m_running = false;
    bool m_drew = false;
    bool m_shown = false;
    bool m_unpaced = false;
    bool m_hidden = false;
    int m_vblankWait = 2;
    float m_stepTime = 1.0f / 60.0f;
    double m_now = 0.0;       // the time of the animation frame being run, in milliseconds
    double m_lastFrame = -1.0; // when the last game frame started
    double m_due = 0.0;        // when the next one is due
    std::vector<std::function<void(Input&)>> m_pending; // the page's events since the last frame
    FingerIds m_fingers; // by the browser's pointer ids
};

} // namespace kel
