// The keyboard in the real game: each key does in each place what the tap on its button does (the
// same change, the same sound), keys reach only what a tap could, and they arrive as a replay's
// key lines, as a recording keeps them.
#include "game/DetailWindow.h"
#include "game/PlayScene.h"
#include "game/rooms/QuizData.h"

#include "frame/PurposeWindow.h"

#include "engine/AnimController.h"
#include "engine/Audio.h"
#include "engine/InputScript.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using FLAG = FLAG_ID;

struct Keyboard : test::PlaySceneTest {
    void TestBody() override {}
    // Presses keys as a replay's key lines do, a few frames apart.
    void Keys(const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::vector<kel::InputCommand> commands;
            std::string error;
            const std::string line = std::to_string(runner->GetEngine().FrameCount()) + " key " + name;
            ASSERT_TRUE(kel::ParseInputScript(line, commands, error)) << error;
            kel::InputPlayer player(commands);
            player.BeforeFrame(runner->GetEngine());
            runner->RunFrames(4);
        }
    }
    bool Active(const std::string& path) {
        const kel::SceneNode* node = Node(path);
        return node && node->IsActiveInHierarchy();
    }
    // What a player could tell apart after a key or a tap.
    std::string Observe() {
        std::ostringstream out;
        out << "room " << Scene()->Quiz()->GetBgNo() << ", item " << Scene()->GetSelectItem() << ", close-up "
            << Scene()->Window()->Status() << ", menu " << Active("Menu/Bg") << ", answers " << Active("Menu/AnswerBG")
            << ", warp " << Active("Warp") << ", memo " << Component<kel::AnimController>("MemoPad")->GetBool("Start")
            << ", sounds";
        for (const kel::AudioChannel* channel : host->EffectChannels()) {
            if (channel->IsPlaying()) {
                out << " " << channel->Clip().key;
            }
        }
        return out.str();
    }
};

TEST(Keys, EachKeyDoesWhatTheTapOnItsButtonDoes) {
    struct Case {
        const char* place;
        std::vector<std::string> before; // taps that lead there
        std::vector<std::string> keys;
        const char* tap; // the button the keys stand for; none when the keys must do nothing
    };
    const Case cases[] = {
        {"the entrance", {}, {"Right"}, "GameMain/Right"},
        {"the entrance", {}, {"Left"}, "GameMain/Left"},
        {"the mask stall", {"GameMain/Rooms/BG001/Spot0"}, {"Escape"}, "GameMain/Back"},
        {"the entrance", {}, {"1"}, "GameMain/ItemBar/Slots/Slot0"},
        {"a selected item", {"GameMain/ItemBar/Slots/Slot0"}, {"1"}, "GameMain/ItemBar/Slots/Slot0"},
        {"the close-up window", {"GameMain/ItemBar/Slots/Slot0", "GameMain/ItemBar/Slots/Slot0"}, {"Escape"},
         "GameMain/DetailWindow/Panel/Close"},
        {"the entrance", {}, {"M"}, "GameMain/Top/MemoBtn"},
        {"the memo pad", {"GameMain/Top/MemoBtn"}, {"Escape"}, "MemoPad/Panel/Tool4"},
        {"the menu", {"GameMain/Top/MenuBtn"}, {"Escape"}, "Menu/Bg/Panel/CloseBtn"},
        {"the answer pages", {"GameMain/Top/MenuBtn", "Menu/Bg/Panel/Answer1Btn"}, {"Escape"}, "Menu/AnswerBG/AnswerBack"},
        {"the warp list", {"GameMain/Top/WarpBtn"}, {"Escape"}, "Warp/Panel/Close"},
        {"the entrance, focus first", {}, {"Tab", "Enter"}, "GameMain/Top/MenuBtn"},
        {"the entrance, focus moved on", {}, {"Tab", "Tab", "Space"}, "GameMain/Top/WarpBtn"},
        {"the entrance, focus moved back", {}, {"Tab", "Tab", "ShiftTab", "Enter"}, "GameMain/Top/MenuBtn"},
        {"the menu over the room", {"GameMain/Top/MenuBtn"}, {"M", "1"}, nullptr},
        {"the memo pad over the room", {"GameMain/Top/MemoBtn"}, {"Left", "Right"}, nullptr},
    };
    const SaveData save = test::SaveWith({FLAG::FLAG_ID_SCRIPT_001, FLAG::FLAG_ID_BG028_ITEM_LEFT_UP});
    const auto play = [&](const Case& c, bool byKeys) {
        Keyboard game; // a fresh game each time: the game keeps its state in statics
        game.Enter(save);
        for (const std::string& path : c.before) {
            EXPECT_TRUE(game.runner->Tap(path)) << path;
            game.runner->RunFrames(30);
        }
        game.SilenceEffects();
        const std::string before = game.Observe();
        if (byKeys) {
            game.Keys(c.keys);
        } else if (c.tap) {
            EXPECT_TRUE(game.runner->Tap(c.tap)) << c.tap;
        }
        game.runner->RunFrames(30);
        const std::string after = game.Observe();
        game.TearDown();
        return std::make_pair(before, after);
    };
    for (const Case& c : cases) {
        const auto [before, byKeys] = play(c, true);
        const auto [unused, byTap] = play(c, false);
        const std::string what = std::string(c.place) + ": " + c.keys.front();
        EXPECT_EQ(byKeys, byTap) << what;
        if (c.tap) {
            EXPECT_NE(byKeys, before) << what << " changed nothing";
        }
    }
}

TEST_F(Keyboard, EscapeOnTheTitleAsksBeforeQuitting) {
    test::WriteSave(data, test::SaveWith({FLAG::FLAG_ID_SCRIPT_001}));
    runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
    LoadHost();
    ASSERT_TRUE(runner->RunUntil([&] { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }));
    runner->RunSeconds(1.0); // its fade-in
    const auto ask = [&] {
        Keys({"Escape"});
        EXPECT_TRUE(runner->RunUntil([&] { return Window().Status() == PurposeWindow::PURPOSE_STATUS_BUTTON_WAIT; }, 60));
        EXPECT_FALSE(runner->Platform().QuitRequested());
    };
    ask();
    Keys({"Escape"}); // "no", as the window's second button
    ASSERT_TRUE(runner->RunUntil([&] { return Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 60));
    EXPECT_FALSE(runner->Platform().QuitRequested());
    ask();
    Keys({"Tab", "Enter"}); // the focus starts on "yes"
    EXPECT_TRUE(runner->RunUntil([&] { return runner->Platform().QuitRequested(); }, 60));
}

} // namespace
