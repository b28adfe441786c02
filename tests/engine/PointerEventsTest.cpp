/*
 * Feeds taps, presses, moves and releases to a headless runner and checks which scene nodes get
 * pointer events, and in what order. Logging components, attached to nodes through scene JSON,
 * append to one shared log that the tests compare with an expected sequence. The fixture empties
 * that log and loads a fresh scene before each test. Input sent with Press, Move or Release is
 * followed by RunFrames before a test looks at the outcome, while TapAt and Tap are checked
 * straight after they return.
 */
#include "engine/Engine.h"
#include "engine/PointerEvent.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiButton.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using kel::Vec2;

namespace {

// Shared by all component instances, so entries from different nodes keep their relative order.
// SetUp clears it, and tests clear it again between steps.
std::vector<std::string> g_log;

// Receives the kinds it is given and logs them as "node:Kind".
class PointerLog : public kel::Component, public kel::PointerReceiver {
public:
    PointerLog() : PointerReceiver(kel::kAllPointerEvents) {}
    void OnPointerDown(kel::PointerEvent&) override { Log("Down"); }
    void OnPointerUp(kel::PointerEvent&) override { Log("Up"); }
    void OnPointerClick(kel::PointerEvent&) override { Log("Click"); }
    void OnInitializePotentialDrag(kel::PointerEvent&) override { Log("InitDrag"); }
    void OnBeginDrag(kel::PointerEvent&) override { Log("BeginDrag"); }
    void OnDrag(kel::PointerEvent&) override { Log("Drag"); }
    void OnEndDrag(kel::PointerEvent&) override { Log("EndDrag"); }
    void OnScroll(kel::PointerEvent&) override { Log("Scroll"); }
    // Called through a button's "onClick" entry, not by a pointer event. With "arg": 7 and target
    // "Back" it logs "Back:Clicked7".
    void Clicked(int n) { g_log.push_back(Node().Name() + ":Clicked" + std::to_string(n)); }
    // The string must match the "handler" value in the scene JSON, since that is how the button's
    // entry names this method.
    static void Reflect(kel::TypeBuilder& type) { type.Handler("Clicked", &PointerLog::Clicked); }

private:
    void Log(const char* kind) { g_log.push_back(Node().Name() + ":" + kind); }
};

// Takes only drags, like a scroll list.
class DragOnly : public kel::Component, public kel::PointerReceiver {
public:
    // There is no override for the potential-drag event, so a press on the list leaves no
    // "InitDrag" entry in the log.
    DragOnly() : PointerReceiver(kel::kDragEvents) {}
    void OnBeginDrag(kel::PointerEvent&) override { g_log.push_back(Node().Name() + ":BeginDrag"); }
    void OnDrag(kel::PointerEvent&) override { g_log.push_back(Node().Name() + ":Drag"); }
    void OnEndDrag(kel::PointerEvent&) override { g_log.push_back(Node().Name() + ":EndDrag"); }
    static void Reflect(kel::TypeBuilder&) {}
};

// Canvas centre is (270, 480); the button sits at the centre, 100 × 50, and "Over" covers its
// right part.
constexpr Vec2 kCentre{270.0f, 480.0f};
// The button spans x 220 to 320 and "Over" spans 290 to 330, so x = 250 hits the button alone.
constexpr Vec2 kButtonOnly{250.0f, 480.0f};
// x = 310 lies in the 290 to 320 strip where both overlap, so drawing order decides the target.
constexpr Vec2 kOver{310.0f, 480.0f};

// The folders are declared before the runner, so they are destroyed after it and outlive its use
// of their paths.
struct PointerEventsTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    kel::Scene* scene = nullptr;

