// The rooms' tables as a player meets them: ways and what blocks them, items placed, what the rooms
// show, the locks, the drawer chests and the ending of the first night.
#include "frame/PurposeWindow.h"
#include "game/PlayScene.h"
#include "game/ItemList.h"
#include "game/rooms/QuizData.h"
#include "game/rooms/BG050.h"
#include "game/rooms/ChestRoom.h"
#include "game/rooms/LockRoom.h"
#include "script/KelScript.h"

#include "engine/AnimController.h"
#include "engine/Reflection.h"
#include "engine/UiText.h"

#include "engine/RichText.h"
#include "support/Glossary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

using F = FLAG_ID;

// The stories met on the way in are seen, so that no room change starts one.
SaveData Seen() {
    // Stories 004 and 006 are left out on purpose: their flags open ways and locks in the tables
    // below, so a case that needs one names it itself.
    return test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_SCRIPT_002, FLAG_ID_SCRIPT_003,
                           FLAG_ID_SCRIPT_005});
}

// The play scene is entered once per test, and Start then moves that same scene from case to case.
// Whatever lives in the scene and not in the save record, such as a lock's wheels or the count of
// cards, carries over from one Start to the next.
struct RoomRulesTest : test::PlaySceneTest {
    void SetUp() override { Enter(Seen()); }

    // A fresh game at `room` with the seen stories and `flags`.
    void Start(int room, const std::vector<F>& flags) {
        // Replaces the whole record, so the flags of an earlier case are gone. The flags go in
        // before ChangeBG, because the room is drawn from them when it is entered.
        GlobalData::SetSaveData(Seen());
        for (const F flag : flags) {
            GlobalData::SetFlag(flag);
        }
        Scene()->ChangeBG(room);
        // The entry's own sounds and info text are cleared last, so that Playing and Info report
        // what the next tap caused.
        SilenceEffects();
        Scene()->SetInfoText(0, 0.0f);
    }
    // Calls the room's handler directly instead of tapping the screen, so a node lying over the
    // spot does not stop it. Tests that need a player's real tap use runner->Tap.
    void TapSpot(int spot) { kel::InvokeHandler(Quiz().GetBG()->Node(), "OnClick", spot); }
    // The bar is clicked by position, so the item is added first and then looked up: its index is
    // right even when other items are held.
    void Select(ITEM_ID item) {
        Scene()->SetItemList(item);
        const auto& held = Scene()->Items()->Items();
        Scene()->Items()->OnListClick(static_cast<int>(std::find(held.begin(), held.end(), item) - held.begin()));
    }
    QuizData& Quiz() { return *Scene()->Quiz(); }
    std::string Info() { return Component<kel::UiText>("GameMain/Info/Text")->GetText(); }
    static std::string InfoText(int no) { return GlobalData::GetStringData("ST_INFO_" + std::to_string(no)); }
    // The number must be that of a LockRoom, since the result of the cast is dereferenced. The
    // room need not be the one shown: a lock's values can be read from elsewhere.
    LockRoom& Lock(int no) { return *dynamic_cast<LockRoom*>(Quiz().GetRoom(no)); }
    // Runs frames until input is free again (a sequence, a lock opening, a drawer opening).
    bool RunUntilFree() {
        // Both conditions are needed for a tap to count again: input can be blocked with no item
        // sequence running, as before a drawer that opens by itself. False means that 200 frames
        // were not enough.
        return runner->RunUntil([&] { return !Shown("GameMain/ClickNG") && !Quiz().GetBG()->IsUseItemRunning(); }, 200);
    }
};

// A case whose reached equals its room is a closed way. It may still show an info text, and that
// alone is enough for the OK sound.
struct WayCase {
    int room;
    int spot;
    std::vector<F> flags;
    int reached;     // the room shown after the tap
    int info;        // the info text shown, 0 for none
};

// Taps each case's hotspot with its flags: the room reached, the info text, and the OK sound only
// when something happened.
template <std::size_t N> void CheckWays(RoomRulesTest& test, const WayCase (&cases)[N]) {
    for (const WayCase& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room) + " spot " + std::to_string(c.spot));
        test.Start(c.room, c.flags);
        test.TapSpot(c.spot);
        EXPECT_EQ(test.Quiz().GetBgNo(), c.reached);
        // With info 0 the text must be empty, which holds for a silent tap because Start has
        // cleared it.
        EXPECT_EQ(test.Info(), c.info ? RoomRulesTest::InfoText(c.info) : std::string());
        // Room 11 without flags stays in 11 but shows text 102, so the sound is due; room 17
        // without flags does neither and must be silent.
        EXPECT_EQ(test.Playing("se_ok"), c.reached != c.room || c.info != 0) << "a closed way is silent";
    }
}

TEST_F(RoomRulesTest, WaysLeadOnOrAreClosedWithoutASound) {
    // Cases of one spot come in groups that differ by a flag. Room 1 is closed by
    // FLAG_ID_BG061_CLEAR on the first night; with FLAG_ID_CLEAR that flag no longer matters and
    // FLAG_ID_BG070_CLEAR closes it. Room 11 needs the first ball placed and closes once locks 60,
    // 61 and 62 are all solved: with two of them it still leads to 12.
    const WayCase cases[] = {
        {1, 0, {}, 2, 0},
        {1, 0, {FLAG_ID_BG061_CLEAR}, 1, 0},
        {1, 0, {FLAG_ID_CLEAR, FLAG_ID_BG061_CLEAR}, 2, 0},
        {1, 0, {FLAG_ID_CLEAR, FLAG_ID_BG070_CLEAR}, 1, 0},
        {2, 0, {FLAG_ID_CLEAR}, 5, 0},
        {11, 0, {}, 11, 102},
        {11, 0, {FLAG_ID_BG023_SET_ITEM1}, 12, 0},
        {11, 0, {FLAG_ID_BG023_SET_ITEM1, FLAG_ID_BG060_CLEAR, FLAG_ID_BG061_CLEAR}, 12, 0},
        {11, 0, {FLAG_ID_BG023_SET_ITEM1, FLAG_ID_BG060_CLEAR, FLAG_ID_BG061_CLEAR,
                 FLAG_ID_BG062_CLEAR}, 11, 0},
        {17, 0, {}, 17, 0},
        {17, 0, {FLAG_ID_CLEAR}, 18, 0},
        {21, 0, {FLAG_ID_BG028_ITEM_LEFT_UP, FLAG_ID_BG028_ITEM_RIGHT_UP, FLAG_ID_BG028_ITEM_UP,
                 FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_DOWN}, 21, 0},
        {23, 7, {}, 63, 0},
        {23, 7, {FLAG_ID_CLEAR}, 23, 0},
        {30, 2, {}, 30, 102},
        {30, 2, {FLAG_ID_BG023_SET_ITEM2}, 41, 0},
        {33, 0, {}, 33, 105},
        {33, 0, {FLAG_ID_SCRIPT_004}, 35, 0},
        {33, 0, {FLAG_ID_SCRIPT_004, FLAG_ID_BG058_CLEAR}, 33, 0},
        {41, 0, {}, 41, 106},
        {41, 1, {FLAG_ID_BG041_SET_ITEM1}, 41, 107},
        {41, 2, {FLAG_ID_BG041_SET_ITEM1, FLAG_ID_BG041_SET_ITEM2}, 42, 0},
        {49, 1, {}, 49, 101},
        {49, 3, {}, 49, 101}, // the oven's mouth
        {49, 1, {FLAG_ID_SCRIPT_006}, 77, 0},
        {50, 0, {}, 50, 109},
    };
    CheckWays(*this, cases);
}

