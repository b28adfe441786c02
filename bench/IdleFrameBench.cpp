// One frame of a still room as a window runs it: the update, the frame's drawing list written and
// found equal to the last one, and nothing drawn. A window runs such a frame once every 33 ms and
// sleeps between, so its caches are cold by then: with `paced` 1 each frame follows such a sleep,
// with 0 the frames run back to back (the hot loop, for comparison).
#include "PlayBench.h"

#include "frame/GlobalData.h"

#include <chrono>
#include <thread>

namespace {

void BM_IdleRoomFrame(benchmark::State& state) {
    PlayBench play;
    if (!play.Enter(state, test::SaveWith({FLAG_ID_SCRIPT_001}))) {
        return;
    }
    kel::HeadlessRunner& runner = *play.runner;
    runner.Backend().SetRenderEveryFrame(true);
    runner.Backend().SetDrawOnlyChanges(true);
    runner.RunFrames(60); // the fade-in ends
    const bool paced = state.range(0) == 1;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        if (paced) {
            std::this_thread::sleep_for(std::chrono::microseconds(33333));
        }
        const auto start = Clock::now();
        runner.RunFrames(1);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (runner.Backend().LastFrameDrawn()) {
            state.SkipWithError("the still room drew a frame");
            break;
        }
    }
}
// 300 frames: some 10 s when paced.
BENCHMARK(BM_IdleRoomFrame)->Arg(0)->Arg(1)->ArgName("paced")->UseManualTime()->Iterations(300)->Unit(benchmark::kMicrosecond);

} // namespace
