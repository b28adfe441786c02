// The play scene as a whole: its start sequence, the stories at their fixed points, the save and
// memo files, the answers, hints, warp list and the way back to the title.
#include "game/Answer.h"
#include "game/DetailWindow.h"
#include "game/PlayScene.h"
#include "game/rooms/QuizBG.h"
#include "game/rooms/QuizData.h"
#include "memo/Memo.h"
#include "script/KelScript.h"
#include "ui/Menu.h"

#include "engine/AnimController.h"
#include "engine/Reflection.h"
#include "engine/UiText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

using test::PlaySceneTest;
using test::SaveWith;

// The phases the scene goes through, each counted once however many frames it lasts.
std::vector<int> PhasesUntilPlay(PlaySceneTest& game) {
    std::vector<int> phases;
    game.runner->RunUntil([&] {
        // Scene() is looked up again each frame, so the scene must already exist when this helper
        // is called. Enter with `untilPlay` false returns at exactly that point.
        const int phase = game.Scene()->Phase();
        // Only the last recorded phase is compared, so a phase that comes back after another is
        // recorded again. Frames in 50, 50, 51, 50 give {50, 51, 50}, which is how the repeated
        // pair for each memo page stays visible in the list.
        if (phases.empty() || phases.back() != phase) {
            phases.push_back(phase);
        }
        return phase == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE;
    }, 300);
    // A run that never reaches the wait phase stops after 300 frames and returns what it saw. It
    // is not reported here; the caller notices because the wait phase is missing from the end of
    // the list.
    return phases;
}

TEST_F(PlaySceneTest, AFirstPlayLoadsTheMemosShowsTheEntranceAndEndsTheOpeningStoryAtOnceWhenSkipped) {
    Enter(SaveWith({}, true), false);
    const std::vector<int> phases = PhasesUntilPlay(*this);
    std::vector<int> expected;
    for (int slot = 0; slot < Memo::MEMO_MAX; ++slot) {
        // Each memo slot contributes its own 50, 51 pair, one after the other, so the list
        // expected here has two entries for each slot plus the four added below.
        expected.insert(expected.end(), {50, 51});
    }
    expected.insert(expected.end(), {52, 600, 602, 100});
    // This has to be an ASSERT: with fewer phases than expected, `phases.end() - size` below would
    // point before the start of the vector.
    ASSERT_GE(phases.size(), expected.size());
    // Only the tail is compared, because the recording may begin while the scene is still in
    // phases that come before the first memo page.
    EXPECT_EQ(std::vector<int>(phases.end() - static_cast<std::ptrdiff_t>(expected.size()), phases.end()), expected);
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 1);
    EXPECT_TRUE(Shown("GameMain/Rooms/BG001"));
    EXPECT_FALSE(Shown("GameMain/Rooms/BG002"));
    EXPECT_TRUE(Shown("GameMain/Right")) << "the entrance has both side arrows";
    EXPECT_FALSE(Shown("GameMain/Back"));
    EXPECT_FALSE(Shown("StoryLayer/Story/Panel")) << "a skipped story never shows";
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_SCRIPT_001));
    EXPECT_TRUE(Shown("Menu/Help0")) << "the first help page follows the opening";
    EXPECT_FALSE(Shown("GameMain/ClickNG"));
    // The frames give the game time to start its save. SavedRecord then waits for all file jobs
    // before it reads save.bin, so the check does not race with the write.
    runner->RunFrames(2);
    EXPECT_TRUE(HasFlag(SavedRecord(), FLAG_ID_SCRIPT_001));
}

TEST_F(PlaySceneTest, TheOpeningStoryPlaysInItsLayerUntilThePlayerHasTappedThrough) {
    Enter(SaveWith({}, false), false);
    // At the 0.05 seconds a frame set by Enter, 300 frames are 15 seconds of game time.
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_SCRIPT_RUN_PHASE; }, 300));
    runner->RunFrames(2);
    EXPECT_TRUE(Shown("StoryLayer/Story/Panel"));
    EXPECT_TRUE(Shown("StoryLayer/Skip"));
    EXPECT_EQ(Component<kel::UiText>("StoryLayer/Skip/Label")->GetText(), "Skip");
    ASSERT_TRUE(TapThroughStory(0, [&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }));
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_SCRIPT_001));
    runner->RunFrames(2);
    EXPECT_FALSE(Shown("StoryLayer/Story/Panel"));
    EXPECT_FALSE(Shown("StoryLayer/Skip"));
}

