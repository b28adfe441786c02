// The room base's use-item sequence and the drawer, wheel and sequence helpers, on small fixture
// rooms of a house of their own, with a host of their own that keeps what they asked for.
#include "game/rooms/Drawers.h"
#include "game/rooms/QuizData.h"
#include "game/rooms/Wheels.h"

#include "support/GameState.h"
#include "support/TestFolders.h"
#include "support/TestRoomHost.h"

#include "engine/Engine.h"
#include "engine/SceneManager.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using FLAG = FLAG_ID;

// A room whose end-of-sequence answer and lock resets the test chooses and counts.
class FixtureRoom : public QuizBG {
public:
    // The answer stands for the room's own say on saving at the end of the sequence. The call is
    // counted because it is due once per sequence, even when input stays blocked or nothing is
    // saved.
    bool UseItemEndFunc() override {
        ++m_endCalls;
        return m_save;
    }
    void NumberReset() override { ++m_resets; }
    bool m_save = true;
    int m_endCalls = 0;
    int m_resets = 0;
};

// A house of one room with an animation of half a second behind its trigger "Start".
struct RoomHelpers : ::testing::Test {
    // Members go in reverse order of declaration, so the runner is destroyed before the folders
    // whose paths it was given and before the game state.
    test::GameState state;
    test::TempFolder assets, data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    test::TestRoomHost host;

    void SetUp() override {
        assets.Write("scenes/House.json", R"({"nodes": [{"name": "House", "components": [{"type": "QuizData"}],
            "children": [{"name": "Animated", "components": [{"type": "QuizBG"},
                {"type": "AnimController", "controller": "anim/room.json"}]}]}]})");
        // No transition leads out of Start: the controller stays in that state after its 0.5 s, so
        // the end of the animation cannot be told by a return to Idle.
        assets.Write("anim/room.json", R"({"parameters": [{"name": "Start", "type": "trigger"}], "layers": [{"name": "Base",
            "default": "Idle", "states": [{"name": "Idle"}, {"name": "Start", "duration": 0.5}],
            "transitions": [{"from": "Idle", "to": "Start", "conditions": [{"parameter": "Start", "mode": "trigger"}]}]}]})");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        runner->SetFrameTime(0.125f); // exact in binary, so the sums of frame times are too
        ASSERT_NE(runner->LoadScene("House"), nullptr);
        runner->RunFrames(1); // the house lists its rooms when it starts
        House().SetScene(&host);
    }
    kel::SceneNode& HouseNode() { return *runner->GetEngine().Scenes().FindByPath("House"); }
    QuizData& House() { return *HouseNode().GetComponent<QuizData>(); }
    FixtureRoom& MakeRoom() {
        auto& room = HouseNode().CreateChild("Fixture").AddComponent<FixtureRoom>();
        room.SetScene(&host);
        return room;
    }
    kel::SceneNode& MakeNode(const std::string& name, bool active = true) {
        kel::SceneNode& node = HouseNode().CreateChild(name);
        node.SetActive(active);
        return node;
    }
};

// The expected result, saves, is true only when both unblock and endSaves are: either of them
// being false leaves the sequence without a save.
struct UseItemCase {
    const char* what;
    ITEM_ID item;
    FLAG flag;
    int room;
    bool unblock;
    bool endSaves;
    bool saves;
};

TEST_F(RoomHelpers, TheUseItemSequenceWaitsItsEndTimeThenFinishesAsItsOptionsSay) {
    // Each case with a flag has one of its own. Flags are not cleared between the cases, and each
    // case expects its flag to be unset until the sequence ends.
    const UseItemCase cases[] = {
        {"nothing to remove, set or move", ITEM_ID_NON, FLAG_ID_NON, 0, true, true, true},
        {"the egg leaves, a flag, a room", ITEM_ID_EGG, FLAG_ID_BG010_SET_ITEM, 7, true, true, true},
        {"input stays blocked, no save", ITEM_ID_EGG, FLAG_ID_BG004_SET_ITEM1, 0, false, true, false},
        {"unblocked but the room says no save", ITEM_ID_EGG, FLAG_ID_BG004_SET_ITEM2, 0, true, false, false},
    };
    FixtureRoom& room = MakeRoom();
    FixtureRoom& lock = MakeRoom();
    for (const UseItemCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new value in the same object: the pointers the rooms hold stay good, while the rooms,
        // saves and sounds recorded in the last case go.
        host = {};
        host.items = {ITEM_ID_EGG};
        host.blocked = true;
        room.m_save = c.endSaves;
        const int resets = lock.m_resets;
        room.StartUseItem(QuizBG::UseItem("", c.item, c.flag, c.room, &lock, 0.5f, c.unblock));

        runner->RunFrames(1); // step 0: the item leaves, and with no animation step 2 follows
        EXPECT_EQ(host.items.size(), c.item == ITEM_ID_EGG ? 0u : 1u);
        // Four frames of 0.125 s sum to exactly 0.5, and the wait ends only above the end time, so
        // the next frame is the one that finishes.
        runner->RunFrames(4); // 0.5 s of step 2: not more than the end time yet
        EXPECT_TRUE(room.IsUseItemRunning());
        EXPECT_FALSE(GlobalData::IsFlag(c.flag));
        runner->RunFrames(1);
        EXPECT_FALSE(room.IsUseItemRunning());
        EXPECT_EQ(GlobalData::IsFlag(c.flag), c.flag != FLAG_ID_NON);
        EXPECT_EQ(host.rooms, c.room == 0 ? std::vector<int>{} : std::vector<int>{c.room});
        EXPECT_EQ(lock.m_resets, resets + 1);
        EXPECT_EQ(host.blocked, !c.unblock);
        EXPECT_EQ(host.savesLater, c.saves ? 1 : 0) << "a save on a later frame";
        EXPECT_EQ(host.savesAtOnce, 0);
    }
    EXPECT_EQ(room.m_endCalls, 4);
}

