/*
 * Drives a headless engine's asset loader over a scratch folder whose manifest maps short keys to
 * files. A request only queues work: its callback comes from inside a later RunFrames on the main
 * thread, so the tests run frames between asking and checking. Text and bytes arrive as optionals
 * that are empty on failure, while prefabs arrive as nodes under a given parent. A request may
 * also name an owner component, and destroying that owner before delivery cancels it.
 */
#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The manifest has two good keys and two bad ones: "gone" names a file that is not written, and
// "escape" names a path that climbs out of the asset folder. The scene gives instances a parent to
// hang from.
struct AssetLoaderTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;

    void SetUp() override {
        assets.Write("manifest.json", R"({"string": "strings/main.json", "Answer1": "prefabs/answer.json",
                                         "gone": "strings/missing.json", "escape": "../outside.txt"})");
        assets.Write("strings/main.json", R"([["", "JA"]])");
        assets.Write("prefabs/answer.json", R"({"name": "Answer", "children": [{"name": "Page0"}]})");
        assets.Write("scenes/S.json", R"({"nodes": [{"name": "Parent"}]})");
    }
};

TEST_F(AssetLoaderTest, DeliversOnTheMainThreadOnALaterFrameNeverInsideTheCall) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    const auto mainThread = std::this_thread::get_id();
    std::optional<std::string> text;
    std::uint64_t deliveredOn = 0;
    bool called = false;
    runner.GetEngine().Assets().LoadText("string", [&](std::optional<std::string> t) {
        called = true;
        text = std::move(t);
        deliveredOn = runner.GetEngine().FrameCount();
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
    });
    EXPECT_FALSE(called);
    std::this_thread::sleep_for(std::chrono::milliseconds(20)); // even when the read is long done
    EXPECT_FALSE(called);
    runner.RunFrames(1);
    ASSERT_TRUE(called);
    // The first RunFrames runs frame 0 and the counter moves on afterwards, so a callback inside
    // that frame still reads 0.
    EXPECT_EQ(deliveredOn, 0u);
    EXPECT_EQ(text, std::optional<std::string>(R"([["", "JA"]])"));
}

TEST_F(AssetLoaderTest, MissingKeysAndUnsafePathsCompleteWithNothing) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    auto& loader = runner.GetEngine().Assets();
    int calls = 0;
    // Five ways to fail: a key the manifest lacks, a listed file that is absent, a listed path
    // that leaves the folder, and two such paths passed directly as keys.
    for (const char* key : {"nokey", "gone", "escape", "../outside.txt", "/etc/passwd"}) {
        loader.LoadBytes(key, [&](std::optional<std::vector<std::uint8_t>> bytes) {
            EXPECT_FALSE(bytes.has_value());
            ++calls;
        });
    }
    runner.RunFrames(1);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(loader.HasAsset("escape"));
    EXPECT_TRUE(loader.HasAsset("string"));
    EXPECT_TRUE(loader.HasAsset("prefabs/answer.json"));
}

TEST_F(AssetLoaderTest, InstantiatesTemplatesUnderAParentAndReleasesThem) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("S");
    kel::SceneNode& parent = *scene->Root().FindPath("Parent");
    kel::SceneNode* instance = nullptr;
    runner.GetEngine().Assets().Instantiate("Answer1", parent, [&](kel::SceneNode* node) { instance = node; });
    runner.RunFrames(1);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Parent(), &parent);
    EXPECT_NE(instance->FindPath("Page0"), nullptr);

    kel::SceneNode stranger("Stranger");
    EXPECT_FALSE(runner.GetEngine().Assets().Release(stranger)) << "only instances can be released";
    EXPECT_TRUE(runner.GetEngine().Assets().Release(*instance));
    EXPECT_FALSE(runner.GetEngine().Assets().Release(*instance)) << "twice is once too many";
    runner.RunFrames(1);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

TEST_F(AssetLoaderTest, CallbacksOfDestroyedOwnersAreDropped) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("S");
    kel::SceneNode& parent = *scene->Root().FindPath("Parent");
    struct Owner : kel::Component {};
    auto& owner = parent.AddComponent<Owner>();
    bool called = false;
    runner.GetEngine().Assets().Instantiate("Answer1", parent, [&](kel::SceneNode*) { called = true; }, &owner);
    runner.GetEngine().Assets().LoadText("string", [&](std::optional<std::string>) { called = true; }, &owner);
    // The owner goes while both requests are still pending. The prefab must not be instantiated
    // either, hence the child count below.
    runner.GetEngine().Destroy(owner);
    runner.RunFrames(2);
    EXPECT_FALSE(called);
    EXPECT_EQ(parent.ChildCount(), 0u);
}

} // namespace
