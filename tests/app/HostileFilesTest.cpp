// Files planted where the game meets them, as an attacker or a failing disk would leave them: for
// each, what the player sees, what is on the disk afterwards, the run's exit status, and the time
// it all takes. Nothing may hang, crash, fill the memory or write outside the data folder; a row
// that hangs fails on its time bound (or on the test's own timeout, for a run inside the test).
#include "frame/GlobalData.h"
#include "frame/PurposeWindow.h"
#include "game/GameMainScene.h"
#include "memo/Memo.h"
#include "ui/TitleScene.h"

#include "engine/Platform.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/GameState.h"
#include "support/PlayEntry.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The folders of one row: the data folder, a copy of the assets when the row damages one, and a
// folder for what the row hands the program (replays, stories, fonts, the targets of links).
struct Planted {
    test::TempFolder data;
    test::TempFolder assets;
    test::TempFolder files;
    bool ownAssets = false;
    pid_t otherGame = -1; // a game the row started beside the one it runs

    fs::path Assets() const { return ownAssets ? assets.Path() : test::GameAssets(); }
    fs::path Data(const char* name) const { return data.Path() / name; }
    fs::path File(const char* name) const { return files.Path() / name; }
    void CopyAssets() {
        test::CopyGameAssets(assets);
        ownAssets = true;
    }
    ~Planted() {
        if (otherGame > 0) {
            ::kill(otherGame, SIGKILL);
            ::waitpid(otherGame, nullptr, 0);
        }
    }
};

// What a run gave: the message the player was shown first (its text), or for a run of the program
// the last line it printed; its exit status; and how long it took.
struct Outcome {
    std::string seen;
    int status = 0;
    double seconds = 0.0;
    std::string log; // the development log, a line each
};

