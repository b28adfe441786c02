/*
 * Drives an engine from plain calls, one RunFrame at a time. Pointer helpers convert canvas
 * positions to screen positions and queue them on the engine's input, where they wait until a
 * frame runs. Tap, Drag and LoadScene build on these and run their own frames.
 */
#include "HeadlessRunner.h"

#include "../InputScript.h"
#include "../SceneNode.h"

namespace kel {

HeadlessRunner::HeadlessRunner(std::filesystem::path assetFolder, std::filesystem::path dataFolder, Vec2 screenSize)
    : m_backend(std::move(dataFolder), screenSize), m_engine(m_backend, EngineSettings{std::move(assetFolder)}) {}

void HeadlessRunner::RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        m_engine.RunFrame();
    }
}

void HeadlessRunner::RunSeconds(double seconds) {
    // The small margin absorbs rounding: if the frame times add up to 0.9999999999 for a second
    // asked, no extra frame runs. Zero or negative seconds run none.
    const double end = m_engine.Time() + seconds - 1e-9;
    while (m_engine.Time() < end) {
        m_engine.RunFrame();
    }
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) {
            return true;
        }
        m_engine.RunFrame();
    }
    // Looks once more, since the last frame may have met the condition.
    return done();
}

Scene* HeadlessRunner::LoadScene(const std::string& name) {
    bool finished = false;
    Scene* loaded = nullptr;
    m_engine.Scenes().LoadSceneAsync(name, [&](Scene* scene) {
        finished = true;
        loaded = scene;
    });
    RunUntil([&] { return finished; }, 10);
    return loaded;
}

void HeadlessRunner::Press(Vec2 canvas, int pointerId) {
    m_engine.GetInput().QueuePress(pointerId, CanvasToScreen(m_engine, canvas));
}

void HeadlessRunner::Move(Vec2 canvas, int pointerId) {
    m_engine.GetInput().QueueMove(pointerId, CanvasToScreen(m_engine, canvas));
}

void HeadlessRunner::Release(Vec2 canvas, int pointerId) {
    m_engine.GetInput().QueueRelease(pointerId, CanvasToScreen(m_engine, canvas));
}

void HeadlessRunner::TapAt(Vec2 canvas, int pointerId) {
    Press(canvas, pointerId);
    // Press and release go to separate frames, so one frame runs with the pointer down.
    RunFrames(1);
    Release(canvas, pointerId);
    RunFrames(1);
}

bool HeadlessRunner::Tap(std::string_view path) {
    const SceneNode* node = m_engine.Scenes().FindByPath(path);
    if (!node) {
        return false;
    }
    TapAt(NodeCanvasPosition(*node));
    // True means the node was found, not that it took the tap: a blocker may have.
    return true;
}

void HeadlessRunner::Drag(Vec2 from, Vec2 to, int frames, int pointerId) {
    Press(from, pointerId);
    RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // With 4 frames t is 0.25, 0.5, 0.75 and 1, so the last move lands on `to`; the whole drag
        // then takes 6 frames.
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        Move(from + (to - from) * t, pointerId);
        RunFrames(1);
    }
    // Lifted a frame after the last move, as a replay's drag is.
    Release(to, pointerId);
    RunFrames(1);
}

} // namespace kel
