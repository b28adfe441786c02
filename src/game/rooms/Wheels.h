#pragma once

#include "QuizBG.h"

#include <optional>
#include <string>
#include <vector>

// A lock of wheels; each tap steps one wheel to its next value: pictures (the children of a node,
// one shown), words of one list shared by every wheel, or digits.
class QuizBG::QuizSelectData {
public:
    QuizSelectData(std::vector<kel::UiText*> text, std::optional<std::vector<std::string>> q);
    explicit QuizSelectData(std::vector<kel::SceneNode*> qImage);

    void NumberReset();
    void Reset();
    void OnClick(int no);
    const std::vector<int>& Values() const { return m_num; }

private:
    void Show(std::size_t wheel);
    std::size_t ValueCount(std::size_t wheel) const;

    std::vector<kel::UiText*> m_text;
    std::vector<kel::SceneNode*> m_qImage;
    std::vector<int> m_num;
    std::optional<std::vector<std::string>> m_q;
};

// A lock that remembers the last presses, the most recent first; -1 marks an empty entry.
class QuizBG::QuizRenzokuData {
public:
    explicit QuizRenzokuData(std::size_t length) : m_num(length, -1) {}
    void NumberReset();
    void OnClick(int no);
    const std::vector<int>& Values() const { return m_num; }

private:
    std::vector<int> m_num;
};
