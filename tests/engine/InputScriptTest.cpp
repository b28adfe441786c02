/*
 * Checks the text format for scripted input from both ends: ParseInputScript turns lines into
 * commands, FormatInputScript and InputRecorder write such lines, and InputPlayer feeds commands
 * to an engine. A player acts on the engine's current frame, so the tests that play a script call
 * BeforeFrame and then run exactly one frame, again and again. What the scene received is gathered
 * in g_events, which EventTrace fills and each test that uses it clears first. The strongest check
 * is a round trip in which a recorded session, parsed and replayed, has to give both the same
 * events and the same recording.
 */
#include "engine/Engine.h"
#include "engine/InputScript.h"
#include "engine/PointerEvent.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace {

TEST(InputScript, ParsesEveryEventKindAndSkipsComments) {
    // The text mixes in what a hand-written file may hold: a comment, a blank line, leading
    // spaces, a carriage return before the newline, and lines whose frames are not in ascending
    // order. Commands keep the order of the lines, so the seed for frame 0 is found at index 9.
    std::vector<kel::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(kel::ParseInputScript("# a session\n\n3 tap 10 20.5\n  7 tap Canvas/Start\n12 drag 1 2 3 4 5\r\n"
                                      "0 dt 0.0166666675\n20 down 5 6\n21 move 7.25 8 3\n22 up 9 10 -2\n30 dt 0.05\n40 end\n"
                                      "0 seed 4294967295\n41 key Escape\n42 key 3\n",
                                      commands, error))
        << error;
    ASSERT_EQ(commands.size(), 12u);
    EXPECT_EQ(commands[0].kind, kel::InputCommand::Kind::TapAt);
    EXPECT_EQ(commands[0].frame, 3u);
    EXPECT_EQ(commands[0].from, (kel::Vec2{10.0f, 20.5f}));
    EXPECT_EQ(commands[1].kind, kel::InputCommand::Kind::TapNode);
    EXPECT_EQ(commands[1].path, "Canvas/Start");
    EXPECT_EQ(commands[2].kind, kel::InputCommand::Kind::Drag);
    EXPECT_EQ(commands[2].to, (kel::Vec2{3.0f, 4.0f}));
    EXPECT_EQ(commands[2].frames, 5);
    EXPECT_EQ(commands[4].kind, kel::InputCommand::Kind::Down);
    EXPECT_EQ(commands[4].pointer, kel::kMouseLeft);
    EXPECT_EQ(commands[5].kind, kel::InputCommand::Kind::Move);
    EXPECT_EQ(commands[5].from, (kel::Vec2{7.25f, 8.0f}));
    EXPECT_EQ(commands[5].pointer, 3) << "finger 3";
    EXPECT_EQ(commands[6].kind, kel::InputCommand::Kind::Up);
    EXPECT_EQ(commands[6].pointer, kel::kMouseRight);
    EXPECT_EQ(commands[8].kind, kel::InputCommand::Kind::End);
    EXPECT_EQ(commands[9].kind, kel::InputCommand::Kind::Seed);
    // The largest value 32 bits can hold, which a signed or floating-point parse would distort.
    EXPECT_EQ(commands[9].seed, 4294967295u);
    EXPECT_EQ(commands[10].kind, kel::InputCommand::Kind::KeyPress);
    EXPECT_EQ(commands[10].key, kel::KeyCode::Escape);
    EXPECT_EQ(commands[11].key, kel::KeyCode::Digit3);

    std::vector<kel::InputCommand> again;
    // Whole commands are compared here, so a field that the formatter drops or rounds shows up
    // even if no check above looks at it.
    ASSERT_TRUE(kel::ParseInputScript(kel::FormatInputScript(commands), again, error));
    EXPECT_EQ(again, commands) << "numbers are written so that they read back exactly";

    // The dt lines stand at frames 0 and 30, so frame 29 still has the first value. FrameTime
    // gives an empty optional when no dt line applies.
    const kel::InputPlayer player(commands);
    EXPECT_FLOAT_EQ(*player.FrameTime(29), 0.0166666675f);
    EXPECT_FLOAT_EQ(*player.FrameTime(30), 0.05f) << "a dt line holds from its frame on";
    EXPECT_FLOAT_EQ(*player.FrameTime(1000), 0.05f);
    EXPECT_FALSE(kel::InputPlayer({}).FrameTime(0)) << "without dt lines the run keeps its own frame time";
}

// A file of drags that would expand to millions of steps: the line where it passes the limit.
std::string DragBomb() {
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += "0 drag 0 0 540 960 3600\n";
    }
    return text;
}

