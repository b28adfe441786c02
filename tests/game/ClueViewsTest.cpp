// Every clue that a room shows only at some point of the game really appears on screen there: the
// room is drawn before and after the player's action that reveals it; the clue's place on the screen
// must change, and the clue must be seen there (hidden, the picture would differ: nothing covers it).
#include "game/PlayScene.h"

#include "engine/InputScript.h"
#include "engine/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using F = FLAG_ID;
struct Rect {
    int x, y, width, height; // screen pixels, from the top left
};

struct Screen {
    std::vector<std::uint8_t> pixels;
    int width = 0, height = 0;
    const std::uint8_t* At(int x, int y) const { return &pixels[static_cast<std::size_t>((y * width + x) * 4)]; }
};

struct ClueCase {
    const char* clue;
    std::vector<int> flags; // the game up to just before the clue shows
    int room;
    std::string clueNode; // the room's object that shows the clue
};

struct ClueViewsTest : test::PlaySceneTest {
    Screen Capture() {
        Screen screen;
        EXPECT_TRUE(runner->Backend().CaptureScreen(runner->GetEngine(), screen.pixels, screen.width, screen.height));
        return screen;
    }
    // A node's place on screen, from its size and position.
    Rect Place(const std::string& path) {
        kel::SceneNode* node = Node(path);
        EXPECT_NE(node, nullptr) << path;
        if (!node) {
            return {};
        }
        const kel::Vec2 centre = node->WorldPosition() + kel::Vec2{270.0f, 480.0f};
        const kel::Vec2 half = node->Size() * 0.5f;
        // Screen positions count up from the bottom; the captured rows, down from the top.
        const kel::Vec2 low = kel::CanvasToScreen(runner->GetEngine(), centre - half);
        const kel::Vec2 high = kel::CanvasToScreen(runner->GetEngine(), centre + half);
        const float height = runner->GetEngine().GetBackend().ScreenSize().y;
        return {static_cast<int>(low.x), static_cast<int>(height - high.y), static_cast<int>(high.x - low.x),
                static_cast<int>(high.y - low.y)};
    }
    void Use(int slot, int room, int spot) {
        runner->Tap("GameMain/ItemBar/Slots/Slot" + std::to_string(slot));
        runner->Tap(RoomNode(room, "Spot" + std::to_string(spot)));
        runner->RunFrames(200);
    }
    static std::string RoomNode(int room, const std::string& name) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "GameMain/Rooms/BG%03d/", room);
        return prefix + name;
    }
};

// How many pixels of the rectangle differ clearly between two screens.
int Changed(const Screen& a, const Screen& b, Rect r) {
    int changed = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, a.height); ++y) {
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, a.width); ++x) {
            const std::uint8_t* p = a.At(x, y);
            const std::uint8_t* q = b.At(x, y);
            int most = 0;
            for (int c = 0; c < 3; ++c) {
                most = std::max(most, std::abs(p[c] - q[c]));
            }
            changed += most > 32;
        }
    }
    return changed;
}

// A clue that a player could not make out is a few scattered pixels at most.
constexpr int SEEN = 400;

