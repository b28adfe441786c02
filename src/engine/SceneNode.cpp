/*
 * Implements the scene tree: ownership and order of children, searches, inherited state,
 * transforms and the attaching of components. A parent holds its children by unique_ptr and each
 * child points back with m_parent, so AddChild and DetachChild change both sides together.
 * Activity, destruction, world placement and the owning scene are not cached in the nodes; they
 * are worked out by walking up m_parent when asked. Component traits are the exception, kept as a
 * union of bits that is updated on attaching and removing.
 */
#include "SceneNode.h"

#include "Canvas.h"
#include "Graphic.h"
#include "PointerEvent.h"
#include "Reflection.h"
#include "Scene.h"

#include <algorithm>
#include <cassert>

namespace kel {

// The root has an empty name and alone carries the scene pointer, which OwnerScene finds by
// climbing.
Scene::Scene(std::string name) : m_name(std::move(name)), m_root(std::make_unique<SceneNode>("")) {
    m_root->m_scene = this;
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled != enabled) {
        m_enabled = enabled;
        // Counted only on a real change, so that setting the same value again does not make the
        // engine redo its checks.
        ++SceneNode::g_hierarchyVersion;
    }
}

bool Component::IsDestroyed() const { return m_destroyed || (m_node && m_node->IsDestroyed()); }

bool Component::IsActiveAndEnabled() const {
    return m_enabled && !m_destroyed && m_node && m_node->IsActiveInHierarchy();
}

SceneNode::SceneNode(std::string name) : m_name(std::move(name)) {}

SceneNode::~SceneNode() = default;

SceneNode* SceneNode::Child(std::size_t index) const {
    return index < m_children.size() ? m_children[index].get() : nullptr;
}

// Searches the parent's list, so the cost grows with the number of siblings. A node without a
// parent reports 0.
int SceneNode::SiblingIndex() const {
    if (!m_parent) {
        return 0;
    }
    const auto& siblings = m_parent->m_children;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void SceneNode::SetSiblingIndex(int index) {
    if (!m_parent) {
        return;
    }
    auto& siblings = m_parent->m_children;
    const int from = SiblingIndex();
    const int last = static_cast<int>(siblings.size()) - 1;
    // `to` is the index the node has afterwards. Moving A to 2 in A B C D first leaves B C D, then
    // gives B C A D, so no correction for the removed slot is needed.
    const int to = (index < 0 || index > last) ? last : index;
    if (from == to) {
        return;
    }
    auto moving = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(moving));
}

// The child must be non-null and have no parent; a node still in a tree goes through SetParent or
// ReleaseChild first.
SceneNode& SceneNode::AddChild(std::unique_ptr<SceneNode> child) {
    assert(child && !child->m_parent);
    child->m_parent = this;
    m_children.push_back(std::move(child));
    return *m_children.back();
}

SceneNode& SceneNode::CreateChild(std::string name) {
    return AddChild(std::make_unique<SceneNode>(std::move(name)));
}

std::unique_ptr<SceneNode> SceneNode::ReleaseChild(std::size_t index) {
    assert(index < m_children.size());
    std::unique_ptr<SceneNode> child;
    DetachChild(*m_children[index], child);
    return child;
}

void SceneNode::DetachChild(SceneNode& child, std::unique_ptr<SceneNode>& out) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [&](const std::unique_ptr<SceneNode>& c) { return c.get() == &child; });
    assert(it != m_children.end());
    // Moved out before the erase, which would otherwise delete the node together with its slot.
    out = std::move(*it);
    m_children.erase(it);
    out->m_parent = nullptr;
}

void SceneNode::SetParent(SceneNode& parent) {
    // Moving a node below itself would make a cycle cut off from the tree, with nothing outside
    // owning it.
    assert(&parent != this && !parent.IsDescendantOf(*this));
    if (m_parent == &parent) {
        SetSiblingIndex(-1);
        return;
    }
    std::unique_ptr<SceneNode> self;
    // Ownership can only be taken from a parent, so a scene root or detached node stays where it
    // is.
    if (m_parent) {
        m_parent->DetachChild(*this, self);
        parent.AddChild(std::move(self));
    }
}

// Inactive and destroyed nodes match too, unlike in SceneManager::FindActiveNode.
SceneNode* SceneNode::FindDescendant(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name) {
            return child.get();
        }
        if (SceneNode* found = child->FindDescendant(name)) {
            return found;
        }
    }
    return nullptr;
}

