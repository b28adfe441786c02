/*
 * Lets a list of buttons be scrolled by dragging across them without setting off a click.
 * WarpButtonEvent relays each drag to the scroll view and measures it, and a drag that goes far
 * enough cancels the press on the WarpButton of the same node. WarpScroll and WarpShade work apart
 * from this, each acting in its own Update.
 */
#include "Warp.h"

#include "frame/KelTouch.h"

#include "engine/SceneNode.h"
#include "engine/ScrollView.h"

void WarpButton::OnPointerDown(kel::PointerEvent& event) {
    kel::UiButton::OnPointerDown(event);
    m_on = true;
}

void WarpButton::OnPointerClick(kel::PointerEvent& event) {
    if (m_on) {
        kel::UiButton::OnPointerClick(event);
    }
    // Each click uses up its press, so another needs a new OnPointerDown.
    m_on = false;
}

void WarpButton::CancelPress(kel::PointerEvent& event) {
    m_on = false;
    // The base class gets the release now, while the pointer is still down, to drop the pressed
    // look.
    kel::UiButton::OnPointerUp(event);
}

kel::Vec2 WarpButtonEvent::CanvasPosition(int pointerId) {
    return KelTouch::ChangeScreenPos(KelTouch::GetTouchPos(pointerId));
}

void WarpButtonEvent::ButtonSelctOff(kel::PointerEvent& event) {
    if (auto* button = Node().GetComponent<WarpButton>()) {
        button->CancelPress(event);
    }
}

void WarpButtonEvent::OnBeginDrag(kel::PointerEvent& event) {
    ScrollRelay::OnBeginDrag(event);
    m_pointerId = event.pointerId;
    m_pos = CanvasPosition(event.pointerId);
}

void WarpButtonEvent::OnDrag(kel::PointerEvent& event) {
    ScrollRelay::OnDrag(event);
    // -2 means no drag is being measured; -1 and up are pointer ids.
    if (m_pointerId < -1) {
        return;
    }
    // Compares squares, 1600 being 40 * 40: a move of 24 by 32 just reaches it. The distance is
    // taken from the start point, not along the path.
    if ((CanvasPosition(m_pointerId) - m_pos).LengthSquared() >= 1600.0f) {
        ButtonSelctOff(event);
        // Ends the measuring, so the press is cancelled once per drag while scrolling goes on.
        m_pointerId = -2;
    }
}

void WarpButtonEvent::OnEndDrag(kel::PointerEvent& event) {
    ScrollRelay::OnEndDrag(event);
    m_pointerId = -2;
}

void WarpScroll::Update() {
    if (m_posReset != 1) {
        return;
    }
    if (auto* scroll = Node().GetComponent<kel::ScrollView>()) {
        // 0 is the bottom of the list.
        scroll->SetVerticalNormalizedPosition(0.0f);
    }
    m_posReset = 0;
}

void WarpShade::Reflect(kel::TypeBuilder& type) {
    type.Field("m_shade", &WarpShade::m_shade);
    type.Field("m_litBy", &WarpShade::m_litBy);
}

// Checked every frame, so the shade follows the flag even while the list is open.
void WarpShade::Update() { kel::SetActive(m_shade, !GlobalData::IsFlag(m_litBy)); }

static const kel::ComponentRegistration<WarpButton> g_warpButton("WarpButton");
static const kel::ComponentRegistration<WarpButtonEvent> g_warpButtonEvent("WarpButtonEvent");
static const kel::ComponentRegistration<WarpScroll> g_warpScroll("WarpScroll");
static const kel::ComponentRegistration<WarpShade> g_warpShade("WarpShade");
