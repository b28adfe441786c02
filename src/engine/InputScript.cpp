/*
 * Turns a play session into text and back, and feeds it to the engine's input again.
 * ParseInputScript reads lines into commands, within fixed limits; InputPlayer expands these into
 * steps keyed by frame, and BeforeFrame queues the steps of the frame about to run. InputRecorder
 * goes the other way, gathering commands from live input for FormatInputScript to write. Positions
 * in commands are canvas units, turned into screen pixels just as a step is queued, so a replay
 * follows the view as it is at that moment.
 */
#include "InputScript.h"

#include "Engine.h"
#include "Input.h"
#include "Log.h"
#include "Numbers.h"
#include "Platform.h"
#include "SceneNode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <sstream>

namespace kel {

namespace {

// Half the 540 × 960 reference canvas. World positions count from the canvas centre and canvas
// positions from its bottom-left corner, so this offset converts between them: canvas (0, 0) is
// world (-270, -480).
constexpr Vec2 kCanvasCentre{270.0f, 480.0f};

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

bool ParseFloat(const std::string& word, float& out) {
    std::istringstream in(word);
    in >> out;
    // Reaching the end of the word shows that the number filled all of it: "12x" stops at the x
    // and is refused. Infinities and NaN are refused too, so later range checks can compare
    // freely.
    return in && in.eof() && std::isfinite(out);
}

// Takes plain digits alone, without sign, point or space. Twelve digits at most keeps the value
// below 10^12, so std::stoull can neither overflow nor throw.
bool ParseCount(const std::string& word, std::uint64_t& out) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        word.size() > 12) {
        return false;
    }
    out = std::stoull(word);
    return true;
}

// A frame number, or +N: N frames after the line before (so a written replay can have lines put in
// without renumbering the rest).
bool ParseFrame(const std::string& word, std::uint64_t previous, std::uint64_t& out) {
    // A lone "+" leaves an empty word, which ParseCount refuses. After a line at frame 100, "+5"
    // gives 105; on the first command line `previous` is 0, so "+5" is frame 5.
    const bool relative = !word.empty() && word[0] == '+';
    std::uint64_t value = 0;
    if (!ParseCount(relative ? word.substr(1) : word, value)) {
        return false;
    }
    out = relative ? previous + value : value; // at most 10^6 + 10^12: no overflow
    return true;
}

bool ParseSeed(const std::string& word, std::uint32_t& out) {
    std::uint64_t value = 0;
    if (!ParseCount(word, value) || value > std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    out = static_cast<std::uint32_t>(value);
    return true;
}

bool ParsePointer(const std::string& word, int& out) {
    const auto* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, out);
    // from_chars takes a leading minus but no plus, and stops at the first character that does not
    // fit, so the end check refuses "1x". On a failed parse `out` keeps its old value.
    return result.ec == std::errc() && result.ptr == end && out >= kMouseMiddle && out <= 255;
}

std::string FormatPoint(Vec2 point) { return ShortestText(point.x) + " " + ShortestText(point.y); }

