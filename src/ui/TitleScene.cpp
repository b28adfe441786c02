/*
 * Drives the title from its fade-in to the next scene as a state machine on m_phase. Start
 * prepares texts and nodes, and Update does the fade-in once and then waits for a button.
 * ButtonClick and OnQuitKey store the choice in m_btnNo and start a fade-out or a yes/no question;
 * Update polls for the end of either and acts on m_btnNo. The opening animation may be held back
 * by the other-games panel, in which case closing the panel starts it.
 */
#include "TitleScene.h"

#include "Menu.h"

#include "frame/GameConfig.h"
#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "net/Links.h"
#include "text/KelLanguage.h"

#include "engine/AnimController.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/SceneNode.h"
#include "engine/UiText.h"

void TitleScene::Reflect(kel::TypeBuilder& type) {
    // The base class registers its own fields and handlers first; without this call they would be
    // missing for the title.
    ParentScene::Reflect(type);
    type.Field("m_menu", &TitleScene::m_menu);
    type.Field("m_langBtn", &TitleScene::m_langBtn);
    type.Field("m_otherBtn", &TitleScene::m_otherBtn);
    type.Field("m_otherMat", &TitleScene::m_otherMat);
    type.Field("m_omakeImg", &TitleScene::m_omakeImg);
    type.Field("m_otherText", &TitleScene::m_otherText);
    type.Field("m_otherNoText1", &TitleScene::m_otherNoText1);
    type.Field("m_otherNoText2", &TitleScene::m_otherNoText2);
    type.Field("m_btnText", &TitleScene::m_btnText);
    type.Field("m_linkText", &TitleScene::m_linkText);
    type.Field("m_anim", &TitleScene::m_anim);
    type.Handler("ButtonClick", &TitleScene::ButtonClick);
    type.Handler("OnQuitKey", &TitleScene::OnQuitKey);
    type.Handler("MenuButtonClick", &TitleScene::MenuButtonClick);
    type.Handler("OnChangeLangClick", &TitleScene::OnChangeLangClick);
    type.Handler("OnOtherGameButton", &TitleScene::OnOtherGameButton);
    type.Handler("OnOtherGameClose", &TitleScene::OnOtherGameClose);
    type.Handler("OnBannerClick", &TitleScene::OnBannerClick);
    type.Handler("TwitterClick", &TitleScene::TwitterClick);
    type.Handler("OnCampainClick", &TitleScene::OnCampainClick);
    type.Handler("OnClearBtnClick", &TitleScene::OnClearBtnClick);
    type.Handler("OnButtonDown", &TitleScene::OnButtonDown);
    type.Handler("OnButtonUp", &TitleScene::OnButtonUp);
    type.Handler("LRButtonClick", &TitleScene::LRButtonClick);
    type.Handler("OnTitleStart", &TitleScene::OnTitleStart);
}

static const kel::ComponentRegistration<TitleScene> g_titleScene("TitleScene");

namespace {

// The prefix supplies one zero, so numbers must have two digits to form a three-digit id:
// firstNumber 13 gives ST_TITLE013, ST_TITLE014 and so on. A null label is skipped but still uses
// up its number.
void SetLabels(const std::vector<kel::UiText*>& labels, int firstNumber) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (labels[i]) {
            ParentScene::SetText(labels[i], "ST_TITLE0" + std::to_string(static_cast<int>(i) + firstNumber));
        }
    }
}

// Asks for the original language, not the one chosen with the switch, so the answer does not
// depend on what OnChangeLangClick selects.
bool DeviceIsJapanese() { return KelLanguage::GetOriginalLang() == KelLanguage::KEL_LANGUAGE_JA; }

} // namespace

void TitleScene::ChangeSetLang() {
    // Pairs of label index and string id. Index 5 is left out because the language button's text
    // depends on the current choice and is set at the end.
    static const std::pair<std::size_t, const char*> kButtons[] = {
        {0, "ST_TITLE005"}, {1, "ST_TITLE006"}, {2, "ST_TITLE003"}, {3, "ST_TITLE009"}, {4, "ST_TITLE007"}, {6, "ST_TITLE010"}};
    for (const auto& [index, id] : kButtons) {
        if (index < m_btnText.size()) {
            SetText(m_btnText[index], id);
        }
    }
    SetLabels(m_otherText, 13);
    SetLabels(m_otherNoText1, 20);
    SetLabels(m_otherNoText2, 20);
    SetLabels(m_linkText, 30);
    if (!DeviceIsJapanese() && m_btnText.size() > 5) {
        SetText(m_btnText[5], GlobalData::IsLangChange() ? "ST_TITLE012" : "ST_TITLE011");
    }
}

