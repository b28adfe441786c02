#include "engine/Engine.h"
#include "engine/TextLayout.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

// Every text of every language column of the shipped string tables (the main table and each
// story's texts), laid out with the fonts of its language: no character may lack a glyph.
TEST(TextCoverage, EveryShippedTextHasAGlyphForEveryCharacterInItsLanguagesFonts) {
    test::TempFolder assets;
    test::TempFolder data;
    test::CopyGameAsset(assets, "fonts.json");
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::FontLibrary& fonts = runner.GetEngine().Fonts();
    ASSERT_TRUE(fonts.IsLoaded());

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

} // namespace
