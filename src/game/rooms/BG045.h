#pragma once

#include "HouseRoom.h"

// The tower top: with the menu open here, the lanterns behind it show the rest of their clue.
class BG045 : public HouseRoom {
public:
    void StartDraw() override;
    // Called by the play scene when the menu opens (true) or closes (false) in this room.
    void MenuDraw(bool draw);

    static void Reflect(kel::TypeBuilder& type);

private:
    kel::SceneNode* m_menuBg = nullptr;
};
