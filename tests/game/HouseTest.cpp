// The house as the player walks it: every room of the map can be reached from the entrance with the
// arrows and the hotspots, and the back arrow leads out of every closer view.
#include "game/PlayScene.h"
#include "game/rooms/QuizBG.h"
#include "game/rooms/QuizData.h"

#include "engine/Reflection.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <queue>
#include <set>

namespace {

using test::PlaySceneTest;

TEST_F(PlaySceneTest, EveryRoomOfTheMapIsReachedFromTheEntrance) {
    // The balls on the altar light the ways that need them; the two stories open the sauce barrels
    // and the oven trays; gun and corks open the gallery targets. No lock is solved, so no way is
    // closed yet.
    Enter(test::SaveWith({FLAG_ID_BG023_SET_ITEM1, FLAG_ID_BG023_SET_ITEM2,
                          FLAG_ID_BG023_SET_ITEM3, FLAG_ID_SCRIPT_004,
                          FLAG_ID_SCRIPT_006, FLAG_ID_BG041_SET_ITEM1,
                          FLAG_ID_BG041_SET_ITEM2}));
    QuizData& quiz = *Scene()->Quiz();
    ASSERT_EQ(quiz.RoomCount(), 78);
    EXPECT_EQ(quiz.GetBgNo(), 1);

    // Walks the house breadth first as a player would, pressing the buttons on screen.
    std::set<int> seen{1};
    std::queue<int> next;
    next.push(1);
    const auto visit = [&](int from, auto press) {
        Scene()->ChangeBG(from);
        press();
        const int reached = quiz.GetBgNo();
        if (seen.insert(reached).second) {
            next.push(reached);
        }
    };
    const SaveData firstNight = GlobalData::GetSaveData();
    while (!next.empty()) {
        const int room = next.front();
        next.pop();
        const QuizBG& shown = *quiz.GetRoom(room);
        if (shown.GetLeftBgNo() > 0) {
            visit(room, [&] { Scene()->OnLRButtonClick(true); });
        }
        if (shown.GetRightBgNo() > 0) {
            visit(room, [&] { Scene()->OnLRButtonClick(false); });
        }
        if (shown.GetBackBgNo() > 0) {
            visit(room, [&] { Scene()->OnBackButtonClick(); });
        }
        for (const bool secondNight : {false, true}) {
            if (secondNight) {
                GlobalData::SetFlag(FLAG_ID_CLEAR);
            }
            for (int spot = 0; shown.Node().FindPath("Spot" + std::to_string(spot)); ++spot) {
                visit(room, [&] { kel::InvokeHandler(quiz.GetRoom(room)->Node(), "OnClick", spot); });
            }
            if (secondNight) {
                GlobalData::SetSaveData(firstNight);
            }
        }
    }
    EXPECT_EQ(seen.size(), 78u);
    for (int room = 1; room <= 78; ++room) {
        EXPECT_TRUE(seen.count(room)) << "room " << room << " cannot be reached";
    }
}

TEST_F(PlaySceneTest, ThePlayerWalksWithTapsAndTheBlockerSwallowsThem) {
    Enter(test::SaveWith({FLAG_ID_SCRIPT_001}));
    QuizData& quiz = *Scene()->Quiz();
    ASSERT_TRUE(runner->Tap("GameMain/Right"));
    EXPECT_EQ(quiz.GetBgNo(), 11);
    ASSERT_TRUE(runner->Tap("GameMain/Left"));
    ASSERT_TRUE(runner->Tap("GameMain/Rooms/BG001/Spot1"));
    EXPECT_EQ(quiz.GetBgNo(), 6) << "the drum stage";
    EXPECT_FALSE(Shown("GameMain/Left")) << "a closer view has only its back arrow";
    ASSERT_TRUE(runner->Tap("GameMain/Back"));
    EXPECT_EQ(quiz.GetBgNo(), 1);

    Scene()->ClickNG(true);
    runner->Tap("GameMain/Right");
    EXPECT_EQ(quiz.GetBgNo(), 1) << "the blocker covers the arrows";
    Scene()->ClickNG(false);

    Scene()->SetItemList(ITEM_ID_EGG);
    runner->Tap("GameMain/ItemBar/Slots/Slot0");
    runner->Tap("GameMain/ItemBar/Slots/Slot0");
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->IsDetailWindow(); }, 40));
    runner->Tap("GameMain/DetailWindow/Panel/Shade");
    EXPECT_FALSE(Scene()->IsDetailWindowOpen() && Scene()->GetDetailWindowItemId() >= 0) << "a tap on the window closes it";
}

// One number changed in a room template of a copy of the game's assets.
struct BrokenRoomCase {
    const char* file;     // under assets/prefabs/rooms
    const char* pointer;  // a JSON pointer into the template
    int value;
    const char* message;  // what the log says
};

TEST(HouseLoad, ARoomPointingAtWhatTheGameLacksStopsTheHouseWithItsNameAndLeadsBackToTheTitle) {
    const BrokenRoomCase cases[] = {
        {"bg052.json", "/components/0/m_returnBg", 99, "room 52: it returns to room 99, which the house does not have"},
        {"bg019.json", "/components/0/m_nav/0/to/0", 99, "room 19: a way leads to room 99"},
        {"bg010.json", "/components/0/m_items/0/reset", 12, "room 10: "},
        {"bg028.json", "/components/0/m_drawers/4/first/lock", 99, "room 28: "},
        // A number no room may hold at all stops the play scene's load itself, naming the template.
        {"bg010.json", "/components/0/m_items/0/flag", 999, "bg010.json"},
    };
    for (const BrokenRoomCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + c.pointer);
        test::GameState state;
        test::TempFolder assets;
        test::TempFolder data;
        std::filesystem::copy(test::GameAssets(), assets.Path(), std::filesystem::copy_options::recursive);
        const auto path = assets.Path() / "prefabs/rooms" / c.file;
        nlohmann::json room = nlohmann::json::parse(std::ifstream(path));
        room[nlohmann::json::json_pointer(c.pointer)] = c.value;
        std::ofstream(path) << room.dump();
        test::WriteSave(data, test::SaveWith({FLAG_ID_SCRIPT_001}));

        kel::HeadlessRunner runner(assets.Path(), data.Path());
        runner.SetFrameTime(0.05f);
        ASSERT_NE(runner.LoadScene("MainScene"), nullptr);
        const auto title = [&] { return test::FindComponent<TitleScene>(runner, "Title"); };
        ASSERT_TRUE(runner.RunUntil([&] { return title() && title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 600));
        ASSERT_TRUE(runner.RunUntil([&] {
            title()->ButtonClick(1); // continue
            return title()->Phase() != TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE;
        }, 100));
        ASSERT_TRUE(runner.RunUntil([&] { return title() == nullptr; }, 300));
        EXPECT_TRUE(runner.RunUntil([&] { return title() != nullptr; }, 300)) << "the house is not played";
        EXPECT_EQ(test::FindComponent<GameMainScene>(runner, "GameMain"), nullptr);
        const auto lines = runner.Platform().LogLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(c.message) != std::string::npos;
        })) << "no log line names the room";
        KelFile::WaitForAllJobs();
    }
}

TEST(HouseData, TheRoomsThePlaySceneAndTheMapAreWhatTheDataGives) {
    for (const char* tool : {"vocabulary.py", "make_house.py", "make_play_scene.py"}) {
        const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/" + tool + " --check";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
}

} // namespace