std::string Text(const fs::path& file) {
    const auto bytes = test::ReadFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

// Starts the game's program with `arguments`, its output (standard output, then standard error)
// into `output`; the process id.
pid_t Start(const std::vector<std::string>& arguments, const fs::path& output) {
    std::vector<std::string> words = {LANTERN_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (output.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (output.string() + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

std::string LastLine(const fs::path& file) {
    std::ifstream in(file);
    std::string last;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// Runs the program and waits at most `limit` seconds for it; one that takes longer is killed (exit
// status -1).
Outcome RunProgram(const std::vector<std::string>& arguments, const fs::path& output, double limit) {
    const auto start = Clock::now();
    const pid_t pid = Start(arguments, output);
    EXPECT_GT(pid, 0);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() - start > std::chrono::duration<double>(limit)) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return {"(killed after " + std::to_string(limit) + " s)", -1, limit, ""};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Outcome outcome;
    outcome.seen = LastLine(output.string() + ".out");
    if (outcome.seen.empty()) {
        outcome.seen = LastLine(output.string() + ".err");
    }
    outcome.log = Text(output.string() + ".err");
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return outcome;
}

// How far a run inside the test goes: the boot to the title, on into the house, or on into the
// house to draw on the first memo page and save (the title's language switch saves too).
enum class GO { TO_TITLE, INTO_HOUSE, SAVE_IN_HOUSE };

// The whole game in a headless engine, as a player taps through it. Each message the game shows is
// read and tapped away; the first is what the player saw.
class Player {
public:
    explicit Player(const Planted& planted) : m_runner(planted.Assets(), planted.data.Path()) {
        m_runner.Platform().SetSystemLanguage("en");
        m_runner.SetFrameTime(0.05f);
        m_runner.Backend().SetRenderEveryFrame(true); // as a window draws: the pictures are decoded
    }

    Outcome Play(GO go) {
        const auto start = Clock::now();
        if (m_runner.LoadScene("MainScene")) {
            ToTitle();
            if (go != GO::TO_TITLE && TitleWaits()) {
                IntoHouse(go == GO::SAVE_IN_HOUSE);
            }
        }
        KelFile::WaitForAllJobs();
        m_outcome.status = m_runner.Platform().QuitRequested() ? m_runner.Platform().ExitStatus() : 0;
        m_outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        for (const std::string& line : m_runner.Platform().LogLines()) {
            m_outcome.log += line + "\n";
        }
        return m_outcome;
    }

private:
    PurposeWindow* Window() {
        kel::SceneNode* node = m_runner.GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow");
        return node ? node->GetComponent<PurposeWindow>() : nullptr;
    }
    bool Asks() { return Window() && Window()->Status() == PurposeWindow::PURPOSE_STATUS_BUTTON_WAIT; }
    bool Quit() { return m_runner.Platform().QuitRequested(); }
    TitleScene* Title() { return test::FindComponent<TitleScene>(m_runner, "Title"); }
    bool TitleWaits() { return Title() && Title()->Phase() == TitleScene::TITLE_SCENE_BUTTON_WAIT_PHASE; }
    GameMainScene* House() { return test::FindComponent<GameMainScene>(m_runner, "GameMain"); }

    // Reads the message on screen and taps it away.
    void Answer() {
        const kel::SceneNode* text = m_runner.GetEngine().Scenes().FindByPath("HostCanvas/PurposeWindow/Window/WindowText");
        if (m_outcome.seen.empty() && text) {
            m_outcome.seen = text->GetComponent<kel::UiText>()->GetText();
        }
        m_runner.TapAt({270.0f, 480.0f});
        m_runner.RunUntil([&] { return !Window()->IsOpen(); }, 60);
    }
    void ToTitle() {
        for (int messages = 0; messages < 4 && !Quit(); ++messages) {
            m_runner.RunUntil([&] { return TitleWaits() || Asks() || Quit(); }, 600);
            if (!Asks()) {
                break;
            }
            Answer();
        }
        m_runner.RunFrames(12); // the fade-in
        if (TitleWaits() && !GlobalData::IsFlag(FLAG_ID_SCRIPT_001)) {
            m_runner.Tap("Title/OtherGames/Close");
        }
    }
    void IntoHouse(bool save) {
        if (save) {
            m_runner.Tap("Title/LangBtn"); // saves at once
            KelFile::WaitForAllJobs();
            m_runner.RunFrames(3);
        }
        if (!test::ContinueIntoPlay(m_runner)) {
            if (Asks()) {
                Answer(); // the play scene could not be built: the player is told, and goes back
            }
            m_runner.RunUntil([&] { return TitleWaits() || Quit(); }, 600);
            return;
        }
        if (m_runner.RunUntil([&] { return Asks(); }, 40)) {
            Answer();
        }
        if (save) {
            House()->MemoButtonClick();
            m_runner.RunFrames(6);
            House()->MemoPad()->OnSaveFileNo(0);
            m_runner.TapAt(m_runner.GetEngine().Scenes().FindByPath("MemoPad/Panel/Page")->WorldPosition() +
                           kel::Vec2{270.0f, 480.0f});
            House()->MemoPad()->OnButtonPush(4); // closes the pad, which saves it
            m_runner.RunUntil([&] { return !House()->IsMemoSaving(); }, 100);
            KelFile::WaitForAllJobs();
            m_runner.RunFrames(3);
            if (Asks()) {
                Answer();
            }
        }
    }

    test::GameState m_state;
    kel::HeadlessRunner m_runner;
    Outcome m_outcome;
};

// A row of the table.
struct Hostile {
    const char* what;
    std::function<void(Planted&)> plant = {};
    // How it is run: the game inside the test, or the program with these arguments.
    GO go = GO::TO_TITLE;
    std::function<std::vector<std::string>(const Planted&)> program = {};
    // What the player sees: a text of the string table with a line under it, or what the program prints.
    const char* textId = "";
    std::string named = {};
    std::function<std::string(const Planted&)> printed = {};
    const char* logged = ""; // a part of the development log, for the maintainer
    int status = 0;
    double seconds = 10.0;
    std::function<void(const Planted&)> onDisk = [](const Planted&) {};
    friend void PrintTo(const Hostile& c, std::ostream* out) { *out << c.what; }
};

// --- What the rows plant -------------------------------------------------------------------------

void WriteProgress(const Planted& p) {
    const auto bytes = SaveData::SaveDataToByte(test::SaveWith({FLAG_ID_SCRIPT_001}));
    p.data.Write("save.bin", std::string(bytes.begin(), bytes.end()));
}

void Fifo(const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }

void Sparse(const fs::path& path, std::uintmax_t size) {
    std::ofstream{path};
    fs::resize_file(path, size);
}

constexpr std::uintmax_t kThreeGigabytes = std::uintmax_t{3} << 30;

// Children nested 20,000 deep (280 KB): once a stack overflow on the loader thread.
std::string DeepTemplate() {
    std::string text;
    for (int i = 0; i < 20000; ++i) {
        text += R"({"children":[)";
    }
    text += "{}";
    for (int i = 0; i < 20000; ++i) {
        text += "]}";
    }
    return text;
}

// The sky of the title as one path of a million points (8.7 MB), or a million one-pixel squares.
std::string HeavyPath() {
    std::string path = "M0 0";
    for (int i = 0; i < 1000000; ++i) {
        path += " L" + std::to_string(i % 540) + " " + std::to_string(i % 961);
    }
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 540 960"><path d=")" + path + R"(" fill="#123"/></svg>)";
}

std::string HeavySquares() {
    std::string squares;
    for (int i = 0; i < 1000000; ++i) {
        squares += "<rect x=\"" + std::to_string(i % 540) + "\" y=\"" + std::to_string(i / 540 % 960) + "\" width=\"1\" height=\"1\"/>";
    }
    return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 540 960">)" + squares + "</svg>";
}

// The game's first font cut in half, as the only font of a copy of the assets.
void HalveTheFont(Planted& p) {
    p.CopyAssets();
    const auto fonts = nlohmann::json::parse(Text(p.assets.Path() / "fonts.json"));
    const std::string file = fonts["faces"]["sans"][0];
    for (const std::string folder : fonts["folders"]) {
        if (fs::exists(fs::path(folder) / file)) {
            fs::copy_file(fs::path(folder) / file, p.File(file.c_str()));
        }
    }
    fs::resize_file(p.File(file.c_str()), fs::file_size(p.File(file.c_str())) / 2);
    std::ofstream(p.assets.Path() / "fonts.json")
        << nlohmann::json{{"folders", {p.files.Path().string()}}, {"faces", {{"sans", {file}}}}};
}

// A compiled story (its words) with its text table beside it.
void WriteStory(const Planted& p, std::initializer_list<std::int32_t> words) {
    std::string bytes;
    for (const std::int32_t word : words) {
        for (int shift = 0; shift < 32; shift += 8) {
            bytes += static_cast<char>(static_cast<std::uint32_t>(word) >> shift & 0xFF);
        }
    }
    p.files.Write("story.bin", bytes);
    p.files.Write("story_text.json", R"([["", "EN"], ["ST_TEXT0001", "Hello"], ["ST_TEXT0002", "Yes"]])");
}

std::vector<std::string> Headless(const Planted& p, std::vector<std::string> more) {
    std::vector<std::string> arguments = {"--headless", "--data-dir", p.data.Path().string(), "--lang", "en"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

std::function<std::string(const Planted&)> Prints(std::string line) {
    return [line](const Planted&) { return line; };
}

// --- What the rows find on the disk ------------------------------------------------------------

void IsFifo(const fs::path& path) { EXPECT_TRUE(fs::is_fifo(fs::symlink_status(path))) << path << " is kept as it is"; }

// Nothing but the save file as it was planted: nothing copied or written beside it.
void KeptSave(const Planted& p) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(p.data.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"save.bin"});
}

void WholeSave(const Planted& p) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p.Data("save.bin"))));
    EXPECT_TRUE(SaveData::SaveDataFromByte(test::ReadFileBytes(p.Data("save.bin")))) << "a whole save";
}

const Hostile kRows[] = {
    {.what = "FifoSave",
     .plant = [](Planted& p) { Fifo(p.Data("save.bin")); },
     .textId = "ST_BOOT002",
     .logged = "save.bin: not a regular file (a FIFO, a device or a socket)",
     .onDisk =
         [](const Planted& p) {
             IsFifo(p.Data("save.bin"));
             KeptSave(p);
         }},
    {.what = "SaveLinkedToDevZero",
     .plant = [](Planted& p) { fs::create_symlink("/dev/zero", p.Data("save.bin")); },
     .textId = "ST_BOOT002",
     .logged = "save.bin: not a regular file (a FIFO, a device or a socket)",
     .onDisk =
         [](const Planted& p) {
             EXPECT_EQ(fs::read_symlink(p.Data("save.bin")), "/dev/zero");
             KeptSave(p);
         }},
    {.what = "SparseSaveOfThreeGigabytes",
     .plant = [](Planted& p) { Sparse(p.Data("save.bin"), kThreeGigabytes); },
     .textId = "ST_BOOT002",
     .logged = "save.bin: too large (3221225472 bytes; at most 4096 are read)",
     .onDisk =
         [](const Planted& p) {
             EXPECT_EQ(fs::file_size(p.Data("save.bin")), kThreeGigabytes);
             KeptSave(p);
         }},
    {.what = "FifoMemoPage",
     .plant =
         [](Planted& p) {
             WriteProgress(p);
             Fifo(p.Data("memo0.bin"));
         },
     .go = GO::INTO_HOUSE,
     .textId = "ST_ASSET001",
     .named = "memo0.bin",
     .logged = "memo0.bin: not a regular file",
     .onDisk = [](const Planted& p) { IsFifo(p.Data("memo0.bin")); }},
    {.what = "LinksPlantedAsTemporaryFiles",
     .plant =
         [](Planted& p) {
             WriteProgress(p);
             p.files.Write("victim", "keep");
             fs::create_symlink(p.File("victim"), p.Data("save.bin.tmp"));
             fs::create_symlink(p.File("victim"), p.Data("memo0.bin.tmp"));
         },
     .go = GO::SAVE_IN_HOUSE,
     .onDisk =
         [](const Planted& p) {
             EXPECT_TRUE(Text(p.File("victim")) == "keep") << "nothing is written through a link";
             WholeSave(p);
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(p.Data("memo0.bin"))));
             EXPECT_EQ(fs::file_size(p.Data("memo0.bin")), 360u * 480u * 3u) << "the page drawn on";
         }},
    {.what = "SceneOfThreeGigabytes",
     .plant =
         [](Planted& p) {
             p.CopyAssets();
             Sparse(p.assets.Path() / "scenes/TitleScene.json", kThreeGigabytes);
         },
     .textId = "ST_ASSET001",
     .named = "scenes/TitleScene.json",
     .logged = "scenes/TitleScene.json: too large (3221225472 bytes; at most 16777216 are read)",
     .status = 1}, // without its title the game has nothing to go back to
    {.what = "SceneLinkedToDevZero",
     .plant =
         [](Planted& p) {
             p.CopyAssets();
             fs::remove(p.assets.Path() / "scenes/TitleScene.json");
             fs::create_symlink("/dev/zero", p.assets.Path() / "scenes/TitleScene.json");
         },
     .textId = "ST_ASSET001",
     .named = "scenes/TitleScene.json",
     .logged = "scenes/TitleScene.json: not a regular file",
     .status = 1},
    {.what = "TemplateNestedTwentyThousandDeep",
     .plant =
         [](Planted& p) {
             WriteProgress(p);
             p.CopyAssets();
             std::ofstream(p.assets.Path() / "prefabs/rooms/bg030.json") << DeepTemplate();
         },
     .go = GO::INTO_HOUSE,
     .textId = "ST_ASSET001",
     .named = "prefabs/rooms/bg030.json",
     .logged = "prefabs/rooms/bg030.json: nested deeper than 64 arrays and objects"},
    // (the house is not built; the player is back at the title)
    {.what = "FontCutInHalf",
     .plant = HalveTheFont,
     .logged = "Boot stopped: fonts: font file ",
     .status = 1, // the boot stops (and says why in the log) rather than show invisible text
     .onDisk = [](const Planted& p) { EXPECT_FALSE(fs::exists(p.Data("save.bin"))); }},
    {.what = "SkyOfAMillionPoints",
     .plant =
         [](Planted& p) {
             p.CopyAssets();
             std::ofstream(p.assets.Path() / "art/title/sky.svg") << HeavyPath();
         },
     .logged = "Sprite error: art/title/sky.svg: too large: 8",
     .seconds = 5.0}, // the title comes at once, without its sky
    {.what = "SkyOfAMillionSquares",
     .plant =
         [](Planted& p) {
             p.CopyAssets();
             std::ofstream(p.assets.Path() / "art/title/sky.svg") << HeavySquares();
         },
     .logged = "art/title/sky.svg: too large (",
     .seconds = 5.0},
    {.what = "ReplayOfDragBombs",
     .plant =
         [](Planted& p) {
             std::string replay;
             for (int i = 0; i < 1000; ++i) {
                 replay += "0 drag 0 0 540 960 100000\n";
             }
             p.files.Write("replay.txt", replay);
         },
     .program = [](const Planted& p) { return Headless(p, {"--replay", p.File("replay.txt").string()}); },
     .printed =
         [](const Planted& p) {
             return "lantern: " + p.File("replay.txt").string() +
                    ": line 1: drag X1 Y1 X2 Y2 N needs four numbers and a frame count from 1 to 3600";
         },
     .status = 1,
     .seconds = 5.0},
    {.what = "ReplayOfAFarFrame",
     .plant = [](Planted& p) { p.files.Write("replay.txt", "999999999999 tap 270 480\n"); },
     .program = [](const Planted& p) { return Headless(p, {"--replay", p.File("replay.txt").string()}); },
     .printed =
         [](const Planted& p) {
             return "lantern: " + p.File("replay.txt").string() +
                    ": line 1: frame 999999999999 is past the last frame a replay may reach (1000000)";
         },
     .status = 1,
     .seconds = 5.0},
    // say 0 0 2->5 (a choice with no question), label 5, say 0 1
    {.what = "StoryOfAChoiceWithoutAQuestion",
     .plant = [](Planted& p) { WriteStory(p, {3, 0, 0, 0, 1, 2, 5, 4, 5, 3, 0, 1, 0, 0}); },
     .program = [](const Planted& p) { return Headless(p, {"--story", p.File("story.bin").string()}); },
     .printed = Prints("story broken"),
     .logged = "the choice before any label has no question (text 0); the story ends",
     .status = 1},
    // fade black_in 2147483647 (24.8 days, from the black the story starts in), say 0 1: the fade
    // plays for a minute
    {.what = "StoryOfAFadeOfTwentyFiveDays",
     .plant = [](Planted& p) { WriteStory(p, {6, 1, 2147483647, 3, 0, 1, 0, 0}); },
     .program = [](const Planted& p) { return Headless(p, {"--dt", "0.5", "--story", p.File("story.bin").string()}); },
     .printed = Prints("story end"),
     .logged = "2147483647 ms before any label is played as 60000 ms"},
    {.what = "SecondGameOnTheDataFolder",
     .plant =
         [](Planted& p) {
             WriteProgress(p);
             p.otherGame = Start(Headless(p, {"--frames", "1000000"}), p.File("first"));
             // The first game is up once it has taken the folder (and written its log's first lines).
             const auto start = Clock::now();
             const auto logged = [&] {
                 std::error_code notYet;
                 const auto size = fs::file_size(p.File("first").string() + ".err", notYet);
                 return !notYet && size > 0;
             };
             while (!logged() && Clock::now() - start < std::chrono::seconds(20)) {
                 std::this_thread::sleep_for(std::chrono::milliseconds(20));
             }
         },
     .program = [](const Planted& p) { return Headless(p, {"--frames", "100"}); },
     .printed =
         [](const Planted& p) {
             return "lantern: another game is running on the data folder " + p.data.Path().string() +
                    "; only one may use it at a time";
         },
     .status = 1,
     .seconds = 5.0,
     .onDisk = WholeSave},
};

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, AreToldAboutAndNeverHangCrashOrWriteWhereTheyShouldNot) {
    const Hostile& row = GetParam();
    Planted planted;
    row.plant(planted);
    std::optional<Player> player; // kept to the end: its string table says what the player read
    const Outcome outcome = row.program ? RunProgram(row.program(planted), planted.File("run"), row.seconds * 3 + 10)
                                        : player.emplace(planted).Play(row.go);
    EXPECT_LT(outcome.seconds, row.seconds) << "within its time";
    EXPECT_EQ(outcome.status, row.status);
    if (row.printed) {
        EXPECT_EQ(outcome.seen, row.printed(planted));
    } else if (*row.textId) {
        ASSERT_FALSE(GlobalData::GetStringData(row.textId).empty());
        EXPECT_EQ(outcome.seen, GlobalData::GetStringData(row.textId) + (row.named.empty() ? "" : "\n" + row.named));
    } else {
        EXPECT_EQ(outcome.seen, "") << "nothing to tell";
    }
    EXPECT_NE(outcome.log.find(row.logged), std::string::npos) << row.logged << "\n" << outcome.log;
    row.onDisk(planted);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Hostile>& param) { return std::string(param.param.what); });

} // namespace
