// One frame of a scene of 2,000 nodes with 2,000 components: input, pointer dispatch, Start and
// Update; the headless backend draws nothing here.
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiButton.h"
#include "engine/UiImage.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <benchmark/benchmark.h>

namespace {

// A little per-frame work, as a room or a timer does.
class Ticker : public kel::Component {
public:
    void Update() override {
        m_time += kel::Engine::Get().DeltaTime();
        if (m_time > 1.0f) {
            m_time -= 1.0f;
            ++m_ticks;
        }
    }
    float m_time = 0.0f;
    int m_ticks = 0;
};

void BM_FrameOf2000Nodes(benchmark::State& state) {
    test::TempFolder assets;
    test::TempFolder data;
    assets.Write("scenes/Empty.json", R"({"nodes": []})");
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("Empty");
    // 20 panels of 99 rows: 2,000 nodes; every row has an image, every tenth row a button.
    int components = 0;
    for (int panel = 0; panel < 20; ++panel) {
        kel::SceneNode& group = scene->Root().CreateChild("Panel" + std::to_string(panel));
        group.SetSize({540.0f, 960.0f});
        group.AddComponent<Ticker>();
        ++components;
        for (int row = 0; row < 99; ++row) {
            kel::SceneNode& node = group.CreateChild("Row" + std::to_string(row));
            node.SetLocalPosition(kel::Vec2{0.0f, -480.0f + static_cast<float>(row) * 9.7f});
            node.SetSize({500.0f, 9.0f});
            if (row % 10 == 0) {
                node.AddComponent<kel::UiButton>();
            } else {
                node.AddComponent<kel::UiImage>();
            }
            ++components;
        }
    }
    runner.RunFrames(2);
    int frame = 0;
    for (auto _ : state) {
        // A finger pressing, dragging and lifting keeps the dispatcher busy every frame.
        const kel::Vec2 where{270.0f, 200.0f + static_cast<float>(frame % 30) * 10.0f};
        switch (frame % 3) {
        case 0: runner.Press(where); break;
        case 1: runner.Move(where); break;
        default: runner.Release(where); break;
        }
        runner.RunFrames(1);
        ++frame;
    }
    state.counters["nodes"] = 20 + 20 * 99;
    state.counters["components"] = components;
}
BENCHMARK(BM_FrameOf2000Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
