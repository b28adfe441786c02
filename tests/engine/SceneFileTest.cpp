/*
 * Writes small scene and template files into a temporary asset folder, loads them through a
 * headless engine, and checks either the nodes and components that result or the log of a failed
 * load. Two component types describe their members in Reflect and are registered at the end under
 * the names the JSON gives as "type". The fixture writes the manifest and templates first; a test
 * then makes its runner on those folders, and Load writes the scene and loads it at once. The
 * broken files share one parameterized test that compares the exact log lines.
 */
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneFile.h"
#include "engine/SceneNode.h"
#include "engine/UiButton.h"
#include "engine/UiImage.h"
#include "engine/headless/HeadlessRunner.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

using kel::SceneNode;

namespace {

// The gap at 1 makes the test tell a value from a position: the scene's 2 must arrive as Angry,
// though it is only the second name.
enum class Mood { Calm = 0, Angry = 2 };

// One field of every kind a scene file can set.
class EveryField : public kel::Component {
public:
    int m_count = 0;
    float m_speed = 0.0f;
    bool m_flag = false;
    std::string m_label;
    kel::Color m_tint;
    kel::Vec2 m_offset;
    kel::Vec3 m_anchor;
    Mood m_mood = Mood::Calm;
    SceneNode* m_target = nullptr;
    SceneNode* m_self = nullptr;
    kel::UiImage* m_image = nullptr;
    EveryField* m_peer = nullptr;
    std::vector<int> m_numbers;
    std::vector<SceneNode*> m_nodes;
    std::array<float, 2> m_pair{};
    kel::AssetKey m_sprite;
    std::vector<kel::HandlerCall> m_calls;
    // No test passes -1, so a handler that was not called shows up.
    int m_calledWith = -1;
    kel::AssetKey m_calledWithAsset;
    bool m_woken = false;
    bool m_targetBoundWhenWoken = false;

    // Records what is already bound at this moment. Looking at m_target after the load could not
    // tell whether it was set before or after Awake.
    void Awake() override {
        m_woken = true;
        m_targetBoundWhenWoken = m_target != nullptr;
    }
    void Poke(int value) { m_calledWith = value; }
    void Show(const kel::AssetKey& asset) { m_calledWithAsset = asset; }

    // The strings are the names a scene file uses, and the member pointers carry the types its
    // values are checked against. The members that only record what happened, such as m_calledWith
    // and m_woken, are left out, so a file cannot set them.
    static void Reflect(kel::TypeBuilder& type) {
        type.Field("m_count", &EveryField::m_count);
        type.Field("m_speed", &EveryField::m_speed);
        type.Field("m_flag", &EveryField::m_flag);
        type.Field("m_label", &EveryField::m_label);
        type.Field("m_tint", &EveryField::m_tint);
        type.Field("m_offset", &EveryField::m_offset);
        type.Field("m_anchor", &EveryField::m_anchor);
        type.Field("m_mood", &EveryField::m_mood);
        type.Field("m_target", &EveryField::m_target);
        type.Field("m_self", &EveryField::m_self);
        type.Field("m_image", &EveryField::m_image);
        type.Field("m_peer", &EveryField::m_peer);
        type.Field("m_numbers", &EveryField::m_numbers);
        type.Field("m_nodes", &EveryField::m_nodes);
        type.Field("m_pair", &EveryField::m_pair);
        type.Field("m_sprite", &EveryField::m_sprite);
        type.Field("m_calls", &EveryField::m_calls);
        type.Handler("Poke", &EveryField::Poke);
        type.Handler("Show", &EveryField::Show);
    }
};

// A derived type inherits its base's fields and handlers.
class DerivedField : public EveryField {
public:
    int m_extra = 0;
    static void Reflect(kel::TypeBuilder& type) {
        // This Reflect hides the base's, so the base's has to be called by name. It brings in
        // "Poke", which the scene below calls on a DerivedField.
        EveryField::Reflect(type);
        type.Field("m_extra", &DerivedField::m_extra);
    }
};

// Each test gets a fresh fixture with its own two folders, so no scene or saved data carries over
// from one test to the next.
struct SceneFileTest : ::testing::Test {
    test::TempFolder assets;
    test::TempFolder data;