TEST_F(ClueViewsTest, EveryClueShownLaterAppearsWhereItsRoomIsDrawn) {
    const int clear = FLAG_ID_CLEAR;
    const int opening = FLAG_ID_SCRIPT_001;
    struct Row {
        ClueCase c;
        std::function<void(ClueViewsTest&)> reveal;
    };
    const std::vector<Row> rows = {
        {{"the tower top's two lanterns behind the opened menu", {opening, FLAG_ID_BG023_SET_ITEM3}, 45, "menuBg"},
         [](ClueViewsTest& t) {
             t.runner->Tap("GameMain/Top/MenuBtn");
             t.runner->RunFrames(30);
         }},
        {{"the cooked okonomiyaki's toppings", {opening, FLAG_ID_BG028_ITEM_DOWN}, 10, "okonomi"},
         [](ClueViewsTest& t) { t.Use(0, 10, 0); }},
        {{"the mask rack's faces", {opening, FLAG_ID_BG028_ITEM_CENTER, FLAG_ID_BG028_ITEM_UP}, 4, "omen1"},
         [](ClueViewsTest& t) {
             t.Use(0, 4, 0);
             t.Use(0, 4, 0);
         }},
        {{"the takoyaki griddle's riddle", {opening, FLAG_ID_BG029_ITEM_DOWN}, 20, "yaki/paper"},
         [](ClueViewsTest& t) { t.Use(0, 20, 0); }},
        {{"the counter's bowls once lock 52 is open", {opening, FLAG_ID_BG020_SET_ITEM}, 19, "bowls"},
         [](ClueViewsTest& t) {
             GlobalData::SetFlag(FLAG_ID_BG052_CLEAR); // as the lock does when it opens
             t.Scene()->ChangeBG(19);
             t.runner->RunFrames(120);
         }},
        {{"the marked barrels of the sauce stall",
          {opening, FLAG_ID_BG029_ITEM_CENTER, FLAG_ID_BG032_ITEM_LEFT_DOWN}, 33, "img1_0"},
         [](ClueViewsTest& t) { t.Use(0, 33, 0); }},
        {{"the oven's trays", {opening, FLAG_ID_SCRIPT_005, FLAG_ID_BG029_ITEM_RIGHT_UP}, 49, "cake"},
         [](ClueViewsTest& t) { t.Use(0, 49, 0); }},
        {{"the bird's letter in the back room", {opening, clear}, 31, "moji1"},
         [](ClueViewsTest& t) {
             t.Scene()->ChangeBG(33);
             t.runner->RunFrames(2);
             t.runner->Tap(RoomNode(33, "Spot0"));
             t.Scene()->ChangeBG(31);
             t.runner->RunFrames(2);
         }},
        {{"the first cake's candles", {opening, clear}, 48, "cake0"},
         [](ClueViewsTest& t) {
             t.runner->Tap(RoomNode(48, "Spot0"));
             t.runner->RunFrames(60);
         }},
    };
    for (const Row& row : rows) {
        const ClueCase& c = row.c;
        SCOPED_TRACE(c.clue);
        EndGame();
        SaveData save = test::SaveWith({});
        for (int flag : c.flags) {
            KelMain::SetBitArray(save.flag.data(), save.flag.size(), flag);
        }
        Enter(save);
        Scene()->ChangeBG(c.room);
        runner->RunFrames(30);
        const Screen before = Capture();
        row.reveal(*this);
        const Screen after = Capture();
        const std::string path = RoomNode(c.room, c.clueNode);
        ASSERT_TRUE(Shown(path)) << "the room does not show the clue";
        const Rect place = Place(path);
        EXPECT_GE(Changed(before, after, place), SEEN) << "the clue's place looks as it did before";
        // Nothing covers it: without it the screen would look otherwise.
        Node(path)->SetActive(false);
        const Screen without = Capture();
        Node(path)->SetActive(true);
        EXPECT_GE(Changed(after, without, place), SEEN) << "the clue is not seen where it is";
    }
}

// The memo pad uncovers the mask stall's hidden picture on the second night: the same scribble shows
// the picture there and only the pen's colour elsewhere.
TEST_F(ClueViewsTest, TheMemoPadUncoversThePictureOnlyAtTheMaskStall) {
    const auto scribble = [&](int room, int page) {
        Scene()->ChangeBG(room);
        runner->RunFrames(2);
        Scene()->MemoButtonClick();
        runner->RunFrames(20);
        Scene()->MemoPad()->OnSaveFileNo(page);
        Scene()->MemoPad()->SetPen(2);
        for (float y = 600.0f; y > 490.0f; y -= 15.0f) {
            runner->Drag({110.0f, y}, {430.0f, y}, 20);
        }
        runner->RunFrames(2);
        Screen screen = Capture();
        runner->Tap("MemoPad/Panel/Tool4");
        runner->RunFrames(30);
        return screen;
    };
    Enter(test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001}));
    const Screen elsewhere = scribble(2, 0);
    const Screen atTheStall = scribble(5, 1);
    EXPECT_GE(Changed(elsewhere, atTheStall, Place("MemoPad/Panel/Page")), SEEN)
        << "the hidden picture is not uncovered at the mask stall";
}

} // namespace
