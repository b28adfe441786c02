// Frame pacing of the window backend, on SDL's dummy video driver: frames that move keep the frame
// rate exactly without spinning, a still screen sleeps, and unpaced frames neither wait nor spin.
#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/sdl/SdlBackend.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sys/resource.h>

namespace {

double ThreadCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct FramePacingTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;

    // Runs `frames` frames, moving a box in each when `moving`; returns the wall and CPU seconds.
    static std::pair<double, double> Run(kel::Engine& engine, kel::SceneNode& box, int frames, bool moving) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu = ThreadCpuSeconds();
        for (int i = 0; i < frames; ++i) {
            if (moving) {
                box.SetLocalPosition({static_cast<float>(i % 200), 0.0f, 0.0f});
            }
            engine.RunFrame();
        }
        return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                ThreadCpuSeconds() - cpu};
    }
};

TEST_F(FramePacingTest, MovingFramesKeepTheRateAndStillFramesSleep) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    assets.Write("scenes/Box.json", R"({"nodes": [{"name": "Box", "size": [100, 100],
        "components": [{"type": "UiImage", "color": "#e74c3c"}]}]})");
    std::string error;
    kel::SdlBackend backend(data.Path(), {540.0f, 960.0f}, error);
    ASSERT_TRUE(backend.IsOpen()) << error;
    kel::Engine engine(backend, kel::EngineSettings{assets.Path()});
    kel::Scene* scene = engine.Scenes().LoadSceneNow("Box");
    ASSERT_NE(scene, nullptr);
    kel::SceneNode& box = *scene->Root().FindPath("Box");
    backend.SetVBlankWait(2); // 30 frames a second on a 60 Hz display
    Run(engine, box, 5, true);

    const auto [moving, movingCpu] = Run(engine, box, 60, true);
    EXPECT_NEAR(moving, 2.0, 0.02) << "60 frames at 30 a second, within 1 %";
    EXPECT_LT(movingCpu, 0.25 * moving) << "the wait between frames sleeps";

    const auto [still, stillCpu] = Run(engine, box, 30, false);
    EXPECT_NEAR(still, 1.0, 0.05) << "a still screen still runs its frames on time";
    EXPECT_LT(stillCpu, 0.25 * still);

    // The boot's frames, once the window shows something: no display to wait for, nothing to draw.
    engine.SetUnpaced(true);
    const double cpu = ThreadCpuSeconds();
    int frames = 0;
    for (const auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < std::chrono::milliseconds(300); ++frames) {
        box.SetLocalPosition({static_cast<float>(frames % 200), 0.0f, 0.0f});
        engine.RunFrame();
    }
    EXPECT_GT(frames, 30) << "unpaced frames wait for no display (at 30 a second: 9 frames)";
    EXPECT_LT(frames, 600) << "nor do they spin";
    EXPECT_LT(ThreadCpuSeconds() - cpu, 0.15);
}

} // namespace
