// The room base's use-item sequence and the drawer, box, wheel and sequence helpers, on small
// fixture rooms inside the real play scene.
#include "game/DetailWindow.h"
#include "game/ItemList.h"
#include "game/PlayScene.h"
#include "game/QuizBG.h"
#include "game/QuizData.h"

#include "engine/UiImage.h"
#include "engine/UiText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using FLAG = GlobalData::FLAG_ID;

// A room whose end-of-sequence answer and lock resets the test chooses and counts.
class FixtureRoom : public QuizBG {
public:
    // The use-item sequence asks the room here when it ends. A true answer alone does not save:
    // the cases below show the flag reaches the save record only if the sequence also unblocks
    // input. The count lets a test see that the room was asked once a run.
    bool UseItemEndFunc() override {
        ++m_endCalls;
        return m_save;
    }
    void NumberReset() override { ++m_resets; }
    bool m_save = true;
    int m_endCalls = 0;
    int m_resets = 0;
};

struct RoomHelpers : test::PlaySceneTest {
    void SetUp() override {
        Enter();
        runner->SetFrameTime(0.125f); // exact in binary, so the sums of frame times are too
    }
    // Each call adds another child named Fixture, so two calls give two separate rooms. The quiz
    // does not know them: it goes on showing its own room 1, which is why the tests read the room
    // number from the quiz and not from the fixture.
    FixtureRoom& MakeRoom() {
        kel::SceneNode& node = Node("GameMain")->CreateChild("Fixture");
        auto& room = node.AddComponent<FixtureRoom>();
        room.SetScene(Scene());
        return room;
    }
    kel::SceneNode& MakeNode(const std::string& name, bool active = true) {
        kel::SceneNode& node = Node("GameMain")->CreateChild(name);
        node.SetActive(active);
        return node;
    }
    // Input counts as blocked while the ClickNG node is shown, so the tests read the node itself
    // and not a flag kept beside it.
    bool Blocked() { return Shown("GameMain/ClickNG"); }
};

// One run of the sequence and what it must leave behind. A `room` of 0 means no room change, and
// `flagSaved` is true just where the case has a flag and both `unblock` and `endSaves` are true.
struct UseItemCase {
    const char* what;
    ITEM_ID item;
    FLAG flag;
    int room;
    bool unblock;
    bool endSaves;
    bool flagSaved;
};

TEST_F(RoomHelpers, TheUseItemSequenceWaitsItsEndTimeThenFinishesAsItsOptionsSay) {
    const UseItemCase cases[] = {
        {"nothing to remove, set or move", ITEM_ID_NON, GlobalData::FLAG_ID_NON, 0, true, true, false},
        {"the egg leaves, a flag, a room", ITEM_ID_EGG, GlobalData::FLAG_ID_BG010_SET_ITEM, 7, true, true, true},
        {"input stays blocked, no save", ITEM_ID_EGG, GlobalData::FLAG_ID_BG004_SET_ITEM1, 0, false, true, false},
        {"unblocked but the room says no save", ITEM_ID_EGG, GlobalData::FLAG_ID_BG004_SET_ITEM2, 0, true, false, false},
    };
    FixtureRoom& room = MakeRoom();
    FixtureRoom& lock = MakeRoom();
    for (const UseItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        Scene()->SetItemList(ITEM_ID_EGG);
        // Input is blocked by hand before the start, so the check at the end shows whether the
        // sequence itself lifted the block.
        Scene()->ClickNG(true);
        room.m_save = c.endSaves;
        const int resets = lock.m_resets;
        room.StartUseItem(QuizBG::UseItem("", c.item, c.flag, c.room, &lock, 0.5f, c.unblock));

        runner->RunFrames(1); // step 0: the item leaves, and with no animation step 2 follows
        const auto& held = Scene()->Items()->Items();
        // The first case removes nothing, so its egg is still held when the second case hands out
        // another. The count must be 0 after the removal all the same, so no second egg may stay
        // behind.
        EXPECT_EQ(std::count(held.begin(), held.end(), ITEM_ID_EGG), c.item == ITEM_ID_EGG ? 0 : 1);
        runner->RunFrames(4); // 0.5 s of step 2: not more than the end time yet
        EXPECT_TRUE(room.IsUseItemRunning());
        EXPECT_FALSE(c.flag != GlobalData::FLAG_ID_NON && GlobalData::IsFlag(c.flag));
        // The end time has to be passed, not just reached: four frames of 0.125 s make exactly 0.5
        // s and the sequence still runs, while the fifth makes 0.625 s and finishes it.
        runner->RunFrames(1);
        EXPECT_FALSE(room.IsUseItemRunning());
        EXPECT_EQ(c.flag != GlobalData::FLAG_ID_NON && GlobalData::IsFlag(c.flag), c.flag != GlobalData::FLAG_ID_NON);
        EXPECT_EQ(Scene()->Quiz()->GetBgNo(), c.room == 0 ? 1 : c.room);
        EXPECT_EQ(lock.m_resets, resets + 1);
        EXPECT_EQ(Blocked(), !c.unblock);
        // The record is read two frames after the end, which gives a save the sequence has asked
        // for time to be written.
        runner->RunFrames(2);
        if (c.flag != GlobalData::FLAG_ID_NON) {
            EXPECT_EQ(HasFlag(SavedRecord(), c.flag), c.flagSaved);
        }
        // The second case ends in room 7 and the third leaves input blocked. Both are put back
        // here, or the next case would start from the wrong state.
        Scene()->ChangeBG(1);
        Scene()->ClickNG(false);
    }
    EXPECT_EQ(room.m_endCalls, 4);
}

