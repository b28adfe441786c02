#pragma once

#include "HouseRoom.h"

// The altar. Besides its tables (the panels, the ball slots, the way to the button lock) it begins
// the ending: back from the solved button lock on the first night, the altar lights up, the screen
// turns white and the player finds themself at the shrine (BG050 goes on from there).
class BG023 : public HouseRoom {
public:
    void ActiveAfterDraw() override;
    bool UseItemEndFunc() override;
    void Update() override;

    static void Reflect(kel::TypeBuilder& type);

private:
    enum PHASE { IDLE, LIGHT, WHITE_OUT }; // of the ending
    PHASE m_phase = IDLE;
};