// Empty steps and "." are skipped, so "list//row/./icon" equals "list/row/icon", and an empty path
// gives this node. ".." climbs, and returns null above the top.
SceneNode* SceneNode::FindPath(std::string_view path) const {
    const SceneNode* node = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            node = node->m_parent;
        } else {
            const SceneNode* next = nullptr;
            // The first child of that name is taken and there is no going back: if a later sibling
            // of the same name holds the rest of the path, the search still fails.
            for (const auto& child : node->m_children) {
                if (child->m_name == step) {
                    next = child.get();
                    break;
                }
            }
            node = next;
        }
        if (!node) {
            return nullptr;
        }
    }
    return const_cast<SceneNode*>(node);
}

bool SceneNode::IsDescendantOf(const SceneNode& other) const {
    // Starts at the parent, so a node is not its own descendant.
    for (const SceneNode* node = m_parent; node; node = node->m_parent) {
        if (node == &other) {
            return true;
        }
    }
    return false;
}

std::string SceneNode::PathForMessages() const {
    std::vector<const SceneNode*> chain;
    // Stops before the topmost node, whose name is left out; asked of that node itself, the result
    // is "(top)".
    for (const SceneNode* node = this; node && node->m_parent; node = node->m_parent) {
        chain.push_back(node);
    }
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += (*it)->m_name;
    }
    return path.empty() ? std::string("(top)") : path;
}

// Null for a node in a detached tree, since its topmost node has no scene pointer.
Scene* SceneNode::OwnerScene() const {
    const SceneNode* node = this;
    while (node->m_parent) {
        node = node->m_parent;
    }
    return node->m_scene;
}

bool SceneNode::IsDestroyed() const {
    for (const SceneNode* node = this; node; node = node->m_parent) {
        if (node->m_destroyed) {
            return true;
        }
    }
    return false;
}

// One inactive or destroyed ancestor is enough to make the node inactive, whatever its own flag
// says.
bool SceneNode::IsActiveInHierarchy() const {
    for (const SceneNode* node = this; node; node = node->m_parent) {
        if (!node->m_active || node->m_destroyed) {
            return false;
        }
    }
    return true;
}

// The picture is flat: depth, rotation about x and y, and the z scale have no effect here.
Affine2D SceneNode::LocalTransform() const {
    return Affine2D::FromTrs(m_position.XY(), m_rotation.z, {m_scale.x, m_scale.y});
}

Affine2D SceneNode::WorldTransform() const {
    Affine2D world = LocalTransform();
    for (const SceneNode* node = m_parent; node; node = node->m_parent) {
        // The parent goes on the left, so a point passes through the child's transform first. A
        // child at x 10 under a parent at x 100 with scale 2 lands at 100 + 2 * 10 = 120.
        world = node->LocalTransform() * world;
    }
    return world;
}

Vec2 SceneNode::WorldPosition() const {
    const Affine2D world = WorldTransform();
    return {world.tx, world.ty};
}

Component& SceneNode::AttachComponent(std::unique_ptr<Component> component) {
    assert(component && !component->m_node);
    component->m_node = this;
    Component& c = *component;
    // A type set beforehand is kept; otherwise typeid looks up the component's dynamic class.
    if (!c.m_type) {
        c.m_type = ComponentRegistry::Instance().FindByTypeId(typeid(c));
    }
    // The casts are done once here, so that later checks can test a bit instead.
    c.m_traits = (dynamic_cast<const Graphic*>(&c) ? kTraitGraphic : 0u) |
                 (dynamic_cast<const Canvas*>(&c) ? kTraitCanvas : 0u) |
                 (dynamic_cast<const RectMask*>(&c) ? kTraitRectMask : 0u) |
                 (dynamic_cast<const PointerReceiver*>(&c) ? kTraitPointerReceiver : 0u);
    m_traits |= c.m_traits;
    m_components.push_back(std::move(component));
    return *m_components.back();
}

void SceneNode::RemoveComponent(const Component& component) {
    std::erase_if(m_components, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    // Rebuilt from what is left, because a bit cannot simply be cleared: another component may
    // share the trait. `component` itself has been deleted by now if it was in the list.
    m_traits = 0;
    for (const auto& c : m_components) {
        m_traits |= c->Traits();
    }
}

Component& SceneNode::AddComponent(std::unique_ptr<Component> component) {
    Component& attached = AttachComponent(std::move(component));
    // Awake runs after attaching, so the component can already use its node.
    attached.Awake();
    return attached;
}

} // namespace kel