TEST_F(RoomHelpers, TheUseItemSequenceWaitsForTheRoomsAnimationFirst) {
    Scene()->ChangeBG(10);
    QuizBG& griddle = *Scene()->Quiz()->GetBG();
    griddle.StartUseItem(QuizBG::UseItem("Start", ITEM_ID_NON, GlobalData::FLAG_ID_BG010_SET_ITEM, 0, nullptr));
    // The animation takes 0.5 s, then the end time 0.5 s more: about eight frames in all.
    runner->RunFrames(6);
    // Six frames are 0.75 s. That is past the 0.5 s animation but short of the 1 s that animation
    // and end time take together, so a sequence that counted its end time from the tap would
    // already have finished here.
    EXPECT_TRUE(griddle.IsUseItemRunning());
    EXPECT_FALSE(GlobalData::IsFlag(GlobalData::FLAG_ID_BG010_SET_ITEM));
    runner->RunUntil([&] { return !griddle.IsUseItemRunning(); }, 20);
    EXPECT_TRUE(GlobalData::IsFlag(GlobalData::FLAG_ID_BG010_SET_ITEM));
}

TEST_F(RoomHelpers, TheFirstAnimationQueryAfterATriggerSaysRunningEvenWithoutAnimation) {
    FixtureRoom& room = MakeRoom();
    // A trigger makes the next query answer true once, whatever the controller does, and only the
    // query after it tells the real state. Code that waits for an animation must therefore ask
    // again and not act on the first answer.
    room.StartAnimTrigger("Start");
    EXPECT_TRUE(room.IsAnim(0));
    EXPECT_FALSE(room.IsAnim(0)) << "a room without an animation controller has nothing running";

    kel::SceneNode& plain = MakeNode("Plain");
    QuizBG::SetAlphaOffObject(&plain); // no image: nothing to change, and no crash
    kel::SceneNode& pictured = MakeNode("Pictured", false);
    auto& picture = pictured.AddComponent<kel::UiImage>();
    picture.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    // Hiding sets only the alpha and leaves the node's active state alone. Showing does both: it
    // activates the node and sets alpha to 1, not back to the earlier 0.5, while the colour keeps
    // its blue of 0.6.
    QuizBG::SetAlphaOffObject(&pictured);
    EXPECT_FLOAT_EQ(picture.GetColor().a, 0.0f);
    EXPECT_FALSE(pictured.IsActiveSelf());
    QuizBG::SetDrawObject(&pictured);
    EXPECT_TRUE(pictured.IsActiveSelf());
    EXPECT_FLOAT_EQ(picture.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(picture.GetColor().b, 0.6f);
}

TEST_F(RoomHelpers, ADrawerOpensGivesItsItemClosesAndNeverOpensAgain) {
    FixtureRoom& lock = MakeRoom();
    kel::SceneNode& open = MakeNode("Open", false);
    kel::SceneNode& item = MakeNode("Egg");
    // The drawer object keeps the open state between taps, while the scene, flags, nodes, sounds
    // and item are passed in at each call. The four taps below go through its states in order:
    // open, take the item, close, stay shut.
    QuizBG::HikidashiData drawer;
    const auto tap = [&] {
        // Sounds of the previous tap are stopped first, so that each Playing check hears only what
        // this tap started.
        SilenceEffects();
        return drawer.Hikidashi(*Scene(), 1, GlobalData::FLAG_ID_BG028_ITEM_DOWN, GlobalData::FLAG_ID_NON, &item, &open,
                                ITEM_ID_EGG, GLOBAL_SE_HIKIDASHI_OPEN_NO, GLOBAL_SE_HIKIDASHI_CLOSE_NO, ITEM_ID_EGG, 0,
                                nullptr, &lock, 0);
    };
    EXPECT_FALSE(tap()) << "opening plays its own sound";
    EXPECT_TRUE(Playing("se_drawer_open"));
    EXPECT_TRUE(open.IsActiveSelf());

    EXPECT_TRUE(tap()) << "taking the item asks the room for the OK sound";
    EXPECT_TRUE(drawer.IsOpen());
    EXPECT_FALSE(item.IsActiveSelf());
    EXPECT_EQ(Scene()->Items()->Items(), std::vector<int>{ITEM_ID_EGG});
    // Taking the item resets the lock handed to the drawer, and it happens once, at the taking and
    // not at the opening.
    EXPECT_EQ(lock.m_resets, 1);
    EXPECT_TRUE(HasFlag(SavedRecord(), GlobalData::FLAG_ID_BG028_ITEM_DOWN)) << "saved at once";
    EXPECT_EQ(Scene()->GetDetailWindowItemId(), ITEM_ID_EGG);
    EXPECT_EQ(Component<kel::UiText>("GameMain/Info/Text")->GetText(), GlobalData::GetStringData("ST_INFO_006"));

    EXPECT_FALSE(tap());
    EXPECT_TRUE(Playing("se_drawer_close"));
    EXPECT_FALSE(drawer.IsOpen());
    EXPECT_FALSE(open.IsActiveSelf());
    EXPECT_FALSE(tap()) << "an emptied drawer stays shut";
    EXPECT_FALSE(Playing("se_drawer_open"));
    EXPECT_FALSE(drawer.IsOpen());
}

TEST_F(RoomHelpers, ALockedDrawerLeadsToItsLockOrDoesNothingAndOpensByItselfOnceSolved) {
    kel::SceneNode& open = MakeNode("Open", false);
    QuizBG::HikidashiData drawer;
    const auto tap = [&](int lockRoom) {
        return drawer.Hikidashi(*Scene(), 3, GlobalData::FLAG_ID_BG028_ITEM_UP, GlobalData::FLAG_ID_BG055_CLEAR, nullptr,
                                &open, ITEM_ID_OMEN2, GLOBAL_SE_HIKIDASHI_OPEN_NO, GLOBAL_SE_HIKIDASHI_CLOSE_NO,
                                ITEM_ID_OMEN2, lockRoom, nullptr, nullptr, 0);
    };
    // With the clear flag missing, the lock room decides: 0 means there is nowhere to go and the
    // tap does nothing, while 55 changes the room and returns true to ask for the OK sound.
    EXPECT_FALSE(tap(0));
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 1);
    EXPECT_TRUE(tap(55));
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 55);

    Scene()->ClickNG(true);
    // The number given here becomes the drawer's open flag once the wait is over, so it has to be
    // the same number the taps pass, 3.
    drawer.SetAutoOpen(3);
    for (int frame = 0; frame < 3; ++frame) {
        runner->RunFrames(1);
        drawer.Update(*Scene(), &open, GlobalData::FLAG_ID_BG028_OPEN_UP, GLOBAL_SE_HIKIDASHI_OPEN_NO);
    }
    EXPECT_FALSE(drawer.IsOpen()) << "0.375 s is not yet half a second";
    runner->RunFrames(1);
    // The fourth frame brings the wait to 0.5 s and that is enough, unlike the use-item sequence,
    // which has to go past its end time. The opening also lifts the input block set above and
    // saves its flag.
    drawer.Update(*Scene(), &open, GlobalData::FLAG_ID_BG028_OPEN_UP, GLOBAL_SE_HIKIDASHI_OPEN_NO);
    EXPECT_EQ(drawer.OpenFlag(), 3);
    EXPECT_TRUE(open.IsActiveSelf());
    EXPECT_TRUE(GlobalData::IsFlag(GlobalData::FLAG_ID_BG028_OPEN_UP));
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(HasFlag(SavedRecord(), GlobalData::FLAG_ID_BG028_OPEN_UP));
}

