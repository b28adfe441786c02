// The memo pad in the play scene: the brush, lines and the hint picture as tables, strokes from the
// pointer, the undo ring, clearing, capturing, pages and the translucent look.
#include "game/PlayScene.h"
#include "memo/Memo.h"

#include "engine/InputScript.h"
#include "engine/Texture.h"
#include "engine/UiButton.h"
#include "engine/UiImage.h"
#include "engine/UiText.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using Pixel = std::pair<int, int>;

// Each test gets the play scene with the memo panel open. Drawing is checked by comparing sets of
// pixels that differ from a blank page, so a test can state exactly which pixels a stroke may
// touch.
struct MemoPad : test::PlaySceneTest {
    void SetUp() override {
        Enter(test::SaveWith({FLAG_ID_SCRIPT_001}));
        memo = Component<Memo>("MemoPad");
        ASSERT_NE(memo, nullptr);
        // This is a copy, taken before anything is drawn, so later strokes can't alter the
        // reference. The tests draw on other pages than 9.
        blank = memo->GetBuffer(9);
        Scene()->MemoButtonClick();
        runner->RunFrames(6); // the panel is open
    }
    // The buffer is looked up anew on each call because OnSaveFileNo changes which page is
    // current; a reference kept across a switch would still mean the old page.
    Memo::PixelArray& Page() { return memo->GetBuffer(memo->Page()); }
    // Overwrites the pixel buffer directly, past the undo ring: UndoNum stays as it was, and an
    // undo doesn't bring back what was cleared here.
    void ClearPage() { Page() = blank; }
    // The pixels of the current page that differ from the blank page.
    std::set<Pixel> Painted() {
        std::set<Pixel> painted;
        const Memo::PixelArray& page = Page();
        for (int y = 0; y < memo->Height(); ++y) {
            for (int x = 0; x < memo->Width(); ++x) {
                // Four bytes per pixel, rows one after another from y = 0. On the 360 wide page,
                // pixel (200, 300) starts at byte (200 + 300 * 360) * 4 = 432800.
                const auto i = static_cast<std::size_t>(x + y * memo->Width()) * 4;
                if (!std::equal(page.begin() + static_cast<std::ptrdiff_t>(i), page.begin() + static_cast<std::ptrdiff_t>(i + 4),
                                blank.begin() + static_cast<std::ptrdiff_t>(i))) {
                    painted.insert({x, y});
                }
            }
        }
        return painted;
    }
    // The squares of side `w` that dots at these centres paint, clipped to the page.
    std::set<Pixel> Squares(const std::vector<Pixel>& centres, int w) {
        std::set<Pixel> pixels;
        for (const auto& [cx, cy] : centres) {
            // The square reaches one pixel further below the centre than above it when w is even:
            // w = 4 at cy = 100 covers 98 to 101.
            for (int y = cy - w / 2; y < cy - w / 2 + w; ++y) {
                for (int x = cx - w / 2; x < cx - w / 2 + w; ++x) {
                    // Clipping here mirrors what the page can hold; without it a dot near an edge
                    // would expect pixels that Painted can never report.
                    if (x >= 0 && y >= 0 && x < memo->Width() && y < memo->Height()) {
                        pixels.insert({x, y});
                    }
                }
            }
        }
        return pixels;
    }
    // A canvas position (from the bottom-left of the canvas) of page pixel (x, y).
    kel::Vec2 OnPage(int x, int y) {
        // WorldPosition counts from the middle of the 540 x 960 canvas, so adding half its size
        // moves the origin to the bottom-left corner, where pointer positions start. The page is
        // centred on its node: pixel (0, 0) lies 180 left of the centre and 240 below it, and
        // (180, 240) lies on the centre.
        const kel::Vec2 centre = Node("MemoPad/Panel/Page")->WorldPosition() + kel::Vec2{270.0f, 480.0f};
        return {centre.x - static_cast<float>(memo->Width() / 2 - x), centre.y - static_cast<float>(memo->Height() / 2 - y)};
    }
    // Press, move and release each get a frame of their own, so the memo sees every state of the
    // pointer. With equal ends this is a tap that paints one dot.
    void Stroke(Pixel from, Pixel to, int pointer = kel::kMouseLeft) {
        runner->Press(OnPage(from.first, from.second), pointer);
        runner->RunFrames(1);
        runner->Move(OnPage(to.first, to.second), pointer);
        runner->RunFrames(1);
        runner->Release(OnPage(to.first, to.second), pointer);
        runner->RunFrames(1);
    }
    // Painted looks at the buffer alone; this compares the texture with it byte for byte, and so
    // shows whether the drawing was also uploaded.
    bool ScreenShowsThePage() { return memo->DrawTexture()->Bytes() == Page(); }
    // Taps "yes" in the message window and waits until it has closed with the answer.
    void AnswerYes() {
        const std::string yes = "HostCanvas/PurposeWindow/Button2Node/Button2_0";
        // A failed ASSERT in a helper leaves only the helper, so the calling test goes on and
        // fails at its own checks.
        ASSERT_TRUE(runner->RunUntil([&] { return Shown(yes); }, 40));
        runner->RunFrames(20); // the window has opened
        runner->Tap(yes);      // once: a tap that reached the page would draw
        // Button 0 is the "yes" tapped above. The answer is awaited, since the memo acts on it in
        // a later frame and not during the tap.
        ASSERT_TRUE(runner->RunUntil([&] { return Scene()->GetWindowSelectButton() == 0; }, 60));
        runner->RunFrames(2);
    }
    // Counts the undo steps that were possible. The cap of 20 ends the loop if UndoNum should not
    // go down, so a broken ring fails a check and doesn't hang the test.
    int UndoAll() {
        int steps = 0;
        while (memo->UndoNum() > 0 && steps < 20) {
            memo->OnUndoButton();
            ++steps;
        }
        return steps;
    }

