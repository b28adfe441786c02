#pragma once

#include "Math.h"

#include <cstdint>
#include <memory>

namespace kel {

class SceneNode;

enum class PointerEventKind : std::uint8_t {
    Down,
    Up,
    Click,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
};

constexpr std::uint32_t PointerMask(PointerEventKind kind) { return 1u << static_cast<unsigned>(kind); }
constexpr std::uint32_t kAllPointerEvents = 0xFFu;
constexpr std::uint32_t kPressEvents =
    PointerMask(PointerEventKind::Down) | PointerMask(PointerEventKind::Up) | PointerMask(PointerEventKind::Click);
constexpr std::uint32_t kDragEvents =
    PointerMask(PointerEventKind::InitializePotentialDrag) | PointerMask(PointerEventKind::BeginDrag) |
    PointerMask(PointerEventKind::Drag) | PointerMask(PointerEventKind::EndDrag) | PointerMask(PointerEventKind::Scroll);

// A pointer-held reference to a node that may be destroyed while the pointer is down.
class NodeRef {
public:
    NodeRef() = default;
    explicit NodeRef(SceneNode* node);
    SceneNode* Get() const; // null when gone or marked for destruction
    SceneNode* GetEvenIfDestroyed() const;
    friend bool operator==(const NodeRef& a, const NodeRef& b) { return a.m_node == b.m_node; }

private:
    SceneNode* m_node = nullptr;
    std::weak_ptr<void> m_lifetime;
};

// What a receiver is told about one pointer. Positions are screen pixels from the bottom-left corner.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    Vec2 scrollDelta;
    NodeRef pointerPress; // the receiver of the press (down or, failing that, click)
    NodeRef pointerDrag;  // the receiver of drags
    NodeRef pointerCurrentRaycast;
    bool dragging = false;
    bool eligibleForClick = false;
    bool useDragThreshold = true;

    // Touches and the left mouse button are the "primary" press that buttons answer.
    bool IsPrimary() const { return pointerId >= -1; }
};

// A component that takes pointer events. It declares the kinds it takes; each event goes to the
// nearest node, from the one under the pointer up through its parents, that has a receiver for its
// kind. A receiver may pass an event on by calling another receiver's handler directly.
class PointerReceiver {
public:
    explicit PointerReceiver(std::uint32_t kinds) : m_kinds(kinds) {}
    virtual ~PointerReceiver() = default;

    bool Receives(PointerEventKind kind) const { return (m_kinds & PointerMask(kind)) != 0; }
    // Whether a press here would do something now: the keyboard's focus and the highlight under the
    // mouse come only to such receivers.
    virtual bool TakesFocus() const { return Receives(PointerEventKind::Click); }

    virtual void OnPointerDown(PointerEvent&) {}
    virtual void OnPointerUp(PointerEvent&) {}
    virtual void OnPointerClick(PointerEvent&) {}
    virtual void OnInitializePotentialDrag(PointerEvent&) {}
    virtual void OnBeginDrag(PointerEvent&) {}
    virtual void OnDrag(PointerEvent&) {}
    virtual void OnEndDrag(PointerEvent&) {}
    virtual void OnScroll(PointerEvent&) {}

private:
    std::uint32_t m_kinds;
};

} // namespace kel
