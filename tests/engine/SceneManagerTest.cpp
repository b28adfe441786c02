/*
 * Load and unload requests are queued on the scene manager, one frame is run, and the loaded
 * scenes, callbacks and destroy count are then compared. A request changes nothing by itself: the
 * work and its callback happen inside RunFrames, so the checks before and after that call expect
 * opposite results. Two small scenes written in SetUp share a node name, which tests lookup across
 * scenes.
 */
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace {

// Counted outside the component, which no longer exists once its scene is unloaded. SetUp resets
// it for each test.
int g_destroyed = 0;

class CountsDestroy : public kel::Component {
public:
    void OnDestroy() override { ++g_destroyed; }
    static void Reflect(kel::TypeBuilder&) {}
};

struct SceneManagerTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;

    void SetUp() override {
        g_destroyed = 0;
        // Both scenes hold a node called "Hidden", inactive in Host and active in Title, so a
        // lookup by bare name has to skip the first.
        assets.Write("scenes/Host.json", R"({"nodes": [{"name": "Shared", "children": [{"name": "Fade"}]},
                                                      {"name": "Hidden", "active": false}]})");
        assets.Write("scenes/Title.json", R"({"nodes": [{"name": "Title", "components": [{"type": "CountsDestroy"}],
                                                       "children": [{"name": "Hidden"}]}]})");
    }
};

TEST_F(SceneManagerTest, LoadsAdditivelyOnALaterFrameAndFindsActiveNodesAcrossScenes) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    auto& scenes = runner.GetEngine().Scenes();
    std::vector<std::string> loaded;
    // The callbacks keep a reference to the list and run later, so the list must live until the
    // frame has been run. They are called in the order of the requests.
    scenes.LoadSceneAsync("Host", [&](kel::Scene* s) { loaded.push_back(s ? s->Name() : "-"); });
    scenes.LoadSceneAsync("Title", [&](kel::Scene* s) { loaded.push_back(s ? s->Name() : "-"); });
    EXPECT_TRUE(loaded.empty()) << "a request returns at once";
    EXPECT_FALSE(scenes.IsLoaded("Host"));
    runner.RunFrames(1);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Host", "Title"}));
    ASSERT_EQ(scenes.Scenes().size(), 2u);

    EXPECT_EQ(scenes.FindActiveNode("Fade"), scenes.FindScene("Host")->Root().FindPath("Shared/Fade"));
    // The host's "Hidden" is inactive, so the title's active one is found.
    EXPECT_EQ(scenes.FindActiveNode("Hidden"), scenes.FindScene("Title")->Root().FindPath("Title/Hidden"));
    // A path begins at a scene's top-level node and does not include the scene's name.
    EXPECT_EQ(scenes.FindByPath("Title/Hidden"), scenes.FindActiveNode("Hidden"));
}

TEST_F(SceneManagerTest, UnloadsOnTheNextFrameWithOnDestroy) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    auto& scenes = runner.GetEngine().Scenes();
    ASSERT_NE(runner.LoadScene("Title"), nullptr);
    scenes.UnloadSceneAsync("Title");
    EXPECT_TRUE(scenes.IsLoaded("Title")) << "an unload request returns at once";
    runner.RunFrames(1);
    EXPECT_FALSE(scenes.IsLoaded("Title"));
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(scenes.FindActiveNode("Title"), nullptr);
    scenes.UnloadSceneAsync("Title"); // no longer loaded: nothing happens
    runner.RunFrames(1);
    EXPECT_EQ(g_destroyed, 1);
}

// Both requests are pending when the frame starts. After that one frame neither both scenes nor
// none may remain.
TEST_F(SceneManagerTest, SwitchingScenesInOneFrameLoadsTheNewAndDropsTheOld) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    auto& scenes = runner.GetEngine().Scenes();
    ASSERT_NE(runner.LoadScene("Title"), nullptr);
    scenes.UnloadSceneAsync("Title");
    scenes.LoadSceneAsync("Host");
    runner.RunFrames(1);
    ASSERT_EQ(scenes.Scenes().size(), 1u);
    EXPECT_EQ(scenes.Scenes().front()->Name(), "Host");
}

TEST_F(SceneManagerTest, AMissingOrBadlyNamedSceneCompletesWithNothing) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    int calls = 0;
    // One name has no file, one tries to step out of the scenes folder, and one is blank. Each
    // must still call back, with null, or a caller waiting for the answer would wait forever.
    for (const char* name : {"Nowhere", "../Title", ""}) {
        runner.GetEngine().Scenes().LoadSceneAsync(name, [&](kel::Scene* s) {
            EXPECT_EQ(s, nullptr);
            ++calls;
        });
    }
    runner.RunFrames(1);
    // The check inside the callback proves nothing if the callback never runs, so the calls are
    // counted as well.
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(runner.Platform().HasLogLine("Scene load error: scenes/Nowhere.json: cannot be read"));
}

} // namespace

// Title.json names this type, so it has to be registered before that scene can load.
static const kel::ComponentRegistration<CountsDestroy> g_countsDestroy("CountsDestroy");
