/*
 * Start records where the chosen children stand and how they are scaled, and Update compares the
 * language's direction with the one last applied. Apply works from those records, not from the
 * current x, so repeated switches never add up.
 */
#include "ReadingOrder.h"

#include "Engine.h"
#include "Reflection.h"
#include "SceneNode.h"

#include <algorithm>

namespace kel {

void ReadingOrder::Reflect(TypeBuilder& type) {
    type.Field("m_mirrored", &ReadingOrder::m_mirrored);
    type.Field("m_flipped", &ReadingOrder::m_flipped);
}

static const ComponentRegistration<ReadingOrder> g_readingOrder("ReadingOrder");

namespace {

bool Listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool ReadingOrder::Mirrors(const SceneNode& child) const {
    // Only direct children qualify, and an empty list means all of them.
    return child.Parent() == &Node() && (m_mirrored.empty() || Listed(m_mirrored, child.Name()));
}

void ReadingOrder::Start() {
    for (std::size_t i = 0; i < Node().ChildCount(); ++i) {
        SceneNode* child = Node().Child(i);
        if (Mirrors(*child)) {
            // Children added after Start are not recorded, and a name in `m_flipped` has no effect
            // unless that child is also mirrored.
            m_children.push_back({child, child->LocalPosition().x, child->LocalScale().x, Listed(m_flipped, child->Name())});
        }
    }
    Update();
}

void ReadingOrder::Update() {
    const bool rightToLeft = Engine::Get().Fonts().RightToLeft();
    if (m_applied != static_cast<int>(rightToLeft)) {
        Apply(rightToLeft);
    }
}

void ReadingOrder::Apply(bool rightToLeft) {
    m_applied = rightToLeft ? 1 : 0;
    for (const Placed& child : m_children) {
        // Only x is replaced: a child recorded at -120 goes to 120 and back, keeping its current y
        // and z.
        Vec3 position = child.node->LocalPosition();
        position.x = rightToLeft ? -child.x : child.x;
        child.node->SetLocalPosition(position);
        Vec3 scale = child.node->LocalScale();
        scale.x = rightToLeft && child.flip ? -child.scaleX : child.scaleX;
        child.node->SetLocalScale(scale);
    }
}

} // namespace kel
