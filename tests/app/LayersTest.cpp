// The folders of src/ include one another only downwards: a lower layer never reaches a higher one.
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder and the folders it may include from, lowest layer first (the build enforces the same
// map, cmake/Layers.cmake and src/CMakeLists.txt; this test reads it, and finds an include that
// reaches around the build's include roots with "..").
//   engine          nothing of the game
//   text            the engine
//   script, net     the engine and text (the stories' fade is an interface the frame offers)
//   frame           all of the above (the scene base offers the stories and the banner)
//   house           nothing: the house's vocabulary (its progress flags)
//   ui, memo        all of the above, not each other (the memo pad asks its host about the house)
//   game            all of the above
//   app             everything
const std::map<std::string, std::set<std::string>> LAYER_ALLOWED = {
    {"engine", {}},
    {"text", {"engine"}},
    {"script", {"engine", "text"}},
    {"net", {"engine", "text"}},
    {"frame", {"engine", "text", "script", "net"}},
    {"house", {}},
    {"ui", {"engine", "text", "script", "net", "frame", "house"}},
    {"memo", {"engine", "text", "script", "net", "frame"}},
    {"game", {"engine", "text", "script", "net", "frame", "house", "ui", "memo"}},
    {"app", {"engine", "text", "script", "net", "frame", "house", "ui", "memo", "game"}},
};

std::string TopFolder(const fs::path& relative) { return relative.empty() ? std::string() : relative.begin()->string(); }

// The folder an include names: relative to the including file when such a file exists (as in
// "../Engine.h" or "rooms/BG023.h"), otherwise from src/.
std::string IncludedFolder(const fs::path& src, const fs::path& file, const std::string& include) {
    const fs::path beside = file.parent_path() / include;
    if (fs::exists(beside)) {
        return TopFolder(fs::relative(fs::weakly_canonical(beside), fs::weakly_canonical(src)));
    }
    return TopFolder(fs::path(include));
}

// One line for every include that breaks the layering, and for every folder that has no layer.
std::vector<std::string> LayerBreaks(const fs::path& src) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*["<]([^">]+)[">])re");
    std::vector<std::string> breaks;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp")) {
            continue;
        }
        const fs::path relative = fs::relative(entry.path(), src);
        const std::string folder = TopFolder(relative);
        const auto allowed = LAYER_ALLOWED.find(folder);
        if (allowed == LAYER_ALLOWED.end()) {
            breaks.push_back(relative.generic_string() + " is in no layer");
            continue;
        }
        std::ifstream in(entry.path());
        std::smatch match;
        for (std::string line; std::getline(in, line);) {
            if (!std::regex_search(line, match, includeLine)) {
                continue;
            }
            const std::string included = IncludedFolder(src, entry.path(), match[1]);
            if (included != folder && LAYER_ALLOWED.contains(included) && !allowed->second.contains(included)) {
                breaks.push_back(relative.generic_string() + " includes " + match[1].str());
            }
        }
    }
    return breaks;
}

TEST(Layers, TheGamesSourcesIncludeOnlyDownwards) {
    EXPECT_EQ(LayerBreaks(fs::path(LANTERN_SOURCE_DIR) / "src"), std::vector<std::string>{});
}

TEST(Layers, AnUpwardIncludeIsFoundWhereverItIsWritten) {
    const struct {
        const char* file;
        const char* text;
        std::vector<std::string> breaks;
    } cases[] = {
        {"engine/headless/Runner.cpp", "#include \"../Engine.h\"\n#include <SDL.h>\n", {}},
        {"game/rooms/Room.cpp", "#include \"Room.h\"\n#include \"memo/Memo.h\"\n#include \"ui/Menu.h\"\n", {}},
        {"engine/Engine.cpp", "#include \"game/GameMainScene.h\"\n", {"engine/Engine.cpp includes game/GameMainScene.h"}},
        {"memo/Memo.cpp", "  #  include \"game/GameMainScene.h\"\n", {"memo/Memo.cpp includes game/GameMainScene.h"}},
        {"ui/Menu.h", "#include \"memo/Memo.h\"\n", {"ui/Menu.h includes memo/Memo.h"}},
        {"engine/Audio.cpp", "#include <game/QuizData.h>\n", {"engine/Audio.cpp includes game/QuizData.h"}},
        {"script/KelScript.cpp", "#include \"frame/BOMatScript.h\"\n", {"script/KelScript.cpp includes frame/BOMatScript.h"}},
        {"text/Strings.cpp", "#include \"../frame/GlobalData.h\"\n", {"text/Strings.cpp includes ../frame/GlobalData.h"}},
        {"tools/Helper.cpp", "\n", {"tools/Helper.cpp is in no layer"}},
    };
    for (const auto& c : cases) {
        test::TempFolder src;
        src.Write("engine/Engine.h", "");
        src.Write("frame/GlobalData.h", "");
        src.Write("game/rooms/Room.h", "");
        src.Write(c.file, c.text);
        EXPECT_EQ(LayerBreaks(src.Path()), c.breaks) << c.file;
    }
}

} // namespace