TEST_F(PlaySceneTest, EveryStoryOfTheGamePlaysToItsEndInThePlayScene) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001}, false));
    const std::string declineReview = "HostCanvas/PurposeWindow/Button2Node/Button2_1";
    bool askedForReview = false;
    bool storySound = false; // the sauce stall's story plays a sound through the story effects
    // The order matters at the end. Story 1 brings up help pages that must be closed before the
    // next story can be tapped, and story 7 leads out of the scene to the title, so nothing can be
    // played after it.
    for (int story : {2, 3, 4, 5, 6, 8, 9, 1, 7}) {
        SCOPED_TRACE("story " + std::to_string(story));
        Scene()->StartScript(story);
        // Story 7 does not return to play: it ends in the fade-out phase on the way to the title,
        // while the other stories end in the wait phase.
        const int after = story == 7 ? GameMainScene::GAME_PARENT_SCENE_END_BO_WAIT_PHASE : GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE;
        // The review check and the sound check run at the start of each frame, before the story
        // itself is tapped. A story that gets stuck fails after 2000 frames, and SCOPED_TRACE
        // names it.
        ASSERT_TRUE(TapThroughStory(0, [&] { return Scene()->Phase() == after || Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_TO_TITLE_PHASE; }, 2000, [&] {
            // The review question is answered as soon as its button shows, since TapThroughStory
            // only presses the story's own window and choices and would not answer it.
            if (Shown(declineReview)) {
                askedForReview = true;
                runner->Tap(declineReview);
            }
            // The result is latched, because the effect plays for only some of the frames. Once it
            // has been heard, the channels are not asked again.
            storySound = storySound || Playing("se_sharara");
        }));
        Menu* menu = Component<Menu>("Menu");
        if (story == 1 && menu) {
            menu->OnInfoClick(); // the help pages that follow the opening
        }
    }
    EXPECT_TRUE(askedForReview) << "the last card's story asks for a review";
    EXPECT_TRUE(storySound);
    // FLAG_ID_SCRIPT_001 is left out because the save already had it set, so it would prove
    // nothing about the stories played here.
    for (FLAG_ID flag : {FLAG_ID_SCRIPT_002, FLAG_ID_SCRIPT_004, FLAG_ID_SCRIPT_006,
                                     FLAG_ID_SCRIPT_SP_001, FLAG_ID_SCRIPT_SP_002, FLAG_ID_CLEAR}) {
        EXPECT_TRUE(GlobalData::IsFlag(flag)) << flag;
    }
    // Title() is null until the title scene is there, so it is tested before its phase is read.
    EXPECT_TRUE(runner->RunUntil([&] { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 300))
        << "the ending leads back to the title";
}

TEST_F(PlaySceneTest, TheSecondNightStartsWithItsStory) {
    // The save has the game cleared but FLAG_ID_SCRIPT_SP_001 not set, which is the state that
    // starts story 8 without a room change. The tests that need to get past this story put that
    // flag in their save.
    Enter(SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR}), false);
    ASSERT_TRUE(runner->RunUntil([&] { return GlobalData::IsFlag(FLAG_ID_SCRIPT_SP_001); }, 600));
    EXPECT_EQ(Scene()->ScriptNo(), 8);
}

TEST_F(PlaySceneTest, TheLastCardsStoryPlaysOnceTheEleventhCardsCloseUpIsClosed) {
    // Ten cards found (the counter comes back from their flags); the eleventh is the okonomiyaki stall's.
    Enter(SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001,
                    FLAG_ID_BG028_ITEM_UP2, FLAG_ID_BG028_ITEM_CENTER2,
                    FLAG_ID_BG028_ITEM_DOWN2, FLAG_ID_BG029_ITEM_LEFT_UP2,
                    FLAG_ID_BG029_ITEM_RIGHT_UP2, FLAG_ID_BG029_ITEM_CENTER2,
                    FLAG_ID_BG029_ITEM_DOWN2, FLAG_ID_BG032_ITEM_RIGHT_UP2,
                    FLAG_ID_BG042_ITEM, FLAG_ID_BG051_ITEM}));
    ASSERT_EQ(Scene()->GetCardNum(), 10);
    Scene()->ChangeBG(9);
    // The room's click handler is called by name with the argument 1, in place of a tap on the
    // picture, so the test does not depend on where the card is drawn.
    kel::InvokeHandler(Scene()->Quiz()->GetBG()->Node(), "OnClick", 1);
    ASSERT_EQ(Scene()->GetCardNum(), 11);
    // Thirty frames are 1.5 seconds, time enough for a story that wrongly ignored the close-up to
    // start.
    runner->RunFrames(30);
    EXPECT_NE(Scene()->ScriptNo(), 9) << "not while the card's close-up is open";
    ASSERT_TRUE(runner->Tap("GameMain/DetailWindow/Panel/Close"));
    ASSERT_TRUE(runner->RunUntil([&] { return GlobalData::IsFlag(FLAG_ID_SCRIPT_SP_002); }, 600));
    EXPECT_EQ(Scene()->ScriptNo(), 9) << "the last card's story";
}

