/*
 * Turns asset keys into files under a root folder, reads them on a worker and hands the results
 * back through the main-thread queue. A load resolves its key at the time of the call, reserves a
 * place in the delivery order, reads in the background, then fills that place with a closure that
 * runs the callback. Templates go one step further: the delivery builds the nodes, attaches them
 * to the parent, records the root and wakes the components. Only roots recorded that way can be
 * released here. Callbacks tied to an owner are dropped once that owner is gone.
 */
#include "AssetLoader.h"

#include "Engine.h"
#include "Log.h"
#include "Reflection.h"
#include "SceneNode.h"
#include "Storage.h"
#include "Tasks.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <exception>

namespace kel {

namespace {

// Walks the path step by step and refuses empty, "." and ".." steps, so that joining it to the
// root cannot climb out through a parent step: "ui/a.png" passes, "ui/../a.png" and "ui//a.png" do
// not.
bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) {
        return false;
    }
    // The bound includes size() so that a trailing slash is caught: for "ui/" the second round
    // starts at 3, finds an empty step and refuses.
    for (std::size_t start = 0; start <= path.size();) {
        const auto slash = path.find('/', start);
        const auto step = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (step.empty() || step == "." || step == "..") {
            return false;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

bool LooksLikePath(std::string_view key) {
    return key.find('/') != std::string_view::npos || key.find('.') != std::string_view::npos;
}

// True while both the owner (if any) is alive; an owner given but gone drops the callback.
struct OwnerWatch {
    // Kept apart from the lifetime because an empty weak_ptr also reports expired; without the
    // flag, a load with no owner would look like one whose owner has gone.
    bool hasOwner = false;
    std::weak_ptr<void> lifetime;
    const Component* owner = nullptr;

    explicit OwnerWatch(const Component* c) : hasOwner(c != nullptr), owner(c) {
        if (c) {
            lifetime = c->Lifetime();
        }
    }
    // The lifetime is tested before the pointer is followed, since the owner's memory may already
    // be freed.
    bool Alive() const { return !hasOwner || (!lifetime.expired() && !owner->IsDestroyed()); }
};

} // namespace

AssetLoader::AssetLoader(std::filesystem::path root, BackgroundWorker& worker, MainThreadQueue& mainThread)
    : m_root(std::move(root)), m_worker(worker), m_mainThread(mainThread) {
    const auto text = ReadFileText("manifest.json");
    if (!text) {
        return; // keys that are paths still work
    }
    // Parsing with exceptions off yields a discarded value on bad JSON, which is not an object and
    // so ends in the message below.
    const auto manifest = nlohmann::json::parse(*text, nullptr, false);
    if (!manifest.is_object()) {
        DevLog("Asset manifest is not a JSON object: manifest.json");
        return;
    }
    for (const auto& [key, value] : manifest.items()) {
        if (!value.is_string() || !IsSafeRelativePath(value.get<std::string>())) {
            DevLog("Asset manifest: bad file for key \"" + key + "\"");
            continue;
        }
        m_manifest.emplace(key, value.get<std::string>());
    }
}

void AssetLoader::MapKey(const std::string& key, const std::filesystem::path& file) {
    m_manifest[key] = std::filesystem::absolute(file).string(); // the folder joined with it is itself
}

std::optional<std::string> AssetLoader::ResolveKey(std::string_view key) const {
    // The manifest wins over the path reading, so a mapped key such as "ui/a.png" can point to
    // another file. A plain name with neither slash nor dot resolves only through the manifest.
    if (auto it = m_manifest.find(key); it != m_manifest.end()) {
        return it->second;
    }
    if (LooksLikePath(key) && IsSafeRelativePath(key)) {
        return std::string(key);
    }
    return std::nullopt;
}

bool AssetLoader::HasAsset(std::string_view key) const {
    const auto path = ResolveKey(key);
    // The overload taking an error code reports a failed lookup as false instead of throwing.
    std::error_code error;
    return path && std::filesystem::is_regular_file(m_root / *path, error);
}

std::vector<std::string> AssetLoader::ManifestKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, path] : m_manifest) {
        keys.push_back(key);
    }
    return keys;
}

