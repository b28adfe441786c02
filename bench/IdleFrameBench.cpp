// One frame of a still room as a window runs it: the update, the frame's drawing list written and
// found equal to the last one, and nothing drawn.
#include "PlayBench.h"

#include "frame/GlobalData.h"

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
    for (auto _ : state) {
        runner.RunFrames(1);
        if (runner.Backend().LastFrameDrawn()) {
            state.SkipWithError("the still room drew a frame");
            break;
        }
    }
}
BENCHMARK(BM_IdleRoomFrame)->Unit(benchmark::kMicrosecond);

} // namespace
