#pragma once

#include "Input.h"
#include "Math.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class Engine;
class SceneNode;

// A recorded or written play session, one event a line:
//   FRAME tap X Y                press at FRAME, release on the next frame
//   FRAME tap NODE/PATH          the same at the centre of that node
//   FRAME drag X1 Y1 X2 Y2 N     press, move in a straight line over N frames, release a frame later
//   FRAME down X Y [POINTER]     a pointer goes down at FRAME
//   FRAME move X Y [POINTER]     it moves there at FRAME
//   FRAME up X Y [POINTER]       it is lifted there at FRAME
//   FRAME key NAME               a key is pressed at FRAME (Escape, Enter, Space, Tab, ShiftTab,
//                                Left, Right, Up, Down, 1 to 4, M, F11)
//   FRAME dt SECONDS             FRAME and the frames after it take SECONDS (0 to 1; headless runs)
//   FRAME seed N                 the platform's random draws start again from seed N (0 to 2^32 - 1)
//   FRAME end                    the session ended after FRAME frames
// Positions are canvas units from the bottom-left corner of the 540 × 960 reference canvas; frames
// count from 0; a frame written +N is N frames after the line before. POINTER is -1 for the left
// mouse button (the default), 0 and up for fingers. A tap on a node that is not shown (inactive or
// scaled to nothing) presses nowhere. Lines starting with # are comments.
struct InputCommand {
    enum class Kind { TapAt, TapNode, Drag, Down, Move, Up, KeyPress, FrameTime, Seed, End };
    std::uint64_t frame = 0;
    Kind kind = Kind::TapAt;
    Vec2 from;
    Vec2 to;
    std::string path;
    int frames = 1;
    int pointer = kMouseLeft;
    float seconds = 0.0f;
    std::uint32_t seed = 0;
    KeyCode key = KeyCode::Escape;

    friend bool operator==(const InputCommand&, const InputCommand&) = default;
};

// What a replay may hold, so that reading and playing one is bounded in memory and time: events on
// frames up to INPUT_FRAME_MAX (over four hours at 60 frames a second), drags of at most
// INPUT_DRAG_STEPS_MAX frames (a minute), and at most INPUT_EVENTS_MAX pointer steps in all (a tap
// is two, a drag one a frame and two more, any other line one).
constexpr std::uint64_t INPUT_FRAME_MAX = 1000000;
constexpr std::uint64_t INPUT_DRAG_STEPS_MAX = 3600;
constexpr std::uint64_t INPUT_EVENTS_MAX = 200000;
// The largest replay file read: room for that many events, and comments.
constexpr std::size_t INPUT_FILE_BYTES_MAX = 16u << 20;

// Parses a script; on a bad line, or one past the limits above, returns false with "line N: problem"
// in `error`.
bool ParseInputScript(std::string_view text, std::vector<InputCommand>& out, std::string& error);
// Writes commands so that parsing them gives them back exactly (numbers in their shortest exact form).
std::string FormatInputScript(const std::vector<InputCommand>& commands);

// Canvas units (bottom-left origin of the reference canvas) to screen pixels and back, through the
// main camera.
Vec2 CanvasToScreen(const Engine& engine, Vec2 canvas);
Vec2 ScreenToCanvas(const Engine& engine, Vec2 screen);
Vec2 NodeCanvasPosition(const SceneNode& node);
// The node a tap on `path` presses: none when there is no such node or it is not shown.
const SceneNode* TapTarget(Engine& engine, const std::string& path);

// Plays commands into the engine's input, and seeds the platform's random draws on the frames the
// script says: call BeforeFrame before each frame is run.
class InputPlayer {
public:
    explicit InputPlayer(std::vector<InputCommand> commands);
    void BeforeFrame(Engine& engine);
    // The seeds by frame (the last line for a frame counts).
    const std::map<std::uint64_t, std::uint32_t>& Seeds() const { return m_seeds; }
    // The frame time the script gives `frame`; none before its first dt line.
    std::optional<float> FrameTime(std::uint64_t frame) const;
    // True once every command has been fed, releases included, and the session's end is reached.
    bool Finished() const;

private:
    struct Step {
        enum class Kind { Press, Move, Release, PressNode, KeyPress } kind;
        Vec2 canvas;
        std::string path;
        int pointer = kMouseLeft;
        KeyCode key = KeyCode::Escape;
    };
    std::multimap<std::uint64_t, Step> m_steps;
    std::map<std::uint64_t, float> m_frameTimes;
    std::map<std::uint64_t, std::uint32_t> m_seeds;
    std::optional<std::uint64_t> m_end;
    std::uint64_t m_nextFrame = 0;
    Vec2 m_nodeTapCanvas; // where the last node tap pressed, for its release
};

// Records a session as it happened: every pointer change on the frame it took effect, the frame
// times, the random seeds and the end, so that a replay repeats it exactly. A quick press and
// release of the mouse in one place is written as a tap.
class InputRecorder {
public:
    // Engine side: the raw pointer changes as the input applies them, in canvas units.
    void OnPress(std::uint64_t frame, int pointerId, Vec2 canvas);
    void OnMove(std::uint64_t frame, int pointerId, Vec2 canvas);
    void OnRelease(std::uint64_t frame, int pointerId, Vec2 canvas);
    void OnKey(std::uint64_t frame, KeyCode key);
    // After each frame: the time it took.
    void OnFrameTime(std::uint64_t frame, float seconds);
    // When the platform's random draws are seeded.
    void OnSeed(std::uint64_t frame, std::uint32_t seed);
    // When the session is over, after `frames` frames.
    void OnEnd(std::uint64_t frames);
    const std::vector<InputCommand>& Commands() const { return m_commands; }
    std::string Text() const;

private:
    struct Held {
        int pointerId;
        std::uint64_t frame;
        Vec2 start;
        bool moved;
        std::size_t command; // its down command
    };
    std::vector<Held> m_held;
    std::vector<InputCommand> m_commands;
    std::optional<float> m_frameTime;
};

} // namespace kel
