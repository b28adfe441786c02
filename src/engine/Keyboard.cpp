/*
 * Each key is turned into a simulated tap on a button, a move of the focus, or a note that nothing
 * took it. Process tries these in turn and stops at the first that succeeds; all of them judge a
 * button by whether a raycast at its centre comes back to it. The focus outlives the frame, while
 * Tap starts a short pressed state that Choose counts down. BeginFrame therefore has to come
 * before a frame's keys, and Choose should run once a frame, since each call subtracts its time.
 */
#include "Keyboard.h"

#include "Camera.h"
#include "Canvas.h"
#include "EventSystem.h"
#include "SceneNode.h"
#include "UiButton.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kel {

namespace {

// How long a button pressed by a key shows pressed.
constexpr float kKeyPressSeconds = 0.15f;
// Buttons whose centres lie this close in height are on one line for Tab's reading order.
constexpr float kLineHeight = 24.0f;

// The centre is the node's own origin carried into world units. A node that is not in the drawing
// order has none, and callers treat it as out of reach.
std::optional<Vec2> CentreOf(const SceneNode& node, const DrawOrder& drawOrder) {
    for (const DrawOrder::Entry& entry : drawOrder.Entries()) {
        if (entry.node == &node) {
            return entry.world.Apply({0.0f, 0.0f});
        }
    }
    return std::nullopt;
}

// Whether a tap on the node's centre would press it.
bool TapReaches(const SceneNode& node, Vec2 centre, const EventSystem& events, const DrawOrder& drawOrder,
                const ViewTransform& view) {
    // The ray may hit a child, such as a label on the button, so the comparison is with the node
    // that would receive the click, not with the hit itself.
    SceneNode* hit = events.Raycast(view.WorldToScreen(centre), drawOrder, view);
    return EventSystem::FindReceiverNode(hit, PointerEventKind::Click) == &node;
}

// World units have y up, so Up is positive. Any key that is not Left, Right or Up counts as Down,
// so callers must sort out Tab and ShiftTab first.
Vec2 Direction(KeyCode key) {
    switch (key) {
    case KeyCode::Left: return {-1.0f, 0.0f};
    case KeyCode::Right: return {1.0f, 0.0f};
    case KeyCode::Up: return {0.0f, 1.0f};
    default: return {0.0f, -1.0f};
    }
}

} // namespace

std::vector<Keyboard::Candidate> Keyboard::Focusable(const EventSystem& events, const DrawOrder& drawOrder,
                                                     const ViewTransform& view) const {
    std::vector<Candidate> candidates;
    for (const DrawOrder::Entry& entry : drawOrder.Entries()) {
        if (!(entry.node->ComponentTraits() & kTraitPointerReceiver) || !EventSystem::IsFocusable(*entry.node)) {
            continue;
        }
        const Vec2 centre = entry.world.Apply({0.0f, 0.0f});
        if (TapReaches(*entry.node, centre, events, drawOrder, view)) {
            candidates.push_back({entry.node, centre});
        }
    }
    // Reading order: lines from the top, each from the left.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        // Heights are rounded to line numbers, negated so that higher lines sort first: y 100 and
        // 90 both give -4, y 60 gives -3 and comes after them. Comparing height differences
        // directly would not be transitive, which the sort requires.
        const long lineA = std::lround(-a.centre.y / kLineHeight);
        const long lineB = std::lround(-b.centre.y / kLineHeight);
        return lineA != lineB ? lineA < lineB : a.centre.x < b.centre.x;
    });
    return candidates;
}

void Keyboard::Tap(SceneNode& node, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view) {
    const std::optional<Vec2> centre = CentreOf(node, drawOrder);
    if (!centre) {
        return;
    }
    // The node is noted before the tap goes out, because what the tap sets off may destroy it;
    // NodeRef then yields null.
    m_keyPressed = NodeRef(&node);
    m_keyPressedTime = kKeyPressSeconds;
    events.TapAt(view.WorldToScreen(*centre), drawOrder, view);
}

bool Keyboard::PressBound(KeyCode key, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view) {
    const auto& entries = drawOrder.Entries();
    // Later entries are drawn over earlier ones, so walking backwards meets the topmost button
    // first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        SceneNode& node = *it->node;
        if (!(node.ComponentTraits() & kTraitPointerReceiver)) {
            continue;
        }
        UiButton* button = node.GetComponent<UiButton>();
        // The raycast comes last, so it runs only for buttons that already match the key.
        if (!button || !button->IsInteractable() || !button->IsActiveAndEnabled() || !button->IsBoundTo(key) ||
            !TapReaches(node, it->world.Apply({0.0f, 0.0f}), events, drawOrder, view)) {
            continue;
        }
        // Handlers that report true replace the tap, and the button then gets no pressed look from
        // Tap. Either way the key is used up, and returning at once means the iterator is not
        // touched after handlers have run.
        if (!button->RunKeyHandlers()) {
            Tap(node, events, drawOrder, view);
        }
        return true;
    }
    return false;
}

