#pragma once

#include "QuizBG.h"

#include <vector>

// One drawer: opens and closes on tap, stays locked until its lock room's flag is set, holds an item
// or a card, and opens by itself half a second after its lock was solved.
class QuizBG::HikidashiData {
public:
    bool IsOpen() const { return m_openFlag != 0; }
    int OpenFlag() const { return m_openFlag; }
    void Reset();
    void SetAutoOpen(int openNo);
    // Takes what a drawer or a room holds: its flag, out of view, into the inventory (or one more
    // card when `getItemId` is none), saved at once, and shown in the close-up window.
    static void GetItem(RoomHost& scene, FLAG_ID getFlagId, kel::SceneNode* getItemNode, ITEM_ID detailItemId,
                        ITEM_ID getItemId);
    // A tap on the drawer `openNo`; true when it left the room or took the content (the room then
    // plays the OK sound).
    bool Hikidashi(RoomHost& scene, int openNo, FLAG_ID getFlagId, FLAG_ID clearFlagId, kel::SceneNode* getItemNode,
                   kel::SceneNode* openItemObject, ITEM_ID detailItemId, GLOBAL_SE_DEFINE openSe, GLOBAL_SE_DEFINE closeSe,
                   ITEM_ID getItemId, int notClearMoveBg);
    void Update(RoomHost& scene, kel::SceneNode* openObject, FLAG_ID setFlag, GLOBAL_SE_DEFINE se);

private:
    int m_openFlag = 0;
    int m_opening = 0; // the drawer that opens once its delay has run, 0 for none
    float m_timer = 0.0f;
};
