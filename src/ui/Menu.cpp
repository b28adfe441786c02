/*
 * Runs the settings and help panel that a ParentScene opens. MenuStart takes the scene, records
 * the current settings as a baseline and shows the panel; OnClick then changes settings and
 * redraws the matching icon or label from GlobalData. Leaving through button 0 or 7 compares
 * GlobalData with the baseline and has the scene save when they differ. m_phase decides which
 * clicks count: OnClick acts only in MENU_WAIT_PHASE, OnInfoClick only while the help pages are
 * being turned.
 */
#include "Menu.h"

#include "frame/GameConfig.h"
#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "net/Links.h"
#include "frame/ParentScene.h"

#include "engine/Reflection.h"
#include "engine/SceneNode.h"
#include "engine/UiButton.h"
#include "engine/UiText.h"

namespace {

// Skips a null label, so callers can pass their fields unchecked.
void SetLabel(kel::UiText* label, const std::string& id) {
    if (label) {
        label->SetText(GlobalData::GetStringData(id));
    }
}

void SetInteractable(kel::UiButton* button, bool interactable) {
    if (button) {
        button->SetInteractable(interactable);
    }
}

} // namespace

// The strings are registered separately from the C++ names: renaming a member here does not rename
// its entry, and the other way round.
void Menu::Reflect(kel::TypeBuilder& type) {
    type.Field("m_bg", &Menu::m_bg);
    type.Field("m_bgmVolume", &Menu::m_bgmVolume);
    type.Field("m_bgmVolumeNon", &Menu::m_bgmVolumeNon);
    type.Field("m_seVolume", &Menu::m_seVolume);
    type.Field("m_seVolumeNon", &Menu::m_seVolumeNon);
    type.Field("m_answerBG", &Menu::m_answerBG);
    type.Field("m_bgmBtn", &Menu::m_bgmBtn);
    type.Field("m_seBtn", &Menu::m_seBtn);
    type.Field("m_fpsBtn", &Menu::m_fpsBtn);
    type.Field("m_storyBtn", &Menu::m_storyBtn);
    type.Field("m_clearBgmBtn", &Menu::m_clearBgmBtn);
    type.Field("m_clearSeBtn", &Menu::m_clearSeBtn);
    type.Field("m_clearFpsBtn", &Menu::m_clearFpsBtn);
    type.Field("m_clearStoryBtn", &Menu::m_clearStoryBtn);
    type.Field("m_info", &Menu::m_info);
    type.Field("m_answerButton", &Menu::m_answerButton);
    type.Field("m_answerButton2", &Menu::m_answerButton2);
    type.Field("m_titleButton", &Menu::m_titleButton);
    type.Field("m_storyText", &Menu::m_storyText);
    type.Field("m_infoText", &Menu::m_infoText);
    type.Field("m_changeText", &Menu::m_changeText);
    type.Field("m_fpsText", &Menu::m_fpsText);
    type.Handler("OnClick", &Menu::OnClick);
    type.Handler("OnInfoClick", &Menu::OnInfoClick);
    type.Handler("OnAnswerBack", &Menu::OnAnswerBack);
    type.Handler("OnAnswerTop", &Menu::OnAnswerTop);
}

static const kel::ComponentRegistration<Menu> g_menu("Menu");

void Menu::Start() {
    ChaneText();
    for (kel::SceneNode* page : m_info) {
        kel::SetActive(page, false);
    }
}

