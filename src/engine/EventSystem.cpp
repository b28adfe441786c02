#include "EventSystem.h"

#include "Canvas.h"
#include "Graphic.h"
#include "Input.h"
#include "SceneNode.h"

namespace kel {

NodeRef::NodeRef(SceneNode* node) : m_node(node) {
    if (node) {
        m_lifetime = node->Lifetime();
    }
}

SceneNode* NodeRef::Get() const {
    // The lifetime is tested before IsDestroyed(), because m_node must not be followed once it has
    // expired. A node marked destroyed but still in memory also gives null here, unlike in
    // GetEvenIfDestroyed.
    if (!m_node || m_lifetime.expired() || m_node->IsDestroyed()) {
        return nullptr;
    }
    return m_node;
}

SceneNode* NodeRef::GetEvenIfDestroyed() const { return m_lifetime.expired() ? nullptr : m_node; }

namespace {

bool TakesPointer(const SceneNode& node) {
    if (!(node.ComponentTraits() & kTraitGraphic)) {
        return false;
    }
    for (const auto& component : node.Components()) {
        if (!(component->Traits() & kTraitGraphic)) {
            continue;
        }
        // The cast is unchecked, so only components deriving from Graphic may carry kTraitGraphic.
        const auto& graphic = static_cast<const Graphic&>(*component);
        if (graphic.IsEnabled() && !graphic.IsDestroyed() && graphic.IsRaycastTarget()) {
            return true;
        }
    }
    return false;
}

void Dispatch(PointerReceiver& receiver, PointerEventKind kind, PointerEvent& event) {
    switch (kind) {
    case PointerEventKind::Down: receiver.OnPointerDown(event); break;
    case PointerEventKind::Up: receiver.OnPointerUp(event); break;
    case PointerEventKind::Click: receiver.OnPointerClick(event); break;
    case PointerEventKind::InitializePotentialDrag: receiver.OnInitializePotentialDrag(event); break;
    case PointerEventKind::BeginDrag: receiver.OnBeginDrag(event); break;
    case PointerEventKind::Drag: receiver.OnDrag(event); break;
    case PointerEventKind::EndDrag: receiver.OnEndDrag(event); break;
    case PointerEventKind::Scroll: receiver.OnScroll(event); break;
    }
}

PointerReceiver* LiveReceiver(Component& component, PointerEventKind kind) {
    if (!(component.Traits() & kTraitPointerReceiver)) {
        return nullptr;
    }
    // The trait bit is tested first, so this costlier cast runs only for components that claim to
    // be receivers.
    auto* receiver = dynamic_cast<PointerReceiver*>(&component);
    if (!receiver || !receiver->Receives(kind) || !component.IsActiveAndEnabled()) {
        return nullptr;
    }
    return receiver;
}

} // namespace

SceneNode* EventSystem::FindReceiverNode(SceneNode* start, PointerEventKind kind) {
    // A node that receives other kinds but not this one does not stop the climb.
    for (SceneNode* node = start; node; node = node->Parent()) {
        if (!(node->ComponentTraits() & kTraitPointerReceiver)) {
            continue;
        }
        for (const auto& component : node->Components()) {
            if (LiveReceiver(*component, kind)) {
                return node;
            }
        }
    }
    return nullptr;
}

bool EventSystem::Send(SceneNode* node, PointerEventKind kind, PointerEvent& event) {
    if (!node) {
        return false;
    }
    bool sent = false;
    // Index loop: a handler may add components to the node.
    for (std::size_t i = 0; i < node->Components().size(); ++i) {
        // Liveness is tested just before each call, so a handler that disables a later component
        // of the node keeps the event from it.
        if (PointerReceiver* receiver = LiveReceiver(*node->Components()[i], kind)) {
            Dispatch(*receiver, kind, event);
            sent = true;
        }
    }
    return sent;
}

SceneNode* EventSystem::Raycast(Vec2 screen, const DrawOrder& drawOrder,
                                const ViewTransform& view) const {
    const Vec2 world = view.ScreenToWorld(screen);
    const auto& entries = drawOrder.Entries();
    // Entries lie in drawing order, so the first match going backwards is the one on top. It ends
    // the search even when it has no receiver: callers then try its ancestors, not other nodes
    // drawn beneath it.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        SceneNode& node = *it->node;
        if (TakesPointer(node) && ContainsWorldPoint(it->world, node.Size(), world) &&
            drawOrder.PassesMasks(*it, world) && node.IsActiveInHierarchy()) {
            return &node;
        }
    }
    return nullptr;
}

void EventSystem::Process(const Input& input, const DrawOrder& drawOrder, const ViewTransform& view) {
    for (int pointerId : input.ActivePointerIds()) {
        const Vec2 position = input.PointerPosition(pointerId);
        if (input.WasPressedThisFrame(pointerId)) {
            Press(m_pointers[pointerId], pointerId, position, drawOrder, view);
            continue;
        }
        auto it = m_pointers.find(pointerId);
        if (it == m_pointers.end()) {
            continue;
        }
        if (input.WasReleasedThisFrame(pointerId)) {
            Release(it->second, position, drawOrder, view);
            m_pointers.erase(it);
        } else if (input.IsHeld(pointerId)) {
            Move(it->second, position);
        }
    }
    if (const Vec2 scroll = input.ScrollDelta(); scroll.x != 0.0f || scroll.y != 0.0f) {
        PointerEvent event;
        event.pointerId = kMouseLeft;
        event.position = input.MousePosition();
        event.scrollDelta = scroll;
        SceneNode* hit = Raycast(event.position, drawOrder, view);
        event.pointerCurrentRaycast = NodeRef(hit);
        Send(FindReceiverNode(hit, PointerEventKind::Scroll), PointerEventKind::Scroll, event);
    }
}

