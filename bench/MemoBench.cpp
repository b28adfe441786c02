// A memo stroke of 200 moved frames with the largest pen: painting the dots and lines and updating
// the drawing texture, per moved frame. Each iteration also runs 200 frames with the pointer held
// still, and reports the difference, so the drawing of the rest of the screen does not count.
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "memo/Memo.h"
#include "support/GameState.h"
#include "support/PlayEntry.h"

#include "engine/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_MemoStrokeEvent(benchmark::State& state) {
    test::GameState game;
    test::TempFolder data;
    test::WriteSave(data, test::SaveWith({GlobalData::FLAG_ID_SCRIPT_001}));
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    runner.LoadScene("MainScene");
    if (!test::ContinueIntoPlay(runner)) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    test::FindComponent<GameMainScene>(runner, "GameMain")->MemoButtonClick();
    Memo& memo = *test::FindComponent<Memo>(runner, "MemoPad");
    memo.SetPen(2);
    memo.SetFullUploads(state.range(0) == 1);
    runner.Backend().SetRenderEveryFrame(true);
    runner.RunFrames(30);
    const kel::Vec2 page = runner.GetEngine().Scenes().FindByPath("MemoPad/Panel/Page")->WorldPosition() + kel::Vec2{270.0f, 480.0f};
    const auto at = [&](int step) {
        // Back and forth across the page, a little lower each pass.
        const int x = step % 64 < 32 ? step % 32 : 31 - step % 32;
        return page + kel::Vec2{static_cast<float>(x * 10 - 160), static_cast<float>(180 - step * 2)};
    };
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        runner.Press(at(0));
        runner.RunFrames(1);
        const auto idleStart = Clock::now();
        for (int frame = 0; frame < 200; ++frame) {
            runner.RunFrames(1);
        }
        const auto strokeStart = Clock::now();
        for (int step = 1; step <= 200; ++step) {
            runner.Move(at(step));
            runner.RunFrames(1);
        }
        const auto strokeEnd = Clock::now();
        runner.Release(at(200));
        runner.RunFrames(1);
        const std::chrono::duration<double> idle = strokeStart - idleStart;
        const std::chrono::duration<double> stroke = strokeEnd - strokeStart;
        state.SetIterationTime((stroke - idle).count() / 200.0);
    }
    KelFile::WaitForAllJobs();
}
BENCHMARK(BM_MemoStrokeEvent)->Arg(0)->Arg(1)->ArgName("full_upload")->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);

} // namespace