// Labels and ids are paired by position and the shorter list ends the loop, so reordering one
// means reordering the other. TitleScene calls this again after a language switch, which is why
// every text is looked up afresh.
void Menu::ChaneText() {
    static const char* const kLabels[] = {"ST_MENU007", "ST_MENU008", "ST_MENU009", "ST_MAIN009",
                                          "ST_MENU014", "ST_MENU020", "ST_MENU021", "ST_MENU025",
                                          "ST_MENU032", "ST_MENU033", "ST_MENU041", "ST_MENU042"};
    for (std::size_t i = 0; i < m_changeText.size() && i < std::size(kLabels); ++i) {
        SetLabel(m_changeText[i], kLabels[i]);
    }
    // The last label has a fixed id, the others count up from 11. Four labels get ST_MENU011,
    // ST_MENU012, ST_MENU013 and ST_MENU019; a single label gets ST_MENU019.
    for (std::size_t i = 0; i < m_infoText.size(); ++i) {
        const bool last = i + 1 == m_infoText.size();
        SetLabel(m_infoText[i], last ? std::string("ST_MENU019") : "ST_MENU0" + std::to_string(i + 11));
    }
    // Start runs this before MenuStart may have set a scene; a wired frame rate label is then
    // enough to fill both setting texts.
    if (m_scene || m_fpsText) {
        SetFpsText();
        SetStoryText();
    }
}

// The setting is a step, not a rate: 0 to 3 give ST_MENU015 to ST_MENU018.
void Menu::SetFpsText() { SetLabel(m_fpsText, "ST_MENU0" + std::to_string(GlobalData::GetFps() + 15)); }

void Menu::SetStoryText() { SetLabel(m_storyText, GlobalData::IsScriptSkip() ? "ST_MENU027" : "ST_MENU026"); }

// Both icons of a pair are set from the same flag with opposite values, so one replaces the other.
// GlobalData must already hold the new value when this is called.
void Menu::ShowVolumeIcons() {
    kel::SetActive(m_bgmVolume, GlobalData::GetBGM());
    kel::SetActive(m_bgmVolumeNon, !GlobalData::GetBGM());
    kel::SetActive(m_seVolume, GlobalData::GetSE());
    kel::SetActive(m_seVolumeNon, !GlobalData::GetSE());
}

// With game false, as the title passes it, both answer buttons and the title button are disabled.
// With game true, the clear flag picks which one of the two answer buttons works.
void Menu::MenuStart(ParentScene* scene, bool game) {
    m_ret = MENU_RETURN_NON;
    m_scene = scene;
    const bool cleared = GlobalData::IsFlag(FLAG_ID_CLEAR);
    SetInteractable(m_answerButton, game && !cleared);
    SetInteractable(m_answerButton2, game && cleared);
    // The second set of setting buttons appears only in play after a clear; in all other cases the
    // normal set is shown, also on the title of a cleared game.
    const bool secondHalfLook = game && cleared;
    for (kel::SceneNode* normal : {m_bgmBtn, m_seBtn, m_fpsBtn, m_storyBtn}) {
        kel::SetActive(normal, !secondHalfLook);
    }
    for (kel::SceneNode* second : {m_clearBgmBtn, m_clearSeBtn, m_clearFpsBtn, m_clearStoryBtn}) {
        kel::SetActive(second, secondHalfLook);
    }
    SetInteractable(m_titleButton, game);
    // Baseline for IsSave. It has to be taken before the player can click, or a change would be
    // compared with itself and not saved.
    m_bgm = GlobalData::GetBGM();
    m_se = GlobalData::GetSE();
    m_script = GlobalData::IsScriptSkip();
    m_fps = GlobalData::GetFps();
    ShowVolumeIcons();
    SetFpsText();
    SetStoryText();
    kel::SetActive(m_bg, true);
}

// Moving m_phase away from MENU_WAIT_PHASE makes OnClick ignore the setting buttons while the help
// is open.
void Menu::InfoStart(ParentScene* scene) {
    m_phase = MENU_INFO_WAIT_PHASE;
    m_scene = scene;
    if (!m_info.empty()) {
        kel::SetActive(m_info[0], true);
    }
}

