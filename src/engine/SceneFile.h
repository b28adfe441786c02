#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kel {

class AssetLoader;
class Component;
class SceneNode;

// The most nodes and components one scene or template may build, its templates included: many times
// what the play scene, the largest, has, and few enough that a file cannot exhaust memory with them.
// Files nest at most JSON_DEPTH_MAX arrays and objects deep (BoundedJson.h) and templates include
// one another at most 16 deep.
constexpr std::size_t SCENE_NODES_MAX = 20000;
constexpr std::size_t SCENE_COMPONENTS_MAX = 40000;

// A JSON file of the scene format, parsed. `name` is the file relative to the asset folder.
struct ParsedFile {
    std::string name;
    std::shared_ptr<const nlohmann::json> document;
};

// Why a scene or template did not load: the asset at fault (the file, template or other asset that
// is missing or unreadable, else the file being loaded) and a message naming the file, the node
// path and the problem.
struct LoadError {
    std::string asset;
    std::string message;
    bool Empty() const { return message.empty(); }
};

// A scene or template file with every template it includes, directly or not, by asset key.
struct FileBundle {
    ParsedFile main;
    std::map<std::string, ParsedFile> templates;
    LoadError error; // the first problem met while reading; empty when all was read
};

// Reads and parses `relativePath` and every template it includes. Safe on a worker thread.
FileBundle ReadFileBundle(const AssetLoader& assets, const std::string& relativePath);
// The same for a main file whose text is at hand.
FileBundle ReadFileBundle(const AssetLoader& assets, const std::string& relativePath, const std::string& text);

// The nodes and components made from a bundle. Components are not awake yet.
struct BuiltNodes {
    std::vector<std::unique_ptr<SceneNode>> roots;
    std::vector<Component*> components; // in creation order, for Awake
};

// Builds a scene file ({"nodes": [...]}) on the main thread. On any error nothing is returned and
// `error` says what is at fault, so a broken scene is never half-loaded.
bool BuildSceneNodes(const FileBundle& bundle, const AssetLoader& assets, BuiltNodes& out, LoadError& error);

// Builds a template file (one node object) the same way; `out.roots` holds its one root.
bool BuildTemplateNodes(const FileBundle& bundle, const AssetLoader& assets, BuiltNodes& out, LoadError& error);

void AwakeAll(const std::vector<Component*>& components);

} // namespace kel
