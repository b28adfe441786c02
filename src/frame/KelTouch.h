#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace kel {
class Camera;
class SceneNode;
class TypeBuilder;
} // namespace kel

// Fits the orthographic cameras to the screen so that the whole reference canvas stays visible.
class CameraAwake : public kel::Component {
public:
    void Start() override;
    // The main camera fits itself again when the screen (the window) changes size.
    void Update() override;

    static void SetScreenSize(float width, float height);
    static void SetMainCamera();
    void SetOrthographicSize();
    static void ResetForTests();

    static void Reflect(kel::TypeBuilder& type);

    static kel::Camera* m_mainCamera;
    static float m_deviceSize;
    static float SCREEN_WIDTH;
    static float SCREEN_HEIGHT;

private:
    static kel::Vec2 g_fittedScreen;
};

// Touch and mouse queries, and conversion of screen positions to the reference canvas.
class KelTouch {
public:
    static void SetCameraData(float size, float scale, float developAspect, float screenWidth, float screenHeight);
    static bool IsTouch();
    static bool IsTouch(int pointerId);
    static kel::Vec2 GetTouchPos(int pointerId);
    static kel::Vec2 ChangeScreenPos(kel::Vec2 pos);
    static kel::Vec2 ChangeGamePos(const kel::SceneNode& node);
    static kel::Vec2 ChageGamePos(const kel::SceneNode& node) { return ChangeGamePos(node); }

    static float m_cameraDeviceScale;
    static float m_CameraSize;
    static float m_developAspect;
    static float m_screenWidth;
    static float m_screenHeight;

private:
    static float UnitsPerPixel();
};
