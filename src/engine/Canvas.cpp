/*
 * Flattens the scenes' node trees into one list in drawing order. Collect walks each tree depth
 * first, and the walk files nodes into groups while passing down the world transform, the group
 * and the nearest mask. The groups are then sorted and joined into the entries. Entries refer to
 * masks by index, so PassesMasks works only with entries of the latest Collect.
 */
#include "Canvas.h"

#include "Reflection.h"
#include "SceneManager.h"
#include "SceneNode.h"

#include <algorithm>
#include <cmath>

namespace kel {

void Canvas::Reflect(TypeBuilder& type) { type.Field("sortOrder", &Canvas::m_sortOrder); }
void RectMask::Reflect(TypeBuilder&) {}

static const ComponentRegistration<Canvas> g_canvas("Canvas");
static const ComponentRegistration<RectMask> g_rectMask("RectMask");

// Returns an index, not a reference, because a nested canvas may add a group during the walk and
// so move the others in memory. Clearing the entries of a reused group keeps their capacity.
std::size_t DrawOrder::NewGroup(int sortOrder) {
    if (m_groupsUsed == m_groups.size()) {
        m_groups.emplace_back();
    }
    Group& group = m_groups[m_groupsUsed];
    group.sortOrder = sortOrder;
    group.entries.clear();
    return m_groupsUsed++;
}

void DrawOrder::Walk(SceneNode& node, const Affine2D& parentWorld, int mask, std::size_t group) {
    // The walk starts at the roots, so the parents are known to be active and alive.
    if (!node.IsActiveSelf() || node.IsMarkedDestroyed()) {
        return;
    }
    const unsigned traits = node.ComponentTraits();
    if (traits & kTraitCanvas) {
        if (const Canvas* canvas = node.GetComponent<Canvas>(); canvas && canvas->IsEnabled()) {
            group = NewGroup(canvas->SortOrder());
        }
    }
    const Affine2D world = parentWorld * node.LocalTransform();
    // Added after the canvas check but before the mask check: a canvas node draws in its own
    // group, while a mask clips its descendants and not its own node.
    m_groups[group].entries.push_back({&node, world, mask});
    if (traits & kTraitRectMask) {
        if (const RectMask* rectMask = node.GetComponent<RectMask>(); rectMask && rectMask->IsEnabled()) {
            m_masks.push_back({world, node.Size(), mask});
            mask = static_cast<int>(m_masks.size()) - 1;
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        Walk(*node.Child(i), world, mask, group);
    }
}

void DrawOrder::Collect(const SceneManager& scenes) {
    m_groupsUsed = 0;
    m_masks.clear();
    for (const auto& scene : scenes.Scenes()) {
        const SceneNode& root = scene->Root();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            Walk(*root.Child(i), Affine2D{}, -1, NewGroup(0));
        }
    }
    m_groupOrder.resize(m_groupsUsed);
    for (std::size_t i = 0; i < m_groupsUsed; ++i) {
        m_groupOrder[i] = i;
    }
    // Must be stable: groups of equal sort order stay in the order the walk created them, which is
    // scene order.
    std::stable_sort(m_groupOrder.begin(), m_groupOrder.end(),
                     [this](std::size_t a, std::size_t b) { return m_groups[a].sortOrder < m_groups[b].sortOrder; });
    m_entries.clear();
    for (std::size_t index : m_groupOrder) {
        const auto& entries = m_groups[index].entries;
        m_entries.insert(m_entries.end(), entries.begin(), entries.end());
    }
}

bool ContainsWorldPoint(const Affine2D& transform, Vec2 size, Vec2 world) {
    Affine2D inverse;
    // A transform without an inverse contains no point; otherwise points on the edge count as
    // inside.
    if (!transform.Invert(inverse)) {
        return false;
    }
    const Vec2 local = inverse.Apply(world);
    return std::fabs(local.x) <= size.x * 0.5f && std::fabs(local.y) <= size.y * 0.5f;
}

bool DrawOrder::PassesMasks(const Entry& entry, Vec2 world) const {
    // A mask is stored before those beneath it, so parent indices only decrease and the loop ends
    // at -1.
    for (int mask = entry.mask; mask >= 0; mask = m_masks[static_cast<std::size_t>(mask)].parent) {
        const Mask& m = m_masks[static_cast<std::size_t>(mask)];
        if (!ContainsWorldPoint(m.world, m.size, world)) {
            return false;
        }
    }
    return true;
}

} // namespace kel
