#pragma once

#include "../Backend.h"
#include "HeadlessPlatform.h"

namespace kel {

// Runs the engine without a window: a fixed, settable frame time, input injected by the caller,
// loads that complete on the next frame, and no waiting between frames.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(std::filesystem::path dataFolder, Vec2 screenSize = {540.0f, 960.0f});

    Platform& GetPlatform() override { return m_platform; }
    HeadlessPlatform& Headless() { return m_platform; }
    Vec2 ScreenSize() const override { return m_screenSize; }
    void SetScreenSize(Vec2 size) { m_screenSize = size; }
    float BeginFrame(Input& input) override;
    void Render(Engine& engine) override;
    void EndFrame() override {}
    void SetVBlankWait(int vblanks) override { m_vblankWait = vblanks; }
    int VBlankWait() const { return m_vblankWait; }
    bool DeterministicLoads() const override { return true; }

    void SetFrameTime(float seconds) { m_frameTime = seconds; }
    float FrameTime() const { return m_frameTime; }

private:
    HeadlessPlatform m_platform;
    Vec2 m_screenSize;
    float m_frameTime = 1.0f / 60.0f;
    int m_vblankWait = 1;
};

} // namespace kel
