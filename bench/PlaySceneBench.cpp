// One frame of the play scene in play, update and render, headless: the entrance with a full
// inventory bar, as a player sees it.
#include "frame/GlobalData.h"
#include "frame/KelFile.h"
#include "frame/KelMain.h"
#include "game/GameMainScene.h"
#include "support/GameState.h"
#include "support/TestFolders.h"
#include "ui/TitleScene.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/SceneManager.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/headless/HeadlessRunner.h"

#include <benchmark/benchmark.h>

namespace {

template <class T> T* Find(kel::HeadlessRunner& runner, const char* path) {
    kel::SceneNode* node = runner.GetEngine().Scenes().FindByPath(path);
    return node ? node->GetComponent<T>() : nullptr;
}

void BM_PlaySceneFrame(benchmark::State& state) {
    test::GameState game;
    test::TempFolder data;
    SaveData save;
    save.scriptSkip = true;
    for (int flag : {GlobalData::FLAG_ID_SCRIPT_001, GlobalData::FLAG_ID_BG028_ITEM_DOWN, GlobalData::FLAG_ID_BG028_ITEM_CENTER,
                     GlobalData::FLAG_ID_BG029_ITEM_CENTER, GlobalData::FLAG_ID_BG032_ITEM_LEFT_UP}) {
        KelMain::SetBitArray(save.flag.data(), save.flag.size(), flag);
    }
    const auto bytes = SaveData::SaveDataToByte(save);
    data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    runner.LoadScene("MainScene");
    runner.RunUntil([&] {
        auto* title = Find<TitleScene>(runner, "Title");
        if (title && title->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE) {
            title->ButtonClick(1);
        }
        auto* play = Find<GameMainScene>(runner, "GameMain");
        return play && play->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE;
    }, 2000);
    runner.Backend().SetRenderEveryFrame(true);
    runner.RunFrames(30); // the fade-in ends and every picture is made once
    for (auto _ : state) {
        runner.RunFrames(1);
    }
    KelFile::WaitForAllJobs();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMillisecond);

} // namespace
