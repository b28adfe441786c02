/*
 * Connects a story script to its fade and its two asset keys, then starts it once it has loaded.
 * Start passes these to the script, and Update polls IsScriptLoad until StartScript can run.
 */
#include "StoryPlayer.h"

#include "FadeOverlay.h"

#include "engine/AnimController.h"
#include "engine/SceneNode.h"

void StoryPlayer::Reflect(kel::TypeBuilder& type) {
    type.Field("m_script", &StoryPlayer::m_script);
    type.Field("m_fade", &StoryPlayer::m_fade);
    type.Field("m_story", &StoryPlayer::m_story);
    type.Field("m_texts", &StoryPlayer::m_texts);
}

static const kel::ComponentRegistration<StoryPlayer> g_storyPlayer("StoryPlayer");

void StoryPlayer::Start() {
    if (!m_script) {
        return;
    }
    // The story window hides its layer until asked, as the play scene does.
    if (auto* layer = m_script->Node().GetComponent<kel::AnimController>()) {
        layer->SetBool("Start", true);
    }
    if (m_fade) {
        m_script->SetBwoiNode(m_fade);
    }
    m_script->SetScript(m_story, m_texts, nullptr);
}

void StoryPlayer::Update() {
    // m_started makes this a one-time start; HasPlayed also needs it before it reads IsStop.
    if (m_script && !m_started && m_script->IsScriptLoad()) {
        m_script->StartScript();
        m_started = true;
    }
}
