/*
 * Binds a story script to the scene's characters, backgrounds, animations and mask. InitStory
 * registers the numbered functions, PrepareStage resets the mask and hands over the stage objects,
 * and StartLoadedStory runs once the script has loaded. Several functions work in pairs, one
 * firing an animation trigger and a later one holding the story until the animation is done;
 * m_scriptMaskWait and m_scriptAnimTimer carry the state between them. Apart from InitStory, these
 * steps need a non-null m_script.
 */
#include "StorySceneBase.h"

#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "script/KelScript.h"
#include "script/KelScriptChara.h"

#include "engine/AnimController.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"

void StorySceneBase::Reflect(kel::TypeBuilder& type) {
    ParentScene::Reflect(type);
    type.Field("m_script", &StorySceneBase::m_script);
    type.Field("m_chara", &StorySceneBase::m_chara);
    type.Field("m_scriptBg", &StorySceneBase::m_scriptBg);
    type.Field("m_scriptAnim", &StorySceneBase::m_scriptAnim);
    type.Field("m_scriptMaskBG", &StorySceneBase::m_scriptMaskBG);
    type.Field("m_scriptMask", &StorySceneBase::m_scriptMask);
}

void StorySceneBase::InitStory() {
    if (m_script) {
        ScriptInit(*m_script);
        RegisterSceneFunctions();
    }
}

void StorySceneBase::PrepareStage() {
    kel::SetActive(m_scriptMaskBG, false);
    if (m_scriptMask) {
        m_scriptMask->SetEnabled(false);
    }
    // Characters are numbered from 1 and backgrounds from 100, so m_chara[0] is 1 and
    // m_scriptBg[1] is 101. An empty entry is skipped without shifting the numbers after it.
    for (std::size_t k = m_chara.size(); k-- > 0;) {
        if (m_chara[k]) {
            m_script->SetCharaData(static_cast<int>(k) + 1, m_chara[k]->Node());
        }
    }
    for (std::size_t k = 0; k < m_scriptBg.size(); ++k) {
        if (m_scriptBg[k]) {
            m_script->SetBgNode(100 + static_cast<int>(k), *m_scriptBg[k]);
        }
    }
    if (!m_chara.empty() && m_chara[0]) {
        m_chara[0]->SetVisible(false);
    }
}

void StorySceneBase::SetStoryLayer(bool shown) {
    if (auto* layer = m_script->Node().GetComponent<kel::AnimController>()) {
        layer->SetBool("Start", shown);
    }
}

void StorySceneBase::StartLoadedStory() {
    SetLoadingVisible(false);
    // Asked only after loading, since the answer depends on the story's content.
    if (!m_script->HasFadeIn()) {
        BWIn(0.5f);
    }
    m_script->StartScript();
}

void StorySceneBase::RegisterSceneFunctions() {
    constexpr int kContinue = KelScript::ADV_FUNCTION_RETURN_CONTINUE;
    constexpr int kStop = KelScript::ADV_FUNCTION_RETURN_STOP;
    // A record with too few arguments, or naming an object the scene lacks, is skipped.
    const auto at = [](const auto& list, int index) {
        return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)] : nullptr;
    };
    // Looked up once and captured by value below, so the functions keep using the controller found
    // at registration.
    kel::AnimController* const layer = m_script->Node().GetComponent<kel::AnimController>();
    // Function 18 branches on the house's progress: whether every card has been found.
    m_script->SetFunction([](const std::vector<int>& a) {
        // Once the flag is set, the first argument itself becomes the function's result.
        return !a.empty() && GlobalData::IsFlag(FLAG_ID_SCRIPT_SP_002) ? a[0] : kContinue;
    }, 18);
    m_script->SetFunction([this, at](const std::vector<int>& a) {
        if (a.size() >= 3) {
            // Arguments are the character's number, alpha out of 255 and a time in milliseconds:
            // 2, 255, 500 takes m_chara[1] to full alpha over 0.5 seconds. An entry that is not a
            // CeapChara is left alone.
            if (auto* chara = dynamic_cast<CeapChara*>(at(m_chara, a[0] - 1))) {
                chara->SetAlpha(static_cast<float>(a[1]) / 255.0f, static_cast<float>(a[2]) / 1000.0f);
            }
        }
        return kContinue;
    }, 19);
    m_script->SetFunction([this, layer](const std::vector<int>&) {
        if (m_scriptMask) {
            m_scriptMask->SetEnabled(true);
        }
        kel::SetActive(m_scriptMaskBG, true);
        if (layer) {
            layer->SetTrigger("MatStart");
        }
        // Makes the next call of function 22 hold the story once, whatever the layer's state says.
        m_scriptMaskWait = true;
        return kContinue;
    }, 21);
    m_script->SetFunction([this, layer](const std::vector<int>&) {
        // The trigger takes the layer into its state on the controller's next step: until then the
        // state read would still be the idle one, which counts as finished.
        if (m_scriptMaskWait) {
            m_scriptMaskWait = false;
            return kStop;
        }
        // The mask plays on layer 1, hence the check for two layers. Without that layer there is
        // nothing to wait for, and the story goes on instead of hanging.
        return !layer || layer->LayerCount() < 2 || layer->CurrentState(1).normalizedTime >= 1.0f ? kContinue : kStop;
    }, 22);
    m_script->SetFunction([this](const std::vector<int>&) {
        if (m_scriptMask) {
            m_scriptMask->SetEnabled(false);
        }
        kel::SetActive(m_scriptMaskBG, false);
        return kContinue;
    }, 23);
    m_script->SetFunction([this, at](const std::vector<int>& a) {
        m_scriptAnimTimer = 0; // as after function 26: the wait that follows grants the trigger a frame
        if (!a.empty()) {
            // Animations are indexed from 0, unlike characters: 2, 3 fires "Start3" on
            // m_scriptAnim[2], and 2 alone fires plain "Start".
            if (kel::AnimController* anim = at(m_scriptAnim, a[0])) {
                anim->SetTrigger(a.size() >= 2 ? "Start" + std::to_string(a[1]) : std::string("Start"));
            }
        }
        return kContinue;
    }, 24);
    m_script->SetFunction([this, at](const std::vector<int>& a) {
        // The first wait after a trigger always stops once, so the state read below is the
        // triggered one. The timer then stays at 1 until function 24 or 26 clears it.
        if (m_scriptAnimTimer == 0) {
            m_scriptAnimTimer = 1;
            return kStop;
        }
        const kel::AnimController* anim = a.empty() ? nullptr : at(m_scriptAnim, a[0]);
        // A missing animation counts as finished.
        return anim && anim->CurrentState(0).normalizedTime < 1.0f ? kStop : kContinue;
    }, 25);
    m_script->SetFunction([this, at](const std::vector<int>& a) {
        m_scriptAnimTimer = 0;
        // Always the second background; the argument picks only the trigger, so 4 fires "Start4".
        kel::SceneNode* background = at(m_scriptBg, 1);
        if (auto* anim = background && !a.empty() ? background->GetComponent<kel::AnimController>() : nullptr) {
            anim->SetTrigger("Start" + std::to_string(a[0]));
        }
        return kContinue;
    }, 26);
    m_script->SetFunction([this](const std::vector<int>& a) {
        if (!a.empty()) {
            StoryChangeRoom(a[0]);
        }
        return kContinue;
    }, 27);
    // Does nothing, but stories may call it and carry on.
    m_script->SetFunction([](const std::vector<int>&) { return kContinue; }, 28);
}
