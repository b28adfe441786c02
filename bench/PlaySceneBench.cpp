// One frame of the play scene in play, update and render, headless: the entrance with a full
// inventory bar, as a player sees it.
#include "PlayBench.h"

#include "frame/GlobalData.h"

namespace {

void BM_PlaySceneFrame(benchmark::State& state) {
    PlayBench play;
    if (!play.Enter(state, test::SaveWith({GlobalData::FLAG_ID_SCRIPT_001, GlobalData::FLAG_ID_BG028_ITEM_DOWN,
                                           GlobalData::FLAG_ID_BG028_ITEM_CENTER, GlobalData::FLAG_ID_BG029_ITEM_CENTER,
                                           GlobalData::FLAG_ID_BG032_ITEM_LEFT_UP}))) {
        return;
    }
    play.runner->Backend().SetRenderEveryFrame(true);
    play.runner->RunFrames(30); // the fade-in ends and every picture is made once
    for (auto _ : state) {
        play.runner->RunFrames(1);
    }
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
