// libFuzzer target: any bytes as a scene file and as a template, with the game's own templates to
// include, built, woken and run for a frame as a loaded scene or an instantiated template would be.
#include "engine/AssetLoader.h"
#include "engine/Engine.h"
#include "engine/SceneFile.h"
#include "engine/SceneNode.h"
#include "engine/SceneManager.h"
#include "engine/headless/HeadlessRunner.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

struct Host {
    std::unique_ptr<kel::HeadlessRunner> runner;
    kel::SceneNode* parent = nullptr;

    Host() {
        runner = std::make_unique<kel::HeadlessRunner>(std::filesystem::path(LANTERN_SOURCE_DIR) / "assets",
                                                       std::filesystem::temp_directory_path() / "lantern-fuzz-scene");
        runner->Platform().SetEchoLog(false);
        kel::Scene* scene = runner->GetEngine().Scenes().LoadSceneNow("StoryDemo");
        parent = &scene->Root();
    }

    // Places what was built under the scene, wakes it, runs a frame and takes it away again.
    void Run(kel::BuiltNodes& built) {
        std::vector<kel::SceneNode*> roots;
        for (auto& root : built.roots) {
            roots.push_back(&parent->AddChild(std::move(root)));
        }
        kel::AwakeAll(built.components);
        runner->RunFrames(1);
        for (kel::SceneNode* root : roots) {
            runner->GetEngine().Destroy(*root);
        }
        // A host among the nodes may have asked for scenes of its own: they go too.
        kel::SceneManager& scenes = runner->GetEngine().Scenes();
        for (const auto& scene : scenes.Scenes()) {
            if (&scene->Root() != parent) {
                scenes.UnloadSceneAsync(scene->Name());
            }
        }
        runner->RunFrames(1);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Host host;
    const kel::AssetLoader& assets = host.runner->GetEngine().Assets();
    const kel::FileBundle bundle =
        kel::ReadFileBundle(assets, "scenes/Fuzz.json", std::string(reinterpret_cast<const char*>(data), size));
    kel::BuiltNodes scene;
    kel::LoadError error;
    if (kel::BuildSceneNodes(bundle, assets, scene, error)) {
        host.Run(scene);
    }
    kel::BuiltNodes instance;
    if (kel::BuildTemplateNodes(bundle, assets, instance, error)) {
        host.Run(instance);
    }
    return 0;
}
