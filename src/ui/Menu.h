#pragma once

#include "engine/Component.h"

#include <vector>

namespace kel {
class SceneNode;
class TypeBuilder;
class UiButton;
class UiText;
} // namespace kel
class ParentScene;

// The menu panel of the title and the play scene: settings (music, effects, frame rate, story
// skip), help pages, the social page, and in the play scene the answers and the way to the title.
// Changed settings are saved when the menu is left.
class Menu : public kel::Component {
public:
    enum MENU_RETURN { MENU_RETURN_NON = 0, MENU_RETURN_RETURN = 1, MENU_RETURN_TITLE = 2, MENU_RETURN_RETRY = 3 };
    enum MENU_PHASE { MENU_WAIT_PHASE = 0, MENU_INFO_WAIT_PHASE = 200 };

    void Start() override;

    void MenuStart(ParentScene* scene, bool game);
    void InfoStart(ParentScene* scene);
    void OnClick(int no);
    void OnInfoClick();
    void OnAnswerBack();
    void OnAnswerTop();
    void ChaneText();
    MENU_RETURN GetReturn() const { return m_ret; }
    int Phase() const { return m_phase; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void SetFpsText();
    void SetStoryText();
    void StartSave();
    void IsSave();
    void AnswerStart();
    void ShowVolumeIcons();

    kel::SceneNode* m_bg = nullptr;
    kel::SceneNode* m_bgmVolume = nullptr;
    kel::SceneNode* m_bgmVolumeNon = nullptr;
    kel::SceneNode* m_seVolume = nullptr;
    kel::SceneNode* m_seVolumeNon = nullptr;
    kel::SceneNode* m_answerBG = nullptr;
    kel::SceneNode* m_bgmBtn = nullptr;
    kel::SceneNode* m_seBtn = nullptr;
    kel::SceneNode* m_fpsBtn = nullptr;
    kel::SceneNode* m_storyBtn = nullptr;
    kel::SceneNode* m_clearBgmBtn = nullptr;
    kel::SceneNode* m_clearSeBtn = nullptr;
    kel::SceneNode* m_clearFpsBtn = nullptr;
    kel::SceneNode* m_clearStoryBtn = nullptr;
    std::vector<kel::SceneNode*> m_info;
    kel::UiButton* m_answerButton = nullptr;
    kel::UiButton* m_answerButton2 = nullptr;
    kel::UiButton* m_titleButton = nullptr;
    kel::UiText* m_storyText = nullptr;
    std::vector<kel::UiText*> m_infoText;
    std::vector<kel::UiText*> m_changeText;
    kel::UiText* m_fpsText = nullptr;

    bool m_bgm = true;
    bool m_se = true;
    bool m_script = false;
    int m_fps = 1;
    MENU_RETURN m_ret = MENU_RETURN_NON;
    ParentScene* m_scene = nullptr;
    int m_phase = MENU_WAIT_PHASE;
};
