#pragma once

#include "Component.h"
#include "Math.h"

namespace kel {

class RenderTarget;
class SceneNode;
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
    Color Background() const { return m_background; }
    // A camera with a target draws into it instead of the screen, every frame while it is active.
    RenderTarget* Target() const { return m_target; }
    void SetTarget(RenderTarget* target) { m_target = target; }
    // Only this node's subtree is drawn by a target camera; null draws everything.
    SceneNode* RenderRoot() const { return m_renderRoot; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(TypeBuilder& type);

private:
    float m_orthographicSize = 480.0f;
    Vec2 m_fitReference;
    Color m_background{0.06f, 0.07f, 0.16f, 1.0f};
    RenderTarget* m_target = nullptr;
    SceneNode* m_renderRoot = nullptr;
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
