#pragma once

#include "Input.h"
#include "PointerEvent.h"

#include <vector>

namespace kel {

class DrawOrder;
class EventSystem;
class SceneNode;
struct ViewTransform;

// The keyboard as desktop players expect it. Each key of a frame, in order:
//  - Enter or Space taps the focused button, if a tap on its centre would still reach it;
//  - otherwise the topmost button bound to the key (UiButton's `keys`) that a tap would reach takes
//    it, so a key never does what a tap could not (a window or the fade covers what is under it);
//  - otherwise Tab and ShiftTab move the focus in reading order and the arrows to the nearest
//    button in their direction, over the buttons a tap would reach;
//  - Enter, Space or Escape that nothing took counts as a tap anywhere (TappedAnywhere), which is
//    how a message that closes on any tap is answered.
// It also chooses what the highlight shows: the pressed button, else the focused one, else the one
// under the mouse.
class Keyboard {
public:
    // Runs one key, on the drawing order as it stands after the keys before it.
    void Process(KeyCode key, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view);
    // A new frame: forgets the last frame's tap anywhere.
    void BeginFrame() { m_tappedAnywhere = false; }
    bool TappedAnywhere() const { return m_tappedAnywhere; }
    // The focused button while a tap could reach it, or null.
    SceneNode* FocusNode() const { return m_focus.Get(); }
    // Drops the focus (a pointer was used).
    void ClearFocus() { m_focus = NodeRef(); }

    struct Highlight {
        SceneNode* node = nullptr;
        bool pressed = false;
    };
    // False when nothing can be highlighted (no press, focus or mouse), so nothing need be looked up.
    bool MayHighlight(const Input& input, const EventSystem& events) const;
    // What to highlight this frame; `seconds` is the frame time (a key's press shows a moment).
    Highlight Choose(const Input& input, const EventSystem& events, const DrawOrder& drawOrder,
                     const ViewTransform& view, float seconds);

private:
    struct Candidate {
        SceneNode* node;
        Vec2 centre; // world units, y up
    };
    std::vector<Candidate> Focusable(const EventSystem& events, const DrawOrder& drawOrder,
                                     const ViewTransform& view) const;
    bool PressBound(KeyCode key, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view);
    bool MoveFocus(KeyCode key, const EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view);
    void Tap(SceneNode& node, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view);

    NodeRef m_focus;
    NodeRef m_keyPressed; // the button a key pressed, shown pressed for a moment
    float m_keyPressedTime = 0.0f;
    bool m_tappedAnywhere = false;
};

} // namespace kel