// One event line after its frame; the problem in `error` when it is not one.
bool ParseEvent(const std::vector<std::string>& words, InputCommand& command, std::string& error) {
    const std::string& event = words[1];
    // The caller has checked that there are at least two words; with fewer, this unsigned
    // subtraction would wrap round. The number of values also chooses between forms of an event:
    // "tap" with two values is a point, with one a node path.
    const std::size_t values = words.size() - 2;
    if (event == "tap" && values == 2) {
        command.kind = InputCommand::Kind::TapAt;
        if (!ParseFloat(words[2], command.from.x) || !ParseFloat(words[3], command.from.y)) {
            error = "tap X Y needs two numbers";
            return false;
        }
    } else if (event == "tap" && values == 1) {
        command.kind = InputCommand::Kind::TapNode;
        command.path = words[2];
    } else if (event == "drag" && values == 5) {
        std::uint64_t frames = 0;
        command.kind = InputCommand::Kind::Drag;
        if (!ParseFloat(words[2], command.from.x) || !ParseFloat(words[3], command.from.y) ||
            !ParseFloat(words[4], command.to.x) || !ParseFloat(words[5], command.to.y) || !ParseCount(words[6], frames) ||
            frames < 1 || frames > INPUT_DRAG_STEPS_MAX) {
            error = "drag X1 Y1 X2 Y2 N needs four numbers and a frame count from 1 to " +
                    std::to_string(INPUT_DRAG_STEPS_MAX);
            return false;
        }
        // The range check above has already held the count to 1 to 3600, so it fits an int.
        command.frames = static_cast<int>(frames);
    } else if ((event == "down" || event == "move" || event == "up") && (values == 2 || values == 3)) {
        command.kind = event == "down" ? InputCommand::Kind::Down
                                       : (event == "move" ? InputCommand::Kind::Move : InputCommand::Kind::Up);
        // Without a third value the command keeps its default pointer, the left mouse button.
        // FormatInputScript relies on this when it leaves that pointer out.
        if (!ParseFloat(words[2], command.from.x) || !ParseFloat(words[3], command.from.y) ||
            (values == 3 && !ParsePointer(words[4], command.pointer))) {
            error = event + " X Y [POINTER] needs two numbers and a pointer from -3 to 255";
            return false;
        }
    } else if (event == "key" && values == 1) {
        command.kind = InputCommand::Kind::KeyPress;
        const auto key = KeyFromName(words[2]);
        if (!key) {
            error = "key NAME needs a key: Escape, Enter, Space, Tab, ShiftTab, Left, Right, Up, Down, 1 to 4, M or F11";
            return false;
        }
        command.key = *key;
    } else if (event == "dt" && values == 1) {
        command.kind = InputCommand::Kind::FrameTime;
        if (!ParseFloat(words[2], command.seconds) || command.seconds < 0.0f || command.seconds > 1.0f) {
            error = "dt SECONDS needs a number from 0 to 1";
            return false;
        }
    } else if (event == "seed" && values == 1) {
        command.kind = InputCommand::Kind::Seed;
        if (!ParseSeed(words[2], command.seed)) {
            error = "seed N needs a whole number from 0 to 4294967295";
            return false;
        }
    } else if (event == "end" && values == 0) {
        command.kind = InputCommand::Kind::End;
    } else {
        error = "unknown event \"" + event + "\" or wrong number of values";
        return false;
    }
    return true;
}

// The frames after its own that a command reaches, and the pointer steps it becomes.
std::uint64_t FramesAfter(const InputCommand& c) {
    switch (c.kind) {
    case InputCommand::Kind::TapAt:
    case InputCommand::Kind::TapNode: return 1;
    case InputCommand::Kind::Drag: return static_cast<std::uint64_t>(c.frames) + 1; // lifted after its last move
    default: return 0;
    }
}

// Counts what a command costs against INPUT_EVENTS_MAX: a drag of 3 frames is a press, three moves
// and a release, so 5. One short line can stand for thousands of steps, which is why steps are
// counted and not lines.
std::uint64_t Steps(const InputCommand& c) {
    switch (c.kind) {
    case InputCommand::Kind::TapAt:
    case InputCommand::Kind::TapNode: return 2;
    case InputCommand::Kind::Drag: return static_cast<std::uint64_t>(c.frames) + 2;
    default: return 1;
    }
}

// Whether the replay stays within its limits with `command`; the problem in `error` when not.
bool WithinLimits(const InputCommand& command, std::uint64_t& steps, std::string& error) {
    // Tests the last frame the command reaches, not the one it is written on: a tap may start at
    // 999999 at the latest, since its release falls on the next frame, while a key may still be
    // pressed on 1000000.
    if (command.frame + FramesAfter(command) > INPUT_FRAME_MAX) {
        error = "frame " + std::to_string(command.frame) + " is past the last frame a replay may reach (" +
                std::to_string(INPUT_FRAME_MAX) + ")";
        return false;
    }
    // `steps` is the caller's running total over the whole script, so this must be called once for
    // each command.
    steps += Steps(command);
    if (steps > INPUT_EVENTS_MAX) {
        error = "the replay has more than " + std::to_string(INPUT_EVENTS_MAX) + " events by here";
        return false;
    }
    return true;
}

InputCommand PointerCommand(std::uint64_t frame, InputCommand::Kind kind, Vec2 canvas, int pointer) {
    InputCommand command;
    command.frame = frame;
    command.kind = kind;
    command.from = canvas;
    command.pointer = pointer;
    return command;
}

} // namespace