TEST_F(RoomHelpers, TheUseItemSequenceWaitsForTheRoomsAnimationFirst) {
    QuizBG& room = *House().GetRoom(1);
    room.StartUseItem(QuizBG::UseItem("Start", ITEM_ID_NON, FLAG_ID_BG010_SET_ITEM, 0, nullptr));
    // The animation takes 0.5 s, then the end time 0.5 s more: eight or nine frames in all.
    runner->RunFrames(6);
    // Six frames are what the sequence without an animation took from start to end in the test
    // above. Still running here, at 0.75 s, it must have spent time on the animation.
    EXPECT_TRUE(room.IsUseItemRunning());
    EXPECT_FALSE(GlobalData::IsFlag(FLAG_ID_BG010_SET_ITEM));
    runner->RunUntil([&] { return !room.IsUseItemRunning(); }, 20);
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG010_SET_ITEM));
}

TEST_F(RoomHelpers, ObjectsAreDrawnWithFullAlphaOrFadedOut) {
    kel::SceneNode& plain = MakeNode("Plain");
    QuizBG::SetAlphaOffObject(&plain); // no image: nothing to change, and no crash
    kel::SceneNode& pictured = MakeNode("Pictured", false);
    auto& picture = pictured.AddComponent<kel::UiImage>();
    picture.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
    // Fading an inactive node out does not activate it; SetDrawObject does, and sets the alpha to
    // 1 whatever it was before.
    QuizBG::SetAlphaOffObject(&pictured);
    EXPECT_FLOAT_EQ(picture.GetColor().a, 0.0f);
    EXPECT_FALSE(pictured.IsActiveSelf());
    QuizBG::SetDrawObject(&pictured);
    EXPECT_TRUE(pictured.IsActiveSelf());
    EXPECT_FLOAT_EQ(picture.GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(picture.GetColor().b, 0.6f);
}

TEST_F(RoomHelpers, ADrawerOpensGivesItsItemClosesAndNeverOpensAgain) {
    kel::SceneNode& open = MakeNode("Open", false);
    kel::SceneNode& item = MakeNode("Egg");
    QuizBG::HikidashiData drawer;
    const auto tap = [&] {
        // The call is the same at each tap, so what it does depends on what the earlier taps left.
        // Clearing the sounds first leaves those of this tap alone to compare.
        host.sounds.clear();
        return drawer.Hikidashi(host, 1, FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_NON, &item, &open,
                                ITEM_ID_EGG, GLOBAL_SE_HIKIDASHI_OPEN_NO, GLOBAL_SE_HIKIDASHI_CLOSE_NO, ITEM_ID_EGG, 0);
    };
    // The result tells the room whether to play the OK sound: false means that the drawer has
    // played a sound of its own or that nothing happened.
    EXPECT_FALSE(tap()) << "opening plays its own sound";
    EXPECT_EQ(host.sounds, std::vector<int>{GLOBAL_SE_HIKIDASHI_OPEN_NO});
    EXPECT_TRUE(open.IsActiveSelf());

    EXPECT_TRUE(tap()) << "taking the item asks the room for the OK sound";
    EXPECT_TRUE(drawer.IsOpen());
    EXPECT_FALSE(item.IsActiveSelf());
    EXPECT_EQ(host.items, std::vector<int>{ITEM_ID_EGG});
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG028_ITEM_DOWN));
    EXPECT_EQ(host.savesAtOnce, 1) << "saved at once";
    EXPECT_EQ(host.closeUp, ITEM_ID_EGG);

    EXPECT_FALSE(tap());
    EXPECT_EQ(host.sounds, std::vector<int>{GLOBAL_SE_HIKIDASHI_CLOSE_NO});
    EXPECT_FALSE(drawer.IsOpen());
    EXPECT_FALSE(open.IsActiveSelf());
    EXPECT_FALSE(tap()) << "an emptied drawer stays shut";
    EXPECT_TRUE(host.sounds.empty());
    EXPECT_FALSE(drawer.IsOpen());
}

