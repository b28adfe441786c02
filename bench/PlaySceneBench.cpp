// One frame of the play scene in play, update and render, headless: the entrance with a full
// inventory bar, as a player sees it.
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "support/GameState.h"
#include "support/PlayEntry.h"

#include "engine/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
    test::GameState game;
    test::TempFolder data;
    test::WriteSave(data, test::SaveWith({GlobalData::FLAG_ID_SCRIPT_001, GlobalData::FLAG_ID_BG028_ITEM_DOWN,
                                          GlobalData::FLAG_ID_BG028_ITEM_CENTER, GlobalData::FLAG_ID_BG029_ITEM_CENTER,
                                          GlobalData::FLAG_ID_BG032_ITEM_LEFT_UP}));
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    runner.LoadScene("MainScene");
    if (!test::ContinueIntoPlay(runner)) {
        state.SkipWithError("the play scene did not start");
        return;
    }
    runner.Backend().SetRenderEveryFrame(true);
    runner.RunFrames(30); // the fade-in ends and every picture is made once
    for (auto _ : state) {
        runner.RunFrames(1);
    }
    KelFile::WaitForAllJobs();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