TEST_F(PlaySceneTest, TheSkipButtonRunsTheStoryOnByItself) {
    Enter(SaveWith({}, false), false);
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_SCRIPT_RUN_PHASE; }, 300));
    Scene()->OnScriptSkip();
    // The opening runs on by itself up to its choice, which waits for the player's tap.
    const std::string choice = "StoryLayer/Story/Choices/B0";
    // No tap is made before this point, so reaching the choice shows that the texts advance by
    // themselves. After the single tap on the choice, the rest must again run to the wait phase
    // untapped.
    ASSERT_TRUE(runner->RunUntil([&] { return Shown(choice); }, 600));
    runner->Tap(choice);
    EXPECT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }, 600));
}

// A story that cannot play (its file is missing, or it loops without a wait) still ends with its
// effects, so that the game goes on past it.
TEST_F(PlaySceneTest, AStoryThatCannotPlayEndsWithItsEffects) {
    // The first field is empty when the story's file is to be missing and non-empty when a looping
    // file is to be written. The second is the exact log line expected.
    const std::pair<const char*, const char*> cases[] = {
        {"", "Script error: adv2: the story cannot be read; the story ends"},
        {"loop", "Script error: adv2: the records after label 1 run on for 10000 records without a wait or a text; the story ends"},
    };
    for (const auto& [loop, log] : cases) {
        SCOPED_TRACE(log);
        // The shipped assets, but story 2 is missing or a loop.
        test::TempFolder assets;
        // The asset folders are linked rather than copied. The manifest is left out because it is
        // changed below, and writing through a link would alter the shipped one.
        for (const auto& entry : std::filesystem::directory_iterator(test::GameAssets())) {
            if (entry.path().filename() != "manifest.json") {
                std::filesystem::create_directory_symlink(entry.path(), assets.Path() / entry.path().filename());
            }
        }
        auto manifest = nlohmann::json::parse(test::ReadFileBytes(test::GameAssets() / "manifest.json"));
        // Both cases point story 2 at loop2.bin. In the first case that file is never written, and
        // this is what makes the story missing.
        manifest["adv2"] = "loop2.bin";
        assets.Write("manifest.json", manifest.dump());
        if (*loop) {
            // The explicit length of 16 is needed because the records contain zero bytes; without
            // it the string would end at the first of them.
            assets.Write("loop2.bin", std::string("\4\0\0\0\1\0\0\0\5\0\0\0\1\0\0\0", 16)); // label 1, goto 1
        }
        // The fixture's game is taken down by hand so that Enter can boot another one within the
        // same test. The test framework calls TearDown once more after the last case.
        TearDown();
        const test::GameState fresh; // each case from a fresh game
        Enter(SaveWith({FLAG_ID_SCRIPT_001}, false), true, assets.Path());
        // Entering room 12 starts story 2, as its flag is not set in this save.
        Scene()->ChangeBG(12);
        // The limit is only 10 frames because nobody taps: the story has to end on its own, almost
        // at once.
        ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }, 10));
        EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_SCRIPT_002));
        EXPECT_TRUE(runner->Platform().HasLogLine(log));
        runner->RunFrames(2);
        EXPECT_TRUE(HasFlag(SavedRecord(), FLAG_ID_SCRIPT_002)) << "and it is saved as played";
        EXPECT_FALSE(Shown("StoryLayer/Story/Panel"));
    }
}

