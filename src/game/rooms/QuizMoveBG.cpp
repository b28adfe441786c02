/*
 * Turns a hotspot number into a room number through one of two lists and asks the scene to go
 * there.
 */
#include "QuizMoveBG.h"

#include "game/GameMainScene.h"

namespace {

// Gives 0 for a negative or too large index, so a list may be shorter than the number of hotspots.
int Entry(const std::vector<int>& rooms, int no) {
    return no >= 0 && static_cast<std::size_t>(no) < rooms.size() ? rooms[static_cast<std::size_t>(no)] : 0;
}

} // namespace

void QuizMoveBG::Reflect(kel::TypeBuilder& type) {
    QuizBG::Reflect(type);
    type.Field("m_moveBg", &QuizMoveBG::m_moveBg);
    type.Field("m_secondMoveBg", &QuizMoveBG::m_secondMoveBg);
    type.Handler("OnClick", &QuizMoveBG::OnClick);
}

// With m_moveBg 4, 7 and m_secondMoveBg 0, 9, once the clear flag is set hotspot 0 still leads to
// 4 and hotspot 1 to 9.
int QuizMoveBG::Target(int no) const {
    if (GlobalData::IsFlag(GlobalData::FLAG_ID_CLEAR) && Entry(m_secondMoveBg, no) > 0) {
        return Entry(m_secondMoveBg, no);
    }
    return Entry(m_moveBg, no);
}

void QuizMoveBG::OnClick(int no) {
    if (!m_scene) {
        return;
    }
    if (const int target = Target(no); target > 0) {
        m_scene->ChangeBG(target);
    }
    m_scene->KetteiSePlay();
}

static const kel::ComponentRegistration<QuizMoveBG> g_quizMoveBG("QuizMoveBG");