    Memo* memo = nullptr;
    Memo::PixelArray blank;
};

struct DotCase {
    int pen;
    Pixel centre;
    Pixel first; // the painted square's lowest corner and its size
    Pixel size;
};

TEST_F(MemoPad, ABrushDotIsASquareOfThePenClippedToThePage) {
    // For the clipped cases the size is what remains inside: pen 2 at x = -5 covers -13 to 2, of
    // which columns 0 to 2 are left, and at 359 it covers 351 to 366, of which 351 to 359 are
    // left.
    const DotCase cases[] = {
        {0, {100, 100}, {98, 98}, {4, 4}},  // w = 4 covers cx - 2 to cx + 1
        {1, {50, 60}, {46, 56}, {8, 8}},
        {2, {200, 300}, {192, 292}, {16, 16}},
        {2, {0, 0}, {0, 0}, {8, 8}},         // at the corner: only the part inside
        {2, {-5, 10}, {0, 2}, {3, 16}},      // at a negative position
        {2, {359, 479}, {351, 471}, {9, 9}}, // at the far edges
        {2, {-20, 10}, {0, 0}, {0, 0}},      // wholly outside: nothing
    };
    // The colour must differ from the blank page, or Painted would miss the dots.
    memo->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
    for (const DotCase& c : cases) {
        ClearPage();
        memo->SetPen(c.pen);
        memo->SetColorDot(c.centre.first, c.centre.second);
        std::set<Pixel> expected;
        for (int y = c.first.second; y < c.first.second + c.size.second; ++y) {
            for (int x = c.first.first; x < c.first.first + c.size.first; ++x) {
                expected.insert({x, y});
            }
        }
        EXPECT_EQ(Painted(), expected) << "pen " << c.pen << " at " << c.centre.first << ", " << c.centre.second;
    }
    // Pen 2 is still set from the last case, and its dot covers its own centre. The colour is
    // stored as bytes in the order red, green, blue, alpha: 0.2 * 255 = 51, 0.4 * 255 = 102, 0.6 *
    // 255 = 153.
    const auto i = static_cast<std::size_t>(200 + 300 * memo->Width()) * 4;
    ClearPage();
    memo->SetColorDot(200, 300);
    EXPECT_EQ((std::vector<int>{Page()[i], Page()[i + 1], Page()[i + 2], Page()[i + 3]}), (std::vector<int>{51, 102, 153, 255}));
}

