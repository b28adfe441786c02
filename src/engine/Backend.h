#pragma once

#include "Math.h"

namespace kel {

class AudioDevice;
class Engine;
class Input;
class Platform;

// How the end of a frame may wait: a frame that showed nothing new while loads are in flight need
// not wait its turn, and unpaced frames (the boot's, which show nothing new) never wait.
struct FramePacing {
    bool loading = false;
    bool unpaced = false;
};

// What the engine needs of a window system: its platform services, the screen, the events, drawing
// and pacing. The SDL backend opens a real window; the headless backend runs on a virtual clock.
class Backend {
public:
    virtual ~Backend() = default;

    virtual Platform& GetPlatform() = 0;
    virtual AudioDevice& Audio() = 0;
    // Screen size in pixels.
    virtual Vec2 ScreenSize() const = 0;
    // Moves this frame's events into the input queue and returns the frame time in seconds.
    virtual float BeginFrame(Input& input) = 0;
    // Draws the frame once the engine has updated it.
    virtual void Render(Engine& engine) = 0;
    // Presents the frame and waits for the next one, as `pacing` allows.
    virtual void EndFrame(const FramePacing& pacing) = 0;
    // Between a window and the whole screen (F11, Alt+Enter); nothing without a window.
    virtual void ToggleFullscreen() {}
    // Frame pacing: the display waits this many vertical blanks per frame (1 to 4).
    virtual void SetVBlankWait(int vblanks) = 0;
    // When true, asset loads requested on a frame always complete on the next frame, so that runs
    // with the same input repeat exactly.
    virtual bool DeterministicLoads() const = 0;
};

} // namespace kel
