#pragma once

#include "Component.h"
#include "Math.h"

namespace kel {

class TypeBuilder;

// An orthographic camera: it sees 2 × orthographicSize world units of height, centred on its node.
// The first camera that draws to the screen is the main camera; pointer positions are mapped to the
// world through it. A camera with a fit reference recomputes its size every frame so that the whole
// reference area stays visible: a narrower screen sees more height, a wider one more width.
class Camera : public Component {
public:
    float OrthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    Vec2 FitReference() const { return m_fitReference; }
    void SetFitReference(Vec2 reference) { m_fitReference = reference; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder& type);

private:
    float m_orthographicSize = 480.0f;
    Vec2 m_fitReference;
};

// The mapping between the world and the screen for one camera and screen size.
struct ViewTransform {
    Vec2 screenSize{540.0f, 960.0f};
    Vec2 cameraPosition;
    float orthographicSize = 480.0f;

    float PixelsPerUnit() const { return screenSize.y / (2.0f * orthographicSize); }
    Vec2 WorldToScreen(Vec2 world) const;
    Vec2 ScreenToWorld(Vec2 screen) const;
};

// The orthographic size that keeps `reference` (width, height in world units) whole on the screen.
float FitOrthographicSize(Vec2 reference, Vec2 screenSize);

} // namespace kel
