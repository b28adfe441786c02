#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/RichText.h"
#include "engine/TextLayout.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameFonts.h"

#include <gtest/gtest.h>

#include <hb.h>

#include <algorithm>

namespace {

// The game's fonts in a headless engine; texts laid out in a 400 × 100 box at 24 units, one pixel a unit.
struct TextShapingTest : test::GameFontsTest {
    kel::TextLayout LayOut(const std::string& language, const std::string& text, float width = 400.0f,
                           kel::TextAnchor alignment = kel::TextAnchor::UpperLeft) {
        Fonts().SetLanguage(language);
        kel::TextSettings settings;
        settings.box = {width, 100.0f};
        settings.alignment = alignment;
        return kel::LayOutText(Fonts(), settings, kel::Color{}, text, 1.0f);
    }
    // The glyph a font's character map gives a character: its form when nothing is shaped.
    unsigned Nominal(const kel::TextLayout& layout, char32_t code) {
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(Fonts().Shaper(layout.glyphs.front().font), code, &glyph);
        return glyph;
    }
    static std::vector<unsigned> GlyphIds(const kel::TextLayout& layout) {
        std::vector<unsigned> ids;
        for (const auto& glyph : layout.glyphs) {
            ids.push_back(glyph.glyph);
        }
        return ids;
    }
};

TEST_F(TextShapingTest, ArabicJoinsItsLettersAndReadsFromTheRightEdge) {
    const std::string word = "سلام"; // seen, lam, alef, meem
    const kel::TextLayout layout = LayOut("AR", word);
    ASSERT_EQ(layout.chars.size(), 4u);
    ASSERT_EQ(layout.missing, 0);
    // Lam and alef make one ligature: one cluster.
    EXPECT_FALSE(layout.chars[2].clusterStart);
    EXPECT_EQ(layout.chars[2].x, layout.chars[1].x);
    // Right to left: each cluster left of the one before it, the first one at the box's right edge.
    EXPECT_LT(layout.chars[1].x, layout.chars[0].x);
    EXPECT_LT(layout.chars[3].x, layout.chars[1].x);
    EXPECT_NEAR(layout.chars[0].x + layout.chars[0].advance, 200.0f, 0.01f) << "start-aligned: flush right";
    // Joined: seen takes its initial form, not the isolated one its code maps to; drawn rightmost.
    ASSERT_GE(layout.glyphs.size(), 3u);
    const auto rightmost = std::max_element(layout.glyphs.begin(), layout.glyphs.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_NE(rightmost->glyph, Nominal(layout, U'س'));
    // A label kept beside its icon stays flush left whatever its direction.
    Fonts().SetLanguage("AR");
    kel::TextSettings beside;
    beside.box = {400.0f, 100.0f};
    beside.followDirection = false;
    const kel::TextLayout kept = kel::LayOutText(Fonts(), beside, kel::Color{}, word, 1.0f);
    EXPECT_NEAR(kept.chars[3].x, -200.0f, 0.01f) << "its last letter at the box's left edge";
    EXPECT_LT(kept.chars[3].x, kept.chars[0].x) << "still read from the right";
    const kel::TextLayout alone = LayOut("AR", "س");
    EXPECT_EQ(GlyphIds(alone), std::vector<unsigned>{Nominal(alone, U'س')}) << "alone it is isolated";
    // The glyphs are drawn left to right, each where the one before it ends.
    for (std::size_t g = 1; g < layout.glyphs.size(); ++g) {
        EXPECT_GT(layout.glyphs[g].x, layout.glyphs[g - 1].x) << g;
    }
}

TEST_F(TextShapingTest, NumbersAndLatinInsideArabicKeepTheirOwnOrder) {
    const std::u32string text = U"في الغرفة 42 باب OK";
    const kel::TextLayout layout = LayOut("AR", kel::EncodeUtf8(text));
    const auto at = [&](char32_t c) { return layout.chars[text.find(c)].x; };
    EXPECT_LT(at(U'4'), at(U'2')) << "the number reads left to right";
    EXPECT_LT(at(U'O'), at(U'K')) << "so does the Latin word";
    EXPECT_GT(at(U'ف'), at(U'4')) << "the Arabic before the number stands right of it";
    EXPECT_LT(at(U'ب'), at(U'4')) << "the Arabic after it, left of it";
    EXPECT_GT(at(U'ب'), at(U'O')) << "and the Latin at the end stands leftmost";
    float right = -1e9f;
    for (const auto& c : layout.chars) {
        right = std::max(right, c.x + c.advance);
    }
    EXPECT_NEAR(right, 200.0f, 0.01f);
    // Asked to start at the left, a left-to-right line does; centred text is centred either way.
    EXPECT_NEAR(LayOut("EN", "Room 42").chars[0].x, -200.0f, 0.01f);
    const kel::TextLayout centred = LayOut("AR", kel::EncodeUtf8(text), 400.0f, kel::TextAnchor::UpperCenter);
    EXPECT_NEAR(centred.chars[0].x + centred.chars[0].advance, layout.width * 0.5f, 0.5f);
}

TEST_F(TextShapingTest, AHindiConjunctAndAPreBaseVowelSignAreOneClusterEach) {
    // ksha: ka, virama, ssa make one conjunct glyph, not three letters.
    const kel::TextLayout conjunct = LayOut("HI", "क्ष");
    ASSERT_EQ(conjunct.chars.size(), 3u);
    ASSERT_EQ(conjunct.missing, 0);
    EXPECT_TRUE(conjunct.chars[0].clusterStart);
    EXPECT_FALSE(conjunct.chars[1].clusterStart);
    EXPECT_FALSE(conjunct.chars[2].clusterStart);
    EXPECT_EQ(conjunct.chars[1].advance, 0.0f);
    EXPECT_EQ(conjunct.chars[1].x, conjunct.chars[0].x);
    ASSERT_EQ(conjunct.glyphs.size(), 1u);
    EXPECT_NE(conjunct.glyphs[0].glyph, Nominal(conjunct, U'क'));
    EXPECT_NE(conjunct.glyphs[0].glyph, Nominal(conjunct, U'ष'));

    // ki: the vowel sign i is written after ka but drawn before it.
    const kel::TextLayout ki = LayOut("HI", "कि");
    ASSERT_EQ(ki.glyphs.size(), 2u);
    EXPECT_LT(ki.glyphs[0].x, ki.glyphs[1].x);
    EXPECT_EQ(ki.glyphs[1].glyph, Nominal(ki, U'क'));
    EXPECT_NE(ki.glyphs[0].glyph, Nominal(ki, U'क'));
    EXPECT_FALSE(ki.chars[1].clusterStart);
}

TEST_F(TextShapingTest, ThaiMarksSitOnTheirLetterAndTakeNoRoom) {
    const kel::TextLayout marked = LayOut("TH", "ที่"); // tho thahan, sara ii, mai ek
    const kel::TextLayout bare = LayOut("TH", "ท");
    ASSERT_EQ(marked.missing, 0);
    ASSERT_EQ(marked.glyphs.size(), 3u);
    EXPECT_NEAR(marked.width, bare.width, 0.01f) << "the marks add no width";
    EXPECT_EQ(marked.chars[1].advance, 0.0f);
    EXPECT_EQ(marked.chars[2].advance, 0.0f);
    EXPECT_FALSE(marked.chars[2].clusterStart);
    // The marks' ink lies over the letter, not beside it.
    for (std::size_t g = 1; g < 3; ++g) {
        const auto& image = Fonts().Glyph(marked.glyphs[g].font, marked.glyphs[g].glyph, false);
        const float inkLeft = marked.glyphs[g].x + static_cast<float>(image.left);
        EXPECT_GE(inkLeft, marked.glyphs[0].x) << g;
        EXPECT_LE(inkLeft + static_cast<float>(image.width), marked.glyphs[0].x + bare.width + 1.0f) << g;
        EXPECT_GT(image.top, 0) << g;
    }
}

TEST_F(TextShapingTest, ThaiWrapsBetweenWordsThoughItHasNoSpaces) {
    const std::u32string text = U"แมวกินปลา"; // cat, eats, fish
    const float twoWords = LayOut("TH", "แมวกิน").width;
    const kel::TextLayout layout = LayOut("TH", kel::EncodeUtf8(text), twoWords + 1.0f);
    const float firstLine = layout.chars[0].y;
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(layout.chars[i].y == firstLine, i < 6) << i;
    }
}

// Each language's lines break between its words, by the rules the game's fonts file gives it: Korean
// only at its spaces, Japanese between phrases and never before small kana or the long-vowel mark,
// Chinese between characters but never before a closing mark nor inside a word of the game, Thai
// between words and never inside a word of the game that ICU's dictionary splits. In each case "|"
// marks a place where a line must be able to break and "^" one where it must not.
TEST_F(TextShapingTest, EachLanguageBreaksBetweenItsWords) {
    const std::pair<const char*, std::u32string> cases[] = {
        {"KO", U"화^살^표^를 |다^시 |눌^러 |보^세^요"},
        {"JA", U"消^え^て|い^く|提^灯^の|光^を、|閉^じ"},
        {"JA", U"ちょ^っ^と|ス^ー^パ^ー^へ"},
        {"ZH2", U"灯^笼|的|光^，|慢"},
        {"ZH1", U"打|開|抽^屜|的|鎖"},
        {"TH", U"ลู^ก^ศ^ร|แม^ว|กิ^น|ปล^า"},
        {"EN", U"th^e |memo |pa^d, |to^o"},
    };
    for (const auto& [language, marked] : cases) {
        std::u32string text;
        std::vector<std::pair<std::size_t, bool>> marks;
        for (const char32_t c : marked) {
            if (c == U'|' || c == U'^') {
                marks.emplace_back(text.size(), c == U'|');
            } else {
                text.push_back(c);
            }
        }
        const std::vector<bool> breaks = kel::LineBreakOpportunities(text, Fonts().BreakRules(language));
        for (const auto& [at, allowed] : marks) {
            EXPECT_EQ(breaks[at], allowed) << language << " " << kel::EncodeUtf8(text.substr(0, at)) << (allowed ? " | " : " ^ ")
                                           << kel::EncodeUtf8(text.substr(at));
        }
    }
}

// Words are shaped once and kept, but a word that a change of style cuts still joins across it, and
// a word laid out again from the kept ones is placed as it was the first time.
TEST_F(TextShapingTest, AWordCutByABoldLetterStillJoinsAndKeptWordsArePlacedAsBefore) {
    const kel::TextLayout cut = LayOut("AR", "س<b>لام</b> سلام");
    const kel::TextLayout alone = LayOut("AR", "س");
    ASSERT_FALSE(cut.glyphs.empty());
    const auto rightmost = std::max_element(cut.glyphs.begin(), cut.glyphs.end(),
                                            [](const auto& a, const auto& b) { return a.x < b.x; });
    EXPECT_NE(rightmost->glyph, Nominal(alone, U'س')) << "seen joins the bold lam after it";
    const kel::TextLayout again = LayOut("AR", "س<b>لام</b> سلام");
    ASSERT_EQ(again.glyphs.size(), cut.glyphs.size());
    for (std::size_t g = 0; g < cut.glyphs.size(); ++g) {
        EXPECT_EQ(again.glyphs[g].glyph, cut.glyphs[g].glyph) << g;
        EXPECT_EQ(again.glyphs[g].x, cut.glyphs[g].x) << g;
    }
}

// The shaped words and the glyph pictures are kept within a budget of bytes, the least recently
// used going first: a word or glyph used again and again stays, ones not used for long go.
TEST_F(TextShapingTest, KeptWordsAndGlyphsStayWithinTheirBudgetTheLeastRecentlyUsedGoingFirst) {
    kel::FontLibrary& fonts = Fonts();
    constexpr std::size_t budget = 64u << 10;
    fonts.SetCacheBudget(budget);
    const kel::FontLibrary::FontId font = fonts.FontFor(fonts.Stack("sans", {24, false, false}), U'a');
    ASSERT_GE(font, 0);
    bool fresh = false;
    const auto shape = [&](const std::string& word) {
        std::vector<kel::FontLibrary::ShapedGlyph>& glyphs = fonts.ShapedWord(word, fresh);
        if (fresh) {
            glyphs.assign(word.size(), {}); // as a caller shapes into a new word
        }
        return fresh;
    };
    // Whether drawing a glyph had to render it anew (it was let go): the kept bytes grow.
    const auto rendered = [&](unsigned glyph) {
        const std::size_t before = fonts.CacheBytes();
        fonts.Glyph(font, glyph, false);
        return fonts.CacheBytes() > before;
    };
    shape("often");
    rendered(36);
    std::size_t most = 0;
    for (unsigned i = 0; i < 3000; ++i) {
        EXPECT_FALSE(shape("often")) << i;
        shape("word" + std::to_string(i));
        EXPECT_FALSE(rendered(36)) << i;
        rendered(100 + i % 1500);
        fonts.KeepWithinBudget(); // after a frame
        most = std::max(most, fonts.CacheBytes());
    }
    EXPECT_LE(most, budget);
    EXPECT_TRUE(shape("word1")) << "let go long ago";
    EXPECT_TRUE(rendered(101));
}

// A box with a smallest size: a text too long for it is laid out smaller, a unit at a time, until
// it fits (one line here, no word broken), but never below that size.
TEST_F(TextShapingTest, ATextWithASmallestSizeShrinksUntilItFitsItsBox) {
    Fonts().SetLanguage("EN");
    kel::TextSettings settings;
    const std::string text = "The lanterns of the festival";
    const float fullWidth = kel::LayOutText(Fonts(), settings, kel::Color{}, text, 1.0f).width;
    settings.box = {fullWidth * 0.8f, 40.0f};
    auto layOut = [&](float smallest, const std::string& what) {
        settings.minFontSize = smallest;
        return kel::LayOutText(Fonts(), settings, kel::Color{}, what, 1.0f);
    };
    const kel::TextLayout wrapped = layOut(0.0f, text);
    EXPECT_EQ(wrapped.lineCount, 2) << "without a smallest size it wraps at its size";
    EXPECT_FALSE(wrapped.FitsBox(settings.box));
    const kel::TextLayout shrunk = layOut(12.0f, text);
    EXPECT_EQ(shrunk.lineCount, 1);
    EXPECT_TRUE(shrunk.FitsBox(settings.box));
    EXPECT_LE(shrunk.chars[0].style.size, 24.0f * 0.8f + 0.01f);
    EXPECT_GE(shrunk.chars[0].style.size, 24.0f * 0.8f - 1.0f) << "only as small as it needs";
    EXPECT_EQ(layOut(23.0f, text).chars[0].style.size, 23.0f) << "never below the smallest size";
    // One word wider than the box is broken where it must at its size, and shrinks whole instead.
    settings.box = {fullWidth * 0.4f, 80.0f};
    EXPECT_TRUE(layOut(0.0f, "Lanternfestivalnight").splitWord);
    EXPECT_FALSE(layOut(8.0f, "Lanternfestivalnight").splitWord);
}

TEST_F(TextShapingTest, TextNoFontHasShowsTheMissingGlyphAndIsLoggedOnce) {
    const std::string text = "A\xF0\x93\x80\x80"; // an Egyptian hieroglyph: no file of ours has it
    runner->Platform().SetEchoLog(false);
    const kel::TextLayout layout = LayOut("EN", text);
    EXPECT_EQ(layout.missing, 1);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[1].glyph, 0u) << "the font's missing-glyph box";
    EXPECT_GT(layout.chars[1].advance, 0.0f);
    LayOut("EN", text);
    const auto lines = runner->Platform().LogLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("U+13000") != std::string::npos; }), 1);
}

} // namespace
