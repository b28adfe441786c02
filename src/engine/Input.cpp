/*
 * Turns queued pointer, mouse and key events into input state that holds still for a whole frame.
 * The Queue methods only store events; BeginFrame clears what lasted one frame, then passes the
 * stored events in order to Apply, which updates the mouse and touch state, and tells the
 * observers. The queries read that state, so they give the same answers until the next BeginFrame.
 * Mouse buttons and fingers share one space of pointer ids, told apart by IsMousePointer.
 */
#include "Input.h"

#include <algorithm>

namespace kel {

namespace {
// Indexed by the value of KeyCode, so the order here must match that enum.
constexpr const char* kKeyNames[kKeyCount] = {"Escape", "Enter", "Space", "Tab", "ShiftTab", "Left", "Right", "Up",
                                              "Down",   "1",     "2",     "3",   "4",        "M",    "F11"};
} // namespace

// The index is not checked: `key` must be a value from 0 to kKeyCount - 1.
const char* KeyName(KeyCode key) { return kKeyNames[static_cast<int>(key)]; }

// The match is exact, including case: "Escape" is found, "escape" gives nullopt.
std::optional<KeyCode> KeyFromName(std::string_view name) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (name == kKeyNames[i]) {
            return static_cast<KeyCode>(i);
        }
    }
    return std::nullopt;
}

void Input::QueuePress(int pointerId, Vec2 position) { m_queued.push_back({EventKind::Press, pointerId, position, {}}); }
void Input::QueueMove(int pointerId, Vec2 position) { m_queued.push_back({EventKind::Move, pointerId, position, {}}); }
void Input::QueueRelease(int pointerId, Vec2 position) {
    m_queued.push_back({EventKind::Release, pointerId, position, {}});
}
// Mouse moves, scrolls, keys and leaving belong to no button; kMouseLeft only fills the id field,
// and Apply handles these kinds before it looks at the id.
void Input::QueueMouseMove(Vec2 position) { m_queued.push_back({EventKind::MouseMove, kMouseLeft, position, {}}); }
void Input::QueueScroll(Vec2 position, Vec2 delta) {
    m_queued.push_back({EventKind::Scroll, kMouseLeft, position, delta});
}

void Input::QueueKey(KeyCode key) { m_queued.push_back({EventKind::Key, kMouseLeft, {}, {}, key}); }

void Input::QueueMouseLeave() { m_queued.push_back({EventKind::MouseLeave, kMouseLeft, {}, {}}); }

void Input::BeginFrame() {
    // A touch that ended in the last frame was kept so that its release could be seen for one
    // frame; it goes now, before new events arrive.
    std::erase_if(m_touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& touch : m_touches) {
        touch.phase = TouchPhase::Stationary;
        touch.delta = {};
    }
    std::fill(std::begin(m_mouseDown), std::end(m_mouseDown), false);
    std::fill(std::begin(m_mouseUp), std::end(m_mouseUp), false);
    m_scrollDelta = {};
    m_keys.clear();
    m_mouseMoved = false;

    // Apply events in order; a release of a pointer pressed in this same batch waits for the next frame.
    std::vector<Event> events = std::move(m_queued);
    // A moved-from vector has no promised content, so it is emptied before held-back events, or
    // events queued by an observer, are added for the next frame.
    m_queued.clear();
    std::vector<int> pressedNow;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        const bool pressedInBatch =
            std::find(pressedNow.begin(), pressedNow.end(), event.pointerId) != pressedNow.end();
        if (pressedInBatch && (event.kind == EventKind::Release || event.kind == EventKind::Press)) {
            // The rest of the batch waits too, which keeps the order. Press and release of finger
            // 5 in one batch give Began in this frame and Ended in the next; without the wait a
            // quick tap would never show as Began.
            m_queued.insert(m_queued.end(), events.begin() + static_cast<std::ptrdiff_t>(i), events.end());
            break;
        }
        if (event.kind == EventKind::Press) {
            pressedNow.push_back(event.pointerId);
        }
        Apply(event);
        if (event.kind == EventKind::Key && m_keyObserver) {
            m_keyObserver(event.key);
        }
        // Runs after Apply, so an observer sees the updated state. The comparison and the cast
        // rely on the pointer kinds coming first in EventKind, with the same values as in
        // PointerChange.
        if (m_observer && event.kind <= EventKind::Release) {
            m_observer(static_cast<PointerChange>(event.kind), event.pointerId, event.position);
        }
    }
}