    void SetUp() override {
        // The short keys on the left are what scenes write for "prefab" or an asset field. Two of
        // the templates are broken on purpose: "loop" includes itself through its own key, and
        // "brokenPanel" gives the int field m_count the value 1.5. They do no harm until a scene
        // includes them.
        assets.Write("manifest.json", R"({"panel": "prefabs/panel.json", "loop": "prefabs/loop.json",
                                         "brokenPanel": "prefabs/broken.json", "hello": "art/hello.svg"})");
        assets.Write("art/hello.svg", "<svg/>");
        assets.Write("prefabs/panel.json", R"({"name": "Panel", "size": [100, 40], "children": [
            {"name": "Label", "components": [{"type": "UiImage"}]}],
            "components": [{"type": "EveryField", "m_target": "Label", "m_image": "Label:UiImage"}]})");
        assets.Write("prefabs/loop.json", R"({"name": "Loop", "children": [{"prefab": "loop"}]})");
        assets.Write("prefabs/broken.json", R"({"name": "Bad", "components": [{"type": "EveryField", "m_count": 1.5}]})");
    }

    // Loads scenes/NAME.json written from `text`; returns the scene or null, and the log.
    kel::Scene* Load(kel::HeadlessRunner& runner, const std::string& text) {
        // The name is the same every time, so the expected messages can spell out
        // scenes/Test.json.
        assets.Write("scenes/Test.json", text);
        return runner.GetEngine().Scenes().LoadSceneNow("Test");
    }
};

TEST_F(SceneFileTest, BindsEveryFieldKind) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    // The references take several forms. "Root/Child" is looked up from the scene's root, "." and
    // "./Child" from the node that holds the component, and ":UiImage" after a path picks a
    // component by type. Without such a suffix the field's own type chooses the component, as for
    // m_peer. Child comes later in the file than the fields that point to it, so binding has to
    // cope with forward references.
    kel::Scene* scene = Load(runner, R"({"nodes": [
        {"name": "Root", "position": [10, 20, 1], "rotation": 30, "scale": [2, 3], "size": [50, 60],
         "components": [{"type": "EveryField",
            "m_count": 7, "m_speed": 1.5, "m_flag": true, "m_label": "日本語", "m_tint": "#ff800080",
            "m_offset": [1, 2], "m_anchor": [3, 4, 5], "m_mood": 2,
            "m_target": "Root/Child", "m_self": ".", "m_image": "Root/Child:UiImage", "m_peer": "Root/Child",
            "m_numbers": [1, 2, 3], "m_nodes": ["Root", "./Child"], "m_pair": [0.5, 0.25], "m_sprite": "hello",
            "m_calls": [{"target": "Root/Child:DerivedField", "handler": "Poke", "arg": 42},
                        {"target": "Root", "handler": "Show", "asset": "hello"}]}],
         "children": [{"name": "Child", "active": false,
                       "components": [{"type": "UiImage", "color": [0, 0, 1], "raycastTarget": false},
                                      {"type": "DerivedField", "m_extra": 9, "enabled": false}]}]}]})");
    ASSERT_NE(scene, nullptr) << runner.Platform().LogLines().back();
    SceneNode* root = scene->Root().FindPath("Root");
    SceneNode* child = scene->Root().FindPath("Root/Child");
    ASSERT_TRUE(root && child);
    EXPECT_EQ(root->LocalPosition(), (kel::Vec3{10, 20, 1}));
    EXPECT_EQ(root->LocalRotation().z, 30.0f);
    // The file gives only two numbers for the scale; z keeps 1.
    EXPECT_EQ(root->LocalScale(), (kel::Vec3{2, 3, 1}));
    EXPECT_EQ(root->Size(), (kel::Vec2{50, 60}));
    EXPECT_FALSE(child->IsActiveSelf());

    auto* every = root->GetComponent<EveryField>();
    ASSERT_NE(every, nullptr);
    EXPECT_EQ(every->m_count, 7);
    EXPECT_EQ(every->m_speed, 1.5f);
    EXPECT_TRUE(every->m_flag);
    EXPECT_EQ(every->m_label, "日本語");
    // The digits are red, green, blue, alpha: in "#ff800080" green and alpha are both hex 80, that
    // is 128 of 255 or about 0.502.
    EXPECT_NEAR(every->m_tint.r, 1.0f, 1e-6f);
    EXPECT_NEAR(every->m_tint.g, 128.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(every->m_tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_EQ(every->m_offset, (kel::Vec2{1, 2}));
    EXPECT_EQ(every->m_anchor, (kel::Vec3{3, 4, 5}));
    EXPECT_EQ(every->m_mood, Mood::Angry);
    EXPECT_EQ(every->m_target, child);
    EXPECT_EQ(every->m_self, root);
    EXPECT_EQ(every->m_image, child->GetComponent<kel::UiImage>());
    // m_peer is declared as a pointer to EveryField, and Child has only a DerivedField: a derived
    // component satisfies a field of its base type.
    EXPECT_EQ(every->m_peer, child->GetComponent<DerivedField>());
    EXPECT_EQ(every->m_numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(every->m_nodes, (std::vector<SceneNode*>{root, child}));
    EXPECT_EQ(every->m_pair[1], 0.25f);
    EXPECT_EQ(every->m_sprite.key, "hello");
    EXPECT_TRUE(every->m_woken);
    EXPECT_TRUE(every->m_targetBoundWhenWoken) << "fields are bound before Awake";

    auto* derived = child->GetComponent<DerivedField>();
    EXPECT_EQ(derived->m_extra, 9);
    EXPECT_FALSE(derived->IsEnabled());
    EXPECT_FALSE(child->GetComponent<kel::UiImage>()->IsRaycastTarget());
    ASSERT_EQ(every->m_calls.size(), 2u);
    // The target's node is inactive and its component disabled, yet the call must go through and
    // report true.
    EXPECT_TRUE(every->m_calls[0].Invoke());
    EXPECT_EQ(derived->m_calledWith, 42);
    // This call names only the node, so the component is found by its having the handler, and the
    // argument is an asset key instead of a number.
    EXPECT_TRUE(every->m_calls[1].Invoke());
    EXPECT_EQ(every->m_calledWithAsset.key, "hello");
    EXPECT_TRUE(kel::InvokeHandler(*root, "Poke", 5));
    EXPECT_EQ(every->m_calledWith, 5);
    // An unknown handler name is answered with false.
    EXPECT_FALSE(kel::InvokeHandler(*root, "NoSuchHandler", 0));
}

// The same template is included twice under different names. Its "Label" paths must be resolved
// inside each copy: looked up from the scene's root they would find nothing, and shared between
// the copies they would point both at one label.
TEST_F(SceneFileTest, IncludesTemplatesWithTheirOwnPathsAndOverrides) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    kel::Scene* scene = Load(runner, R"({"nodes": [{"name": "Rooms", "children": [
        {"prefab": "panel", "name": "First", "position": [0, 100]},
        {"prefab": "panel", "name": "Second", "active": false}]}]})");
    ASSERT_NE(scene, nullptr) << runner.Platform().LogLines().back();
    SceneNode* first = scene->Root().FindPath("Rooms/First");
    SceneNode* second = scene->Root().FindPath("Rooms/Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->LocalPosition().y, 100.0f);
    // The scene gives no size here, so the template's stays; only the keys written beside "prefab"
    // replace the template's.
    EXPECT_EQ(first->Size(), (kel::Vec2{100, 40}));
    EXPECT_FALSE(second->IsActiveSelf());
    EXPECT_EQ(first->GetComponent<EveryField>()->m_target, first->FindPath("Label"));
    EXPECT_EQ(second->GetComponent<EveryField>()->m_target, second->FindPath("Label"));
}

