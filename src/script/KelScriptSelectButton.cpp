/*
 * Shows the choice texts and hands the chosen number to the script once the closing animation has
 * played. StartButton fills the buttons and sets the controller's "Button" integer to the count of
 * texts, OnClick stores the number and starts the closing, and Update waits, then reports. They
 * share m_selectNo, where a value below 0 means that no choice is pending.
 */
#include "KelScriptSelectButton.h"

#include "KelScript.h"

#include "engine/AnimController.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

void KelScriptSelectButton::Reflect(kel::TypeBuilder& type) {
    type.Field("m_buttonText", &KelScriptSelectButton::m_buttonText);
    type.Handler("OnClick", &KelScriptSelectButton::OnClick);
}

static const kel::ComponentRegistration<KelScriptSelectButton> g_selectButton("KelScriptSelectButton");

void KelScriptSelectButton::StartButton(const std::vector<std::string>& texts) {
    m_selectNo = -1;
    for (std::size_t i = 0; i < m_buttonText.size() && i < texts.size(); ++i) {
        if (m_buttonText[i]) {
            m_buttonText[i]->SetText(texts[i]);
        }
    }
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetInteger("Button", static_cast<int>(texts.size()));
    }
}

void KelScriptSelectButton::OnClick(int no) {
    m_selectNo = no;
    m_animWait = true; // one frame for the controller to leave the state it is in
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetInteger("Button", 0);
    }
}

void KelScriptSelectButton::Update() {
    if (m_selectNo < 0) {
        return;
    }
    if (m_animWait) {
        m_animWait = false;
        return;
    }
    auto* anim = Node().GetComponent<kel::AnimController>();
    // Without a controller there is nothing to wait for, so the choice goes out on the second
    // Update after the tap.
    if (anim && anim->CurrentState(0).normalizedTime < 1.0f) {
        return;
    }
    if (m_script) {
        m_script->OnSelectButtonClick(m_selectNo);
    }
    if (anim) {
        anim->SetInteger("Button", -1);
    }
    m_selectNo = -1;
}
