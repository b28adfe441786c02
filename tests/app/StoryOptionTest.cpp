// `lantern --story` plays a story by itself and, headless, prints what it runs: an author checks a
// story without playing to it.
#include "app/RunLantern.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(StoryOption, AShippedStoryByItsNumberPrintsEachRecordAndText) {
    test::TempFolder folder;
    ASSERT_EQ(test::RunLantern({"--headless", "--story", "1", "--lang", "en", "--data-dir", folder.Path().string()},
                               folder.Path() / "out.txt"),
              0);
    const auto lines = Lines(folder.Path() / "out.txt");
    // The opening, its first choice, the place where both branches meet, and its end; a text's own
    // line breaks stay on its one line.
    const std::vector<std::vector<std::string>> parts = {
        {"bg 101", "fade black_in 800", "say 0 1", "text: ...The beat of the drums\\nfades into the distance.", "call 15",
         "call 26 1", "call 25 2"},
        {"say 1 6 7->10 8->20", "text: Mio: Say, will you help us\\nopen the way home?", "choice 1: Of course",
         "choice 2: Who are you?", "choose 1", "label 10", "call 2 1 1", "say 1 9",
         "text: Mio: Yay! You catch on quick.\\nI'm Mio, and this is Akari.", "goto 30", "face 1 1", "say 1 12"},
        {"call 2 1 1", "say 1 16", "text: Mio: Come on, let's go!", "fade black_out 600", "story end"},
    };
    auto from = lines.begin();
    for (const auto& part : parts) {
        from = std::search(from, lines.end(), part.begin(), part.end());
        EXPECT_NE(from, lines.end()) << part.front();
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "bg 101");
    EXPECT_EQ(lines.back(), "story end");
}

// With a replay the story waits for the replay's taps, so a screenshot can keep any page: one tap
// in the back room's story completes its first page, the second moves on to the next.
TEST(StoryOption, AHeadlessStoryWithAReplayTakesOnlyTheReplaysTaps) {
    test::TempFolder folder;
    folder.Write("taps.txt", "90 tap 270 200\n130 tap 270 200\n200 end\n");
    ASSERT_EQ(test::RunLantern({"--headless", "--story", "3", "--lang", "en", "--replay", (folder.Path() / "taps.txt").string(),
                                "--data-dir", folder.Path().string()},
                               folder.Path() / "out.txt"),
              0);
    const auto lines = Lines(folder.Path() / "out.txt");
    const auto texts = std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.rfind("text: ", 0) == 0; });
    EXPECT_EQ(texts, 2);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "story end"), lines.end()) << "the story waits for more taps";
}

TEST(StoryOption, AStoryFileWithItsTextTableTakesTheFirstChoice) {
    test::TempFolder folder;
    const auto demo = test::GameAssets() / "story" / "demo.bin";
    ASSERT_EQ(test::RunLantern({"--headless", "--story", demo.string(), "--lang", "ja", "--data-dir", folder.Path().string()},
                               folder.Path() / "out.txt"),
              0);
    const auto lines = Lines(folder.Path() / "out.txt");
    const std::vector<std::string> choice = {"say 1 3 4->10 5->20", "text: ミオ: いっしょに<color=#f5d76e>灯り</color>を探してくれる？",
                                             "choice 1: もちろん", "choice 2: ちょっと待って", "choose 1", "label 10",
                                             "face 1 4", "say 1 6", "text: ミオ: ありがとう！　さあ、行きましょう。", "goto 30"};
    EXPECT_NE(std::search(lines.begin(), lines.end(), choice.begin(), choice.end()), lines.end());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "bg 101");
    EXPECT_EQ(lines.back(), "story end");
}

TEST(StoryOption, AStoryThatCannotPlayFailsTheRun) {
    test::TempFolder folder;
    // label 1, goto 1: a loop the game cuts, with a text table beside it.
    folder.Write("loop.bin", std::string("\4\0\0\0\1\0\0\0\5\0\0\0\1\0\0\0", 16));
    folder.Write("loop_text.json", R"([["", "EN"], ["ST_TEXT0001", "Hello"]])");
    const std::pair<std::string, const char*> cases[] = {
        {(folder.Path() / "loop.bin").string(), "story broken"},
        {"99", "story broken"}, // no such story
    };
    for (const auto& [story, last] : cases) {
        SCOPED_TRACE(story);
        EXPECT_EQ(test::RunLantern({"--headless", "--story", story, "--data-dir", folder.Path().string()}, folder.Path() / "out.txt"),
                  1);
        const auto lines = Lines(folder.Path() / "out.txt");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), last);
    }
    EXPECT_EQ(test::RunLantern({"--headless", "--story", (folder.Path() / "none.bin").string()}), 1) << "no such file";
}

} // namespace