void EventSystem::TapAt(Vec2 screen, const DrawOrder& drawOrder, const ViewTransform& view) {
    PointerEvent event;
    Press(event, kMouseLeft, screen, drawOrder, view);
    Release(event, screen, drawOrder, view);
}

SceneNode* EventSystem::PressedNode() const {
    for (const auto& [pointer, event] : m_pointers) {
        if (SceneNode* node = event.eligibleForClick && !event.dragging ? event.pointerPress.Get() : nullptr) {
            return node;
        }
    }
    return nullptr;
}

bool EventSystem::IsFocusable(const SceneNode& node) {
    for (const auto& component : node.Components()) {
        if (auto* receiver = LiveReceiver(*component, PointerEventKind::Click); receiver && receiver->TakesFocus()) {
            return true;
        }
    }
    return false;
}

SceneNode* EventSystem::PressableAt(Vec2 screen, const DrawOrder& drawOrder, const ViewTransform& view) const {
    SceneNode* node = FindReceiverNode(Raycast(screen, drawOrder, view), PointerEventKind::Click);
    return node && IsFocusable(*node) ? node : nullptr;
}

void EventSystem::Press(PointerEvent& event, int pointerId, Vec2 position, const DrawOrder& drawOrder,
                        const ViewTransform& view) {
    event = PointerEvent{};
    event.pointerId = pointerId;
    event.position = position;
    event.pressPosition = position;
    event.eligibleForClick = true;
    SceneNode* hit = Raycast(position, drawOrder, view);
    event.pointerCurrentRaycast = NodeRef(hit);

    SceneNode* pressed = FindReceiverNode(hit, PointerEventKind::Down);
    Send(pressed, PointerEventKind::Down, event);
    if (!pressed) {
        pressed = FindReceiverNode(hit, PointerEventKind::Click);
    }
    event.pointerPress = NodeRef(pressed);
    SceneNode* dragged = FindReceiverNode(hit, PointerEventKind::Drag);
    event.pointerDrag = NodeRef(dragged);
    Send(dragged, PointerEventKind::InitializePotentialDrag, event);
}

void EventSystem::Move(PointerEvent& event, Vec2 position) {
    event.delta = position - event.position;
    event.position = position;
    const bool moved = event.delta.x != 0.0f || event.delta.y != 0.0f;
    SceneNode* dragged = event.pointerDrag.Get();
    if (!dragged) {
        return;
    }
    if (!event.dragging && moved) {
        const float threshold = event.useDragThreshold ? m_dragThreshold : 0.0f;
        // Distance is measured from the press, so slow movement adds up over frames. With a
        // threshold of 10, going from (100, 100) to (106, 108) gives 36 + 64 = 100 and begins the
        // drag; (106, 107) gives 85 and does not.
        if ((position - event.pressPosition).LengthSquared() >= threshold * threshold) {
            Send(dragged, PointerEventKind::BeginDrag, event);
            event.dragging = true;
        }
    }
    // Also reached in the call that began the drag, so a first Drag follows BeginDrag at once.
    if (event.dragging && moved) {
        // A drag taken by another receiver than the pressed one cancels the press.
        if (SceneNode* pressed = event.pointerPress.Get(); pressed && pressed != dragged) {
            Send(pressed, PointerEventKind::Up, event);
            event.eligibleForClick = false;
            // Cleared so that Release finds no pressed node and sends no second Up.
            event.pointerPress = NodeRef();
        }
        Send(dragged, PointerEventKind::Drag, event);
    }
}

void EventSystem::Release(PointerEvent& event, Vec2 position, const DrawOrder& drawOrder,
                          const ViewTransform& view) {
    event.delta = position - event.position;
    event.position = position;
    SceneNode* pressed = event.pointerPress.Get();
    // Up goes to the pressed node wherever the pointer is now. The raycast follows it, so a node
    // the handler deactivated is no longer hit.
    Send(pressed, PointerEventKind::Up, event);
    SceneNode* hit = Raycast(position, drawOrder, view);
    event.pointerCurrentRaycast = NodeRef(hit);
    SceneNode* clickReceiver = FindReceiverNode(hit, PointerEventKind::Click);
    // A click needs the same node at both ends: the pointer may wander off, but must be back over
    // it at release.
    if (pressed && pressed == clickReceiver && event.eligibleForClick) {
        Send(pressed, PointerEventKind::Click, event);
    }
    if (event.dragging) {
        // The reference is asked afresh because the Up and Click handlers may have destroyed the
        // node; Send ignores null.
        Send(event.pointerDrag.Get(), PointerEventKind::EndDrag, event);
    }
}

} // namespace kel
