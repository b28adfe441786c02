#pragma once

#include "game/QuizBG.h"

#include <vector>

// A room whose hotspots only lead to closer views: hotspot n goes to room m_moveBg[n], or on the
// second night to m_secondMoveBg[n] where that is a room. A hotspot without a room (0, or past the
// list) only plays the OK sound. Rooms with puzzles have classes of their own.
class QuizMoveBG : public QuizBG {
public:
    void OnClick(int no);
    int Target(int no) const;

    static void Reflect(kel::TypeBuilder& type);

private:
    std::vector<int> m_moveBg;
    std::vector<int> m_secondMoveBg;
};
