// The whole game as a player plays it: the replays of tests/playthrough (written by
// tools/playthrough.py) tap their way from a first start through both nights to the end of the last
// card's story, one with the stories shown and tapped through, one with them skipped; after each
// step of a night's path (the answer pages' steps, marked "# step N" and "# night 2 step N") and
// each story (marked "# story N") its flag must be set.
#include "game/PlayScene.h"
#include "game/rooms/QuizData.h"

#include "engine/InputScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>

namespace {

using F = FLAG_ID;

// The first night's path, one flag a step, as the answer pages count them.
const F kFirstNightSteps[] = {
    FLAG_ID_BG028_ITEM_DOWN,       // the egg
    FLAG_ID_BG028_ITEM_CENTER,     // the first mask
    FLAG_ID_BG028_ITEM_UP,         // the second mask
    FLAG_ID_BG023_SET_ITEM1,       // ball 1 on the altar
    FLAG_ID_BG029_ITEM_DOWN,       // the pick
    FLAG_ID_BG052_CLEAR,           // the letter lock
    FLAG_ID_BG023_SET_ITEM2,       // ball 2 on the altar
    FLAG_ID_BG029_ITEM_UP,         // the gun
    FLAG_ID_BG032_ITEM_LEFT_DOWN,  // the salt
    FLAG_ID_BG029_ITEM_CENTER,     // the sauce
    FLAG_ID_BG023_SET_ITEM3,       // ball 3 on the altar
    FLAG_ID_BG029_ITEM_RIGHT_UP,   // the flour
    FLAG_ID_BG032_ITEM_RIGHT_UP,   // the cork of lock 65
    FLAG_ID_BG032_ITEM_LEFT_UP,    // the cork of lock 64
    FLAG_ID_BG032_ITEM_RIGHT_DOWN, // the cork of lock 67
    FLAG_ID_BG063_CLEAR,           // the way out
};
constexpr int FIRST_NIGHT_STEP_COUNT = static_cast<int>(std::size(kFirstNightSteps));

// The second night's path: a card a step, the eleventh last.
const F kSecondNightSteps[] = {
    FLAG_ID_BG028_ITEM_DOWN2,     // the card of lock 70
    FLAG_ID_BG028_ITEM_UP2,       // the card of lock 68
    FLAG_ID_BG029_ITEM_DOWN2,     // the card of lock 74
    FLAG_ID_BG028_ITEM_CENTER2,   // the card of lock 69
    FLAG_ID_BG051_ITEM,           // the card of the cup game
    FLAG_ID_BG029_ITEM_LEFT_UP2,  // the card of lock 71
    FLAG_ID_BG029_ITEM_CENTER2,   // the card of lock 73
    FLAG_ID_BG029_ITEM_RIGHT_UP2, // the card of lock 72
    FLAG_ID_BG032_ITEM_RIGHT_UP2, // the card of lock 75
    FLAG_ID_BG042_ITEM,           // the card of the gallery
    FLAG_ID_BG009_ITEM,           // the last card, at the okonomiyaki stall
};
constexpr int CARD_COUNT = 11;
static_assert(std::size(kSecondNightSteps) == CARD_COUNT);

// Both paths in one list: the second night's step N is step FIRST_NIGHT_STEP_COUNT + N.
F Step(int step) {
    return step < FIRST_NIGHT_STEP_COUNT ? kFirstNightSteps[step] : kSecondNightSteps[step - FIRST_NIGHT_STEP_COUNT];
}
constexpr int STEP_COUNT = FIRST_NIGHT_STEP_COUNT + CARD_COUNT;

// The flag a story sets when it has played (or been skipped).
F StoryFlag(int story) {
    static const F kFlags[] = {FLAG_ID_SCRIPT_001, FLAG_ID_SCRIPT_002, FLAG_ID_SCRIPT_003,
                               FLAG_ID_SCRIPT_004, FLAG_ID_SCRIPT_005, FLAG_ID_SCRIPT_006,
                               FLAG_ID_CLEAR,      FLAG_ID_SCRIPT_SP_001, FLAG_ID_SCRIPT_SP_002};
    return kFlags[story - 1];
}
constexpr int STORY_COUNT = 9;

// A mark of the replay: a step of the path (`step` from 0) or a story (`story` from 1) that must be
// done by the first event after the mark (or by the end, for a mark after the last event).
struct Mark {
    int step = -1;
    int story = 0;
    F Flag() const { return story > 0 ? StoryFlag(story) : Step(step); }
    std::string Name() const { return story > 0 ? "story " + std::to_string(story) : "step " + std::to_string(step); }
};

struct Playthrough {
    std::vector<kel::InputCommand> commands;
    std::multimap<std::uint64_t, Mark> checks;
    std::uint64_t lastFrame = 0;
};

::testing::AssertionResult ReadPlaythrough(const std::string& name, Playthrough& out) {
    const std::string path = std::string(LANTERN_SOURCE_DIR) + "/tests/playthrough/" + name;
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
    std::vector<Mark> pending;
    std::size_t next = 0;
    for (std::string line; std::getline(lines, line);) {
        int number = -1;
        if (std::sscanf(line.c_str(), "# night 2 step %d", &number) == 1) {
            pending.push_back({FIRST_NIGHT_STEP_COUNT + number, 0});
        } else if (std::sscanf(line.c_str(), "# step %d", &number) == 1) {
            pending.push_back({number, 0});
        } else if (std::sscanf(line.c_str(), "# story %d", &number) == 1) {
            pending.push_back({-1, number});
        } else if (isEvent(line)) {
            for (const Mark& done : pending) {
                out.checks.emplace(out.commands[next].frame, done);
            }
            pending.clear();
            out.lastFrame = std::max(out.lastFrame, out.commands[next].frame + 1);
            ++next;
        }
    }
    out.lastFrame += 1;
    for (const Mark& done : pending) {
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

    // Plays the replay from a first start (no save file), as the `lantern` program runs it
    // headless, checking each mark's flag on its frame, then the final save.
    void PlayWholeGame(const std::string& name, const std::vector<int>& storiesMarked) {
        Playthrough play;
        ASSERT_TRUE(ReadPlaythrough(name, play));
        std::vector<int> steps, stories;
        for (const auto& [frame, mark] : play.checks) {
            (mark.story > 0 ? stories : steps).push_back(mark.story > 0 ? mark.story : mark.step);
        }
        std::vector<int> everyStep(STEP_COUNT);
        std::iota(everyStep.begin(), everyStep.end(), 0);
        ASSERT_EQ(steps, everyStep) << "the replay marks every step once, in the order of the path";
        ASSERT_EQ(stories, storiesMarked) << "the stories the replay taps through, in the order they play";

        runner = std::make_unique<kel::HeadlessRunner>(test::GameAssets(), data.Path());
        runner->Platform().SetSystemLanguage("en");
        runner->SetFrameTime(1.0f / 60.0f);
        kel::Engine& engine = runner->GetEngine();
        engine.Scenes().LoadSceneAsync("MainScene");
        kel::InputPlayer player(play.commands);
        auto check = play.checks.begin();
        while (engine.FrameCount() <= play.lastFrame) {
            for (; check != play.checks.end() && check->first <= engine.FrameCount(); ++check) {
                ASSERT_TRUE(GlobalData::IsFlag(check->second.Flag()))
                    << check->second.Name() << " is not done at frame " << engine.FrameCount() << ", " << Where();
            }
            player.BeforeFrame(engine);
            engine.RunFrame();
        }
        const SaveData saved = SavedRecord();
        for (int story = 1; story <= STORY_COUNT; ++story) {
            EXPECT_TRUE(HasFlag(saved, StoryFlag(story))) << "story " << story << " has played or been skipped";
        }
        for (F card : kSecondNightSteps) {
            EXPECT_TRUE(HasFlag(saved, card)) << "card flag " << card << " is saved";
        }
    }
};

TEST(PlaythroughReplays, AreWhatThePathGives) {
    const std::string command = "python3 " + std::string(LANTERN_SOURCE_DIR) + "/tools/playthrough.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// A new player: the stories are shown, and each is tapped through as it plays.
TEST_F(PlaythroughTest, TheWholeGameWithItsStoriesIsPlayedFromANewGameToTheLastStoryWithTapsAlone) {
    PlayWholeGame("whole-game.replay", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_FALSE(SavedRecord().scriptSkip) << "the stories stayed on";
}

// A player who turns the stories off in the menu first.
TEST_F(PlaythroughTest, TheWholeGameWithTheStoriesSkippedIsPlayedToTheEnd) {
    PlayWholeGame("stories-skipped.replay", {});
    EXPECT_TRUE(SavedRecord().scriptSkip);
}

} // namespace
