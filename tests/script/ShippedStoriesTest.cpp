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
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Leaves the comparing to the story tool: its check command gets x.story with the x.bin and
// x_text.json beside it, and its exit status is the verdict.
TEST(ShippedStories, CompileToTheirFilesAndBackAgain) {
    const auto folder = test::GameAssets() / "story";
    int stories = 0;
    // Looks at the folder itself, not at folders inside it; the compiled files that lie there too
    // are passed over by their extension.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".story") {
            continue;
        }
        const auto stem = entry.path().stem().string();
        const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/story.py check " +
                                    entry.path().string() + " " + (folder / (stem + ".bin")).string() + " " +
                                    (folder / (stem + "_text.json")).string();
        // On failure the message is the whole command, ready to be run by hand.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        ++stories;
    }
    // Without this the test would pass on a folder that has no stories in it.
    EXPECT_GT(stories, 0);
}

// The compiler refuses a story that the game would run round within one frame, naming the label,
// and one it would not play as written: a fade or movement over a minute, a choice with no text
// (line numbers count the text definition on line 1).
TEST(StoryCompiler, RejectsJumpsThatCanLoopWithoutAWaitOrATextAndWhatCannotPlay) {
    // Each source goes with the message expected for it; an empty message means it must compile.
    // In the second case if_flag alone closes the loop, though a text follows it. In the third no
    // goto leads back to label 2, but the result of call can, since a function may return a label.
    // The limit of a minute is inclusive: 60000 passes, 60001 does not.
    const std::pair<const char*, const char*> cases[] = {
        {"label 1\ngoto 1\n", "story: line 2: label 1 can be reached again without a wait or a text in between"},
        {"label 1\nflag 3 1\nif_flag 3 1\nsay 0 1\n", "story: line 2: label 1 can be reached again without a wait or a text in between"},
        {"goto 2\nlabel 1\nsay 1 0\nlabel 2\ncall 17 1\n", "story: line 5: label 2 can be reached again without a wait or a text in between"},
        {"label 1\nsay 0 1\ngoto 1\n", ""},
        {"label 1\nfade black_in 100\ngoto 1\n", ""},
        {"label 1\ngoto 9\nsay 0 1\n", ""}, // a jump to no label goes on with the next record
        {"fade black_out 60000\nmove 1 60000 0 0\nrotate 1 60000 90\nscale 1 60000 2 2\n", ""},
        {"fade black_out 60001\n", "story: line 2: 60001 ms is longer than a minute (60000 ms)"},
        {"move 1 2147483647 0 0\n", "story: line 2: 2147483647 ms is longer than a minute (60000 ms)"},
        {"rotate 1 90000 90\n", "story: line 2: 90000 ms is longer than a minute (60000 ms)"},
        {"scale 1 60001 2 2\n", "story: line 2: 60001 ms is longer than a minute (60000 ms)"},
        {"say 0 0 1->5\nlabel 5\n", "story: line 2: a say with choices needs a text to ask them with"},
    };
    // Shared by all cases: the source is written again for each, and the shell's redirection
    // empties err.txt before the tool starts, so no message is left over from the case before.
    test::TempFolder folder;
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        folder.Write("s.story", std::string("text 1  EN: Hello\n") + source);
        const auto path = [&](const char* name) { return (folder.Path() / name).string(); };
        const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/story.py compile " + path("s.story") +
                                    " " + path("s.bin") + " " + path("s.json") + " 2> " + path("err.txt");
        const int status = std::system(command.c_str());
        const auto error = test::ReadFileBytes(folder.Path() / "err.txt");
        // The whole error output has to match, so a second message or a Python traceback fails the
        // case as well, and a story that compiles must do so without a warning.
        EXPECT_EQ(std::string(error.begin(), error.end()), *message ? std::string(message) + "\n" : "");
        // Compares only zero with not zero, since what std::system returns for a failing command
        // depends on the platform.
        EXPECT_EQ(status != 0, *message != '\0');
    }
}

