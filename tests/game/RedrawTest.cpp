// A window draws a frame only when something on screen changed, and a screen that keeps its pixels
// only where it changed: a still room costs no drawing, an animation under an opaque panel none
// either, while a tap, a room change, a fade, a typing story and a memo stroke each draw what they
// change, and what such frames leave on screen is what drawing the frame whole shows.
#include "PlayScene.h"

#include "engine/InputScript.h"
#include "engine/headless/HeadlessBackend.h"
#include "engine/render/Renderer.h"
#include "ui/Menu.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// A renderer of its own on a picture of its own, as a window's.
struct OwnRenderer {
    SDL_Surface* surface;
    SDL_Renderer* software;
    kel::Renderer renderer;
    OwnRenderer(kel::Engine& engine, int width, int height, kel::Renderer::Screen screen = kel::Renderer::Screen::Kept)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          software(SDL_CreateSoftwareRenderer(surface)), renderer(software, engine, screen) {}
    OwnRenderer(const OwnRenderer&) = delete;
    OwnRenderer& operator=(const OwnRenderer&) = delete;
    ~OwnRenderer() {
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(surface);
    }
};

// The frame drawn whole by a renderer of its own, which has kept nothing of earlier frames.
std::vector<std::uint8_t> DrawnWhole(kel::Engine& engine, int width, int height) {
    OwnRenderer own(engine, width, height);
    std::vector<std::uint8_t> pixels;
    own.renderer.RenderFrame({0.06f, 0.07f, 0.16f, 1.0f});
    own.renderer.ReadScreen(pixels, width, height);
    return pixels;
}

std::size_t DifferingColours(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    std::size_t differing = a.size() == b.size() ? 0 : a.size() + b.size();
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        differing += i % 4 != 3 && a[i] != b[i] ? 1 : 0; // the colours: a window shows no alpha
    }
    return differing;
}

// Fails unless the screen as the drawn frames left it shows the frame drawn whole.
void ExpectScreenAsDrawnWhole(kel::HeadlessRunner& runner, const std::string& when) {
    std::vector<std::uint8_t> kept;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(runner.Backend().RendererFor(runner.GetEngine()).ReadScreen(kept, width, height));
    EXPECT_EQ(DifferingColours(kept, DrawnWhole(runner.GetEngine(), width, height)), 0u) << when;
}

struct RedrawTest : test::PlaySceneTest {
    void SetUp() override {
        Enter(test::SaveWith({FLAG_ID_SCRIPT_001}, false)); // the opening seen, stories shown
        DrawAsAWindowDoes();
        runner->RunSeconds(1.0); // the entry fade ends
    }
    void DrawAsAWindowDoes() {
        runner->Backend().SetRenderEveryFrame(true);
        runner->Backend().SetDrawOnlyChanges(true);
    }
    kel::Renderer& Drawer() { return runner->Backend().RendererFor(runner->GetEngine()); }
    // How many of the next `frames` frames were drawn; `each` sees every drawn frame.
    int DrawnFrames(int frames, const std::function<void()>& each = {}) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            runner->RunFrames(1);
            if (runner->Backend().LastFrameDrawn()) {
                ++drawn;
                if (each) {
                    each();
                }
            }
        }
        return drawn;
    }
    // The screen pixels of a node's box, `margin` pixels wider on every side.
    kel::ScreenRect OnScreen(const kel::SceneNode& node, int margin) {
        const kel::ViewTransform view = runner->GetEngine().View();
        const kel::Vec2 centre = node.WorldPosition();
        const kel::Vec2 a = view.WorldToScreen(centre - node.Size() * 0.5f);
        const kel::Vec2 b = view.WorldToScreen(centre + node.Size() * 0.5f);
        const int x0 = static_cast<int>(std::floor(std::min(a.x, b.x))) - margin;
        const int x1 = static_cast<int>(std::ceil(std::max(a.x, b.x))) + margin;
        // Screen coordinates count y up; the renderer's rectangles count it down from the top.
        const int y0 = static_cast<int>(view.screenSize.y - std::ceil(std::max(a.y, b.y))) - margin;
        const int y1 = static_cast<int>(view.screenSize.y - std::floor(std::min(a.y, b.y))) + margin;
        return {x0, y0, x1 - x0, y1 - y0};
    }
    long DamagedArea() {
        long area = 0;
        for (const kel::ScreenRect& rect : Drawer().Damage()) {
            area += rect.Area();
        }
        return area;
    }
};

