/*
 * Checks how a text window strips ruby markup, breaks text into lines, types them out over time
 * and answers taps. Make builds a window of a chosen width from the game's fonts, SetText lays a
 * text out at once, and the tests then read either the finished lines and rubies or, after some
 * frames, what the labels show. Tests of line breaking build two windows: the first measures a
 * sample with Advance, the second is made just wide enough for it. Between the two, the runner
 * must be reset and lines cleared.
 */
#include "script/KelText.h"

#include "engine/Engine.h"
#include "engine/RichText.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

// Turns the window's lines, which hold one element per code point, into UTF-8 so that they compare
// with plain literals.
std::string U8(const std::u32string& text) { return kel::EncodeUtf8(text); }

// A window of three main lines and three ruby lines, laid out with the game's fonts.
struct KelTextTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    KelText* window = nullptr;
    // Points at labels that the runner's scene owns. Make appends to the list, so whoever resets
    // the runner must clear it too, or lines[0] would still refer to the destroyed scene.
    std::vector<kel::UiText*> lines;

    // The width may be 0 when the window is built just for measuring. The labels have wrapping
    // switched off, so the line breaks seen in the tests are those of KelText.
    void Make(float width) {
        test::CopyGameAsset(assets, "fonts.json");
        std::string nodes;
        for (int k = 0; k < 3; ++k) {
            nodes += (k ? "," : "") + std::string(R"({"name": "Line)") + std::to_string(k) + R"(", "size": [)" +
                     std::to_string(width) + R"(, 40], "components": [{"type": "UiText", "fontSize": 24, "wrap": false}]},)" +
                     R"({"name": "Ruby)" + std::to_string(k) + R"(", "size": [)" + std::to_string(width) +
                     R"(, 16], "components": [{"type": "UiText", "fontSize": 12, "wrap": false}]})";
        }
        assets.Write("scenes/Window.json", R"({"nodes": [{"name": "Window", "components": [{"type": "KelText",
            "m_mainText": ["Window/Line0", "Window/Line1", "Window/Line2"],
            "m_rubyText": ["Window/Ruby0", "Window/Ruby1", "Window/Ruby2"]}], "children": [)" + nodes + "]}]}");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        runner->SetFrameTime(0.01f);
        kel::Scene* scene = runner->GetEngine().Scenes().LoadSceneNow("Window");
        ASSERT_NE(scene, nullptr);
        window = scene->Root().FindPath("Window")->GetComponent<KelText>();
        for (int k = 0; k < 3; ++k) {
            lines.push_back(scene->Root().FindPath("Window/Line" + std::to_string(k))->GetComponent<kel::UiText>());
        }
        runner->RunFrames(1);
    }
    // Measures from the left edge of the first glyph to the end of the last one's advance, at the
    // main lines' font size. The text must produce at least one glyph.
    float Advance(const std::string& text) {
        const auto placed = lines[0]->LayOutLine(text);
        return placed.back().x + placed.back().advance - placed.front().x;
    }
    std::string Shown(int k) { return lines[static_cast<std::size_t>(k)]->GetText(); }
    std::string RubyShown(int k) {
        return runner->GetEngine().Scenes().FindByPath("Window/Ruby" + std::to_string(k))->GetComponent<kel::UiText>()->GetText();
    }
};

TEST_F(KelTextTest, RubiesAreTakenOutAndDrawnWhenTheirBaseIsTyped) {
    Make(400.0f);
    window->SetText("abc<ruby=xyz>def</ruby>ghi");
    ASSERT_EQ(window->Lines().size(), 1u);
    EXPECT_EQ(U8(window->Lines()[0]), "abcdefghi");
    ASSERT_EQ(window->Rubies().size(), 1u);
    EXPECT_EQ(window->Rubies()[0].start, 3);
    EXPECT_EQ(window->Rubies()[0].end, 6);
    // A character takes 0.05 s, so frames of 0.051 s type one each: five frames make 0.255 s and
    // show abcde, and the sixth brings the f that completes the base. Start 3 and end 6 are a
    // half-open range in the text without its markup.
    runner->SetFrameTime(0.051f);
    runner->RunFrames(5);
    EXPECT_EQ(Shown(0), "abcde");
    EXPECT_EQ(RubyShown(0), "") << "not before the f";
    runner->RunFrames(1);
    EXPECT_NE(RubyShown(0).find("xyz"), std::string::npos);

    window->SetText("<ruby=xyz>def");
    ASSERT_EQ(window->Rubies().size(), 1u);
    EXPECT_EQ(window->Rubies()[0].end, 3) << "without a closing marker the base runs to the line's end";
}