// Each language's file beside the stories fills that language's column; a file that names a text
// the story lacks, rewrites one the source writes, or is no JSON stops the compiler, naming it.
TEST(StoryCompiler, FoldsEachLanguagesFileIntoTheTextTable) {
    // file is the name under lang/, which carries the language code; json is its content, keyed by
    // story and then by definition; message is empty when the story must compile.
    struct Case {
        const char* file;
        const char* json;
        const char* message;
    };
    // The refused files in turn name a text that is not defined, give English the source already
    // has, hold a number for a text, and break off. The last has six characters, so the parser
    // misses a value at offset 6, which is column 7.
    const Case cases[] = {
        {"FR.json", R"({"s": {"text 1": "Bonjour", "name 1": "Mio"}})", ""},
        {"FR.json", R"({"s": {"text 2": "Bonjour"}})", "story: FR.json: s has no 'text 2'"},
        {"EN.json", R"({"s": {"text 1": "Hi"}})", "story: EN.json: s 'text 1' is written in the source"},
        {"NL.json", R"({"s": {"text 1": 5}})", "story: NL.json: s must map definitions to texts"},
        {"DE.json", R"({"s": )", "story: DE.json: Expecting value: line 1 column 7 (char 6)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Made anew for each case, since a language file left by an earlier case would lie beside
        // the story as well.
        test::TempFolder folder;
        // Defines name 1 and text 1 only, and in English only, which makes "text 2" unknown and
        // the EN entry a rewrite.
        folder.Write("s.story", "name 1  EN: Mio\ntext 1  EN: Hello\nsay 1 1\n");
        folder.Write(std::string("lang/") + c.file, c.json);
        const auto path = [&](const char* name) { return (folder.Path() / name).string(); };
        const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/story.py compile " + path("s.story") +
                                    " " + path("s.bin") + " " + path("s_text.json") + " 2> " + path("err.txt");
        const int status = std::system(command.c_str());
        const auto error = test::ReadFileBytes(folder.Path() / "err.txt");
        EXPECT_EQ(std::string(error.begin(), error.end()), *c.message ? std::string(c.message) + "\n" : "");
        if (!*c.message) {
            // Fatal, because without a compiled table there is nothing to read below.
            ASSERT_EQ(status, 0);
            const auto table = test::ReadFileBytes(folder.Path() / "s_text.json");
            const auto rows = nlohmann::json::parse(table.begin(), table.end());
            // Finds the column through the header row, so the place of FR among the languages may
            // change. Below the header the name comes before the text.
            const auto french = static_cast<std::size_t>(std::find(rows[0].begin(), rows[0].end(), "FR") - rows[0].begin());
            EXPECT_EQ(rows[1][0], "ST_NAME0001");
            EXPECT_EQ(rows[1][french], "Mio");
            EXPECT_EQ(rows[2][french], "Bonjour");
            // A column that nothing fills holds null, not an empty string.
            EXPECT_TRUE(rows[2][1].is_null()) << "Japanese is not written";
        } else {
            EXPECT_NE(status, 0);
        }
    }
}

TEST(ShippedStories, TheDemoPlaysToItsEndWithAPlayerTappingThrough) {
    // Declared first and so destroyed last: it waits for the file jobs and resets the game's
    // statics once the engine is gone.
    test::GameState state;
    test::TempFolder data;
    kel::HeadlessRunner runner(test::GameAssets(), data.Path());
    kel::Scene* scene = runner.LoadScene("StoryDemo");
    ASSERT_NE(scene, nullptr);
    auto& player = *scene->Root().FindPath("Player")->GetComponent<StoryPlayer>();
    auto& script = *scene->Root().FindPath("Story")->GetComponent<KelScript>();
    auto& choices = *scene->Root().FindPath("Story/Choices")->GetComponent<KelScriptSelectButton>();
    // Keeps the button from being clicked twice, and shows afterwards that a choice came up at
    // all.
    bool chose = false;
    // The condition doubles as the player: whenever RunUntil asks whether the story is over, it
    // taps first. The limit of 2000 makes a story that hangs fail instead of running on.
    const bool ended = runner.RunUntil([&] {
        script.TouchFunc();
        // Taps alone cannot get through, as they are not taken while a choice is offered. An
        // active first button shows that one is, and the click answers it.
        if (!chose && scene->Root().FindPath("Story/Choices/B0")->IsActiveSelf()) {
            choices.OnClick(0); // "Of course"
            chose = true;
        }
        // Asks the StoryPlayer, not the script's IsStop, so the player's own notice of the end is
        // tested too.
        return player.HasPlayed();
    }, 2000);
    EXPECT_TRUE(ended);
    EXPECT_TRUE(chose) << "the demo offers a choice";
    EXPECT_TRUE(script.Characters().empty()) << "its character was released at the end";
}

} // namespace