// The dots are centres, not pixels; Squares widens them to the pen's side before the comparison.
struct LineCase {
    Pixel start;
    Pixel end;
    std::vector<Pixel> dots;
};

TEST_F(MemoPad, ALinePaintsItsStepsFromTheEndWithTheSmallerCoordinate) {
    // The longer axis gives the number of steps, and the other coordinate follows by integer
    // division. From (30, 30) to (28, 35), step 1 has x = 30 + (-2 * 1) / 5 = 30 and step 3 has x
    // = 30 + (-6) / 5 = 29; rounding down would already give 29 at step 1. The starting end itself
    // gets no dot, so a line of no length paints nothing.
    const LineCase cases[] = {
        {{10, 10}, {13, 13}, {{11, 11}, {12, 12}, {13, 13}}},                     // (3, 3): steps in x
        {{13, 13}, {10, 10}, {{11, 11}, {12, 12}, {13, 13}}},                     // backwards: the new point stays bare
        {{20, 20}, {22, 25}, {{20, 21}, {20, 22}, {21, 23}, {21, 24}, {22, 25}}}, // (2, 5): five steps in y
        {{30, 30}, {28, 35}, {{30, 31}, {30, 32}, {29, 33}, {29, 34}, {28, 35}}}, // the division truncates toward zero
        {{40, 50}, {45, 48}, {{41, 50}, {42, 50}, {43, 49}, {44, 49}, {45, 48}}},
        {{60, 60}, {60, 60}, {}},
    };
    // Pen 0 has side 4, which has to match the width passed to Squares below.
    memo->SetPen(0);
    for (const LineCase& c : cases) {
        ClearPage();
        memo->SetColorLine(c.start.first, c.start.second, c.end.first, c.end.second);
        EXPECT_EQ(Painted(), Squares(c.dots, 4)) << c.start.first << "," << c.start.second << " to " << c.end.first << ","
                                                 << c.end.second;
    }
}

