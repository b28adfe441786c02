#pragma once

#include "HouseRoom.h"

#include <vector>

class BG050;

// The cup game of the second night: the card lies under the cup the fox statue at the shrine looks
// at. A wrong cup sounds wrong, moves the card and ignores every tap until the room is entered
// again; the right cup shows the card, and a second tap on it takes it.
class BG051 : public HouseRoom {
public:
    void StartDraw() override;
    void OnClick(int no) override;
    bool CheckHouse(const QuizData& house, std::string& error) const override;

    static void Reflect(kel::TypeBuilder& type);

private:
    BG050* Shrine() const;

    std::vector<kel::SceneNode*> m_tama; // the cups
    std::vector<kel::SceneNode*> m_card; // the card under each
    int m_click = 0;                     // 1: the card shows, 2: a wrong guess
};
