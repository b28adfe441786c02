#pragma once

#include "Math.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class Engine;
class Input;
class SceneNode;

// A recorded or written play session, one event a line:
//   FRAME tap X Y                press at FRAME, release on the next frame
//   FRAME tap NODE/PATH          the same at the centre of that node
//   FRAME drag X1 Y1 X2 Y2 N     press, move in a straight line over N frames, release
// Positions are canvas units from the bottom-left corner of the 540 × 960 reference canvas; frames
// count from 0. Lines starting with # are comments.
struct InputCommand {
    enum class Kind { TapAt, TapNode, Drag };
    std::uint64_t frame = 0;
    Kind kind = Kind::TapAt;
    Vec2 from;
    Vec2 to;
    std::string path;
    int frames = 1;

    friend bool operator==(const InputCommand&, const InputCommand&) = default;
};

// Parses a script; on a bad line returns false with "line N: problem" in `error`.
bool ParseInputScript(std::string_view text, std::vector<InputCommand>& out, std::string& error);
std::string FormatInputScript(const std::vector<InputCommand>& commands);

// Canvas units (bottom-left origin of the reference canvas) to screen pixels and back, through the
// main camera.
Vec2 CanvasToScreen(const Engine& engine, Vec2 canvas);
Vec2 ScreenToCanvas(const Engine& engine, Vec2 screen);
Vec2 NodeCanvasPosition(const SceneNode& node);

// Plays commands into the engine's input: call BeforeFrame before each frame is run.
class InputPlayer {
public:
    explicit InputPlayer(std::vector<InputCommand> commands);
    void BeforeFrame(Engine& engine);
    // True once every command has been fed, releases included.
    bool Finished() const;

private:
    struct Step {
        enum class Kind { Press, Move, Release, PressNode } kind;
        Vec2 canvas;
        std::string path;
    };
    std::multimap<std::uint64_t, Step> m_steps;
    std::uint64_t m_nextFrame = 0;
    Vec2 m_nodeTapCanvas; // where the last node tap pressed, for its release
};

// Turns the presses and releases of one pointer into commands.
class InputRecorder {
public:
    // Engine side: the raw pointer changes as the backend queues them, in canvas units.
    void OnPress(std::uint64_t frame, int pointerId, Vec2 canvas);
    void OnMove(std::uint64_t frame, int pointerId, Vec2 canvas);
    void OnRelease(std::uint64_t frame, int pointerId, Vec2 canvas);
    const std::vector<InputCommand>& Commands() const { return m_commands; }
    std::string Text() const;

private:
    struct Held {
        int pointerId;
        std::uint64_t frame;
        Vec2 start;
        bool moved;
    };
    std::vector<Held> m_held;
    std::vector<InputCommand> m_commands;
};

} // namespace kel
