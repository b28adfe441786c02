#pragma once

#include "SceneFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class BackgroundWorker;
class Component;
class MainThreadQueue;
class SceneNode;

// Packaged assets by key. The manifest (manifest.json in the asset folder) maps the game's keys
// ("string", "adv3", "Answer1") to files; a key that looks like a path ("art/title.svg") names its
// file directly. Files are read on worker threads and every completion is delivered on the main
// thread at a frame boundary, never inside the call that asked. A missing key completes with
// nothing. A callback with an owner is dropped if the owner is destroyed before delivery.
class AssetLoader {
public:
    using TextCallback = std::function<void(std::optional<std::string>)>;
    using BytesCallback = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
    using InstanceCallback = std::function<void(SceneNode*)>;
    using BundleCallback = std::function<void(FileBundle)>;

    AssetLoader(std::filesystem::path root, BackgroundWorker& worker, MainThreadQueue& mainThread);
    AssetLoader(const AssetLoader&) = delete;
    AssetLoader& operator=(const AssetLoader&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    bool HasAsset(std::string_view key) const;
    // The file of a key, relative to the asset folder; none for an unknown key or an unsafe path.
    std::optional<std::string> ResolveKey(std::string_view key) const;
    std::vector<std::string> ManifestKeys() const;
    // Gives `key` a file of the caller's choosing, inside the asset folder or not (a story an author
    // plays from disk).
    void MapKey(const std::string& key, const std::filesystem::path& file);

    // Whole-file reads relative to the asset folder; safe on any thread.
    std::optional<std::string> ReadFileText(const std::string& relativePath) const;
    std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& relativePath) const;

    void LoadText(const std::string& key, TextCallback done, const Component* owner = nullptr);
    void LoadBytes(const std::string& key, BytesCallback done, const Component* owner = nullptr);
    // Creates the object template of `key` under `parent`. The callback gets the new root, or null
    // when the key is missing, the template is broken, or the parent is gone.
    void Instantiate(const std::string& key, SceneNode& parent, InstanceCallback done,
                     const Component* owner = nullptr);
    // Destroys an instance made by Instantiate; false for any other node.
    bool Release(SceneNode& instance);

    // Reads a scene or template file with everything it includes; used by the scene manager.
    void ReadBundle(const std::string& relativePath, BundleCallback done);

private:
    // Runs `job` on a worker and its result (a delivery) on the main thread; `failed` is delivered
    // instead when the job throws.
    void RunOnWorker(std::function<std::function<void()>()> job, std::function<void()> failed);
    template <class Value>
    void LoadFile(const std::string& key, std::function<void(std::optional<Value>)> done, const Component* owner,
                  std::optional<Value> (AssetLoader::*read)(const std::string&) const);

    std::filesystem::path m_root;
    BackgroundWorker& m_worker;
    MainThreadQueue& m_mainThread;
    std::map<std::string, std::string, std::less<>> m_manifest;
    struct Instance {
        SceneNode* node;
        std::weak_ptr<void> lifetime;
    };
    std::vector<Instance> m_instances;
};

} // namespace kel
