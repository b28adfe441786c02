/*
 * Turns JSON values from scene data into component fields, and calls component methods by name. A
 * registry holds the ComponentType of each registered type, whose field binders end up in the
 * ReadValue overloads; these check the value and fill the field, or return false with a message.
 * References to nodes and components are resolved through BindContext while a value is read, so
 * the nodes they name must already exist. A HandlerCall read this way keeps its target and a
 * lifetime token, and looks its handler up by name at each Invoke.
 */
#include "Reflection.h"

#include "AssetLoader.h"
#include "SceneNode.h"

#include <nlohmann/json.hpp>

namespace kel {

using nlohmann::json;

SceneNode* BindContext::ResolveNode(std::string_view path) const {
    // Only these forms start from the component's own node: "./Icon" does, while "Icon" and
    // ".icon" are searched from the top of the file.
    const bool relative = path == "." || path == ".." || path.starts_with("./") || path.starts_with("../");
    return (relative ? self : fileTop).FindPath(path);
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
    // The first entry wins, unlike in FindHandler, so when a base's Reflect has run first, its
    // field hides a derived type's field of the same name.
    for (const FieldInfo& info : fields) {
        if (info.name == field) {
            return &info;
        }
    }
    return nullptr;
}

const HandlerInfo* ComponentType::FindHandler(std::string_view handler) const {
    // Later entries come from derived types, which override a base's handler of the same name.
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->name == handler) {
            return &*it;
        }
    }
    return nullptr;
}

bool HandlerCall::Invoke() const {
    // The lifetime token is tested before target is dereferenced, since the pointer may outlive
    // the component. A component can also still be allocated but already marked destroyed.
    if (!target || targetLifetime.expired() || target->IsDestroyed() || !target->Type()) {
        return false;
    }
    const HandlerInfo* info = target->Type()->FindHandler(handler);
    if (!info) {
        return false;
    }
    info->call(*target, argument);
    return true;
}

bool InvokeHandler(SceneNode& node, std::string_view handler, const HandlerArgument& argument) {
    for (const auto& component : node.Components()) {
        if (component->IsDestroyed() || !component->Type()) {
            continue;
        }
        if (const HandlerInfo* info = component->Type()->FindHandler(handler)) {
            info->call(*component, argument);
            // Returning at once means the loop never goes on over a component list that the
            // handler may have changed.
            return true;
        }
    }
    return false;
}

