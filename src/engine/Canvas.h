#pragma once

#include "Component.h"
#include "Math.h"

#include <cstdint>
#include <vector>

namespace kel {

class SceneManager;
class SceneNode;
class TypeBuilder;

// Starts a drawing group for its subtree. Groups draw in the order of their sort order (lower first,
// ties in scene load order), so the host's fade overlay and message window can stay above the
// content scenes. Nodes outside any canvas draw at sort order 0.
class Canvas : public Component {
public:
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order) { m_sortOrder = order; }
    static void Reflect(TypeBuilder& type);

private:
    int m_sortOrder = 0;
};

// Clips drawing and pointer hits of its node's descendants to the node's rectangle.
class RectMask : public Component {
public:
    static void Reflect(TypeBuilder& type);
};

// The active nodes of all loaded scenes in drawing order (later entries draw on top), each with its
// world transform and the clipping masks above it, as they stood when collected. The buffers are
// kept between calls, so a frame allocates nothing once they have grown.
class DrawOrder {
public:
    struct Mask {
        Affine2D world;
        Vec2 size;
        int parent; // the next mask further up, or -1
    };
    struct Entry {
        SceneNode* node;
        Affine2D world;
        int mask; // the nearest mask above the node, or -1
    };

    void Collect(const SceneManager& scenes);
    const std::vector<Entry>& Entries() const { return m_entries; }
    const std::vector<Mask>& Masks() const { return m_masks; }
    // True when no mask above the entry clips the world point away.
    bool PassesMasks(const Entry& entry, Vec2 world) const;

private:
    struct Group {
        int sortOrder = 0;
        std::vector<Entry> entries;
    };
    std::size_t NewGroup(int sortOrder);
    void Walk(SceneNode& node, const Affine2D& parentWorld, int mask, std::size_t group);

    std::vector<Group> m_groups; // reused; only the first m_groupsUsed are this frame's
    std::vector<std::size_t> m_groupOrder;
    std::vector<Entry> m_entries;
    std::vector<Mask> m_masks;
    std::size_t m_groupsUsed = 0;
};

// True when `world` lies inside a rectangle of `size` centred on the origin of `transform`.
bool ContainsWorldPoint(const Affine2D& transform, Vec2 size, Vec2 world);


} // namespace kel
