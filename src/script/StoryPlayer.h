#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"
#include "script/KelScript.h"

#include <string>

class FadeOverlay;
class KelScript;

// Plays one story from its asset keys as soon as it has loaded: the story window's own demo, and a
// way to look at any story by itself (`--scene StoryDemo`).
class StoryPlayer : public kel::Component {
public:
    void Start() override;
    void Update() override;
    bool HasPlayed() const { return m_started && m_script && m_script->IsStop(); }

    static void Reflect(kel::TypeBuilder& type);

private:
    KelScript* m_script = nullptr;
    FadeOverlay* m_fade = nullptr; // the story's fades; the window has none of its own
    std::string m_story;
    std::string m_texts;
    bool m_started = false;
};