TEST_F(RedrawTest, AStillRoomDrawsNothingAndEveryChangeDraws) {
    EXPECT_EQ(DrawnFrames(30), 0) << "a still room";

    const kel::SceneNode* right = Node("GameMain/Right");
    ASSERT_NE(right, nullptr);
    runner->Press(kel::NodeCanvasPosition(*right));
    EXPECT_EQ(DrawnFrames(1), 1) << "a press shows on the button";
    runner->Release(kel::NodeCanvasPosition(*right));
    EXPECT_GT(DrawnFrames(2), 0) << "the tap turns the view";
    runner->RunSeconds(1.0);
    EXPECT_EQ(DrawnFrames(10), 0) << "the next room, still";

    Scene()->StartScript(2);
    EXPECT_GE(DrawnFrames(20), 15) << "a story types its text";

    Scene()->StartWhiteOut(0.5f);
    EXPECT_GE(DrawnFrames(5), 4) << "a fade draws every frame";
    runner->RunSeconds(1.0);
    EXPECT_EQ(DrawnFrames(20), 0) << "a white screen, whatever goes on under it";
}

TEST_F(RedrawTest, FramesDrawnWhereTheyChangedShowWhatAWholeFrameShows) {
    const kel::SceneNode* right = Node("GameMain/Right");
    ASSERT_NE(right, nullptr);
    runner->Press(kel::NodeCanvasPosition(*right));
    DrawnFrames(1);
    ExpectScreenAsDrawnWhole(*runner, "a pressed button");
    runner->Release(kel::NodeCanvasPosition(*right));
    DrawnFrames(8);
    ExpectScreenAsDrawnWhole(*runner, "halfway into the next room");

    Scene()->StartScript(2);
    for (int step = 0; step < 4; ++step) {
        DrawnFrames(7);
        ExpectScreenAsDrawnWhole(*runner, "a story, step " + std::to_string(step));
    }
}

TEST_F(RedrawTest, ATypingStoryDrawsOnlyTheLineItTypes) {
    Scene()->StartScript(2);
    const std::string panel = "StoryLayer/Story/Panel/";
    // The second line: by then the speaker has hopped in, and only the typing moves.
    ASSERT_TRUE(runner->RunUntil([&] { return Shown(panel + "Line1") && !Component<kel::UiText>(panel + "Line1")->GetText().empty(); }));
    // The window's lines and the rubies above them, each a text box.
    const std::vector<std::string> boxes = {"Line0", "Line1", "Line2", "Ruby0", "Ruby1", "Ruby2"};
    const auto texts = [&] {
        std::vector<std::string> now;
        for (const std::string& box : boxes) {
            now.push_back(Component<kel::UiText>(panel + box)->GetText());
        }
        return now;
    };
    int typed = 0;
    for (int frame = 0; frame < 10; ++frame) {
        const std::vector<std::string> before = texts();
        runner->RunFrames(1);
        const std::vector<std::string> after = texts();
        if (!runner->Backend().LastFrameDrawn()) {
            EXPECT_EQ(before, after) << "a typed letter is drawn on its frame";
            continue;
        }
        ++typed;
        for (const kel::ScreenRect& rect : Drawer().Damage()) {
            // Only the box whose text grew this frame may be drawn again.
            bool inTypedBox = false;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                inTypedBox = inTypedBox || (before[i] != after[i] && OnScreen(*Node(panel + boxes[i]), 4).Contains(rect));
            }
            EXPECT_TRUE(inTypedBox) << "drawn at " << rect.x << ", " << rect.y << ", " << rect.w << " x " << rect.h;
        }
    }
    EXPECT_GT(typed, 5) << "the story types";
}

