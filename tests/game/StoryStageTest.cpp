// The stories on the play scene's stage: its characters, backgrounds, animations, mask and music
// really move as the stories call them, every page fits the story window, both branches of a
// choice reach the end, and the scene base's condition test compares as condition files ask.
#include "PlayScene.h"

#include "frame/BOMatScript.h"
#include "frame/MainSceneClass.h"
#include "game/GameMainScene.h"
#include "script/KelScript.h"
#include "script/KelScriptData.h"
#include "script/KelText.h"

#include "engine/AnimController.h"
#include "engine/RichText.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"

#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <sstream>

namespace test {
namespace {

const std::string kStage = "StoryLayer/Story/";
const std::string kCharas = kStage + "Charas/";
const std::string kEntrance = kStage + "Bgs/Bg101/";

// What one story did to the stage while it played.
struct StoryWatch {
    float akariMost = 0.0f;
    bool burst = false, mask = false, fireworksWaited = true, lanternsWaited = true;
    bool bang = false;                          // a firework's sound
    bool barrelsOut = false, ovenAlight = false; // the backdrops' own objects, as the stories say
    std::size_t mostLines = 0;
    std::set<std::string> firstLines;
    std::set<std::string> silentLines; // pages that began while no music played
};

struct StoryStageTest : PlaySceneTest {
    std::string FirstLine() {
        const auto& lines = Component<KelText>(kStage + "Panel")->Lines();
        return lines.empty() ? std::string() : kel::EncodeUtf8(lines[0]);
    }
    float Alpha(const std::string& path) { return Component<kel::UiImage>(path)->GetColor().a; }