bool Keyboard::MoveFocus(KeyCode key, const EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view) {
    const std::vector<Candidate> candidates = Focusable(events, drawOrder, view);
    if (candidates.empty()) {
        return false;
    }
    const SceneNode* focus = m_focus.Get();
    const auto current = std::find_if(candidates.begin(), candidates.end(), [&](const Candidate& c) { return c.node == focus; });
    const std::size_t count = candidates.size();
    // Without a focus, or with one that a tap no longer reaches, the key only picks a starting
    // point: the last button for ShiftTab, the first for Tab and the arrows.
    if (current == candidates.end()) {
        m_focus = NodeRef(key == KeyCode::ShiftTab ? candidates.back().node : candidates.front().node);
        return true;
    }
    const auto index = static_cast<std::size_t>(current - candidates.begin());
    if (key == KeyCode::Tab || key == KeyCode::ShiftTab) {
        // Adding count - 1 steps back without an unsigned underflow: of 4 buttons, ShiftTab from
        // index 0 gives 3 % 4 = 3, and Tab from index 3 gives 4 % 4 = 0.
        m_focus = NodeRef(candidates[(index + (key == KeyCode::Tab ? 1 : count - 1)) % count].node);
        return true;
    }
    // The nearest button ahead in the arrow's direction, a sideways step counting double.
    const Vec2 direction = Direction(key);
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& candidate : candidates) {
        const Vec2 offset = candidate.centre - current->centre;
        // The dot product is the distance along the arrow, the cross product the distance off its
        // line. For Right, an offset of (100, 30) scores 100 + 2 * 30 = 160 and loses to (150, 0)
        // with 150.
        const float ahead = offset.x * direction.x + offset.y * direction.y;
        const float aside = std::fabs(offset.x * direction.y - offset.y * direction.x);
        if (candidate.node == current->node || ahead <= 0.5f) {
            continue;
        }
        const float score = ahead + 2.0f * aside;
        // On equal scores the earlier button in reading order stays.
        if (!best || score < bestScore) {
            best = &candidate;
            bestScore = score;
        }
    }
    if (best) {
        m_focus = NodeRef(best->node);
    }
    // The key counts as taken even when no button lies ahead and the focus stays put.
    return true;
}

void Keyboard::Process(KeyCode key, EventSystem& events, const DrawOrder& drawOrder, const ViewTransform& view) {
    if (key == KeyCode::Enter || key == KeyCode::Space) {
        SceneNode* focus = m_focus.Get();
        const std::optional<Vec2> centre = focus ? CentreOf(*focus, drawOrder) : std::nullopt;
        // A focused button that is covered or no longer drawn does not swallow the key, which goes
        // on to the bound buttons.
        if (centre && TapReaches(*focus, *centre, events, drawOrder, view)) {
            Tap(*focus, events, drawOrder, view);
            return;
        }
    }
    if (PressBound(key, events, drawOrder, view)) {
        return;
    }
    const bool movesFocus = key == KeyCode::Tab || key == KeyCode::ShiftTab || key == KeyCode::Left || key == KeyCode::Right ||
                            key == KeyCode::Up || key == KeyCode::Down;
    if (movesFocus && MoveFocus(key, events, drawOrder, view)) {
        return;
    }
    if (key == KeyCode::Enter || key == KeyCode::Space || key == KeyCode::Escape) {
        m_tappedAnywhere = true;
    }
}

// These conditions must cover each source that Choose draws on. The timer is among them so that
// Choose is still wanted while a key's press runs out.
bool Keyboard::MayHighlight(const Input& input, const EventSystem& events) const {
    return m_keyPressedTime > 0.0f || m_focus.Get() || input.MouseInside() || events.PressedNode();
}

Keyboard::Highlight Keyboard::Choose(const Input& input, const EventSystem& events, const DrawOrder& drawOrder,
                                     const ViewTransform& view, float seconds) {
    // Time comes off before the test, so a press shows for slightly less than its full length:
    // with frames of 0.04 s, 0.15 leaves 0.11, 0.07, 0.03, then 0, which is three frames.
    m_keyPressedTime = std::max(0.0f, m_keyPressedTime - seconds);
    if (SceneNode* pressed = events.PressedNode(); pressed && EventSystem::IsFocusable(*pressed)) {
        return {pressed, true};
    }
    if (SceneNode* pressed = m_keyPressedTime > 0.0f ? m_keyPressed.Get() : nullptr;
        pressed && EventSystem::IsFocusable(*pressed)) {
        return {pressed, true};
    }
    if (SceneNode* focus = m_focus.Get()) {
        const std::optional<Vec2> centre = CentreOf(*focus, drawOrder);
        // A focus that fails here is passed over, not cleared, so it shows again once a tap can
        // reach it.
        if (centre && EventSystem::IsFocusable(*focus) && TapReaches(*focus, *centre, events, drawOrder, view)) {
            return {focus, false};
        }
    }
    if (input.MouseInside() && input.Touches().empty()) {
        return {events.PressableAt(input.MousePosition(), drawOrder, view), false};
    }
    return {};
}

} // namespace kel