void Menu::OnInfoClick() {
    const int count = static_cast<int>(m_info.size());
    // The page index is m_phase minus 200. With three pages, phases 200 to 202 are valid, and this
    // check keeps the index below inside m_info.
    if (m_phase < MENU_INFO_WAIT_PHASE || m_phase >= MENU_INFO_WAIT_PHASE + count) {
        return;
    }
    if (m_scene) {
        m_scene->KetteiSePlay();
    }
    kel::SetActive(m_info[static_cast<std::size_t>(m_phase - MENU_INFO_WAIT_PHASE)], false);
    ++m_phase;
    // From the last of three pages the phase becomes 203, so no page is left to show and the
    // setting buttons work again.
    if (m_phase - MENU_INFO_WAIT_PHASE < count) {
        kel::SetActive(m_info[static_cast<std::size_t>(m_phase - MENU_INFO_WAIT_PHASE)], true);
    } else {
        m_phase = MENU_WAIT_PHASE;
    }
}

void Menu::OnClick(int no) {
    // The null check here covers IsSave, StartSave and AnswerStart too, which use m_scene without
    // testing it.
    if (m_phase != MENU_WAIT_PHASE || !m_scene) {
        return;
    }
    switch (no) {
    case 0:
        m_scene->CancelSePlay();
        // The result is stored before MenuEnd is called, so a scene that asks GetReturn from
        // inside MenuEnd already gets the new value.
        IsSave();
        m_ret = MENU_RETURN_RETURN;
        kel::SetActive(m_bg, false);
        m_scene->MenuEnd();
        break;
    case 3:
        m_scene->KetteiSePlay();
        OpenSafeLink(GameConfig().socialPage);
        break;
    case 4:
        m_scene->KetteiSePlay();
        InfoStart(m_scene);
        break;
    case 5:
        // The flag is flipped first because both the icons and the volume are read back from it.
        GlobalData::SetBGM(!GlobalData::GetBGM());
        ShowVolumeIcons();
        m_scene->SetBGMVolume(GlobalData::GetBGM() ? 1.0f : 0.0f);
        m_scene->KetteiSePlay();
        break;
    case 6:
        GlobalData::SetSE(!GlobalData::GetSE());
        ShowVolumeIcons();
        m_scene->SetSEVolume(GlobalData::GetSE() ? 1.0f : 0.0f);
        m_scene->KetteiSePlay(); // after the change: silent when effects were just turned off
        break;
    case 7:
        IsSave();
        m_ret = MENU_RETURN_TITLE;
        kel::SetActive(m_bg, false);
        // The play scene's way back to the title; the title scene has no such handler.
        kel::InvokeHandler(m_scene->Node(), "ToTitle", 0);
        break;
    case 9:
        // Steps through 0, 1, 2, 3 and back to 0. The label is rebuilt afterwards from GlobalData,
        // not from the value passed here.
        m_scene->SetFps(GlobalData::GetFps() >= 3 ? 0 : GlobalData::GetFps() + 1);
        SetFpsText();
        m_scene->KetteiSePlay();
        break;
    case 10:
    case 11:
        m_scene->KetteiSePlay();
        AnswerStart();
        break;
    case 12:
        GlobalData::SetScriptSkipFlag(!GlobalData::IsScriptSkip());
        SetStoryText();
        m_scene->KetteiSePlay();
        break;
    default: break;
    }
}

void Menu::OnAnswerBack() {
    if (m_scene) {
        m_scene->CancelSePlay();
    }
    kel::SetActive(m_answerBG, false);
}

void Menu::OnAnswerTop() {
    if (m_scene) {
        m_scene->KetteiSePlay();
    }
}

void Menu::AnswerStart() {
    kel::SetActive(m_answerBG, true);
    kel::InvokeHandler(m_scene->Node(), "AnswerStart", 0);
}

// Compares values, not clicks: music switched off and on again matches the baseline and causes no
// save.
void Menu::IsSave() {
    if (GlobalData::GetBGM() != m_bgm || GlobalData::GetSE() != m_se || GlobalData::GetFps() != m_fps ||
        GlobalData::IsScriptSkip() != m_script) {
        StartSave();
    }
}

void Menu::StartSave() {
    m_scene->StartSaveData();
    // The saved values become the new baseline, so another IsSave without a further change does
    // not save again.
    m_bgm = GlobalData::GetBGM();
    m_se = GlobalData::GetSE();
    m_script = GlobalData::IsScriptSkip();
    m_fps = GlobalData::GetFps();
}
