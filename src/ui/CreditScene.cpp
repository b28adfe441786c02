/*
 * Runs the credits from fade-in to the return to the title. Start numbers the rows and ties them
 * to the scene and the scroll view; Update steps through three phases: wait for the fade-in, wait
 * for back, wait for the fade-out. A click on a row reaches OnLinkClick with the row's number,
 * which picks the link, so the order of m_touchEvent must match that of creditLinks.
 */
#include "CreditScene.h"

#include "frame/GameConfig.h"
#include "net/Links.h"

#include "engine/Reflection.h"
#include "engine/ScrollView.h"
#include "engine/UiText.h"

void CreditListTouchEvent::Reflect(kel::TypeBuilder&) {}

static const kel::ComponentRegistration<CreditListTouchEvent> g_creditRow("CreditListTouchEvent");

void CreditListTouchEvent::OnPointerClick(kel::PointerEvent& event) {
    // A finger that lifts on the row it dragged from was scrolling the list, not choosing the row.
    if (m_scene && !event.dragging) {
        m_scene->OnLinkClick(m_no);
    }
}

void CreditScene::Reflect(kel::TypeBuilder& type) {
    ParentScene::Reflect(type);
    type.Field("m_touchEvent", &CreditScene::m_touchEvent);
    type.Field("m_mainScroll", &CreditScene::m_mainScroll);
    type.Field("m_changeText", &CreditScene::m_changeText);
    type.Handler("OnBackClick", &CreditScene::OnBackClick);
    type.Handler("OnLinkClick", &CreditScene::OnLinkClick);
}

static const kel::ComponentRegistration<CreditScene> g_creditScene("CreditScene");

void CreditScene::Start() {
    ParentScene::Start();
    for (std::size_t i = 0; i < m_touchEvent.size(); ++i) {
        if (CreditListTouchEvent* row = m_touchEvent[i]) {
            row->SetCreditScene(this);
            row->SetNo(static_cast<int>(i));
            row->SetScrollView(m_mainScroll);
        }
    }
    for (std::size_t i = 0; i < m_changeText.size(); ++i) {
        // Index 0 shows "ST_CREDIT001"; the two zeros are fixed, so index 9 would ask for
        // "ST_CREDIT0010".
        SetText(m_changeText[i], "ST_CREDIT00" + std::to_string(i + 1));
    }
    m_phase = CREDIT_SCENE_BI_WAIT_PHASE;
    SetLoadingVisible(false);
    BWIn(0.5f);
}

void CreditScene::Update() {
    switch (m_phase) {
    case CREDIT_SCENE_BI_WAIT_PHASE:
        if (IsBWOIEnd()) {
            m_phase = CREDIT_SCENE_BUTTON_WAIT_PHASE;
        }
        break;
    case CREDIT_SCENE_BUTTON_WAIT_PHASE:
        if (m_backClick) {
            BlackOut(0.5f);
            m_phase = CREDIT_SCENE_EXIT_BO_WAIT_PHASE;
        }
        break;
    case CREDIT_SCENE_EXIT_BO_WAIT_PHASE:
        if (IsBWOIEnd()) {
            NextScene(TITLE_SCENE_ID);
        }
        break;
    default: break;
    }
}

void CreditScene::OnBackClick() {
    // A press during either fade is dropped without a sound; if it were recorded during the
    // fade-in, the scene would leave as soon as that ended.
    if (m_phase != CREDIT_SCENE_BUTTON_WAIT_PHASE) {
        return;
    }
    KetteiSePlay();
    m_backClick = true;
}

void CreditScene::OnLinkClick(int no) {
    KetteiSePlay();
    // The sound plays for a number without a link too; only 0 to 28 reach the list.
    if (no >= 0 && no < CREDIT_LINK_COUNT) {
        OpenSafeLink(GameConfig().creditLinks[static_cast<std::size_t>(no)]);
    }
}
