/*
 * Boots the game headless on a copy of its assets with one of them damaged and checks how it
 * copes. DamagedAssets follows a run through the title, and where needed into play, comparing the
 * log, the message window and the place where the game goes on or ends. ExitStatus starts RunGame
 * with options instead and looks only at the value it returns. Each case carries its own damage
 * function, applied to a temporary copy before the boot, so the cases do not affect each other.
 */
#include "app/App.h"
#include "app/Options.h"
#include "frame/GlobalData.h"
#include "frame/PurposeWindow.h"
#include "game/GameMainScene.h"
#include "ui/TitleScene.h"

#include "engine/Platform.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameHost.h"
#include "support/PlayEntry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

// Size 0 leaves an existing but empty file, a different case from a missing one.
void Truncate(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

// Changes the first match only. A missing text fails the test instead of silently leaving the
// asset whole, which would make the case check nothing. The assertion returns from this function
// only, not from the caller.
void Replace(const fs::path& file, const std::string& from, const std::string& to) {
    const auto bytes = test::ReadFileBytes(file);
    std::string text(bytes.begin(), bytes.end());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << file << " has no " << from;
    text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << text;
}

// A sound with a chunk before its sound data that claims nearly 4 GiB.
void LieInTheWavChunks(const fs::path& file) {
    const auto bytes = test::ReadFileBytes(file);
    std::string wav(bytes.begin(), bytes.end());
    // A RIFF header is 12 bytes long, so this becomes the first chunk. Its little-endian size is
    // 0xFFFFFFF8, or 4294967288: adding the 8 bytes of the chunk header in 32 bits wraps to 0,
    // which could keep a careless reader in place forever. The explicit length 8 covers four
    // letters and four size bytes.
    wav.insert(12, std::string("JUNK\xF8\xFF\xFF\xFF", 8));
    std::ofstream(file, std::ios::binary) << wav;
}

// The fonts file pointing at a copy of the game's first font cut down to its first kilobyte.
void TruncateTheFont(const fs::path& assets) {
    const auto bytes = test::ReadFileBytes(assets / "fonts.json");
    const auto fonts = nlohmann::json::parse(bytes.begin(), bytes.end());
    const std::string file = fonts["faces"]["sans"][0];
    const fs::path folder = assets / "fonts";
    fs::create_directories(folder);
    for (const std::string system : fonts["folders"]) {
        if (fs::exists(fs::path(system) / file)) {
            fs::copy_file(fs::path(system) / file, folder / file);
        }
    }
    // If none of the listed folders has the font, nothing was copied and resize_file throws, so
    // the case cannot pass without a damaged font.
    Truncate(folder / file, 1024);
    std::ofstream(assets / "fonts.json") << nlohmann::json{{"folders", {folder.string()}}, {"faces", {{"sans", {file}}}}};
}

// One row of the table below. The last two fields have defaults, so a row that stops after the
// named asset expects the game to reach the title and go on there. PrintTo makes a failure show
// the case's name instead of the raw bytes of the struct.
struct DamagedAsset {
    const char* what;
    std::function<void(const fs::path& assets)> damage;
    const char* logLine;    // the start of a line the log holds once afterwards
    const char* named;      // the asset the message window names; empty when nobody is told
    bool intoPlay = false;  // the damage shows on the way from the title into the house
    const char* goesOnIn = "Title"; // the scene the game goes on in; empty when the run ends (status 1)
    friend void PrintTo(const DamagedAsset& c, std::ostream* out) { *out << c.what; }
};

// The whole game over a copy of its assets with one of them damaged, drawing every frame.
struct DamagedAssets : test::GameHostTest, ::testing::WithParamInterface<DamagedAsset> {
    test::TempFolder assets;

    void SetUp() override {
        test::CopyGameAssets(assets);
        // The damage has to be done before the runner is built and the host loaded, so that the
        // boot itself meets the broken file.
        GetParam().damage(assets.Path());
        test::WriteSave(data, test::SaveWith({}));
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        // At 0.05 seconds a frame, the limit of 400 frames used in the test is 20 seconds of game
        // time.
        runner->SetFrameTime(0.05f);
        runner->Backend().SetRenderEveryFrame(true);
        LoadHost();
    }
    // Looked up on every call instead of being kept, because the component goes away with its
    // scene; null means that the title is not loaded.
    TitleScene* Title() { return test::FindComponent<TitleScene>(*runner, "Title"); }
    bool TitleWaits() { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }
    bool Plays() {
        auto* play = test::FindComponent<GameMainScene>(*runner, "GameMain");
        return play && play->Phase() == GameMainScene::GAME_PARENT_SCENE_WAIT_PHASE;
    }
    // Gives an empty string when the window's text node does not exist, so Stopped can be asked at
    // any point of the boot.
    std::string WindowText() {
        kel::SceneNode* text = runner->GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow/Window/WindowText");
        return text ? text->GetComponent<kel::UiText>()->GetText() : "";
    }
    // The two ways a run halts on a broken asset: the game asks to quit, or it shows a message and
    // waits for the player.
    bool Stopped() { return runner->Platform().QuitRequested() || !WindowText().empty(); }
    long LinesStartingWith(const std::string& start) {
        const auto lines = runner->Platform().LogLines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
    }
};

// Waits for the title or a stop, optionally goes on into play, then checks the log, the message
// and where the game ends up. Every wait has a frame limit, so a game that hangs in a phase fails
// an expectation instead of blocking the test.
TEST_P(DamagedAssets, AreLoggedAndNamedAndNeverCrashOrHang) {
    const DamagedAsset& damaged = GetParam();
    runner->RunUntil([&] { return TitleWaits() || Stopped(); }, 400);
    if (damaged.intoPlay) {
        ASSERT_TRUE(TitleWaits()) << "the title is not damaged";
        runner->RunUntil([&] {
            // Tried on every frame, since ButtonClick ignores calls until the fade-in is over. The
            // first accepted click changes the title's phase, which makes TitleWaits false and
            // ends the loop.
            Title()->ButtonClick(1); // continue, once the fade lets it
            return !TitleWaits();
        }, 100);
        // A case without a message never meets this condition as long as the game keeps running,
        // so it plays all 400 frames and must still be in play at the end.
        runner->RunUntil([&] { return Stopped(); }, 400);
    }
    // Exactly one: 0 would mean that the damage went unreported, more than one that the same fault
    // is logged again on later tries or frames.
    EXPECT_EQ(LinesStartingWith(damaged.logLine), 1) << "logged once: " << damaged.logLine;
    if (*damaged.named != '\0') {
        ASSERT_EQ(WindowText(), GlobalData::GetStringData("ST_ASSET001") + "\n" + damaged.named)
            << "the player is told which asset is broken";
        // Gives the window one second (20 frames of 0.05) before the tap that dismisses it. After
        // that the game may quit, return to the title or go on in play; the checks below decide
        // which was right.
        runner->RunFrames(20);
        runner->TapAt({270.0f, 300.0f});
        runner->RunUntil([&] { return runner->Platform().QuitRequested() || TitleWaits() || Plays(); }, 400);
    }
    // An empty scene name stands for a run that must end, and then both the quit request and
    // status 1 are required. Otherwise neither may occur.
    const bool ends = *damaged.goesOnIn == '\0';
    EXPECT_EQ(runner->Platform().QuitRequested(), ends);
    EXPECT_EQ(runner->Platform().ExitStatus(), ends ? 1 : 0);
    if (!ends) {
        EXPECT_TRUE(std::string(damaged.goesOnIn) == "Title" ? TitleWaits() : Plays()) << "goes on in " << damaged.goesOnIn;
    }
}

// The rows separate damage the game survives from damage that ends it. A missing title animation
// stops the run, while one cut to 20 bytes is reported and the title still comes up. A missing
// room template sends the player back to the title, a missing answer template does not interrupt
// play.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedAssets,
    ::testing::Values(
        DamagedAsset{"empty SVG", [](const fs::path& a) { Truncate(a / "art/title/sky.svg", 0); },
                     "Sprite error: art/title/sky.svg: empty file", ""},
        DamagedAsset{"WAV with a huge chunk", [](const fs::path& a) { LieInTheWavChunks(a / "audio/se_ok.wav"); },
                     "Sound clip missing or unreadable: audio/se_ok.wav", "", true, "GameMain"},
        DamagedAsset{"Ogg without its Vorbis header",
                     [](const fs::path& a) { Replace(a / "audio/bgm_title.ogg", "\x01vorbis", "\x01vorbix"); },
                     "Sound clip missing or unreadable: audio/bgm_title.ogg", ""},
        DamagedAsset{"missing scene", [](const fs::path& a) { fs::remove(a / "scenes/TitleScene.json"); },
                     "Scene load error: scenes/TitleScene.json: cannot be read", "scenes/TitleScene.json", false, ""},
        DamagedAsset{"missing template", [](const fs::path& a) { fs::remove(a / "prefabs/rooms/bg030.json"); },
                     "Broken asset: prefabs/rooms/bg030.json", "prefabs/rooms/bg030.json", true},
        DamagedAsset{"missing answer template", [](const fs::path& a) { fs::remove(a / "prefabs/game/answer1.json"); },
                     "Broken asset: Answer1", "Answer1", true, "GameMain"},
        DamagedAsset{"missing animation", [](const fs::path& a) { fs::remove(a / "anim/title.json"); },
                     "Broken asset: anim/title.json", "anim/title.json", false, ""},
        DamagedAsset{"broken animation", [](const fs::path& a) { Truncate(a / "anim/title.json", 20); },
                     "Animation error: anim/title.json: malformed JSON", "anim/title.json"},
        DamagedAsset{"missing fonts.json", [](const fs::path& a) { fs::remove(a / "fonts.json"); },
                     "Boot stopped: fonts: fonts.json is missing", "", false, ""},
        DamagedAsset{"truncated font", TruncateTheFont, "Boot stopped: fonts: font file cannot be read: ", "", false, ""},
        DamagedAsset{"INT_MIN field",
                     [](const fs::path& a) {
                         // The smallest 32-bit int, whose negation does not fit in an int. The
                         // scene is expected to be refused as broken, which ends the run because
                         // there is no title to go on in.
                         Replace(a / "scenes/TitleScene.json", R"("arg": 0)", R"("arg": -2147483648)");
                     },
                     "Broken asset: scenes/TitleScene.json", "scenes/TitleScene.json", false, ""}),
    [](const ::testing::TestParamInfo<DamagedAsset>& param) {
        // Test names may hold only letters, digits and underscores, so "missing fonts.json"
        // becomes missing_fonts_json. The names must stay distinct after this replacement.
        std::string name = param.param.what;
        for (char& c : name) {
            // The cast is needed because isalnum is undefined for negative values, which a plain
            // char can hold.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

// A damage function and the status RunGame has to return for it, with PrintTo again naming the
// case in failures.
struct ExitCase {
    const char* what;
    std::function<void(const fs::path& assets)> damage;
    int status;
    friend void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.what; }
};

// Needs no fixture of its own: each test builds its folders and options locally.
class ExitStatus : public ::testing::TestWithParam<ExitCase> {};

// The game as the command line runs it headless: a boot that stops on a broken asset says so in
// its exit status.
TEST_P(ExitStatus, OfAHeadlessRunSaysWhetherItStoppedOnABrokenAsset) {
    test::GameState state;
    test::TempFolder assets;
    test::TempFolder data;
    test::CopyGameAssets(assets);
    GetParam().damage(assets.Path());
    Options options;
    options.assetFolder = assets.Path();
    options.dataFolder = data.Path();
    options.headless = true;
    // The whole game would run on without a limit; 120 frames of 0.05 make it end by itself after
    // 6 seconds of game time.
    options.frames = 120;
    options.frameTime = 0.05f;
    EXPECT_EQ(RunGame(options), GetParam().status);
}

// The "whole" row damages nothing and expects 0. It is the control that shows status 1 in the
// other rows comes from the damage and not from the setup.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitStatus,
    ::testing::Values(ExitCase{"whole", [](const fs::path&) {}, 0},
                      ExitCase{"broken string table", [](const fs::path& a) { Truncate(a / "strings/main.json", 100); }, 1},
                      ExitCase{"missing title scene", [](const fs::path& a) { fs::remove(a / "scenes/TitleScene.json"); }, 1},
                      ExitCase{"missing host scene", [](const fs::path& a) { fs::remove(a / "scenes/MainScene.json"); }, 1}),
    [](const ::testing::TestParamInfo<ExitCase>& param) {
        // Replaces spaces only, so a new case name with a dot or a dash would not make a valid
        // test name here.
        std::string name = param.param.what;
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

} // namespace