TEST_F(MemoPad, TheHintBrushUncoversTheHintWhereItIsOpaqueAndPaintsElsewhere) {
    std::string error;
    const auto hint = kel::DecodePicture(test::ReadFileBytes(test::GameAssets() / "art/memo/hint.png"), 4096, error);
    ASSERT_NE(hint, nullptr) << error;
    // With equal widths, the same x and y lead to the same byte offset in the hint and in the
    // page.
    ASSERT_EQ(hint->Width(), memo->Width());
    Pixel opaque{-1, -1};
    // Takes the first hint pixel that isn't fully transparent, column by column, so the test needs
    // no fixed position in the artwork. If there is none, opaque.first stays at -1 and the check
    // after the loop fails.
    for (int x = 0; x < hint->Width() && opaque.first < 0; ++x) {
        for (int y = 0; y < hint->Height(); ++y) {
            if (hint->GetPixel(x, y).a > 0.0f) {
                opaque = {x, y};
                break;
            }
        }
    }
    ASSERT_GE(opaque.first, 0);
    memo->SetColor({0.0f, 0.0f, 1.0f, 1.0f});
    memo->SetPen(0);
    memo->SetHintColorDot(opaque.first, opaque.second);
    // Reads through Page() on each call, so the same lambda serves after ClearPage and after
    // further strokes.
    const auto at = [&](Pixel p) {
        const auto i = static_cast<std::size_t>(p.first + p.second * memo->Width()) * 4;
        return std::vector<int>{Page()[i], Page()[i + 1], Page()[i + 2], Page()[i + 3]};
    };
    const auto hintAt = [&](Pixel p) {
        const auto i = static_cast<std::size_t>(p.first + p.second * hint->Width()) * 4;
        return std::vector<int>{hint->Bytes()[i], hint->Bytes()[i + 1], hint->Bytes()[i + 2], hint->Bytes()[i + 3]};
    };
    EXPECT_EQ(at(opaque), hintAt(opaque));
    memo->SetHintColorDot(5, 5); // the hint is transparent in its corner
    EXPECT_EQ(at({5, 5}), (std::vector<int>{0, 0, 255, 255}));

    // From the pointer: the hint only in room 5 on the second night.
    const Pixel inside{opaque.first, opaque.second};
    // Both conditions are needed, so each of the two failing cases drops just one of them: the
    // wrong room with the flag set, then the right room without it.
    for (const auto& [clear, room, uncovered] : {std::tuple{true, 5, true}, std::tuple{true, 4, false}, std::tuple{false, 5, false}}) {
        ClearPage();
        GlobalData::SetSaveData(test::SaveWith(clear ? std::initializer_list<int>{FLAG_ID_CLEAR} : std::initializer_list<int>{}));
        // The save data is replaced before MemoStart, so that the memo starts with the flag of
        // this case already in place.
        memo->MemoStart(room);
        Stroke(inside, inside);
        // Where the hint isn't uncovered, the stroke leaves the blue brush colour, which has to
        // differ from the hint's pixel for this comparison to tell the cases apart.
        EXPECT_EQ(at(inside) == hintAt(inside), uncovered) << "room " << room << (clear ? ", second night" : ", first night");
    }
}

TEST_F(MemoPad, AStrokeFollowsItsPointerAndASecondPointerIsIgnored) {
    memo->SetPen(0);
    runner->Press(OnPage(50, 50));
    runner->RunFrames(1);
    EXPECT_TRUE(memo->IsStroking());
    EXPECT_EQ(Painted(), Squares({{50, 50}}, 4));
    EXPECT_TRUE(ScreenShowsThePage());
    runner->RunFrames(3);
    EXPECT_EQ(Painted(), Squares({{50, 50}}, 4)) << "a pointer held still paints nothing more";

    runner->Press(OnPage(200, 200), 0); // a finger while the mouse draws
    runner->RunFrames(1);
    runner->Move(OnPage(53, 50));
    runner->RunFrames(1);
    // The press painted the dot at 50 and the line adds 51 to 53. The finger at (200, 200) must
    // have left nothing, and it must not have bent the mouse's line towards itself.
    EXPECT_EQ(Painted(), Squares({{50, 50}, {51, 50}, {52, 50}, {53, 50}}, 4));
    EXPECT_TRUE(ScreenShowsThePage());
    runner->Release(OnPage(53, 50));
    // The finger's release comes after the mouse's, so it too must neither start a stroke nor add
    // a snapshot.
    runner->Release(OnPage(200, 200), 0);
    runner->RunFrames(2);
    EXPECT_FALSE(memo->IsStroking());
    EXPECT_EQ(memo->UndoNum(), 1) << "one stroke, one snapshot";

    runner->Press(OnPage(100, 100), kel::kMouseRight); // not the primary button: no stroke
    runner->RunFrames(1);
    runner->Release(OnPage(100, 100), kel::kMouseRight);
    runner->RunFrames(1);
    EXPECT_EQ(memo->UndoNum(), 1);
}