TEST_F(PlaySceneTest, RoomEntryStoriesStartOnlyThroughARoomChangeAndOnlyOnce) {
    Enter();
    Scene()->ChangeBG(14);
    // Going back from room 14 leads to room 12, the room whose entry story has not been played
    // yet. This is the case that tells the back arrow from a room change.
    Scene()->OnBackButtonClick();
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 12);
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE) << "the back arrow starts no story";
    // The scene is in room 12 already, yet asking for the room through ChangeBG counts as entering
    // it and starts the story.
    Scene()->ChangeBG(12);
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_SCRIPT_WAIT_PHASE);
    EXPECT_EQ(Scene()->ScriptNo(), 2);
    Scene()->ToTitle();
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_SCRIPT_WAIT_PHASE) << "no way out during a story";
    runner->RunFrames(2);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_SCRIPT_002));
    // The same call as before now starts nothing, because the flag set by the first playing marks
    // the story as played.
    Scene()->ChangeBG(12);
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE);
}

TEST_F(PlaySceneTest, TheInfoLineClearsAfterItsTimeButAnItemDescriptionStays) {
    Enter();
    auto& info = *Component<kel::UiText>("GameMain/Info/Text");
    Scene()->SetInfoText(5, 2.0f);
    EXPECT_EQ(info.GetText(), GlobalData::GetStringData("ST_INFO_005"));
    // Two seconds are 40 frames of 0.05 seconds. The text is checked after 38 frames (1.9 seconds)
    // and again after 41 (2.05 seconds), which leaves room for rounding on either side of the
    // limit.
    runner->RunFrames(38);
    EXPECT_FALSE(info.GetText().empty());
    runner->RunFrames(3);
    EXPECT_TRUE(info.GetText().empty());

    Scene()->StartDetailWindow(ITEM_ID_PICK);
    // Sixty frames are 3 seconds, longer than the 2 seconds after which the timed text above was
    // cleared.
    runner->RunFrames(60);
    EXPECT_EQ(info.GetText(), GlobalData::GetStringData("ST_INFO_007"));
    Scene()->OnLRButtonClick(false);
    EXPECT_TRUE(info.GetText().empty()) << "a room change clears it";
}

TEST_F(PlaySceneTest, TheLastCardStartsItsStoryOnlyOnceTheCloseUpIsClosed) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001}));
    EXPECT_TRUE(Shown("GameMain/Top/Card"));
    // The counter is raised directly and no card flags are set, so the story below depends on the
    // count and on the close-up.
    for (int card = 0; card < 11; ++card) {
        Scene()->AddCardNum();
    }
    Scene()->StartDetailWindow(ITEM_ID_CARD);
    // The close-up does not count as open at once, so the test waits for it. Closing it too early
    // would not show that an open one holds the story back.
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->IsDetailWindow(); }, 40));
    runner->RunFrames(5);
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE);
    Scene()->CloseDetailWindow(true);
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() != GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE; }, 40));
    EXPECT_EQ(Scene()->ScriptNo(), 9);
    runner->RunFrames(3);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_SCRIPT_SP_002));
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE);
}

TEST_F(PlaySceneTest, ASaveAskedForDuringTheMemoFilesIsWrittenBeforeTheNextOne) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001})); // past the opening and its help page
    for (int slot = 0; slot < Memo::MEMO_MAX; ++slot) {
        DrawOnMemoPage(slot); // only changed pages are written
    }
    // A page write still under way could put its file back after the removal below, so all jobs
    // have to finish first.
    KelFile::WaitForAllJobs();
    const auto memo = [&](int slot) { return data.Path() / ("memo" + std::to_string(slot) + ".bin"); };
    for (int slot = 0; slot < Memo::MEMO_MAX; ++slot) {
        // With the old files gone, the existence of a file proves that the save started below
        // wrote it.
        std::filesystem::remove(memo(slot));
    }
    Scene()->StartMemoSave();
    // The pages are written in turn over several frames. Waiting for memo3.bin places the request
    // for the game save in the middle of that sequence.
    ASSERT_TRUE(runner->RunUntil([&] { return std::filesystem::exists(memo(3)); }, 100));
    GlobalData::SetFlag(FLAG_ID_BG057_CLEAR);
    Scene()->StartGameSave();
    ASSERT_TRUE(runner->RunUntil([&] { return !Scene()->IsMemoSaving(); }, 100));
    KelFile::WaitForAllJobs();
    const auto written = [](const std::filesystem::path& file) { return std::filesystem::last_write_time(file); };
    EXPECT_TRUE(HasFlag(SavedRecord(), FLAG_ID_BG057_CLEAR));
    const auto saved = written(data.Path() / "save.bin");
    int before = 0;
    for (int slot = 0; slot < Memo::MEMO_MAX; ++slot) {
        ASSERT_TRUE(std::filesystem::exists(memo(slot))) << slot;
        EXPECT_EQ(std::filesystem::file_size(memo(slot)), 360u * 480u * 3u) << "three bytes a pixel of the 360 x 480 page";
        // Counts the memo files that are strictly older than save.bin. If the save goes in right
        // after memo3, the count is 4; if memo4 was already being written, it is 5. A save held
        // back until all pages were done would give a higher count.
        before += written(memo(slot)) < saved ? 1 : 0;
    }
    EXPECT_GE(before, 4) << "memo0 to memo3 were written before the save";
    EXPECT_LE(before, 5) << "the save went before the memo files that were still to come";
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "memo10.bin"));
}

