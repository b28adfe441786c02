#pragma once

#include "frame/ParentScene.h"

#include <vector>

namespace kel {
class AnimController;
class SceneNode;
class UiText;
} // namespace kel
class Menu;

// The title: new game (asked first once a game exists), continue, credits, quit, the menu, the
// language switch, the other-games panel, the maker's links and the bonus picture after a clear.
class TitleScene : public ParentScene {
public:
    enum TITLE_SCENE_PHASE {
        TITLE_SCENE_LOAD_WAIT_PHASE = 0,
        TITLE_SCENE_FADE_IN_PHASE = 1, // loaded: the music, the fade-in and the banner start
        TITLE_SCENE_BUTTON_WAIT_PHASE = 10,
        TITLE_SCENE_EXIT_BO_WAIT_PHASE = 100,
        TITLE_SCENE_LEFT_PHASE = 101, // the next scene is asked for
        TITLE_SCENE_RESET_CHECK_WAIT_PHASE = 200,
        TITLE_SCENE_QUIT_CHECK_WAIT_PHASE = 210, // Escape asked whether to quit
    };

    void Start() override;
    void Update() override;

    void ButtonClick(int buttonNo);
    // Escape on the title asks before quitting, as a desktop program does; "yes" quits as the quit
    // button does.
    void OnQuitKey();
    void MenuButtonClick();
    void OnChangeLangClick();
    void OnOtherGameButton();
    void OnOtherGameClose();
    void OnBannerClick(int no);
    void TwitterClick();
    void OnCampainClick();
    void OnClearBtnClick();
    void OnButtonDown(int no);
    void OnButtonUp(int no);
    void LRButtonClick(bool left);
    void OnTitleStart();
    void ChangeSetLang();
    int Phase() const { return m_phase; }
    // A new run: the next title is its first appearance.
    static void ResetForTests() { g_titleShownBefore = false; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void StartTitleAnimation();
    kel::UiText* PressLabel(int no) const;

    Menu* m_menu = nullptr;
    kel::SceneNode* m_langBtn = nullptr;
    kel::SceneNode* m_otherBtn = nullptr; // shares the language button's row
    kel::SceneNode* m_otherMat = nullptr;
    kel::SceneNode* m_omakeImg = nullptr;
    std::vector<kel::UiText*> m_otherText;
    std::vector<kel::UiText*> m_otherNoText1;
    std::vector<kel::UiText*> m_otherNoText2;
    std::vector<kel::UiText*> m_btnText;
    std::vector<kel::UiText*> m_linkText; // the names under the round link buttons
    int m_phase = TITLE_SCENE_LOAD_WAIT_PHASE;
    // The fade-in of the title's first appearance in a run; later ones take the usual half second.
    static constexpr float kFirstFadeSeconds = 0.15f;
    static bool g_titleShownBefore;

    int m_btnNo = 0;
    bool m_shownLogged = false;
    kel::AnimController* m_anim = nullptr;
    bool m_animStart = false;
};
