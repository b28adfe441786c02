/*
 * Keeps each camera in the engine's list from Awake to OnDestroy, and holds the camera arithmetic:
 * conversions between world units and pixels about the screen's centre, and the size that fits a
 * reference area.
 */
#include "Camera.h"

#include "Engine.h"
#include "Reflection.h"

#include <algorithm>

namespace kel {

void Camera::Reflect(TypeBuilder& type) {
    type.Field("orthographicSize", &Camera::m_orthographicSize);
    type.Field("fitReference", &Camera::m_fitReference);
    type.Field("background", &Camera::m_background);
    type.Field("renderRoot", &Camera::m_renderRoot);
}

static const ComponentRegistration<Camera> g_camera("Camera");

void Camera::Awake() { Engine::Get().RegisterCamera(*this); }
void Camera::OnDestroy() { Engine::Get().UnregisterCamera(*this); }

Vec2 ViewTransform::WorldToScreen(Vec2 world) const {
    return (world - cameraPosition) * PixelsPerUnit() + screenSize * 0.5f;
}

Vec2 ViewTransform::ScreenToWorld(Vec2 screen) const {
    return (screen - screenSize * 0.5f) * (1.0f / PixelsPerUnit()) + cameraPosition;
}

float FitOrthographicSize(Vec2 reference, Vec2 screenSize) {
    if (reference.x <= 0.0f || reference.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) {
        return reference.y * 0.5f;
    }
    const float referenceAspect = reference.x / reference.y;
    // Capped at 1, so a wider screen keeps half the reference height. For 540 x 960 on a 540 x
    // 1200 screen it is 0.45 / 0.5625 = 0.8, and the size becomes 480 / 0.8 = 600.
    const float scale = std::min((screenSize.x / screenSize.y) / referenceAspect, 1.0f);
    return reference.y * 0.5f / scale;
}

} // namespace kel
