// A window draws a frame only when something on screen changed: a still room costs no drawing,
// while a tap, a room change, a fade and a typing story each draw.
#include "PlayScene.h"

#include "engine/InputScript.h"
#include "engine/headless/HeadlessBackend.h"

#include <gtest/gtest.h>

namespace {

struct RedrawTest : test::PlaySceneTest {
    void SetUp() override {
        Enter(test::SaveWith({FLAG_ID_SCRIPT_001}, false)); // the opening seen, stories shown
        runner->Backend().SetRenderEveryFrame(true);
        runner->Backend().SetDrawOnlyChanges(true);
        runner->RunSeconds(1.0); // the entry fade ends
    }
    // How many of the next `frames` frames were drawn.
    int DrawnFrames(int frames) {
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            runner->RunFrames(1);
            drawn += runner->Backend().LastFrameDrawn() ? 1 : 0;
        }
        return drawn;
    }
};

TEST_F(RedrawTest, AStillRoomDrawsNothingAndEveryChangeDraws) {
    EXPECT_EQ(DrawnFrames(30), 0) << "a still room";

    const kel::SceneNode* right = Node("GameMain/Right");
    ASSERT_NE(right, nullptr);
    runner->Press(kel::NodeCanvasPosition(*right));
    EXPECT_EQ(DrawnFrames(1), 1) << "a press shows on the button";
    runner->Release(kel::NodeCanvasPosition(*right));
    EXPECT_GT(DrawnFrames(2), 0) << "the tap turns the view";
    runner->RunSeconds(1.0);
    EXPECT_EQ(DrawnFrames(10), 0) << "the next room, still";

    Scene()->StartWhiteOut(0.5f);
    EXPECT_GE(DrawnFrames(5), 4) << "a fade draws every frame";
    runner->RunSeconds(1.0);
    EXPECT_EQ(DrawnFrames(5), 0);

    Scene()->StartScript(2);
    EXPECT_GE(DrawnFrames(20), 15) << "a story types its text";
}

} // namespace
