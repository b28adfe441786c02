// The whole game as a player plays it: the replay tests/playthrough/whole-game.replay taps its way
// from a new game through both nights to the end of the last card's story, and after each step of
// a night's path (the answer pages' steps, marked "# step N" and "# night 2 step N" in the file)
// that step's flag must be set.
#include "game/PlayScene.h"
#include "game/QuizData.h"

#include "engine/InputScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace {

using F = GlobalData::FLAG_ID;

// The first night's path, one flag a step, as the answer pages count them.
const F kFirstNightSteps[] = {
    GlobalData::FLAG_ID_BG028_ITEM_DOWN,       // the egg
    GlobalData::FLAG_ID_BG028_ITEM_CENTER,     // the first mask
    GlobalData::FLAG_ID_BG028_ITEM_UP,         // the second mask
    GlobalData::FLAG_ID_BG023_SET_ITEM1,       // ball 1 on the altar
    GlobalData::FLAG_ID_BG029_ITEM_DOWN,       // the pick
    GlobalData::FLAG_ID_BG052_CLEAR,           // the letter lock
    GlobalData::FLAG_ID_BG023_SET_ITEM2,       // ball 2 on the altar
    GlobalData::FLAG_ID_BG029_ITEM_UP,         // the gun
    GlobalData::FLAG_ID_BG032_ITEM_LEFT_DOWN,  // the salt
    GlobalData::FLAG_ID_BG029_ITEM_CENTER,     // the sauce
    GlobalData::FLAG_ID_BG023_SET_ITEM3,       // ball 3 on the altar
    GlobalData::FLAG_ID_BG029_ITEM_RIGHT_UP,   // the flour
    GlobalData::FLAG_ID_BG032_ITEM_RIGHT_UP,   // the cork of lock 65
    GlobalData::FLAG_ID_BG032_ITEM_LEFT_UP,    // the cork of lock 64
    GlobalData::FLAG_ID_BG032_ITEM_RIGHT_DOWN, // the cork of lock 67
    GlobalData::FLAG_ID_BG063_CLEAR,           // the way out
};
constexpr int FIRST_NIGHT_STEP_COUNT = static_cast<int>(std::size(kFirstNightSteps));

// The second night's path: a card a step, the eleventh last.
const F kSecondNightSteps[] = {
    GlobalData::FLAG_ID_BG028_ITEM_DOWN2,     // the card of lock 70
    GlobalData::FLAG_ID_BG028_ITEM_UP2,       // the card of lock 68
    GlobalData::FLAG_ID_BG029_ITEM_DOWN2,     // the card of lock 74
    GlobalData::FLAG_ID_BG028_ITEM_CENTER2,   // the card of lock 69
    GlobalData::FLAG_ID_BG051_ITEM,           // the card of the cup game
    GlobalData::FLAG_ID_BG029_ITEM_LEFT_UP2,  // the card of lock 71
    GlobalData::FLAG_ID_BG029_ITEM_CENTER2,   // the card of lock 73
    GlobalData::FLAG_ID_BG029_ITEM_RIGHT_UP2, // the card of lock 72
    GlobalData::FLAG_ID_BG032_ITEM_RIGHT_UP2, // the card of lock 75
    GlobalData::FLAG_ID_BG042_ITEM,           // the card of the gallery
    GlobalData::FLAG_ID_BG009_ITEM,           // the last card, at the okonomiyaki stall
};
constexpr int CARD_COUNT = 11;
static_assert(std::size(kSecondNightSteps) == CARD_COUNT);

// Both paths in one list: the second night's step N is step FIRST_NIGHT_STEP_COUNT + N.
F Step(int step) {
    return step < FIRST_NIGHT_STEP_COUNT ? kFirstNightSteps[step] : kSecondNightSteps[step - FIRST_NIGHT_STEP_COUNT];
}
constexpr int STEP_COUNT = FIRST_NIGHT_STEP_COUNT + CARD_COUNT;