TEST_F(RoomHelpers, ABoxGoesToItsLockGivesItsItemOrShowsItsContent) {
    kel::SceneNode& card = MakeNode("Card");
    QuizBG::BoxData box;
    EXPECT_FALSE(box.Hikidashi(*Scene(), GlobalData::FLAG_ID_BG042_ITEM, GlobalData::FLAG_ID_BG042_SET_ITEM, &card,
                               ITEM_ID_CARD, ITEM_ID_NON, 0, 0, nullptr));
    EXPECT_TRUE(box.Hikidashi(*Scene(), GlobalData::FLAG_ID_BG042_ITEM, GlobalData::FLAG_ID_BG042_SET_ITEM, &card,
                              ITEM_ID_CARD, ITEM_ID_NON, 42, 0, nullptr));
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 42);

    // The second flag passed to the box says it is open. Until it is set, a tap can only lead to
    // the lock room; from here on, the same call gives the item.
    GlobalData::SetFlag(GlobalData::FLAG_ID_BG042_SET_ITEM);
    EXPECT_TRUE(box.Hikidashi(*Scene(), GlobalData::FLAG_ID_BG042_ITEM, GlobalData::FLAG_ID_BG042_SET_ITEM, &card,
                              ITEM_ID_CARD, ITEM_ID_NON, 0, 0, nullptr));
    EXPECT_EQ(Scene()->GetCardNum(), 1) << "no inventory item: a card is counted";
    EXPECT_FALSE(card.IsActiveSelf());
    EXPECT_EQ(Scene()->GetDetailWindowItemId(), ITEM_ID_CARD);
    EXPECT_FALSE(box.Hikidashi(*Scene(), GlobalData::FLAG_ID_BG042_ITEM, GlobalData::FLAG_ID_BG042_SET_ITEM, &card,
                               ITEM_ID_CARD, ITEM_ID_NON, 0, 0, nullptr))
        << "taken already";
    EXPECT_TRUE(box.Hikidashi(*Scene(), GlobalData::FLAG_ID_NON, GlobalData::FLAG_ID_NON, nullptr, ITEM_ID_NON,
                              ITEM_ID_NON, 0, 41, nullptr));
    EXPECT_EQ(Scene()->Quiz()->GetBgNo(), 41) << "an empty open box leads on";

    kel::SceneNode& lid = MakeNode("Lid");
    Scene()->ClickNG(true);
    // A box opens itself after the same half second as a drawer, four frames of 0.125 s. Where the
    // drawer shows its open picture, the box hides its lid.
    box.SetAutoOpen();
    SilenceEffects();
    for (int frame = 0; frame < 4; ++frame) {
        runner->RunFrames(1);
        box.Update(*Scene(), &lid, GlobalData::FLAG_ID_BG051_ITEM, false);
    }
    EXPECT_FALSE(lid.IsActiveSelf());
    EXPECT_TRUE(GlobalData::IsFlag(GlobalData::FLAG_ID_BG051_ITEM));
    EXPECT_TRUE(Playing("se_ok"));
    EXPECT_FALSE(Blocked());
}

