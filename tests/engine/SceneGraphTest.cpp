/*
 * Nodes are built in code under the root of an empty scene, frames are stepped by hand, and the
 * results are read from the tree or from a shared event list. LifecycleProbe appends a labelled
 * entry to that list for each lifecycle call, so comparing the list checks both what ran and in
 * which order. Nothing advances between RunFrames calls, which lets a test look at the state just
 * before and just after a frame.
 */
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kel::SceneNode;
using kel::Vec2;
using kel::Vec3;

namespace {

// Kept outside the probes because it must outlive them: OnDestroy is recorded by an object that is
// gone when the test reads the entry. SetUp clears it, as it also survives from one test to the
// next.
std::vector<std::string> g_events;

// Records its lifecycle calls, and can run an action on its first Update.
class LifecycleProbe : public kel::Component {
public:
    explicit LifecycleProbe(std::string label = "") : m_label(std::move(label)) {}
    void Awake() override { g_events.push_back(m_label + ":Awake"); }
    // Start and Update add the number of the running frame, counted from 0, so "a:Start@0" means
    // the first frame. Awake and OnDestroy carry no number.
    void Start() override { g_events.push_back(m_label + ":Start@" + std::to_string(Frame())); }
    void Update() override {
        g_events.push_back(m_label + ":Update@" + std::to_string(Frame()));
        if (m_onFirstUpdate) {
            // The action is moved out and the member cleared before the call, so it runs once and
            // lives in a local while it changes the scene. The explicit null is needed because a
            // moved-from std::function may still hold something.
            auto action = std::move(m_onFirstUpdate);
            m_onFirstUpdate = nullptr;
            action();
        }
    }
    void OnDestroy() override { g_events.push_back(m_label + ":OnDestroy"); }
    static void Reflect(kel::TypeBuilder&) {}

    std::function<void()> m_onFirstUpdate;

private:
    static std::uint64_t Frame() { return kel::Engine::Get().FrameCount(); }
    std::string m_label;
};

struct SceneGraphTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    // Declared after the folders, so it is destroyed before them and its files exist for as long
    // as the engine runs.
    kel::HeadlessRunner runner{assets.Path(), data.Path()};
    kel::Scene* scene = nullptr;

    void SetUp() override {
        g_events.clear();
        assets.Write("scenes/Empty.json", R"({"nodes": []})");
        // Even a scene with no nodes has a root, which the tests use as the parent of what they
        // build.
        scene = runner.GetEngine().Scenes().LoadSceneNow("Empty");
        ASSERT_NE(scene, nullptr);
    }
    SceneNode& Root() { return scene->Root(); }
};

TEST_F(SceneGraphTest, LifecycleRunsAwakeThenStartOnceBeforeUpdatesThenOnDestroy) {
    SceneNode& node = Root().CreateChild("A");
    node.AddComponent<LifecycleProbe>("a");
    runner.RunFrames(2);
    // Destroy marks the node now and removes it during the next frame. The third frame adds no
    // "a:Update@2", so a marked component gets no further update.
    runner.GetEngine().Destroy(node);
    EXPECT_EQ(Root().FindPath("A"), &node) << "destruction waits for the end of the frame";
    runner.RunFrames(1);
    EXPECT_EQ(Root().FindPath("A"), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a:Awake", "a:Start@0", "a:Update@0", "a:Update@1",
                                                   "a:OnDestroy"}));
}

// Awake runs as soon as a component is added, even on an inactive node, so "sleeper:Awake" comes
// first. Start waits for a frame in which the node is active. In frame 1 the pending Starts run
// before any Update.
TEST_F(SceneGraphTest, ComponentsCreatedOrActivatedDuringAFrameStartOnTheNextOne) {
    SceneNode& creator = Root().CreateChild("Creator");
    SceneNode& sleeper = Root().CreateChild("Sleeper");
    sleeper.SetActive(false);
    sleeper.AddComponent<LifecycleProbe>("sleeper");
    auto& probe = creator.AddComponent<LifecycleProbe>("creator");
    // Capturing by reference works because the action runs inside RunFrames below, while these
    // locals still exist.
    probe.m_onFirstUpdate = [&] {
        creator.CreateChild("Born").AddComponent<LifecycleProbe>("born");
        sleeper.SetActive(true);
    };
    runner.RunFrames(2);
    // Frame 1 runs depth first: Creator, its new child Born, then Sleeper.
    EXPECT_EQ(g_events, (std::vector<std::string>{"sleeper:Awake", "creator:Awake", "creator:Start@0",
                                                   "creator:Update@0", "born:Awake", "born:Start@1",
                                                   "sleeper:Start@1", "creator:Update@1", "born:Update@1",
                                                   "sleeper:Update@1"}));
}

