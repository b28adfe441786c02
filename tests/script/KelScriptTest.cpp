#include "script/KelScript.h"
#include "script/KelScriptChara.h"
#include "script/KelScriptSelectButton.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using namespace KelScriptData;

std::string Words(std::initializer_list<int> words) {
    std::string bytes;
    for (int word : words) {
        const auto bits = static_cast<std::uint32_t>(word);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<char>(bits >> (8 * i)));
        }
    }
    return bytes;
}

// A story window with a one-line text, a name label, two choice buttons and a character "Mio"
// (id 1) that the scene registers itself.
struct KelScriptTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    KelScript* script = nullptr;
    std::vector<std::pair<int, int>> sounds;
    std::vector<int> flags = std::vector<int>(4, 0);

    void Load(const std::string& bytes, bool withFlags = true) {
        test::CopyGameAsset(assets, "fonts.json");
        assets.Write("story/adv1.bin", bytes);
        assets.Write("story/text1.json", R"([["", "EN"], ["ST_NAME0001", "Mio"], ["ST_TEXT0001", "Hello"],
            ["ST_TEXT0002", "Left"], ["ST_TEXT0003", "Right"], ["ST_MENU001", "ignored"], ["ST_TEXT01x1", "bad"]])");
        assets.Write("manifest.json", R"({"adv1": "story/adv1.bin", "text1": "story/text1.json", "chara2": "story/chara2.json"})");
        assets.Write("story/chara2.json", R"({"name": "Ren", "components": [{"type": "KelScriptChara"}], "children": [{"name": "Body"}]})");
        assets.Write("scenes/Story.json", R"({"nodes": [{"name": "Story", "components": [{"type": "KelScript",
              "m_charaNode": "Story/Charas", "m_bgNode": "Story/Bgs", "m_nameText": "Story/Name:UiText",
              "m_windowText": "Story/Window:KelText", "m_selectButton": "Story/Choices:KelScriptSelectButton"}],
            "children": [
              {"name": "Charas", "children": [{"name": "Mio", "position": [12.7, 0], "components": [{"type": "KelScriptChara"}],
                                               "children": [{"name": "Body"}]}]},
              {"name": "Bgs"},
              {"name": "Name", "size": [200, 30], "components": [{"type": "UiText"}]},
              {"name": "Window", "components": [{"type": "KelText", "m_mainText": ["Story/Window/Line"], "m_rubyText": ["Story/Window/Ruby"]}],
               "children": [{"name": "Line", "size": [400, 40], "components": [{"type": "UiText", "wrap": false}]},
                            {"name": "Ruby", "size": [400, 16], "components": [{"type": "UiText", "fontSize": 12, "wrap": false}]}]},
              {"name": "Choices", "components": [{"type": "KelScriptSelectButton", "m_buttonText": ["Story/Choices/B0", "Story/Choices/B1"]}],
               "children": [{"name": "B0", "components": [{"type": "UiText"}]}, {"name": "B1", "components": [{"type": "UiText"}]}]}]}]})");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        runner->SetFrameTime(0.1f);
        kel::Scene* scene = runner->GetEngine().Scenes().LoadSceneNow("Story");
        ASSERT_NE(scene, nullptr);
        script = scene->Root().FindPath("Story")->GetComponent<KelScript>();
        runner->RunFrames(1);
        script->SetCharaData(1, *scene->Root().FindPath("Story/Charas/Mio"));
        script->SetSeFunc([this](int kind, int value) { sounds.emplace_back(kind, value); });
        script->SetScript("adv1", "text1", withFlags ? &flags : nullptr);
        ASSERT_TRUE(runner->RunUntil([&] { return script->IsScriptLoad(); }, 10));
        script->StartScript();
    }
    kel::SceneNode& Node(const std::string& path) { return *runner->GetEngine().Scenes().FindByPath(path); }
    std::string Label(const std::string& path) { return Node(path).GetComponent<kel::UiText>()->GetText(); }
};

TEST_F(KelScriptTest, ATextWaitsForTapsAndTheScriptStopsAfterItsLastRecord) {
    Load(Words({2, 1, 1, 0, 0, 3, 1, 1, 0, 0}));
    runner->RunFrames(1);
    EXPECT_EQ(Label("Story/Name"), "Mio");
    EXPECT_TRUE(Node("Story/Charas/Mio/Body").IsActiveSelf());
    script->TouchFunc(); // still typing: completes
    runner->RunFrames(1);
    script->TouchFunc();
    runner->RunFrames(1);
    EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    EXPECT_FALSE(script->IsStop());
    runner->RunFrames(1);
    EXPECT_TRUE(script->IsStop()) << "the frame after the last text was tapped away";
    EXPECT_TRUE(script->Characters().empty());
    EXPECT_EQ(script->GetTextString(2), "Left");
    EXPECT_EQ(script->GetTextString(99), "");
}

