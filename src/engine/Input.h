#pragma once

#include "Math.h"

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace kel {

// Pointer ids: touch fingers are 0 and up; the mouse buttons are -1 (left), -2 (right), -3 (middle).
constexpr int kMouseLeft = -1;
constexpr int kMouseRight = -2;
constexpr int kMouseMiddle = -3;

inline bool IsMousePointer(int pointerId) { return pointerId < 0; }
inline int MouseButtonOf(int pointerId) { return -pointerId - 1; }

enum class TouchPhase { Began, Moved, Stationary, Ended };

// The keys the game answers. Backends map their keyboards onto these: Backspace is Escape (the
// phone's back key), Shift+Tab is ShiftTab, Alt+Enter is F11, the keypad's keys are the same keys.
enum class KeyCode { Escape, Enter, Space, Tab, ShiftTab, Left, Right, Up, Down, Digit1, Digit2, Digit3, Digit4, M, F11 };
inline constexpr int kKeyCount = static_cast<int>(KeyCode::F11) + 1;
// "Escape", "Enter", "1", "M", ...: the names recordings and scene files use.
const char* KeyName(KeyCode key);
std::optional<KeyCode> KeyFromName(std::string_view name);

struct Touch {
    int fingerId = 0;
    Vec2 position; // screen pixels from the bottom-left corner
    Vec2 delta;
    TouchPhase phase = TouchPhase::Began;
};

// Touch and mouse state for one frame. Backends (or tests) queue raw events between frames; the
// engine applies them at the start of the next frame, so every query answers for the whole frame.
// A press and release of the same pointer queued for one frame are spread over two frames, so that
// even the quickest tap is seen as pressed on one frame and released on the next.
class Input {
public:
    // Queued events, positions in screen pixels from the bottom-left corner.
    void QueuePress(int pointerId, Vec2 position);
    void QueueMove(int pointerId, Vec2 position);
    void QueueRelease(int pointerId, Vec2 position);
    void QueueMouseMove(Vec2 position);
    void QueueScroll(Vec2 position, Vec2 delta);
    void QueueKey(KeyCode key);
    // The mouse left the window (it is back with its next move).
    void QueueMouseLeave();

    // Engine side: ends the previous frame's transitions and applies the queued events.
    void BeginFrame();

    // Told of every press, move and release as it takes effect (for recording a session).
    enum class PointerChange { Press, Move, Release };
    using Observer = std::function<void(PointerChange, int pointerId, Vec2 position)>;
    void SetObserver(Observer observer) { m_observer = std::move(observer); }
    // Told of every key press as it takes effect.
    void SetKeyObserver(std::function<void(KeyCode)> observer) { m_keyObserver = std::move(observer); }

    // Mouse, button 0 left, 1 right, 2 middle.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vec2 MousePosition() const { return m_mousePosition; }
    Vec2 ScrollDelta() const { return m_scrollDelta; }
    // Whether the mouse moved this frame (with or without a button held).
    bool MouseMoved() const { return m_mouseMoved; }
    // Whether a real mouse is over the window: it moved there and has not left. Recorded presses
    // and touches bring no mouse, so nothing shows under a pointer that is not there.
    bool MouseInside() const { return m_mouseInside; }
    // The keys pressed this frame, in order.
    const std::vector<KeyCode>& KeysPressed() const { return m_keys; }

    // Touches present this frame, including those that ended this frame (phase Ended).
    const std::vector<Touch>& Touches() const { return m_touches; }
    const Touch* FindTouch(int fingerId) const;

    // Any pointer by id: held (down now), pressed this frame, released this frame, position.
    bool IsHeld(int pointerId) const;
    bool WasPressedThisFrame(int pointerId) const;
    bool WasReleasedThisFrame(int pointerId) const;
    Vec2 PointerPosition(int pointerId) const;
    // Whether any pointer is down, changed or scrolled this frame (pointer events have work to do).
    bool HasPointerActivity() const;
    // Every pointer that is down or changed this frame.
    std::vector<int> ActivePointerIds() const;

private:
    enum class EventKind { Press, Move, Release, MouseMove, Scroll, Key, MouseLeave };
    struct Event {
        EventKind kind;
        int pointerId;
        Vec2 position;
        Vec2 delta;
        KeyCode key = KeyCode::Escape;
    };
    void Apply(const Event& event);

    Observer m_observer;
    std::function<void(KeyCode)> m_keyObserver;
    std::vector<KeyCode> m_keys;
    bool m_mouseMoved = false;
    bool m_mouseInside = false;
    std::vector<Event> m_queued;
    std::vector<Touch> m_touches;
    bool m_mouseHeld[3] = {};
    bool m_mouseDown[3] = {};
    bool m_mouseUp[3] = {};
    Vec2 m_mousePosition;
    Vec2 m_scrollDelta;
};

} // namespace kel