TEST(InputScript, RejectsBadLinesWithTheirNumber) {
    // Line numbers count comment lines too, as the second case shows. The frame limit looks at
    // where an event ends: a drag from 996400 over 3600 frames would end on 1000000 and is
    // refused, although the message names its first frame. A relative frame is resolved before the
    // check, so +1 after 999999 is refused as 1000000.
    const std::pair<std::string, std::string> cases[] = {
        {"tap 1 2", "line 1: expected FRAME tap ... or FRAME drag ..."},
        {"# ok\n-1 tap 1 2", "line 2: expected FRAME tap ... or FRAME drag ..."},
        {"1 tap x 2", "line 1: tap X Y needs two numbers"},
        {"1 drag 1 2 3 4 0", "line 1: drag X1 Y1 X2 Y2 N needs four numbers and a frame count from 1 to 3600"},
        {"1 swipe 1 2", "line 1: unknown event \"swipe\" or wrong number of values"},
        {"1 tap 1 nan", "line 1: tap X Y needs two numbers"},
        {"1 move 1 2 x", "line 1: move X Y [POINTER] needs two numbers and a pointer from -3 to 255"},
        {"1 down 1 2 -4", "line 1: down X Y [POINTER] needs two numbers and a pointer from -3 to 255"},
        {"1 dt 1.5", "line 1: dt SECONDS needs a number from 0 to 1"},
        {"1 end 2", "line 1: unknown event \"end\" or wrong number of values"},
        {"1 seed 4294967296", "line 1: seed N needs a whole number from 0 to 4294967295"},
        {"1 seed -1", "line 1: seed N needs a whole number from 0 to 4294967295"},
        {"1 seed 1.5", "line 1: seed N needs a whole number from 0 to 4294967295"},
        {"1 key Esc", "line 1: key NAME needs a key: Escape, Enter, Space, Tab, ShiftTab, Left, Right, Up, Down, 1 to 4, M or F11"},
        {"1 key", "line 1: unknown event \"key\" or wrong number of values"},
        {"+ tap 1 2", "line 1: expected FRAME tap ... or FRAME drag ..."},
        // The limits that keep a replay's memory and time bounded.
        {"1 drag 1 2 3 4 3601", "line 1: drag X1 Y1 X2 Y2 N needs four numbers and a frame count from 1 to 3600"},
        {"999999999999 tap 1 2", "line 1: frame 999999999999 is past the last frame a replay may reach (1000000)"},
        {"999999 tap 1 2\n+1 tap 1 2", "line 2: frame 1000000 is past the last frame a replay may reach (1000000)"},
        {"996400 drag 1 2 3 4 3600", "line 1: frame 996400 is past the last frame a replay may reach (1000000)"},
        {DragBomb(), "line 56: the replay has more than 200000 events by here"},
    };
    for (const auto& [text, message] : cases) {
        // Fresh for every case, so that neither commands nor a message left from the case before
        // can satisfy the checks.
        std::vector<kel::InputCommand> commands;
        std::string error;
        EXPECT_FALSE(kel::ParseInputScript(text, commands, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
}

// A seed line restarts the platform's draws on its frame, so that a replay draws what its recording
// drew however the draws went before.
TEST(InputScript, ASeedLineRestartsThePlatformsDrawsOnItsFrame) {
    test::TempFolder assets;
    test::TempFolder data;
    // Eight draws from about a million values make an accidental match between two different
    // sequences practically impossible.
    const auto draws = [](kel::Platform& platform) {
        std::vector<int> values;
        for (int i = 0; i < 8; ++i) {
            values.push_back(platform.RandomInt(0, 1000000));
        }
        return values;
    };
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Platform& platform = runner.Platform();
    std::vector<kel::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(kel::ParseInputScript("2 seed 7\n4 seed 8\n6 seed 7\n", commands, error)) << error;
    kel::InputPlayer player(commands);
    std::vector<std::vector<int>> byFrame;
    for (int frame = 0; frame < 7; ++frame) {
        // The seed line has to take effect before this frame's draws, so BeforeFrame comes first.
        // RunFrames(1) then moves the engine on, which keeps its frame in step with the loop's
        // index; running more frames would skip seed lines.
        player.BeforeFrame(runner.GetEngine());
        byFrame.push_back(draws(platform));
        runner.RunFrames(1);
    }
    EXPECT_EQ(byFrame[6], byFrame[2]) << "seed 7 again draws as seed 7 did";
    EXPECT_NE(byFrame[4], byFrame[2]) << "another seed draws otherwise";
    EXPECT_NE(byFrame[3], byFrame[2]) << "between seed lines the draws go on";
}

// The recorder can tell a tap from a longer press only at the release, so a press may have to be
// rewritten afterwards. The calls below take it through one case of each kind, with the frame
// number passed by the caller.
TEST(InputScript, ARecorderWritesAQuickClickAsATapAndKeepsEverythingElseAsItCame) {
    kel::InputRecorder recorder;
    recorder.OnSeed(0, 99);
    recorder.OnFrameTime(0, 0.02f);
    recorder.OnPress(5, kel::kMouseLeft, {10.0f, 20.0f});
    // The frame time changes between the press and the release of the click. The tap still takes
    // the press's place, ahead of this dt line, and the unchanged 0.03 on frame 6 writes no line
    // of its own.
    recorder.OnFrameTime(5, 0.03f);
    recorder.OnRelease(6, kel::kMouseLeft, {10.0f, 20.0f});
    recorder.OnFrameTime(6, 0.03f);
    recorder.OnPress(8, 2, {1.0f, 2.0f}); // a finger: never a tap
    recorder.OnRelease(9, 2, {1.0f, 2.0f});
    recorder.OnPress(10, kel::kMouseLeft, {5.0f, 5.0f}); // held two frames
    // Two frames after the press, so a tap line, which stands for a release on the next frame,
    // would shorten it.
    recorder.OnRelease(12, kel::kMouseLeft, {5.0f, 5.0f});
    recorder.OnPress(14, kel::kMouseLeft, {7.0f, 7.0f});
    recorder.OnKey(14, kel::KeyCode::Enter); // a key between press and release: the click stays in order
    recorder.OnRelease(15, kel::kMouseLeft, {7.0f, 7.0f});
    recorder.OnEnd(20);
    // The first line lists the syntax as a comment, which the parser skips, so a recording can be
    // replayed without editing. The left button is left out of down and up lines, while finger 2
    // is written as the last number.
    EXPECT_EQ(recorder.Text(), "# FRAME tap X Y | tap NODE/PATH | drag X1 Y1 X2 Y2 N | down/move/up X Y [POINTER] | key NAME | "
                               "dt SECONDS | seed N | end\n"
                               "0 seed 99\n0 dt 0.02\n5 tap 10 20\n5 dt 0.03\n8 down 1 2 2\n9 up 1 2 2\n10 down 5 5\n12 up 5 5\n"
                               "14 down 7 7\n14 key Enter\n15 up 7 7\n20 end\n");
}

// Global because the scene loader creates the EventTrace components from their type name, which
// leaves a test no way to hand them a list.
std::vector<std::string> g_events;

// Writes down every pointer event that reaches its node, with the frame it came on. Scenes name it
// in their JSON, which works through the registration at the end of the file.
class EventTrace : public kel::Component, public kel::PointerReceiver {
public:
    // Subscribes to all kinds of pointer event; the overrides below record those the tests
    // compare.
    EventTrace() : PointerReceiver(kel::kAllPointerEvents) {}
    void OnPointerDown(kel::PointerEvent& e) override { Log("down", e); }
    void OnPointerUp(kel::PointerEvent& e) override { Log("up", e); }
    void OnPointerClick(kel::PointerEvent& e) override { Log("click", e); }
    void OnDrag(kel::PointerEvent& e) override { Log("drag", e); }
    static void Reflect(kel::TypeBuilder&) {}

private:
    // An entry reads like "9 down 170,680": frame, kind and canvas position. The fraction is cut
    // off, so tiny differences from converting between screen and canvas rarely matter. The frame
    // has to stay first, as the last test cuts it off at the first space.
    static void Log(const char* what, const kel::PointerEvent& e) {
        const auto& engine = kel::Engine::Get();
        const kel::Vec2 canvas = kel::ScreenToCanvas(engine, e.position);
        g_events.push_back(std::to_string(engine.FrameCount()) + " " + what + " " +
                           std::to_string(static_cast<int>(canvas.x)) + "," + std::to_string(static_cast<int>(canvas.y)));
    }
};

// Plays a session into a recording engine, then replays the recording into a fresh one: both see
// the same events on the same frames, a curved drag included.
TEST(InputScript, RecordThenReplayGivesTheSameEvents) {
    test::TempFolder assets;
    assets.Write("scenes/Pad.json", R"({"nodes": [{"name": "Pad", "size": [540, 960],
        "components": [{"type": "UiImage"}, {"type": "EventTrace"}],
        "children": [{"name": "Knob", "position": [-100, 200], "size": [20, 20]}]}]})");
    // Runs one session from a clean start: a new data folder, an empty event list, a new engine
    // and a new recorder. Only the scene folder is shared. The events are returned as a copy,
    // because the second session clears the global list.
    const auto session = [&](auto&& feed) {
        test::TempFolder data;
        g_events.clear();
        kel::HeadlessRunner runner(assets.Path(), data.Path());
        runner.LoadScene("Pad");
        kel::InputRecorder recorder;
        auto& engine = runner.GetEngine();
        engine.GetInput().SetObserver([&](kel::Input::PointerChange change, int id, kel::Vec2 screen) {
            // The observer reports screen pixels but scripts hold canvas coordinates, so the
            // position is converted before it is recorded.
            const kel::Vec2 canvas = kel::ScreenToCanvas(engine, screen);
            if (change == kel::Input::PointerChange::Press) {
                recorder.OnPress(engine.FrameCount(), id, canvas);
            } else if (change == kel::Input::PointerChange::Move) {
                recorder.OnMove(engine.FrameCount(), id, canvas);
            } else {
                // Reached for any change that is neither a press nor a move, which the recorder
                // takes as the release.
                recorder.OnRelease(engine.FrameCount(), id, canvas);
            }
        });
        feed(runner);
        return std::make_pair(g_events, recorder.Text());
    };

    const auto [played, recording] = session([](kel::HeadlessRunner& runner) {
        runner.RunFrames(3);
        runner.TapAt({100.0f, 200.0f});
        runner.Tap("Pad/Knob");
        runner.RunFrames(2);
        runner.Drag({300.0f, 300.0f}, {340.0f, 260.0f}, 4);
        runner.Press({100.0f, 100.0f});
        // Three sides of a square with a frame before each move, so each position falls on a frame
        // of its own. A recording that kept only the start and the end of a drag would turn this
        // path into nothing.
        for (const kel::Vec2 at : {kel::Vec2{140.0f, 100.0f}, kel::Vec2{140.0f, 140.0f}, kel::Vec2{100.0f, 140.0f}}) {
            runner.RunFrames(1);
            runner.Move(at);
        }
        runner.Release({100.0f, 140.0f});
        runner.RunFrames(2);
    });
    ASSERT_FALSE(played.empty());

    std::vector<kel::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(kel::ParseInputScript(recording, commands, error)) << error;
    // 2 taps, 1 + 4 + 1 lines for the drag of four steps and 1 + 3 + 1 for the square make 13. No
    // seed, frame time or end is recorded here, as the observer passes on pointers only.
    EXPECT_EQ(commands.size(), 13u) << "two taps, then each drag as its press, every move and its release";
    const auto [replayed, recordedAgain] = session([&](kel::HeadlessRunner& runner) {
        kel::InputPlayer player(commands);
        while (!player.Finished()) {
            player.BeforeFrame(runner.GetEngine());
            runner.RunFrames(1);
        }
    });
    EXPECT_EQ(replayed, played);
    // The replay is itself recorded. Equal text shows that parsing and playing lose nothing, so a
    // recording of a recording does not drift.
    EXPECT_EQ(recordedAgain, recording);
}

