#include "InputScript.h"

#include "Engine.h"
#include "Input.h"
#include "Log.h"
#include "SceneNode.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

namespace kel {

namespace {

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
    return in && in.eof() && std::isfinite(out);
}

bool ParseCount(const std::string& word, std::uint64_t& out) {
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        word.size() > 12) {
        return false;
    }
    out = std::stoull(word);
    return true;
}

std::string FormatNumber(float value) {
    std::ostringstream out;
    out << std::setprecision(7) << value;
    return out.str();
}

} // namespace

bool ParseInputScript(std::string_view text, std::vector<InputCommand>& out, std::string& error) {
    out.clear();
    std::istringstream in{std::string(text)};
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        const auto words = SplitWords(line);
        const auto fail = [&](const std::string& problem) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return false;
        };
        InputCommand command;
        if (words.size() < 2 || !ParseCount(words[0], command.frame)) {
            return fail("expected FRAME tap ... or FRAME drag ...");
        }
        if (words[1] == "tap" && words.size() == 4) {
            if (!ParseFloat(words[2], command.from.x) || !ParseFloat(words[3], command.from.y)) {
                return fail("tap X Y needs two numbers");
            }
            command.kind = InputCommand::Kind::TapAt;
        } else if (words[1] == "tap" && words.size() == 3) {
            command.kind = InputCommand::Kind::TapNode;
            command.path = words[2];
        } else if (words[1] == "drag" && words.size() == 7) {
            std::uint64_t frames = 0;
            if (!ParseFloat(words[2], command.from.x) || !ParseFloat(words[3], command.from.y) ||
                !ParseFloat(words[4], command.to.x) || !ParseFloat(words[5], command.to.y) ||
                !ParseCount(words[6], frames) || frames < 1 || frames > 100000) {
                return fail("drag X1 Y1 X2 Y2 N needs four numbers and a frame count of 1 or more");
            }
            command.kind = InputCommand::Kind::Drag;
            command.frames = static_cast<int>(frames);
        } else {
            return fail("unknown event \"" + words[1] + "\" or wrong number of values");
        }
        out.push_back(std::move(command));
    }
    return true;
}

std::string FormatInputScript(const std::vector<InputCommand>& commands) {
    std::string text = "# FRAME tap X Y | FRAME tap NODE/PATH | FRAME drag X1 Y1 X2 Y2 N (canvas units)\n";
    for (const InputCommand& c : commands) {
        text += std::to_string(c.frame);
        switch (c.kind) {
        case InputCommand::Kind::TapAt: text += " tap " + FormatNumber(c.from.x) + " " + FormatNumber(c.from.y); break;
        case InputCommand::Kind::TapNode: text += " tap " + c.path; break;
        case InputCommand::Kind::Drag:
            text += " drag " + FormatNumber(c.from.x) + " " + FormatNumber(c.from.y) + " " + FormatNumber(c.to.x) +
                    " " + FormatNumber(c.to.y) + " " + std::to_string(c.frames);
            break;
        }
        text += '\n';
    }
    return text;
}

Vec2 CanvasToScreen(const Engine& engine, Vec2 canvas) { return engine.View().WorldToScreen(canvas - kCanvasCentre); }

Vec2 ScreenToCanvas(const Engine& engine, Vec2 screen) { return engine.View().ScreenToWorld(screen) + kCanvasCentre; }

Vec2 NodeCanvasPosition(const SceneNode& node) { return node.WorldPosition() + kCanvasCentre; }

InputPlayer::InputPlayer(std::vector<InputCommand> commands) {
    for (const InputCommand& c : commands) {
        switch (c.kind) {
        case InputCommand::Kind::TapAt:
            m_steps.emplace(c.frame, Step{Step::Kind::Press, c.from, {}});
            m_steps.emplace(c.frame + 1, Step{Step::Kind::Release, c.from, {}});
            break;
        case InputCommand::Kind::TapNode:
            m_steps.emplace(c.frame, Step{Step::Kind::PressNode, {}, c.path});
            m_steps.emplace(c.frame + 1, Step{Step::Kind::Release, {}, c.path});
            break;
        case InputCommand::Kind::Drag:
            m_steps.emplace(c.frame, Step{Step::Kind::Press, c.from, {}});
            for (int i = 1; i <= c.frames; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(c.frames);
                m_steps.emplace(c.frame + static_cast<std::uint64_t>(i),
                                Step{Step::Kind::Move, c.from + (c.to - c.from) * t, {}});
            }
            m_steps.emplace(c.frame + static_cast<std::uint64_t>(c.frames), Step{Step::Kind::Release, c.to, {}});
            break;
        }
    }
}

void InputPlayer::BeforeFrame(Engine& engine) {
    const std::uint64_t frame = engine.FrameCount();
    m_nextFrame = frame + 1;
    auto [begin, end] = m_steps.equal_range(frame);
    Input& input = engine.GetInput();
    for (auto it = begin; it != end; ++it) {
        const Step& step = it->second;
        switch (step.kind) {
        case Step::Kind::Press: input.QueuePress(kMouseLeft, CanvasToScreen(engine, step.canvas)); break;
        case Step::Kind::Move: input.QueueMove(kMouseLeft, CanvasToScreen(engine, step.canvas)); break;
        case Step::Kind::Release:
            input.QueueRelease(kMouseLeft,
                               CanvasToScreen(engine, step.path.empty() ? step.canvas : m_nodeTapCanvas));
            break;
        case Step::Kind::PressNode:
            if (const SceneNode* node = engine.Scenes().FindByPath(step.path)) {
                m_nodeTapCanvas = NodeCanvasPosition(*node);
            } else {
                DevLog("Replay: no node at " + step.path);
                m_nodeTapCanvas = {-10000.0f, -10000.0f};
            }
            input.QueuePress(kMouseLeft, CanvasToScreen(engine, m_nodeTapCanvas));
            break;
        }
    }
}

bool InputPlayer::Finished() const { return m_steps.empty() || m_nextFrame > m_steps.rbegin()->first; }

void InputRecorder::OnPress(std::uint64_t frame, int pointerId, Vec2 canvas) {
    std::erase_if(m_held, [&](const Held& h) { return h.pointerId == pointerId; });
    m_held.push_back({pointerId, frame, canvas, false});
}

void InputRecorder::OnMove(std::uint64_t, int pointerId, Vec2 canvas) {
    for (Held& held : m_held) {
        if (held.pointerId == pointerId && (canvas - held.start).LengthSquared() > 0.0f) {
            held.moved = true;
        }
    }
}

void InputRecorder::OnRelease(std::uint64_t frame, int pointerId, Vec2 canvas) {
    auto it = std::find_if(m_held.begin(), m_held.end(), [&](const Held& h) { return h.pointerId == pointerId; });
    if (it == m_held.end()) {
        return;
    }
    InputCommand command;
    command.frame = it->frame;
    command.from = it->start;
    if (it->moved || (canvas - it->start).LengthSquared() > 0.0f) {
        command.kind = InputCommand::Kind::Drag;
        command.to = canvas;
        command.frames = static_cast<int>(std::max<std::uint64_t>(1, frame - it->frame));
    }
    m_commands.push_back(command);
    m_held.erase(it);
}

std::string InputRecorder::Text() const { return FormatInputScript(m_commands); }

} // namespace kel
