#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <vector>

namespace kel {
class SceneNode;
class UiText;
} // namespace kel
class ParentScene;

// The answer content (the root of an answer template): page n is child n, and each page holds one
// child per tab.
class AnswerSub : public kel::Component {
public:
    void Start() override { FillTexts(); }
    void OnClickNo(int no, int kind);

    static void Reflect(kel::TypeBuilder& type);

private:
    void FillTexts();

    std::vector<kel::UiText*> m_drawText;
    int m_textNo = 0;
    int m_drawNo = 0;
};

// The answer viewer: three tabs over the answer page for the player's point in the game.
class Answer : public kel::Component {
public:
    void Start() override;

    void SetScene(ParentScene* scene) { m_scene = scene; }
    void SetAnswerSub(kel::SceneNode& sub);
    void DrawStart(int no);
    void OnTagClikc(int no);

    static void Reflect(kel::TypeBuilder& type);

private:
    void ShowHighlight(int no);

    std::vector<kel::SceneNode*> m_drawBG;
    kel::SceneNode* m_subParent = nullptr;
    std::vector<kel::UiText*> m_kindText;
    ParentScene* m_scene = nullptr;
    AnswerSub* m_answerSub = nullptr;
    int m_drawNo = 0;
};
