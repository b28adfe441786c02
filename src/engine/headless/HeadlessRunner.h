#pragma once

#include "../Engine.h"
#include "HeadlessBackend.h"

#include <filesystem>
#include <functional>
#include <string_view>

namespace kel {

// A headless engine with helpers for driving it frame by frame: run frames or seconds, wait for a
// condition, press, drag and tap in canvas units or on a node, through the same pointer pipeline
// as a player's finger (so blockers and drawing order apply).
class HeadlessRunner {
public:
    HeadlessRunner(std::filesystem::path assetFolder, std::filesystem::path dataFolder,
                   Vec2 screenSize = {540.0f, 960.0f});

    Engine& GetEngine() { return m_engine; }
    HeadlessBackend& Backend() { return m_backend; }
    HeadlessPlatform& Platform() { return m_backend.Headless(); }

    void SetFrameTime(float seconds) { m_backend.SetFrameTime(seconds); }
    void RunFrames(int count);
    void RunSeconds(double seconds);
    // Runs frames until `done` holds (checked before each frame) or `maxFrames` have run.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);

    // Loads a scene and runs frames until it is there; null if it failed.
    Scene* LoadScene(const std::string& name);

    // Pointer input in canvas units from the bottom-left corner of the reference canvas. Each call
    // queues an event for the next frame; Tap and Drag also run the frames they take.
    void Press(Vec2 canvas, int pointerId = kMouseLeft);
    void Move(Vec2 canvas, int pointerId = kMouseLeft);
    void Release(Vec2 canvas, int pointerId = kMouseLeft);
    void TapAt(Vec2 canvas, int pointerId = kMouseLeft);
    // Taps the centre of the node at `path` (first step a top-level node of any scene); false if
    // there is no such node.
    bool Tap(std::string_view path);
    void Drag(Vec2 from, Vec2 to, int frames, int pointerId = kMouseLeft);

private:
    HeadlessBackend m_backend;
    Engine m_engine;
};

} // namespace kel
