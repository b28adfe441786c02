/*
 * Passes animation events on to sounds and room animations: Reflect binds the event names, the
 * sound handlers go through Play, and the other two call ScriptAnim on their room. A reference
 * left null turns its handlers into no-ops.
 */
#include "EffectSe.h"

#include "StoryItemRoom.h"

#include "frame/ParentScene.h"

void EffectSe::Reflect(kel::TypeBuilder& type) {
    type.Field("m_scene", &EffectSe::m_scene);
    type.Field("m_bg033", &EffectSe::m_bg033);
    type.Field("m_bg049", &EffectSe::m_bg049);
    // Events find their handler by this string, so it must stay in step with the animation data
    // even if the method is renamed.
    type.Handler("MojiSe", &EffectSe::MojiSe);
    type.Handler("KiranSe", &EffectSe::KiranSe);
    type.Handler("ShararaSe", &EffectSe::ShararaSe);
    type.Handler("FireSe", &EffectSe::FireSe);
    type.Handler("BombSe", &EffectSe::BombSe);
    type.Handler("BG033Anim", &EffectSe::BG033Anim);
    type.Handler("BG049Anim", &EffectSe::BG049Anim);
}

void EffectSe::Play(int se) {
    if (m_scene) {
        m_scene->SEPlay(se);
    }
}

void EffectSe::MojiSe() { Play(GLOBAL_SE_MOJI_NO); }
void EffectSe::KiranSe() { Play(GLOBAL_SE_KIRAN_NO); }
void EffectSe::ShararaSe() { Play(GLOBAL_SE_SHARARA_NO); }
void EffectSe::FireSe() { Play(GLOBAL_SE_FIRE_NO); }
void EffectSe::BombSe() { Play(GLOBAL_SE_BOMB_NO); }

void EffectSe::BG033Anim() {
    if (m_bg033) {
        m_bg033->ScriptAnim();
    }
}

void EffectSe::BG049Anim() {
    if (m_bg049) {
        m_bg049->ScriptAnim();
    }
}

static const kel::ComponentRegistration<EffectSe> g_effectSe("EffectSe");
