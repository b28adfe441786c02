#pragma once

#include "Component.h"
#include "Math.h"

#include <string>
#include <vector>

namespace kel {

class TypeBuilder;

// A row of labels and buttons that follows the reading direction: while the current language reads
// from the right, its children (those of `m_mirrored`, or all) stand mirrored about the node's
// centre, so that what is read first is on the right, and the pictures of `m_flipped` (arrows) are
// mirrored too. It follows a change of language.
class ReadingOrder : public Component {
public:
    void Start() override;
    void Update() override;

    // Whether `child` is one of the children that stand mirrored.
    bool Mirrors(const SceneNode& child) const;

    static void Reflect(TypeBuilder& type);

private:
    void Apply(bool rightToLeft);

    std::vector<std::string> m_mirrored;
    std::vector<std::string> m_flipped;
    struct Placed {
        SceneNode* node;
        float x;
        float scaleX;
        bool flip;
    };
    std::vector<Placed> m_children; // as the scene placed them, left to right
    int m_applied = -1;             // 1 right to left, 0 left to right, -1 not yet
};

} // namespace kel