    // Plays story `no` to its end, taking choice `choice`, and notes what it did.
    StoryWatch Play(int no, int choice = 0) {
        StoryWatch watch;
        Scene()->StartScript(no);
        const auto fireworks = Component<kel::AnimController>("StoryLayer/Fireworks");
        const std::string declineReview = "HostCanvas/PurposeWindow/Button2Node/Button2_1";
        // The ending leads on to its light and the title; every other story back to the house.
        const auto ended = [&] {
            const int phase = Scene()->Phase();
            return phase == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE || phase == GameMainScene::GAME_PARENT_SCENE_END_BO_WAIT_PHASE;
        };
        const bool played = TapThroughStory(choice, ended, 2000, [&] {
            if (Scene()->ReviewCheck() == -1 && Shown(declineReview)) {
                runner->Tap(declineReview);
            }
            if (!Shown(kStage + "Panel")) {
                return;
            }
            const std::string line = FirstLine();
            if (watch.firstLines.insert(line).second) {
                if (host->GetBgmNo() < 0 && !line.empty()) {
                    watch.silentLines.insert(line);
                }
                // A text after a wait for an animation comes once the animation is over.
                if (line.rfind("Look! The light", 0) == 0) {
                    watch.fireworksWaited = watch.burst && fireworks->CurrentState(0).normalizedTime >= 1.0f;
                }
                if (line.rfind("One by one", 0) == 0) {
                    watch.lanternsWaited = Alpha(kEntrance + "Lantern5/Lit") == 0.0f;
                }
            }
            watch.mostLines = std::max(watch.mostLines, Component<KelText>(kStage + "Panel")->Lines().size());
            if (Shown(kCharas + "Akari/Body")) {
                watch.akariMost = std::max(watch.akariMost, Alpha(kCharas + "Akari/Body/Picture"));
            }
            watch.burst = watch.burst || Shown("StoryLayer/Fireworks/Burst0");
            watch.bang = watch.bang || Playing("se_bomb");
            const std::string stall = kStage + "Bgs/Bg104/Room/";
            watch.barrelsOut = watch.barrelsOut || (Shown(stall + "img1_0") && Alpha(stall + "img1_0") > 0.9f &&
                                                    Shown(stall + "img1_1") && !Shown(stall + "img2_0"));
            const std::string oven = kStage + "Bgs/Bg106/Room/";
            watch.ovenAlight = watch.ovenAlight || (Alpha(oven + "fire") > 0.9f && Shown(oven + "trays"));
            watch.mask = watch.mask || (Component<kel::UiImage>(kStage + "Mask")->IsEnabled() && Shown(kStage + "MaskBG"));
        });
        EXPECT_TRUE(played) << "story " << no;
        // The opening leaves the help pages open; a player reads them before playing on.
        for (int page = 0; page < 4; ++page) {
            if (const std::string help = "Menu/Help" + std::to_string(page); Shown(help)) {
                runner->Tap(help);
            }
        }
        return watch;
    }
};

TEST_F(StoryStageTest, EveryStoryMovesItsCastAnimationsMaskAndMusic) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001}, false));
    struct Case {
        int story;
        bool fireworks, mask;
        int music; // -1: the story leaves the music as it was
        bool barrels = false, oven = false;
    };
    const Case cases[] = {
        {1, false, false, ParentScene::BGM_NIGHT1}, {2, false, false, -1}, {3, false, false, -1},
        {4, false, false, -1, true}, {5, false, false, -1}, {6, false, false, -1, false, true},
        {8, false, true, ParentScene::BGM_NIGHT2}, {9, true, false, ParentScene::BGM_ENDING},
        {7, true, false, ParentScene::BGM_ENDING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("story " + std::to_string(c.story));
        const int musicBefore = host->GetBgmNo();
        const StoryWatch watch = Play(c.story);
        // Akari fades in through function 19 and is fading out again when the story ends.
        EXPECT_GT(watch.akariMost, 0.9f);
        EXPECT_LT(Alpha(kCharas + "Akari/Body/Picture"), watch.akariMost);
        EXPECT_EQ(watch.burst, c.fireworks);
        EXPECT_EQ(watch.bang, c.fireworks) << "fireworks go off with their sound";
        EXPECT_EQ(watch.barrelsOut, c.barrels) << "the marked barrels come out on the sauce stall's backdrop";
        EXPECT_EQ(watch.ovenAlight, c.oven) << "the oven catches fire on its backdrop, and its trays come out";
        EXPECT_LE(watch.silentLines.size(), 1u) << "pages begin without music";
        EXPECT_TRUE(watch.fireworksWaited);
        EXPECT_TRUE(watch.lanternsWaited);
        EXPECT_EQ(watch.mask, c.mask);
        EXPECT_FALSE(Component<kel::UiImage>(kStage + "Mask")->IsEnabled()) << "the mask is off again";
        EXPECT_EQ(host->GetBgmNo(), c.music < 0 ? musicBefore : c.music);
        EXPECT_LE(watch.mostLines, 3u) << "a page longer than the story window";
        if (c.story == 1 || c.story == 8) {
            // The opening puts the entrance's lanterns out; the second night lights them again.
            EXPECT_EQ(Alpha(kEntrance + "Lantern0/Lit"), c.story == 1 ? 0.0f : 1.0f);
            EXPECT_NEAR(Alpha(kEntrance + "Dark"), c.story == 1 ? 1.0f : 0.0f, 0.001f) << "the night over the entrance";
        }
    }
    EXPECT_TRUE(GlobalData::IsFlag(FLAG_ID_CLEAR)) << "the ending's effect";
}

// The stories the play scene starts by itself as it opens, with the stories shown as a new player
// has them: the view comes out from under the fade whether or not the story fades in by itself, so
// the player sees it and taps through it.
struct OpeningStoryTest : StoryStageTest {
    void PlayOpening(std::initializer_list<int> saved, int choice, FLAG_ID played) {
        Enter(SaveWith(saved, false), false);
        ASSERT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_SCRIPT_RUN_PHASE; }, 200));
        auto& fade = *runner->GetEngine().FindActiveNode("BOMat")->GetComponent<BOMatScript>();
        EXPECT_TRUE(runner->RunUntil([&] { return fade.Level() <= 0.0f; }, 60)) << "the story is not under the fade";
        EXPECT_TRUE(TapThroughStory(choice, [&] { return GlobalData::IsFlag(played); }))
            << "the story was tapped through to its end";
        EXPECT_TRUE(runner->RunUntil([&] { return Scene()->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE &&
                                                  fade.Level() <= 0.0f; }, 120))
            << "play goes on in the open";
    }
};

