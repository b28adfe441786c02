#pragma once

#include "HouseRoom.h"

#include <functional>
#include <vector>

// The shrine, where the first night ends: entered after the altar's light (or again after a quit
// here, since it depends only on the flags), it fades in, plays its animation and starts the ending
// story. On the second night a tap offers to see the ending again, and the fox statue looks at the
// winning cup of the cup game (room 51), a position drawn at random until its card is won.
class BG050 : public HouseRoom {
public:
    void StartDraw() override;
    void Update() override;
    bool UseItemEndFunc() override;
    void OnClick(int no) override;

    // The winning cup, drawn first if there is none.
    int GetNo();
    // Draws a new winning cup.
    void ResetNo();
    int CupCount() const { return static_cast<int>(m_randomJin.size()); }

    // Where the draws come from: a function of the count giving a number in [0, count). Tests fix it;
    // null restores the platform's random draws.
    using RandomSource = std::function<int(int count)>;
    static void SetRandomSource(RandomSource source);

    static void Reflect(kel::TypeBuilder& type);

private:
    std::vector<kel::SceneNode*> m_randomJin; // the fox statue looking at each cup
    int m_no = -1;
    int m_clear = 0; // 1: fading in, 2: the animation, 10: the replay question is open
};
