#pragma once

#include "HouseRoom.h"

// A room where an item starts a story (the sauce stall with sauce and salt, the oven with the
// flour): until the story's flag is set its hotspots take the item, reset the lock whose clue the
// story shows and start the story; the story's animation sets the room's own animation going
// through EffectSe (or the room does it at once when stories are skipped). Afterwards the room's
// tables apply.
class StoryItemRoom : public HouseRoom {
public:
    void OnClick(int no) override;
    bool CheckHouse(const QuizData& house, std::string& error) const override;
    // Fires the room's animation trigger "Start".
    void ScriptAnim();

    static void Reflect(kel::TypeBuilder& type);

private:
    StoryRow m_story;
};