// Stops at the first bad line, leaving in `out` the commands read before it, so `out` is a whole
// script just when this returns true. Frames need not rise from line to line, because the player
// sorts its steps by frame. Empty text is a valid script with no commands.
bool ParseInputScript(std::string_view text, std::vector<InputCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in{std::string(text)};
    int lineNumber = 0;
    std::uint64_t previousFrame = 0;
    std::uint64_t steps = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const auto first = line.find_first_not_of(" \t\r");
        // Blank and comment lines still count for the line numbers in errors, but leave
        // `previousFrame` alone, so +N counts from the last command.
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const auto words = SplitWords(line);
        InputCommand command;
        std::string problem = "expected FRAME tap ... or FRAME drag ...";
        // The order matters: the word count guards words[0] and words[1], and the limits need the
        // parsed frame and kind. `problem` keeps its first text when the line fails before
        // ParseEvent, which sets its own on failure.
        if (words.size() < 2 || !ParseFrame(words[0], previousFrame, command.frame) ||
            !ParseEvent(words, command, problem) || !WithinLimits(command, steps, problem)) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        }
        previousFrame = command.frame;
        out.push_back(std::move(command));
    }
    return true;
}

std::string FormatInputScript(const std::vector<InputCommand>& commands) {
    std::string text =
        "# FRAME tap X Y | tap NODE/PATH | drag X1 Y1 X2 Y2 N | down/move/up X Y [POINTER] | key NAME | dt SECONDS | seed N | "
        "end\n";
    for (const InputCommand& c : commands) {
        text += std::to_string(c.frame);
        // The left button is the parser's default, so it is left out: a press by finger 0 ends in
        // " 0", one by the left button ends after Y.
        const std::string pointer = c.pointer == kMouseLeft ? "" : " " + std::to_string(c.pointer);
        switch (c.kind) {
        case InputCommand::Kind::TapAt: text += " tap " + FormatPoint(c.from); break;
        case InputCommand::Kind::TapNode: text += " tap " + c.path; break;
        case InputCommand::Kind::Drag:
            text += " drag " + FormatPoint(c.from) + " " + FormatPoint(c.to) + " " + std::to_string(c.frames);
            break;
        case InputCommand::Kind::Down: text += " down " + FormatPoint(c.from) + pointer; break;
        case InputCommand::Kind::Move: text += " move " + FormatPoint(c.from) + pointer; break;
        case InputCommand::Kind::Up: text += " up " + FormatPoint(c.from) + pointer; break;
        case InputCommand::Kind::KeyPress: text += std::string(" key ") + KeyName(c.key); break;
        case InputCommand::Kind::FrameTime: text += " dt " + ShortestText(c.seconds); break;
        case InputCommand::Kind::Seed: text += " seed " + std::to_string(c.seed); break;
        case InputCommand::Kind::End: text += " end"; break;
        }
        text += '\n';
    }
    return text;
}

Vec2 CanvasToScreen(const Engine& engine, Vec2 canvas) { return engine.View().WorldToScreen(canvas - kCanvasCentre); }

Vec2 ScreenToCanvas(const Engine& engine, Vec2 screen) { return engine.View().ScreenToWorld(screen) + kCanvasCentre; }

Vec2 NodeCanvasPosition(const SceneNode& node) { return node.WorldPosition() + kCanvasCentre; }

const SceneNode* TapTarget(Engine& engine, const std::string& path) {
    // A determinant of zero means the node's transform flattens it to no area, as a scale of 0 on
    // either axis does.
    const SceneNode* node = engine.Scenes().FindByPath(path);
    // Inactive, or scaled to nothing: not shown.
    return node && node->IsActiveInHierarchy() && node->WorldTransform().Determinant() != 0.0f ? node : nullptr;
}

