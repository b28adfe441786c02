#pragma once

#include "Component.h"
#include "Math.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace kel {

class SceneNode;
class AssetLoader;

// A key of a packaged asset (sprite, sound clip, template, text), checked against the manifest when
// a scene or template is loaded.
struct AssetKey {
    std::string key;
    bool Empty() const { return key.empty(); }
    friend bool operator==(const AssetKey&, const AssetKey&) = default;
};

// What a field binder may look at: the node that holds the component (paths starting with "./" or
// "../" are relative to it) and the top of the file being loaded (all other paths start there).
struct BindContext {
    SceneNode& self;
    SceneNode& fileTop;
    const AssetLoader* assets = nullptr;
    std::string* missingAsset = nullptr; // where an asset key that is not there is noted, if anywhere

    SceneNode* ResolveNode(std::string_view path) const;
};

struct ComponentType;

// What a button or an animation event passes to a handler: a whole number (also read as a flag)
// or an asset, such as the sound clip to play.
struct HandlerArgument {
    HandlerArgument(int value = 0, AssetKey key = {}) : number(value), asset(std::move(key)) {}
    int number;
    AssetKey asset;
};

// A call of a named handler on a component, with an optional fixed argument: what buttons and
// animation events call.
struct HandlerCall {
    Component* target = nullptr;
    std::weak_ptr<void> targetLifetime;
    std::string handler;
    HandlerArgument argument;

    // Calls the handler unless the target is gone; false when nothing was called.
    bool Invoke() const;
};

using FieldBinder = std::function<bool(Component&, const nlohmann::json&, const BindContext&, std::string&)>;

struct FieldInfo {
    std::string name;
    FieldBinder bind;
};

struct HandlerInfo {
    std::string name;
    std::function<void(Component&, const HandlerArgument&)> call;
};

struct ComponentType {
    std::string name;
    std::type_index typeId;
    std::function<std::unique_ptr<Component>()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;

    const FieldInfo* FindField(std::string_view field) const;
    const HandlerInfo* FindHandler(std::string_view handler) const;
};

// Calls the first handler called `handler` among the node's live components; false if none has it.
bool InvokeHandler(SceneNode& node, std::string_view handler, const HandlerArgument& argument);

// --- Reading one JSON value into a field of a given C++ type ----------------------------------
// Each returns false and fills `error` when the value does not fit.

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(std::string_view text, Color& out);

// Every number in scene and animation data lies within ±this, so that sums, products and
// conversions of it cannot overflow; the game's own numbers stay far below it.
constexpr int kSceneNumberLimit = 1'000'000;
inline bool IsSceneNumber(double value) { return value >= -kSceneNumberLimit && value <= kSceneNumberLimit; }

bool ReadValue(const nlohmann::json& value, int& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, float& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, bool& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, std::string& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, Color& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, Vec2& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, Vec3& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, SceneNode*& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, AssetKey& out, const BindContext& ctx, std::string& error);
bool ReadValue(const nlohmann::json& value, HandlerCall& out, const BindContext& ctx, std::string& error);

// A component reference "path" or "path:Type"; the component must be of the field's type.
bool ReadComponentReference(const nlohmann::json& value, const std::function<bool(const Component&)>& fits,
                            Component*& out, const BindContext& ctx, std::string& error);

// T is a component type or an interface that components implement (nodes have their own reader
// above, and may still be incomplete here).
template <class T>
    requires(!std::is_same_v<T, SceneNode>) && std::is_polymorphic_v<T>
bool ReadValue(const nlohmann::json& value, T*& out, const BindContext& ctx, std::string& error) {
    Component* found = nullptr;
    const auto fits = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if (!ReadComponentReference(value, fits, found, ctx, error)) {
        return false;
    }
    out = dynamic_cast<T*>(found);
    return true;
}

template <class E>
    requires std::is_enum_v<E>
bool ReadValue(const nlohmann::json& value, E& out, const BindContext& ctx, std::string& error) {
    int raw = 0;
    if (!ReadValue(value, raw, ctx, error)) {
        return false;
    }
    out = static_cast<E>(raw);
    return true;
}

