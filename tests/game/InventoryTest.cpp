// The inventory bar, the close-up window and the inventory rebuilt from the flags, in the real play
// scene.
#include "game/DetailWindow.h"
#include "game/ItemList.h"
#include "game/PlayScene.h"
#include "game/rooms/QuizData.h"

#include "engine/Reflection.h"
#include "engine/UiButton.h"
#include "engine/UiText.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using test::PlaySceneTest;
using FLAG = FLAG_ID;

// Each test starts in the entered play scene and drives it through the scene's own calls, then
// checks the bar, the close-up window and the info line as the player would find them. The
// accessors look everything up again on each call, so a test can change the scene between two
// checks. The tests work on slot numbers counted from 0 within the current page, not on places in
// the whole inventory.
struct Inventory : PlaySceneTest {
    void SetUp() override { Enter(); }
    ItemList& Bar() { return *Scene()->Items(); }
    DetailWindow& Window() { return *Scene()->Window(); }
    // Only the left button is read; it stands for the pair.
    bool PageButtonsOn() { return Component<kel::UiButton>("GameMain/ItemBar/PageLeft")->IsInteractable(); }
    // The items shown in the slots, left to right.
    std::vector<int> ShownItems() {
        std::vector<int> shown;
        // Empty slots leave no gap in the result: items in slots 0 and 2 would give a list of two.
        for (int slot = 0; slot < 4; ++slot) {
            kel::SceneNode* holder = Node("GameMain/ItemBar/Slots/Slot" + std::to_string(slot));
            for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
                auto* object = holder->Child(i)->GetComponent<ItemListObject>();
                // A slot also holds nodes that are no items, such as its Select mark, and may hold
                // items that are switched off; both are skipped.
                if (object && holder->Child(i)->IsActiveSelf()) {
                    shown.push_back(object->GetId());
                }
            }
        }
        return shown;
    }
    std::string Info() { return Component<kel::UiText>("GameMain/Info/Text")->GetText(); }
    // A failed ASSERT here leaves only this helper, so the calling test goes on with the status it
    // has.
    void RunUntilStatus(int status) {
        ASSERT_TRUE(runner->RunUntil([&] { return Window().Status() == status; }, 40));
    }
};

