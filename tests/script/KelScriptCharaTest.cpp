/*
 * Loads a small scene written as JSON and checks how script characters handle faces, placement,
 * visibility, animation and fading. Three characters under one parent cover the differences: two
 * with face nodes at different depths, and one with an image that fades. Tests call the character
 * directly and then read the scene nodes or the image, running frames where time matters. Each
 * frame lasts a fixed 0.1 seconds, so the expected fade values can be worked out by hand.
 */
#include "script/KelScriptChara.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace {

// Builds the list of JSON child nodes, numbered from 1 and separated by commas. A count of 2 gives
// face1 and face2.
std::string FaceChildren(int count) {
    std::string children;
    for (int k = 1; k <= count; ++k) {
        children += (k > 1 ? "," : "") + std::string(R"({"name": "face)") + std::to_string(k) + "\"}";
    }
    return children;
}

struct CharaTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;
    std::unique_ptr<kel::HeadlessRunner> runner;
    kel::Scene* scene = nullptr;

    void SetUp() override {
        // Mio's face node lies under Body/Head and Ren's directly under Body, so the search may
        // not rely on a fixed depth.
        assets.Write("scenes/Cast.json", R"({"nodes": [{"name": "Charas", "children": [
            {"name": "Mio", "position": [12.7, -30], "components": [{"type": "KelScriptChara"}], "children": [
                {"name": "Body", "children": [{"name": "Head", "children": [{"name": "face", "children": [)" +
                     FaceChildren(7) + R"(]}]}]}]},
            {"name": "Ren", "components": [{"type": "KelScriptChara"}], "children": [
                {"name": "Body", "children": [{"name": "face", "children": [)" + FaceChildren(9) + R"(]}]}]},
            {"name": "Fox", "components": [{"type": "CeapChara", "m_image": ["Charas/Fox/Body:UiImage"]}],
             "children": [{"name": "Body", "components": [{"type": "UiImage"}]}]}]}]})");
        runner = std::make_unique<kel::HeadlessRunner>(assets.Path(), data.Path());
        runner->SetFrameTime(0.1f);
        scene = runner->GetEngine().Scenes().LoadSceneNow("Cast");
        ASSERT_NE(scene, nullptr);
        // One frame lets the components start, which is when the first face is chosen.
        runner->RunFrames(1);
    }
    kel::SceneNode& Node(const std::string& path) { return *scene->Root().FindPath(path); }
    template <class T = KelScriptChara> T& Chara(const std::string& name) { return *Node("Charas/" + name).GetComponent<T>(); }
};

TEST_F(CharaTest, FacesFromTheFirstFaceNode) {
    KelScriptChara& mio = Chara("Mio");
    // The count is one more than the number of face nodes, 8 for seven, because index 0 is counted
    // although it shows face1.
    EXPECT_EQ(mio.FaceCount(), 8u);
    EXPECT_TRUE(Node("Charas/Mio/Body/Head/face/face1").IsActiveSelf()) << "face 1 when it starts";
    EXPECT_FALSE(Node("Charas/Mio/Body/Head/face/face2").IsActiveSelf());
    mio.SetFace(3);
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(Node("Charas/Mio/Body/Head/face/face" + std::to_string(k)).IsActiveSelf(), k == 3) << k;
    }
    mio.SetFace(0);
    EXPECT_TRUE(Node("Charas/Mio/Body/Head/face/face1").IsActiveSelf());
    // A negative number hides the face without showing another.
    mio.SetFace(-1);
    EXPECT_FALSE(Node("Charas/Mio/Body/Head/face/face1").IsActiveSelf());
    EXPECT_EQ(Chara("Ren").FaceCount(), 10u);
    Chara("Ren").SetFace(9);
    EXPECT_TRUE(Node("Charas/Ren/Body/face/face9").IsActiveSelf());
}

TEST_F(CharaTest, StoredPlacementAndVisibility) {
    KelScriptChara& mio = Chara("Mio");
    EXPECT_FLOAT_EQ(mio.GetX(), 12.7f);
    mio.SetY(40.0f);
    mio.SetRot(15.0f);
    mio.SetScale(2.0f, 3.0f);
    // The fractional x from the scene file survives a change of y unrounded.
    EXPECT_EQ(Node("Charas/Mio").LocalPosition(), (kel::Vec3{12.7f, 40.0f, 0.0f}));
    EXPECT_FLOAT_EQ(Node("Charas/Mio").LocalRotation().z, 15.0f);
    EXPECT_EQ(Node("Charas/Mio").LocalScale(), (kel::Vec3{2.0f, 3.0f, 1.0f}));
    mio.SetVisible(false);
    EXPECT_FALSE(Node("Charas/Mio/Body").IsActiveSelf());
    EXPECT_TRUE(Node("Charas/Mio").IsActiveSelf()) << "the visual part hides, not the character";
    mio.MovePos(-1);
    // The last of three siblings has index 2.
    EXPECT_EQ(Node("Charas").Child(2), &Node("Charas/Mio")) << "to the front";
}

TEST_F(CharaTest, AnAnimationCountsAsPlayingForTenFramesWithoutAController) {
    KelScriptChara& ren = Chara("Ren");
    ren.SetAnim(2);
    // Nine frames are still within the count and the tenth ends it, so both sides of the limit are
    // checked.
    runner->RunFrames(9);
    EXPECT_TRUE(ren.CheckAnim(1));
    runner->RunFrames(1);
    EXPECT_FALSE(ren.CheckAnim(1));
}

TEST_F(CharaTest, AFadedCharacterFadesAndASkipEndsTheFade) {
    auto& fox = Chara<CeapChara>("Fox");
    auto& image = *Node("Charas/Fox/Body").GetComponent<kel::UiImage>();
    fox.SetAlpha(0.0f, 0.5f);
    runner->RunFrames(2);
    // Two frames make 0.2 of the 0.5 seconds, so alpha is 1 - 0.2 / 0.5 = 0.6.
    EXPECT_NEAR(image.GetAlpha(), 0.6f, 1e-4f);
    fox.TextSkip();
    EXPECT_FLOAT_EQ(image.GetAlpha(), 0.0f);
    // A duration of 0 applies the value at once, without a frame.
    fox.SetAlpha(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(image.GetAlpha(), 0.5f);
    fox.SetAlpha(1.0f, 1.0f);
    fox.SetAlpha(0.0f, 1.0f); // starts from the previous target, 1, not from the current 0.5
    runner->RunFrames(5);
    // Half of the second has passed, so 1 has fallen to 0.5. A start from the current 0.5 would
    // have given 0.25.
    EXPECT_NEAR(image.GetAlpha(), 0.5f, 1e-4f);
}

} // namespace