std::optional<std::string> AssetLoader::ReadFileText(const std::string& relativePath) const {
    auto bytes = ReadFileBytes(relativePath);
    if (!bytes) {
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<std::uint8_t>> AssetLoader::ReadFileBytes(const std::string& relativePath) const {
    FileRead read = ReadWholeFile(m_root / relativePath, ASSET_FILE_BYTES_MAX);
    if (!read.data && read.error != ENOENT) {
        // A missing file is the caller's to report; anything else is a damaged asset folder.
        DevLog("Asset unreadable: " + FileErrorText(relativePath, read.error, read.size, ASSET_FILE_BYTES_MAX));
    }
    return std::move(read.data);
}

void AssetLoader::RunOnWorker(std::function<std::function<void()>()> job, std::function<void()> failed) {
    // Reserved on the calling thread before the job is queued, so the delivery order is that of
    // the calls and not of when the reads finish. The job holds a bare pointer to the loader,
    // which must outlive it.
    const MainThreadQueue::Ticket ticket = m_mainThread.Reserve();
    m_worker.Submit([this, ticket, job = std::move(job), failed = std::move(failed)] {
        // Memory that runs out while a file is read or parsed fails that one load, never the game;
        // and the place in the order is always filled, so that the loads after it are delivered.
        std::function<void()> delivery;
        try {
            delivery = job();
        } catch (const std::exception& e) {
            DevLog(std::string("Asset load error: ") + e.what());
            delivery = failed;
        }
        // An empty function is swapped for one that does nothing, as calling an empty
        // std::function throws.
        m_mainThread.Fulfil(ticket, delivery ? std::move(delivery) : [] {});
    });
}

template <class Value>
void AssetLoader::LoadFile(const std::string& key, std::function<void(std::optional<Value>)> done, const Component* owner,
                           std::optional<Value> (AssetLoader::*read)(const std::string&) const) {
    // The owner is watched from the time of the call but checked only at delivery, so one
    // destroyed while the file is being read gets no callback.
    const auto deliver = [done = std::move(done), watch = OwnerWatch(owner)](std::optional<Value> value) {
        if (watch.Alive()) {
            done(std::move(value));
        }
    };
    // The key is resolved while the closure is made, on the calling thread, so this job does not
    // look into the manifest from the worker.
    RunOnWorker(
        [this, path = ResolveKey(key), deliver, read] {
            // An unresolved key still takes the trip through the queue, and its empty result
            // arrives in order like the others.
            auto value = path ? (this->*read)(*path) : std::nullopt;
            return [deliver, value = std::move(value)]() mutable { deliver(std::move(value)); };
        },
        [deliver] { deliver(std::nullopt); });
}

void AssetLoader::LoadText(const std::string& key, TextCallback done, const Component* owner) {
    LoadFile<std::string>(key, std::move(done), owner, &AssetLoader::ReadFileText);
}

void AssetLoader::LoadBytes(const std::string& key, BytesCallback done, const Component* owner) {
    LoadFile<std::vector<std::uint8_t>>(key, std::move(done), owner, &AssetLoader::ReadFileBytes);
}

void AssetLoader::ReadBundle(const std::string& relativePath, BundleCallback done) {
    RunOnWorker(
        [this, relativePath, done] {
            // Held by shared pointer because std::function needs a copyable closure; copying it
            // then does not copy the bundle.
            auto bundle = std::make_shared<FileBundle>(ReadFileBundle(*this, relativePath));
            return [done, bundle] { done(std::move(*bundle)); };
        },
        [relativePath, done] {
            FileBundle bundle;
            bundle.error = {relativePath, relativePath + ": cannot be read (out of memory)"};
            done(std::move(bundle));
        });
}

void AssetLoader::Instantiate(const std::string& key, SceneNode& parent, InstanceCallback done,
                              const Component* owner) {
    const auto path = ResolveKey(key);
    if (!path) {
        DevLog("Template load error: no template \"" + key + "\"");
        // Posted rather than called here, so a missing template also reports through the queue.
        m_mainThread.Post([done = std::move(done), watch = OwnerWatch(owner)] {
            if (watch.Alive()) {
                done(nullptr);
            }
        });
        return;
    }
    ReadBundle(*path, [this, key, parentPtr = &parent, parentLife = parent.Lifetime(), done = std::move(done),
                       watch = OwnerWatch(owner)](FileBundle bundle) {
        if (!watch.Alive()) {
            return;
        }
        // A lost parent still gets an answer, null, unlike a lost owner, whose callback is skipped
        // altogether.
        if (parentLife.expired() || parentPtr->IsDestroyed()) {
            done(nullptr);
            return;
        }
        BuiltNodes built;
        LoadError error;
        if (!BuildTemplateNodes(bundle, *this, built, error)) {
            DevLog("Template load error: " + error.message);
            done(nullptr);
            return;
        }
        // The nodes are attached only after the whole build has succeeded. This relies on a
        // successful build having at least one root, and uses the first.
        SceneNode& root = parentPtr->AddChild(std::move(built.roots.front()));
        std::erase_if(m_instances, [](const Instance& i) { return i.lifetime.expired(); });
        // Recorded before the components wake, so an Awake that releases this root finds it in the
        // list; the callback comes last and sees components already awake.
        m_instances.push_back({&root, root.Lifetime()});
        AwakeAll(built.components);
        done(&root);
    });
}

bool AssetLoader::Release(SceneNode& instance) {
    // Expired entries go first because a new node may reuse a freed address, and the search below
    // compares addresses alone.
    std::erase_if(m_instances, [](const Instance& i) { return i.lifetime.expired(); });
    auto it = std::find_if(m_instances.begin(), m_instances.end(), [&](const Instance& i) { return i.node == &instance; });
    if (it == m_instances.end() || instance.IsDestroyed()) {
        return false;
    }
    // With the entry gone, a second release of the same node returns false.
    m_instances.erase(it);
    Engine::Get().Destroy(instance);
    return true;
}

} // namespace kel
