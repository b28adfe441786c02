#pragma once

#include "StoryItemRoom.h"

#include <vector>

// The sauce stall: its story items on the first night, and on the second night the bird, which moves
// on to its next perch at every tap on it. The back room's letters and the bird's perch follow where
// it sits (their "bird" rows); the position lives as long as the play scene.
class BG033 : public StoryItemRoom {
public:
    static constexpr int ROOM = 33;

    void StartDraw() override;
    void OnClick(int no) override;
    int GetNo() const { return m_no; }

    static void Reflect(kel::TypeBuilder& type);

private:
    std::vector<kel::SceneNode*> m_tori; // the bird at each perch
    int m_no = 0;
};
