/*
 * Turns taps on a lock into a list of numbers that Values hands out. A wheel lock keeps one index
 * for each wheel, steps the tapped one and redraws it at once; a sequence lock moves its entries
 * back and puts the newest press in front.
 */
#include "Wheels.h"

#include "engine/SceneNode.h"
#include "engine/UiText.h"

#include <algorithm>

// --- Wheel locks ---------------------------------------------------------------------------------

QuizBG::QuizSelectData::QuizSelectData(std::vector<kel::UiText*> text, std::optional<std::vector<std::string>> q)
    : m_text(std::move(text)), m_num(m_text.size(), 0), m_q(std::move(q)) {}

// m_num takes its size from the member, as the parameter has been moved from by then; this needs
// m_qImage declared before m_num.
QuizBG::QuizSelectData::QuizSelectData(std::vector<kel::SceneNode*> qImage)
    : m_qImage(std::move(qImage)), m_num(m_qImage.size(), 0) {}

// Changes the values only; the wheels look the same until Reset draws them.
void QuizBG::QuizSelectData::NumberReset() { std::fill(m_num.begin(), m_num.end(), 0); }

void QuizBG::QuizSelectData::Reset() {
    for (std::size_t wheel = 0; wheel < m_num.size(); ++wheel) {
        Show(wheel);
    }
}

std::size_t QuizBG::QuizSelectData::ValueCount(std::size_t wheel) const {
    if (m_text.empty()) {
        return m_qImage[wheel] ? m_qImage[wheel]->ChildCount() : 0;
    }
    return m_q ? m_q->size() : 10;
}

void QuizBG::QuizSelectData::Show(std::size_t wheel) {
    const int value = m_num[wheel];
    if (m_text.empty()) {
        if (kel::SceneNode* pictures = m_qImage[wheel]) {
            for (std::size_t child = 0; child < pictures->ChildCount(); ++child) {
                pictures->Child(child)->SetActive(static_cast<int>(child) == value);
            }
        }
        return;
    }
    kel::UiText* label = m_text[wheel];
    if (!label) {
        return;
    }
    const auto word = [value](const std::vector<std::string>& words) {
        return static_cast<std::size_t>(value) < words.size() ? words[static_cast<std::size_t>(value)] : std::string();
    };
    if (m_q) {
        label->SetText(word(*m_q));
    } else {
        label->SetText(std::to_string(value));
    }
}

void QuizBG::QuizSelectData::OnClick(int no) {
    if (no < 0 || static_cast<std::size_t>(no) >= m_num.size()) {
        return;
    }
    const auto wheel = static_cast<std::size_t>(no);
    ++m_num[wheel];
    // A digit wheel at 9 steps to 10, reaches its count and returns to 0. A null picture node
    // counts 0 values, so that wheel stays at 0.
    if (static_cast<std::size_t>(m_num[wheel]) >= ValueCount(wheel)) {
        m_num[wheel] = 0;
    }
    Show(wheel);
}

// --- Sequence locks ------------------------------------------------------------------------------

void QuizBG::QuizRenzokuData::NumberReset() { std::fill(m_num.begin(), m_num.end(), -1); }

void QuizBG::QuizRenzokuData::OnClick(int no) {
    if (m_num.empty()) {
        return;
    }
    // Moves entries from the back so that none is overwritten before it is copied: {3, 1, -1} and
    // a press of 5 give {5, 3, 1}.
    for (std::size_t k = m_num.size() - 1; k > 0; --k) {
        m_num[k] = m_num[k - 1];
    }
    m_num[0] = no;
}

