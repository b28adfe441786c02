#pragma once

#include "Component.h"
#include "Math.h"

namespace kel {

class TypeBuilder;

// Something drawn in the node's rectangle with a colour. When it is a raycast target it takes the
// pointer over its rectangle, which also blocks everything drawn under it.
class Graphic : public Component {
public:
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    bool IsRaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    // A multiplier that buttons use for their pressed and disabled looks, kept apart from the colour.
    Color GetTint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }
    Color DrawColor() const {
        return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b, m_color.a * m_tint.a};
    }

    static void Reflect(TypeBuilder& type);

private:
    Color m_color;
    Color m_tint;
    bool m_raycastTarget = true;
};

} // namespace kel