TEST_F(RoomRulesTest, OnTheSecondNightWaysLeadToItsRoomsAndFirstNightOnlyOnesDoNothing) {
    constexpr F CLEAR = FLAG_ID_CLEAR;
    // Nearly every case has CLEAR, the flag of the second night; room 31 spot 2 is also tried
    // without it and stays closed. A second flag beside it shows a way shutting, as room 12 spot 1
    // leads to 15 until lock 74 is solved.
    const WayCase cases[] = {
        {12, 1, {CLEAR}, 15, 0},
        {12, 1, {CLEAR, FLAG_ID_BG074_CLEAR}, 12, 0},
        {21, 1, {CLEAR, FLAG_ID_BG051_ITEM}, 21, 0},
        {23, 4, {CLEAR}, 51, 0},
        {23, 6, {CLEAR, FLAG_ID_BG051_ITEM}, 23, 0},
        {28, 0, {CLEAR}, 28, 0}, // the ball drawers have nothing on the second night
        {28, 1, {CLEAR}, 28, 0},
        {28, 2, {CLEAR}, 68, 0},
        {29, 4, {CLEAR}, 74, 0},
        {30, 2, {CLEAR, FLAG_ID_BG023_SET_ITEM2, FLAG_ID_BG042_ITEM}, 30, 0},
        {31, 2, {}, 31, 0},
        {31, 2, {CLEAR}, 37, 0},
        {32, 0, {CLEAR}, 32, 0},
        {32, 1, {CLEAR}, 75, 0},
        {32, 2, {CLEAR}, 32, 0},
        {32, 3, {CLEAR}, 32, 0},
        {38, 1, {CLEAR}, 40, 0},
        {44, 0, {CLEAR}, 46, 0},
        {47, 1, {CLEAR, FLAG_ID_BG067_CLEAR}, 48, 0},
    };
    CheckWays(*this, cases);
}

TEST_F(RoomRulesTest, APlacedItemRunsItsSequenceSetsItsFlagAndResetsItsLockAtTheEnd) {
    // Lock 53 gets a wheel off zero beforehand, or its reset could not be seen. The value outlives
    // the change to room 4, since it is kept in the lock and not in the record.
    Start(53, {});
    TapSpot(0);
    ASSERT_EQ(Lock(53).Values()[0], 1);
    Start(4, {});
    Select(ITEM_ID_OMEN1);
    TapSpot(0);
    EXPECT_TRUE(Shown("GameMain/ClickNG")) << "input waits for the sequence";
    EXPECT_EQ(Lock(53).Values()[0], 1) << "reset at the end, not at the tap";
    // The sequence has to end before the flag, the wheels and the bar are looked at: the reset of
    // the lock belongs to the end.
    ASSERT_TRUE(RunUntilFree());
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG004_SET_ITEM1));
    EXPECT_EQ(Lock(53).Values()[0], 0);
    EXPECT_EQ(Scene()->Items()->Items(), std::vector<int>{}) << "the mask has left the bar";
    EXPECT_TRUE(Shown("GameMain/Rooms/BG004/omen1"));

    Start(10, {});
    Select(ITEM_ID_EGG);
    TapSpot(0);
    ASSERT_TRUE(RunUntilFree());
    EXPECT_TRUE(Shown("GameMain/Rooms/BG010/okonomi"));
    EXPECT_TRUE(Shown("GameMain/Rooms/BG010/egg")) << "its shell";
    EXPECT_FALSE(Shown("GameMain/Rooms/BG010/wholeEgg")) << "cracked into the batter";

    // Start has dropped the mask's flag, so the rack is empty again and refuses the egg because it
    // is the wrong item, not because it is full.
    Start(4, {});
    Select(ITEM_ID_EGG);
    TapSpot(0);
    EXPECT_EQ(Info(), InfoText(100)) << "the wrong item";
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_BG004_SET_ITEM1));
    // The refused egg is still in the bar. It is taken out so that the next tap is made with
    // nothing to place; that tap gives the same text 100.
    Scene()->UnsetItemList(ITEM_ID_EGG);
    Start(4, {});
    TapSpot(0);
    EXPECT_EQ(Info(), InfoText(100)) << "no item";

    // With both flags set there is no text either: a full rack is a closed way, unlike a refused
    // item.
    Start(4, {FLAG_ID_BG004_SET_ITEM1, FLAG_ID_BG004_SET_ITEM2});
    TapSpot(0);
    EXPECT_TRUE(Info().empty()) << "both masks hang: the rack takes nothing more";
    EXPECT_FALSE(Playing("se_ok"));
}

TEST_F(RoomRulesTest, ABallOnTheAltarResetsItsLocksAtTheTapAndPlaysTheClearSound) {
    // The ball's flag is set so that the lock takes the tap and its first wheel leaves 0. The
    // following Start in room 23 drops the flag, which leaves the altar's place free for the ball.
    Start(60, {FLAG_ID_BG023_SET_ITEM1});
    TapSpot(0);
    Start(23, {});
    Select(ITEM_ID_BALL1);
    TapSpot(5);
    // Read before any frame has run, so only the tap itself can have reset the wheel. The mask
    // rack above differs: its lock is reset when the sequence ends.
    EXPECT_EQ(Lock(60).Values()[0], 0) << "reset at once";
    EXPECT_TRUE(Playing("se_clear"));
    ASSERT_TRUE(RunUntilFree());
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG023_SET_ITEM1));
    EXPECT_TRUE(Shown("GameMain/Rooms/BG023/tama0"));
}

// The sound is listed apart from the animation because the story's effect causes both, and each is
// checked on its own.
struct StoryRoomCase {
    int room;
    int spot;
    std::vector<F> flags; // what the room needs before it takes the item
    ITEM_ID item;
    const char* sound;    // the story effect's sound
};

TEST_F(RoomRulesTest, ThePlayedStoriesOfTheSauceStallAndTheOvenSetTheirRoomGoingWhileTheyRun) {
    const StoryRoomCase cases[] = {
        {33, 0, {FLAG_ID_BG029_ITEM_CENTER, FLAG_ID_BG032_ITEM_LEFT_DOWN}, ITEM_ID_SOURCE_SOLT, "se_sharara"},
        {49, 3, {}, ITEM_ID_KONA, "se_fire"}, // flour into the oven's mouth (the trays take it too)
    };
    auto& script = *Component<KelScript>("StoryLayer/Story");
    for (const StoryRoomCase& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        Start(c.room, c.flags);
        // The story has to be played and not skipped, as the effect lies between its pages.
        GlobalData::SetScriptSkipFlag(false);
        Select(c.item);
        TapSpot(c.spot);
        // Fetched after Start, since it belongs to the room now shown. It must not be in Start
        // yet, or the wait below would end at once and prove nothing.
        const kel::AnimController& room = *Quiz().GetBG()->Node().GetComponent<kel::AnimController>();
        ASSERT_FALSE(room.CurrentState(0).IsName("Start"));
        bool heard = false;
        int frame = 0;
        ASSERT_TRUE(runner->RunUntil([&] {
            // Gathered frame by frame, as the sound may begin and end before the animation's state
            // changes.
            heard = heard || Playing(c.sound);
            if (room.CurrentState(0).IsName("Start")) {
                return true;
            }
            if (++frame % 40 == 0) {
                script.TouchFunc(); // a reader's pace through the pages before the effect
            }
            return false;
        }, 600)) << "the story's effect starts the room's animation";
        EXPECT_TRUE(heard);
        // Were the animation started by the end of the story, the phase would have moved on by
        // now.
        EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_SCRIPT_RUN_PHASE) << "at its moment in the story, not after it";
        // A touch in every frame hurries through the remaining pages. The scene has to be back in
        // its waiting phase before the next case enters a room and taps.
        ASSERT_TRUE(runner->RunUntil([&] {
            script.TouchFunc();
            return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE;
        }, 900));
    }
}

