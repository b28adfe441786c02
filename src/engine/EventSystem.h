#pragma once

#include "Camera.h"
#include "Canvas.h"
#include "PointerEvent.h"

#include <map>
#include <vector>

namespace kel {

class Input;
class SceneNode;

// Turns pointer input into events for receivers: down, up, click, initialise potential drag, begin
// drag (once the pointer has moved past the threshold), drag, end drag and scroll. The target is the
// topmost raycast target under the pointer in reverse drawing order; inactive nodes take nothing.
class EventSystem {
public:
    // Screen pixels a pointer must move from its press before a drag begins.
    float DragThreshold() const { return m_dragThreshold; }
    void SetDragThreshold(float pixels) { m_dragThreshold = pixels; }

    void Process(const Input& input, const DrawOrder& drawOrder, const ViewTransform& view);
    // The topmost node that takes the pointer at this screen position, or null.
    SceneNode* Raycast(Vec2 screen, const DrawOrder& drawOrder, const ViewTransform& view) const;
    // Forgets every pointer (for example when the window loses focus).
    void Reset() { m_pointers.clear(); }
    // A press and release at once at this screen position, with all that a tap there does: what a
    // key that stands for a tap calls.
    void TapAt(Vec2 screen, const DrawOrder& drawOrder, const ViewTransform& view);
    // The node a held pointer pressed and still could click, or null.
    SceneNode* PressedNode() const;
    // The nearest node from the one under this screen position up that takes a click and focus
    // (TakesFocus), or null: what a tap there would press.
    SceneNode* PressableAt(Vec2 screen, const DrawOrder& drawOrder, const ViewTransform& view) const;

    // The nearest node from `start` up through its parents with a live receiver of `kind`.
    static SceneNode* FindReceiverNode(SceneNode* start, PointerEventKind kind);
    // Whether the node has a live receiver of clicks that takes focus now.
    static bool IsFocusable(const SceneNode& node);
    // Sends the event to every live receiver of `kind` on the node; false if there was none.
    static bool Send(SceneNode* node, PointerEventKind kind, PointerEvent& event);

private:
    void Press(PointerEvent& event, int pointerId, Vec2 position, const DrawOrder& drawOrder, const ViewTransform& view);
    void Move(PointerEvent& event, Vec2 position);
    void Release(PointerEvent& event, Vec2 position, const DrawOrder& drawOrder,
                 const ViewTransform& view);

    float m_dragThreshold = 10.0f;
    std::map<int, PointerEvent> m_pointers;
};

} // namespace kel
