// Every text of the main string table, in every language, laid out in the box the game draws it in.
#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/SceneNode.h"
#include "engine/TextLayout.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using Ids = std::vector<std::string>;

// A text box of a scene or template: the node a component's field names (entry `index` of a list
// field), or the node at `path` below the component's own when its code finds the node by name.
// `ids` gives the string-table ids the code shows in entry `index`; an id ending in "_" stands for
// every id that starts so.
struct Box {
    const char* file;
    const char* component;
    const char* field;
    const char* path;
    std::function<Ids(std::size_t index)> ids;
};

Ids Numbered(const std::string& prefix, std::size_t number) { return {prefix + std::to_string(number)}; }

// Entry `index` of a list the code walks alongside a field; nothing past its end, as the code sets nothing there.
template <std::size_t N> Ids Entry(const Ids (&ids)[N], std::size_t index) { return index < N ? ids[index] : Ids{}; }

// Where each id is shown, as the scene classes set them.
const std::vector<Box>& Boxes() {
    static const std::vector<Box> boxes{
        {"scenes/MainScene.json", "PurposeWindow", nullptr, "Window/WindowText",
         [](std::size_t) {
             return Ids{"ST_BOOT001", "ST_BOOT002", "ST_FILE001", "ST_ASSET001", "ST_GAME001", "ST_GAME003",
                        "ST_TITLE008", "ST_TITLE033", "ST_MENU002", "ST_MENU023", "ST_HINT_"};
         }},
        {"scenes/MainScene.json", "PurposeWindow", nullptr, "Button2Node/Button2_0/Button2Text0",
         [](std::size_t) { return Ids{"ST_YES"}; }},
        {"scenes/MainScene.json", "PurposeWindow", nullptr, "Button2Node/Button2_1/Button2Text1",
         [](std::size_t) { return Ids{"ST_NO"}; }},
        {"scenes/BootScene.json", "BootScene", nullptr, "InitText", [](std::size_t) { return Ids{"ST_TITLE003"}; }},
        {"scenes/TitleScene.json", "TitleScene", "m_btnText", nullptr,
         [](std::size_t i) {
             static const Ids ids[] = {{"ST_TITLE005"}, {"ST_TITLE006"}, {"ST_TITLE003"}, {"ST_TITLE009"},
                                       {"ST_TITLE007"}, {"ST_TITLE011", "ST_TITLE012"}, {"ST_TITLE010"}};
             return Entry(ids, i);
         }},
        {"scenes/TitleScene.json", "TitleScene", "m_otherText", nullptr, [](std::size_t i) { return Numbered("ST_TITLE0", i + 13); }},
        {"scenes/TitleScene.json", "TitleScene", "m_otherNoText1", nullptr, [](std::size_t i) { return Numbered("ST_TITLE0", i + 20); }},
        {"scenes/TitleScene.json", "TitleScene", "m_linkText", nullptr, [](std::size_t i) { return Numbered("ST_TITLE0", i + 30); }},
        {"scenes/CreditScene.json", "CreditScene", "m_changeText", nullptr, [](std::size_t i) { return Numbered("ST_CREDIT00", i + 1); }},
        {"prefabs/menu.json", "Menu", "m_changeText", nullptr,
         [](std::size_t i) {
             static const Ids ids[] = {{"ST_MENU007"}, {"ST_MENU008"}, {"ST_MENU009"}, {"ST_MAIN009"},
                                       {"ST_MENU014"}, {"ST_MENU020"}, {"ST_MENU021"}, {"ST_MENU025"},
                                       {"ST_MENU032"}, {"ST_MENU033"}, {"ST_MENU041"}, {"ST_MENU042"}};
             return Entry(ids, i);
         }},
        {"prefabs/menu.json", "Menu", "m_infoText", nullptr,
         [](std::size_t i) { return i == 3 ? Ids{"ST_MENU019"} : Numbered("ST_MENU0", i + 11); }},
        {"prefabs/menu.json", "Menu", "m_fpsText", nullptr,
         [](std::size_t) { return Ids{"ST_MENU015", "ST_MENU016", "ST_MENU017", "ST_MENU018"}; }},
        {"prefabs/menu.json", "Menu", "m_storyText", nullptr, [](std::size_t) { return Ids{"ST_MENU026", "ST_MENU027"}; }},
        {"prefabs/menu.json", "Answer", "m_kindText", nullptr, [](std::size_t i) { return Numbered("ST_ANSWER_INDEX_00", i + 1); }},
        {"prefabs/game/answer1.json", "AnswerSub", "m_drawText", nullptr,
         [](std::size_t i) { return Ids{"ST_ANSWER1_" + std::string(i + 1 < 10 ? "00" : "0") + std::to_string(i + 1)}; }},
        {"prefabs/game/answer2.json", "AnswerSub", "m_drawText", nullptr,
         [](std::size_t i) { return Ids{"ST_ANSWER2_" + std::string(i + 1 < 10 ? "00" : "0") + std::to_string(i + 1)}; }},
        {"scenes/GameMainScene.json", "GameMainScene", "m_changeText", nullptr,
         [](std::size_t i) {
             static const Ids ids[] = {{"ST_GAME002"}, {"ST_MENU004"}, {"ST_MENU022"}, {"ST_MENU024"}};
             return Entry(ids, i);
         }},
        {"scenes/GameMainScene.json", "GameMainScene", "m_infoText", nullptr, [](std::size_t) { return Ids{"ST_INFO_"}; }},
        {"scenes/GameMainScene.json", "Memo", "m_alphaText", nullptr, [](std::size_t) { return Ids{"ST_MENU028", "ST_MENU029"}; }},
    };
    return boxes;
}