// Static, so it outlives the scene object and a later title in the same run gets the longer fade.
bool TitleScene::g_titleShownBefore = false;

void TitleScene::Start() {
    ParentScene::Start();
    if (m_omakeImg) {
        m_omakeImg->SetActive(GlobalData::IsFlag(FLAG_ID_CLEAR));
    }
    ChangeSetLang();
    // On a Japanese device there is nothing to switch to, which matches ChangeSetLang leaving
    // label 5 alone.
    if (DeviceIsJapanese() && m_langBtn) {
        m_langBtn->SetActive(false);
        // Alone in its row, the other-games button moves to the middle.
        if (m_otherBtn) {
            const kel::Vec3 at = m_otherBtn->LocalPosition();
            m_otherBtn->SetLocalPosition({0.0f, at.y, at.z});
        }
    }
    // Until the first script flag is set the other-games panel opens by itself. Update sees it
    // active and leaves the title animation to OnOtherGameClose.
    if (!GlobalData::IsFlag(FLAG_ID_SCRIPT_001) && m_otherMat) {
        m_otherMat->SetActive(true);
    }
    if (kel::SceneNode* exit = kel::Engine::Get().FindActiveNode("ExitButton")) {
        exit->SetActive(false);
    }
    m_phase = TITLE_SCENE_FADE_IN_PHASE;
}

// m_animStart is set even without an animation controller, so closing the panel later does not
// trigger a second start.
void TitleScene::StartTitleAnimation() {
    m_animStart = true;
    if (m_anim) {
        m_anim->SetTrigger("Start");
    }
}

void TitleScene::Update() {
    switch (m_phase) {
    case TITLE_SCENE_FADE_IN_PHASE:
        SetLoadingVisible(false);
        // Music that is already playing is left running instead of being started again from the
        // top.
        if (!IsBGMPlay()) {
            BGMPlay(BGM_TITLE);
        }
        // Straight after the boot the player has waited for the game to start: a quick fade.
        BWIn(g_titleShownBefore ? 0.5f : kFirstFadeSeconds);
        g_titleShownBefore = true;
        if (!m_otherMat || !m_otherMat->IsActiveSelf()) {
            StartTitleAnimation();
        }
        MyBannerStart();
        // Leaving the phase at once is what makes the fade-in, the music start and the banner
        // happen a single time.
        m_phase = TITLE_SCENE_BUTTON_WAIT_PHASE;
        break;
    case TITLE_SCENE_BUTTON_WAIT_PHASE:
        // The moment the title is fully shown, for the start-up timings.
        if (!m_shownLogged && IsBWOIEnd()) {
            m_shownLogged = true;
            kel::DevLog("Title shown");
        }
        break;
    case TITLE_SCENE_EXIT_BO_WAIT_PHASE:
        // Nothing happens until the screen is fully dark. Buttons 0 and 1 both lead to the main
        // scene; what sets a new game apart is the save reset done before the fade.
        if (IsBWOIEnd()) {
            MyBannerStop();
            if (m_btnNo == 0 || m_btnNo == 1) {
                NextScene(GAME_MAIN_SCENE_ID);
            } else if (m_btnNo == 2) {
                NextScene(CREDIT_SCENE_ID);
            } else if (m_btnNo == 4) {
                kel::Engine::Get().GetPlatform().Quit();
            }
            // Update has no case for this phase, so the next scene is requested once and not again
            // on later frames.
            m_phase = TITLE_SCENE_LEFT_PHASE;
        }
        break;
    case TITLE_SCENE_RESET_CHECK_WAIT_PHASE:
        // Polled every frame: 0 is yes, 1 is no, anything else means no answer yet. The save is
        // reset only on yes, before the fade, so the main scene starts from the cleared data.
        switch (GetWindowSelectButton()) {
        case 0:
            GlobalData::ResetSaveData();
            BlackOut(0.5f);
            m_phase = TITLE_SCENE_EXIT_BO_WAIT_PHASE;
            break;
        case 1: m_phase = TITLE_SCENE_BUTTON_WAIT_PHASE; break;
        default: break;
        }
        break;
    case TITLE_SCENE_QUIT_CHECK_WAIT_PHASE:
        switch (GetWindowSelectButton()) {
        case 0:
            BlackOut(0.5f);
            m_phase = TITLE_SCENE_EXIT_BO_WAIT_PHASE;
            break;
        case 1: m_phase = TITLE_SCENE_BUTTON_WAIT_PHASE; break;
        default: break;
        }
        break;
    default: break;
    }
}

