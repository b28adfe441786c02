// One frame of the play scene in play, update and render, headless: the entrance with a full
// inventory bar (its four places), and the busiest rooms (the altar with its three balls, the
// gallery with its looping targets). The resident memory of the process with the play scene up is
// reported beside them. Then a frame of the title, drawn as a window draws it.
#include "PlayBench.h"

#include "frame/GlobalData.h"
#include "game/GameMainScene.h"
#include "ui/TitleScene.h"

#include <fstream>
#include <string>

namespace {

// The process's resident memory in MiB (VmRSS), 0 where /proc does not tell.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// Enters the play scene with `save`, moves to `room` (0: stays), and times frames drawn as a player
// sees them.
void RunPlayFrames(benchmark::State& state, const SaveData& save, int room) {
    PlayBench play;
    if (!play.Enter(state, save)) {
        return;
    }
    if (room > 0) {
        test::FindComponent<GameMainScene>(*play.runner, "GameMain")->ChangeBG(room);
    }
    play.runner->Backend().SetRenderEveryFrame(true);
    play.runner->RunFrames(30); // the fade-in ends and every picture is made once
    for (auto _ : state) {
        play.runner->RunFrames(1);
    }
    state.counters["rss_MiB"] = ResidentMiB();
}

void BM_PlaySceneFrame(benchmark::State& state) {
    RunPlayFrames(state,
                  test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_BG028_ITEM_DOWN,
                                  FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG029_ITEM_CENTER,
                                  FLAG_ID_BG032_ITEM_LEFT_UP}),
                  0);
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond);

// Room 23 with the three balls and the lock panel; room 42 with its targets looping.
void BM_BusiestRoomFrame(benchmark::State& state) {
    RunPlayFrames(state,
                  test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_BG023_SET_ITEM1,
                                  FLAG_ID_BG023_SET_ITEM2, FLAG_ID_BG023_SET_ITEM3,
                                  FLAG_ID_BG041_SET_ITEM1, FLAG_ID_BG041_SET_ITEM2}),
                  static_cast<int>(state.range(0)));
}
BENCHMARK(BM_BusiestRoomFrame)->Arg(23)->Arg(42)->Unit(benchmark::kMillisecond);

// One frame of the title with its lantern swinging, drawn as a window on SDL's software renderer
// draws it (`changes` 1: only the rectangle that changed, on the screen kept from the frame before)
// or whole (0), and with the menu open over the lantern (2: nothing to draw).
void BM_TitleFrame(benchmark::State& state) {
    PlayBench play;
    test::WriteSave(play.data, test::SaveWith({FLAG_ID_SCRIPT_001}));
    play.runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), play.data.Path());
    kel::HeadlessRunner& runner = *play.runner;
    runner.LoadScene("MainScene");
    const auto title = [&] { return test::FindComponent<TitleScene>(runner, "Title"); };
    if (!runner.RunUntil([&] { return title() && title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 600)) {
        state.SkipWithError("the title did not come");
        return;
    }
    if (state.range(0) == 2) {
        title()->MenuButtonClick();
    }
    runner.RunSeconds(2.0); // the lantern has come in (and the menu opened)
    runner.Backend().SetRenderEveryFrame(true);
    runner.Backend().SetDrawOnlyChanges(state.range(0) != 0);
    runner.RunFrames(2);
    for (auto _ : state) {
        runner.RunFrames(1);
    }
}
BENCHMARK(BM_TitleFrame)->Arg(1)->Arg(0)->Arg(2)->ArgName("changes")->Unit(benchmark::kMicrosecond);

} // namespace
