// Drawing one 540 × 960 frame headless, the per-character layout query and the layout of the string table.
#include "text/KelJsonFile.h"

#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

namespace {

struct World {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    kel::Scene* scene = nullptr;

    World() {
        test::CopyGameAsset(assets, "fonts.json");
        assets.Write("art/disc.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><circle cx="32" cy="32" r="30" fill="#2e86de"/></svg>)");
        assets.Write("scenes/Empty.json", R"({"nodes": []})");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        scene = runner->GetEngine().Scenes().LoadSceneNow("Empty");
    }
};

// 200 images (half of them SVG pictures, some turned) and 50 texts of English and Japanese, drawn
// whole. The turned ones turn a little every frame, so that they are drawn turned each time, not
// copied from the upright pictures a turn that stays put is kept in.
void BM_RenderFrame(benchmark::State& state) {
    World world;
    kel::SceneNode& root = world.scene->Root();
    std::vector<kel::SceneNode*> turned;
    for (int i = 0; i < 200; ++i) {
        kel::SceneNode& node = root.CreateChild("Image" + std::to_string(i));
        node.SetLocalPosition(kel::Vec2{static_cast<float>(i % 10) * 50.0f - 225.0f, static_cast<float>(i / 10) * 45.0f - 430.0f});
        node.SetSize({44.0f, 40.0f});
        if (i % 7 == 0) {
            turned.push_back(&node);
        }
        auto& image = node.AddComponent<kel::UiImage>();
        if (i % 2 == 0) {
            image.SetSprite({"art/disc.svg"});
        } else {
            image.SetColor({0.8f, 0.3f, 0.2f, 0.8f});
        }
    }
    for (int i = 0; i < 50; ++i) {
        kel::SceneNode& node = root.CreateChild("Text" + std::to_string(i));
        node.SetLocalPosition(kel::Vec2{0.0f, static_cast<float>(i) * 18.0f - 450.0f});
        node.SetSize({500.0f, 30.0f});
        auto& text = node.AddComponent<kel::UiText>();
        text.SetFontSize(18.0f);
        text.SetText(i % 2 ? "The lanterns of the festival" : "夏祭りの<b>提灯</b>が灯る夜");
    }
    auto& backend = world.runner->Backend();
    backend.SetRenderEveryFrame(true);
    const auto turn = [&](int frame) {
        for (kel::SceneNode* node : turned) {
            node->SetLocalRotation(kel::Vec3{0.0f, 0.0f, 15.0f + static_cast<float>(frame % 30)});
        }
    };
    for (int frame = 0; frame < 2; ++frame) { // pictures and text pictures are made once
        turn(frame);
        world.runner->RunFrames(1);
    }
    int frame = 2;
    for (auto _ : state) {
        turn(frame++);
        world.runner->RunFrames(1);
    }
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

constexpr const char* BENCH_PHRASE_JAPANESE = "夏祭りの夜、提灯のあかりがひとつずつ消えていく。";
// Right to left, joined, with a number inside: the bidi levels and the shaping of every run.
constexpr const char* BENCH_PHRASE_ARABIC = "في ليلة المهرجان انطفأت 42 فانوسًا واحدًا تلو الآخر. ";

// The layout query of a 200-character line made of `phrase`, in `language`, its glyphs measured once;
// `firstTime` shapes every word anew each time, as for a text whose words were never laid out.
void LayoutQuery200(benchmark::State& state, const char* language, const std::string& phrase, bool firstTime = false) {
    World world;
    world.runner->GetEngine().Fonts().SetLanguage(language);
    kel::SceneNode& node = world.scene->Root().CreateChild("Text");
    node.SetSize({500.0f, 40.0f});
    auto& text = node.AddComponent<kel::UiText>();
    text.SetFontSize(28.0f);
    std::string sample;
    while (kel::DecodeUtf8(sample).size() < 200) {
        sample += phrase;
    }
    sample = kel::EncodeUtf8(kel::DecodeUtf8(sample).substr(0, 200));
    benchmark::DoNotOptimize(text.LayOutLine(sample));
    for (auto _ : state) {
        if (firstTime) {
            world.runner->GetEngine().Fonts().ForgetShapedWords();
        }
        benchmark::DoNotOptimize(text.LayOutLine(sample));
    }
}

void BM_LayoutQuery200Japanese(benchmark::State& state) {
    LayoutQuery200(state, "JA", BENCH_PHRASE_JAPANESE);
}
BENCHMARK(BM_LayoutQuery200Japanese)->Unit(benchmark::kMicrosecond);

void BM_LayoutQuery200Arabic(benchmark::State& state) {
    LayoutQuery200(state, "AR", BENCH_PHRASE_ARABIC);
}
BENCHMARK(BM_LayoutQuery200Arabic)->Unit(benchmark::kMicrosecond);

void BM_LayoutQuery200JapaneseFirstTime(benchmark::State& state) {
    LayoutQuery200(state, "JA", BENCH_PHRASE_JAPANESE, true);
}
BENCHMARK(BM_LayoutQuery200JapaneseFirstTime)->Unit(benchmark::kMicrosecond);

void BM_LayoutQuery200ArabicFirstTime(benchmark::State& state) {
    LayoutQuery200(state, "AR", BENCH_PHRASE_ARABIC, true);
}
BENCHMARK(BM_LayoutQuery200ArabicFirstTime)->Unit(benchmark::kMicrosecond);

// Every text of the main string table in one language, laid out as at boot, every word shaped anew;
// the fonts are opened (and every file the texts need read) before the timing starts.
void LayOutStringTable(benchmark::State& state, const char* language) {
    const std::vector<std::uint8_t> tableBytes = test::ReadFileBytes(test::GameAssets() / "strings/main.json");
    const auto table = nlohmann::json::parse(tableBytes.begin(), tableBytes.end());
    const std::vector<std::uint8_t> fontBytes = test::ReadFileBytes(test::GameAssets() / "fonts.json");
    const auto& header = table[0];
    const auto column = static_cast<std::size_t>(std::find(header.begin(), header.end(), language) - header.begin());
    const auto english = static_cast<std::size_t>(std::find(header.begin(), header.end(), "EN") - header.begin());
    std::vector<std::string> texts;
    for (std::size_t r = 1; r < table.size(); ++r) {
        const auto& cell = table[r][column].is_string() ? table[r][column] : table[r][english];
        texts.push_back(cell.is_string() ? cell.get<std::string>() : std::string());
    }
    kel::TextSettings settings;
    settings.box = {500.0f, 200.0f};
    kel::FontLibrary fonts;
    fonts.Load(std::string(fontBytes.begin(), fontBytes.end()));
    fonts.SetLanguage(language);
    const auto layOutAll = [&] {
        for (const auto& text : texts) {
            benchmark::DoNotOptimize(kel::LayOutText(fonts, settings, kel::Color{}, text, 1.0f));
        }
    };
    layOutAll(); // opens every font file the texts need
    for (auto _ : state) {
        state.PauseTiming();
        fonts.ForgetShapedWords();
        state.ResumeTiming();
        layOutAll();
    }
}

void BM_StringTableJapanese(benchmark::State& state) { LayOutStringTable(state, "JA"); }
BENCHMARK(BM_StringTableJapanese)->Unit(benchmark::kMillisecond);

void BM_StringTableArabic(benchmark::State& state) { LayOutStringTable(state, "AR"); }
BENCHMARK(BM_StringTableArabic)->Unit(benchmark::kMillisecond);

// Reading the main string table's text as the boot does, keeping the device language's texts and
// the Japanese ones (`columns` 2), or every language's (42); and, for comparison (0), the whole
// table built by the general JSON reader, as the boot did before.
void BM_ReadStringTable(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(test::GameAssets() / "strings/main.json");
    const std::string text(bytes.begin(), bytes.end());
    const std::vector<std::string> boot = {"FR", "JA"};
    for (auto _ : state) {
        if (state.range(0) == 0) {
            benchmark::DoNotOptimize(nlohmann::json::parse(text));
        } else {
            benchmark::DoNotOptimize(KelJsonFile::ParseTable(text, state.range(0) == 2 ? boot : std::vector<std::string>{}));
        }
    }
}
BENCHMARK(BM_ReadStringTable)->Arg(2)->Arg(42)->Arg(0)->ArgName("columns")->Unit(benchmark::kMillisecond);

} // namespace
