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
    EXPECT_EQ(Lines(folder.Path() / "out.txt"),
              (std::vector<std::string>{
                  "bg 101", "chara 1 1 0 60", "fade black_in 500", "say 1 1", "text: Mio: ...Oh, you are awake?", "face 1 4",
                  "say 1 2",
                  "text: Mio: This is the summer festival of the shrine. But the festival is over. The lanterns are out, "
                  "and the way through the gate has closed.",
                  "face 1 1", "say 1 3",
                  "text: Mio: I am Mio, the fox of the shrine. To open the way home, three glass balls must be set on the altar.",
                  "face 1 4", "say 1 4",
                  "text: Mio: Look around the stalls and the storehouse. The answers to the locks are hidden somewhere in "
                  "the festival.",
                  "fade black_out 500", "story end"}));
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
