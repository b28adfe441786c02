/*
 * Loads scene and template files in two stages: reading, which gathers a file and the templates it
 * includes into a bundle, and building, which turns that bundle into nodes and components. Reading
 * follows template keys until no new one turns up and stores the first failure in the bundle,
 * which the build functions check before anything else. Building creates the whole node tree first
 * and only then binds component fields, since a field may refer to a node that comes later in its
 * file. Awake is a separate last step, left to the caller through AwakeAll.
 */
#include "SceneFile.h"

#include "AssetLoader.h"
#include "BoundedJson.h"
#include "Reflection.h"
#include "SceneNode.h"

#include <utility>

namespace kel {

using nlohmann::json;

namespace {

// Once this many templates are open inside one another, BuildTemplateInstance refuses the next.
// This bounds the recursion even for a long chain in which no key repeats.
constexpr std::size_t kMaxIncludeDepth = 16;

// Returns null and fills `error` when the text does not parse; on success `error` is left as it
// was. The document is const and shared, so copies of a ParsedFile refer to the same JSON.
std::shared_ptr<const json> ParseDocument(const std::string& text, const std::string& name, LoadError& error) {
    std::string problem;
    auto document = ParseBoundedJson(text, problem);
    if (!document) {
        error = {name, name + ": " + problem};
        return nullptr;
    }
    return std::make_shared<const json>(std::move(*document));
}

// Gathers keys from the node and, recursively, from its "children" and "nodes", so one function
// serves both templates and scenes. Malformed parts are passed over silently because TreeBuilder
// reports them with their node path. The same key may be added more than once; ReadFileBundle
// drops repeats.
void CollectTemplateKeys(const json& description, std::vector<std::string>& keys) {
    if (!description.is_object()) {
        return;
    }
    if (auto it = description.find("prefab"); it != description.end() && it->is_string()) {
        keys.push_back(it->get<std::string>());
    }
    for (const char* list : {"children", "nodes"}) {
        if (auto it = description.find(list); it != description.end() && it->is_array()) {
            for (const json& child : *it) {
                CollectTemplateKeys(child, keys);
            }
        }
    }
}

LoadError CannotBeRead(const std::string& relativePath) { return {relativePath, relativePath + ": cannot be read"}; }

// On false, `error` is filled either here, for a file that cannot be read, or by ParseDocument. A
// true result means out.document is not null, which the caller relies on when it dereferences it.
bool ReadParsed(const AssetLoader& assets, const std::string& relativePath, ParsedFile& out, LoadError& error) {
    const auto text = assets.ReadFileText(relativePath);
    if (!text) {
        error = CannotBeRead(relativePath);
        return false;
    }
    out = {relativePath, ParseDocument(*text, relativePath, error)};
    return out.document != nullptr;
}

// An empty parent adds no slash: "" and "Arm" give "Arm", then "Arm" and "Hand" give "Arm/Hand".
std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Builds nodes from the JSON of one bundle and binds the component fields once the whole tree
// exists, so that a path may point anywhere in its file.
class TreeBuilder {
public:
    TreeBuilder(const FileBundle& bundle, const AssetLoader& assets) : m_bundle(bundle), m_assets(assets) {}

    bool BuildScene(BuiltNodes& out, LoadError& error);
    bool BuildTemplate(BuiltNodes& out, LoadError& error);

private:
    // One scope exists per include, not per file: a template included twice gets two scopes, each
    // with its own top node and its own includer for messages.
    struct FileScope {
        std::string fileName;
        std::string includedBy; // "FILE at PATH" of the include, for messages
        SceneNode* top = nullptr;
    };

    // Fields waiting for BindAll. `description` points into the bundle's JSON and `scope` into
    // m_scopes, so both must outlive the build.
    struct PendingFields {
        Component* component;
        const json* description;
        const FileScope* scope;
        std::string where;
    };

    std::unique_ptr<SceneNode> BuildNode(const json& description, FileScope& scope, const std::string& path);
    std::unique_ptr<SceneNode> BuildNodeOfFile(const json& description, FileScope& scope, const std::string& path);
    std::unique_ptr<SceneNode> BuildTemplateInstance(const std::string& key, const std::string& includedBy);
    bool ApplyPlacement(SceneNode& node, const json& description, const std::string& where);
    bool AddComponents(SceneNode& node, const json& list, FileScope& scope, const std::string& where);
    bool BindAll();
    bool Fail(const std::string& where, const std::string& message);
    // The same, for a problem that lies with another asset than the file being loaded.
    bool FailOn(const std::string& asset, const std::string& where, const std::string& message);
    LoadError Error() const;
    static std::string Where(const FileScope& scope, const std::string& path);

