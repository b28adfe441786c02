#include "engine/Engine.h"
#include "engine/TextLayout.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameFonts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// The texts of a scene or template's UiText components, each with its own language ("" when none).
void CollectTexts(const nlohmann::json& value, std::vector<std::pair<std::string, std::string>>& texts) {
    if (value.is_object() && value.value("type", "") == "UiText" && value.value("text", nlohmann::json()).is_string()) {
        texts.emplace_back(value["text"].get<std::string>(), value.value("language", ""));
    }
    if (value.is_structured()) {
        for (const auto& item : value) {
            CollectTexts(item, texts);
        }
    }
}

using TextCoverage = test::GameFontsTest;

// Every text of every language column of the shipped string tables (the main table and each
// story's texts), laid out with the fonts of its language: no character may lack a glyph.
TEST_F(TextCoverage, EveryShippedTextHasAGlyphForEveryCharacterInItsLanguagesFonts) {
    kel::FontLibrary& fonts = Fonts();

    std::vector<std::filesystem::path> tables{test::GameAssets() / "strings/main.json"};
    for (const auto& entry : std::filesystem::directory_iterator(test::GameAssets() / "story")) {
        if (entry.path().filename().string().ends_with("_text.json")) {
            tables.push_back(entry.path());
        }
    }
    ASSERT_GT(tables.size(), 1u);
    int texts = 0;
    for (const auto& table : tables) {
        const std::vector<std::uint8_t> bytes = test::ReadFileBytes(table);
        const auto rows = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
        ASSERT_TRUE(rows.is_array() && !rows.empty() && rows[0].is_array()) << table;
        const auto& header = rows[0];
        ASSERT_EQ(header.size(), 43u) << table << ": an id column and 42 languages";
        for (std::size_t column = 1; column < header.size(); ++column) {
            fonts.SetLanguage(header[column].get<std::string>());
            for (std::size_t r = 1; r < rows.size(); ++r) {
                const auto& cell = rows[r][column];
                if (!cell.is_string()) {
                    continue;
                }
                const kel::TextLayout layout = kel::LayOutText(fonts, kel::TextSettings{}, kel::Color{}, cell.get<std::string>(), 1.0f);
                ++texts;
                EXPECT_EQ(layout.missing, 0) << table.filename() << " " << rows[r][0] << " in " << header[column] << ": " << cell;
            }
        }
    }
    EXPECT_GT(texts, 400) << "the tables were read";
}

// The texts written into the shipped scenes and templates, in the language each names (Japanese,
// the game's first, when it names none).
TEST_F(TextCoverage, EveryTextOfTheShippedScenesAndTemplatesHasItsGlyphs) {
    kel::FontLibrary& fonts = Fonts();
    fonts.SetLanguage("JA");
    std::vector<std::pair<std::string, std::string>> texts;
    for (const char* folder : {"scenes", "prefabs"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::GameAssets() / folder)) {
            if (entry.path().extension() == ".json") {
                const std::vector<std::uint8_t> bytes = test::ReadFileBytes(entry.path());
                CollectTexts(nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false), texts);
            }
        }
    }
    ASSERT_GT(texts.size(), 18u);
    for (const auto& [text, language] : texts) {
        kel::TextSettings settings;
        settings.language = language;
        EXPECT_EQ(kel::LayOutText(fonts, settings, kel::Color{}, text, 1.0f).missing, 0) << language << ": " << text;
    }
}

} // namespace