TEST_F(RedrawTest, AMemoStrokeDrawsOnlyWhereThePenWent) {
    Scene()->MemoButtonClick();
    runner->RunSeconds(1.0);
    Scene()->MemoPad()->SetPen(2); // the widest, 16 pixels
    const kel::Vec2 page = kel::NodeCanvasPosition(*Node("MemoPad/Panel/Page"));
    runner->Press(page);
    DrawnFrames(2);
    long largest = 0;
    int drawn = 0;
    for (int step = 1; step <= 10; ++step) {
        runner->Move(page + kel::Vec2{static_cast<float>(step) * 6.0f, 0.0f});
        drawn += DrawnFrames(1, [&] { largest = std::max(largest, DamagedArea()); });
    }
    runner->Release(page + kel::Vec2{60.0f, 0.0f});
    EXPECT_GE(drawn, 8) << "each step of the stroke shows";
    // A step of 6 pixels with the pen's width: a box of some 22 x 16, not the rows across the page.
    EXPECT_GT(largest, 0);
    EXPECT_LT(largest, 40L * 40L);
    DrawnFrames(2);
    ExpectScreenAsDrawnWhole(*runner, "a memo stroke");
}

TEST_F(RedrawTest, AnAnimationUnderAnOpaquePanelDrawsNothing) {
    // The gallery, its targets popping up and down on a loop of 4.2 s.
    Scene()->ChangeBG(42);
    EXPECT_GE(DrawnFrames(90), 20) << "the targets move";
    // The answer viewer covers the whole screen.
    Scene()->MenuButtonClick();
    Component<Menu>("Menu")->OnClick(10);
    runner->RunSeconds(1.0);
    ASSERT_TRUE(Shown("Menu/AnswerBG"));
    EXPECT_EQ(DrawnFrames(90), 0);
}

// The title's lantern swings on while the menu's panel covers it.
struct TitleRedrawTest : test::GameHostTest {
    void SetUp() override {
        test::WriteSave(data, test::SaveWith({FLAG_ID_SCRIPT_001}));
        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        runner->Platform().SetSystemLanguage("en");
        LoadHost();
        ASSERT_TRUE(runner->RunUntil([&] {
            const auto* title = test::FindComponent<TitleScene>(*runner, "Title");
            return title && title->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE;
        }, 600));
        runner->RunSeconds(2.0); // the lantern has come in and swings
        runner->Backend().SetRenderEveryFrame(true);
        runner->Backend().SetDrawOnlyChanges(true);
        runner->RunFrames(1); // the first frame is drawn whole
    }
};

TEST_F(TitleRedrawTest, TheSwingingLanternDrawsItselfOnEitherScreenAndNothingOnceTheMenuCoversIt) {
    kel::Renderer& drawer = runner->Backend().RendererFor(runner->GetEngine());
    int drawn = 0;
    for (int i = 0; i < 20; ++i) {
        runner->RunFrames(1);
        if (runner->Backend().LastFrameDrawn()) {
            ++drawn;
            long area = 0;
            for (const kel::ScreenRect& rect : drawer.Damage()) {
                area += rect.Area();
            }
            EXPECT_LT(area, 540L * 960L / 8) << "the lantern's box, not the screen";
        }
    }
    EXPECT_GE(drawn, 15) << "the lantern swings";
    ExpectScreenAsDrawnWhole(*runner, "the swinging lantern");

    // A GPU's screen is drawn anew each frame: the sky, the buttons and the rest that stand still
    // come from a picture of their own, and the frame shows the same.
    OwnRenderer swapped(runner->GetEngine(), 540, 960, kel::Renderer::Screen::Swapped);
    std::size_t still = 0;
    for (int i = 0; i < 10; ++i) {
        runner->RunFrames(1);
        swapped.renderer.RenderFrame({0.06f, 0.07f, 0.16f, 1.0f}, true);
        still = std::max(still, swapped.renderer.StillCalls());
    }
    EXPECT_GT(still, 10u) << "the still calls are drawn from their picture";
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(swapped.renderer.ReadScreen(pixels, width, height));
    EXPECT_EQ(DifferingColours(pixels, DrawnWhole(runner->GetEngine(), width, height)), 0u);

    test::FindComponent<TitleScene>(*runner, "Title")->MenuButtonClick();
    runner->RunSeconds(1.0);
    ASSERT_TRUE(runner->GetEngine().Scenes().FindByPath("Title/Menu/Bg")->IsActiveInHierarchy());
    drawn = 0;
    for (int i = 0; i < 30; ++i) {
        runner->RunFrames(1);
        drawn += runner->Backend().LastFrameDrawn() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 0);
}

} // namespace