// Expands each command into steps. The multimap keeps steps of the same frame in the order they
// were added, so events written for one frame are queued in script order.
InputPlayer::InputPlayer(std::vector<InputCommand> commands) {
    const auto add = [this](std::uint64_t frame, Step::Kind kind, Vec2 canvas, int pointer = kMouseLeft,
                            std::string path = {}) { m_steps.emplace(frame, Step{kind, canvas, std::move(path), pointer}); };
    for (const InputCommand& c : commands) {
        switch (c.kind) {
        case InputCommand::Kind::TapAt:
            add(c.frame, Step::Kind::Press, c.from);
            add(c.frame + 1, Step::Kind::Release, c.from);
            break;
        case InputCommand::Kind::TapNode:
            add(c.frame, Step::Kind::PressNode, {}, kMouseLeft, c.path);
            // The path marks this release as belonging to a node tap: BeforeFrame then lifts the
            // pointer where the press landed, even if the node has moved since.
            add(c.frame + 1, Step::Kind::Release, {}, kMouseLeft, c.path);
            break;
        case InputCommand::Kind::Drag:
            add(c.frame, Step::Kind::Press, c.from);
            for (int i = 1; i <= c.frames; ++i) {
                // Starts at 1 because the press already stands at `from`. Dragging from x 0 to x
                // 100 over 4 frames moves to 25, 50, 75 and 100, with t reaching 1 on the last
                // move.
                const float t = static_cast<float>(i) / static_cast<float>(c.frames);
                add(c.frame + static_cast<std::uint64_t>(i), Step::Kind::Move, c.from + (c.to - c.from) * t);
            }
            // Lifted on the frame after the last move, so that whatever follows the pointer sees it
            // arrive before it goes up, as a hand's drag does.
            add(c.frame + static_cast<std::uint64_t>(c.frames) + 1, Step::Kind::Release, c.to);
            break;
        case InputCommand::Kind::Down: add(c.frame, Step::Kind::Press, c.from, c.pointer); break;
        case InputCommand::Kind::Move: add(c.frame, Step::Kind::Move, c.from, c.pointer); break;
        case InputCommand::Kind::Up: add(c.frame, Step::Kind::Release, c.from, c.pointer); break;
        case InputCommand::Kind::KeyPress: m_steps.emplace(c.frame, Step{Step::Kind::KeyPress, {}, {}, kMouseLeft, c.key}); break;
        case InputCommand::Kind::FrameTime: m_frameTimes[c.frame] = c.seconds; break;
        case InputCommand::Kind::Seed: m_seeds[c.frame] = c.seed; break;
        // With several end lines, the latest frame counts, wherever it is written.
        case InputCommand::Kind::End: m_end = std::max(m_end.value_or(0), c.frame); break;
        }
    }
}

// Looks up the steps of the current frame alone, so it must be called for each frame: steps of a
// frame passed over are not fed later. It must come before the engine's input begins that frame,
// or the events would take effect a frame late.
void InputPlayer::BeforeFrame(Engine& engine) {
    const std::uint64_t frame = engine.FrameCount();
    m_nextFrame = frame + 1;
    if (const auto seed = m_seeds.find(frame); seed != m_seeds.end()) {
        engine.GetPlatform().SeedRandom(seed->second);
    }
    auto [begin, end] = m_steps.equal_range(frame);
    Input& input = engine.GetInput();
    for (auto it = begin; it != end; ++it) {
        const Step& step = it->second;
        switch (step.kind) {
        case Step::Kind::Press: input.QueuePress(step.pointer, CanvasToScreen(engine, step.canvas)); break;
        case Step::Kind::Move: input.QueueMove(step.pointer, CanvasToScreen(engine, step.canvas)); break;
        case Step::Kind::Release:
            // Node taps share one remembered position. For taps written in order at frames 5 and
            // 6, the first one's release was added before the second one's press, so on frame 6 it
            // still reads its own position.
            input.QueueRelease(step.pointer,
                               CanvasToScreen(engine, step.path.empty() ? step.canvas : m_nodeTapCanvas));
            break;
        case Step::Kind::PressNode:
            // A node that is not shown cannot be tapped: the tap presses nowhere rather than on
            // whatever lies under the node's place.
            if (const SceneNode* node = TapTarget(engine, step.path)) {
                m_nodeTapCanvas = NodeCanvasPosition(*node);
            } else {
                DevLog(std::string(engine.Scenes().FindByPath(step.path) ? "Replay: node not shown at "
                                                                          : "Replay: no node at ") +
                       step.path);
                // The press is still queued, from far outside the canvas, so that the release on
                // the next frame has a press to match.
                m_nodeTapCanvas = {-10000.0f, -10000.0f};
            }
            input.QueuePress(step.pointer, CanvasToScreen(engine, m_nodeTapCanvas));
            break;
        case Step::Kind::KeyPress: input.QueueKey(step.key); break;
        }
    }
}

