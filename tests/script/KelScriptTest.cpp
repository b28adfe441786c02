/*
 * Feeds small hand-made stories to a KelScript in a headless engine and checks what reaches the
 * scene, the flags, the sound callback, the trace and the log. Words packs a story's records into
 * bytes; Load writes them to a temporary asset folder, builds the scene, registers character 1 and
 * starts the script. A test then steps frames, a tenth of a second each unless it sets another
 * time, so its expected values hang on exact frame counts. Load has to come first, since runner,
 * script and nodes exist only after it, and a second Load replaces them all.
 */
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

// Packs each word into four bytes, lowest byte first, whatever the byte order of the machine. An
// empty list gives an empty string.
std::string Words(std::initializer_list<int> words) {
    std::string bytes;
    for (int word : words) {
        // The unsigned type gives a negative word its two's complement bits before they are
        // shifted: -50 is 0xFFFFFFCE and comes out as CE FF FF FF.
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
    // Members are destroyed in reverse order, so the engine in runner goes before the two folders
    // it was given.
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    // Belongs to a node of the scene, so it dies with the runner; Load fetches it anew.
    KelScript* script = nullptr;
    // Kind and value of each sound the script reported, oldest first. Load does not clear it.
    std::vector<std::pair<int, int>> sounds;
    // Flag n is bit n % 32 of element n / 32: flag 34 is bit 2 of flags[1]. Four elements hold
    // flags 0 to 127. The script gets a pointer to this vector, so what it sets shows here.
    std::vector<int> flags = std::vector<int>(4, 0);

    // Returns with the story started but none of its frames run. story and texts are manifest ids,
    // so a name the manifest lacks, such as adv9, stands for a missing part. The return type is
    // void because the ASSERT macros leave a function by a plain return.
    void Load(const std::string& bytes, bool withFlags = true, const std::string& story = "adv1",
              const std::string& texts = "text1") {
        test::CopyGameAsset(assets, "fonts.json");
        assets.Write("story/adv1.bin", bytes);
        // The first row names the columns. The number at the end of an id is what a record refers
        // to, so text 2 is ST_TEXT0002, "Left". ST_TEXT01x1 is the row that draws the log line
        // about ids that do not end in four digits.
        assets.Write("story/text1.json", R"([["", "EN"], ["ST_NAME0001", "Mio"], ["ST_TEXT0001", "Hello"],
            ["ST_TEXT0002", "Left"], ["ST_TEXT0003", "Right"], ["ST_MENU001", "ignored"], ["ST_TEXT01x1", "bad"]])");
        assets.Write("manifest.json", R"({"adv1": "story/adv1.bin", "text1": "story/text1.json", "chara2": "story/chara2.json"})");
        assets.Write("story/chara2.json", R"({"name": "Ren", "components": [{"type": "KelScriptChara"}], "children": [{"name": "Body"}]})");
        // Mio stands at x 12.7, not at a whole number, so that a movement can show where it starts
        // from.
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
        runner.reset(); // one engine at a time
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        // Records give their times in milliseconds, so 100 ms is one frame and a 500 ms movement
        // takes five.
        runner->SetFrameTime(0.1f);
        kel::Scene* scene = runner->GetEngine().Scenes().LoadSceneNow("Story");
        ASSERT_NE(scene, nullptr);
        script = scene->Root().FindPath("Story")->GetComponent<KelScript>();
        runner->RunFrames(1);
        // Registers the scene's own node as character 1, so a story can use it without a
        // LOAD_CHARA record.
        script->SetCharaData(1, *scene->Root().FindPath("Story/Charas/Mio"));
        script->SetSeFunc([this](int kind, int value) { sounds.emplace_back(kind, value); });
        script->SetScript(story, texts, withFlags ? &flags : nullptr);
        // A story that lacks parts must report itself loaded too, or the tests of such stories
        // would fail here.
        ASSERT_TRUE(runner->RunUntil([&] { return script->IsScriptLoad(); }, 10));
        script->StartScript();
    }
    kel::SceneNode& Node(const std::string& path) { return *runner->GetEngine().Scenes().FindByPath(path); }
    std::string Label(const std::string& path) { return Node(path).GetComponent<kel::UiText>()->GetText(); }
};