TEST_F(RoomRulesTest, TheCardsOfTheOkonomiyakiStallAndTheGalleryAreTakenOnTheSecondNight) {
    // First night: the tap changes nothing. The room is then entered again with FLAG_ID_CLEAR,
    // since what it shows is settled on entry.
    Start(9, {});
    TapSpot(1);
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_BG009_ITEM)) << "no card on the first night";
    Start(9, {FLAG_ID_CLEAR});
    ASSERT_TRUE(Shown("GameMain/Rooms/BG009/card"));
    TapSpot(1);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG009_ITEM));
    EXPECT_FALSE(Shown("GameMain/Rooms/BG009/card"));
    EXPECT_EQ(Scene()->GetCardNum(), 1);
    EXPECT_EQ(Scene()->GetDetailWindowItemId(), ITEM_ID_CARD) << "the close-up on the card";
    // The sound of taking the card could still be playing, and would be mistaken for one of the
    // second tap.
    SilenceEffects();
    TapSpot(1);
    EXPECT_EQ(Scene()->GetCardNum(), 1) << "taken once";
    EXPECT_FALSE(Playing("se_ok")) << "the spot does nothing any more";

    // The gallery: the cannon first (its blast), then the card it knocked down.
    Start(42, {FLAG_ID_CLEAR});
    TapSpot(0);
    // Empty-handed, the tap gives a hint; with the cannon selected the same spot runs the item
    // sequence.
    EXPECT_EQ(Info(), InfoText(108));
    Select(ITEM_ID_TAIHOU);
    TapSpot(0);
    EXPECT_TRUE(Playing("se_bomb"));
    ASSERT_TRUE(RunUntilFree());
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG042_SET_ITEM));
    // Entered afresh with the placed cannon's flag, so the card must be there from the flags
    // alone, without the blast having been watched in this visit.
    Start(42, {FLAG_ID_CLEAR, FLAG_ID_BG042_SET_ITEM});
    ASSERT_TRUE(Shown("GameMain/Rooms/BG042/card"));
    TapSpot(0);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG042_ITEM));
    // The stall's card is still counted although Start has replaced the flags: the number of cards
    // is not part of what Start resets.
    EXPECT_EQ(Scene()->GetCardNum(), 2);
}

TEST_F(RoomRulesTest, TheCannonsCardCanBeTakenTheMomentItLands) {
    Start(42, {FLAG_ID_CLEAR});
    Select(ITEM_ID_TAIHOU);
    TapSpot(0);
    // The card falls on layer 1 of the controller, so its state is read apart from layer 0.
    const kel::AnimController& room = *Quiz().GetBG()->Node().GetComponent<kel::AnimController>();
    int frame = 0;
    int landed = -1; // the frame the card's fall ended
    int free = -1;   // the first frame a tap is taken again
    bool falling = false;
    ASSERT_TRUE(runner->RunUntil([&] {
        ++frame;
        // Remembers that the fall has begun. Without it the frames before the fall, which are not
        // in Fall either, would be taken for the landing.
        falling = falling || room.CurrentState(1).IsName("Fall");
        if (landed < 0 && falling && !room.CurrentState(1).IsName("Fall")) {
            landed = frame;
        }
        // Landing and freed input are each noted at their first frame only, and the wait goes on
        // until both are known, whichever comes first.
        if (free < 0 && !Shown("GameMain/ClickNG") && !Quiz().GetBG()->IsUseItemRunning()) {
            free = frame;
        }
        return landed >= 0 && free >= 0;
    }, 200));
    // The sequence sees its animation end a frame late and then waits just over half a second.
    EXPECT_GE(free, landed) << "the card is down before the tap is taken";
    // The bound works both ways with the check above: input may not come back before the landing,
    // nor more than two frames after it, or a player's tap on the visible card would be lost.
    EXPECT_LE(free - landed, 2) << "landed at frame " << landed << ", free at frame " << free;
    // A real tap through the screen, unlike TapSpot, so it would miss if something still covered
    // the spot.
    runner->Tap("GameMain/Rooms/BG042/Spot0");
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG042_ITEM)) << "the first tap takes it";
}

TEST_F(RoomRulesTest, TheDrumLockHasItsDrumsWhereTheStageHasThem) {
    const auto x = [&](const char* path) { return Node(path)->WorldPosition().x; };
    // The order on the stage is asserted first, as the reference: the lock's buttons are compared
    // with it, not with a fixed position. The solution of lock 68 is given in button numbers, so
    // swapped buttons would make the clue misleading.
    Start(6, {FLAG_ID_CLEAR});
    ASSERT_LT(x("GameMain/Rooms/BG006/bigDrum"), x("GameMain/Rooms/BG006/smallDrum"));
    Start(68, {FLAG_ID_CLEAR});
    EXPECT_LT(x("GameMain/Rooms/BG068/Spot1"), x("GameMain/Rooms/BG068/Spot0")) << "button 1, the big drum, on the left";
}

TEST_F(RoomRulesTest, TheCupGameHidesTheCardUnderTheCupTheFoxLooksAtAndMovesItOnAWrongGuess) {
    // Handed out from the front: cup 2 first, cup 0 after the wrong guess. The list must cover
    // every draw the test causes, since front() on an empty vector is undefined.
    std::vector<int> draws{2, 0}; // the cups the fox looks at, one draw after another
    BG050::SetRandomSource([&](int count) {
        EXPECT_EQ(count, 3);
        const int cup = draws.front();
        draws.erase(draws.begin());
        return cup;
    });
    Start(50, {FLAG_ID_CLEAR});
    EXPECT_TRUE(Shown("GameMain/Rooms/BG050/randomJin2"));
    EXPECT_FALSE(Shown("GameMain/Rooms/BG050/randomJin0"));
    EXPECT_FALSE(Shown("GameMain/Rooms/BG050/jin"));

    Start(51, {FLAG_ID_CLEAR});
    // The card is under cup 2, so cup 1 is wrong and disappears. Cup 0 is where the next draw puts
    // the card, yet a tap on it now must do nothing.
    TapSpot(1);
    EXPECT_TRUE(Playing("se_ng")) << "a wrong cup";
    EXPECT_FALSE(Shown("GameMain/Rooms/BG051/tama1"));
    TapSpot(0);
    EXPECT_FALSE(Shown("GameMain/Rooms/BG051/card0")) << "taps are ignored until the room is entered again";
    Start(50, {FLAG_ID_CLEAR});
    EXPECT_TRUE(Shown("GameMain/Rooms/BG050/randomJin0")) << "the fox looks at the new cup";

    Start(51, {FLAG_ID_CLEAR});
    EXPECT_TRUE(Shown("GameMain/Rooms/BG051/tama1")) << "every cup is back";
    // The right cup takes two taps: the first reveals the card, the second takes it, sets the flag
    // and raises the count.
    TapSpot(0);
    EXPECT_TRUE(Shown("GameMain/Rooms/BG051/card0"));
    EXPECT_TRUE(Playing("se_clear"));
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_BG051_ITEM)) << "shown, not yet taken";
    TapSpot(0);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG051_ITEM));
    EXPECT_EQ(Scene()->GetCardNum(), 1);
    EXPECT_FALSE(Shown("GameMain/Rooms/BG051/card0"));
    Start(50, {FLAG_ID_CLEAR, FLAG_ID_BG051_ITEM});
    EXPECT_FALSE(Shown("GameMain/Rooms/BG050/randomJin0")) << "no cup once the card is won";
    // The source holds a reference to the local draws and is not tied to this test, so it has to
    // be removed before they go. The test uses EXPECTs alone, so a failed check still gets here.
    BG050::SetRandomSource(nullptr);
}