std::optional<float> InputPlayer::FrameTime(std::uint64_t frame) const {
    // upper_bound finds the first dt line after `frame`, so the entry before it is the one in
    // force. With dt lines at 0 and 100, frame 99 gets the first and frame 100 the second.
    auto it = m_frameTimes.upper_bound(frame);
    if (it == m_frameTimes.begin()) {
        return std::nullopt;
    }
    return std::prev(it)->second;
}

// Turns true as soon as BeforeFrame has fed the last frame, before that frame has run. An end line
// decides by itself: "300 end" is reached once frame 299 is fed. Without one, the last step
// decides: a tap at 10 releases on 11, so it takes the feeding of frame 11. Seeds and frame times
// are not waited for.
bool InputPlayer::Finished() const {
    if (m_end) {
        return m_nextFrame >= *m_end;
    }
    return m_steps.empty() || m_nextFrame > m_steps.rbegin()->first;
}

void InputRecorder::OnPress(std::uint64_t frame, int pointerId, Vec2 canvas) {
    // Keeps at most one record for each pointer: a second press without a release between them
    // starts afresh.
    std::erase_if(m_held, [&](const Held& h) { return h.pointerId == pointerId; });
    // Takes the index the Down command is about to get, so this line must come before the push
    // below. An index stays valid as the vector grows, where a pointer might not.
    m_held.push_back({pointerId, frame, canvas, false, m_commands.size()});
    m_commands.push_back(PointerCommand(frame, InputCommand::Kind::Down, canvas, pointerId));
}

// Moves of a pointer that is not down are dropped, so a mouse passing over the window adds nothing
// to the recording.
void InputRecorder::OnMove(std::uint64_t frame, int pointerId, Vec2 canvas) {
    for (Held& held : m_held) {
        if (held.pointerId == pointerId) {
            held.moved = true;
            m_commands.push_back(PointerCommand(frame, InputCommand::Kind::Move, canvas, pointerId));
        }
    }
}

void InputRecorder::OnRelease(std::uint64_t frame, int pointerId, Vec2 canvas) {
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.pointerId == pointerId; });
    if (it == m_held.end()) {
        return;
    }
    // Only frame times may have been written since its press, so the tap keeps its place in order.
    const bool onlyFrameTimes = std::all_of(m_commands.begin() + static_cast<std::ptrdiff_t>(it->command) + 1, m_commands.end(),
                                            [](const InputCommand& c) { return c.kind == InputCommand::Kind::FrameTime; });
    // These are the conditions under which a tap replays the same as the down and up it replaces:
    // left button, same point, released one frame later. A press at frame 40 on (100, 200) lifted
    // there on 41 becomes "40 tap 100 200", with no up line.
    const bool tap = !it->moved && frame == it->frame + 1 && canvas == it->start && pointerId == kMouseLeft && onlyFrameTimes;
    if (tap) {
        m_commands[it->command].kind = InputCommand::Kind::TapAt;
    } else {
        m_commands.push_back(PointerCommand(frame, InputCommand::Kind::Up, canvas, pointerId));
    }
    m_held.erase(it);
}

void InputRecorder::OnKey(std::uint64_t frame, KeyCode key) {
    InputCommand command;
    command.frame = frame;
    command.kind = InputCommand::Kind::KeyPress;
    command.key = key;
    m_commands.push_back(command);
}

void InputRecorder::OnFrameTime(std::uint64_t frame, float seconds) {
    // Writes a line just when the time changes, since a dt line holds until the next one. The
    // first call finds no earlier time and so writes one. The comparison is exact, to let a replay
    // repeat each frame's time.
    if (m_frameTime != seconds) {
        m_frameTime = seconds;
        InputCommand command;
        command.frame = frame;
        command.kind = InputCommand::Kind::FrameTime;
        command.seconds = seconds;
        m_commands.push_back(command);
    }
}

void InputRecorder::OnSeed(std::uint64_t frame, std::uint32_t seed) {
    InputCommand command;
    command.frame = frame;
    command.kind = InputCommand::Kind::Seed;
    command.seed = seed;
    m_commands.push_back(command);
}

// `frames` is a count, one more than the last frame's number: a session of frames 0 to 299 ends
// with "300 end", which is what InputPlayer::Finished compares with.
void InputRecorder::OnEnd(std::uint64_t frames) {
    InputCommand command;
    command.frame = frames;
    command.kind = InputCommand::Kind::End;
    m_commands.push_back(command);
}

std::string InputRecorder::Text() const { return FormatInputScript(m_commands); }

} // namespace kel
