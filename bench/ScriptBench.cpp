// Decoding a story script of 10,000 records, and laying out a long Japanese text with rubies.
#include "script/KelScriptData.h"
#include "script/KelText.h"

#include "engine/Engine.h"
#include "engine/RichText.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// Builds its whole input before the timed loop in both benchmarks, so that only the decoder or the
// text window is measured. The script is made as a list of ints, turned into bytes and decoded
// afresh in each iteration. The text goes into a KelText in a small scene written to a temporary
// folder, and the same string is set again each time.
void BM_Decode10000Records(benchmark::State& state) {
    // A mix like a real story: texts, some with choices, character moves, faces, functions.
    std::vector<int> words;
    // One record per pass, 2,000 of each of the five kinds. Five passes add 5 + 5 + 3 + 5 + 9 = 27
    // words, so the script has 54,000 words, or 216,000 bytes.
    for (int i = 0; words.size() < 1 || i < 10000; ++i) {
        switch (i % 5) {
        case 0: words.insert(words.end(), {3, 1, i, 0, 0}); break;
        case 1: words.insert(words.end(), {7, 1, 300, i % 200, 40}); break;
        case 2: words.insert(words.end(), {9, 1, 2}); break;
        case 3: words.insert(words.end(), {15, 24, 2, 1, 2}); break;
        default: words.insert(words.end(), {3, 1, i, 0, 2, 5, 10, 6, 20}); break;
        }
    }
    std::vector<std::uint8_t> bytes;
    for (int word : words) {
        // Lowest byte first, whatever the byte order of the machine: 300 becomes 44, 1, 0, 0.
        for (int k = 0; k < 4; ++k) {
            bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(word) >> (8 * k)));
        }
    }
    for (auto _ : state) {
        // The result is also destroyed within the iteration, so freeing the records is part of the
        // measured time.
        auto decoded = KelScriptData::DecodeScript(bytes, "bench");
        benchmark::DoNotOptimize(decoded.records.data());
    }
    state.counters["records"] = 10000;
}
BENCHMARK(BM_Decode10000Records)->Unit(benchmark::kMicrosecond);

void BM_SetText400JapaneseWith10Rubies(benchmark::State& state) {
    test::TempFolder assets;
    test::TempFolder data;
    test::CopyGameAsset(assets, "fonts.json");
    // The paths in m_mainText and m_rubyText must match the names of the child nodes, so rename
    // them together. Three nodes hold the main lines and three the rubies, each with UiText's own
    // wrapping turned off.
    assets.Write("scenes/W.json", R"({"nodes": [{"name": "W", "components": [{"type": "KelText",
        "m_mainText": ["W/L0", "W/L1", "W/L2"], "m_rubyText": ["W/R0", "W/R1", "W/R2"]}], "children": [
        {"name": "L0", "size": [460, 36], "components": [{"type": "UiText", "fontSize": 26, "wrap": false}]},
        {"name": "L1", "size": [460, 36], "components": [{"type": "UiText", "fontSize": 26, "wrap": false}]},
        {"name": "L2", "size": [460, 36], "components": [{"type": "UiText", "fontSize": 26, "wrap": false}]},
        {"name": "R0", "size": [460, 18], "components": [{"type": "UiText", "fontSize": 13, "wrap": false}]},
        {"name": "R1", "size": [460, 18], "components": [{"type": "UiText", "fontSize": 13, "wrap": false}]},
        {"name": "R2", "size": [460, 18], "components": [{"type": "UiText", "fontSize": 13, "wrap": false}]}]}]})");
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = runner.GetEngine().Scenes().LoadSceneNow("W");
    runner.RunFrames(1);
    KelText& window = *scene->Root().FindPath("W")->GetComponent<KelText>();
    // 10 rubied words in about 400 characters of text.
    std::string text;
    const std::string filler = "夏祭りの夜、灯りがひとつずつ消えていきました。";
    // Each round adds one rubied word of 2 characters and 23 characters of filler, which spreads
    // the rubies through the text instead of bunching them at the start.
    for (int i = 0; i < 10; ++i) {
        text += "<ruby=ちょうちん>提灯</ruby>" + filler;
    }
    while (kel::DecodeUtf8(text).size() < 400) {
        text += "まつりのよる";
    }
    window.SetText(text); // the glyphs are measured once
    for (auto _ : state) {
        window.SetText(text);
        benchmark::DoNotOptimize(window.Lines().data());
    }
    // Read once after the loop, as each iteration lays out the same text.
    state.counters["lines"] = static_cast<double>(window.Lines().size());
}
BENCHMARK(BM_SetText400JapaneseWith10Rubies)->Unit(benchmark::kMicrosecond);

} // namespace
