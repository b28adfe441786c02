#include "FocusFrame.h"

#include "Engine.h"
#include "Reflection.h"
#include "SceneNode.h"
#include "UiImage.h"

namespace kel {

namespace {
constexpr std::size_t kFill = 4;
}

void FocusFrame::Reflect(TypeBuilder& type) {
    type.Field("color", &FocusFrame::m_color);
    type.Field("thickness", &FocusFrame::m_thickness);
    type.Field("pressedFill", &FocusFrame::m_pressedFill);
}

static const ComponentRegistration<FocusFrame> g_focusFrame("FocusFrame");

void FocusFrame::Awake() {
    static const char* const kNames[] = {"Top", "Bottom", "Left", "Right", "Fill"};
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        SceneNode& part = Node().CreateChild(kNames[i]);
        part.SetActive(false);
        UiImage& image = part.AddComponent<UiImage>();
        image.SetRaycastTarget(false);
        image.SetColor(i == kFill ? Color{m_color.r, m_color.g, m_color.b, m_pressedFill} : m_color);
        m_parts[i] = &image;
    }
}

void FocusFrame::Place(std::size_t part, Vec2 low, Vec2 high) {
    SceneNode& node = m_parts[part]->Node();
    node.SetLocalPosition({(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, 0.0f});
    node.SetSize({high.x - low.x, high.y - low.y});
}

void FocusFrame::LateUpdate() {
    const Engine::HighlightBox& box = Engine::Get().Highlight();
    for (std::size_t i = 0; i < m_parts.size(); ++i) {
        m_parts[i]->Node().SetActive(box.shown && (i != kFill || box.pressed));
    }
    if (!box.shown) {
        return;
    }
    // The frame sits just outside the button, so that it hides nothing of it.
    const float t = m_thickness;
    const Vec2 low = box.min - Vec2{t, t};
    const Vec2 high = box.max + Vec2{t, t};
    Place(0, {low.x, box.max.y}, {high.x, high.y});
    Place(1, {low.x, low.y}, {high.x, box.min.y});
    Place(2, {low.x, box.min.y}, {box.min.x, box.max.y});
    Place(3, {box.max.x, box.min.y}, {high.x, box.max.y});
    Place(kFill, box.min, box.max);
}

} // namespace kel