TEST_F(PlaySceneTest, MemoPagesComeBackAfterARestartAndAShortFileLeavesABlankPage) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001})); // past the opening and its help page
    // The tap marks page 3 as changed. Without it the save would skip the page, whatever is put
    // into its buffer below.
    DrawOnMemoPage(3);
    Memo::PixelArray& page = Scene()->MemoPad()->GetBuffer(3);
    // A pixel takes four bytes in the buffer, and the fourth is left as it is. The first byte
    // counts pixels modulo 251, so pixel 250 gets 250, pixel 251 gets 0 and pixel 360 gets 109;
    // pixels that come back shifted would not match.
    for (std::size_t i = 0; i < page.size(); i += 4) {
        page[i] = static_cast<std::uint8_t>(i / 4 % 251);
        page[i + 1] = 7;
        page[i + 2] = 200;
    }
    // This must be a copy. `page` refers to the buffer of the current scene, which is replaced on
    // the way through the title.
    const Memo::PixelArray drawn = page;
    Scene()->StartMemoSave();
    ASSERT_TRUE(runner->RunUntil([&] { return !Scene()->IsMemoSaving(); }, 100));
    KelFile::WaitForAllJobs();
    // Page 5 was not drawn on, so the save above did not write it, and this five-byte file is what
    // the next start finds.
    data.Write("memo5.bin", "short");

    Scene()->ToTitle();
    ASSERT_TRUE(test::ContinueIntoPlay(*runner));
    EXPECT_EQ(Scene()->MemoPad()->GetBuffer(3), drawn);
    EXPECT_EQ(Scene()->MemoPad()->GetBuffer(5), Scene()->MemoPad()->GetBuffer(6)) << "page 5 is blank, as page 6";
    EXPECT_NE(Scene()->MemoPad()->GetBuffer(5), drawn);
}

TEST_F(PlaySceneTest, TheWayToTheTitleFadesOutAndReleasesTheAnswers) {
    Enter();
    ASSERT_NE(Node("Menu/AnswerBG/Content/Pages/Answer1"), nullptr) << "the answers of the first night are in place";
    Scene()->ToTitle();
    EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_END_BO_WAIT_PHASE);
    EXPECT_TRUE(runner->RunUntil([&] { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }, 300));
    // Scene() searches by path on each call, so null means that the play scene's node is gone, not
    // just hidden.
    EXPECT_EQ(Scene(), nullptr);
}

// `flags` are set on an empty record, and `page` is the index, counted from 0, that AnswerPage
// must then return.
struct AnswerCase {
    std::vector<int> flags;
    int page;
};