// The cup is the platform's draw, which a replay seeds as its recording did.
TEST_F(RoomRulesTest, TheSameSeedGivesTheSameWinningCup) {
    // No source of its own is set in this test, so the draw comes from the platform. The room is
    // asked directly and need not be shown.
    BG050& shrine = *dynamic_cast<BG050*>(Quiz().GetRoom(50));
    std::set<int> cups;
    for (std::uint32_t seed = 0; seed < 12; ++seed) {
        runner->Platform().SeedRandom(seed);
        shrine.ResetNo();
        const int cup = shrine.GetNo();
        // The first draw has moved the generator on; the seed is set again so that the second
        // starts from the same state.
        runner->Platform().SeedRandom(seed);
        shrine.ResetNo();
        EXPECT_EQ(shrine.GetNo(), cup) << "seed " << seed;
        cups.insert(cup);
    }
    // Guards against a draw that ignores its seed: a constant cup would pass the comparison above
    // for each seed.
    EXPECT_EQ(cups.size(), 3u) << "the seeds reach every cup";
}

TEST_F(RoomRulesTest, TheBirdMovesOnAtEveryTapAndTheBackRoomAndThePerchFollowIt) {
    Start(33, {FLAG_ID_CLEAR});
    // Collects the visible nodes of a numbered row, so a comparison with a single number also says
    // that no other one shows. The path holds a fixed 0 before the number, so it suits rooms of
    // two digits.
    const auto shownAt = [&](int room, const std::string& prefix, int count) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            if (Shown("GameMain/Rooms/BG0" + std::to_string(room) + "/" + prefix + std::to_string(i))) {
                shown.push_back(i);
            }
        }
        return shown;
    };
    // Six rounds for five positions: the last one has to find the bird back at 0. The position
    // outlives each Start, so it is not one of the flags.
    for (int position = 0; position < 6; ++position) {
        SCOPED_TRACE("position " + std::to_string(position % 5));
        Start(33, {FLAG_ID_CLEAR});
        EXPECT_EQ(shownAt(33, "tori", 5), std::vector<int>{position % 5});
        Start(31, {FLAG_ID_CLEAR});
        EXPECT_EQ(shownAt(31, "moji", 5), std::vector<int>{position % 5});
        EXPECT_EQ(shownAt(31, "tori", 5), std::vector<int>{position % 5});
        Start(37, {FLAG_ID_CLEAR});
        // The perch has no picture for position 0 and is one behind after that: position 3 shows
        // img2.
        EXPECT_EQ(shownAt(37, "img", 4), position % 5 == 0 ? std::vector<int>{} : std::vector<int>{position % 5 - 1});
        // Back to the bird's own room, since a tap goes to the room that is shown. That tap sets
        // the position of the next round.
        Start(33, {FLAG_ID_CLEAR});
        TapSpot(0);
        EXPECT_TRUE(Playing("se_tori"));
        EXPECT_FALSE(Playing("se_ok")) << "the bird's own sound only";
    }
}

TEST_F(RoomRulesTest, ACakeShowsItsCandlesOnTheSecondNightWithoutASave) {
    Start(48, {});
    TapSpot(1);
    EXPECT_FALSE(Shown("GameMain/ClickNG")) << "the first night's cakes take no taps";
    Start(48, {FLAG_ID_CLEAR});
    for (int cake = 0; cake < 3; ++cake) {
        TapSpot(cake);
        EXPECT_TRUE(Shown("GameMain/ClickNG"));
        // Each cake has its own state, Start1 to Start3 for spots 0 to 2. The state is waited for
        // because it is not reached within the tap itself.
        ASSERT_TRUE(runner->RunUntil([&] {
            return Quiz().GetBG()->Node().GetComponent<kel::AnimController>()->CurrentState(0).IsName(
                "Start" + std::to_string(cake + 1));
        }, 60)) << "cake " << cake;
        ASSERT_TRUE(RunUntilFree());
    }
    // Start sets FLAG_ID_CLEAR in memory and writes nothing. Had one of the sequences saved, the
    // record read back here would hold it.
    EXPECT_FALSE(HasFlag(SavedRecord(), FLAG_ID_CLEAR)) << "nothing saved since the first night";
}

struct DrumCase {
    std::vector<F> flags;
    bool playing;
};

TEST_F(RoomRulesTest, TheDrummerPlaysOnTheSecondNightUntilItsLockIsSolved) {
    const DrumCase cases[] = {
        {{}, false},
        {{FLAG_ID_CLEAR}, true},
        {{FLAG_ID_CLEAR, FLAG_ID_BG068_CLEAR}, false},
    };
    for (const DrumCase& c : cases) {
        // The number of flags, 0, 1 or 2, tells the three cases apart.
        SCOPED_TRACE(c.flags.size());
        Start(6, c.flags);
        // Lets the entered room have a frame before its animation parameter is read.
        runner->RunFrames(1);
        EXPECT_EQ(Quiz().GetBG()->Node().GetComponent<kel::AnimController>()->GetBool("Start"), c.playing);
    }
}

TEST_F(RoomRulesTest, TheCannonDrawerOfTheSecondNightOpensWithoutALockAndGivesTheCannon) {
    Start(29, {FLAG_ID_CLEAR});
    auto& chest = *dynamic_cast<ChestRoom*>(Quiz().GetBG());
    // On the first tap the drawer opens in place; on the second it gives the cannon. Spot 0 of the
    // same chest is the contrast, since its lock is still unsolved and the tap leads to room 71.
    TapSpot(2);
    EXPECT_EQ(Quiz().GetBgNo(), 29) << "no lock in front of it";
    EXPECT_TRUE(chest.IsDrawerOpen(2));
    TapSpot(2);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG029_ITEM_UP2));
    EXPECT_EQ(Scene()->Items()->Items(), std::vector<int>{ITEM_ID_TAIHOU});
    TapSpot(0);
    EXPECT_EQ(Quiz().GetBgNo(), 71) << "a locked drawer of the second night leads to its lock";
}

TEST_F(RoomRulesTest, TheShrineOffersTheEndingAgainOnTheSecondNight) {
    // The refusal comes first because it leaves the play scene as it was, while yes starts the
    // ending story and could not be followed by another case.
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        Start(50, {FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001});
        TapSpot(0);
        const std::string buttons = "HostCanvas/PurposeWindow/Button2Node/Button2_";
        EXPECT_EQ(Component<kel::UiText>("HostCanvas/PurposeWindow/Window/WindowText")->GetText(),
                  GlobalData::GetStringData("ST_GAME003"));
        // The buttons are tapped through the screen, so the window gets time to open first.
        runner->RunFrames(30); // the window opens
        ASSERT_TRUE(runner->Tap(buttons + (yes ? "0" : "1")));
        const auto& window = *Component<PurposeWindow>("HostCanvas/PurposeWindow");
        // The answer stays at -1 until the window has one to report; button 0 is yes and button 1
        // is no.
        ASSERT_TRUE(runner->RunUntil([&] { return window.GetWindowSelectButton() != -1; }, 120)) << "the window closes";
        EXPECT_EQ(window.GetWindowSelectButton(), yes ? 0 : 1);
        runner->RunFrames(2);
        EXPECT_EQ(Scene()->ScriptNo() == 7, yes) << "the ending story plays only on yes";
    }
}

