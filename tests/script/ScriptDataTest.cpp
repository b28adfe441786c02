/*
 * Checks the decoding of story files, the reading of text numbers and the evaluation of condition
 * files, all on byte arrays and without an engine. Words builds a file, DecodeScript turns it into
 * records and load requests, and As looks at a record as its concrete type. Broken input is
 * expected to give a result marked incomplete and one log line, which Captured collects for as
 * long as it lives.
 */
#include "script/KelScriptData.h"

#include "engine/Log.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using namespace KelScriptData;
using Bytes = std::vector<std::uint8_t>;

Bytes Words(std::initializer_list<int> words) {
    Bytes bytes;
    for (int word : words) {
        const auto bits = static_cast<std::uint32_t>(word);
        for (int i = 0; i < 4; ++i) {
            bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }
    return bytes;
}

// A wrong index throws from at and a wrong type throws from the cast to a reference, so a mismatch
// fails the test and is not read as some other record. The result refers into the script and must
// not outlive it.
template <class T> const T& As(const DecodedScript& script, std::size_t index) {
    return dynamic_cast<const T&>(*script.records.at(index));
}

// Takes over the log for its lifetime. The sink holds a pointer to this object, so the destructor
// has to remove it, and two of these must not overlap: the one that ends first would switch off
// the other's log.
struct Captured {
    std::vector<std::string> lines;
    Captured() {
        kel::SetLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~Captured() { kel::SetLogSink(nullptr); }
};

TEST(ScriptData, DecodesEveryRecordWithItsLength) {
    const Bytes file = Words({1, 7,                            // BG 7
                              2, 3, 4, 120, 100,               // CHARA 3, face 4, x 120, y 100 (down)
                              3, 1, 2, 0, 2, 11, 40, 12, 41,   // TEXT with two choices: 36 bytes
                              3, 5, 6, 0, 0,                   // TEXT without choices
                              4, 40, 5, 41,                    // JUMP 40, MOVE 41
                              6, ADV_WHITE_IN, 500,            // BWOI
                              7, 3, 250, -30, -20,             // CHARA_MOVE
                              8, 3, 9, 3, 2, 10, 12, 1, 11, 12, 40,
                              12, 9, 13, 2, 14,                // LOAD_BG 9, LOAD_CHARA 2, LOAD_WAIT
                              15, 24, 0,                       // FUNCTION without arguments: 12 bytes
                              15, 25, 2, 8, 9,                 // FUNCTION with two
                              16, 99,                          // CHARA_MOVE_WAIT, an unknown kind
                              17, 3, 100, 45, 18, 3, 100, 2, 3});
    const DecodedScript script = DecodeScript(file, "adv1");
    ASSERT_TRUE(script.complete);
    // The load records and the unknown kind 99 leave no record, which makes the first FUNCTION
    // number 12. An unknown kind takes up one word, so decoding goes on at the 17 behind it.
    ASSERT_EQ(script.records.size(), 17u);
    EXPECT_EQ(As<KelScriptBg>(script, 0).id, 7);
    const auto& chara = As<KelScriptAdvChara>(script, 1);
    EXPECT_EQ(chara.face, 4);
    EXPECT_EQ(chara.x, 120);
    EXPECT_EQ(chara.y, -100) << "y is negated on load";
    const auto& choice = As<KelScriptText>(script, 2);
    // A TEXT has five fixed words, the last being the number of choices, and two more for each
    // choice: 20 + 2 x 8 = 36 bytes.
    ASSERT_EQ(choice.q.size(), 2u);
    EXPECT_EQ(choice.q[1].text, 12);
    EXPECT_EQ(choice.q[1].jump, 41);
    EXPECT_TRUE(As<KelScriptText>(script, 3).q.empty());
    EXPECT_EQ(As<KelScriptText>(script, 3).text, 6);
    EXPECT_EQ(As<KelScriptMove>(script, 5).id, 41);
    EXPECT_EQ(As<KelScriptBwoi>(script, 6).flag, ADV_WHITE_IN);
    EXPECT_EQ(As<KelScriptCharaMove>(script, 7).y, 20);
    EXPECT_EQ(As<KelScriptCheckFlag>(script, 11).jump, 40);
    EXPECT_TRUE(As<KelScriptFunction>(script, 12).argArray.empty());
    EXPECT_EQ(As<KelScriptFunction>(script, 13).argArray, (std::vector<int>{8, 9}));
    EXPECT_EQ(script.records[14]->kind, ADV_DATA_KIND_CHARA_MOVE_WAIT);
    EXPECT_EQ(As<KelScriptCharaRot>(script, 15).r, 45);
    EXPECT_EQ(As<KelScriptCharaScale>(script, 16).y, 3) << "scales are not negated";
    // Loads are gathered in a list of their own, in file order, where true stands for a character
    // and false for a background.
    EXPECT_EQ(script.loads, (std::vector<LoadRequest>{{false, 9}, {true, 2}}));
}

TEST(ScriptData, TrailingBytesAreIgnoredAndBrokenRecordsStopTheDecoding) {
    Bytes trailing = Words({4, 1, 5, 1});
    // Sixteen bytes of records and two more, too few for another kind word. They are dropped, and
    // the script still counts as complete.
    trailing.push_back(0x07);
    trailing.push_back(0x00);
    EXPECT_EQ(DecodeScript(trailing, "adv2").records.size(), 2u);
    EXPECT_TRUE(DecodeScript(trailing, "adv2").complete);

    // The byte in a message is where the broken record starts. In the first file the JUMP takes
    // bytes 0 to 7, so the CHARA begins at 8 and has three of its five words. The second announces
    // two choices, needs 36 bytes and has 28.
    const std::pair<Bytes, const char*> broken[] = {
        {Words({4, 1, 2, 3, 4}), "Script error: adv9: byte 8: a CHARA record runs past the end of the file"},
        {Words({3, 1, 2, 0, 2, 5, 6}), "Script error: adv9: byte 0: a TEXT record runs past the end of the file"},
        {Words({15, 3, -1}), "Script error: adv9: byte 0: a FUNCTION record with a negative argument count"},
        {Words({15, 3, 1000000}), "Script error: adv9: byte 0: a FUNCTION record runs past the end of the file"},
        {Words({1, 2, 3}), "Script error: adv9: byte 8: a TEXT record runs past the end of the file"},
    };
    for (const auto& [file, message] : broken) {
        Captured log;
        const DecodedScript script = DecodeScript(file, "adv9");
        EXPECT_FALSE(script.complete) << message;
        // Decoding ends at the first broken record, so one fault gives one line.
        ASSERT_EQ(log.lines.size(), 1u) << message;
        EXPECT_EQ(log.lines[0], message);
    }
}

// There are no expectations in the loop: a crash, an escaping exception or a memory checker is
// what makes it fail. The seed is fixed, so each run sees the same files, with lengths from 0 to
// 96 bytes that are often not whole words.
TEST(ScriptData, RandomFilesNeverReadOutsideTheirBytes) {
    std::uint32_t seed = 99;
    for (int round = 0; round < 500; ++round) {
        Bytes file(static_cast<std::size_t>(round % 97));
        for (auto& b : file) {
            seed = seed * 1664525u + 1013904223u;
            // Mostly small kinds and counts, so that long records are common.
            b = static_cast<std::uint8_t>((seed >> 24) % (round % 3 == 0 ? 256 : 20));
        }
        Captured quiet;
        (void)DecodeScript(file, "fuzz");
        (void)CheckCondition(file, [](const ConditonFuncData&) { return true; });
    }
}

TEST(ScriptData, TheSmallestYIsNegatedWithoutOverflow) {
    // Found by the fuzzer: y = -2147483648 has no positive counterpart in 32 bits.
    const DecodedScript script = DecodeScript(Words({2, 1, 1, 0, std::numeric_limits<int>::min()}), "adv3");
    // In 32-bit unsigned arithmetic 0 - 0x80000000 is 0x80000000 again, so the value comes back
    // unchanged.
    EXPECT_EQ(As<KelScriptAdvChara>(script, 0).y, std::numeric_limits<int>::min());
}

TEST(ScriptData, TextNumbersAreTheLastFourDigits) {
    EXPECT_EQ(TextIdNumber("ST_TEXT0001"), 1);
    EXPECT_EQ(TextIdNumber("ST_TEXT1001"), 1001);
    EXPECT_EQ(TextIdNumber("ST_NAME0003"), 3);
    EXPECT_EQ(TextIdNumber("ST_TEXT00a1"), -1);
    EXPECT_EQ(TextIdNumber("ST_TEXT01"), -1) << "only two digits: the last four are not all digits";
    EXPECT_EQ(TextIdNumber("123"), -1);
}

TEST(ScriptData, ConditionsPickTheFirstRecordThatHolds) {
    int calls = 0;
    const auto counting = [&](const ConditonFuncData&) {
        ++calls;
        return true;
    };
    // A condition record is a count, then flag, comparison and value for each condition, then the
    // result. With a count of 0 the result follows at once, here 5.
    EXPECT_EQ(CheckCondition(Words({0, 5}), counting), 5);
    EXPECT_EQ(calls, 0) << "a record without conditions holds without a test";
    // First record: flag 3 equals 1 (fails); second: flag 4 above 0 (holds) → 8.
    const Bytes file = Words({1, 3, ADV_CONDITION_EQ, 1, 7, 1, 4, ADV_CONDITION_ABOVE, 0, 8});
    // Looks at the flag number alone, so the first record fails on flag 3 and the second holds on
    // flag 4.
    const auto test = [](const ConditonFuncData& d) { return d.f == 4; };
    EXPECT_EQ(CheckCondition(file, test), 8);
    // When no record holds, the answer is -1, the same as for a record that is cut short. The file
    // below announces two conditions, which takes eight words, and has three.
    EXPECT_EQ(CheckCondition(Words({1, 3, 1, 1, 7}), [](const ConditonFuncData&) { return false; }), -1);
    EXPECT_EQ(CheckCondition(Words({2, 3, 1}), counting), -1) << "a record cut short";
}

} // namespace
