/*
 * Decides what a tap on a drawer does, runs the delayed opening after a solved lock, and hands
 * over items and cards. m_openFlag and m_opening store drawer numbers with 0 for none, so callers
 * must number from 1, or a closed drawer would pass for the open one. SetAutoOpen prepares an
 * opening that Update completes. GetItem needs no drawer state, so rooms without drawers call it
 * too.
 */
#include "Drawers.h"

#include "RoomHost.h"

#include "engine/Engine.h"
#include "engine/SceneNode.h"

// --- Drawers -------------------------------------------------------------------------------------

void QuizBG::HikidashiData::Reset() {
    m_openFlag = 0;
    m_opening = 0;
    m_timer = 0.0f;
}

void QuizBG::HikidashiData::SetAutoOpen(int openNo) {
    m_opening = openNo;
    m_timer = 0.0f;
}

void QuizBG::HikidashiData::GetItem(RoomHost& scene, FLAG_ID getFlagId, kel::SceneNode* getItemNode,
                                    ITEM_ID detailItemId, ITEM_ID getItemId) {
    // The flag and the inventory change come before StartSaveData so that the save includes both.
    GlobalData::SetFlag(getFlagId);
    kel::SetActive(getItemNode, false);
    if (getItemId != ITEM_ID_NON) {
        scene.SetItemList(getItemId);
    } else {
        scene.AddCardNum();
    }
    scene.StartSaveData();
    scene.StartDetailWindow(detailItemId);
}

bool QuizBG::HikidashiData::Hikidashi(RoomHost& scene, int openNo, FLAG_ID getFlagId, FLAG_ID clearFlagId,
                                      kel::SceneNode* getItemNode, kel::SceneNode* openItemObject,
                                      ITEM_ID detailItemId, GLOBAL_SE_DEFINE openSe, GLOBAL_SE_DEFINE closeSe,
                                      ITEM_ID getItemId, int notClearMoveBg) {
    const bool holdsItem = getFlagId != FLAG_ID_NON;
    const bool itemTaken = GlobalData::IsFlag(getFlagId);
    if (m_openFlag == openNo) {
        // With nothing to take, a tap shows the close-up again and leaves the drawer open; without
        // a close-up it falls through to closing.
        if (!holdsItem) {
            if (detailItemId != ITEM_ID_NON) {
                scene.StartDetailWindow(detailItemId);
                return true;
            }
        } else if (!itemTaken) {
            GetItem(scene, getFlagId, getItemNode, detailItemId, getItemId);
            return true;
        }
        if (closeSe != GLOBAL_SE_NON_NO) {
            scene.SEPlay(closeSe);
        }
        m_openFlag = 0;
        kel::SetActive(openItemObject, false);
        return false;
    }
    const bool unlocked = clearFlagId == FLAG_ID_NON || GlobalData::IsFlag(clearFlagId);
    if (unlocked) {
        // An emptied drawer is unlocked but gets no sound and stays shut.
        if (!holdsItem || !itemTaken) {
            scene.SEPlay(openSe);
            m_openFlag = openNo;
            kel::SetActive(openItemObject, true);
        }
        return false;
    }
    // 0 means that no lock room belongs to the drawer, and the tap then has no effect.
    if (notClearMoveBg != 0) {
        scene.ChangeBG(notClearMoveBg);
        return true;
    }
    return false;
}

void QuizBG::HikidashiData::Update(RoomHost& scene, kel::SceneNode* openObject, FLAG_ID setFlag,
                                   GLOBAL_SE_DEFINE se) {
    if (m_opening == 0) {
        return;
    }
    m_timer += kel::Engine::Get().DeltaTime();
    // With frames of 0.25 seconds the first call waits and the second, at 0.5, opens.
    if (m_timer < 0.5f) {
        return;
    }
    if (se != GLOBAL_SE_NON_NO) {
        scene.SEPlay(se);
    }
    m_openFlag = m_opening;
    kel::SetActive(openObject, true);
    // Set before the save, so that the drawer counts as unlocked from then on and later taps do
    // not lead back to the lock.
    GlobalData::SetFlag(setFlag);
    scene.StartSaveData();
    scene.ClickNG(false);
    m_opening = 0;
}