    const FileBundle& m_bundle;
    const AssetLoader& m_assets;
    // Held by pointer because references to a scope stay in use while nested includes make this
    // vector grow.
    std::vector<std::unique_ptr<FileScope>> m_scopes;
    std::vector<PendingFields> m_pending;
    std::vector<Component*> m_components;
    // Keys of the templates being built right now, outermost first; used to detect cycles and
    // limit depth.
    std::vector<std::string> m_includeStack;
    std::size_t m_nodeCount = 0;
    std::string m_error;
    std::string m_errorAsset;
    std::string m_currentFile; // the file whose node or fields are being read, for a problem found there
};

// Gives, for example, "door.json: Frame/Handle (included by level.json at Door)". An empty path
// stands for the file's own root node.
std::string TreeBuilder::Where(const FileScope& scope, const std::string& path) {
    std::string where = scope.fileName + ": " + (path.empty() ? std::string("(root)") : path);
    if (!scope.includedBy.empty()) {
        where += " (included by " + scope.includedBy + ")";
    }
    return where;
}

// Only the first problem is kept, so a later call cannot hide the original cause. It always
// returns false, which lets bool methods fail in one statement; those that build nodes return
// nullptr themselves.
bool TreeBuilder::Fail(const std::string& where, const std::string& message) {
    if (m_error.empty()) {
        m_error = where + ": " + message;
        if (m_errorAsset.empty()) {
            m_errorAsset = m_currentFile;
        }
    }
    return false;
}

// The asset is set before calling Fail, which fills in the current file only if none is set. The
// check on m_error keeps a later problem from changing the asset of the one already recorded.
bool TreeBuilder::FailOn(const std::string& asset, const std::string& where, const std::string& message) {
    if (m_error.empty()) {
        m_errorAsset = asset;
    }
    return Fail(where, message);
}

LoadError TreeBuilder::Error() const {
    return {m_errorAsset.empty() ? m_bundle.main.name : m_errorAsset, m_error};
}

// Keys that are absent leave the node untouched. This matters for an include, where the method
// runs a second time on the template's root: the template's own values are applied first, and the
// including node overrides just those it names.
bool TreeBuilder::ApplyPlacement(SceneNode& node, const json& d, const std::string& where) {
    const BindContext none{node, node, nullptr};
    std::string error;
    if (auto it = d.find("name"); it != d.end()) {
        std::string name;
        if (!ReadValue(*it, name, none, error)) {
            return Fail(where, "\"name\": " + error);
        }
        node.SetName(std::move(name));
    }
    if (auto it = d.find("active"); it != d.end()) {
        bool active = true;
        if (!ReadValue(*it, active, none, error)) {
            return Fail(where, "\"active\": " + error);
        }
        node.SetActive(active);
    }
    if (auto it = d.find("position"); it != d.end()) {
        Vec3 position;
        if (!ReadValue(*it, position, none, error)) {
            return Fail(where, "\"position\": " + error);
        }
        node.SetLocalPosition(position);
    }
    if (auto it = d.find("rotation"); it != d.end()) {
        Vec3 rotation;
        // A single number turns the node about z, so 90 is read as [0, 0, 90].
        if (it->is_number() ? !ReadValue(*it, rotation.z, none, error) : !ReadValue(*it, rotation, none, error)) {
            return Fail(where, "\"rotation\": expected degrees or [x, y, z]: " + error);
        }
        node.SetLocalRotation(rotation);
    }
    if (auto it = d.find("scale"); it != d.end()) {
        Vec3 scale{1.0f, 1.0f, 1.0f};
        if (it->is_number()) {
            if (!ReadValue(*it, scale.x, none, error)) {
                return Fail(where, "\"scale\": " + error);
            }
            // A single number scales x and y and leaves z at 1, so 2 gives [2, 2, 1].
            scale.y = scale.x;
        } else {
            if (!ReadValue(*it, scale, none, error)) {
                return Fail(where, "\"scale\": expected a number, [x, y] or [x, y, z]: " + error);
            }
            // With two elements z is set back to 1, whatever the read left there, so a flat scale
            // such as [2, 3] ends as [2, 3, 1].
            if (it->size() == 2) {
                scale.z = 1.0f;
            }
        }
        node.SetLocalScale(scale);
    }
    if (auto it = d.find("size"); it != d.end()) {
        Vec2 size;
        if (!ReadValue(*it, size, none, error)) {
            return Fail(where, "\"size\": " + error);
        }
        node.SetSize(size);
    }
    return true;
}

bool TreeBuilder::AddComponents(SceneNode& node, const json& list, FileScope& scope, const std::string& where) {
    if (!list.is_array()) {
        return Fail(where, "\"components\" must be an array");
    }
    // Counts the whole list before attaching any of it: with 39999 components already made, a list
    // of two is refused.
    if (m_components.size() + list.size() > SCENE_COMPONENTS_MAX) {
        return Fail(where, "more than " + std::to_string(SCENE_COMPONENTS_MAX) + " components");
    }
    for (const json& description : list) {
        if (!description.is_object() || !description.contains("type") || !description["type"].is_string()) {
            return Fail(where, "each component needs a \"type\"");
        }
        const auto typeName = description["type"].get<std::string>();
        const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
        if (!type) {
            return Fail(where, "unknown component type \"" + typeName + "\"");
        }
        // Names are checked here, before the component is created, so BindAll can use the result
        // of FindField without testing it for null.
        for (const auto& [field, value] : description.items()) {
            if (field != "type" && field != "enabled" && !type->FindField(field)) {
                return Fail(where, typeName + ": unknown field \"" + field + "\"");
            }
        }
        Component& component = node.AttachComponent(ComponentRegistry::Instance().Create(*type));
        if (auto it = description.find("enabled"); it != description.end()) {
            if (!it->is_boolean()) {
                return Fail(where, typeName + ": \"enabled\" must be true or false");
            }
            component.SetEnabled(it->get<bool>());
        }
        // Components are recorded in creation order, which becomes the order in which AwakeAll
        // wakes them.
        m_components.push_back(&component);
        m_pending.push_back({&component, &description, &scope, where + ": " + typeName});
    }
    return true;
}

// Builds a fresh copy of the template's tree on each call; only the parsed JSON is shared between
// copies. Returns nullptr after recording the problem.
std::unique_ptr<SceneNode> TreeBuilder::BuildTemplateInstance(const std::string& key, const std::string& includedBy) {
    auto it = m_bundle.templates.find(key);
    if (it == m_bundle.templates.end()) {
        // ReadFileBundle leaves out a key it cannot resolve, and it is reported here, where the
        // including node is known. The key itself is named as the asset at fault.
        FailOn(key, includedBy, "no template \"" + key + "\"");
        return nullptr;
    }
    // If a includes b and b includes a, the stack holds a and b when a is asked for again, and the
    // build stops. Including one template twice side by side is allowed, since its key is popped
    // after each build.
    for (const std::string& open : m_includeStack) {
        if (open == key) {
            Fail(includedBy, "template \"" + key + "\" includes itself");
            return nullptr;
        }
    }
    if (m_includeStack.size() >= kMaxIncludeDepth) {
        Fail(includedBy, "templates nested too deeply");
        return nullptr;
    }
    const ParsedFile& file = it->second;
    if (!file.document->is_object()) {
        FailOn(file.name, file.name, "a template must be one node object");
        return nullptr;
    }
    m_scopes.push_back(std::make_unique<FileScope>(FileScope{file.name, includedBy, nullptr}));
    m_includeStack.push_back(key);
    // The empty path makes node paths in messages start at the template's root, not at the scene.
    auto root = BuildNode(*file.document, *m_scopes.back(), "");
    m_includeStack.pop_back();
    return root;
}

// Wraps BuildNodeOfFile so that m_currentFile is restored whichever way that returns. After an
// included template is done, a problem in the placement the include gives is thus blamed on the
// including file, not on the template.
std::unique_ptr<SceneNode> TreeBuilder::BuildNode(const json& d, FileScope& scope, const std::string& path) {
    const std::string outer = std::exchange(m_currentFile, scope.fileName);
    auto node = BuildNodeOfFile(d, scope, path);
    m_currentFile = outer;
    return node;
}

std::unique_ptr<SceneNode> TreeBuilder::BuildNodeOfFile(const json& d, FileScope& scope, const std::string& path) {
    const std::string where = Where(scope, path);
    if (!d.is_object()) {
        Fail(where, "a node must be an object");
        return nullptr;
    }
    std::unique_ptr<SceneNode> node;
    // An include makes no node of its own: the template's root takes its place. That is why only
    // placement keys are accepted beside "prefab", and "components" or "children" there are
    // errors.
    if (auto include = d.find("prefab"); include != d.end()) {
        if (!include->is_string()) {
            Fail(where, "\"prefab\" must be a template key");
            return nullptr;
        }
        for (const auto& [key, value] : d.items()) {
            if (key != "prefab" && key != "name" && key != "active" && key != "position" && key != "rotation" &&
                key != "scale" && key != "size") {
                Fail(where, "unknown key \"" + key + "\" on a template include");
                return nullptr;
            }
        }
        node = BuildTemplateInstance(include->get<std::string>(), scope.fileName + " at " + path);
        if (!node || !ApplyPlacement(*node, d, where)) {
            return nullptr;
        }
        return node;
    }
    for (const auto& [key, value] : d.items()) {
        if (key != "name" && key != "active" && key != "position" && key != "rotation" && key != "scale" &&
            key != "size" && key != "components" && key != "children") {
            Fail(where, "unknown key \"" + key + "\"");
            return nullptr;
        }
    }
    // Counts nodes that are really created. An include adds nothing itself, but each node of its
    // template passes through here, so repeated includes are charged in full.
    if (++m_nodeCount > SCENE_NODES_MAX) {
        Fail(where, "more than " + std::to_string(SCENE_NODES_MAX) + " nodes");
        return nullptr;
    }
    node = std::make_unique<SceneNode>("Node");
    if (!ApplyPlacement(*node, d, where)) {
        return nullptr;
    }
    // A parent is created before its children, so in a template's scope this is the template's
    // root. In a scene, BuildScene has already set the top node. It must be set before
    // AddComponents, whose pending entries later dereference it in BindAll.
    if (!scope.top) {
        scope.top = node.get();
    }
    // Components come before children, so a parent's components precede those of its descendants
    // in m_components.
    if (auto it = d.find("components"); it != d.end() && !AddComponents(*node, *it, scope, where)) {
        return nullptr;
    }
    if (auto it = d.find("children"); it != d.end()) {
        if (!it->is_array()) {
            Fail(where, "\"children\" must be an array");
            return nullptr;
        }
        for (const json& childDescription : *it) {
            // Used only for the path in messages. It is read from the JSON because the child node
            // does not exist yet, with the same fallback name a new node is given.
            const std::string childName =
                childDescription.is_object() && childDescription.contains("name") && childDescription["name"].is_string()
                    ? childDescription["name"].get<std::string>()
                    : std::string("Node");
            auto child = BuildNode(childDescription, scope, JoinPath(path, childName));
            if (!child) {
                return nullptr;
            }
            node->AddChild(std::move(child));
        }
    }
    return node;
}

// Must run after the whole tree is built. Each component is bound against the top node of its own
// file, so a path inside a template is resolved within that copy of it.
bool TreeBuilder::BindAll() {
    for (const PendingFields& pending : m_pending) {
        const ComponentType& type = *pending.component->Type();
        m_currentFile = pending.scope->fileName;
        // A binder can name an asset it did not find here; the error is then blamed on that asset
        // instead of the file that refers to it.
        std::string missingAsset;
        const BindContext context{pending.component->Node(), *pending.scope->top, &m_assets, &missingAsset};
        for (const auto& [field, value] : pending.description->items()) {
            // Both were already handled in AddComponents, and they need not be registered fields,
            // so looking them up could give null.
            if (field == "type" || field == "enabled") {
                continue;
            }
            std::string error;
            if (!type.FindField(field)->bind(*pending.component, value, context, error)) {
                const std::string message = "field \"" + field + "\": " + error;
                return missingAsset.empty() ? Fail(pending.where, message) : FailOn(missingAsset, pending.where, message);
            }
        }
    }
    return true;
}

// `out` is written only at the very end. On an earlier return the local top node is destroyed with
// the nodes added to it, and the caller gets just the error.
bool TreeBuilder::BuildScene(BuiltNodes& out, LoadError& error) {
    const ParsedFile& file = m_bundle.main;
    const json& document = *file.document;
    if (!document.is_object() || !document.contains("nodes") || !document["nodes"].is_array()) {
        error = {file.name, file.name + ": a scene must be an object with a \"nodes\" array"};
        return false;
    }
    for (const auto& [key, value] : document.items()) {
        if (key != "nodes") {
            error = {file.name, file.name + ": unknown key \"" + key + "\""};
            return false;
        }
    }
    // The scene's top node exists before its children, so that paths start at the scene's roots.
    auto top = std::make_unique<SceneNode>("");
    m_scopes.push_back(std::make_unique<FileScope>(FileScope{file.name, "", top.get()}));
    FileScope& scope = *m_scopes.back();
    for (const json& description : document["nodes"]) {
        const std::string name = description.is_object() && description.contains("name") && description["name"].is_string()
                                     ? description["name"].get<std::string>()
                                     : std::string("Node");
        auto node = BuildNode(description, scope, name);
        if (!node) {
            error = Error();
            return false;
        }
        top->AddChild(std::move(node));
    }
    if (!m_error.empty() || !BindAll()) {
        error = Error();
        return false;
    }
    // Hand the roots over without their temporary parent.
    std::vector<std::unique_ptr<SceneNode>> roots;
    // Taking the first child until none is left keeps the roots in their order. The field binding
    // above needed the temporary parent, so it can go only now.
    while (top->ChildCount() > 0) {
        roots.push_back(top->ReleaseChild(0));
    }
    out.roots = std::move(roots);
    out.components = std::move(m_components);
    return true;
}

// Unlike in a scene, the root is itself a node from the file, so the scope starts without a top.
// If the root is an include, this scope's top stays null, which does no harm: such a node has no
// components to bind in this scope.
bool TreeBuilder::BuildTemplate(BuiltNodes& out, LoadError& error) {
    const ParsedFile& file = m_bundle.main;
    if (!file.document->is_object()) {
        error = {file.name, file.name + ": a template must be one node object"};
        return false;
    }
    m_scopes.push_back(std::make_unique<FileScope>(FileScope{file.name, "", nullptr}));
    auto root = BuildNode(*file.document, *m_scopes.back(), "");
    if (!root || !m_error.empty() || !BindAll()) {
        error = Error();
        return false;
    }
    out.roots.clear();
    out.roots.push_back(std::move(root));
    out.components = std::move(m_components);
    return true;
}

} // namespace

FileBundle ReadFileBundle(const AssetLoader& assets, const std::string& relativePath) {
    const auto text = assets.ReadFileText(relativePath);
    if (!text) {
        FileBundle bundle;
        bundle.error = CannotBeRead(relativePath);
        return bundle;
    }
    return ReadFileBundle(assets, relativePath, *text);
}

// Works through a list of keys instead of recursing from file to file. The result may hold an
// error along with the templates read so far, so callers must look at `error` before using it.
FileBundle ReadFileBundle(const AssetLoader& assets, const std::string& relativePath, const std::string& text) {
    FileBundle bundle;
    bundle.main = {relativePath, ParseDocument(text, relativePath, bundle.error)};
    if (!bundle.main.document) {
        return bundle;
    }
    std::vector<std::string> pending;
    CollectTemplateKeys(*bundle.main.document, pending);
    while (!pending.empty()) {
        const std::string key = pending.back();
        pending.pop_back();
        // Skipping known keys reads each template once and also ends cycles: if a and b include
        // each other, both are stored, the repeated key is dropped and the loop runs dry. The
        // cycle itself is reported when the tree is built.
        if (bundle.templates.contains(key)) {
            continue;
        }
        const auto path = assets.ResolveKey(key);
        if (!path) {
            continue; // reported with the node that includes it when the tree is built
        }
        ParsedFile file;
        if (!ReadParsed(assets, *path, file, bundle.error)) {
            return bundle;
        }
        CollectTemplateKeys(*file.document, pending);
        bundle.templates.emplace(key, std::move(file));
    }
    return bundle;
}

// Uses a new TreeBuilder for each call, since its counters, stacks and first error belong to a
// single build.
bool BuildSceneNodes(const FileBundle& bundle, const AssetLoader& assets, BuiltNodes& out, LoadError& error) {
    if (!bundle.error.Empty()) {
        error = bundle.error;
        return false;
    }
    return TreeBuilder(bundle, assets).BuildScene(out, error);
}

bool BuildTemplateNodes(const FileBundle& bundle, const AssetLoader& assets, BuiltNodes& out, LoadError& error) {
    if (!bundle.error.Empty()) {
        error = bundle.error;
        return false;
    }
    return TreeBuilder(bundle, assets).BuildTemplate(out, error);
}

// Wakes components in the order given. The list holds plain pointers, so the nodes that own the
// components must still be alive.
void AwakeAll(const std::vector<Component*>& components) {
    for (Component* component : components) {
        component->Awake();
    }
}

} // namespace kel
