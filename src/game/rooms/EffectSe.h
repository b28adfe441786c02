#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

class ParentScene;
class StoryItemRoom;

// Sounds and room animations that a story's animation plays at chosen moments: its events call
// these handlers by name.
class EffectSe : public kel::Component {
public:
    void MojiSe();
    void KiranSe();
    void ShararaSe();
    void FireSe();
    // A firework's bang.
    void BombSe();
    void BG033Anim();
    void BG049Anim();

    static void Reflect(kel::TypeBuilder& type);

private:
    void Play(int se);

    ParentScene* m_scene = nullptr; // the play scene, or the story scene of a story played by itself
    StoryItemRoom* m_bg033 = nullptr;
    StoryItemRoom* m_bg049 = nullptr;
};