// A component of a file's JSON, with the path of its node from the top of the file.
struct FoundComponent {
    std::string nodePath;
    const nlohmann::json* component = nullptr;
};

void CollectComponents(const nlohmann::json& node, const std::string& path, std::vector<FoundComponent>& out) {
    if (const auto components = node.find("components"); components != node.end()) {
        for (const auto& component : *components) {
            out.push_back({path, &component});
        }
    }
    if (const auto children = node.find("children"); children != node.end()) {
        for (const auto& child : *children) {
            const std::string name = child.value("name", "Node");
            CollectComponents(child, path.empty() ? name : path + "/" + name, out);
        }
    }
}

// One scene or template file, built as the game builds it (its components not awake).
struct BuiltFile {
    nlohmann::json document;
    kel::BuiltNodes nodes;
    bool scene = false;

    std::vector<FoundComponent> Components(const std::string& type) const {
        std::vector<FoundComponent> all;
        if (scene) {
            for (const auto& root : document["nodes"]) {
                CollectComponents(root, root.value("name", "Node"), all);
            }
        } else {
            CollectComponents(document, "", all);
        }
        std::erase_if(all, [&](const FoundComponent& found) { return found.component->value("type", "") != type; });
        return all;
    }

    // A node by its path from the top of the file (the first step a top-level node of a scene).
    kel::SceneNode* Find(std::string path) const {
        path = path.substr(0, path.find(':'));
        if (!scene) {
            return path.empty() ? nodes.roots.front().get() : nodes.roots.front()->FindPath(path);
        }
        const std::string first = path.substr(0, path.find('/'));
        for (const auto& root : nodes.roots) {
            if (root->Name() == first) {
                return first == path ? root.get() : root->FindPath(path.substr(first.size() + 1));
            }
        }
        return nullptr;
    }
};

// A line broken inside a word: a break before a character where the language's rules allow none.
bool SplitsAWord(const kel::TextLayout& layout, const std::string& locale) {
    std::u32string paragraph;
    std::vector<float> baselines;
    auto check = [&] {
        const std::vector<bool> allowed = kel::LineBreakOpportunities(paragraph, locale);
        for (std::size_t k = 1; k < paragraph.size(); ++k) {
            if (baselines[k] != baselines[k - 1] && !allowed[k]) {
                return true;
            }
        }
        paragraph.clear();
        baselines.clear();
        return false;
    };
    for (const kel::PlacedChar& c : layout.chars) {
        if (c.code == U'\n' && !c.visible) {
            if (check()) {
                return true;
            }
        } else if (c.visible) {
            paragraph.push_back(c.code);
            baselines.push_back(c.y);
        }
    }
    return check();
}

