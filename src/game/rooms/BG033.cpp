/*
 * Keeps the node of m_tori at index m_no visible on the second night; a tap on spot 0 advances
 * m_no, and StartDraw brings the same node back on entry.
 */
#include "BG033.h"

#include "RoomHost.h"

#include "engine/SceneNode.h"

namespace {

constexpr int SPOT_BIRD = 0;

} // namespace

void BG033::Reflect(kel::TypeBuilder& type) {
    StoryItemRoom::Reflect(type);
    type.Field("m_tori", &BG033::m_tori);
}

void BG033::StartDraw() {
    StoryItemRoom::StartDraw();
    if (house::SecondNight()) {
        for (std::size_t i = 0; i < m_tori.size(); ++i) {
            kel::SetActive(m_tori[i], static_cast<int>(i) == m_no);
        }
    }
}

void BG033::OnClick(int no) {
    // The empty check also protects the modulo below from dividing by zero.
    if (!m_scene || !house::SecondNight() || no != SPOT_BIRD || m_tori.empty() || IsUseItemRunning()) {
        StoryItemRoom::OnClick(no);
        return;
    }
    m_scene->SEPlay(GLOBAL_SE_TORI_NO);
    kel::SetActive(m_tori[static_cast<std::size_t>(m_no)], false);
    // Wraps after the last perch: with three, 2 becomes 3 % 3 = 0.
    m_no = (m_no + 1) % static_cast<int>(m_tori.size());
    kel::SetActive(m_tori[static_cast<std::size_t>(m_no)], true);
}

static const kel::ComponentRegistration<BG033> g_bg033("BG033");
