/*
 * Turns pointer events into handler calls and keeps a graphic's tint in step with the button's
 * state. A primary press sets m_pressed, a release clears it, and a click ends in Click. State
 * changes are followed by ApplyLook, before any handlers run, so a handler sees the new state.
 * Handler lists are copied before they are run.
 */
#include "UiButton.h"

#include "Graphic.h"
#include "Log.h"
#include "SceneNode.h"

#include <algorithm>

namespace kel {

void UiButton::Reflect(TypeBuilder& type) {
    type.Field("interactable", &UiButton::m_interactable);
    type.Field("targetGraphic", &UiButton::m_targetGraphic);
    type.Field("normalTint", &UiButton::m_normalTint);
    type.Field("pressedTint", &UiButton::m_pressedTint);
    type.Field("disabledTint", &UiButton::m_disabledTint);
    type.Field("onClick", &UiButton::m_onClick);
    type.Field("onDown", &UiButton::m_onDown);
    type.Field("onUp", &UiButton::m_onUp);
    type.Field("keys", &UiButton::m_keys);
    type.Field("onKey", &UiButton::m_onKey);
    type.Field("focusable", &UiButton::m_focusable);
    type.Handler("Click", &UiButton::Click);
}

static const ComponentRegistration<UiButton> g_uiButton("UiButton");

Graphic* UiButton::TargetGraphic() {
    // The graphic found is kept for later calls; when there is none, the search is repeated next
    // time, so one added later is still picked up.
    if (!m_targetGraphic) {
        m_targetGraphic = Node().GetComponent<Graphic>();
    }
    return m_targetGraphic;
}

void UiButton::Awake() {
    for (const std::string& key : m_keys) {
        if (!KeyFromName(key)) {
            // An unknown name is only logged; it stays in m_keys.
            DevLog("UiButton " + Node().Name() + ": no key \"" + key + "\"; it is not bound");
        }
    }
}

void UiButton::Start() { ApplyLook(); }

void UiButton::SetInteractable(bool interactable) {
    m_interactable = interactable;
    // Dropping the press here means that the release which follows runs no up handlers.
    if (!interactable) {
        m_pressed = false;
    }
    ApplyLook();
}

void UiButton::ApplyLook() {
    if (Graphic* graphic = TargetGraphic()) {
        // Disabled wins over pressed, and pressed over normal.
        graphic->SetTint(!m_interactable ? m_disabledTint : m_pressed ? m_pressedTint : m_normalTint);
    }
}

void UiButton::OnPointerDown(PointerEvent& event) {
    if (!m_interactable || !event.IsPrimary()) {
        return;
    }
    m_pressed = true;
    ApplyLook();
    for (const HandlerCall& call : std::vector<HandlerCall>(m_onDown)) {
        call.Invoke();
    }
}

void UiButton::OnPointerUp(PointerEvent& event) {
    if (!event.IsPrimary()) {
        return;
    }
    // Read before it is cleared: the up handlers run only for a press this button took.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    ApplyLook();
    if (wasPressed) {
        for (const HandlerCall& call : std::vector<HandlerCall>(m_onUp)) {
            call.Invoke();
        }
    }
}

void UiButton::OnPointerClick(PointerEvent& event) {
    // Click itself makes none of these checks, so calling it directly runs the handlers even on a
    // disabled button.
    if (!m_interactable || !event.IsPrimary() || !IsActiveAndEnabled()) {
        return;
    }
    Click();
}

bool UiButton::IsBoundTo(KeyCode key) const {
    // Keys are held as text, so an entry matches only when spelled exactly as KeyName spells it.
    return std::find(m_keys.begin(), m_keys.end(), KeyName(key)) != m_keys.end();
}

bool UiButton::RunKeyHandlers() {
    if (m_onKey.empty()) {
        return false;
    }
    for (const HandlerCall& call : std::vector<HandlerCall>(m_onKey)) {
        call.Invoke();
    }
    return true;
}

void UiButton::Click() {
    // Copies, so that a handler may change the lists (or destroy this button's scene) safely.
    const auto calls = m_onClick;
    const auto listeners = m_listeners;
    // Scene handlers go first, then code listeners. From here on only the local copies are used,
    // as a handler may have destroyed this button.
    for (const HandlerCall& call : calls) {
        call.Invoke();
    }
    for (const auto& listener : listeners) {
        listener();
    }
}

} // namespace kel
