// In a language that reads from the right, the rows of labels and buttons read from the right too:
// the play scene and its menu drawn in Arabic show each of them where English shows it mirrored
// about the middle of the screen (the arrows of the item bar's page buttons mirrored as well), while
// the house itself is drawn just as in English.
#include "game/PlayScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Shots {
    test::Screen play, menu, answers;
    std::vector<test::ScreenRect> places; // of the nodes below, in the order listed
    test::ScreenRect room;
};

// A node, where it is drawn, and whether its picture is the same in every language (a button's icon,
// not its label), to be compared pixel by pixel; `flipped` pictures are mirrored themselves.
struct Drawn {
    const char* path;
    int shot; // 0 the play scene, 1 the menu, 2 the answer pages
    bool picture;
    bool flipped;
};

const Drawn kDrawn[] = {
    {"GameMain/Top/MenuBtn", 0, false, false},
    {"GameMain/Top/MemoBtn", 0, false, false},
    {"GameMain/Top/Card/Icon", 0, true, false},
    {"GameMain/Top/Card/Of", 0, false, false},
    {"GameMain/ItemBar/Slots/Slot0", 0, true, false},
    {"GameMain/ItemBar/Slots/Slot3", 0, true, false},
    {"GameMain/ItemBar/PageLeft", 0, true, true},
    {"GameMain/ItemBar/PageRight", 0, true, true},
    {"Menu/Bg/Panel/MusicLabel", 1, false, false},
    {"Menu/Bg/Panel/BgmOn", 1, true, false},
    {"Menu/Bg/Panel/SeOn", 1, true, false},
    {"Menu/Bg/Panel/HelpBtn", 1, false, false},
    {"Menu/AnswerBG/Content/Tabs/Tab0", 2, false, false},
    {"Menu/AnswerBG/Content/Tabs/Tab2", 2, false, false},
};

struct ReadingDirectionTest : test::PlaySceneTest {
    // The entrance on the second night with five items held (so the page buttons show), then its
    // menu, then its answer pages, in `language`.
    Shots Play(const char* language) {
        KelFile::WaitForAllJobs();
        runner.reset(); // one engine at a time
        test::GameState::Reset();
        Enter(test::SaveWith({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR, FLAG_ID_SCRIPT_SP_001, FLAG_ID_BG028_ITEM_LEFT_UP,
                              FLAG_ID_BG028_ITEM_RIGHT_UP, FLAG_ID_BG029_ITEM_LEFT_UP, FLAG_ID_BG029_ITEM_UP,
                              FLAG_ID_BG029_ITEM_DOWN}),
              true, test::GameAssets(), [language](kel::HeadlessPlatform& platform) { platform.SetSystemLanguage(language); });
        Shots shots;
        runner->RunFrames(30);
        shots.play = CaptureScreen();
        EXPECT_TRUE(runner->Tap("GameMain/Top/MenuBtn"));
        runner->RunFrames(30);
        shots.menu = CaptureScreen();
        EXPECT_TRUE(runner->Tap("Menu/Bg/Panel/Answer2Btn"));
        runner->RunFrames(30);
        shots.answers = CaptureScreen();
        for (const Drawn& drawn : kDrawn) {
            shots.places.push_back(ScreenPlace(drawn.path));
        }
        shots.room = ScreenPlace("GameMain/Rooms");
        return shots;
    }
};

// How many pixels of rectangle `r` of `a` differ clearly from `b` at the mirrored rectangle (the
// rectangle's own picture mirrored too when `flipped`), a pixel's rounding either way allowed.
int DiffersMirrored(const test::Screen& a, const test::Screen& b, test::ScreenRect r, bool flipped) {
    int differ = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            const int mirrored = flipped ? a.width - 1 - x : a.width - r.x - r.width + (x - r.x);
            int nearest = 255;
            for (int dx = -1; dx <= 1; ++dx) {
                const int at = std::clamp(mirrored + dx, 0, b.width - 1);
                int most = 0;
                for (int c = 0; c < 3; ++c) {
                    most = std::max(most, std::abs(a.At(x, y)[c] - b.At(at, y)[c]));
                }
                nearest = std::min(nearest, most);
            }
            differ += nearest > 24;
        }
    }
    return differ;
}

TEST_F(ReadingDirectionTest, ArabicRowsReadFromTheRightAndTheHouseDoesNotMirror) {
    const Shots english = Play("en");
    const Shots arabic = Play("ar");
    ASSERT_EQ(english.play.width, arabic.play.width);
    for (std::size_t i = 0; i < std::size(kDrawn); ++i) {
        const Drawn& drawn = kDrawn[i];
        SCOPED_TRACE(drawn.path);
        const test::ScreenRect e = english.places[i];
        const test::ScreenRect a = arabic.places[i];
        EXPECT_NEAR(a.x, english.play.width - e.x - e.width, 1) << "mirrored about the middle";
        EXPECT_EQ(a.y, e.y);
        if (drawn.picture) {
            const test::Screen& en = drawn.shot == 0 ? english.play : drawn.shot == 1 ? english.menu : english.answers;
            const test::Screen& ar = drawn.shot == 0 ? arabic.play : drawn.shot == 1 ? arabic.menu : arabic.answers;
            // A mirrored picture is drawn a pixel wider here and there; the wrong way round, it
            // differs in a third of the place.
            const int allowed = e.width * e.height / (drawn.flipped ? 15 : 50);
            EXPECT_LE(DiffersMirrored(en, ar, e, drawn.flipped), allowed) << "drawn there as in English";
        }
    }
    const test::ScreenRect room = english.room;
    ASSERT_GT(room.width, 0);
    int differ = 0;
    for (int y = room.y; y < room.y + room.height; ++y) {
        for (int x = room.x; x < room.x + room.width; ++x) {
            differ += std::abs(english.play.At(x, y)[0] - arabic.play.At(x, y)[0]) > 24;
        }
    }
    EXPECT_EQ(differ, 0) << "the entrance is drawn as in English";
}

} // namespace