TEST_F(Inventory, FiveItemsMakeTwoPagesThatTheButtonsTurnRound) {
    for (ITEM_ID item : {ITEM_ID_BALL1, ITEM_ID_BALL2, ITEM_ID_BALL3, ITEM_ID_OMEN1}) {
        Scene()->SetItemList(item);
    }
    // Four items fill the four slots of one page exactly, so there is nothing to turn to; the
    // fifth makes page 1.
    EXPECT_FALSE(PageButtonsOn());
    Scene()->SetItemList(ITEM_ID_EGG);
    EXPECT_TRUE(PageButtonsOn());
    EXPECT_EQ(ShownItems(), (std::vector<int>{1, 2, 3, 4}));
    // False turns right and true turns left. With two pages the calls go 0, 1, 0, 1, which crosses
    // both ends and leaves page 1 on show for the removal below.
    Bar().OnLRButtonClick(false);
    EXPECT_EQ(Bar().Page(), 1);
    EXPECT_EQ(ShownItems(), std::vector<int>{ITEM_ID_EGG});
    Bar().OnLRButtonClick(false);
    EXPECT_EQ(Bar().Page(), 0) << "right from the last page";
    Bar().OnLRButtonClick(true);
    EXPECT_EQ(Bar().Page(), 1) << "left from the first page";

    Scene()->UnsetItemList(ITEM_ID_EGG);
    EXPECT_EQ(Bar().Page(), 0) << "page 1 is empty now";
    EXPECT_EQ(ShownItems(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(PageButtonsOn());
    // Slot 3 holds the omen, so the item removed next is not the selected one; the selection goes
    // all the same. The three items left close up into slots 0 to 2, which makes slot 3 the empty
    // one tapped afterwards.
    Bar().OnListClick(3);
    Scene()->UnsetItemList(ITEM_ID_BALL2);
    EXPECT_EQ(Bar().GetSelectId(), -1) << "a removal clears the selection";
    Bar().OnListClick(3);
    EXPECT_EQ(Bar().GetSelectId(), -1) << "an empty slot";
}

TEST_F(Inventory, ASelectionFollowsTheTapsAndANewItemClearsIt) {
    Scene()->SetItemList(ITEM_ID_PICK);
    Scene()->SetItemList(ITEM_ID_COLK);
    // Silenced after the items are added, so that the sound found below can only come from the
    // tap.
    SilenceEffects();
    Bar().OnListClick(1);
    EXPECT_EQ(Scene()->GetSelectItem(), ITEM_ID_COLK);
    EXPECT_TRUE(Playing("se_ok"));
    EXPECT_TRUE(Shown("GameMain/ItemBar/Slots/Slot1/Select"));

    // The cork is a counted item: two more pieces raise the one already held to X3 in its own
    // slot, and the bar still lists two items.
    Scene()->SetItemList(ITEM_ID_COLK);
    Scene()->SetItemList(ITEM_ID_COLK);
    EXPECT_EQ(Component<kel::UiText>("GameMain/ItemBar/Slots/Slot1/Item010/Count")->GetText(), "X3");
    EXPECT_EQ(Scene()->GetSelectItem(), ITEM_ID_COLK) << "another piece keeps the selection";
    EXPECT_EQ(Bar().Items(), (std::vector<int>{ITEM_ID_PICK, ITEM_ID_COLK}));

    // Unlike another cork, an item of a new kind resets the selection to -1 and hides the mark.
    Scene()->SetItemList(ITEM_ID_GUN);
    EXPECT_EQ(Scene()->GetSelectItem(), -1);
    EXPECT_FALSE(Shown("GameMain/ItemBar/Slots/Slot1/Select"));
}

TEST_F(Inventory, TappingTheSelectedItemOpensItsCloseUpAndTappingAgainClosesIt) {
    Scene()->SetItemList(ITEM_ID_EGG);
    Bar().OnListClick(0);
    runner->RunFrames(10);
    SilenceEffects();
    // The slot is already selected, so this second tap opens the close-up instead of selecting.
    Bar().OnListClick(0);
    EXPECT_TRUE(Playing("se_ok"));
    EXPECT_EQ(Info(), GlobalData::GetStringData("ST_INFO_006"));
    RunUntilStatus(DetailWindow::DETAIL_STATUS_WAIT);
    EXPECT_TRUE(Shown("GameMain/DetailWindow/Panel/Items/Detail006"));
    EXPECT_FALSE(Shown("GameMain/DetailWindow/Panel/Items/Detail007"));

    SilenceEffects();
    Bar().OnListClick(0);
    EXPECT_TRUE(Playing("se_cancel"));
    EXPECT_FALSE(Playing("se_ok"));
    // The item id is cleared when the close begins, but the status takes some frames to reach NON.
    // Code that needs the window gone must wait for the status, not for the id.
    EXPECT_EQ(Scene()->GetDetailWindowItemId(), -1) << "at once, while it still animates out";
    EXPECT_EQ(Info(), "");
    EXPECT_FALSE(Scene()->StartDetailWindow(ITEM_ID_EGG)) << "no opening while it closes";
    RunUntilStatus(DetailWindow::DETAIL_STATUS_NON);
    EXPECT_FALSE(Shown("GameMain/DetailWindow/Panel"));
}

TEST_F(Inventory, TheCloseUpIgnoresACloseWhileOpeningAndSwitchesItemsWhileOpen) {
    ASSERT_TRUE(Scene()->StartDetailWindow(ITEM_ID_GUN));
    runner->RunFrames(1);
    EXPECT_EQ(Window().Status(), 2);
    // The window is still opening, so this request is dropped, not kept for later: the window
    // still reaches WAIT with the gun.
    Scene()->CloseDetailWindow(true);
    RunUntilStatus(DetailWindow::DETAIL_STATUS_WAIT);
    EXPECT_EQ(Scene()->GetDetailWindowItemId(), ITEM_ID_GUN) << "the close request came too early";

    ASSERT_TRUE(Scene()->StartDetailWindow(ITEM_ID_CARD));
    EXPECT_EQ(Window().Status(), DetailWindow::DETAIL_STATUS_WAIT) << "no new animation";
    EXPECT_TRUE(Shown("GameMain/DetailWindow/Panel/Items/Detail013"));
    EXPECT_FALSE(Shown("GameMain/DetailWindow/Panel/Items/Detail008"));
    EXPECT_EQ(Info(), GlobalData::GetStringData("ST_INFO_013"));

    SilenceEffects();
    // False closes without the cancel sound; the closing animation runs as usual.
    Window().EndWindow(false);
    EXPECT_FALSE(Playing("se_cancel"));
    EXPECT_EQ(Window().Status(), DetailWindow::DETAIL_STATUS_END_ANIM);
}

TEST_F(Inventory, ItemObjectsPlayTheClipTheirTemplatesName) {
    for (const char* path : {"GameMain/ItemBar/Item/Item006", "GameMain/DetailWindow/Panel/Items/Detail006"}) {
        SilenceEffects();
        kel::SceneNode* object = Node(path);
        ASSERT_NE(object, nullptr) << path;
        // The handler is called by name with the clip as its text argument. That se_poyon plays
        // and se_ok does not shows that the argument picks the clip.
        EXPECT_TRUE(kel::InvokeHandler(*object, "PlaySe", kel::HandlerArgument(0, {"audio/se_poyon.wav"}))) << path;
        EXPECT_TRUE(Playing("se_poyon")) << path;
        EXPECT_FALSE(Playing("se_ok")) << path;
    }
}

TEST_F(Inventory, TheSauceAndSaltShowThePartsFoundALonePartInTheMiddle) {
    const std::string bar = "GameMain/ItemBar/Slots/Slot0/Item009/";
    const std::string window = "GameMain/DetailWindow/Panel/Items/Detail009/";
    const auto x = [&](const std::string& path) { return Node(path)->LocalPosition().x; };
    // Found in either order: the first part alone in the middle (of the bar and of the close-up),
    // then both side by side.
    const std::tuple<FLAG, std::string, std::string> orders[] = {
        {FLAG_ID_BG029_ITEM_CENTER, "Tare", "Solt"}, {FLAG_ID_BG032_ITEM_LEFT_DOWN, "Solt", "Tare"}};
    for (const auto& [flag, first, other] : orders) {
        SCOPED_TRACE(first + " first");
        // The second pass would otherwise begin with both parts' flags set and the item still in
        // the bar, and neither part would be alone.
        GlobalData::SetSaveData(test::SaveWith({}));
        Scene()->UnsetItemList(ITEM_ID_SOURCE_SOLT);
        // The flag says which part was found, the item id only that there is some; so the flag is
        // set before the item is added.
        GlobalData::SetFlag(flag);
        Scene()->SetItemList(ITEM_ID_SOURCE_SOLT);
        Scene()->StartDetailWindow(ITEM_ID_SOURCE_SOLT);
        // These frames must be enough for the window to open fully, since a close that comes
        // during the opening can be ignored and the wait for NON would then fail.
        runner->RunFrames(8);
        for (const std::string& item : {bar, window}) {
            EXPECT_TRUE(Shown(item + first)) << item;
            EXPECT_FALSE(Shown(item + other)) << item;
            EXPECT_EQ(x(item + first), 0.0f) << item;
        }
        Scene()->CloseDetailWindow(false);
        RunUntilStatus(DetailWindow::DETAIL_STATUS_NON);

        // One of the two is set already; setting both serves either order. Adding the item again
        // makes the bar show the second part.
        GlobalData::SetFlag(FLAG_ID_BG029_ITEM_CENTER);
        GlobalData::SetFlag(FLAG_ID_BG032_ITEM_LEFT_DOWN);
        Scene()->SetItemList(ITEM_ID_SOURCE_SOLT);
        EXPECT_TRUE(Shown(bar + "Tare"));
        EXPECT_TRUE(Shown(bar + "Solt"));
        EXPECT_LT(x(bar + "Tare"), 0.0f) << "the sauce on the left";
        // The pair is centred on 0: with the sauce at -20 the salt must be at 20.
        EXPECT_EQ(x(bar + "Solt"), -x(bar + "Tare")) << "the salt as far on the right";
    }
}

// A set of flags and what the bar, the cork counter and the card counter must hold after loading
// it; with 0 corks the counter is not looked up.
struct RestoreCase {
    const char* what;
    std::vector<int> flags;
    std::vector<int> items;
    int corks;
    int cards;
};

TEST(InventoryRestore, TheBarAndTheCardsAreRebuiltFromTheFlags) {
    // An item is held while its found flag is set and the flag that uses it up is not: the egg
    // comes with BG028_ITEM_DOWN and goes with BG010_SET_ITEM. Each cork has its own found flag,
    // while one flag for loading takes them all. The second case lists the egg's flag first yet
    // expects the ball first, so the order of finding does not count.
    const RestoreCase cases[] = {
        {"nothing found", {}, {}, 0, 0},
        {"found and still held, in the table's order",
         {FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG028_ITEM_LEFT_UP}, {ITEM_ID_BALL1, ITEM_ID_EGG}, 0, 0},
        {"used items are gone", {FLAG_ID_BG028_ITEM_DOWN, FLAG_ID_BG010_SET_ITEM}, {}, 0, 0},
        {"both parts of the sauce make one item",
         {FLAG_ID_BG029_ITEM_CENTER, FLAG_ID_BG032_ITEM_LEFT_DOWN}, {ITEM_ID_SOURCE_SOLT}, 0, 0},
        {"the story takes the sauce", {FLAG_ID_BG032_ITEM_LEFT_DOWN, FLAG_ID_SCRIPT_004}, {}, 0, 0},
        {"two corks", {FLAG_ID_BG032_ITEM_LEFT_UP, FLAG_ID_BG032_ITEM_RIGHT_DOWN}, {ITEM_ID_COLK}, 2, 0},
        {"the corks were loaded", {FLAG_ID_BG032_ITEM_LEFT_UP, FLAG_ID_BG041_SET_ITEM2}, {}, 0, 0},
        {"second night: the cannon and three cards",
         {FLAG_ID_CLEAR, FLAG_ID_BG029_ITEM_UP2, FLAG_ID_BG009_ITEM,
          FLAG_ID_BG042_ITEM, FLAG_ID_BG028_ITEM_UP2},
         {ITEM_ID_TAIHOU}, 0, 3},
    };
    for (const RestoreCase& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData save = test::SaveWith({});
        for (int flag : c.flags) {
            KelMain::SetBitArray(save.flag.data(), save.flag.size(), flag);
        }
        // The fixture is built by hand for each case, so the test framework calls neither SetUp
        // nor TearDown on it; Enter and TearDown are called here instead. The empty TestBody only
        // makes the class concrete.
        struct Game : PlaySceneTest {
            void TestBody() override {}
        } fresh;
        fresh.Enter(save);
        EXPECT_EQ(fresh.Scene()->Items()->Items(), c.items);
        // The cork is the only item in such a case, hence the fixed path through Slot0.
        if (c.corks > 0) {
            EXPECT_EQ(fresh.Component<ColkList>("GameMain/ItemBar/Slots/Slot0/Item010")->Count(), c.corks);
        }
        EXPECT_EQ(fresh.Scene()->GetCardNum(), c.cards);
        EXPECT_EQ(fresh.Shown("GameMain/Top/Card"), GlobalData::IsFlag(FLAG_ID_CLEAR));
        fresh.TearDown();
    }
}

} // namespace