TEST_F(OpeningStoryTest, TheFirstNightsOpeningIsSeenAndTappedThrough) {
    PlayOpening({}, 0, FLAG_ID_SCRIPT_001);
}

// This story has no fade of its own.
TEST_F(OpeningStoryTest, TheSecondNightsOpeningIsSeenAndTappedThrough) {
    PlayOpening({FLAG_ID_SCRIPT_001, FLAG_ID_CLEAR}, 1, FLAG_ID_SCRIPT_SP_001);
}

TEST_F(StoryStageTest, BothBranchesOfEachChoiceReachTheEndOfTheStory) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001}, false));
    struct Case {
        int story, choice;
        std::string branchLine, lastLine;
    };
    const Case cases[] = {
        {1, 0, "Yay! You catch on quick.", "Come on, let's go!"},
        {1, 1, "I'm Mio, the fox who lives", "Come on, let's go!"},
        {8, 0, "That's the spirit!", "Come on, the night is young!"},
        {8, 1, "Don't worry.", "Come on, the night is young!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("story " + std::to_string(c.story) + ", choice " + std::to_string(c.choice));
        const StoryWatch watch = Play(c.story, c.choice);
        EXPECT_EQ(watch.firstLines.count(c.branchLine), 1u);
        EXPECT_EQ(watch.firstLines.count(c.lastLine), 1u);
        EXPECT_EQ(Scene()->Phase(), GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE);
    }
}

// The numbers of the texts a story source offers as choices ("say 1 6 7->10 8->20": 7 and 8).
std::set<int> ChoiceTexts(const std::string& story) {
    const auto bytes = ReadFileBytes(GameAssets() / "story" / (story + ".story"));
    std::istringstream source(std::string(bytes.begin(), bytes.end()));
    std::set<int> choices;
    for (std::string line; std::getline(source, line);) {
        std::istringstream words(line);
        std::string word;
        if (words >> word && word == "say") {
            while (words >> word) {
                if (const auto arrow = word.find("->"); arrow != std::string::npos) {
                    choices.insert(std::stoi(word.substr(0, arrow)));
                }
            }
        }
    }
    return choices;
}

