#pragma once

#include "Component.h"
#include "Math.h"
#include "PointerEvent.h"

namespace kel {

class SceneNode;
class TypeBuilder;

// A viewport (its own node, usually with a RectMask) that scrolls a content node vertically by
// dragging or the mouse wheel, with a little inertia. The normalised position is 1 with the top of
// the content at the top of the viewport and 0 with its bottom at the bottom. Rows of the list may
// pass their drags on to it by calling its handlers.
class ScrollView : public Component, public PointerReceiver {
public:
    ScrollView() : PointerReceiver(kDragEvents) {}

    SceneNode* Content() const { return m_content; }
    void SetContentSize(Vec2 size);
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    bool IsDragging() const { return m_dragging; }

    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder& type);

private:
    // The content's y with its top at the viewport's top, and with its bottom at the viewport's bottom.
    float TopY() const;
    float BottomY() const;
    void MoveContentTo(float y);
    float UnitsPerPixel() const;

    SceneNode* m_content = nullptr;
    float m_wheelStep = 40.0f;
    float m_deceleration = 0.135f; // the share of the speed left after one second
    bool m_dragging = false;
    float m_dragStartContent = 0.0f;
    float m_dragStartPointer = 0.0f;
    float m_velocity = 0.0f;
};

// A receiver on a row of a scrolling list that passes every drag and wheel event on to the list, so
// that a drag which starts on the row scrolls it. Rows with more to do override and call these.
class ScrollRelay : public Component, public PointerReceiver {
public:
    explicit ScrollRelay(std::uint32_t kinds = kDragEvents) : PointerReceiver(kinds | kDragEvents) {}

    void SetScrollView(ScrollView* scroll) { m_mainScroll = scroll; }
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;
    void OnScroll(PointerEvent& event) override;

protected:
    ScrollView* m_mainScroll = nullptr;
};

} // namespace kel