// Two ways to be silent: the child's parent is inactive, and the other component is itself
// disabled. Both still get Awake, but neither Start nor Update. The child's own active flag stays
// true, so turning the parent back on is enough to wake it.
TEST_F(SceneGraphTest, InactiveNodesAndDisabledComponentsDoNotUpdate) {
    SceneNode& parent = Root().CreateChild("Parent");
    SceneNode& child = parent.CreateChild("Child");
    child.AddComponent<LifecycleProbe>("child");
    auto& disabled = Root().CreateChild("Other").AddComponent<LifecycleProbe>("disabled");
    disabled.SetEnabled(false);
    parent.SetActive(false);
    runner.RunFrames(2);
    EXPECT_FALSE(child.IsActiveInHierarchy());
    EXPECT_TRUE(child.IsActiveSelf());
    EXPECT_EQ(g_events, (std::vector<std::string>{"child:Awake", "disabled:Awake"}));
    parent.SetActive(true);
    runner.RunFrames(1);
    // Frames 0 and 1 have passed in silence, so this one is numbered 2.
    EXPECT_EQ(g_events.back(), "child:Update@2");
}

TEST_F(SceneGraphTest, FindsByNameDepthFirstAndByPath) {
    SceneNode& window = Root().CreateChild("Window");
    SceneNode& text = window.CreateChild("WindowText");
    SceneNode& other = Root().CreateChild("Other");
    SceneNode& deepText = other.CreateChild("Inner").CreateChild("WindowText");
    EXPECT_EQ(Root().FindDescendant("WindowText"), &text);
    EXPECT_EQ(other.FindDescendant("WindowText"), &deepText);
    EXPECT_EQ(Root().FindPath("Window/WindowText"), &text);
    EXPECT_EQ(Root().FindPath("Other/Inner/WindowText"), &deepText);
    // From the deep text, the three steps up reach Inner, Other and the root, and Window is then
    // found below the root.
    EXPECT_EQ(deepText.FindPath("../../../Window"), &window);
    EXPECT_EQ(Root().FindPath("Window/Missing"), nullptr);
    EXPECT_EQ(Root().Child(1), &other);
    EXPECT_EQ(Root().Child(5), nullptr);
}

TEST_F(SceneGraphTest, SiblingOrderCanBeChanged) {
    SceneNode& a = Root().CreateChild("A");
    SceneNode& b = Root().CreateChild("B");
    SceneNode& c = Root().CreateChild("C");
    // An index of -1 means last. The order goes from A, B, C to B, C, A, and moving C to 0 then
    // gives C, B, A.
    a.SetSiblingIndex(-1);
    EXPECT_EQ(a.SiblingIndex(), 2);
    EXPECT_EQ(Root().Child(0), &b);
    c.SetSiblingIndex(0);
    EXPECT_EQ(Root().Child(0), &c);
    EXPECT_EQ(Root().Child(1), &b);
    EXPECT_EQ(Root().Child(2), &a);
}

TEST_F(SceneGraphTest, WorldPositionFollowsParentsPlacementAndReparentingKeepsLocalPlacement) {
    SceneNode& parent = Root().CreateChild("Parent");
    parent.SetLocalPosition(Vec3{100.0f, 50.0f, 0.0f});
    parent.SetLocalRotation(Vec3{0.0f, 0.0f, 90.0f});
    parent.SetLocalScale(Vec3{2.0f, 2.0f, 1.0f});
    SceneNode& child = parent.CreateChild("Child");
    child.SetLocalPosition(Vec3{10.0f, 0.0f, 3.0f});
    // The parent's scale applies first, then its rotation, then its position: (10, 0) doubles to
    // (20, 0), turns by 90 degrees to (0, 20), and moves by (100, 50) to (100, 70). The tolerance
    // is for the sine and cosine.
    const Vec2 world = child.WorldPosition();
    EXPECT_NEAR(world.x, 100.0f, 1e-4f);
    EXPECT_NEAR(world.y, 70.0f, 1e-4f);

    SceneNode& other = Root().CreateChild("Other");
    child.SetParent(other);
    EXPECT_EQ(child.Parent(), &other);
    EXPECT_EQ(parent.ChildCount(), 0u);
    EXPECT_EQ(child.LocalPosition(), (Vec3{10.0f, 0.0f, 3.0f}));
    // The new parent has the default placement, so the world position is now simply the local one.
    EXPECT_EQ(child.WorldPosition(), (Vec2{10.0f, 0.0f}));
}

TEST_F(SceneGraphTest, DestroyingAParentDestroysItsSubtreeOnce) {
    SceneNode& parent = Root().CreateChild("Parent");
    parent.AddComponent<LifecycleProbe>("parent");
    SceneNode& child = parent.CreateChild("Child");
    auto& probe = child.AddComponent<LifecycleProbe>("child");
    // The child is destroyed twice over, by itself and as part of its parent, and must still get
    // one OnDestroy. The references stay usable until the frame runs, which is why the flags are
    // checked before it.
    runner.GetEngine().Destroy(child);
    runner.GetEngine().Destroy(parent);
    EXPECT_TRUE(probe.IsDestroyed());
    EXPECT_FALSE(child.IsActiveInHierarchy());
    runner.RunFrames(1);
    EXPECT_EQ(Root().ChildCount(), 0u);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "child:OnDestroy"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "parent:OnDestroy"), 1);
    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "child:Update@0"), 0);
}

} // namespace

static const kel::ComponentRegistration<LifecycleProbe> g_probe("LifecycleProbe");