// The first word of a record is its kind: 2 places a character, here 1, and 3 shows a text, here
// with name 1, text 1 and no choices. One tap finishes the typing, the next dismisses the text,
// and the story stops on the frame after that.
TEST_F(KelScriptTest, ATextWaitsForTapsAndTheScriptStopsAfterItsLastRecord) {
    Load(Words({2, 1, 1, 0, 0, 3, 1, 1, 0, 0}));
    runner->RunFrames(1);
    EXPECT_EQ(Label("Story/Name"), "Mio");
    EXPECT_TRUE(Node("Story/Charas/Mio/Body").IsActiveSelf());
    script->TouchFunc(); // still typing: completes
    runner->RunFrames(1);
    script->TouchFunc();
    runner->RunFrames(1);
    // The tap that completed the typing gave (0, 1), the one that closed the text gave (0, 0).
    EXPECT_EQ(sounds, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}}));
    EXPECT_FALSE(script->IsStop());
    runner->RunFrames(1);
    EXPECT_TRUE(script->IsStop()) << "the frame after the last text was tapped away";
    EXPECT_TRUE(script->Characters().empty());
    // The text table can still be read after the story has stopped; a number it lacks gives an
    // empty string.
    EXPECT_EQ(script->GetTextString(2), "Left");
    EXPECT_EQ(script->GetTextString(99), "");
}

TEST_F(KelScriptTest, MovementsStartFromTruncatedValuesAndEndOnTheirTarget) {
    // Kind 7 moves character 1 within 500 ms to x 100, y -50; kind 16 waits until it is there.
    Load(Words({7, 1, 500, 100, -50, 16, 9, 1, 2}));
    auto& mio = *script->GetCharaData(1);
    runner->RunFrames(1);
    // One frame is a fifth of the way: 12 + 88 * 0.2 = 29.6. A start from 12.7 would give 30.16,
    // far outside the tolerance.
    EXPECT_NEAR(mio.GetX(), 12.0f + (100.0f - 12.0f) * 0.2f, 1e-3f) << "from 12, not 12.7; first step on this frame";
    runner->RunFrames(3);
    EXPECT_EQ(Node("Story/Charas/Mio").LocalPosition().y < 0.0f, false) << "the file's y is down: -50 is up";
    // The fifth frame makes 0.5 s, the whole movement.
    runner->RunFrames(1);
    EXPECT_FLOAT_EQ(mio.GetX(), 100.0f);
    EXPECT_FLOAT_EQ(mio.GetY(), 50.0f);
}

