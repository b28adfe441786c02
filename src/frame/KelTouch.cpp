/*
 * Fits the orthographic cameras so that the reference canvas, 540 by 960 until SetScreenSize
 * changes it, stays whole whatever the screen's shape, and turns pointer pixels into canvas units.
 * The first camera to start becomes the main one. Its fit yields a scale and an aspect, which
 * SetCameraData hands to KelTouch, and the conversions there work from those statics, so the
 * formulas of the two classes must be changed together.
 */
#include "KelTouch.h"

#include "engine/Backend.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"

#include <algorithm>

kel::Camera* CameraAwake::m_mainCamera = nullptr;
float CameraAwake::m_deviceSize = 480.0f;
float CameraAwake::SCREEN_WIDTH = 540.0f;
float CameraAwake::SCREEN_HEIGHT = 960.0f;
kel::Vec2 CameraAwake::g_fittedScreen;

float KelTouch::m_cameraDeviceScale = 1.0f;
float KelTouch::m_CameraSize = 480.0f;
float KelTouch::m_developAspect = 540.0f / 960.0f;
float KelTouch::m_screenWidth = 540.0f;
float KelTouch::m_screenHeight = 960.0f;

namespace {
kel::Vec2 ScreenPixels() { return kel::Engine::Get().GetBackend().ScreenSize(); }
} // namespace

void CameraAwake::Reflect(kel::TypeBuilder&) {}

static const kel::ComponentRegistration<CameraAwake> g_cameraAwake("CameraAwake");

void CameraAwake::Start() {
    kel::Camera* camera = Node().GetComponent<kel::Camera>();
    if (!camera) {
        return;
    }
    // The size read here is the unfitted one. It must be taken before SetMainCamera overwrites it,
    // or each later fit would build on the last.
    if (!m_mainCamera) {
        m_mainCamera = camera;
        m_deviceSize = camera->OrthographicSize();
        SetMainCamera();
    } else {
        SetOrthographicSize();
    }
}

void CameraAwake::Update() {
    if (m_mainCamera && m_mainCamera == Node().GetComponent<kel::Camera>() && ScreenPixels() != g_fittedScreen) {
        SetMainCamera();
    }
}

void CameraAwake::SetScreenSize(float width, float height) {
    // This may come before there is a camera: the values are kept, and the first Start fits with
    // them.
    SCREEN_WIDTH = width;
    SCREEN_HEIGHT = height;
    SetMainCamera();
}

void CameraAwake::SetMainCamera() {
    if (!m_mainCamera) {
        return;
    }
    const kel::Vec2 screen = ScreenPixels();
    g_fittedScreen = screen;
    const float developAspect = SCREEN_WIDTH / SCREEN_HEIGHT;
    // A narrow screen gets a larger view; a wide one keeps scale 1. At 1080 by 2400 the aspect is
    // 0.45 against 0.5625, so the scale is 0.8 and size 480 grows to 600, a view still 540 units
    // wide.
    const float scale = std::min((screen.x / screen.y) / developAspect, 1.0f);
    m_mainCamera->SetOrthographicSize(m_deviceSize / scale);
    KelTouch::SetCameraData(m_deviceSize, scale, developAspect, SCREEN_WIDTH, SCREEN_HEIGHT);
}

void CameraAwake::SetOrthographicSize() {
    if (kel::Camera* camera = Node().GetComponent<kel::Camera>(); camera && m_mainCamera) {
        camera->SetOrthographicSize(m_mainCamera->OrthographicSize());
    }
}

void CameraAwake::ResetForTests() {
    m_mainCamera = nullptr;
    g_fittedScreen = {};
    m_deviceSize = 480.0f;
    SCREEN_WIDTH = 540.0f;
    SCREEN_HEIGHT = 960.0f;
    KelTouch::SetCameraData(480.0f, 1.0f, 540.0f / 960.0f, 540.0f, 960.0f);
}

void KelTouch::SetCameraData(float size, float scale, float developAspect, float screenWidth, float screenHeight) {
    m_CameraSize = size;
    m_cameraDeviceScale = scale;
    m_developAspect = developAspect;
    m_screenWidth = screenWidth;
    m_screenHeight = screenHeight;
}

bool KelTouch::IsTouch() {
    kel::Engine& engine = kel::Engine::Get();
    const kel::Input& input = engine.GetInput();
    // Enter, Space or Escape that no button took is a tap anywhere, as a message closed by any tap expects.
    if (engine.Keys().TappedAnywhere()) {
        return true;
    }
    // The mouse counts only while no finger is listed.
    if (input.Touches().empty()) {
        return input.GetMouseButtonDown(0);
    }
    return std::any_of(input.Touches().begin(), input.Touches().end(),
                       [](const kel::Touch& t) { return t.phase == kel::TouchPhase::Began; });
}

bool KelTouch::IsTouch(int pointerId) { return kel::Engine::Get().GetInput().IsHeld(pointerId); }

// At 1080 by 2400 with scale 0.8 this is 960 / 1920, or 0.5 units a pixel.
float KelTouch::UnitsPerPixel() { return 2.0f * m_CameraSize / (ScreenPixels().y * m_cameraDeviceScale); }

kel::Vec2 KelTouch::GetTouchPos(int pointerId) {
    return kel::Engine::Get().GetInput().PointerPosition(pointerId) * UnitsPerPixel();
}

kel::Vec2 KelTouch::ChangeScreenPos(kel::Vec2 pos) {
    const kel::Vec2 screen = ScreenPixels();
    const float k = UnitsPerPixel();
    // Takes off the margin outside the canvas, which lies on one axis only. At 1080 by 2400 that
    // is 0.5 * (2400 - 1920) / 2 = 120 units of y.
    if (m_cameraDeviceScale < 1.0f) {
        pos.y -= k * (screen.y - screen.x / m_developAspect) / 2.0f;
    } else {
        pos.x -= k * (screen.x - m_developAspect * screen.y) / 2.0f;
    }
    return pos;
}

kel::Vec2 KelTouch::ChangeGamePos(const kel::SceneNode& node) {
    // Moves the origin from the centre to a corner: a node at (0, 0) gives (270, 480).
    return node.WorldPosition() + kel::Vec2{m_screenWidth / 2.0f, m_screenHeight / 2.0f};
}