TEST(AnswerPage, IsTheFirstStepNotYetDone) {
    // The page is the number of steps done without a gap from the start. DOWN, CENTER and UP give
    // 3, but CENTER and UP alone give 0, because the first step is missing. FLAG_ID_CLEAR switches
    // to the second night's list and is not a step itself: with two of its steps done the page is
    // 2. The longest cases have every step done, 15 and 10, and land on the last page of each
    // list.
    const AnswerCase cases[] = {
        {{}, 0},
        {{FLAG_ID_BG028_ITEM_DOWN}, 1},
        {{FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_UP}, 3},
        {{FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_UP}, 0},
        {{FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_UP, FLAG_ID_BG023_SET_ITEM1,
          FLAG_ID_BG029_ITEM_DOWN, FLAG_ID_BG052_CLEAR, FLAG_ID_BG023_SET_ITEM2, FLAG_ID_BG029_ITEM_UP,
          FLAG_ID_BG032_ITEM_LEFT_DOWN, FLAG_ID_BG029_ITEM_CENTER, FLAG_ID_BG023_SET_ITEM3,
          FLAG_ID_BG029_ITEM_RIGHT_UP, FLAG_ID_BG032_ITEM_RIGHT_UP, FLAG_ID_BG032_ITEM_LEFT_UP,
          FLAG_ID_BG032_ITEM_RIGHT_DOWN},
         15},
        {{FLAG_ID_CLEAR}, 0},
        {{FLAG_ID_CLEAR, FLAG_ID_BG028_ITEM_DOWN2, FLAG_ID_BG028_ITEM_UP2}, 2},
        {{FLAG_ID_CLEAR, FLAG_ID_BG028_ITEM_DOWN2, FLAG_ID_BG028_ITEM_UP2, FLAG_ID_BG029_ITEM_DOWN2,
          FLAG_ID_BG028_ITEM_CENTER2, FLAG_ID_BG051_ITEM, FLAG_ID_BG029_ITEM_LEFT_UP2,
          FLAG_ID_BG029_ITEM_CENTER2, FLAG_ID_BG029_ITEM_RIGHT_UP2, FLAG_ID_BG032_ITEM_RIGHT_UP2,
          FLAG_ID_BG042_ITEM},
         10},
    };
    test::GameState state;
    for (const AnswerCase& c : cases) {
        // The flags are global, so those of the previous case would otherwise count towards this
        // one.
        GlobalData::ResetSaveData();
        for (int flag : c.flags) {
            GlobalData::SetFlag(flag);
        }
        EXPECT_EQ(GameMainScene::AnswerPage(), c.page) << c.flags.size() << " flags";
    }
}

TEST_F(PlaySceneTest, TheAnswerViewerShowsThePageOfTheProgressOnTheChosenTab) {
    // These are the first three steps of the first night, so AnswerPage gives 3 and the viewer
    // must open on Page3.
    Enter(SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG028_ITEM_CENTER,
                    FLAG_ID_BG028_ITEM_UP}));
    Scene()->MenuButtonClick();
    Component<Menu>("Menu")->OnClick(10);
    runner->RunFrames(1);
    EXPECT_TRUE(Shown("Menu/AnswerBG/Content/Pages/Answer1/Page3/Tab0"));
    EXPECT_FALSE(Shown("Menu/AnswerBG/Content/Pages/Answer1/Page3/Tab2"));
    EXPECT_FALSE(Shown("Menu/AnswerBG/Content/Pages/Answer1/Page0"));
    EXPECT_TRUE(Shown("Menu/AnswerBG/Content/Tabs/Tab0/On"));
    EXPECT_EQ(Component<kel::UiText>("Menu/AnswerBG/Content/Tabs/Tab2/Label")->GetText(), "Answer");
    Component<Answer>("Menu/AnswerBG/Content")->OnTagClikc(2);
    EXPECT_TRUE(Shown("Menu/AnswerBG/Content/Pages/Answer1/Page3/Tab2"));
    EXPECT_FALSE(Shown("Menu/AnswerBG/Content/Pages/Answer1/Page3/Tab0"));
    EXPECT_FALSE(Shown("Menu/AnswerBG/Content/Tabs/Tab0/On"));
    // The texts are numbered from 1 with three tabs a page: page 3, tab 2 is 3 * 3 + 2 + 1 = 12.
    EXPECT_EQ(Component<kel::UiText>("Menu/AnswerBG/Content/Pages/Answer1/Page3/Tab2")->GetText(),
              GlobalData::GetStringData("ST_ANSWER1_012"));
}

TEST_F(PlaySceneTest, TheHintOfARoomOpensInTheMessageWindow) {
    Enter();
    Scene()->ChangeBG(36);
    Scene()->OnClickHintButton();
    runner->RunFrames(10);
    EXPECT_EQ(Component<kel::UiText>("HostCanvas/PurposeWindow/Window/WindowText")->GetText(),
              GlobalData::GetStringData("ST_HINT_011"));
    EXPECT_FALSE(Shown("GameMain/Top/HintBtn")) << "nothing shows the hint button";
}