TEST_F(KelTextTest, LinesBreakBeforeTheCharacterThatDoesNotFitButKeepPunctuation) {
    Make(0.0f);
    const float three = Advance("あいう");
    // The measuring engine has to go before the next Make, which would otherwise construct a
    // second one while the first still lives. The width in three is a plain number and outlives
    // it.
    runner.reset();
    lines.clear();
    Make(three + 1.0f);
    window->SetText("あいうえ");
    ASSERT_EQ(window->Lines().size(), 2u);
    EXPECT_EQ(U8(window->Lines()[0]), "あいう");
    EXPECT_EQ(U8(window->Lines()[1]), "え");
    // The comma is a fourth character in a window three wide. It stays on the full line past the
    // edge, and the break comes after it.
    window->SetText("あいう、え");
    ASSERT_EQ(window->Lines().size(), 2u);
    EXPECT_EQ(U8(window->Lines()[0]), "あいう、");
    EXPECT_EQ(U8(window->Lines()[1]), "え");
}

// Japanese lines in a window three characters wide: what may not start or end a line moves on with
// the character before or after it, and a ruby's base is never split.
TEST_F(KelTextTest, JapaneseLinesNeverStartWithAClosingMarkNorEndWithAnOpeningOne) {
    Make(0.0f);
    const float three = Advance("あいう");
    runner.reset();
    lines.clear();
    Make(three + 1.0f);
    const struct {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"あいう。え", {"あいう。", "え"}},        // 。 hangs at the end of a full line
        {"あいう」え", {"あい", "う」え"}},        // 」 takes the character before it along
        {"あいう！え", {"あい", "う！え"}},
        {"あいう。」え", {"あい", "う。」", "え"}}, // 。 would hang, but 」 cannot start the line
        {"あいうっえ", {"あい", "うっえ"}},        // small kana
        {"あいうーえ", {"あい", "うーえ"}},
        {"あい「うえ", {"あい", "「うえ"}},        // 「 does not end a line
        {"あいう。", {"あいう。"}},
        {"」」」」", {"」」」", "」"}},             // nothing better: break where it ran over
    };
    for (const auto& c : cases) {
        // One window serves all the cases, because SetText replaces the lines of the text before.
        window->SetText(c.text);
        std::vector<std::string> shown;
        for (const auto& line : window->Lines()) {
            shown.push_back(U8(line));
        }
        EXPECT_EQ(shown, c.lines) << c.text;
    }
    // A ruby's base at the end of a line goes to the next line whole, with its ruby.
    window->SetText("あい<ruby=かんじ>漢字</ruby>う");
    // Three characters fit, which would put the break between the two kanji. The base may not be
    // split, so the break moves in front of it, and the second line is exactly full. The ruby's
    // start and end count from its own line, hence 0 and 2 and not 2 and 4.
    ASSERT_EQ(window->Lines().size(), 2u);
    EXPECT_EQ(U8(window->Lines()[0]), "あい");
    EXPECT_EQ(U8(window->Lines()[1]), "漢字う");
    ASSERT_EQ(window->Rubies().size(), 1u);
    EXPECT_EQ(window->Rubies()[0].line, 1);
    EXPECT_EQ(window->Rubies()[0].start, 0);
    EXPECT_EQ(window->Rubies()[0].end, 2);
    // If glyphs are as wide as their font size, the ruby is 3 x 12 = 36 wide over a base of 48.
    // Centred, it starts at 6, well below the limit of 24, while an offset that still counted the
    // first line would be beyond it.
    EXPECT_LT(window->Rubies()[0].startX, Advance("漢字") * 0.5f) << "centred over its base at the line's start";
}