namespace {

std::string Describe(const json& value) {
    std::string text = value.dump();
    return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

bool ReadFloat(const json& value, float& out, std::string& error) {
    // The type test must come first because get<double> throws on a value that is not a number.
    // The range is tested as a double, before narrowing to float.
    if (!value.is_number() || !IsSceneNumber(value.get<double>())) {
        error = "expected a number from -" + std::to_string(kSceneNumberLimit) + " to " +
                std::to_string(kSceneNumberLimit) + ", found " + Describe(value);
        return false;
    }
    out = value.get<float>();
    return true;
}

// out needs room for maxCount numbers. A shorter array leaves the remaining slots at the caller's
// defaults, and a bad item leaves earlier ones already written, so callers read into a local array
// first.
bool ReadFloats(const json& value, float* out, std::size_t minCount, std::size_t maxCount, std::string& error) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) {
        error = "expected an array of " + std::to_string(minCount) +
                (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers, found " +
                Describe(value);
        return false;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!ReadFloat(value[i], out[i], error)) {
            return false;
        }
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if (text.size() != 7 && text.size() != 9) {
        return false;
    }
    if (text[0] != '#') {
        return false;
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Seven characters give three passes and nine give four, so alpha stays 1 without its digits.
    // "#FF8000" becomes 1, 128 / 255 = 0.502, 0 and alpha 1.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool ReadValue(const json& value, int& out, const BindContext&, std::string& error) {
    // A number written as 3.0 is a float to the JSON library and is refused. The range test guards
    // the conversion to int.
    if (!value.is_number_integer() || !IsSceneNumber(value.get<double>())) {
        error = "expected a whole number from -" + std::to_string(kSceneNumberLimit) + " to " +
                std::to_string(kSceneNumberLimit) + ", found " + Describe(value);
        return false;
    }
    out = value.get<int>();
    return true;
}

bool ReadValue(const json& value, float& out, const BindContext&, std::string& error) {
    return ReadFloat(value, out, error);
}

bool ReadValue(const json& value, bool& out, const BindContext&, std::string& error) {
    if (!value.is_boolean()) {
        error = "expected true or false, found " + Describe(value);
        return false;
    }
    out = value.get<bool>();
    return true;
}

bool ReadValue(const json& value, std::string& out, const BindContext&, std::string& error) {
    if (!value.is_string()) {
        error = "expected a string, found " + Describe(value);
        return false;
    }
    out = value.get<std::string>();
    return true;
}

bool ReadValue(const json& value, Color& out, const BindContext&, std::string& error) {
    if (value.is_string()) {
        if (!ParseHexColor(value.get<std::string>(), out)) {
            error = "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " + Describe(value);
            return false;
        }
        return true;
    }
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Three numbers leave alpha at 1. Channels are held to the scene number limits, not to the
    // range 0 to 1.
    if (!ReadFloats(value, channels, 3, 4, error)) {
        error = "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a], found " + Describe(value);
        return false;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

bool ReadValue(const json& value, Vec2& out, const BindContext&, std::string& error) {
    float xy[2] = {};
    if (!ReadFloats(value, xy, 2, 2, error)) {
        return false;
    }
    out = {xy[0], xy[1]};
    return true;
}

bool ReadValue(const json& value, Vec3& out, const BindContext&, std::string& error) {
    float xyz[3] = {};
    if (!ReadFloats(value, xyz, 2, 3, error)) {
        return false;
    }
    out = {xyz[0], xyz[1], xyz[2]};
    return true;
}

bool ReadValue(const json& value, SceneNode*& out, const BindContext& ctx, std::string& error) {
    if (value.is_null()) {
        out = nullptr;
        return true;
    }
    if (!value.is_string()) {
        error = "expected a node path, found " + Describe(value);
        return false;
    }
    const auto path = value.get<std::string>();
    out = ctx.ResolveNode(path);
    if (!out) {
        error = "no node at path \"" + path + "\"";
        return false;
    }
    return true;
}

bool ReadValue(const json& value, AssetKey& out, const BindContext& ctx, std::string& error) {
    if (value.is_null()) {
        out = {};
        return true;
    }
    if (!value.is_string()) {
        error = "expected an asset key, found " + Describe(value);
        return false;
    }
    AssetKey key{value.get<std::string>()};
    // Without a loader, or for an empty key, the key is accepted unchecked.
    if (ctx.assets && !key.Empty() && !ctx.assets->HasAsset(key.key)) {
        error = "no asset \"" + key.key + "\"";
        if (ctx.missingAsset) {
            *ctx.missingAsset = key.key;
        }
        return false;
    }
    out = std::move(key);
    return true;
}

bool ReadComponentReference(const json& value, const std::function<bool(const Component&)>& fits,
                            Component*& out, const BindContext& ctx, std::string& error) {
    out = nullptr;
    if (value.is_null()) {
        return true;
    }
    if (!value.is_string()) {
        error = "expected \"path\" or \"path:Type\", found " + Describe(value);
        return false;
    }
    const auto text = value.get<std::string>();
    // The last colon splits path from type: "Panel/Ok:Button" gives "Panel/Ok" and "Button".
    // Without a type, or with nothing after the colon, the first component that passes fits is
    // taken.
    const auto colon = text.rfind(':');
    const std::string path = colon == std::string::npos ? text : text.substr(0, colon);
    const std::string typeName = colon == std::string::npos ? std::string() : text.substr(colon + 1);
    const ComponentType* wanted = nullptr;
    if (!typeName.empty()) {
        wanted = ComponentRegistry::Instance().Find(typeName);
        if (!wanted) {
            error = "unknown component type \"" + typeName + "\"";
            return false;
        }
    }
    SceneNode* node = ctx.ResolveNode(path);
    if (!node) {
        error = "no node at path \"" + path + "\"";
        return false;
    }
    for (const auto& component : node->Components()) {
        // For types added through ComponentRegistration, isInstance is a dynamic_cast test, so a
        // base type's name also matches a derived component. The order in the node decides between
        // several matches.
        if ((!wanted || wanted->isInstance(*component)) && fits(*component)) {
            out = component.get();
            return true;
        }
    }
    error = "node \"" + path + "\" has no " + (typeName.empty() ? "component of the field's type" : typeName);
    return false;
}

bool ReadValue(const json& value, HandlerCall& out, const BindContext& ctx, std::string& error) {
    if (!value.is_object() || !value.contains("target") || !value.contains("handler")) {
        error = "expected {\"target\": \"path[:Type]\", \"handler\": \"Name\", \"arg\": n}, found " +
                Describe(value);
        return false;
    }
    for (const auto& [key, item] : value.items()) {
        if (key != "target" && key != "handler" && key != "arg" && key != "asset") {
            error = "unknown key \"" + key + "\" in a handler call";
            return false;
        }
    }
    // Filled locally, so out keeps its old value when a check below fails.
    HandlerCall call;
    // Read before the target, because hasHandler below picks the component by this name.
    if (!ReadValue(value["handler"], call.handler, ctx, error)) {
        return false;
    }
    if (value.contains("arg") && !ReadValue(value["arg"], call.argument.number, ctx, error)) {
        return false;
    }
    if (value.contains("asset") && !ReadValue(value["asset"], call.argument.asset, ctx, error)) {
        return false;
    }
    const auto hasHandler = [&](const Component& c) { return c.Type() && c.Type()->FindHandler(call.handler); };
    if (!ReadComponentReference(value["target"], hasHandler, call.target, ctx, error)) {
        // Matches the wording of the last message in ReadComponentReference; if that text changes,
        // the handler name is no longer added here.
        if (error.find("has no") != std::string::npos) {
            error += " with a handler \"" + call.handler + "\"";
        }
        return false;
    }
    // A null target reads as a valid empty reference, which a handler call cannot use.
    if (!call.target) {
        error = "a handler call needs a target";
        return false;
    }
    call.targetLifetime = call.target->Lifetime();
    out = std::move(call);
    return true;
}

bool ExpectArray(const json& value, std::string& error) {
    if (!value.is_array()) {
        error = "expected an array, found " + Describe(value);
        return false;
    }
    return true;
}

// ArraySize, ArrayItem and ExpectArray let the vector template in the header walk an array with
// only the forward declaration of json in sight.
std::size_t ArraySize(const json& value) { return value.size(); }

const json& ArrayItem(const json& value, std::size_t index) { return value[index]; }

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on the first call, so static registrations in other source files can add types during
    // startup in whatever order they are initialised.
    static ComponentRegistry registry;
    return registry;
}

// Types are held by pointer, so their addresses stay put as the list grows; components and lookups
// keep those addresses. Names are not checked for duplicates, and Find returns the first one
// added.
void ComponentRegistry::Add(std::unique_ptr<ComponentType> type) { m_types.push_back(std::move(type)); }

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    for (const auto& type : m_types) {
        if (type->name == name) {
            return type.get();
        }
    }
    return nullptr;
}

const ComponentType* ComponentRegistry::FindByTypeId(std::type_index id) const {
    for (const auto& type : m_types) {
        if (type->typeId == id) {
            return type.get();
        }
    }
    return nullptr;
}

std::unique_ptr<Component> ComponentRegistry::Create(const ComponentType& type) const {
    auto component = type.create();
    // Stores the type's address in the component, so type must outlive it. Handler lookup skips
    // components whose Type() is null.
    ComponentFactory::SetType(*component, type);
    return component;
}

} // namespace kel