TEST_F(RoomRulesTest, TheGallerysAnimationEventsPlayItsSounds) {
    const std::pair<const char*, const char*> events[] = {{"PoyonSe", "se_poyon"}, {"PakuSe", "se_paku"}, {"BombSe", "se_bomb"}};
    for (const auto& [handler, sound] : events) {
        Start(42, {});
        // Called the way an animation event would call it, by the handler's name. Start has
        // silenced the effects, so each sound belongs to its own event.
        kel::InvokeHandler(Quiz().GetBG()->Node(), handler, 0);
        EXPECT_TRUE(Playing(sound)) << handler;
    }
}

struct ShowCase {
    int room;
    const char* node;
    std::vector<F> flags;
    bool shown;
};

TEST_F(RoomRulesTest, TheFlagsSayWhatARoomShows) {
    // Most nodes come in pairs of cases that differ by one flag, so each flag is seen to make the
    // difference. In room 21 the picture q0 goes for two separate reasons: lock 53 solved, or the
    // second night.
    const ShowCase cases[] = {
        {1, "omen1", {}, false},
        {1, "omen1", {FLAG_ID_BG004_SET_ITEM1}, true},
        {7, "water", {}, false},
        {7, "water", {FLAG_ID_CLEAR}, true},
        {9, "card", {FLAG_ID_CLEAR}, true},
        {9, "card", {FLAG_ID_CLEAR, FLAG_ID_BG009_ITEM}, false},
        {11, "kage", {}, true},
        {11, "kage", {FLAG_ID_BG023_SET_ITEM1}, false},
        {21, "q0", {}, true},
        {21, "q0", {FLAG_ID_BG053_CLEAR}, false},
        {21, "q2", {FLAG_ID_CLEAR}, true},
        {21, "q0", {FLAG_ID_CLEAR}, false},
        {28, "q4", {}, true},
        {28, "q4", {FLAG_ID_BG057_CLEAR}, false},
        {31, "img1", {FLAG_ID_SCRIPT_004}, true},
        {31, "img2", {FLAG_ID_SCRIPT_004}, false},
        {38, "ringo", {}, true},
        {38, "ringo", {FLAG_ID_CLEAR}, false},
        // The second night's looks.
        {12, "koori", {}, false},
        {12, "koori", {FLAG_ID_CLEAR}, true},
        {17, "tako", {FLAG_ID_CLEAR}, true},
        {23, "clear", {FLAG_ID_CLEAR}, true},
        {31, "clearImg", {FLAG_ID_CLEAR}, true},
        {31, "q1", {FLAG_ID_CLEAR}, true},
        {31, "q0", {FLAG_ID_CLEAR}, false},
        {33, "clearImg", {FLAG_ID_CLEAR}, true},
        {41, "kanban", {FLAG_ID_CLEAR}, true},
        {41, "nashi", {FLAG_ID_CLEAR, FLAG_ID_BG042_SET_ITEM}, true},
        {42, "kanban", {FLAG_ID_CLEAR}, true},
        {43, "jin", {FLAG_ID_CLEAR}, false},
        {48, "jars", {}, true},
        {48, "jars", {FLAG_ID_CLEAR}, false}, // lock 75's cakes without lock 67's jars
        {50, "jin", {FLAG_ID_CLEAR}, false},
        {50, "fox", {FLAG_ID_CLEAR}, false}, // looking at a cup instead
        {50, "fox", {FLAG_ID_CLEAR, FLAG_ID_BG051_ITEM}, true},
        {43, "jin", {}, true},
    };
    for (const ShowCase& c : cases) {
        Start(c.room, c.flags);
        char path[64];
        // Room nodes have numbers of three digits: room 7 is looked up under BG007.
        std::snprintf(path, sizeof path, "GameMain/Rooms/BG%03d/%s", c.room, c.node);
        EXPECT_EQ(Shown(path), c.shown) << path;
    }
}

struct LockCase {
    int room;
    std::vector<int> taps; // wheel or button numbers, in order
    std::vector<F> gate;
    bool opens;
};

// Taps that turn every wheel from 0 to the solution's values.
std::vector<int> WheelTaps(const std::vector<int>& solution) {
    std::vector<int> taps;
    // A wheel whose value is 0 gets no taps. For {0, 3, 2, 1} the list is 1 1 1 2 2 3. This is
    // right only for wheels that stand at 0, so callers reset the lock or use it untouched.
    for (std::size_t wheel = 0; wheel < solution.size(); ++wheel) {
        taps.insert(taps.end(), static_cast<std::size_t>(solution[wheel]), static_cast<int>(wheel));
    }
    return taps;
}

