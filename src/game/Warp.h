#pragma once

#include "frame/GlobalData.h"
#include "house/FlagId.h"

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/PointerEvent.h"
#include "engine/Reflection.h"
#include "engine/ScrollView.h"
#include "engine/UiButton.h"

// A button of the warp list: its click fires only while its press has not been cancelled by a drag.
class WarpButton : public kel::UiButton {
public:
    void OnPointerDown(kel::PointerEvent& event) override;
    void OnPointerClick(kel::PointerEvent& event) override;
    // The press is given up: no click, and the pressed look goes.
    void CancelPress(kel::PointerEvent& event);

    static void Reflect(kel::TypeBuilder& type) { kel::UiButton::Reflect(type); }

private:
    bool m_on = false;
};

// Beside a warp button: passes drags on to the list, and cancels the button's press once the
// pointer has moved 40 units from where the drag began.
class WarpButtonEvent : public kel::ScrollRelay {
public:
    void SetData(kel::ScrollView* scroll) { SetScrollView(scroll); }
    void ButtonSelctOff(kel::PointerEvent& event);

    void OnBeginDrag(kel::PointerEvent& event) override;
    void OnDrag(kel::PointerEvent& event) override;
    void OnEndDrag(kel::PointerEvent& event) override;

    static void Reflect(kel::TypeBuilder&) {}

private:
    static kel::Vec2 CanvasPosition(int pointerId);

    int m_pointerId = -2;
    kel::Vec2 m_pos;
};

// On the warp list's scroll view: jumps the list to its end on the frame after a request.
class WarpScroll : public kel::Component {
public:
    void Update() override;
    void PosReset() { m_posReset = 1; }

    static void Reflect(kel::TypeBuilder&) {}

private:
    int m_posReset = 0;
};

// On the thumbnail of a view that can be dark: shows the view's shadow over it until the flag that
// lights the view is set, so the list shows the view as it is.
class WarpShade : public kel::Component {
public:
    void Update() override;

    static void Reflect(kel::TypeBuilder& type);

private:
    kel::SceneNode* m_shade = nullptr;
    int m_litBy = FLAG_ID_NON;
};