// How far the drawn glyphs reach outside a box centred on the layout's origin, in canvas units.
float InkOutside(kel::FontLibrary& fonts, const kel::TextLayout& layout, kel::Vec2 box) {
    float outside = 0.0f;
    for (const kel::PlacedGlyph& glyph : layout.glyphs) {
        const kel::FontLibrary::GlyphImage& image = fonts.Glyph(glyph.font, glyph.glyph, glyph.italic);
        if (image.width == 0 || image.height == 0) {
            continue;
        }
        const float left = glyph.x + static_cast<float>(image.left);
        const float top = glyph.y + static_cast<float>(image.top);
        outside = std::max({outside, -box.x * 0.5f - left, left + static_cast<float>(image.width) - box.x * 0.5f,
                            top - box.y * 0.5f, -box.y * 0.5f - (top - static_cast<float>(image.height))});
    }
    return outside;
}

// A text overflows when it takes more lines than the box holds (one at least, however tall the
// font's lines), when a line is wider than the box, or when its glyphs reach out of the box further
// than accents over a capital do (a quarter of the font size).
std::string Overflow(kel::FontLibrary& fonts, const kel::TextLayout& layout, kel::Vec2 box, float fontSize) {
    const int lines = std::max(1, layout.lineCount);
    const float lineHeight = layout.height / static_cast<float>(lines);
    const int holds = std::max(1, static_cast<int>((box.y + 0.5f) / lineHeight));
    if (lines > holds) {
        return std::to_string(lines) + " lines where " + std::to_string(holds) + " fit";
    }
    if (layout.width > box.x + 0.5f) {
        return "a line " + std::to_string(static_cast<int>(std::ceil(layout.width))) + " wide";
    }
    if (const float outside = InkOutside(fonts, layout, box); outside > fontSize * 0.25f) {
        return "glyphs " + std::to_string(static_cast<int>(std::ceil(outside))) + " outside";
    }
    return {};
}

// A text box found in a file, with the ids shown in it.
struct TextBox {
    std::string where; // file and node path, for messages
    kel::UiText* text = nullptr;
    Ids ids;
};

struct TextFit : ::testing::Test {
    test::TempFolder data;
    kel::HeadlessRunner runner{test::GameAssets(), data.Path()};
    std::map<std::string, BuiltFile> files;

    BuiltFile& File(const std::string& name) {
        auto [it, fresh] = files.try_emplace(name);
        if (fresh) {
            kel::AssetLoader& assets = runner.GetEngine().Assets();
            const kel::FileBundle bundle = kel::ReadFileBundle(assets, name);
            EXPECT_TRUE(bundle.error.Empty()) << bundle.error.message;
            it->second.document = *bundle.main.document;
            it->second.scene = it->second.document.contains("nodes");
            kel::LoadError error;
            const bool built = it->second.scene ? kel::BuildSceneNodes(bundle, assets, it->second.nodes, error)
                                                : kel::BuildTemplateNodes(bundle, assets, it->second.nodes, error);
            EXPECT_TRUE(built) << error.message;
        }
        return it->second;
    }

    // The boxes of Boxes(), with their ids ("ST_HINT_" made every hint id of the table).
    void AddFieldBoxes(const std::vector<std::string>& tableIds, std::vector<TextBox>& boxes) {
        auto expand = [&](const Ids& ids) {
            Ids out;
            for (const auto& id : ids) {
                if (id.ends_with("_")) {
                    std::copy_if(tableIds.begin(), tableIds.end(), std::back_inserter(out),
                                 [&](const std::string& candidate) { return candidate.starts_with(id); });
                } else {
                    out.push_back(id);
                }
            }
            return out;
        };
        for (const Box& box : Boxes()) {
            BuiltFile& file = File(box.file);
            const auto components = file.Components(box.component);
            ASSERT_EQ(components.size(), 1u) << box.file << ": one " << box.component;
            const FoundComponent& found = components.front();
            std::vector<std::string> paths;
            if (box.path) {
                paths.push_back(found.nodePath.empty() ? box.path : found.nodePath + "/" + box.path);
            } else {
                const nlohmann::json& field = found.component->at(box.field);
                for (const auto& path : field.is_array() ? field : nlohmann::json::array({field})) {
                    paths.push_back(path.get<std::string>());
                }
            }
            for (std::size_t i = 0; i < paths.size(); ++i) {
                AddBox(file, box.file, paths[i], expand(box.ids(i)), boxes);
            }
        }
    }

