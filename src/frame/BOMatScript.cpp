#include "BOMatScript.h"

#include "engine/Engine.h"
#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiImage.h"

void BOMatScript::Reflect(kel::TypeBuilder&) {}

static const kel::ComponentRegistration<BOMatScript> g_boMat("BOMatScript");

kel::UiImage* BOMatScript::Sprite() {
    if (!m_sprite) {
        m_sprite = Node().GetComponent<kel::UiImage>();
    }
    return m_sprite;
}

void BOMatScript::Start() { Sprite(); }

void BOMatScript::In(float seconds) {
    // Something is uncovered: from here on frames are drawn and paced.
    kel::Engine::Get().SetUnpaced(false);
    m_timeMax = seconds;
    m_timer = 0.0f;
    m_in = true;
}

void BOMatScript::Out(float seconds, float r, float g, float b) {
    if (kel::UiImage* sprite = Sprite()) {
        sprite->SetRaycastTarget(true);
        // Already covering, the fade has nothing to do and the overlay must stay covering: clearing
        // its alpha here would uncover the view until the next fade.
        sprite->SetColor({r, g, b, m_alpha >= 1.0f ? 1.0f : 0.0f});
    }
    m_timer = 0.0f;
    m_timeMax = seconds;
    m_in = false;
}

bool BOMatScript::IsEnd() const { return m_in ? m_alpha <= 0.0f : m_alpha >= 1.0f; }

void BOMatScript::Update() {
    if (IsEnd()) {
        return;
    }
    m_timer += kel::Engine::Get().DeltaTime();
    float ramp = m_timeMax <= 0.0f ? 1.0f : m_timer / m_timeMax;
    if (ramp > 1.0f) {
        ramp = 1.0f;
    }
    kel::UiImage* sprite = Sprite();
    if (m_in) {
        m_alpha = 1.0f - ramp;
        if (m_alpha <= 0.0f && sprite) {
            sprite->SetRaycastTarget(false);
        }
    } else {
        m_alpha = ramp;
    }
    if (sprite) {
        sprite->SetAlpha(m_alpha);
    }
}