void Input::Apply(const Event& event) {
    switch (event.kind) {
    case EventKind::Key:
        m_keys.push_back(event.key);
        return;
    case EventKind::MouseMove:
        // Coming back into the window counts as movement even at the old position. The flag is
        // combined with its earlier value so that a later event without movement does not clear
        // it.
        m_mouseMoved = m_mouseMoved || event.position != m_mousePosition || !m_mouseInside;
        m_mousePosition = event.position;
        m_mouseInside = true;
        return;
    case EventKind::MouseLeave:
        m_mouseMoved = m_mouseMoved || m_mouseInside;
        m_mouseInside = false;
        return;
    case EventKind::Scroll:
        m_mousePosition = event.position;
        // Several scroll events in one frame add up: (0, 1) and (0, 2) give (0, 3).
        m_scrollDelta = m_scrollDelta + event.delta;
        return;
    default:
        break;
    }
    if (IsMousePointer(event.pointerId)) {
        const int button = MouseButtonOf(event.pointerId);
        if (button < 0 || button > 2) {
            return;
        }
        m_mousePosition = event.position;
        // Down and up are set only when the held state changes, so a repeated press, or a release
        // without a press, raises no flag.
        if (event.kind == EventKind::Press && !m_mouseHeld[button]) {
            m_mouseHeld[button] = true;
            m_mouseDown[button] = true;
        } else if (event.kind == EventKind::Release && m_mouseHeld[button]) {
            m_mouseHeld[button] = false;
            m_mouseUp[button] = true;
        }
        return;
    }
    auto it = std::find_if(m_touches.begin(), m_touches.end(),
                           [&](const Touch& t) { return t.fingerId == event.pointerId; });
    switch (event.kind) {
    case EventKind::Press:
        // A finger already in the list is not added again, so FindTouch has at most one match for
        // an id.
        if (it == m_touches.end()) {
            m_touches.push_back({event.pointerId, event.position, {}, TouchPhase::Began});
        }
        break;
    case EventKind::Move:
        if (it != m_touches.end() && it->phase != TouchPhase::Ended) {
            // The delta covers the whole frame: moves from (10, 10) to (12, 10) and on to (15, 11)
            // give (5, 1).
            it->delta = it->delta + (event.position - it->position);
            it->position = event.position;
            // Began outlasts moves in the same frame; otherwise WasPressedThisFrame would miss the
            // press.
            if (it->phase != TouchPhase::Began) {
                it->phase = TouchPhase::Moved;
            }
        }
        break;
    case EventKind::Release:
        if (it != m_touches.end()) {
            it->position = event.position;
            // The touch stays listed until the next BeginFrame so that WasReleasedThisFrame and
            // PointerPosition can still find it.
            it->phase = TouchPhase::Ended;
        }
        break;
    default:
        break;
    }
}

bool Input::GetMouseButton(int button) const { return button >= 0 && button < 3 && m_mouseHeld[button]; }
bool Input::GetMouseButtonDown(int button) const { return button >= 0 && button < 3 && m_mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) const { return button >= 0 && button < 3 && m_mouseUp[button]; }

// The pointer leads into m_touches, so do not keep it past the next BeginFrame, which removes and
// adds touches.
const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& touch : m_touches) {
        if (touch.fingerId == fingerId) {
            return &touch;
        }
    }
    return nullptr;
}

bool Input::IsHeld(int pointerId) const {
    if (IsMousePointer(pointerId)) {
        return GetMouseButton(MouseButtonOf(pointerId));
    }
    const Touch* touch = FindTouch(pointerId);
    // A finger lifted in this frame is still listed, so finding it is not enough.
    return touch && touch->phase != TouchPhase::Ended;
}

bool Input::WasPressedThisFrame(int pointerId) const {
    if (IsMousePointer(pointerId)) {
        return GetMouseButtonDown(MouseButtonOf(pointerId));
    }
    const Touch* touch = FindTouch(pointerId);
    return touch && touch->phase == TouchPhase::Began;
}

bool Input::WasReleasedThisFrame(int pointerId) const {
    if (IsMousePointer(pointerId)) {
        return GetMouseButtonUp(MouseButtonOf(pointerId));
    }
    const Touch* touch = FindTouch(pointerId);
    return touch && touch->phase == TouchPhase::Ended;
}

Vec2 Input::PointerPosition(int pointerId) const {
    if (IsMousePointer(pointerId)) {
        return m_mousePosition;
    }
    const Touch* touch = FindTouch(pointerId);
    // An unknown finger gives a default Vec2, which the caller cannot tell from a real position of
    // that value.
    return touch ? touch->position : Vec2{};
}

bool Input::HasPointerActivity() const {
    // Down flags need no check: a press also sets held, and a release of the same button in that
    // batch waits a frame. Mouse movement alone does not count as activity.
    const bool mouse = std::any_of(std::begin(m_mouseHeld), std::end(m_mouseHeld), [](bool b) { return b; }) ||
                       std::any_of(std::begin(m_mouseUp), std::end(m_mouseUp), [](bool b) { return b; });
    return mouse || !m_touches.empty() || m_scrollDelta.x != 0.0f || m_scrollDelta.y != 0.0f;
}

std::vector<int> Input::ActivePointerIds() const {
    std::vector<int> ids;
    for (int button = 0; button < 3; ++button) {
        if (m_mouseHeld[button] || m_mouseDown[button] || m_mouseUp[button]) {
            // Buttons 0, 1 and 2 become the ids -1, -2 and -3. A button released in this frame is
            // still included, so callers can handle its release.
            ids.push_back(-button - 1);
        }
    }
    for (const Touch& touch : m_touches) {
        ids.push_back(touch.fingerId);
    }
    return ids;
}

} // namespace kel
