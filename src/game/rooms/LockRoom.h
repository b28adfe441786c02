#pragma once

#include "Wheels.h"

#include <memory>
#include <string>
#include <vector>

class QuizData;

// A lock: a row of wheels (pictures, digits or letters) or of buttons whose last presses count.
// When the values show the solution while every gate flag is set, the clear sound plays, input is
// blocked, and a second later the lock sets its flag and returns to its room; the drawer there
// opens by itself and unblocks input (a lock whose room has no drawer unblocks it itself). The
// wheel values and press history live as long as the play scene. The settings lock's solution is the
// menu's settings, so changing a setting changes it.
class LockRoom : public QuizBG {
public:
    void StartDraw() override;
    void Update() override;
    void NumberReset() override;
    bool CheckHouse(const QuizData& house, std::string& error) const override;
    void OnClick(int no);

    // The wheel values, or the press history with the most recent press first.
    std::vector<int> Values() const;
    bool IsOpening() const { return m_ok; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void CreateState();
    bool Solved() const;
    std::vector<int> Solution() const;
    void Open();

    // The rule fields, from the template.
    std::string m_kind;
    std::vector<kel::SceneNode*> m_wheels;
    std::vector<std::string> m_letters;
    std::vector<int> m_solution;
    std::vector<int> m_gate;
    int m_sets = -1;
    int m_returnBg = 0;
    int m_history = 0;
    bool m_unblock = false;
    int m_resetBg = 0;
    bool m_settings = false; // the solution is the menu's settings at the moment of the tap
    std::vector<kel::UiText*> m_labels;
    std::vector<std::string> m_labelIds;

    bool m_ok = false;
    float m_timer = 0.0f;
    std::unique_ptr<QuizSelectData> m_qsData;
    std::unique_ptr<QuizRenzokuData> m_sequence;
};
