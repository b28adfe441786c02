#pragma once

#include "frame/GlobalData.h"
#include "frame/KelMain.h"
#include "game/GameMainScene.h"
#include "support/GameHost.h"
#include "ui/TitleScene.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/SceneManager.h"

#include <initializer_list>
#include <string>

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

// The whole game from its host, continued from the title into the play scene.
struct PlaySceneTest : GameHostTest {
    // Boots with `save` written as the save file, continues from the title and runs the play
    // scene's start sequence until play (or, with `untilPlay` false, only until it exists).
    void Enter(const SaveData& save = SaveWith({}), bool untilPlay = true) {
        const auto bytes = SaveData::SaveDataToByte(save);
        data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
        runner = std::make_unique<kel::HeadlessRunner>(GameAssets(), data.Path());
        runner->Platform().SetSystemLanguage("en");
        runner->SetFrameTime(0.05f);
        LoadHost();
        ASSERT_TRUE(runner->RunUntil([&] { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 300));
        ASSERT_TRUE(runner->RunUntil([&] {
            Title()->ButtonClick(1);
            return Title()->Phase() != TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE;
        }, 100));
        ASSERT_TRUE(runner->RunUntil([&] { return Scene() != nullptr; }, 300));
        if (untilPlay) {
            ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }, 300));
        }
    }
    TitleScene* Title() { return Component<TitleScene>("Title"); }
    GameMainScene* Scene() { return Component<GameMainScene>("GameMain"); }
    template <class T> T* Component(const std::string& path) {
        kel::SceneNode* node = Node(path);
        return node ? node->GetComponent<T>() : nullptr;
    }
    kel::SceneNode* Node(const std::string& path) { return runner->GetEngine().Scenes().FindByPath(path); }
    // Sounds: which effects are playing, by the name of their file ("se_ok").
    void SilenceEffects() {
        for (std::size_t no = 0; no < host->EffectChannels().size(); ++no) {
            host->SeStop(static_cast<int>(no));
        }
    }
    bool Playing(const std::string& effect) {
        for (const kel::AudioChannel* channel : host->EffectChannels()) {
            if (channel->IsPlaying() && channel->Clip().key == "audio/" + effect + ".wav") {
                return true;
            }
        }
        return false;
    }
    // The save file as the game last wrote it.
    SaveData SavedRecord() {
        KelFile::WaitForAllJobs();
        const auto bytes = ReadFileBytes(data.Path() / "save.bin");
        const auto record = SaveData::SaveDataFromByte(bytes);
        return record ? *record : SaveData{};
    }
    static bool HasFlag(const SaveData& record, int flag) {
        return KelMain::GetBitArray(record.flag.data(), record.flag.size(), flag);
    }
    bool Shown(const std::string& path) {
        kel::SceneNode* node = Node(path);
        return node && node->IsActiveInHierarchy();
    }
};

} // namespace test