TEST_F(RoomRulesTest, EveryLockOpensOnItsSolutionOnlyAndOnlyBehindItsGate) {
    // For a sequence lock the solution is the order of the buttons, otherwise the value of each
    // wheel. The gate lists the flags without which the solution does nothing, sets is the flag
    // that opening sets, and returns is the room shown afterwards.
    struct Row {
        int room;
        std::vector<int> solution;
        bool sequence;
        std::vector<F> gate;
        F sets;
        int returns;
    };
    const Row rows[] = {
        {52, {1, 2, 3, 5, 6}, false, {FLAG_ID_BG020_SET_ITEM}, FLAG_ID_BG052_CLEAR, 19},
        {53, {0, 1, 1, 0}, false, {FLAG_ID_BG004_SET_ITEM1, FLAG_ID_BG004_SET_ITEM2}, FLAG_ID_BG053_CLEAR, 28},
        {54, {1, 3, 2, 1, 3, 0}, true, {FLAG_ID_BG052_CLEAR}, FLAG_ID_BG054_CLEAR, 28},
        {55, {0, 3, 2, 1}, false, {}, FLAG_ID_BG055_CLEAR, 28},
        {56, {0, 0, 1, 0, 1, 1, 0}, false, {FLAG_ID_BG010_SET_ITEM}, FLAG_ID_BG056_CLEAR, 28},
        {57, {0, 1, 0, 1}, false, {}, FLAG_ID_BG057_CLEAR, 28},
        {58, {3, 1, 0, 2}, false, {FLAG_ID_SCRIPT_004}, FLAG_ID_BG058_CLEAR, 29},
        {59, {2, 3, 0, 1}, false, {FLAG_ID_BG023_SET_ITEM3}, FLAG_ID_BG059_CLEAR, 29},
        {60, {2, 2, 2, 0, 1}, false, {FLAG_ID_BG023_SET_ITEM1}, FLAG_ID_BG060_CLEAR, 29},
        {61, {6, 3, 4}, false, {FLAG_ID_BG023_SET_ITEM2}, FLAG_ID_BG061_CLEAR, 29},
        {62, {0, 1, 3, 2}, false, {FLAG_ID_BG023_SET_ITEM1}, FLAG_ID_BG062_CLEAR, 29},
        {63, {1, 2, 0}, true, {FLAG_ID_BG041_SET_ITEM1, FLAG_ID_BG041_SET_ITEM2}, FLAG_ID_BG063_CLEAR, 23},
        {64, {0, 2, 0, 1}, false, {}, FLAG_ID_BG064_CLEAR, 32},
        {65, {5, 6, 4}, false, {FLAG_ID_SCRIPT_006}, FLAG_ID_BG065_CLEAR, 32},
        {66, {3, 0, 2, 1}, false, {}, FLAG_ID_BG066_CLEAR, 32},
        {67, {0, 1, 2, 2, 1, 0}, false, {FLAG_ID_BG023_SET_ITEM3}, FLAG_ID_BG067_CLEAR, 32},
        // The second night's (the settings lock has its own test).
        {68, {1, 0, 0, 1, 1}, true, {}, FLAG_ID_BG068_CLEAR, 28},
        {69, {0, 1, 0, 2, 2, 1}, false, {}, FLAG_ID_BG069_CLEAR, 28},
        {70, {0, 1, 2, 3}, false, {}, FLAG_ID_BG070_CLEAR, 28},
        {71, {1, 0, 2, 3}, false, {}, FLAG_ID_BG071_CLEAR, 29},
        {73, {1, 0, 0, 1, 1, 0, 0, 1}, false, {}, FLAG_ID_BG073_CLEAR, 29},
        {74, {2, 0, 3, 4, 1}, false, {}, FLAG_ID_BG074_CLEAR, 29},
        {75, {2, 1, 6}, false, {}, FLAG_ID_BG075_CLEAR, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("lock " + std::to_string(row.room));
        std::vector<int> taps = row.sequence ? row.solution : WheelTaps(row.solution);
        // One tap short leaves a wrong last value: shut; behind a shut gate the solution is too.
        std::vector<int> wrong(taps.begin(), taps.end() - 1);
        // Two attempts that must fail: the full solution behind a shut gate, and the solution
        // without its last tap behind an open one. A lock with no gate has just the second.
        for (const bool gateOpen : {false, true}) {
            if (!gateOpen && row.gate.empty()) {
                continue;
            }
            Start(row.room, gateOpen ? row.gate : std::vector<F>{});
            // Wheels and presses are kept from one Start to the next, so each attempt has to begin
            // from a reset lock.
            Lock(row.room).NumberReset();
            for (const int tap : gateOpen ? wrong : taps) {
                TapSpot(tap);
            }
            // Longer than the second an opening takes, so a lock that opened wrongly would have
            // set its flag and left the room by now.
            runner->RunSeconds(1.2);
            EXPECT_FALSE(GlobalData::IsFlag(row.sets)) << (gateOpen ? "a wrong value" : "the gate is shut");
            EXPECT_EQ(Quiz().GetBgNo(), row.room);
        }
        Start(row.room, row.gate);
        Lock(row.room).NumberReset();
        // A sequence lock looks at the latest presses alone: with one button pressed beforehand,
        // the solution pushes that press out.
        if (row.sequence) {
            TapSpot(2); // presses before the solution do not matter
        }
        // The last tap is held back and made after the effects are silenced, so that the clear
        // sound can come from no other tap.
        for (std::size_t i = 0; i + 1 < taps.size(); ++i) {
            TapSpot(taps[i]);
        }
        SilenceEffects();
        TapSpot(taps.back());
        EXPECT_TRUE(Playing("se_clear"));
        EXPECT_TRUE(Shown("GameMain/ClickNG")) << "input waits for the opening";
        // 0.9 s and then 0.2 s put the end of the opening between 0.9 and 1.1 s after the last
        // tap.
        runner->RunSeconds(0.9);
        EXPECT_FALSE(GlobalData::IsFlag(row.sets)) << "a second passes first";
        runner->RunSeconds(0.2);
        EXPECT_TRUE(GlobalData::IsFlag(row.sets));
        EXPECT_EQ(Quiz().GetBgNo(), row.returns);
        // A return to a chest leaves input blocked until its drawer has opened by itself. The next
        // row does not wait for that, so the block is lifted here.
        Scene()->ClickNG(false);
    }
}

TEST_F(RoomRulesTest, TheSettingsLockComparesItsWheelsWithTheMenusSettingsAtEveryTap) {
    // Wheels: story skip, effects, music, music, frame rate, music, frame rate, effects.
    GlobalData::SetScriptSkipFlag(true);
    GlobalData::SetSE(true);
    GlobalData::SetBGM(true);
    GlobalData::SetFps(1);
    Start(72, {FLAG_ID_CLEAR});
    // One tap each for wheels 0 to 6; wheel 7 stays at 0 and is a single tap away from matching
    // the settings as they stand.
    for (int wheel = 0; wheel < 7; ++wheel) {
        TapSpot(wheel);
    }
    ASSERT_EQ(Lock(72).Values(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0}));
    EXPECT_FALSE(Lock(72).IsOpening());

    // The effects are turned off in the menu: the last wheel's tap no longer opens the lock.
    ASSERT_TRUE(runner->Tap("GameMain/Top/MenuBtn"));
    ASSERT_TRUE(runner->Tap("Menu/Bg/Panel/ClearSeBtn"));
    ASSERT_TRUE(runner->Tap("Menu/Bg/Panel/CloseBtn"));
    ASSERT_FALSE(GlobalData::GetSE());
    TapSpot(7);
    EXPECT_FALSE(Lock(72).IsOpening()) << "the settings as they were";
    // Turns a wheel round (its pictures wrap) until it shows `value`; the lock stays shut on the way.
    const auto turnTo = [&](int wheel, int value) {
        // The limit of ten taps ends the loop if the wheel should not come to the value at all.
        for (int taps = 0; Lock(72).Values()[static_cast<std::size_t>(wheel)] != value && taps < 10; ++taps) {
            EXPECT_FALSE(Lock(72).IsOpening());
            TapSpot(wheel);
        }
    };
    // Wheel 7 goes first and wheel 1 last. With wheel 1 still on the old effects setting the lock
    // may not open, so it is the tap on wheel 1 that completes the match.
    turnTo(7, 0);
    turnTo(1, 0);
    ASSERT_EQ(Lock(72).Values(), (std::vector<int>{1, 0, 1, 1, 1, 1, 1, 0}));
    EXPECT_TRUE(Lock(72).IsOpening()) << "the settings as they are now";
    ASSERT_TRUE(runner->RunUntil([&] { return Quiz().GetBgNo() == 29; }, 100));
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG072_CLEAR));
    EXPECT_EQ(Component<kel::UiText>("GameMain/Rooms/BG072/legend2/label2")->GetText(), GlobalData::GetStringData("ST_MENU015"))
        << "its labels come from the string table";
}

// std::isalpha covers ASCII, and ICU the rest, so accented or Cyrillic letters count as parts of a
// word when its borders are looked for.
bool IsLetter(char32_t c) { return c > 0x7F ? u_isalpha(static_cast<UChar32>(c)) != 0 : std::isalpha(static_cast<int>(c)) != 0; }

// The names of `names` that a text gives, in its order, as the indices of the names: at each place
// the longest name that stands there, which in a language written with spaces must not be part of a
// longer word.
std::vector<int> NamesIn(const std::u32string& text, const std::vector<std::u32string>& names, bool spaced) {
    std::vector<int> found;
    for (std::size_t at = 0; at < text.size();) {
        int best = -1;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const std::u32string& name = names[k];
            const std::size_t end = at + name.size();
            // An empty name is refused, since a match of length 0 would keep the loop at the same
            // place for good. With spaced set, the characters on both sides must not be letters,
            // so a name inside a longer word is passed over.
            const bool fits = !name.empty() && text.compare(at, name.size(), name) == 0 &&
                              (!spaced || ((at == 0 || !IsLetter(text[at - 1])) && (end == text.size() || !IsLetter(text[end]))));
            // With the names sun and sunflower, the text sunflower sun gives 1 and then 0: the
            // longer name wins where both stand. Of two names of equal length the earlier index is
            // kept.
            if (fits && (best < 0 || name.size() > names[static_cast<std::size_t>(best)].size())) {
                best = static_cast<int>(k);
            }
        }
        if (best >= 0) {
            found.push_back(best);
        }
        // Steps over the whole name found, so that no shorter name is read out of its inside;
        // otherwise one character on.
        at += best >= 0 ? names[static_cast<std::size_t>(best)].size() : 1;
    }
    return found;
}

std::vector<std::u32string> Names(const nlohmann::json& list) {
    std::vector<std::u32string> names;
    for (const auto& name : list) {
        // Decoded to UTF-32 so that one element is one code point and positions can be compared
        // and stepped by one.
        names.push_back(kel::DecodeUtf8(name.get<std::string>()));
    }
    return names;
}

