#pragma once

#include "frame/ParentScene.h"

#include "engine/PointerEvent.h"
#include "engine/ScrollView.h"

#include <vector>

namespace kel {
class UiText;
} // namespace kel
class CreditScene;

// One row of the credits: a tap opens its link; drags that start on it scroll the list and open
// nothing.
class CreditListTouchEvent : public kel::ScrollRelay {
public:
    CreditListTouchEvent() : ScrollRelay(kel::kAllPointerEvents) {}

    void SetCreditScene(CreditScene* scene) { m_scene = scene; }
    void SetNo(int no) { m_no = no; }

    void OnPointerDown(kel::PointerEvent&) override {}
    void OnPointerClick(kel::PointerEvent& event) override;

    static void Reflect(kel::TypeBuilder& type);

private:
    int m_no = 0;
    CreditScene* m_scene = nullptr;
};

// The credits: who made what the game is built with, each row a link; back returns to the title.
class CreditScene : public ParentScene {
public:
    enum CREDIT_SCENE_PHASE {
        CREDIT_SCENE_BI_WAIT_PHASE = 0,
        CREDIT_SCENE_BUTTON_WAIT_PHASE = 10,
        CREDIT_SCENE_EXIT_BO_WAIT_PHASE = 100,
    };
    static constexpr int CREDIT_LINK_COUNT = 29;

    void Start() override;
    void Update() override;
    void OnBackClick();
    void OnLinkClick(int no);
    int Phase() const { return m_phase; }

    static void Reflect(kel::TypeBuilder& type);

private:
    int m_phase = CREDIT_SCENE_BI_WAIT_PHASE;
    bool m_backClick = false;
    std::vector<CreditListTouchEvent*> m_touchEvent;
    kel::ScrollView* m_mainScroll = nullptr;
    std::vector<kel::UiText*> m_changeText;
};