// A written replay may count a line's frame from the line before; a tap on a node that is not shown
// presses nowhere, so it cannot reach whatever lies under that node's place.
TEST(InputScript, FramesCountFromTheLineBeforeAndHiddenNodesAreNotTapped) {
    std::vector<kel::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(kel::ParseInputScript("3 tap Pad/Hidden\n+2 tap Pad/Collapsed\n# a comment between\n+4 tap Pad/Knob\n+4 end\n",
                                      commands, error))
        << error;
    ASSERT_EQ(commands.size(), 4u);
    // 3 + 2 + 4 = 9, then 9 + 4 = 13. The comment in between does not reset the count.
    EXPECT_EQ(commands[2].frame, 9u);
    EXPECT_EQ(commands[3].frame, 13u);

    test::TempFolder assets;
    // Pad fills the canvas and logs whatever lands on it, and both unseen nodes lie at its centre.
    // A tap sent to their place regardless would therefore be logged on frame 3 or 5. Knob has no
    // receiver of its own, so its tap is logged by Pad.
    assets.Write("scenes/Pad.json", R"({"nodes": [{"name": "Pad", "size": [540, 960],
        "components": [{"type": "UiImage"}, {"type": "EventTrace"}],
        "children": [{"name": "Hidden", "active": false, "position": [0, 0], "size": [40, 40]},
                     {"name": "Collapsed", "scale": [0, 0, 1], "position": [0, 0], "size": [40, 40]},
                     {"name": "Knob", "position": [-100, 200], "size": [20, 20]}]}]})");
    test::TempFolder data;
    g_events.clear();
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    runner.LoadScene("Pad");
    kel::InputPlayer player(commands);
    while (!player.Finished()) {
        player.BeforeFrame(runner.GetEngine());
        runner.RunFrames(1);
    }
    ASSERT_FALSE(g_events.empty()) << "the shown node was tapped";
    // Compares only the frame number of the first entry.
    EXPECT_EQ(g_events.front().substr(0, g_events.front().find(' ')), "9") << "nothing before the shown node's tap";
}

} // namespace

// Constructed before main starts, so the type name is known by the time a test loads a scene that
// uses it.
static const kel::ComponentRegistration<EventTrace> g_eventTrace("EventTrace");