// Every page of every story (and the demo's) fits the story window in every language, laid out
// with that language's fonts as the game would, and every choice and speaker's name fits its
// label on one line. An English page of the game's stories is broken by hand between words, so
// the window never has to break one of its own (the demo shows its wrapping).
TEST_F(StoryStageTest, EveryPageChoiceAndNameFitsInEveryLanguage) {
    Enter(SaveWith({FLAG_ID_SCRIPT_001}, false));
    auto& window = *Component<KelText>(kStage + "Panel");
    kel::UiText& choice = *Component<kel::UiText>(kStage + "Choices/B0/Label");
    kel::UiText& name = *Component<kel::UiText>(kStage + "Panel/Name");
    const auto fitsOneLine = [](kel::UiText& label, const std::string& text) {
        label.SetText(text);
        return label.LayOut().width <= label.Node().Size().x && text.find('\n') == std::string::npos;
    };
    kel::FontLibrary& fonts = runner->GetEngine().Fonts();
    int pages = 0, labels = 0;
    for (const std::string story : {"adv1", "adv2", "adv3", "adv4", "adv5", "adv6", "adv7", "adv8", "adv9", "demo"}) {
        const std::set<int> choices = ChoiceTexts(story);
        const auto table = ReadFileBytes(GameAssets() / "story" / (story + "_text.json"));
        const auto rows = nlohmann::json::parse(table.begin(), table.end());
        for (std::size_t column = 1; column < rows[0].size(); ++column) {
            const std::string code = rows[0][column].get<std::string>();
            fonts.SetLanguage(code);
            for (std::size_t row = 1; row < rows.size(); ++row) {
                const std::string id = rows[row][0].get<std::string>();
                if (!rows[row][column].is_string()) {
                    continue;
                }
                SCOPED_TRACE(story + " " + id + " " + code);
                const std::string text = rows[row][column].get<std::string>();
                if (id.starts_with("ST_NAME") || choices.contains(std::stoi(id.substr(7)))) {
                    EXPECT_TRUE(fitsOneLine(id.starts_with("ST_NAME") ? name : choice, text)) << text;
                    ++labels;
                    continue;
                }
                window.SetText(text);
                EXPECT_LE(window.Lines().size(), 3u) << text;
                if (code == "EN" && story != "demo") {
                    EXPECT_EQ(window.Lines().size(), static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n') + 1));
                }
                ++pages;
            }
        }
    }
    fonts.SetLanguage("EN");
    EXPECT_GT(pages, 100);
    EXPECT_GT(labels, 42 * 20) << "every story's two names and its choices";
}

// A condition file as the story engine reads it: records of [count, (kind, comparison, number) ...,
// result]. Kind 1000 is the scene: 0 in the play scene, -1 in any other.
TEST(ScriptCondition, TheSceneConditionComparesAsItsComparisonSays) {
    const auto words = [](std::initializer_list<int> values) {
        std::vector<std::uint8_t> bytes;
        for (int value : values) {
            for (int i = 0; i < 4; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
            }
        }
        return bytes;
    };
    GameMainScene play;
    ParentScene other;
    struct Case {
        int comparison, number;
        bool inPlay, elsewhere;
    };
    const Case cases[] = {
        {KelScriptData::ADV_CONDITION_EQ, 0, true, false},       {KelScriptData::ADV_CONDITION_NOT_EQ, 0, false, true},
        {KelScriptData::ADV_CONDITION_ABOVE, -1, true, false},   {KelScriptData::ADV_CONDITION_ABOVE_EQ, 0, true, false},
        {KelScriptData::ADV_CONDITION_BELOW, 0, false, true},    {KelScriptData::ADV_CONDITION_BELOW_EQ, -1, false, true},
        {KelScriptData::ADV_CONDITION_BELOW_EQ, 0, true, true},  {7, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("comparison " + std::to_string(c.comparison) + " with " + std::to_string(c.number));
        // The first record asks the condition, the second holds always.
        const auto file = words({1, ParentScene::SCRIPT_COND_SCENE, c.comparison, c.number, 5, 0, 9});
        const auto result = [&](const ParentScene& scene) {
            return KelScriptData::CheckCondition(file, [&](const KelScriptData::ConditonFuncData& d) { return scene.CheckScriptCond(d, nullptr) == 1; });
        };
        EXPECT_EQ(result(play), c.inPlay ? 5 : 9);
        EXPECT_EQ(result(other), c.elsewhere ? 5 : 9);
    }
    const KelScriptData::ConditonFuncData otherKind{7, KelScriptData::ADV_CONDITION_EQ, 0};
    EXPECT_EQ(play.CheckScriptCond(otherKind, nullptr), 0) << "no other kind of condition holds";
    const KelScriptData::ConditonFuncData unequal{ParentScene::SCRIPT_COND_SCENE, KelScriptData::ADV_CONDITION_EQ, 4};
    EXPECT_FALSE(play._CheckScriptCond(unequal, nullptr, false));
    EXPECT_TRUE(play._CheckScriptCond(unequal, nullptr, true)) << "the next-record check does not compare";
    EXPECT_FALSE(play._CheckScriptCond(otherKind, nullptr, true));
}

} // namespace
} // namespace test
