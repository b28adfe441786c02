#pragma once

#include "HouseRoom.h"

// The shrine, where the first night ends: entered after the altar's light (or again after a quit
// here, since it depends only on the flags), it fades in, plays its animation and starts the ending
// story. On the second night a tap offers to see the ending again.
class BG050 : public HouseRoom {
public:
    void StartDraw() override;
    void Update() override;
    bool UseItemEndFunc() override;
    void OnClick(int no) override;

    static void Reflect(kel::TypeBuilder& type);

private:
    int m_clear = 0; // 1: fading in, 2: the animation, 10: the replay question is open
};
