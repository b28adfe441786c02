/*
 * Keeps the numbered list of rooms and shows one at a time. Start builds the list from the child
 * nodes and then lets each room check its references. Button handlers ask the current room for a
 * neighbour and pass it through MoveTo to ChangeBG, which redraws the target, hides the others and
 * records the number.
 */
#include "QuizData.h"

#include "QuizBG.h"
#include "RoomHost.h"

#include "frame/GlobalData.h"

#include "engine/SceneNode.h"

// The list must exist first, because the checks look rooms up by number.
void QuizData::Start() {
    BuildList();
    CheckHouse();
}

void QuizData::CheckHouse() {
    // Stops at the first problem, so m_houseError names the lowest-numbered faulty room; empty
    // means none was found.
    for (int no = 1; no <= RoomCount() && m_houseError.empty(); ++no) {
        std::string error;
        if (const QuizBG* room = GetRoom(no); !room) {
            m_houseError = "room " + std::to_string(no) + " has no room class";
        } else if (!room->CheckHouse(*this, error)) {
            m_houseError = "room " + std::to_string(no) + ": " + error;
        }
    }
}

void QuizData::BuildList() {
    m_bgList.clear();
    for (std::size_t i = 0; i < Node().ChildCount(); ++i) {
        // A child without a room class is kept as null, so that the rooms after it keep their
        // numbers.
        m_bgList.push_back(Node().Child(i)->GetComponent<QuizBG>());
    }
}

void QuizData::OnDestroy() {
    m_bgList.clear();
    m_scene = nullptr;
}

// Reaches only rooms already in the list, so it has an effect on them only after BuildList.
void QuizData::SetScene(RoomHost* scene) {
    m_scene = scene;
    for (QuizBG* room : m_bgList) {
        if (room) {
            room->SetScene(scene);
        }
    }
}

// Room numbers start at 1. With five rooms, 1 gives index 0 and 5 gives index 4, while 0 and 6
// give null.
QuizBG* QuizData::GetRoom(int no) const {
    return no >= 1 && no <= RoomCount() ? m_bgList[static_cast<std::size_t>(no - 1)] : nullptr;
}

QuizBG* QuizData::GetBG() const { return GetRoom(m_bgNo); }

void QuizData::MoveTo(int target) {
    // A neighbour of 0 means there is no way there, so neither the sound nor a move happens.
    if (target <= 0) {
        return;
    }
    if (m_scene) {
        m_scene->CursorSePlay();
    }
    ChangeBG(target);
}

void QuizData::OnLRButtonClick(bool left) {
    if (const QuizBG* room = GetBG()) {
        MoveTo(left ? room->GetLeftBgNo() : room->GetRightBgNo());
    }
}

void QuizData::OnBackButtonClick() {
    if (const QuizBG* room = GetBG()) {
        MoveTo(room->GetBackBgNo());
    }
}

void QuizData::ChangeBG(int no) {
    if (m_scene) {
        m_scene->SetHintBtn(no);
        m_scene->SeAllLoopStop();
        m_scene->SetInfoText(0, 0.0f);
    }
    // Stored before the rooms are drawn, so GetBG already returns the new room during StartDraw.
    m_bgNo = no;
    for (int k = 1; k <= RoomCount(); ++k) {
        QuizBG* room = GetRoom(k);
        if (!room) {
            continue;
        }
        if (k != no) {
            room->Node().SetActive(false);
            continue;
        }
        // Drawn while the node may still be inactive, so the old view never shows; ActiveAfterDraw
        // follows for work that needs an active node.
        room->StartDraw();
        room->Node().SetActive(true);
        room->ActiveAfterDraw();
        if (m_scene) {
            m_scene->SetLeftButtonActive(room->GetLeftBgNo() > 0);
            m_scene->SetRightButtonActive(room->GetRightBgNo() > 0);
            m_scene->SetBackButtonActive(room->GetBackBgNo() > 0);
        }
    }
    GlobalData::SetBgNo(no);
}

static const kel::ComponentRegistration<QuizData> g_quizData("QuizData");