struct BadFile {
    const char* what;
    std::string scene;
    const char* message;
    const char* asset; // the one at fault, which the player is told of
    // GoogleTest finds this function by its argument and prints the short label for a failing
    // case, where it would otherwise dump the struct. One of the scenes is nested 20000 levels
    // deep.
    friend void PrintTo(const BadFile& bad, std::ostream* out) { *out << bad.what; }
};

// A scene `levels` nodes deep, or of `count` nodes side by side.
std::string Nested(int levels) {
    // Each pass opens one node and its children array, and the second loop closes as many.
    // Nested(2) gives one node holding another. In arrays and objects that is 2 for the outer
    // pair, 2 for each wrapping node and 1 for the innermost, so Nested(32) reaches 2 + 62 + 1 =
    // 65, just over the bound of 64.
    std::string text = R"({"nodes": [)";
    for (int i = 1; i < levels; ++i) {
        text += R"({"name": "N", "children": [)";
    }
    text += R"({"name": "N"})";
    for (int i = 1; i < levels; ++i) {
        text += "]}";
    }
    return text + "]}";
}

// The loop starts at 1 because the first child is already in the text. With the parent "A" the
// scene has count + 1 nodes, so passing the limit itself goes over it by one.
std::string Many(std::size_t count) {
    std::string text = R"({"nodes": [{"name": "A", "children": [{})";
    for (std::size_t i = 1; i < count; ++i) {
        text += ", {}";
    }
    return text + "]}]}";
}

// The fixture already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SceneFileErrors : public SceneFileTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(SceneFileErrors, NameTheFileTheNodeAndTheProblemAndLoadNothing) {
    kel::HeadlessRunner runner(assets.Path(), data.Path());
    EXPECT_EQ(Load(runner, GetParam().scene), nullptr);
    EXPECT_TRUE(runner.GetEngine().Scenes().Scenes().empty()) << "a broken scene is not half-loaded";
    const auto lines = runner.Platform().LogLines();
    // Guards the index below, which would wrap around with fewer than two lines. The error must
    // come next to last and the asset at fault last.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::string("Scene load error: ") + GetParam().message);
    EXPECT_EQ(lines.back(), std::string("Broken asset: ") + GetParam().asset);
}

