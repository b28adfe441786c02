#include "PurposeWindow.h"

#include "GlobalData.h"
#include "KelTouch.h"

#include "text/KelLanguage.h"

#include "engine/AnimController.h"
#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>

void PurposeWindow::Reflect(kel::TypeBuilder& type) {
    type.Field("m_noticeTextIds", &PurposeWindow::m_noticeTextIds);
    type.Field("m_buttonTextIds", &PurposeWindow::m_buttonTextIds);
    type.Field("m_textTop", &PurposeWindow::m_textTop);
    type.Field("m_textBottom", &PurposeWindow::m_textBottom);
    type.Field("m_buttonBand", &PurposeWindow::m_buttonBand);
    type.Field("m_minHeight", &PurposeWindow::m_minHeight);
    type.Handler("OnClickButton0", &PurposeWindow::OnClickButton0);
    type.Handler("OnClickButton1", &PurposeWindow::OnClickButton1);
    type.Handler("OnClickButton", &PurposeWindow::OnClickButton);
}

static const kel::ComponentRegistration<PurposeWindow> g_purposeWindow("PurposeWindow");

void PurposeWindow::FindParts() {
    if (m_found) {
        return;
    }
    m_found = true;
    m_button2 = Node().FindPath("Button2Node");
    m_window = Node().FindPath("Window");
    if (kel::SceneNode* text = Node().FindPath("Window/WindowText")) {
        m_text = text->GetComponent<kel::UiText>();
    }
    for (int i = 0; i < 2; ++i) {
        const std::string index = std::to_string(i);
        kel::SceneNode* label = m_button2 ? m_button2->FindPath("Button2_" + index + "/Button2Text" + index) : nullptr;
        m_button2Text[static_cast<std::size_t>(i)] = label ? label->GetComponent<kel::UiText>() : nullptr;
    }
    m_anim = Node().GetComponent<kel::AnimController>();
}

void PurposeWindow::Start() { FindParts(); }

void PurposeWindow::StartWindow(const std::string& text, int buttonNum, const std::array<std::string, 2>& buttonText) {
    FindParts();
    m_buttonNum = buttonNum;
    if (m_button2) {
        m_button2->SetActive(buttonNum == 2);
    }
    if (buttonNum == 2) {
        for (std::size_t i = 0; i < 2; ++i) {
            if (m_button2Text[i]) {
                m_button2Text[i]->SetText(buttonText[i]);
            }
        }
    }
    if (m_text) {
        m_text->SetText(text);
        FitWindow(text, buttonNum == 2);
    }
    m_select = 0;
    m_notice = false;
    m_status = PURPOSE_STATUS_START_ANIM;
    if (m_anim) {
        m_anim->SetBool("Start", true);
    }
}

float PurposeWindow::TextHeight(const std::string& text) const {
    kel::TextSettings settings = m_text->Settings();
    settings.box.y = 100000.0f; // as tall as it needs
    return kel::LayOutText(kel::Engine::Get().Fonts(), settings, m_text->GetColor(), text, 1.0f).height;
}

void PurposeWindow::FitWindow(const std::string& text, bool buttons) {
    FindParts();
    if (!m_window || !m_text || !kel::Engine::Current()) {
        return;
    }
    if (m_sizedFor != KelLanguage::GetLanguageName()) {
        m_sizedFor = KelLanguage::GetLanguageName();
        m_longest = {};
        for (std::size_t kind = 0; kind < 2; ++kind) {
            for (const std::string& id : kind == 0 ? m_noticeTextIds : m_buttonTextIds) {
                m_longest[kind] = std::max(m_longest[kind], TextHeight(GlobalData::GetStringData(id)));
            }
        }
    }
    const float textHeight = std::max(m_longest[buttons ? 1 : 0], TextHeight(text));
    const float band = buttons ? m_buttonBand : 0.0f;
    const float height = std::max(m_minHeight, m_textTop + textHeight + m_textBottom + band);
    const kel::Vec2 window = m_window->Size();
    m_window->SetSize({window.x, height});
    kel::SceneNode& label = m_text->Node();
    label.SetSize({label.Size().x, textHeight});
    const kel::Vec3 at = label.LocalPosition();
    label.SetLocalPosition({at.x, height * 0.5f - m_textTop - textHeight * 0.5f, at.z});
    if (m_button2) {
        const kel::Vec3 row = m_button2->LocalPosition();
        m_button2->SetLocalPosition({row.x, m_window->LocalPosition().y - height * 0.5f + band * 0.5f, row.z});
    }
}

void PurposeWindow::StartNotice(const std::string& text) {
    const int answer = m_select;
    StartWindow(text, 0, {});
    m_select = answer;
    m_notice = true;
}

int PurposeWindow::GetWindowSelectButton() const {
    return m_status != PURPOSE_STATUS_NON_INIT ? -1 : m_select - 1;
}

void PurposeWindow::OnClickButton(int num) {
    if (m_status != PURPOSE_STATUS_BUTTON_WAIT) {
        return;
    }
    m_select = num;
    if (m_sePlay) {
        m_sePlay(num - 1);
    }
}

void PurposeWindow::Update() {
    switch (m_status) {
    case PURPOSE_STATUS_START_ANIM:
        if (!m_anim || m_anim->CurrentState(0).normalizedTime >= 1.0f) {
            m_status = PURPOSE_STATUS_BUTTON_WAIT;
        }
        break;
    case PURPOSE_STATUS_BUTTON_WAIT:
        if (m_buttonNum == 2) {
            if (m_select != 0) {
                m_status = PURPOSE_STATUS_END_ANIM_INIT;
            }
        } else if (m_buttonNum == 0 && KelTouch::IsTouch()) {
            if (m_sePlay) {
                m_sePlay(0);
            }
            if (!m_notice) {
                m_select = 1;
            }
            m_status = PURPOSE_STATUS_END_ANIM_INIT;
        }
        break;
    case PURPOSE_STATUS_END_ANIM_INIT:
        if (m_anim) {
            m_anim->SetBool("Start", false);
        }
        m_status = PURPOSE_STATUS_END_ANIM;
        break;
    case PURPOSE_STATUS_END_ANIM:
        if (!m_anim || !m_anim->CurrentState(0).IsName("PurposeWindowExitAnim")) {
            m_status = PURPOSE_STATUS_NON_INIT;
        }
        break;
    case PURPOSE_STATUS_NON_INIT: break;
    }
}
