/*
 * Compares the tapped cup with the position held by the shrine, so the two rooms share one winning
 * number. m_click follows the visit from no guess to card shown or wrong guess, and StartDraw puts
 * it back to 0 together with the cups and cards. CheckHouse demands equally long cup and card
 * lists, which is why OnClick tests the index against m_tama alone.
 */
#include "BG051.h"

#include "BG050.h"

#include "Drawers.h"
#include "RoomHost.h"
#include "QuizData.h"

#include "engine/SceneNode.h"

namespace {

constexpr int SHRINE_ROOM = 50;
constexpr int CLICK_CARD_SHOWN = 1;
constexpr int CLICK_WRONG = 2;

} // namespace

void BG051::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    type.Field("m_tama", &BG051::m_tama);
    type.Field("m_card", &BG051::m_card);
}

bool BG051::CheckHouse(const QuizData& house, std::string& error) const {
    // The cast gives null for a missing room as well as for one of another class.
    if (!dynamic_cast<const BG050*>(house.GetRoom(SHRINE_ROOM))) {
        error = "the cup game needs the shrine of room 50";
        return false;
    }
    if (m_tama.size() != m_card.size()) {
        error = "every cup needs its card";
        return false;
    }
    return HouseRoom::CheckHouse(house, error);
}

BG050* BG051::Shrine() const {
    return House() ? dynamic_cast<BG050*>(House()->GetRoom(SHRINE_ROOM)) : nullptr;
}

void BG051::StartDraw() {
    HouseRoom::StartDraw();
    for (kel::SceneNode* cup : m_tama) {
        kel::SetActive(cup, true);
    }
    for (kel::SceneNode* card : m_card) {
        kel::SetActive(card, false);
    }
    m_click = 0;
}

void BG051::OnClick(int no) {
    BG050* shrine = Shrine();
    if (!shrine || no < 0 || static_cast<std::size_t>(no) >= m_tama.size() || IsUseItemRunning() ||
        GlobalData::IsFlag(FLAG_ID_BG051_ITEM) || m_click > CLICK_CARD_SHOWN) {
        return;
    }
    const auto cup = static_cast<std::size_t>(no);
    if (no != shrine->GetNo()) {
        // While the card shows, the other cups are dead and cost nothing.
        if (m_click > 0) {
            return;
        }
        m_click = CLICK_WRONG;
        m_scene->SEPlay(GLOBAL_SE_NG_NO);
        // Draws among all the cups, so the new winner may be the same cup again.
        shrine->ResetNo();
    } else if (m_click <= 0) {
        kel::SetActive(m_card[cup], true);
        m_scene->ClearSePlay();
        m_click = CLICK_CARD_SHOWN;
    } else {
        // ITEM_ID_NON as the last argument makes GetItem count a card instead of adding an item.
        HikidashiData::GetItem(*m_scene, FLAG_ID_BG051_ITEM, m_card[cup], ITEM_ID_CARD, ITEM_ID_NON);
        m_scene->KetteiSePlay();
    }
    kel::SetActive(m_tama[cup], false);
}

static const kel::ComponentRegistration<BG051> g_bg051("BG051");