struct WheelCase {
    const char* kind;
    std::vector<std::string> shown; // what wheel 0 shows after each tap
};

TEST_F(RoomHelpers, WheelsStepThroughTheirValuesAndWrap) {
    std::vector<kel::UiText*> labels;
    for (int i = 0; i < 2; ++i) {
        labels.push_back(&MakeNode("Wheel" + std::to_string(i)).AddComponent<kel::UiText>());
    }
    // All three locks write to the same two labels, and a label shows what was written last. The
    // helper below therefore reads the text straight after each tap.
    QuizBG::QuizSelectData digits(labels, std::nullopt);
    QuizBG::QuizSelectData words(labels, std::vector<std::string>{"A", "D", "E"});
    QuizBG::QuizSelectData perWheel(labels, std::vector<std::vector<std::string>>{{"F", "E"}, {"S"}});
    const auto taps = [&](QuizBG::QuizSelectData& lock, int count) {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            lock.OnClick(0);
            shown.push_back(labels[0]->GetText());
        }
        return shown;
    };
    // Eight taps bring the wheel from 0 to 8, so the next three show the last digit, the wrap and
    // the first step after it.
    for (int i = 0; i < 8; ++i) {
        digits.OnClick(0);
    }
    EXPECT_EQ(taps(digits, 3), (std::vector<std::string>{"9", "0", "1"}));
    EXPECT_EQ(taps(words, 3), (std::vector<std::string>{"D", "E", "A"}));
    EXPECT_EQ(taps(perWheel, 2), (std::vector<std::string>{"E", "F"}));
    perWheel.OnClick(1);
    EXPECT_EQ(perWheel.Values(), (std::vector<int>{0, 0})) << "a one-word wheel stays";

    words.OnClick(1);
    // Only the values go back to 0 here. Label 1 still says "D" from the tap before, and it takes
    // Reset to write the first word to both labels.
    words.NumberReset();
    EXPECT_EQ(words.Values(), (std::vector<int>{0, 0}));
    EXPECT_EQ(labels[1]->GetText(), "D") << "a reset leaves the view to the next redraw";
    words.Reset();
    EXPECT_EQ(labels[0]->GetText(), "A");
    EXPECT_EQ(labels[1]->GetText(), "A");

    kel::SceneNode& pictures = MakeNode("Pictures");
    for (int i = 0; i < 4; ++i) {
        pictures.CreateChild("P" + std::to_string(i));
    }
    // Each node is one wheel and its children are the values, so four children make it wrap after
    // 3.
    QuizBG::QuizSelectData pictureWheel(std::vector<kel::SceneNode*>{&pictures});
    pictureWheel.Reset();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        // Stays -1 if no picture is visible, which then fails the comparison with the expected
        // list; two visible at once fail inside the loop.
        int visible = -1;
        for (std::size_t c = 0; c < pictures.ChildCount(); ++c) {
            if (pictures.Child(c)->IsActiveSelf()) {
                EXPECT_EQ(visible, -1) << "one picture at a time";
                visible = static_cast<int>(c);
            }
        }
        seen.push_back(visible);
        pictureWheel.OnClick(0);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
}

TEST_F(RoomHelpers, ASequenceLockRemembersTheLastPressesMostRecentFirst) {
    QuizBG::QuizRenzokuData six(6);
    for (int press : {1, 2, 3}) {
        six.OnClick(press);
    }
    // A press goes to the front and pushes the oldest out at the back. Places not pressed yet hold
    // -1, which keeps them apart from button 0.
    EXPECT_EQ(six.Values(), (std::vector<int>{3, 2, 1, -1, -1, -1}));
    QuizBG::QuizRenzokuData five(5);
    for (int press = 1; press <= 7; ++press) {
        five.OnClick(press);
    }
    EXPECT_EQ(five.Values(), (std::vector<int>{7, 6, 5, 4, 3}));
    five.NumberReset();
    EXPECT_EQ(five.Values(), (std::vector<int>(5, -1)));
}

} // namespace
