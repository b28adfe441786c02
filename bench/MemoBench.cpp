// A memo stroke of 200 moved steps with the largest pen: the time of painting each step's line and
// of putting the rectangle it changed into the drawing texture, measured around those calls alone
// (with `full_upload` 1 the whole page goes up each step instead, for comparison).
#include "PlayBench.h"

#include "frame/GlobalData.h"
#include "memo/Memo.h"

#include "engine/UiImage.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_MemoStrokeStep(benchmark::State& state) {
    PlayBench play;
    if (!play.Enter(state, test::SaveWith({FLAG_ID_SCRIPT_001}))) {
        return;
    }
    kel::HeadlessRunner& runner = *play.runner;
    test::FindComponent<GameMainScene>(runner, "GameMain")->MemoButtonClick();
    runner.RunFrames(30);
    Memo& memo = *test::FindComponent<Memo>(runner, "MemoPad");
    memo.SetPen(2);
    memo.SetFullUploads(state.range(0) == 1);
    kel::PixelTexture* page = test::FindComponent<kel::UiImage>(runner, "MemoPad/Panel/Page")->GetPixelTexture();
    if (!page) {
        state.SkipWithError("the memo page has no picture");
        return;
    }
    kel::Renderer& renderer = runner.Backend().RendererFor(runner.GetEngine());
    renderer.UploadPixels(*page);
    const auto at = [](int step) {
        // Back and forth across the page, a little lower each pass.
        const int x = step % 64 < 32 ? step % 32 : 31 - step % 32;
        return std::pair{20 + x * 10, 60 + step * 2};
    };
    using Clock = std::chrono::steady_clock;
    double paint = 0.0;
    double upload = 0.0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        std::chrono::duration<double> spent{};
        for (int step = 1; step <= 200; ++step) {
            const auto [sx, sy] = at(step - 1);
            const auto [ex, ey] = at(step);
            const auto start = Clock::now();
            memo.PaintStroke(sx, sy, ex, ey);
            const auto painted = Clock::now();
            renderer.UploadPixels(*page);
            const auto uploaded = Clock::now();
            paint += std::chrono::duration<double>(painted - start).count();
            upload += std::chrono::duration<double>(uploaded - painted).count();
            spent += uploaded - start;
        }
        steps += 200;
        state.SetIterationTime(spent.count() / 200.0);
    }
    state.counters["paint_us"] = paint / static_cast<double>(steps) * 1e6;
    state.counters["upload_us"] = upload / static_cast<double>(steps) * 1e6;
}
BENCHMARK(BM_MemoStrokeStep)->Arg(0)->Arg(1)->ArgName("full_upload")->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);

} // namespace
