// One frame of a still room as a window runs it: the update, the frame's drawing list written and
// found equal to the last one, and nothing drawn.
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "support/GameState.h"
#include "support/PlayEntry.h"

#include "engine/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

void BM_IdleRoomFrame(benchmark::State& state) {
    test::GameState game;
    test::TempFolder data;
    test::WriteSave(data, test::SaveWith({GlobalData::FLAG_ID_SCRIPT_001}));
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    runner.LoadScene("MainScene");
    if (!test::ContinueIntoPlay(runner)) {
        state.SkipWithError("the play scene did not start");
        return;
    }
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
    KelFile::WaitForAllJobs();
}
BENCHMARK(BM_IdleRoomFrame)->Unit(benchmark::kMicrosecond);

} // namespace