bool ExpectArray(const nlohmann::json& value, std::string& error);
std::size_t ArraySize(const nlohmann::json& value);
const nlohmann::json& ArrayItem(const nlohmann::json& value, std::size_t index);

template <class T>
bool ReadValue(const nlohmann::json& value, std::vector<T>& out, const BindContext& ctx, std::string& error) {
    if (!ExpectArray(value, error)) {
        return false;
    }
    std::vector<T> items(ArraySize(value));
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!ReadValue(ArrayItem(value, i), items[i], ctx, error)) {
            error = "item " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    out = std::move(items);
    return true;
}

template <class T, std::size_t N>
bool ReadValue(const nlohmann::json& value, std::array<T, N>& out, const BindContext& ctx, std::string& error) {
    std::vector<T> items;
    if (!ReadValue(value, items, ctx, error)) {
        return false;
    }
    if (items.size() != N) {
        error = "expected " + std::to_string(N) + " items, found " + std::to_string(items.size());
        return false;
    }
    std::move(items.begin(), items.end(), out.begin());
    return true;
}

// --- Declaring a component's fields and handlers ------------------------------------------------

// Each component type declares what a scene file may set and call, in one static function:
//   static void Reflect(TypeBuilder& type) {
//       type.Field("m_speed", &Spinner::m_speed);
//       type.Handler("OnClick", &Spinner::OnClick);
//   }
// A derived type calls its base's Reflect first, so fields and handlers are inherited.
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : m_type(type) {}

    template <class M, class F> void Field(std::string name, F M::*member) {
        static_assert(std::is_base_of_v<Component, M>);
        m_type.fields.push_back(
            {std::move(name), [member](Component& c, const nlohmann::json& v, const BindContext& ctx,
                                       std::string& error) {
                 return ReadValue(v, static_cast<M&>(c).*member, ctx, error);
             }});
    }

    template <class M> void Handler(std::string name, void (M::*method)()) {
        m_type.handlers.push_back(
            {std::move(name), [method](Component& c, const HandlerArgument&) { (static_cast<M&>(c).*method)(); }});
    }
    template <class M> void Handler(std::string name, void (M::*method)(int)) {
        m_type.handlers.push_back({std::move(name), [method](Component& c, const HandlerArgument& argument) {
                                       (static_cast<M&>(c).*method)(argument.number);
                                   }});
    }
    template <class M> void Handler(std::string name, void (M::*method)(bool)) {
        m_type.handlers.push_back({std::move(name), [method](Component& c, const HandlerArgument& argument) {
                                       (static_cast<M&>(c).*method)(argument.number != 0);
                                   }});
    }
    template <class M> void Handler(std::string name, void (M::*method)(const AssetKey&)) {
        m_type.handlers.push_back({std::move(name), [method](Component& c, const HandlerArgument& argument) {
                                       (static_cast<M&>(c).*method)(argument.asset);
                                   }});
    }

private:
    ComponentType& m_type;
};

// All component types by name. Types register themselves next to their own code:
//   static const ComponentRegistration<Spinner> g_registration("Spinner");
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    void Add(std::unique_ptr<ComponentType> type);
    const ComponentType* Find(std::string_view name) const;
    const ComponentType* FindByTypeId(std::type_index id) const;
    std::unique_ptr<Component> Create(const ComponentType& type) const;

private:
    std::vector<std::unique_ptr<ComponentType>> m_types;
};

struct ComponentFactory {
    static void SetType(Component& component, const ComponentType& type) { component.m_type = &type; }
};

template <class T> struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        auto type = std::make_unique<ComponentType>(ComponentType{
            name, std::type_index(typeid(T)), [] { return std::unique_ptr<Component>(std::make_unique<T>()); },
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }, {}, {}});
        TypeBuilder builder(*type);
        T::Reflect(builder);
        ComponentRegistry::Instance().Add(std::move(type));
    }
};

} // namespace kel