// Clicks during a fade or an open question are dropped, so m_btnNo cannot change while Update is
// about to act on it. Button 0 asks first once FLAG_ID_SCRIPT_001 is set; without that flag it
// fades out directly.
void TitleScene::ButtonClick(int buttonNo) {
    if (!IsBWOIEnd() || m_phase != TITLE_SCENE_BUTTON_WAIT_PHASE) {
        return;
    }
    KetteiSePlay();
    m_btnNo = buttonNo;
    if (buttonNo == 0 && GlobalData::IsFlag(FLAG_ID_SCRIPT_001)) {
        StartYNWindow(GlobalData::GetStringData("ST_TITLE008"));
        m_phase = TITLE_SCENE_RESET_CHECK_WAIT_PHASE;
        return;
    }
    BlackOut(0.5f);
    m_phase = TITLE_SCENE_EXIT_BO_WAIT_PHASE;
}

void TitleScene::OnQuitKey() {
    if (!IsBWOIEnd() || m_phase != TITLE_SCENE_BUTTON_WAIT_PHASE) {
        return;
    }
    KetteiSePlay();
    // Set before the answer is known, so that yes ends in the quit branch after the fade. After no
    // the value stays, but ButtonClick overwrites it before the next fade.
    m_btnNo = 4;
    StartYNWindow(GlobalData::GetStringData("ST_TITLE033"));
    m_phase = TITLE_SCENE_QUIT_CHECK_WAIT_PHASE;
}

void TitleScene::MenuButtonClick() {
    KetteiSePlay();
    if (m_menu) {
        m_menu->MenuStart(this, false);
    }
}

void TitleScene::OnChangeLangClick() {
    // A toggle: a changed language goes back to KEL_LANGUAGE_NON, otherwise Japanese is chosen.
    // The change must come before the save and the relabelling, which both depend on it.
    if (GlobalData::IsLangChange()) {
        GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_NON);
        CancelSePlay();
    } else {
        GlobalData::ChangeLanguage(KelLanguage::KEL_LANGUAGE_JA);
        KetteiSePlay();
    }
    StartSaveData(); // at once: a player who switches and quits comes back in that language
    ChangeSetLang();
    if (m_menu) {
        m_menu->ChaneText();
    }
}

void TitleScene::OnOtherGameButton() {
    if (m_otherMat) {
        m_otherMat->SetActive(true);
    }
    KetteiSePlay();
}

void TitleScene::OnOtherGameClose() {
    if (m_otherMat) {
        m_otherMat->SetActive(false);
    }
    CancelSePlay();
    // True only when the panel was already open at the fade-in; later closings find the animation
    // started.
    if (!m_animStart) {
        StartTitleAnimation();
    }
}

void TitleScene::OnBannerClick(int no) {
    KetteiSePlay();
    const auto& games = GameConfig().otherGames;
    // Banners 0 to 9 have their own link and any other number uses entry 10, so -1 and 12 open the
    // same page. The list therefore needs at least eleven entries.
    OpenSafeLink(no >= 0 && no < 10 ? games[static_cast<std::size_t>(no)] : games[10]);
}

void TitleScene::TwitterClick() {
    KetteiSePlay();
    OpenSafeLink(GameConfig().socialPage);
}

void TitleScene::OnCampainClick() { OpenSafeLink(GameConfig().campaignPage); }

void TitleScene::OnClearBtnClick() { OpenSafeLink(GameConfig().feedbackForm); }

// Numbers 1 and 2 have their own label; every other number shares label 0. Returns null when the
// list is too short, and both callers check for that.
kel::UiText* TitleScene::PressLabel(int no) const {
    const std::size_t index = no == 1 || no == 2 ? static_cast<std::size_t>(no) : 0;
    return index < m_btnText.size() ? m_btnText[index] : nullptr;
}

void TitleScene::OnButtonDown(int no) {
    if (kel::UiText* label = PressLabel(no)) {
        // The label's own alpha is kept, so a press changes the tint without disturbing a label
        // that is partly transparent.
        label->SetColor(kel::Color{207.0f / 255.0f, 1.0f, 247.0f / 255.0f, label->GetColor().a});
    }
}

void TitleScene::OnButtonUp(int no) {
    if (kel::UiText* label = PressLabel(no)) {
        label->SetColor(kel::Color{1.0f, 1.0f, 1.0f, label->GetColor().a});
    }
}

void TitleScene::LRButtonClick(bool) {}

void TitleScene::OnTitleStart() {
    // Start already moves the phase on, so a call after that does nothing and cannot replay the
    // fade-in.
    if (m_phase == TITLE_SCENE_LOAD_WAIT_PHASE) {
        m_phase = TITLE_SCENE_FADE_IN_PHASE;
    }
}