// Every answer tab that gives a lock's solution, in every language, read back into the lock's values
// with the language's names for the lock's pictures (the letters and digits for letter and digit
// wheels), entered into the lock in the play scene as a player would, with every flag set: the lock
// must open. The settings lock's tab says, line by line, which wheels stand for which setting and
// which picture shows which state: it is read for settings other than a new game's.
TEST_F(RoomRulesTest, EveryAnswerPageInEveryLanguageOpensItsLock) {
    // An index into the names is the lock's value for that picture. With letters, the position in
    // the string is that value: in ADEILTY the letters D E I T Y read as 1 2 3 5 6, the solution
    // of lock 52.
    struct Page {
        const char* id;
        int lock;
        const char* letters; // the letters of a letter lock, the digits of a digit lock
        bool sequence;
    };
    const Page pages[] = {
        {"ST_ANSWER1_003", 57, nullptr, false}, {"ST_ANSWER1_006", 56, nullptr, false}, {"ST_ANSWER1_009", 55, nullptr, false},
        {"ST_ANSWER1_012", 53, nullptr, false}, {"ST_ANSWER1_015", 62, nullptr, false}, {"ST_ANSWER1_018", 52, "ADEILTY", false},
        {"ST_ANSWER1_021", 54, nullptr, true}, {"ST_ANSWER1_024", 60, nullptr, false}, {"ST_ANSWER1_027", 66, nullptr, false},
        {"ST_ANSWER1_030", 61, "0123456789", false}, {"ST_ANSWER1_033", 58, nullptr, false}, {"ST_ANSWER1_036", 59, nullptr, false},
        {"ST_ANSWER1_039", 65, "0123456789", false}, {"ST_ANSWER1_042", 64, nullptr, false}, {"ST_ANSWER1_045", 67, nullptr, false},
        {"ST_ANSWER1_048", 63, nullptr, true}, {"ST_ANSWER2_003", 70, nullptr, false}, {"ST_ANSWER2_006", 68, nullptr, true},
        {"ST_ANSWER2_009", 74, nullptr, false}, {"ST_ANSWER2_012", 69, nullptr, false}, {"ST_ANSWER2_018", 71, "EFST", false},
        {"ST_ANSWER2_021", 73, nullptr, false}, {"ST_ANSWER2_027", 75, "0123456789", false},
    };
    const auto bytes = test::ReadFileBytes(test::GameAssets() / "strings/main.json");
    const auto rows = nlohmann::json::parse(bytes.begin(), bytes.end());
    // Column 0 holds the ids and each further column one language. An unknown id or a cell that is
    // no string gives an empty text, which later shows as a reading without values.
    const auto cell = [&](const std::string& id, std::size_t column) {
        for (const auto& row : rows) {
            if (row[0] == id && row[column].is_string()) {
                return row[column].get<std::string>();
            }
        }
        return std::string();
    };
    std::vector<F> every;
    for (int flag = 0; flag < FLAG_MAX; ++flag) {
        every.push_back(static_cast<F>(flag));
    }
    // Enters `values` into lock `room` and reports whether it opens; each opening is let run to its end.
    std::set<std::pair<int, std::vector<int>>> entered;
    const auto opens = [&](int room, const std::vector<int>& values, bool sequence, const std::function<void()>& settings) {
        Start(room, every);
        // The settings go in before the first tap, since the settings lock compares its wheels
        // with them at every tap.
        settings();
        Lock(room).NumberReset();
        for (const int tap : sequence ? values : WheelTaps(values)) {
            TapSpot(tap);
        }
        // Read right after the last tap, while an opening is under way; the time that follows lets
        // it finish, so that it cannot change rooms under the next attempt.
        const bool open = Lock(room).IsOpening();
        runner->RunSeconds(1.2);
        Scene()->ClickNG(false);
        return open;
    };
    for (std::size_t column = 1; column < rows[0].size(); ++column) {
        const std::string code = rows[0][column].get<std::string>();
        SCOPED_TRACE(code);
        const nlohmann::json glossary = test::Glossary(code);
        // A language without a glossary is reported, and the others are still read.
        if (!glossary.is_object()) {
            ADD_FAILURE() << "no glossary";
            continue;
        }
        // These languages are written without spaces between words, so a name may touch other
        // letters. In the rest, a single letter of a letter lock counts only when it stands alone.
        const bool spaced = code != "JA" && code != "ZH1" && code != "ZH2" && code != "TH";
        for (const Page& page : pages) {
            const std::string text = cell(page.id, column);
            std::vector<std::u32string> names;
            if (page.letters) {
                for (const char letter : std::string(page.letters)) {
                    names.push_back(std::u32string(1, static_cast<char32_t>(letter)));
                }
            } else {
                // Every glossary has to list the pictures of each lock without letters, in the
                // order of the lock's values. A const json does not create a missing key, so a gap
                // here is an error in the data and not an empty list.
                names = Names(glossary["pictures"][std::to_string(page.lock)]);
            }
            const std::vector<int> values = NamesIn(kel::DecodeUtf8(text), names, spaced);
            if (entered.insert({page.lock, values}).second) {
                EXPECT_TRUE(opens(page.lock, values, page.sequence, [] {})) << page.id << " does not open lock " << page.lock << ": " << text;
            } else {
                // A reading without values has to fail in each language that gives it, not just in
                // the first one, whose attempt at the lock is the only one made.
                EXPECT_FALSE(values.empty()) << page.id << ": " << text;
            }
        }
        // The settings lock, for story skip on, sound effects off, music on and 20 fps.
        const nlohmann::json& words = glossary["pictures"]["72"];
        const std::u32string text = kel::DecodeUtf8(cell("ST_ANSWER2_024", column));
        // For each kind of setting: the group of pictures its wheels use, and the word by which
        // the answer names the state that is set. Story and frame rate take that word from the
        // menu's own strings, effects and music from the glossary.
        const std::map<std::string, std::pair<std::string, std::string>> kinds{
            {"story", {"story", cell("ST_MENU027", column)}}, {"effects", {"effects", words["off"]}},
            {"music", {"music", words["on"]}}, {"fps", {"fps", cell("ST_MENU017", column)}}};
        // -1 marks a wheel that no line has spoken for yet.
        std::vector<int> values(8, -1);
        // Reading starts after the first line break, so the opening line of the tab is left out.
        std::size_t from = text.find(U'\n');
        while (from != std::u32string::npos) {
            const std::size_t end = text.find(U'\n', from + 1);
            const std::u32string line = text.substr(from + 1, end == std::u32string::npos ? end : end - from - 1);
            from = end;
            // The line's icon is the first one in it.
            std::size_t icon = line.size();
            std::string kind;
            for (const auto& each : kinds) {
                // An icon that is missing gives npos, which is not below any position, so it drops
                // out without a test of its own. A line with no icon at all leaves kind empty and
                // is skipped.
                const std::size_t at = line.find(kel::DecodeUtf8(words["icons"][each.first].get<std::string>()));
                if (at < icon) {
                    icon = at;
                    kind = each.first;
                }
            }
            if (kind.empty()) {
                continue;
            }
            const auto& [group, shown] = kinds.at(kind);
            const std::vector<std::u32string> pictures = Names(words[group]);
            int shows = -1;
            for (std::size_t k = 0; k < pictures.size(); ++k) {
                // The glossary's pattern is filled in with each picture and the wanted state, and
                // the picture whose phrase stands in the line is the one the wheels must show.
                // Both placeholders must be present, because replace throws when the position is
                // npos.
                std::string pair = words["pair"].get<std::string>();
                pair.replace(pair.find("{picture}"), 9, kel::EncodeUtf8(pictures[k]));
                pair.replace(pair.find("{state}"), 7, shown);
                shows = line.find(kel::DecodeUtf8(pair)) != std::u32string::npos ? static_cast<int>(k) : shows;
            }
            // The wheel numbers stand before the icon and count from 1, so a 3 there sets
            // values[2]. Digits after the icon, such as those of a frame rate, are not looked at.
            for (const char32_t c : line.substr(0, icon)) {
                if (c >= U'1' && c <= U'8') {
                    values[c - U'1'] = shows;
                }
            }
        }
        // Fatal, because WheelTaps would turn a remaining -1 into an enormous number of taps.
        ASSERT_EQ(std::count(values.begin(), values.end(), -1), 0) << "every wheel's picture is named: " << kel::EncodeUtf8(text);
        if (entered.insert({72, values}).second) {
            EXPECT_TRUE(opens(72, values, false, [] {
                GlobalData::SetScriptSkipFlag(true);
                GlobalData::SetSE(false);
                GlobalData::SetBGM(true);
                GlobalData::SetFps(2);
            })) << kel::EncodeUtf8(text);
        }
    }
}