// Calls `visit(id, language, text)` for the Japanese and English texts of every string-table row
// whose id starts with `prefix`; returns how many rows there were.
template <class Visit> int ForEachText(const std::string& prefix, Visit visit) {
    const auto table = nlohmann::json::parse(std::ifstream(test::GameAssets() / "strings/main.json"));
    // Row 0 holds the column names, among them the languages. Both "JA" and "EN" must be there,
    // because the position found for them is used as an index into each row.
    const auto& columns = table[0];
    int rows = 0;
    for (const auto& row : table) {
        const std::string id = row[0].get<std::string>();
        // rfind with position 0 can match only at the very start, so this keeps the ids that begin
        // with the prefix.
        if (id.rfind(prefix, 0) != 0) {
            continue;
        }
        ++rows;
        for (const char* language : {"JA", "EN"}) {
            const auto column = std::find(columns.begin(), columns.end(), language) - columns.begin();
            visit(id, language, row[static_cast<std::size_t>(column)].get<std::string>());
        }
    }
    return rows;
}

TEST_F(PlaySceneTest, EveryHintFitsTheMessageWindowInJapaneseAndEnglish) {
    Enter();
    auto& window = *Component<kel::UiText>("HostCanvas/PurposeWindow/Window/WindowText");
    const float boxHeight = window.Node().Size().y;
    const int hints = ForEachText("ST_HINT_", [&](const std::string& id, const char* language, const std::string& text) {
        // Each text is put into the real message window, so it is laid out with the font, size and
        // width the player gets, whichever language the game runs in.
        window.SetText(text);
        EXPECT_LE(window.LayOut().height, boxHeight) << id << " in " << language;
    });
    // The count guards against a prefix that matches nothing, in which case the loop would pass
    // without checking a single text.
    EXPECT_EQ(hints, GameMainScene::HINT_ROOM_COUNT);
}

TEST(AnswerPages, AnswersAndHintsNameThePlacesAsThePlayerSeesThemNeverARoomOrLockNumber) {
    // Matches a number alone in brackets such as "(12)", and a number after the word for lock or
    // room, as in "Lock 3". The Japanese words match with or without a space before the number.
    // Brackets with other text in them, such as "(3 times)", are allowed.
    const std::regex number(R"(\(\d+\)|[Ll]ock \d|[Rr]oom \d|錠\s*\d|部屋\s*\d)");
    const auto check = [&](const std::string& id, const char* language, const std::string& text) {
        EXPECT_FALSE(text.empty()) << id << " in " << language;
        EXPECT_FALSE(std::regex_search(text, number)) << id << " in " << language << ": " << text;
    };
    const int tabs = ForEachText("ST_ANSWER1_", check) + ForEachText("ST_ANSWER2_", check);
    // Sixteen pages and eleven with three tabs each make 81 rows. These are the pages 0 to 15 and
    // 0 to 10 that AnswerPage can reach in the cases above.
    EXPECT_EQ(tabs, 3 * (16 + 11)) << "three tabs a page, sixteen pages and eleven";
    ForEachText("ST_HINT_", check);
}

TEST_F(PlaySceneTest, TheCardCounterReadsBetweenTheWarpAndMemoButtons) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001}));
    ASSERT_TRUE(Shown("GameMain/Top/Card"));
    // The world position is taken as the middle of the node's box, so half the width to either
    // side gives its edges.
    const auto left = [&](const std::string& path) { return Node(path)->WorldPosition().x - Node(path)->Size().x / 2; };
    const auto right = [&](const std::string& path) { return Node(path)->WorldPosition().x + Node(path)->Size().x / 2; };
    const std::string of = "GameMain/Top/Card/Of";
    const float ofRight = left(of) + Component<kel::UiText>(of)->LayOut().width; // the text starts at the left
    EXPECT_GT(left("GameMain/Top/Card/Icon"), right("GameMain/Top/WarpBtn"));
    EXPECT_LT(ofRight, left("GameMain/Top/MemoBtn")) << "\"/ 11\" clear of the Memo button";
    // The count is lettered as "/ 11" is and ends before it, by at least a space, however many cards.
    const std::string count = "GameMain/Top/Card/Count";
    auto* number = Component<kel::UiText>(count);
    EXPECT_EQ(number->Settings().fontSize, Component<kel::UiText>(of)->Settings().fontSize);
    EXPECT_TRUE(number->GetColor() == Component<kel::UiText>(of)->GetColor());
    for (const int cards : {0, 1, 10, 11}) {
        // Cards can only be added here, so the counts in the list have to rise.
        while (Scene()->GetCardNum() < cards) {
            Scene()->AddCardNum();
        }
        EXPECT_EQ(number->GetText(), std::to_string(cards));
        const float width = number->LayOut().width; // right-aligned: the text ends at the box's right
        // The text is right-aligned, so its left end is the box's right edge less the width of the
        // text. The widest counts, 10 and 11, come closest to the icon.
        EXPECT_GT(right(count) - width, right("GameMain/Top/Card/Icon")) << cards << " cards";
        EXPECT_GE(left(of) - right(count), 4.0f) << cards << " cards";
    }
}