// A line that runs over inside a word breaks before the word instead: at a space, and in Thai,
// which has no spaces, between the words ICU finds.
TEST_F(KelTextTest, LinesBreakBetweenWords) {
    const struct {
        const char* text;
        const char* fits;  // what a line of the window just holds: the first word and part of the next
        std::vector<std::size_t> wordStarts;
        const char* firstLine;
    } cases[] = {
        {"แมวกินปลา", "แมวกิ", {0, 3, 6}, "แมว"}, // cat eats fish
        {"the summer night falls", "the summer", {0, 11}, "the summer "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Make(0.0f);
        const float width = Advance(c.fits) + 1.0f;
        runner.reset();
        lines.clear();
        Make(width);
        window->SetText(c.text);
        std::string joined;
        // Counts code points, as the lines do, so at the top of the loop it is the index in the
        // text where that line starts. In the English case the space at index 10 stays on the
        // first line and night starts at 11.
        std::size_t at = 0;
        ASSERT_GT(window->Lines().size(), 1u);
        for (const auto& line : window->Lines()) {
            EXPECT_NE(std::find(c.wordStarts.begin(), c.wordStarts.end(), at), c.wordStarts.end()) << "a line starts inside a word, at " << at;
            at += line.size();
            joined += U8(line);
        }
        // Breaking must neither drop nor add anything, not even the space at a break.
        EXPECT_EQ(joined, c.text);
        EXPECT_EQ(U8(window->Lines()[0]), c.firstLine);
        runner.reset();
        lines.clear();
    }
}

TEST_F(KelTextTest, TagsOpenAtABreakAreClosedAndOpenedAgain) {
    Make(0.0f);
    // Measured with its tags, since a bold glyph can differ in width from a regular one.
    const float one = Advance("<b>A</b>");
    runner.reset();
    lines.clear();
    Make(one + 0.5f);
    window->SetText("<b>AB</b>");
    ASSERT_EQ(window->Lines().size(), 2u);
    EXPECT_EQ(U8(window->Lines()[0]), "<b>A</b>");
    EXPECT_EQ(U8(window->Lines()[1]), "<b>B</b>");
    // The value after the equals sign does not belong in the closing tag.
    EXPECT_EQ(KelText::GetRichEndString("<color=#ff0000>"), "</color>");
    EXPECT_EQ(KelText::GetRichEndString("<b>"), "</b>");
}

TEST_F(KelTextTest, TypingShowsOpenTagsClosedInnermostFirstAtTwentyCharactersASecond) {
    Make(400.0f);
    window->SetText("<b><i>xy</i></b>");
    runner->SetFrameTime(0.06f);
    // One frame of 0.06 s types one character. The tags in front of the x cost no typing time.
    runner->RunFrames(1);
    EXPECT_EQ(Shown(0), "<b><i>x</i></b>");
    window->SetText("abcdefghij");
    runner->SetFrameTime(0.12f);
    runner->RunFrames(1);
    EXPECT_EQ(Shown(0), "ab") << "0.12 s types two characters and keeps 0.02 s";
    runner->SetFrameTime(0.031f);
    runner->RunFrames(1);
    // The 0.02 s kept from the frame before and this 0.031 s make 0.051 s, enough for one more
    // character. Without the remainder the window would still show ab.
    EXPECT_EQ(Shown(0), "abc");
}

TEST_F(KelTextTest, AFullWindowScrollsLineByLineAndTheLastTapEndsIt) {
    Make(400.0f);
    window->SetText("one\ntwo\nthree\nfour\nfive");
    EXPECT_FALSE(window->OnClick()) << "a tap while typing completes the page";
    runner->RunFrames(1);
    EXPECT_EQ(Shown(0), "one");
    EXPECT_EQ(Shown(2), "three");
    // The first tap filled in the page of three lines, so this one moves the window down by a
    // line. The labels change at once, and the new bottom line is empty until time types it.
    EXPECT_FALSE(window->OnClick()) << "then scrolls";
    EXPECT_EQ(Shown(0), "two");
    EXPECT_EQ(Shown(2), "");
    runner->SetFrameTime(1.0f);
    runner->RunFrames(1);
    EXPECT_EQ(Shown(2), "four");
    // Moves from two, three, four to three, four, five. OnClick still answers false, because there
    // was a line left to bring in; it answers true once the last line has been typed.
    EXPECT_FALSE(window->OnClick());
    runner->RunFrames(1);
    EXPECT_EQ(Shown(2), "five");
    EXPECT_TRUE(window->IsEnd());
    EXPECT_TRUE(window->OnClick());

    window->SetText("");
    EXPECT_EQ(window->Lines().size(), 1u);
    // An empty text still makes one empty line and is not at its end straight after SetText. The
    // frame of 0.06 s below supplies the time it needs.
    EXPECT_FALSE(window->IsEnd());
    runner->SetFrameTime(0.06f);
    runner->RunFrames(1);
    EXPECT_TRUE(window->OnClick()) << "an empty text counts as shown once its time has passed";
}

} // namespace