// Bytes count from 1: the malformed text goes wrong at its 26th, the "]" where "}" was due. List
// items count from 0, and a node without a name appears as "Node". 1e39 can be read as a double
// and is then refused by range, naming the node, while 1e400 is beyond a double and fails before
// any node is known. For a missing asset or template the last field names that asset, not the
// scene; for an error inside a template it names the template's file.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneFileErrors,
    ::testing::Values(
        BadFile{"malformed", R"({"nodes": [ {"name": "A" ]})", "scenes/Test.json: malformed JSON at byte 26", "scenes/Test.json"},
        BadFile{"not a scene", R"([1, 2])", "scenes/Test.json: a scene must be an object with a \"nodes\" array", "scenes/Test.json"},
        BadFile{"unknown type", R"({"nodes": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
                "scenes/Test.json: A/B: unknown component type \"Nope\"", "scenes/Test.json"},
        BadFile{"unknown field", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_cont": 1}]}]})",
                "scenes/Test.json: A: EveryField: unknown field \"m_cont\"", "scenes/Test.json"},
        BadFile{"unknown node key", R"({"nodes": [{"name": "A", "positon": [1, 2]}]})",
                "scenes/Test.json: A: unknown key \"positon\"", "scenes/Test.json"},
        BadFile{"wrong value", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_count": "7"}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_count\": expected a whole number from -1000000 to 1000000, "
                "found \"7\"",
                "scenes/Test.json"},
        BadFile{"INT_MIN", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_count": -2147483648}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_count\": expected a whole number from -1000000 to 1000000, "
                "found -2147483648",
                "scenes/Test.json"},
        BadFile{"huge position", R"({"nodes": [{"name": "A", "position": [1e39, 0]}]})",
                "scenes/Test.json: A: \"position\": expected a number from -1000000 to 1000000, found 1e+39",
                "scenes/Test.json"},
        BadFile{"number too large to read", R"({"nodes": [{"name": "A", "position": [1e400, 0]}]})",
                "scenes/Test.json: a number too large to read", "scenes/Test.json"},
        BadFile{"path to nothing", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_target": "A/Gone"}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_target\": no node at path \"A/Gone\"", "scenes/Test.json"},
        BadFile{"wrong component", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_image": "A"}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_image\": node \"A\" has no component of the field's type",
                "scenes/Test.json"},
        BadFile{"list item", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_nodes": ["A", "B"]}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_nodes\": item 1: no node at path \"B\"", "scenes/Test.json"},
        BadFile{"handler", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_calls": [{"target": "A", "handler": "Nope"}]}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_calls\": item 0: node \"A\" has no component of the field's type with a handler \"Nope\"",
                "scenes/Test.json"},
        BadFile{"asset", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_sprite": "art/none.svg"}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_sprite\": no asset \"art/none.svg\"", "art/none.svg"},
        BadFile{"handler asset", R"({"nodes": [{"name": "A", "components": [{"type": "EveryField", "m_calls": [{"target": "A", "handler": "Show", "asset": "art/none.svg"}]}]}]})",
                "scenes/Test.json: A: EveryField: field \"m_calls\": item 0: no asset \"art/none.svg\"", "art/none.svg"},
        BadFile{"missing template", R"({"nodes": [{"name": "A", "children": [{"prefab": "nothing"}]}]})",
                "scenes/Test.json at A/Node: no template \"nothing\"", "nothing"},
        BadFile{"error inside a template", R"({"nodes": [{"name": "A", "children": [{"name": "P", "prefab": "brokenPanel"}]}]})",
                "prefabs/broken.json: (root) (included by scenes/Test.json at A/P): EveryField: field \"m_count\": "
                "expected a whole number from -1000000 to 1000000, found 1.5",
                "prefabs/broken.json"},
        BadFile{"template loop", R"({"nodes": [{"name": "A", "prefab": "loop"}]})",
                "prefabs/loop.json at Node: template \"loop\" includes itself", "prefabs/loop.json"},
        // The bounds that keep a file's reading and building within memory and stack.
        BadFile{"too deep", Nested(32), "scenes/Test.json: nested deeper than 64 arrays and objects", "scenes/Test.json"},
        BadFile{"far too deep", Nested(20000), "scenes/Test.json: nested deeper than 64 arrays and objects", "scenes/Test.json"},
        BadFile{"too many nodes", Many(kel::SCENE_NODES_MAX), "scenes/Test.json: A/Node: more than 20000 nodes", "scenes/Test.json"}),
    [](const ::testing::TestParamInfo<BadFile>& param) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "too deep"
        // becomes "too_deep". Labels must stay distinct after this, since test names may not
        // repeat. The cast is needed because isalnum is undefined for negative char values.
        std::string name = param.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

} // namespace

// These objects register the types as the test program starts, before any scene is loaded. The
// string must match the "type" written in the JSON.
static const kel::ComponentRegistration<EveryField> g_everyField("EveryField");
static const kel::ComponentRegistration<DerivedField> g_derivedField("DerivedField");