    // A lock's labels name their ids beside the nodes, and a string label its own id.
    void AddTemplateLabels(std::vector<TextBox>& boxes) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::GameAssets() / "prefabs")) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            const std::string name = std::filesystem::relative(entry.path(), test::GameAssets()).generic_string();
            BuiltFile& file = File(name);
            for (const FoundComponent& lock : file.Components("LockRoom")) {
                const auto labels = lock.component->value("m_labels", nlohmann::json::array());
                const auto ids = lock.component->value("m_labelIds", nlohmann::json::array());
                ASSERT_EQ(labels.size(), ids.size()) << name;
                for (std::size_t i = 0; i < labels.size(); ++i) {
                    AddBox(file, name, labels[i].get<std::string>(), {ids[i].get<std::string>()}, boxes);
                }
            }
            for (const FoundComponent& label : file.Components("StringLabel")) {
                AddBox(file, name, label.nodePath, {label.component->value("m_textId", "")}, boxes);
            }
        }
    }

    void AddBox(const BuiltFile& file, const std::string& name, const std::string& path, Ids ids, std::vector<TextBox>& boxes) {
        kel::SceneNode* node = file.Find(path);
        ASSERT_NE(node, nullptr) << name << ": " << path;
        boxes.push_back({name + " " + path, node->GetComponent<kel::UiText>(), std::move(ids)});
        ASSERT_NE(boxes.back().text, nullptr) << boxes.back().where << " has no text";
    }
};

TEST_F(TextFit, EveryTextOfTheMainTableFitsItsBoxInEveryLanguage) {
    const std::vector<std::uint8_t> bytes = test::ReadFileBytes(test::GameAssets() / "strings/main.json");
    const auto rows = nlohmann::json::parse(bytes.begin(), bytes.end());
    std::vector<std::string> tableIds;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        tableIds.push_back(rows[r][0].get<std::string>());
    }
    std::vector<TextBox> boxes;
    AddFieldBoxes(tableIds, boxes);
    AddTemplateLabels(boxes);
    ASSERT_FALSE(HasFailure());

    std::set<std::string> placed;
    for (const TextBox& box : boxes) {
        placed.insert(box.ids.begin(), box.ids.end());
    }
    for (const auto& id : tableIds) {
        EXPECT_TRUE(placed.contains(id)) << id << " is shown in no box this test knows";
    }

    kel::FontLibrary& fonts = runner.GetEngine().Fonts();
    const auto& header = rows[0];
    int laidOut = 0;
    for (std::size_t column = 1; column < header.size(); ++column) {
        const std::string language = header[column].get<std::string>();
        fonts.SetLanguage(language);
        std::map<std::string, std::string> cells;
        for (std::size_t r = 1; r < rows.size(); ++r) {
            if (rows[r][column].is_string()) {
                cells[rows[r][0].get<std::string>()] = rows[r][column].get<std::string>();
            }
        }
        for (const TextBox& box : boxes) {
            for (const auto& id : box.ids) {
                const auto cell = cells.find(id);
                ASSERT_NE(cell, cells.end()) << id << " has no text in " << language;
                box.text->SetText(cell->second);
                const kel::TextLayout layout = box.text->LayOut();
                const kel::Vec2 size = box.text->Node().Size();
                ++laidOut;
                EXPECT_EQ(Overflow(fonts, layout, size, box.text->Settings().fontSize), "")
                    << id << " in " << language << " overflows " << box.where << " (" << size.x << " x " << size.y
                    << "): " << cell->second;
                EXPECT_FALSE(SplitsAWord(layout, fonts.Locale()))
                    << id << " in " << language << " breaks a word to fit " << box.where << ": " << cell->second;
            }
        }
    }
    EXPECT_GT(laidOut, 42 * 200) << "every language laid out";
}

} // namespace
