/*
 * Reads scene files, builds their nodes and keeps the finished scenes in load order until they are
 * unloaded. Both ways of loading end in AddBuiltScene, which puts a scene in the list before its
 * components wake. Unloading takes three steps: a request is queued by name, ProcessUnloads
 * destroys the scene and moves it to a second list, and FreeUnloaded deletes it.
 */
#include "SceneManager.h"

#include "AssetLoader.h"
#include "Engine.h"
#include "Log.h"
#include "SceneFile.h"
#include "Tasks.h"

#include <algorithm>

namespace kel {

namespace {

std::string SceneFileOf(const std::string& name) { return "scenes/" + name + ".json"; }

// Keeps the file inside the scenes folder. ".." is refused anywhere, so "a..b" fails although it
// holds no slash.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

} // namespace

SceneManager::SceneManager(AssetLoader& assets, MainThreadQueue& mainThread)
    : m_assets(assets), m_mainThread(mainThread) {}

SceneManager::~SceneManager() = default;

Scene* SceneManager::AddBuiltScene(const std::string& name, FileBundle& bundle) {
    BuiltNodes built;
    LoadError error;
    if (!BuildSceneNodes(bundle, m_assets, built, error)) {
        DevLog("Scene load error: " + error.message);
        Engine::Get().ReportBrokenAsset(error.asset);
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(name);
    for (auto& root : built.roots) {
        scene->Root().AddChild(std::move(root));
    }
    // Listed before AwakeAll so that an Awake can find the scene and its nodes. The reference is
    // to the Scene on the heap, so it survives growth of the vector.
    Scene& added = *m_scenes.emplace_back(std::move(scene));
    AwakeAll(built.components);
    return &added;
}

void SceneManager::LoadSceneAsync(const std::string& name, LoadCallback done) {
    if (!IsPlainName(name)) {
        DevLog("Scene load error: bad scene name \"" + name + "\"");
        // Posted instead of called here, so that `done` does not run inside the caller's own call.
        m_mainThread.Post([done] {
            if (done) {
                done(nullptr);
            }
        });
        return;
    }
    // The lambda keeps `this`, so the manager has to outlive the read.
    m_assets.ReadBundle(SceneFileOf(name), [this, name, done](FileBundle bundle) {
        Scene* scene = AddBuiltScene(name, bundle);
        if (done) {
            done(scene);
        }
    });
}

Scene* SceneManager::LoadSceneNow(const std::string& name) {
    if (!IsPlainName(name)) {
        DevLog("Scene load error: bad scene name \"" + name + "\"");
        return nullptr;
    }
    FileBundle bundle = ReadFileBundle(m_assets, SceneFileOf(name));
    return AddBuiltScene(name, bundle);
}

void SceneManager::UnloadSceneAsync(const std::string& name) { m_unloadRequests.push_back(name); }

Scene* SceneManager::FindScene(std::string_view name) const {
    for (const auto& scene : m_scenes) {
        if (scene->Name() == name && !scene->IsUnloading()) {
            return scene.get();
        }
    }
    return nullptr;
}

namespace {

SceneNode* FindActiveBelow(const SceneNode& node, std::string_view name) {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        SceneNode* child = node.Child(i);
        // Skipping the child skips its whole subtree, so no walk up the parents is needed.
        if (!child->IsActiveSelf() || child->IsDestroyed()) {
            continue;
        }
        if (child->Name() == name) {
            return child;
        }
        if (SceneNode* found = FindActiveBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

SceneNode* SceneManager::FindActiveNode(std::string_view name) const {
    for (const auto& scene : m_scenes) {
        if (scene->IsUnloading()) {
            continue;
        }
        if (SceneNode* found = FindActiveBelow(scene->Root(), name)) {
            return found;
        }
    }
    return nullptr;
}

SceneNode* SceneManager::FindByPath(std::string_view path) const {
    for (const auto& scene : m_scenes) {
        if (scene->IsUnloading()) {
            continue;
        }
        // A path such as "" or "a/.." resolves to the scene root, which does not count as a match.
        if (SceneNode* found = scene->Root().FindPath(path); found && found != &scene->Root()) {
            return found;
        }
    }
    return nullptr;
}

void SceneManager::ProcessUnloads() {
    // Requests added while this loop runs go to the emptied member and wait for the next call.
    auto requests = std::move(m_unloadRequests);
    m_unloadRequests.clear();
    for (const std::string& name : requests) {
        Scene* scene = FindScene(name);
        if (!scene) {
            continue;
        }
        // Set before Destroy so that lookups made during destruction, and a second request for the
        // same name, pass this scene by.
        scene->m_unloading = true;
        Engine::Get().Destroy(scene->Root());
        auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == scene; });
        m_unloaded.push_back(std::move(*it));
        m_scenes.erase(it);
    }
}

void SceneManager::FreeUnloaded() { m_unloaded.clear(); }

// The scenes are only moved to m_unloaded here; FreeUnloaded still has to run to delete them.
void SceneManager::DestroyAll() {
    for (auto& scene : m_scenes) {
        Engine::Get().Destroy(scene->Root());
        m_unloaded.push_back(std::move(scene));
    }
    m_scenes.clear();
}

} // namespace kel
