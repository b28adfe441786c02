#pragma once

#include "Component.h"
#include "Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kel {

class Component;
class Scene;

// One object of the scene hierarchy. Position is the node's centre relative to its parent's centre,
// y up, in canvas units; the world origin is the centre of the reference canvas. Parents own their
// children and components; everyone else refers to them with plain pointers.
class SceneNode {
public:
    explicit SceneNode(std::string name);
    SceneNode(const SceneNode&) = delete;
    SceneNode& operator=(const SceneNode&) = delete;
    ~SceneNode();

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    // Hierarchy.
    SceneNode* Parent() const { return m_parent; }
    std::size_t ChildCount() const { return m_children.size(); }
    SceneNode* Child(std::size_t index) const;
    int SiblingIndex() const;
    void SetSiblingIndex(int index); // a negative index or one past the end moves it last
    SceneNode& AddChild(std::unique_ptr<SceneNode> child);
    SceneNode& CreateChild(std::string name);
    // Takes a child out of the tree and hands over its ownership.
    std::unique_ptr<SceneNode> ReleaseChild(std::size_t index);
    // Moves this node under `parent` (last child), keeping its local placement.
    void SetParent(SceneNode& parent);
    // Direct or indirect descendant with this name, depth first in child order; null if none.
    SceneNode* FindDescendant(std::string_view name) const;
    // Descendant by a path of names separated by '/', each step a direct child; null if none.
    SceneNode* FindPath(std::string_view path) const;
    bool IsDescendantOf(const SceneNode& other) const;
    // The names from the scene root down to this node, for messages.
    std::string PathForMessages() const;
    Scene* OwnerScene() const;

    // Active flags.
    bool IsActiveSelf() const { return m_active; }
    void SetActive(bool active) {
        if (m_active != active) {
            m_active = active;
            ++g_hierarchyVersion;
        }
    }
    // Counts changes of active flags, enabled flags and destruction anywhere. While it stands still,
    // what was active at the start of a frame still is, and the engine can skip walking up the tree.
    static std::uint64_t HierarchyVersion() { return g_hierarchyVersion; }
    // True when the node itself is marked for destruction (IsDestroyed also looks at the parents).
    bool IsMarkedDestroyed() const { return m_destroyed; }
    bool IsActiveInHierarchy() const;

    // Placement.
    Vec3 LocalPosition() const { return m_position; }
    void SetLocalPosition(Vec3 position) { m_position = position; }
    void SetLocalPosition(Vec2 position) { m_position = {position.x, position.y, m_position.z}; }
    Vec3 LocalRotation() const { return m_rotation; } // degrees; z is the one that turns the picture
    void SetLocalRotation(Vec3 degrees) { m_rotation = degrees; }
    Vec3 LocalScale() const { return m_scale; }
    void SetLocalScale(Vec3 scale) { m_scale = scale; }
    Vec2 Size() const { return m_size; }
    void SetSize(Vec2 size) { m_size = size; }
    Affine2D LocalTransform() const;
    Affine2D WorldTransform() const;
    Vec2 WorldPosition() const;

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args);
    // Attaches and wakes the component (Awake runs at once).
    Component& AddComponent(std::unique_ptr<Component> component);
    // Attaches without waking: the scene loader binds fields first and wakes a whole file at once.
    Component& AttachComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParents() const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }
    // The union of the traits of the node's components.
    unsigned ComponentTraits() const { return m_traits; }

    // Destruction happens at the end of the frame (Engine::Destroy); these mark what goes.
    // True once this node or one of its parents has been marked for destruction.
    bool IsDestroyed() const;
    // Expires when the node is deleted.
    std::weak_ptr<void> Lifetime() const { return m_lifetime; }

private:
    friend class Engine;
    friend class Scene;
    friend class Component;

    static inline std::uint64_t g_hierarchyVersion = 0;

    void DetachChild(SceneNode& child, std::unique_ptr<SceneNode>& out);
    void RemoveComponent(const Component& component);

    std::string m_name;
    SceneNode* m_parent = nullptr;
    Scene* m_scene = nullptr; // set on the scene's root only
    std::vector<std::unique_ptr<SceneNode>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    Vec3 m_position;
    Vec3 m_rotation;
    Vec3 m_scale{1.0f, 1.0f, 1.0f};
    Vec2 m_size;
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
    unsigned m_traits = 0;
    bool m_active = true;
    bool m_destroyed = false;
};

template <class T, class... Args> T& SceneNode::AddComponent(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T> T* SceneNode::GetComponent() const {
    for (const auto& component : m_components) {
        if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
            return typed;
        }
    }
    return nullptr;
}

template <class T> T* SceneNode::GetComponentInParents() const {
    for (const SceneNode* node = this; node; node = node->m_parent) {
        if (T* found = node->GetComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> SceneNode::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    auto visit = [&](const SceneNode& node, auto& self) -> void {
        if (!includeInactive && !node.IsActiveSelf()) {
            return;
        }
        for (const auto& component : node.m_components) {
            if (auto* typed = dynamic_cast<T*>(component.get()); typed && !component->IsDestroyed()) {
                found.push_back(typed);
            }
        }
        for (const auto& child : node.m_children) {
            self(*child, self);
        }
    };
    visit(*this, visit);
    return found;
}

// Shows or hides a node that a scene may leave out: nothing happens without one.
inline void SetActive(SceneNode* node, bool active) {
    if (node) {
        node->SetActive(active);
    }
}

} // namespace kel
