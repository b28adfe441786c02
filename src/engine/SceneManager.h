#pragma once

#include "Scene.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class AssetLoader;
class MainThreadQueue;
struct FileBundle;

// Additive, asynchronous loading and unloading of scenes by name (assets/scenes/NAME.json). A request
// returns at once and completes on a later frame; several scenes may be loaded at once. A scene with
// an error in its file is not loaded at all: the error is logged and the callback gets null.
class SceneManager {
public:
    using LoadCallback = std::function<void(Scene*)>;

    SceneManager(AssetLoader& assets, MainThreadQueue& mainThread);
    ~SceneManager();

    void LoadSceneAsync(const std::string& name, LoadCallback done = {});
    // Unloads the earliest loaded scene of that name on the next frame boundary; its nodes get
    // OnDestroy then and are freed at the end of that frame. Unknown names are ignored.
    void UnloadSceneAsync(const std::string& name);

    const std::vector<std::unique_ptr<Scene>>& Scenes() const { return m_scenes; }
    Scene* FindScene(std::string_view name) const;
    bool IsLoaded(std::string_view name) const { return FindScene(name) != nullptr; }
    // The first active node of this name in any loaded scene, in load order, depth first.
    SceneNode* FindActiveNode(std::string_view name) const;
    // A node by path whose first step is a top-level node of any loaded scene.
    SceneNode* FindByPath(std::string_view path) const;
    // Builds a scene from a file at once; for tests and tools that need no frame boundary.
    Scene* LoadSceneNow(const std::string& name);

    // Engine side.
    void ProcessUnloads();
    void FreeUnloaded();
    void DestroyAll();

private:
    Scene* AddBuiltScene(const std::string& name, FileBundle& bundle);

    AssetLoader& m_assets;
    MainThreadQueue& m_mainThread;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::vector<std::unique_ptr<Scene>> m_unloaded;
    std::vector<std::string> m_unloadRequests;
};

} // namespace kel