TEST_F(RoomHelpers, ALockedDrawerLeadsToItsLockOrDoesNothingAndOpensByItselfOnceSolved) {
    kel::SceneNode& open = MakeNode("Open", false);
    QuizBG::HikidashiData drawer;
    const auto tap = [&](int lockRoom) {
        return drawer.Hikidashi(host, 3, FLAG_ID_BG028_ITEM_UP, FLAG_ID_BG055_CLEAR, nullptr,
                                &open, ITEM_ID_OMEN2, GLOBAL_SE_HIKIDASHI_OPEN_NO, GLOBAL_SE_HIKIDASHI_CLOSE_NO,
                                ITEM_ID_OMEN2, lockRoom);
    };
    // With FLAG_ID_BG055_CLEAR unset the drawer is locked. Lock room 0 means that there is nowhere
    // to go, so the tap has no effect; with room 55 the host is sent there and the result is true.
    EXPECT_FALSE(tap(0));
    EXPECT_TRUE(host.rooms.empty());
    EXPECT_TRUE(tap(55));
    EXPECT_EQ(host.rooms, std::vector<int>{55});

    host.blocked = true;
    // SetAutoOpen takes the place of a tap: the lock's flag is still unset here, yet Update opens
    // the drawer once enough frame time has passed.
    drawer.SetAutoOpen(3);
    // The drawer is a plain object outside the scene, so the test updates it once after each
    // frame. Three frames make 0.375 s and the fourth 0.5 s, which is enough.
    for (int frame = 0; frame < 3; ++frame) {
        runner->RunFrames(1);
        drawer.Update(host, &open, FLAG_ID_BG028_OPEN_UP, GLOBAL_SE_HIKIDASHI_OPEN_NO);
    }
    EXPECT_FALSE(drawer.IsOpen()) << "0.375 s is not yet half a second";
    runner->RunFrames(1);
    drawer.Update(host, &open, FLAG_ID_BG028_OPEN_UP, GLOBAL_SE_HIKIDASHI_OPEN_NO);
    EXPECT_EQ(drawer.OpenFlag(), 3);
    EXPECT_TRUE(open.IsActiveSelf());
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_BG028_OPEN_UP));
    EXPECT_FALSE(host.blocked);
    EXPECT_EQ(host.savesAtOnce, 1);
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
    // Both locks draw on the same two labels but count on their own, so a label shows the lock
    // that was tapped last. Without a word list a wheel runs through the digits 0 to 9.
    QuizBG::QuizSelectData digits(labels, std::nullopt);
    QuizBG::QuizSelectData words(labels, std::vector<std::string>{"A", "D", "E"});
    const auto taps = [&](QuizBG::QuizSelectData& lock, int count) {
        std::vector<std::string> shown;
        for (int i = 0; i < count; ++i) {
            lock.OnClick(0);
            shown.push_back(labels[0]->GetText());
        }
        return shown;
    };
    // Eight taps bring the wheel to 8, so the three that follow give 9, the wrap to 0, and 1.
    for (int i = 0; i < 8; ++i) {
        digits.OnClick(0);
    }
    EXPECT_EQ(taps(digits, 3), (std::vector<std::string>{"9", "0", "1"}));
    EXPECT_EQ(taps(words, 3), (std::vector<std::string>{"D", "E", "A"}));

    words.OnClick(1);
    // Wheel 0 is back at A after its three taps; wheel 1 stands at D and shows what the reset
    // does.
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
    // The number of values comes from the picture node's children: with four of them the fourth
    // tap wraps to 0.
    QuizBG::QuizSelectData pictureWheel(std::vector<kel::SceneNode*>{&pictures});
    pictureWheel.Reset();
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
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
    EXPECT_EQ(six.Values(), (std::vector<int>{3, 2, 1, -1, -1, -1}));
    QuizBG::QuizRenzokuData five(5);
    // Seven presses into five slots push out the oldest two, 1 and 2.
    for (int press = 1; press <= 7; ++press) {
        five.OnClick(press);
    }
    EXPECT_EQ(five.Values(), (std::vector<int>{7, 6, 5, 4, 3}));
    five.NumberReset();
    EXPECT_EQ(five.Values(), (std::vector<int>(5, -1)));
}

} // namespace
