#pragma once

#include "Component.h"
#include "Math.h"

#include <array>

namespace kel {

class TypeBuilder;
class UiImage;

// The one look of every pressable thing: a frame around the button under the mouse or with the
// keyboard's focus, and the same frame filled while it is pressed (Engine::Highlight says which).
// It draws over the button and changes nothing of its layout. Its node sits at the world origin,
// unscaled, in a canvas above the scenes and the message window.
class FocusFrame : public Component {
public:
    void Awake() override;
    void LateUpdate() override;
    static void Reflect(TypeBuilder& type);

private:
    void Place(std::size_t part, Vec2 low, Vec2 high);

    Color m_color{1.0f, 0.83f, 0.42f, 1.0f};
    float m_thickness = 4.0f;
    float m_pressedFill = 0.3f; // the fill's alpha while pressed
    std::array<UiImage*, 5> m_parts{}; // top, bottom, left, right, fill
};

} // namespace kel