TEST_F(KelScriptTest, MovementsStartFromTruncatedValuesAndEndOnTheirTarget) {
    Load(Words({7, 1, 500, 100, -50, 16, 9, 1, 2}));
    auto& mio = *script->GetCharaData(1);
    runner->RunFrames(1);
    EXPECT_NEAR(mio.GetX(), 12.0f + (100.0f - 12.0f) * 0.2f, 1e-3f) << "from 12, not 12.7; first step on this frame";
    runner->RunFrames(3);
    EXPECT_EQ(Node("Story/Charas/Mio").LocalPosition().y < 0.0f, false) << "the file's y is down: -50 is up";
    runner->RunFrames(1);
    EXPECT_FLOAT_EQ(mio.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(mio.GetY(), 50.0f);
}

TEST_F(KelScriptTest, FunctionsWaitJumpAndGoOn) {
    // FUNCTION 24 (waits three frames), FUNCTION 25 → label 3, SET_FLAG 33 (skipped over), JUMP 3,
    // SET_FLAG 34.
    Load(Words({15, 24, 1, 7, 15, 25, 0, 10, 33, 1, 4, 3, 10, 34, 1}));
    int calls = 0;
    script->SetFunction([&](const std::vector<int>& args) {
        EXPECT_EQ(args, std::vector<int>{7});
        return ++calls < 4 ? KelScript::ADV_FUNCTION_RETURN_STOP : KelScript::ADV_FUNCTION_RETURN_CONTINUE;
    }, 24);
    script->SetFunction([](const std::vector<int>&) { return 3; }, 25);
    runner->RunFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(flags[1], 0);
    runner->RunFrames(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(flags[1], 1 << 2) << "flag 34 set after the jump; flag 33 jumped over";
}

TEST_F(KelScriptTest, AChoiceIsTakenAfterTheButtonsReportAndJumpsToItsLabel) {
    // TEXT 1 with choices (2 → label 10, 3 → label 20); JUMP 10, SET_FLAG 1, MOVE 30; JUMP 20,
    // SET_FLAG 2; JUMP 30.
    Load(Words({3, 1, 1, 0, 2, 2, 10, 3, 20, 4, 10, 10, 1, 1, 5, 30, 4, 20, 10, 2, 1, 4, 30}));
    runner->RunFrames(1);
    EXPECT_EQ(Label("Story/Choices/B1"), "Right");
    script->TouchFunc();
    runner->RunFrames(2);
    EXPECT_TRUE(sounds.empty()) << "taps are not taken while a choice is offered";
    Node("Story/Choices").GetComponent<KelScriptSelectButton>()->OnClick(1);
    runner->RunFrames(4);
    EXPECT_EQ(sounds.front(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(flags[0], 1 << 2) << "the second choice's label ran";
}

TEST_F(KelScriptTest, LoadRecordsReorderTheCharactersAndTheyStackInRegistryOrder) {
    // LOAD_CHARA 2, LOAD_CHARA 1 (registered by the scene already), then a move that waits.
    Load(Words({13, 2, 13, 1, 2, 2, 1, 0, 0, 7, 1, 200, 50, 0, 16, 2, 1, 1, 0, 0}));
    ASSERT_EQ(script->Characters().size(), 2u);
    EXPECT_EQ(script->Characters()[0].id, 2);
    EXPECT_EQ(script->Characters()[1].id, 1);
    kel::SceneNode& charas = Node("Story/Charas");
    EXPECT_EQ(charas.Child(1)->Name(), "Mio") << "character 1, last in the registry, is drawn on top";
    EXPECT_TRUE(runner->Platform().HasLogLine("Script error: text1: text id ST_TEXT01x1 does not end in four digits"));
    // The CHARA after CHARA_MOVE_WAIT runs only on the frame after the movement has reached its end.
    runner->RunFrames(2);
    EXPECT_FLOAT_EQ(script->GetCharaData(1)->GetX(), 50.0f);
    runner->RunFrames(1);
    EXPECT_FLOAT_EQ(script->GetCharaData(1)->GetX(), 0.0f) << "the CHARA after the wait has placed it";
}

TEST_F(KelScriptTest, FlagsWithoutAnArrayAreLogged) {
    Load(Words({10, 1, 1}), false);
    runner->RunFrames(1);
    EXPECT_TRUE(runner->Platform().HasLogLine("エラー FLAG USED"));
}

} // namespace