    void SetUp() override {
        g_log.clear();
        // Later siblings are drawn on top: "Over" above "Button", and "Blocker" above everything
        // once activated. "Back" fills the canvas, so it would log any event that fell through.
        assets.Write("scenes/Ui.json", R"({"nodes": [
            {"name": "Back", "size": [540, 960], "components": [{"type": "UiImage"}, {"type": "PointerLog"}]},
            {"name": "List", "size": [540, 400], "components": [{"type": "UiImage"}, {"type": "DragOnly"}],
             "children": [
                {"name": "Button", "size": [100, 50], "components": [{"type": "UiImage"}, {"type": "UiButton",
                    "onClick": [{"target": "Back", "handler": "Clicked", "arg": 7}]}]},
                {"name": "Over", "position": [40, 0], "size": [40, 50],
                 "components": [{"type": "UiImage"}, {"type": "PointerLog"}]}]},
            {"name": "Blocker", "active": false, "size": [540, 960], "components": [{"type": "UiImage"}]}]})");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        scene = runner->LoadScene("Ui");
        ASSERT_NE(scene, nullptr);
        runner->RunFrames(1);
    }
    // The path starts at the root of the "Ui" scene and must name an existing node, because the
    // result is dereferenced directly.
    kel::SceneNode& Node(const char* path) { return *scene->Root().FindPath(path); }
    kel::UiButton& Button() { return *Node("List/Button").GetComponent<kel::UiButton>(); }
};

TEST_F(PointerEventsTest, AClickGoesToTheTopmostTargetAndCallsTheButtonsHandlers) {
    runner->TapAt(kButtonOnly);
    // "Back" appears only as the target of the button's handler; an entry such as "Back:Down"
    // would mean the tap had reached the background too.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Back:Clicked7"}));
    g_log.clear();
    runner->TapAt(kOver); // "Over" is drawn after the button
    EXPECT_EQ(g_log, (std::vector<std::string>{"Over:Down", "Over:InitDrag", "Over:Up", "Over:Click"}));
}

TEST_F(PointerEventsTest, AFullScreenBlockerSwallowsEverythingUnderIt) {
    // "Blocker" has an image but no receiver, so this shows that a drawn node stops input even
    // when nothing on it handles the event.
    Node("Blocker").SetActive(true);
    runner->TapAt(kCentre);
    runner->TapAt({10.0f, 10.0f});
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PointerEventsTest, InactiveNodesAndNonInteractableButtonsTakeNothing) {
    Button().SetInteractable(false);
    runner->TapAt(kButtonOnly);
    EXPECT_TRUE(g_log.empty()) << "the disabled button does nothing and still covers the background";
    // With the whole list gone, the same point that used to hit "Over" now reaches "Back".
    Node("List").SetActive(false);
    runner->TapAt(kOver);
    EXPECT_EQ(g_log, (std::vector<std::string>{"Back:Down", "Back:InitDrag", "Back:Up", "Back:Click"}))
        << "an inactive subtree neither takes nor blocks";
}

TEST_F(PointerEventsTest, AClickNeedsTheReleaseOverThePressedTarget) {
    runner->Press(kCentre);
    runner->RunFrames(1);
    EXPECT_TRUE(Button().IsPressed());
    // The list spans y 280 to 680, so y = 780 is outside it and over "Back". The empty log also
    // shows that "Back" gets no "Up" for a press it never received.
    runner->Release({kCentre.x, kCentre.y + 300.0f}); // released over the background
    runner->RunFrames(1);
    EXPECT_FALSE(Button().IsPressed());
    EXPECT_TRUE(g_log.empty());
}

TEST_F(PointerEventsTest, ADragBeginsPastTheThresholdAndARowPassesItToTheList) {
    runner->Press(kCentre);
    runner->RunFrames(1);
    runner->Move({kCentre.x, kCentre.y + 9.0f});
    runner->RunFrames(1);
    EXPECT_TRUE(g_log.empty()) << "9 pixels stay within the drag threshold";
    EXPECT_TRUE(Button().IsPressed());
    // The button takes no drag itself, so the drag goes to its parent "List".
    runner->Move({kCentre.x, kCentre.y + 30.0f});
    runner->RunFrames(1);
    EXPECT_FALSE(Button().IsPressed()) << "the list took the drag, so the press is cancelled";
    runner->Release(kCentre);
    runner->RunFrames(1);
    // BeginDrag and the first Drag come from the same move. Releasing at a different point adds no
    // further Drag.
    EXPECT_EQ(g_log, (std::vector<std::string>{"List:BeginDrag", "List:Drag", "List:EndDrag"}))
        << "no click after the drag, even released back over the button";
}