// A replay's drag line and the harness's drag both lift the pointer after its last move, so the
// stroke reaches the drag's end point.
TEST_F(MemoPad, ADragPaintsToItsLastPoint) {
    memo->SetPen(0);
    const kel::Vec2 from = OnPage(40, 60);
    const kel::Vec2 to = OnPage(70, 60);
    std::vector<kel::InputCommand> commands;
    std::string error;
    ASSERT_TRUE(kel::ParseInputScript("+1 drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
                                          std::to_string(to.x) + " " + std::to_string(to.y) + " 3\n",
                                      commands, error))
        << error;
    // The script counts from its own start, while the engine has already run the frames of SetUp.
    // Adding FrameCount makes the command's frame absolute.
    commands[0].frame += runner->GetEngine().FrameCount();
    kel::InputPlayer player(commands);
    while (!player.Finished()) {
        // Input has to be fed before the frame that is to see it.
        player.BeforeFrame(runner->GetEngine());
        runner->RunFrames(1);
    }
    runner->RunFrames(1);
    EXPECT_FALSE(memo->IsStroking());
    EXPECT_TRUE(Painted().count({70, 60})) << "the replayed drag's last segment is painted";

    ClearPage();
    runner->Drag(OnPage(40, 100), OnPage(70, 100), 3);
    runner->RunFrames(1);
    EXPECT_TRUE(Painted().count({70, 100})) << "the harness's drag's last segment is painted";
}

TEST_F(MemoPad, TheUndoRingKeepsNineStepsOnceFullAndEveryUndoCanBeRedone) {
    memo->SetPen(1);
    for (int stroke = 0; stroke < 3; ++stroke) {
        // The strokes start 30 pixels apart, at x = 20, 50 and 80, so every one of them changes
        // the page.
        Stroke({20 + 30 * stroke, 100}, {40 + 30 * stroke, 120});
    }
    const Memo::PixelArray three = Page();
    EXPECT_EQ(UndoAll(), 3);
    EXPECT_EQ(Page(), blank);
    EXPECT_TRUE(ScreenShowsThePage());
    int redone = 0;
    // The memo tells whether a redo is left only through its redo button here, so the button's
    // state ends the loop; the cap of 20 guards against one that stays enabled.
    while (Component<kel::UiButton>("MemoPad/Panel/Tool8")->IsInteractable() && redone < 20) {
        memo->OnRedoButton();
        ++redone;
    }
    EXPECT_EQ(redone, 3);
    EXPECT_EQ(Page(), three);

    memo->OnUndoButton();
    // After three strokes and one undo, two steps are left, and this stroke makes them three. A
    // redo that still worked would raise the count again.
    Stroke({200, 300}, {210, 310});
    const int before = memo->UndoNum();
    memo->OnRedoButton();
    EXPECT_EQ(memo->UndoNum(), before) << "a new stroke drops what could be redone";

    ClearPage();
    // Switching pages empties the history, so the twelve strokes below start from an empty ring.
    memo->OnSaveFileNo(2);
    for (int stroke = 0; stroke < 12; ++stroke) {
        Stroke({10 + 25 * stroke, 200}, {20 + 25 * stroke, 220});
    }
    EXPECT_EQ(memo->UndoMax(), Memo::UNDO_MAX);
    EXPECT_EQ(UndoAll(), 9);
    // Twelve strokes less nine undone leaves the first three on the page.
    EXPECT_NE(Page(), blank) << "the oldest strokes are beyond the ring";
}

TEST_F(MemoPad, ClearingAndCapturingCanBeUndone) {
    Stroke({100, 100}, {150, 150});
    const Memo::PixelArray drawn = Page();
    // Clearing asks first: nothing happens to the page until the message window is answered.
    memo->OnButtonPush(2);
    AnswerYes();
    EXPECT_EQ(Page(), blank);
    memo->OnUndoButton();
    EXPECT_EQ(Page(), drawn);

    memo->OnButtonPush(5);
    AnswerYes();
    // The capture isn't finished in the frame of the answer, so a few more frames run before the
    // page is read.
    runner->RunFrames(3);
    EXPECT_NE(Page(), drawn) << "the room view was copied in";
    EXPECT_TRUE(ScreenShowsThePage());
    // Bytes in one row, 360 * 4 = 1440. Rows run from the bottom, so the first 40 of them are the
    // strip under the captured rectangle.
    const auto row = static_cast<std::size_t>(memo->Width()) * 4;
    EXPECT_TRUE(std::equal(Page().begin(), Page().begin() + static_cast<std::ptrdiff_t>(row * 40), drawn.begin()))
        << "the rows under the captured rectangle keep their content";
    memo->OnUndoButton();
    EXPECT_EQ(Page(), drawn);
}

