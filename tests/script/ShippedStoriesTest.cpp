// Every story the game ships compiles to the files it ships with, survives a dump and a new compile
// unchanged, and plays to its end.
#include "script/KelScript.h"
#include "script/KelScriptSelectButton.h"
#include "script/StoryPlayer.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameState.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(ShippedStories, CompileToTheirFilesAndBackAgain) {
    const auto folder = test::GameAssets() / "story";
    int stories = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".story") {
            continue;
        }
        const auto stem = entry.path().stem().string();
        const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/story.py check " +
                                    entry.path().string() + " " + (folder / (stem + ".bin")).string() + " " +
                                    (folder / (stem + "_text.json")).string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        ++stories;
    }
    EXPECT_GT(stories, 0);
}

TEST(ShippedStories, TheDemoPlaysToItsEndWithAPlayerTappingThrough) {
    test::GameState state;
    test::TempFolder data;
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    kel::Scene* scene = runner.LoadScene("StoryDemo");
    ASSERT_NE(scene, nullptr);
    auto& player = *scene->Root().FindPath("Player")->GetComponent<StoryPlayer>();
    auto& script = *scene->Root().FindPath("Story")->GetComponent<KelScript>();
    auto& choices = *scene->Root().FindPath("Story/Choices")->GetComponent<KelScriptSelectButton>();
    bool chose = false;
    const bool ended = runner.RunUntil([&] {
        script.TouchFunc();
        if (!chose && scene->Root().FindPath("Story/Choices/B0")->IsActiveSelf()) {
            choices.OnClick(0); // "Of course"
            chose = true;
        }
        return player.HasPlayed();
    }, 2000);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(chose) << "the demo offers a choice";
    EXPECT_TRUE(script.Characters().empty()) << "its character was released at the end";
}

} // namespace