TEST_F(PlaySceneTest, TheWarpListShowsADarkViewDarkUntilItsBallLightsIt) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001}));
    const std::pair<const char*, FLAG_ID> views[] = {{"Warp011", FLAG_ID_BG023_SET_ITEM1},
                                                                 {"Warp030", FLAG_ID_BG023_SET_ITEM2},
                                                                 {"Warp043", FLAG_ID_BG023_SET_ITEM3}};
    const auto dark = [&](const char* view) { return Shown(std::string("Warp/Panel/Scroll/Content/Group0/") + view + "/Shade"); };
    Scene()->OnWarpButton();
    runner->RunFrames(1);
    for (const auto& [view, ball] : views) {
        EXPECT_TRUE(dark(view)) << view;
    }
    // Node returns null here, so the entrance has no shade at all; for the other views a shade
    // exists and is switched off.
    EXPECT_FALSE(Node("Warp/Panel/Scroll/Content/Group0/Warp001/Shade")) << "the entrance is never dark";
    for (const auto& [view, ball] : views) {
        // The flags are set one at a time with the list still open, so each shade has to follow
        // its own ball within a frame, without the list being opened again.
        GlobalData::SetFlag(ball);
        runner->RunFrames(1);
        EXPECT_FALSE(dark(view)) << view << " once its ball is on the altar";
    }
}

TEST_F(PlaySceneTest, AWarpButtonWarpsUnlessTheListWasDraggedFortyUnits) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001})); // no help page over the list
    Scene()->OnWarpButton();
    EXPECT_TRUE(Shown("Warp"));
    EXPECT_FLOAT_EQ(Node("Warp/Panel/Scroll/Content")->Size().y, 340.0f);
    const std::string button = "Warp/Panel/Scroll/Content/Group0/Warp043";
    // World positions are measured from the middle of the screen and taps from its corner, hence
    // the 270 and 480 that are added. It is a function because dragging the list moves the button.
    const auto centre = [&] { return Node(button)->WorldPosition() + kel::Vec2{270.0f, 480.0f}; };
    // Presses, moves 12 units (past the engine's drag threshold, so the drag begins there), then
    // `further` units more, and releases at `release`.
    const auto dragAndRelease = [&](float further, bool releaseOverButton) {
        const kel::Vec2 start = centre();
        runner->Press(start);
        runner->RunFrames(1);
        runner->Move(start + kel::Vec2{0.0f, 12.0f});
        runner->RunFrames(1);
        runner->Move(start + kel::Vec2{0.0f, 12.0f + further});
        runner->RunFrames(1);
        // `centre()` is asked again at the release, since the list may have carried the button
        // along. That way the release is over the button wherever it is now.
        runner->Release(releaseOverButton ? centre() : start + kel::Vec2{0.0f, 12.0f + further});
        runner->RunFrames(2);
    };
    // The finger ends 51 units from where it was pressed, but the first 12 only start the drag, so
    // 39 count and the button still warps.
    dragAndRelease(39.0f, false);
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 43) << "39 units from where the drag began is still a tap";
    EXPECT_FALSE(Shown("Warp"));

    Scene()->OnWarpButton();
    runner->RunFrames(2);
    // Back to room 1, so that a warp to room 43 by the next drag would show. Without this the room
    // would be 43 either way.
    Scene()->ChangeBG(1);
    dragAndRelease(40.0f, true);
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 1) << "after 40 units the release does not warp, even over the button";
    EXPECT_TRUE(Shown("Warp"));
}

} // namespace