// A game function steers the story by its result, which holds the script on the record, lets it go
// on, or is the label to jump to.
TEST_F(KelScriptTest, FunctionsWaitJumpAndGoOn) {
    // FUNCTION 24 (waits three frames), FUNCTION 25 → label 3, SET_FLAG 33 (skipped over), JUMP 3,
    // SET_FLAG 34.
    Load(Words({15, 24, 1, 7, 15, 25, 0, 10, 33, 1, 4, 3, 10, 34, 1}));
    int calls = 0;
    // The word after the function's id counts its arguments, so {15, 24, 1, 7} passes the single
    // argument 7. The function is called again on each frame while it returns STOP, which it does
    // three times.
    script->SetFunction([&](const std::vector<int>& args) {
        EXPECT_EQ(args, std::vector<int>{7});
        return ++calls < 4 ? KelScript::ADV_FUNCTION_RETURN_STOP : KelScript::ADV_FUNCTION_RETURN_CONTINUE;
    }, 24);
    script->SetFunction([](const std::vector<int>&) { return 3; }, 25);
    runner->RunFrames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(flags[1], 0);
    // The fourth call returns CONTINUE, and function 25, the jump to label 3 and flag 34 all
    // follow on that same frame.
    runner->RunFrames(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(flags[1], 1 << 2) << "flag 34 set after the jump; flag 33 jumped over";
}

// In the TEXT record the count 2 is followed by pairs of text and label. Each path sets its own
// flag, and MOVE 30 leads the first path round the second, so the flags tell which one ran.
TEST_F(KelScriptTest, AChoiceIsTakenAfterTheButtonsReportAndJumpsToItsLabel) {
    // TEXT 1 with choices (2 → label 10, 3 → label 20); JUMP 10, SET_FLAG 1, MOVE 30; JUMP 20,
    // SET_FLAG 2; JUMP 30.
    Load(Words({3, 1, 1, 0, 2, 2, 10, 3, 20, 4, 10, 10, 1, 1, 5, 30, 4, 20, 10, 2, 1, 4, 30}));
    runner->RunFrames(1);
    EXPECT_EQ(Label("Story/Choices/B1"), "Right");
    script->TouchFunc();
    runner->RunFrames(2);
    EXPECT_TRUE(sounds.empty()) << "taps are not taken while a choice is offered";
    // Buttons count from 0, so this takes the second pair, text 3 with label 20.
    Node("Story/Choices").GetComponent<KelScriptSelectButton>()->OnClick(1);
    runner->RunFrames(4);
    EXPECT_EQ(sounds.front(), (std::pair<int, int>{1, 1}));
    // Bit 2 alone: the first path would have set flag 1, which is bit 1.
    EXPECT_EQ(flags[0], 1 << 2) << "the second choice's label ran";
}

TEST_F(KelScriptTest, LoadRecordsReorderTheCharactersAndTheyStackInRegistryOrder) {
    // LOAD_CHARA 2, LOAD_CHARA 1 (registered by the scene already), then a move that waits.
    Load(Words({13, 2, 13, 1, 2, 2, 1, 0, 0, 7, 1, 200, 50, 0, 16, 2, 1, 1, 0, 0}));
    // The story has not run a frame yet, so loading alone has gone through the LOAD_CHARA records.
    // Mio was registered before them, yet the order of the records wins and puts 2 ahead of 1.
    ASSERT_EQ(script->Characters().size(), 2u);
    EXPECT_EQ(script->Characters()[0].id, 2);
    EXPECT_EQ(script->Characters()[1].id, 1);
    kel::SceneNode& charas = Node("Story/Charas");
    EXPECT_EQ(charas.Child(1)->Name(), "Mio") << "character 1, last in the registry, is drawn on top";
    EXPECT_TRUE(runner->Platform().HasLogLine("Script error: text1: text id ST_TEXT01x1 does not end in four digits"));
    // The CHARA after CHARA_MOVE_WAIT runs only on the frame after the movement has reached its end.
    runner->RunFrames(2);
    // 200 ms are two frames, so the movement to 50 has just ended while the script still stands at
    // the wait.
    EXPECT_FLOAT_EQ(script->GetCharaData(1)->GetX(), 50.0f);
    runner->RunFrames(1);
    EXPECT_FLOAT_EQ(script->GetCharaData(1)->GetX(), 0.0f) << "the CHARA after the wait has placed it";
}

TEST_F(KelScriptTest, FlagsWithoutAnArrayAreLogged) {
    // The false hands the script a null pointer in place of the array, which SET_FLAG has to
    // notice before it writes.
    Load(Words({10, 1, 1}), false);
    runner->RunFrames(1);
    EXPECT_TRUE(runner->Platform().HasLogLine("エラー FLAG USED"));
}

TEST_F(KelScriptTest, ALoopWithoutAWaitEndsTheStoryOnItsFrameWithALogLineNamingTheLabel) {
    // CHARA 1, then label 7 and a jump back to it, for ever.
    Load(Words({2, 1, 1, 0, 0, 4, 7, 5, 7, 3, 1, 1, 0, 0}));
    // A jump costs no frame, so without the limit on records this call would never return.
    runner->RunFrames(1);
    EXPECT_TRUE(script->IsStop());
    EXPECT_TRUE(script->IsBroken());
    EXPECT_TRUE(script->Characters().empty()) << "ended as a story ends: the registries are emptied";
    EXPECT_TRUE(runner->Platform().HasLogLine(
        "Script error: adv1: the records after label 7 run on for 10000 records without a wait or a text; the story ends"));
    EXPECT_EQ(Label("Story/Name"), "") << "the text after the loop never ran";
}

// A story that lacks a part loads at once as far as it can and then ends on its first frame, so
// the scene that plays it goes on; an empty story is only logged.
TEST_F(KelScriptTest, AStoryThatLacksAPartEndsAsSoonAsItStartsWithALogLine) {
    // story and texts are the ids given to Load, log is the line that must appear, and broken
    // tells whether the end counts as a failure.
    struct Case {
        const char* what;
        std::string bytes;
        const char* story;
        const char* texts;
        const char* log;
        bool broken;
    };
    // adv9, text9, bg7 and chara3 are absent from the manifest that Load writes. The stories
    // without a background or character begin with the load record, kind 12 or 13, and go on with
    // a text that must not show.
    const Case cases[] = {
        {"no story", Words({3, 1, 1, 0, 0}), "adv9", "text1", "Script error: adv9: the story cannot be read; the story ends", true},
        {"no text table", Words({3, 1, 1, 0, 0}), "adv1", "text9",
         "Script error: adv1: its text table text9 cannot be read; the story ends", true},
        {"no background", Words({12, 7, 3, 1, 1, 0, 0}), "adv1", "text1",
         "Script error: adv1: the background bg7 cannot be made; the story ends", true},
        {"no character", Words({13, 3, 3, 1, 1, 0, 0}), "adv1", "text1",
         "Script error: adv1: the character chara3 cannot be made; the story ends", true},
        {"an empty story", "", "adv1", "text1", "Script error: adv1: the story is empty", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new engine and script for each case, so IsStop and IsBroken start afresh.
        Load(c.bytes, true, c.story, c.texts);
        EXPECT_FALSE(script->IsStop());
        runner->RunFrames(1);
        EXPECT_TRUE(script->IsStop());
        EXPECT_EQ(script->IsBroken(), c.broken);
        EXPECT_TRUE(runner->Platform().HasLogLine(c.log));
        EXPECT_EQ(Label("Story/Name"), "") << "nothing of the story was shown";
        EXPECT_TRUE(script->Characters().empty());
        EXPECT_TRUE(script->Backgrounds().empty());
    }
}

TEST_F(KelScriptTest, TheTraceTellsEachRecordOnceInTheSourcesWordsAndEachTextShown) {
    // CHARA 1 (y 60 down), MOVE to label 5, JUMP 5, CHARA_MOVE, CHARA_MOVE_WAIT, TEXT 1 with two choices.
    Load(Words({2, 1, 4, 10, 60, 5, 5, 4, 5, 7, 1, 300, 20, 60, 16, 3, 1, 1, 0, 2, 2, 10, 3, 20}));
    std::vector<std::string> lines;
    // Set after Load has started the script but before its first frame, so no record is missed.
    script->SetTraceFunc([&](const std::string& line) { lines.push_back(line); });
    // The 300 ms movement holds the story for three frames, yet wait_moves is told once. Six
    // frames leave room for the text and its choices.
    runner->RunFrames(6);
    // The label record gets no line of its own, and the say line leaves out the 0 and the count
    // and writes each choice as text->label.
    EXPECT_EQ(lines, (std::vector<std::string>{"chara 1 4 10 60", "goto 5", "move 1 300 20 60", "wait_moves", "say 1 1 2->10 3->20",
                                               "text: Mio: Hello", "choice 1: Left", "choice 2: Right"}));
    EXPECT_TRUE(script->IsSelectWait());
}

} // namespace

// No wait lasts for ever: left alone, each goes on after its cap with a log line naming the label
// it waits after (the story then sets flag 33; a choice's second path would set 34 as well).
TEST_F(KelScriptTest, EveryWaitGoesOnAfterItsCapWithALogLine) {
    // frameTime is in seconds; cap is the number of frames the wait may last.
    struct Case {
        const char* what;
        std::string bytes;
        float frameTime;
        int cap;
        const char* log;
    };
    // The second story shows which way an untaken choice goes. Label 10, the first choice, sets
    // flag 33 alone, while label 20 would set 34 and run on into 33, making flags[1] 6 instead of
    // 2.
    const Case cases[] = {
        {"a text never tapped", Words({4, 7, 3, 0, 1, 0, 0, 10, 33, 1}), 0.1f, KelScript::PLAYER_WAIT_FRAMES_MAX,
         "Script error: adv1: a text after label 7 waited 108000 frames; the story goes on"},
        {"a choice never taken", Words({3, 0, 1, 0, 2, 2, 10, 3, 20, 4, 20, 10, 34, 1, 4, 10, 10, 33, 1}), 0.1f,
         KelScript::PLAYER_WAIT_FRAMES_MAX, "Script error: adv1: a choice before any label waited 108000 frames; the story goes on"},
        {"a game function that never ends", Words({15, 24, 0, 10, 33, 1}), 0.1f, KelScript::PLAYER_WAIT_FRAMES_MAX,
         "Script error: adv1: a game function before any label waited 108000 frames; the story goes on"},
        // A movement of 24.8 days plays for a minute: at a thousandth of a second a frame, longer than its cap.
        {"movements that never end", Words({7, 1, 2147483647, 100, 0, 16, 10, 33, 1}), 0.001f, KelScript::EFFECT_WAIT_FRAMES_MAX,
         "Script error: adv1: movements before any label waited 7200 frames; the story goes on"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Load does not clear the flags, and a bit left by the case before would fail the "still
        // waiting" check.
        flags.assign(4, 0);
        Load(c.bytes);
        // The function and the frame time are set after Load, which makes a new script and puts
        // the frame time back to 0.1.
        script->SetFunction([](const std::vector<int>&) { return KelScript::ADV_FUNCTION_RETURN_STOP; }, 24);
        runner->SetFrameTime(c.frameTime);
        // Stops one frame short of the cap. At 0.001 s a frame, 7199 frames are about 7.2 s, well
        // inside the minute the movement plays for; at 0.1 s it would be over after 600 frames and
        // never meet the cap.
        runner->RunFrames(c.cap - 1);
        EXPECT_EQ(flags[1], 0) << "still waiting";
        EXPECT_FALSE(script->IsStop());
        // The cap ends only the wait, so the flag record and the end of the story still have to
        // run; 40 frames bound that.
        ASSERT_TRUE(runner->RunUntil([&] { return script->IsStop(); }, 40));
        EXPECT_EQ(flags[1], 1 << 1) << "went on after the wait, by the first choice";
        EXPECT_TRUE(runner->Platform().HasLogLine(c.log));
        EXPECT_FALSE(script->IsBroken());
    }
}

// A choice with no question would wait for nothing and be replaced by the next text for good: the
// story ends as broken at once, naming the label.
TEST_F(KelScriptTest, AChoiceWithoutAQuestionEndsTheStoryAsBroken) {
    // Label 3, then a TEXT whose text number is 0 but which has one choice (text 2, label 10),
    // then an ordinary text 1.
    Load(Words({4, 3, 3, 0, 0, 0, 1, 2, 10, 3, 0, 1, 0, 0}));
    runner->RunFrames(2);
    EXPECT_TRUE(script->IsStop());
    EXPECT_TRUE(script->IsBroken());
    EXPECT_TRUE(runner->Platform().HasLogLine(
        "Script error: adv1: the choice after label 3 has no question (text 0); the story ends"));
    EXPECT_EQ(Label("Story/Window/Line"), "") << "the text after it never came";
}