// A replay with its step marks: the step checked just before the first event after its mark (or at
// the end, for a mark after the last event).
struct Playthrough {
    std::vector<kel::InputCommand> commands;
    std::multimap<std::uint64_t, int> checks;
    std::uint64_t lastFrame = 0;
};

::testing::AssertionResult ReadPlaythrough(const std::string& path, Playthrough& out) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    if (!in || !kel::ParseInputScript(text.str(), out.commands, error)) {
        return ::testing::AssertionFailure() << path << ": " << (in ? error : "cannot read");
    }
    // The marks lie between the events; the events come in the order of their lines.
    const auto isEvent = [](const std::string& line) {
        const auto first = line.find_first_not_of(" \t\r");
        return first != std::string::npos && line[first] != '#';
    };
    std::istringstream lines(text.str());
    std::vector<int> pending;
    std::size_t next = 0;
    for (std::string line; std::getline(lines, line);) {
        int step = -1;
        if (std::sscanf(line.c_str(), "# night 2 step %d", &step) == 1) {
            pending.push_back(FIRST_NIGHT_STEP_COUNT + step);
        } else if (std::sscanf(line.c_str(), "# step %d", &step) == 1) {
            pending.push_back(step);
        } else if (isEvent(line)) {
            for (int done : pending) {
                out.checks.emplace(out.commands[next].frame, done);
            }
            pending.clear();
            out.lastFrame = std::max(out.lastFrame, out.commands[next].frame + 1);
            ++next;
        }
    }
    out.lastFrame += 1;
    for (int done : pending) {
        out.checks.emplace(out.lastFrame, done);
    }
    return ::testing::AssertionSuccess();
}

struct PlaythroughTest : test::PlaySceneTest {
    // Names the room and the steps done, for a step that failed.
    std::string Where() {
        std::string where = "in room " + std::to_string(Scene() && Scene()->Quiz() ? Scene()->Quiz()->GetBgNo() : 0) +
                            ", steps done:";
        for (int step = 0; step < STEP_COUNT; ++step) {
            if (GlobalData::IsFlag(Step(step))) {
                where += " " + std::to_string(step);
            }
        }
        return where;
    }
};

TEST_F(PlaythroughTest, TheWholeGameIsPlayedFromANewGameToTheLastCardsStoryWithTapsAlone) {
    Playthrough play;
    ASSERT_TRUE(ReadPlaythrough(std::string(LANTERN_SOURCE_DIR) + "/tests/playthrough/whole-game.replay", play));
    std::vector<int> checked;
    for (const auto& [frame, step] : play.checks) {
        checked.push_back(step);
    }
    std::vector<int> everyStep(STEP_COUNT);
    std::iota(everyStep.begin(), everyStep.end(), 0);
    ASSERT_EQ(checked, everyStep) << "the replay marks every step once, in the order of the path";

    // A first start: no save file, the game as the `lantern` program runs it headless.
    runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
    runner->Platform().SetSystemLanguage("en");
    runner->SetFrameTime(1.0f / 60.0f);
    kel::Engine& engine = runner->GetEngine();
    engine.Scenes().LoadSceneAsync("MainScene");
    kel::InputPlayer player(play.commands);
    auto check = play.checks.begin();
    while (engine.FrameCount() <= play.lastFrame) {
        for (; check != play.checks.end() && check->first <= engine.FrameCount(); ++check) {
            ASSERT_TRUE(GlobalData::IsFlag(Step(check->second)))
                << "step " << check->second << " is not done at frame " << engine.FrameCount() << ", " << Where();
        }
        player.BeforeFrame(engine);
        engine.RunFrame();
    }
    const SaveData saved = SavedRecord();
    EXPECT_TRUE(HasFlag(saved, GlobalData::FLAG_ID_CLEAR));
    EXPECT_TRUE(HasFlag(saved, GlobalData::FLAG_ID_SCRIPT_SP_002)) << "the last card's story has played";
    for (F card : kSecondNightSteps) {
        EXPECT_TRUE(HasFlag(saved, card)) << "card flag " << card << " is saved";
    }
}

} // namespace