// Here one component takes both press and drag, so no other node takes over the press. The moves
// end at y = 500, still inside "Over", which reaches down to 505.
TEST_F(PointerEventsTest, AReceiverOfBothPressAndDragKeepsItsClickThroughADrag) {
    runner->Press(kOver);
    runner->RunFrames(1);
    runner->Move({kOver.x, kOver.y + 15.0f});
    runner->RunFrames(1);
    runner->Move({kOver.x, kOver.y + 20.0f});
    runner->RunFrames(1);
    runner->Release({kOver.x, kOver.y + 20.0f});
    runner->RunFrames(1);
    // Each of the two moves gives one Drag, the first right after BeginDrag. On release, Up and
    // Click come before EndDrag.
    EXPECT_EQ(g_log, (std::vector<std::string>{"Over:Down", "Over:InitDrag", "Over:BeginDrag", "Over:Drag",
                                               "Over:Drag", "Over:Up", "Over:Click", "Over:EndDrag"}));
}

TEST_F(PointerEventsTest, ACanvasWithAHigherSortOrderIsOnTopWhateverItsPlace) {
    assets.Write("scenes/Front.json", R"({"nodes": [
        {"name": "High", "size": [540, 960], "components": [{"type": "Canvas", "sortOrder": 10},
                                                           {"type": "UiImage"}, {"type": "PointerLog"}]}]})");
    assets.Write("scenes/Later.json", R"({"nodes": [
        {"name": "Low", "size": [540, 960], "components": [{"type": "UiImage"}, {"type": "PointerLog"}]}]})");
    // The order of loading matters: "Later" comes second, so "High" can win only through its
    // sortOrder of 10.
    ASSERT_NE(runner->LoadScene("Front"), nullptr);
    ASSERT_NE(runner->LoadScene("Later"), nullptr);
    runner->TapAt({10.0f, 10.0f});
    EXPECT_EQ(g_log.front(), "High:Down");
}

TEST_F(PointerEventsTest, TouchesAreSeparatePointersAndMapThroughTheCameraFit) {
    // 1080 / 2340 is about 0.46, against 540 / 960 = 0.56 for the canvas.
    runner->Backend().SetScreenSize({1080.0f, 2340.0f}); // narrower than the canvas: more height
    runner->RunFrames(1);
    EXPECT_TRUE(runner->Tap("List/Over"));
    EXPECT_EQ(g_log, (std::vector<std::string>{"Over:Down", "Over:InitDrag", "Over:Up", "Over:Click"}));
    g_log.clear();
    // The second argument is the pointer id. Both pointers are down in the same frame, and each
    // must be released with its own id to complete its click.
    runner->Press(kOver, 0);
    runner->Press(kButtonOnly, 1);
    runner->RunFrames(1);
    EXPECT_TRUE(Button().IsPressed());
    runner->Release(kOver, 0);
    runner->Release(kButtonOnly, 1);
    runner->RunFrames(1);
    // The button's press leaves no entry of its own, so pointer 1 shows up only through the
    // handler call on "Back".
    EXPECT_EQ(g_log, (std::vector<std::string>{"Over:Down", "Over:InitDrag", "Over:Up", "Over:Click", "Back:Clicked7"}));
}

} // namespace

// Registered during static initialisation, before any test loads a scene. The names must equal the
// "type" strings used in the JSON.
static const kel::ComponentRegistration<PointerLog> g_pointerLog("PointerLog");
static const kel::ComponentRegistration<DragOnly> g_dragOnly("DragOnly");
