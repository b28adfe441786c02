#pragma once

#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "frame/KelMain.h"
#include "game/GameMainScene.h"
#include "support/TestFolders.h"
#include "ui/TitleScene.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace test {

// A save record with the given progress flags, the story skipped unless asked for.
inline SaveData SaveWith(std::initializer_list<int> flags, bool storySkip = true) {
    SaveData save;
    save.scriptSkip = storySkip;
    for (int flag : flags) {
        KelMain::SetBitArray(save.flag.data(), save.flag.size(), flag);
    }
    return save;
}

inline void WriteSave(TempFolder& data, const SaveData& save) {
    const auto bytes = SaveData::SaveDataToByte(save);
    data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
}

// The first component of type T on the node at `path` (first step a top-level node of any scene).
template <class T> T* FindComponent(kel::HeadlessRunner& runner, std::string_view path) {
    kel::SceneNode* node = runner.GetEngine().Scenes().FindByPath(path);
    return node ? node->GetComponent<T>() : nullptr;
}

// From the title, as soon as it takes a button, continues into the play scene and runs until the
// scene is there, and with `untilPlay` until its start sequence has reached play. False when it
// did not get so far.
inline bool ContinueIntoPlay(kel::HeadlessRunner& runner, bool untilPlay = true) {
    const auto title = [&] { return FindComponent<TitleScene>(runner, "Title"); };
    const auto play = [&] { return FindComponent<GameMainScene>(runner, "GameMain"); };
    return runner.RunUntil([&] { return title() && title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 600) &&
           runner.RunUntil([&] {
               title()->ButtonClick(1);
               return title()->Phase() != TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE;
           }, 100) &&
           runner.RunUntil([&] { return play() != nullptr; }, 600) &&
           (!untilPlay ||
            runner.RunUntil([&] { return play()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }, 600));
}

} // namespace test
