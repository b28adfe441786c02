#pragma once

#include "engine/Component.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kel {
class AnimController;
class SceneNode;
class TypeBuilder;
class UiText;
} // namespace kel

using PurposeWindowSePlay = std::function<void(int)>;

// The game's one modal message window: a text with no buttons (a tap anywhere closes it) or two.
// Opening and closing are animated (bool "Start", closing state "PurposeWindowExitAnim"). The text
// starts at the top of the window's inner frame, and the window is as tall as the longest of the
// texts it shows in the current language needs, those with buttons (m_buttonTextIds) and those
// without (m_noticeTextIds) each, so that one message is not smaller than the next; a longer text
// than those makes it taller still.
class PurposeWindow : public kel::Component {
public:
    enum PURPOSE_STATUS {
        PURPOSE_STATUS_NON_INIT = 0,
        PURPOSE_STATUS_START_ANIM = 1,
        PURPOSE_STATUS_BUTTON_WAIT = 2,
        PURPOSE_STATUS_END_ANIM_INIT = 10,
        PURPOSE_STATUS_END_ANIM = 11,
    };

    void Start() override;
    void Update() override;

    // The scene controller that installs the sound callback names itself, so that it can take the
    // callback back when its scene goes and the window never calls into a controller that is gone.
    void SetSePlay(PurposeWindowSePlay sePlay, const void* owner = nullptr) {
        m_sePlay = std::move(sePlay);
        m_sePlayOwner = owner;
    }
    void ClearSePlay(const void* owner) {
        if (m_sePlayOwner == owner) {
            m_sePlay = nullptr;
            m_sePlayOwner = nullptr;
        }
    }
    void StartWindow(const std::string& text, int buttonNum, const std::array<std::string, 2>& buttonText);
    // A message that no scene asked for (a tap closes it): while it is open the window reports no
    // answer, and afterwards the answer of the window before it, which a scene may not have read.
    void StartNotice(const std::string& text);
    bool IsOpen() const { return m_status != PURPOSE_STATUS_NON_INIT; }
    int GetWindowSelectButton() const;
    void OnClickButton0() { OnClickButton(1); }
    void OnClickButton1() { OnClickButton(2); }
    void OnClickButton(int num);
    PURPOSE_STATUS Status() const { return m_status; }
    // Sizes the window and places its text and buttons for `text` (as StartWindow does).
    void FitWindow(const std::string& text, bool buttons);

    static void Reflect(kel::TypeBuilder& type);

private:
    void FindParts();
    float TextHeight(const std::string& text) const;

    // The layout, from the scene: the texts to size for, the room above and below the text inside
    // the window, the band at its bottom that the buttons take and its smallest height.
    std::vector<std::string> m_noticeTextIds;
    std::vector<std::string> m_buttonTextIds;
    float m_textTop = 40.0f;
    float m_textBottom = 40.0f;
    float m_buttonBand = 84.0f;
    float m_minHeight = 200.0f;
    std::string m_sizedFor; // the language the longest texts were measured in
    std::array<float, 2> m_longest{}; // without buttons, with them

    kel::SceneNode* m_window = nullptr;
    kel::SceneNode* m_button2 = nullptr;
    kel::UiText* m_text = nullptr;
    int m_buttonNum = 0;
    std::array<kel::UiText*, 2> m_button2Text{};
    PURPOSE_STATUS m_status = PURPOSE_STATUS_NON_INIT;
    kel::AnimController* m_anim = nullptr;
    PurposeWindowSePlay m_sePlay;
    const void* m_sePlayOwner = nullptr;
    int m_select = 0;
    bool m_notice = false;
    bool m_found = false;
};
