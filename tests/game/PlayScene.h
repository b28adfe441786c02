#pragma once

#include "support/GameHost.h"
#include "support/PlayEntry.h"

#include "memo/Memo.h"
#include "script/KelScript.h"

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/SceneManager.h"

#include <functional>
#include <string>

namespace test {

// The whole game from its host, continued from the title into the play scene.
struct PlaySceneTest : GameHostTest {
    // Boots with `save` written as the save file, continues from the title and runs the play
    // scene's start sequence until play (or, with `untilPlay` false, only until it exists).
    // `prepare` sees the platform before the game starts (to make files fail).
    void Enter(const SaveData& save = SaveWith({}), bool untilPlay = true,
               const std::filesystem::path& assets = GameAssets(),
               const std::function<void(kel::HeadlessPlatform&)>& prepare = {}) {
        WriteSave(data, save);
        runner = std::make_unique<kel::HeadlessRunner>(assets, data.Path());
        runner->Platform().SetSystemLanguage("en");
        runner->SetFrameTime(0.05f);
        if (prepare) {
            prepare(runner->Platform());
        }
        LoadHost();
        ASSERT_TRUE(ContinueIntoPlay(*runner, untilPlay));
    }
    TitleScene* Title() { return Component<TitleScene>("Title"); }
    GameMainScene* Scene() { return Component<GameMainScene>("GameMain"); }
    template <class T> T* Component(const std::string& path) { return FindComponent<T>(*runner, path); }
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
    // Opens the memo pad (or keeps it open) and draws a dot in the middle of page `page`, as a
    // player's tap does; the pad stays open on that page.
    void DrawOnMemoPage(int page) {
        Scene()->MemoButtonClick();
        runner->RunFrames(6);
        Scene()->MemoPad()->OnSaveFileNo(page);
        runner->TapAt(Node("MemoPad/Panel/Page")->WorldPosition() + kel::Vec2{270.0f, 480.0f});
        ASSERT_TRUE(Scene()->MemoPad()->IsPageChanged(page));
    }
    // Taps through the running story as a player would, with real taps on the story window (so a
    // story that something covers cannot be tapped on), taking choice `choice` (0 or 1) whenever
    // one is offered and running `each` every frame, until `done`; false after `frames` frames.
    bool TapThroughStory(int choice, const std::function<bool()>& done, int frames = 2000,
                         const std::function<void()>& each = [] {}) {
        const std::string button = "StoryLayer/Story/Choices/B" + std::to_string(choice);
        const std::string window = "StoryLayer/Story/Tap";
        auto& script = *Component<KelScript>("StoryLayer/Story");
        bool pressed = false;
        return runner->RunUntil([&] {
            each();
            const kel::Vec2 at = kel::Vec2{270.0f, 480.0f}; // the middle of the window, which covers the screen
            if (pressed) {
                runner->Release(at);
                pressed = false;
            } else if (script.IsSelectWait()) {
                if (Shown(button)) {
                    runner->Tap(button);
                }
            } else if (Shown(window)) {
                runner->Press(at);
                pressed = true;
            }
            return done();
        }, frames);
    }
};

} // namespace test
