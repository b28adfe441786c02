/*
 * Shows one answer page at a time, with one of up to three tabs visible on it. Answer turns clicks
 * into a page and tab pair and keeps the page between tab clicks, while AnswerSub, attached
 * through SetAnswerSub once its content is loaded, switches the nodes. DrawStart has to come
 * before a tab click for the right page to be remembered.
 */
#include "Answer.h"

#include "frame/KelMain.h"
#include "frame/ParentScene.h"

#include "engine/SceneNode.h"
#include "engine/UiText.h"

void AnswerSub::Reflect(kel::TypeBuilder& type) {
    type.Field("m_drawText", &AnswerSub::m_drawText);
    type.Field("m_textNo", &AnswerSub::m_textNo);
}

void AnswerSub::FillTexts() {
    if (m_textNo == 0) {
        return;
    }
    for (std::size_t page = 0; page < Node().ChildCount(); ++page) {
        Node().Child(page)->SetActive(false);
    }
    for (std::size_t k = 0; k < m_drawText.size(); ++k) {
        ParentScene::SetText(m_drawText[k], "ST_ANSWER" + std::to_string(m_textNo) + "_" +
                                                KelMain::KelNumberString(static_cast<int>(k) + 1, 3, 10));
    }
    // Zeroing the number makes the fill run once. OnClickNo may get here before Start does, and a
    // second pass from Start would hide the page just opened.
    m_textNo = 0;
}

void AnswerSub::OnClickNo(int no, int kind) {
    if (no < 0 || static_cast<std::size_t>(no) >= Node().ChildCount()) {
        return;
    }
    FillTexts();
    // The old page is hidden before the new one is shown, so choosing the same page again still
    // leaves it visible.
    if (kel::SceneNode* shown = Node().Child(static_cast<std::size_t>(m_drawNo))) {
        shown->SetActive(false);
    }
    m_drawNo = no;
    kel::SceneNode* page = Node().Child(static_cast<std::size_t>(no));
    page->SetActive(true);
    for (std::size_t tab = 0; tab < 3 && tab < page->ChildCount(); ++tab) {
        page->Child(tab)->SetActive(static_cast<int>(tab) == kind);
    }
}

void Answer::Reflect(kel::TypeBuilder& type) {
    type.Field("m_drawBG", &Answer::m_drawBG);
    type.Field("m_subParent", &Answer::m_subParent);
    type.Field("m_kindText", &Answer::m_kindText);
    type.Handler("OnTagClikc", &Answer::OnTagClikc);
}

void Answer::Start() {
    for (std::size_t i = 0; i < m_kindText.size(); ++i) {
        ParentScene::SetText(m_kindText[i], "ST_ANSWER_INDEX_00" + std::to_string(i + 1));
    }
}

void Answer::SetAnswerSub(kel::SceneNode& sub) {
    if (m_subParent) {
        sub.SetParent(*m_subParent);
    }
    m_answerSub = sub.GetComponent<AnswerSub>();
}

void Answer::ShowHighlight(int no) {
    for (std::size_t i = 0; i < m_drawBG.size(); ++i) {
        if (m_drawBG[i]) {
            m_drawBG[i]->SetActive(static_cast<int>(i) == no);
        }
    }
}

void Answer::DrawStart(int no) {
    ShowHighlight(0);
    // Kept for OnTagClikc, whose argument is a tab and not a page.
    m_drawNo = no;
    if (m_answerSub) {
        m_answerSub->OnClickNo(no, 0);
    }
}

void Answer::OnTagClikc(int no) {
    if (m_scene) {
        m_scene->CursorSePlay();
    }
    ShowHighlight(no);
    if (m_answerSub) {
        m_answerSub->OnClickNo(m_drawNo, no);
    }
}

static const kel::ComponentRegistration<AnswerSub> g_answerSub("AnswerSub");
static const kel::ComponentRegistration<Answer> g_answer("Answer");