TEST_F(RoomRulesTest, WheelsWrapAndKeepTheirValuesUntilThePlaySceneEnds) {
    Start(61, {});
    Lock(61).NumberReset();
    // Ten taps bring the digit back to 0 and the eleventh to 1.
    for (int tap = 0; tap < 11; ++tap) {
        TapSpot(0);
    }
    EXPECT_EQ(Lock(61).Values()[0], 1) << "digits wrap after 9";
    EXPECT_EQ(Component<kel::UiText>("GameMain/Rooms/BG061/wheel0")->GetText(), "1");
    Start(52, {});
    // Seven letters, A D E I L T Y: the seventh tap wraps to A and the eighth shows D.
    for (int tap = 0; tap < 8; ++tap) {
        TapSpot(1);
    }
    EXPECT_EQ(Component<kel::UiText>("GameMain/Rooms/BG052/wheel1")->GetText(), "D") << "Y wraps to A";
    Start(53, {});
    for (int tap = 0; tap < 3; ++tap) {
        TapSpot(2);
    }
    EXPECT_EQ(Lock(53).Values()[2], 1) << "two pictures wrap";

    // Goes by way of another room, so that the lock is really left and entered again.
    Start(29, {});
    Start(61, {});
    EXPECT_EQ(Lock(61).Values()[0], 1) << "kept across leaving the lock";

    // Continuing from the title builds the play scene anew, and with it the locks. The saved
    // record does not bring the wheel values back.
    Scene()->ToTitle();
    ASSERT_TRUE(runner->RunUntil([&] { return Title() != nullptr; }, 200));
    ASSERT_TRUE(test::ContinueIntoPlay(*runner));
    EXPECT_EQ(Lock(61).Values()[0], 0) << "gone with the play scene";
}

TEST_F(RoomRulesTest, ADrawerOpensByItselfAfterItsLockGivesItsItemClosesAndStaysShutOnceEmpty) {
    Start(28, {});
    TapSpot(4);
    EXPECT_EQ(Quiz().GetBgNo(), 57) << "a locked drawer leads to its lock";
    // Taps on wheels 1 and 3. No reset is needed, since nothing has touched this lock in the test.
    for (const int tap : WheelTaps({0, 1, 0, 1})) {
        TapSpot(tap);
    }
    // A little over the second of the opening: the chest is shown again, but its drawer has about
    // 0.4 s left to wait. The 0.6 s below go past that.
    runner->RunSeconds(1.1);
    ASSERT_EQ(Quiz().GetBgNo(), 28);
    auto& chest = *dynamic_cast<ChestRoom*>(Quiz().GetBG());
    EXPECT_TRUE(Shown("GameMain/ClickNG"));
    EXPECT_FALSE(chest.IsDrawerOpen(4));
    SilenceEffects();
    runner->RunSeconds(0.6);
    EXPECT_TRUE(chest.IsDrawerOpen(4)) << "half a second after the return";
    EXPECT_TRUE(Playing("se_drawer_open"));
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG028_OPEN_DOWN));
    EXPECT_FALSE(Shown("GameMain/ClickNG"));
    EXPECT_TRUE(Shown("GameMain/Rooms/BG028/hikidashi4/hikidashiItem4"));

    TapSpot(4);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG028_ITEM_DOWN));
    EXPECT_EQ(Scene()->Items()->Items(), std::vector<int>{ITEM_ID_EGG});
    EXPECT_FALSE(Shown("GameMain/Rooms/BG028/hikidashi4/hikidashiItem4"));
    EXPECT_TRUE(test::PlaySceneTest::HasFlag(SavedRecord(), FLAG_ID_BG028_ITEM_DOWN)) << "saved at once";
    // The close-up comes up some frames after the tap. It is closed and given time to go before
    // the drawer is tapped again.
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->IsDetailWindow(); }, 60)) << "the close-up of the egg";
    Scene()->CloseDetailWindow(false);
    runner->RunFrames(30);

    SilenceEffects();
    TapSpot(4);
    EXPECT_FALSE(chest.IsDrawerOpen(4));
    EXPECT_TRUE(Playing("se_drawer_close"));
    SilenceEffects();
    TapSpot(4);
    EXPECT_FALSE(chest.IsDrawerOpen(4)) << "an emptied drawer stays shut";
    EXPECT_FALSE(Playing("se_drawer_open"));
    EXPECT_EQ(Quiz().GetBgNo(), 28);

    // Opening one drawer closes another.
    Start(28, {FLAG_ID_BG028_OPEN_DOWN, FLAG_ID_BG028_OPEN_UP});
    TapSpot(4);
    EXPECT_TRUE(chest.IsDrawerOpen(4));
    TapSpot(2);
    EXPECT_TRUE(chest.IsDrawerOpen(2));
    EXPECT_FALSE(chest.IsDrawerOpen(4));
    EXPECT_FALSE(Shown("GameMain/Rooms/BG028/hikidashi4"));
}

TEST_F(RoomRulesTest, TheEndingRunsFromTheAltarLockToTheStoryAndAgainAfterAQuitAtTheShrine) {
    Start(63, {FLAG_ID_BG041_SET_ITEM1, FLAG_ID_BG041_SET_ITEM2});
    // The solution of lock 63, pressed in order; the flags given to Start open its gate.
    for (const int tap : {1, 2, 0}) {
        TapSpot(tap);
    }
    ASSERT_TRUE(runner->RunUntil([&] { return Quiz().GetBgNo() == 50; }, 200)) << "the light, the white-out, the shrine";
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG063_CLEAR));
    // Saved here (the lock's clear flag) and quit before the story: the shrine plays it all again.
    Scene()->StartGameSave();
    runner->RunFrames(2);
    EXPECT_TRUE(test::PlaySceneTest::HasFlag(SavedRecord(), FLAG_ID_BG063_CLEAR));
    EXPECT_EQ(SavedRecord().BgNo, 50);
    Scene()->ToTitle();
    ASSERT_TRUE(runner->RunUntil([&] { return Title() != nullptr; }, 200));
    ASSERT_TRUE(test::ContinueIntoPlay(*runner, false));
    // Nothing is tapped after the resume: room 50 and the lock's flag have to be enough to start
    // the story. The flag of the second night is then waited for, which marks the end of the
    // first.
    ASSERT_TRUE(runner->RunUntil([&] { return Scene()->ScriptNo() == 7; }, 400)) << "the ending story after the resume";
    ASSERT_TRUE(runner->RunUntil([&] { return GlobalData::IsFlag(FLAG_ID_CLEAR); }, 4000));
}

} // namespace
