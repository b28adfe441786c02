/*
 * Scrolls a content node by setting its local y, held between TopY and BottomY by MoveContentTo.
 * Drags place the content relative to where they began and measure a velocity; once the drag ends,
 * LateUpdate carries the content on with that velocity until it fades or reaches an end. The wheel
 * and the setters move the content directly and cancel this motion. ScrollRelay hands its events
 * to the same handlers.
 */
#include "ScrollView.h"

#include "Engine.h"
#include "Reflection.h"
#include "SceneNode.h"

#include <algorithm>
#include <cmath>

namespace kel {

void ScrollView::Reflect(TypeBuilder& type) {
    type.Field("content", &ScrollView::m_content);
    type.Field("wheelStep", &ScrollView::m_wheelStep);
    type.Field("deceleration", &ScrollView::m_deceleration);
}

static const ComponentRegistration<ScrollView> g_scrollView("ScrollView");

// Positions are centre to centre with y up. A viewport of 400 and content of 1000 give -300 here
// and 300 in BottomY. Callers check m_content first.
float ScrollView::TopY() const { return (Node().Size().y - m_content->Size().y) * 0.5f; }

// Content shorter than the viewport would put the bottom below the top value; the max makes both
// equal, which pins it to the top and keeps the clamp's bounds in order.
float ScrollView::BottomY() const { return std::max(TopY(), (m_content->Size().y - Node().Size().y) * 0.5f); }

void ScrollView::MoveContentTo(float y) {
    const Vec3 position = m_content->LocalPosition();
    m_content->SetLocalPosition(Vec3{position.x, std::clamp(y, TopY(), BottomY()), position.z});
}

float ScrollView::UnitsPerPixel() const { return 1.0f / Engine::Get().View().PixelsPerUnit(); }

void ScrollView::SetContentSize(Vec2 size) {
    if (!m_content) {
        return;
    }
    // Read before the size changes, since it depends on the old range. At the top, growing from
    // 1000 to 1400 in a viewport of 400 moves y from -300 to -500.
    const float normalized = VerticalNormalizedPosition();
    m_content->SetSize(size);
    SetVerticalNormalizedPosition(normalized);
}

float ScrollView::VerticalNormalizedPosition() const {
    if (!m_content) {
        return 1.0f;
    }
    const float range = BottomY() - TopY();
    if (range <= 0.0f) {
        return 1.0f;
    }
    // With a range of -300 to 300, y = -150 gives 1 - 150 / 600 = 0.75.
    return 1.0f - (m_content->LocalPosition().y - TopY()) / range;
}

void ScrollView::SetVerticalNormalizedPosition(float position) {
    if (!m_content) {
        return;
    }
    m_velocity = 0.0f;
    MoveContentTo(TopY() + (1.0f - std::clamp(position, 0.0f, 1.0f)) * (BottomY() - TopY()));
}

void ScrollView::OnInitializePotentialDrag(PointerEvent&) { m_velocity = 0.0f; }

void ScrollView::OnBeginDrag(PointerEvent& event) {
    if (!m_content) {
        return;
    }
    m_dragging = true;
    m_velocity = 0.0f;
    m_dragStartContent = m_content->LocalPosition().y;
    m_dragStartPointer = event.position.y;
}

void ScrollView::OnDrag(PointerEvent& event) {
    if (!m_content || !m_dragging) {
        return;
    }
    const float before = m_content->LocalPosition().y;
    // Measured from the start of the drag, so clamping loses nothing: a pointer 50 units past the
    // end must come back those 50 before the content moves.
    MoveContentTo(m_dragStartContent + (event.position.y - m_dragStartPointer) * UnitsPerPixel());
    const float dt = Engine::Get().DeltaTime();
    if (dt > 0.0f) {
        // Smoothed so that the last jerk of a finger does not decide the fling alone.
        m_velocity = m_velocity * 0.5f + (m_content->LocalPosition().y - before) / dt * 0.5f;
    }
}

// The velocity is left alone for LateUpdate to use.
void ScrollView::OnEndDrag(PointerEvent&) { m_dragging = false; }

void ScrollView::OnScroll(PointerEvent& event) {
    if (m_content) {
        m_velocity = 0.0f;
        MoveContentTo(m_content->LocalPosition().y - event.scrollDelta.y * m_wheelStep);
    }
}

void ScrollView::LateUpdate() {
    if (!m_content || m_dragging || m_velocity == 0.0f) {
        return;
    }
    const float dt = Engine::Get().DeltaTime();
    // Raising to the power of dt makes the slowdown independent of the frame rate: at 0.135, a
    // speed of 1000 is 135 after one second, however many frames that took.
    m_velocity *= std::pow(m_deceleration, dt);
    // The decay alone would hardly ever reach zero.
    if (std::fabs(m_velocity) < 1.0f) {
        m_velocity = 0.0f;
        return;
    }
    const float before = m_content->LocalPosition().y;
    MoveContentTo(before + m_velocity * dt);
    if (m_content->LocalPosition().y == before) {
        m_velocity = 0.0f; // reached an end
    }
}

void ScrollRelay::OnInitializePotentialDrag(PointerEvent& event) {
    if (m_mainScroll) {
        m_mainScroll->OnInitializePotentialDrag(event);
    }
}

void ScrollRelay::OnBeginDrag(PointerEvent& event) {
    if (m_mainScroll) {
        m_mainScroll->OnBeginDrag(event);
    }
}

void ScrollRelay::OnDrag(PointerEvent& event) {
    if (m_mainScroll) {
        m_mainScroll->OnDrag(event);
    }
}

void ScrollRelay::OnEndDrag(PointerEvent& event) {
    if (m_mainScroll) {
        m_mainScroll->OnEndDrag(event);
    }
}

void ScrollRelay::OnScroll(PointerEvent& event) {
    if (m_mainScroll) {
        m_mainScroll->OnScroll(event);
    }
}

} // namespace kel
