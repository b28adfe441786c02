/*
 * Checks how the command line becomes settings, at two levels. The first two tests call
 * ParseOptions directly and look at the fields it returns or at the message it leaves in `error`.
 * The last one runs the whole program headless for a few frames and reads the chosen language back
 * from its log.
 */
#include "app/Options.h"
#include "app/RunLantern.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

TEST(Options, ReadsEveryOption) {
    std::string error;
    const auto options = ParseOptions({"--assets", "a", "--data-dir", "d", "--scene", "Title", "--headless",
                                       "--frames", "10", "--dt", "0.5", "--record", "r.txt", "--replay", "p.txt",
                                       "--screenshot", "s.png", "--banner-server", "http://127.0.0.1:9/", "--lang", "ja"},
                                      error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->assetFolder, "a");
    EXPECT_EQ(options->dataFolder, "d");
    EXPECT_EQ(options->startScene, "Title");
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->frames, 10u);
    // Exact comparison works because 0.5 has an exact binary form; a value such as 0.1 could
    // differ between float and double.
    EXPECT_EQ(options->frameTime, 0.5f);
    EXPECT_EQ(options->recordFile, "r.txt");
    EXPECT_EQ(options->replayFile, "p.txt");
    EXPECT_EQ(options->screenshotFile, "s.png");
    EXPECT_EQ(options->bannerServer, "http://127.0.0.1:9/");
    EXPECT_EQ(options->language, "ja");

    // Neither --frames nor --replay is given here, yet --headless is accepted, unlike the bare
    // --headless rejected in the next test.
    const auto story = ParseOptions({"--headless", "--story", "my.bin"}, error);
    ASSERT_TRUE(story) << "a story ends the run by itself: " << error;
    EXPECT_EQ(story->story, "my.bin");
}

TEST(Options, RejectsBadArgumentsWithAClearMessage) {
    // "0" and "-1" lie outside the ranges, while "0.1x" starts as a valid number, so the whole
    // word has to be read as one.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "ten"}, "--frames needs a whole number of 1 or more"},
        {{"--frames", "0"}, "--frames needs a whole number of 1 or more"},
        {{"--dt", "-1"}, "--dt needs a number of seconds above 0 and at most 1"},
        {{"--dt", "0.1x"}, "--dt needs a number of seconds above 0 and at most 1"},
        {{"--fast"}, "unknown option --fast"},
        {{"--headless"}, "--headless needs --frames N, --replay FILE or --story to know when to stop"},
        {{"--story", "1", "--scene", "StoryDemo"}, "--story plays in place of the scenes: give it or --scene, not both"},
        {{"--renderer", "fast"}, "--renderer needs software, gpu or auto"},
    };
    for (const auto& [arguments, message] : cases) {
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(ParseOptions(arguments, error));
        EXPECT_EQ(error, message);
    }
}

// `--lang` takes a locale, read as a desktop whose one language it is, or a game language's column
// code as the phone's language plug-in names it (Filipino plays in English).
TEST(Options, LangTakesALocaleOrAGameLanguageAsThePhoneNamesIt) {
    // "sr" and "sr@latin" differ only in the modifier but expect different columns, so it must
    // survive parsing; "sw_KE" loses its territory, and "eu" ends up in English.
    const std::pair<const char*, const char*> cases[] = {{"HI", "HI"}, {"SR", "SR"}, {"ZH1", "ZH1"}, {"FIL", "EN"},
                                                         {"ja", "JA"}, {"sr", "SR"}, {"sr@latin", "HR"},
                                                         {"sw_KE", "SW"}, {"eu", "EN"}};
    for (const auto& [option, language] : cases) {
        // A new folder for each row keeps one run's data and log away from the next.
        test::TempFolder folder;
        ASSERT_EQ(test::RunLantern({"--headless", "--frames", "5", "--lang", option, "--data-dir", folder.Path().string()},
                                   folder.Path() / "out.txt"),
                  0)
            << option;
        std::stringstream log;
        log << std::ifstream(folder.Path() / "out.txt.log").rdbuf();
        // The newline ends the match: without it, a longer code that merely begins with the
        // expected one would pass too.
        EXPECT_NE(log.str().find(std::string("Texts in ") + language + "\n"), std::string::npos) << option << ": " << log.str();
    }
}

} // namespace
