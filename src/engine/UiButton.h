#pragma once

#include "Component.h"
#include "Input.h"
#include "Math.h"
#include "PointerEvent.h"
#include "Reflection.h"

#include <functional>
#include <string>
#include <vector>

namespace kel {

class Graphic;

// A pressable control: a click (press and release over it, with a touch or the left mouse button)
// calls its handler list and its code listeners. It shows a pressed and a disabled look by tinting
// its target graphic (the graphic on its own node unless one is given). A button that is not
// interactable takes no press, but its graphic still covers what lies under it.
//
// Keys named in `keys` press it as a tap on its centre would, while a tap there would reach it
// (nothing covers it); when several buttons take a key, the topmost does. With `onKey` handlers its
// key calls those instead of tapping. Buttons that stand for "tap anywhere" (a story page, a help
// page) set `focusable` false: the keyboard's focus and the highlight never come to them.
class UiButton : public Component, public PointerReceiver {
public:
    UiButton() : PointerReceiver(kPressEvents) {}

    bool IsInteractable() const { return m_interactable; }
    void SetInteractable(bool interactable);
    bool IsPressed() const { return m_pressed; }
    bool TakesFocus() const override { return m_interactable && m_focusable; }
    bool IsBoundTo(KeyCode key) const;
    // What its key does: its key handlers, or, without any, false (the key taps it).
    bool RunKeyHandlers();
    void AddListener(std::function<void()> listener) { m_listeners.push_back(std::move(listener)); }
    std::vector<HandlerCall>& OnClickCalls() { return m_onClick; }

    void Awake() override;
    void Start() override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;

    // Calls the handlers as a click would.
    void Click();

    static void Reflect(TypeBuilder& type);

protected:
    void ApplyLook();

private:
    Graphic* TargetGraphic();

    bool m_interactable = true;
    bool m_pressed = false;
    Graphic* m_targetGraphic = nullptr;
    Color m_normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color m_pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    Color m_disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    std::vector<HandlerCall> m_onClick;
    std::vector<HandlerCall> m_onDown; // press and release, for looks that follow the finger
    std::vector<HandlerCall> m_onUp;
    std::vector<std::string> m_keys;
    std::vector<HandlerCall> m_onKey;
    bool m_focusable = true;
    std::vector<std::function<void()>> m_listeners;
};

} // namespace kel