TEST_F(MemoPad, SwitchingPagesDropsTheUndoHistoryAndClosingSavesThePages) {
    Stroke({100, 100}, {150, 150});
    memo->OnButtonPush(6);
    EXPECT_TRUE(Shown("MemoPad/Panel/PageSelect"));
    memo->OnSaveFileNo(4);
    EXPECT_FALSE(Shown("MemoPad/Panel/PageSelect"));
    EXPECT_EQ(memo->Page(), 4);
    EXPECT_EQ(memo->UndoNum(), 0);
    // The button of the current page is disabled, so a page can't be chosen a second time.
    EXPECT_FALSE(Component<kel::UiButton>("MemoPad/Panel/PageSelect/Page4")->IsInteractable());
    EXPECT_TRUE(Component<kel::UiButton>("MemoPad/Panel/PageSelect/Page0")->IsInteractable());
    EXPECT_TRUE(ScreenShowsThePage());
    // With no history an undo must change nothing; in particular it must not bring the first
    // page's stroke onto this one.
    memo->OnUndoButton();
    EXPECT_EQ(Page(), blank);

    // The page starts see-through, as its label says; the button alternates the two.
    const auto alpha = [&] { return Component<kel::UiImage>("MemoPad/Panel/Page")->GetColor().a; };
    const auto label = [&] { return Component<kel::UiText>("MemoPad/Panel/Alpha/Label")->GetText(); };
    EXPECT_FLOAT_EQ(alpha(), 169.0f / 255.0f);
    EXPECT_EQ(label(), GlobalData::GetStringData("ST_MENU028"));
    memo->OnAlphaChange();
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(label(), GlobalData::GetStringData("ST_MENU029"));
    memo->OnAlphaChange();
    EXPECT_FLOAT_EQ(alpha(), 169.0f / 255.0f);
    EXPECT_EQ(label(), GlobalData::GetStringData("ST_MENU028"));
    EXPECT_EQ(Component<kel::UiText>("MemoPad/Panel/PageNumber")->GetText(), "5 / 10") << "the page shown is numbered";

    memo->OnButtonPush(4);
    EXPECT_TRUE(Scene()->IsMemoSaving());
    runner->RunFrames(6);
    EXPECT_FALSE(Shown("MemoPad/Panel"));
    // Saving goes on after the panel has closed, so the scene's flag is awaited first and then the
    // file jobs; only after both is the file complete enough to read.
    ASSERT_TRUE(runner->RunUntil([&] { return !Scene()->IsMemoSaving(); }, 100));
    KelFile::WaitForAllJobs();
    const auto file = test::ReadFileBytes(data.Path() / "memo0.bin");
    // The file drops alpha and keeps three bytes per pixel: 360 * 480 * 3 = 518400.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(memo->Width() * memo->Height() * 3));
    const Memo::PixelArray& first = memo->GetBuffer(0);
    // Samples every 997th pixel. Pixel p starts at p * 3 in the file but at p * 4 in the buffer.
    // Page 4 is current here, so this also shows that closing saves more than the page on view.
    for (std::size_t p = 0; p < file.size() / 3; p += 997) {
        EXPECT_EQ(file[p * 3], first[p * 4]);
        EXPECT_EQ(file[p * 3 + 2], first[p * 4 + 2]);
    }
}

} // namespace
