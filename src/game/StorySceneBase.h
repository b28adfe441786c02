#pragma once

#include "frame/ParentScene.h"

#include <string>
#include <vector>

namespace kel {
class AnimController;
class SceneNode;
class UiImage;
} // namespace kel
class KelScript;
class KelScriptChara;

// The story half of the play scene: the story window, the scene's own characters, backgrounds and
// animations, the mask, and the game functions that stories call on them. The play scene plays
// its stories through it, and the story scene plays one story by itself just as the game would.
class StorySceneBase : public ParentScene {
public:
    static void Reflect(kel::TypeBuilder& type);

protected:
    // Gives the story window the scene base's functions and the play scene's own (19, 21 to 28).
    void InitStory();
    // Readies the stage for a story: the mask off, the scene's characters and backgrounds registered.
    void PrepareStage();
    // Shows or hides the story layer.
    void SetStoryLayer(bool shown);
    // Starts the loaded story where the player can see it: a story that does not fade in by itself
    // is faded in, as the fade overlay may still cover the view (and swallow every tap) from the
    // scene's own start.
    void StartLoadedStory();
    // Function 27: the game moves to room `room` behind the story.
    virtual void StoryChangeRoom(int room) = 0;

    KelScript* m_script = nullptr;
    std::vector<KelScriptChara*> m_chara;
    std::vector<kel::SceneNode*> m_scriptBg;
    std::vector<kel::AnimController*> m_scriptAnim;
    kel::SceneNode* m_scriptMaskBG = nullptr;
    kel::UiImage* m_scriptMask = nullptr;
    int m_scriptAnimTimer = 0;
    bool m_scriptMaskWait = false; // the mask wait's first frame is still to come

private:
    void RegisterSceneFunctions();
};
