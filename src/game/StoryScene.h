#pragma once

#include "StorySceneBase.h"

#include <string>

// One story by itself, played as the play scene plays it: the same story layer and game functions,
// the host's fade, music, sounds and message window, and a fade-in when the story has none. With
// `lantern --story` it takes the boot's place. Headless, it prints each record as it runs and each
// text shown, one line each; played automatically (headless without a replay), it also taps
// through by itself, takes the first choice and declines the review prompt. The run ends with the
// story.
class StoryScene : public StorySceneBase {
public:
    struct Request {
        std::string script; // asset keys
        std::string texts;
        bool automatic = false;
        bool trace = false;
    };
    // What the next story scene plays.
    static void SetRequest(Request request);

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override {}
    bool HasEnded() const { return m_phase == PHASE_ENDED; }
    // The story could not be loaded, or looped without a wait.
    bool IsBroken() const;

    static void Reflect(kel::TypeBuilder& type);

private:
    enum Phase { PHASE_TEXTS, PHASE_LOAD, PHASE_PLAY, PHASE_ENDED };
    void StoryChangeRoom(int) override {} // there is no house here; the trace shows the call
    void PlayByItself();

    int m_phase = PHASE_TEXTS;
};
