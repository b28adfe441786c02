/*
 * Drives several drawers whose rules, nodes and state sit at the same index in parallel lists.
 * CheckHouse verifies the lengths of the authored lists and StartDraw sizes the state list to
 * match; the other methods index on that basis. Row picks the rules of the current night, and
 * HikidashiData does the opening, taking and closing. A solved lock takes effect in two steps:
 * StartDraw arms the drawer, then Update lets its delay run out and sets its open flag.
 */
#include "ChestRoom.h"

#include "RoomHost.h"

#include "engine/SceneNode.h"

namespace {

// FLAG_ID_NON reads as not set, so a row without an armed flag does not open by itself.
bool Flag(int flag) { return flag != FLAG_ID_NON && GlobalData::IsFlag(flag); }

} // namespace

void ChestRoom::Reflect(kel::TypeBuilder& type) {
    HouseRoom::Reflect(type);
    type.Field("m_drawers", &ChestRoom::m_drawers);
    type.Field("m_open", &ChestRoom::m_open);
    type.Field("m_item", &ChestRoom::m_item);
    type.Field("m_card", &ChestRoom::m_card);
}

bool ChestRoom::CheckHouse(const QuizData& house, std::string& error) const {
    const std::size_t count = m_drawers.size();
    if (m_open.size() != count || m_item.size() != count || m_card.size() != count) {
        error = "every drawer needs its open, item and card objects";
        return false;
    }
    for (const DrawerRows& rows : m_drawers) {
        // Both nights are checked, whichever is being played. A night without a row is allowed.
        for (const auto& row : {rows.first, rows.second}) {
            if (row && !CheckLocks(house, {row->lock}, error)) {
                return false;
            }
        }
    }
    return HouseRoom::CheckHouse(house, error);
}

const DrawerRow* ChestRoom::Row(std::size_t drawer) const {
    if (drawer >= m_drawers.size()) {
        return nullptr;
    }
    // Bound by reference so that the returned pointer leads into m_drawers and not to a local
    // copy.
    const auto& row = house::SecondNight() ? m_drawers[drawer].second : m_drawers[drawer].first;
    return row ? &*row : nullptr;
}

kel::SceneNode* ChestRoom::Content(std::size_t drawer) const {
    return house::SecondNight() ? m_card[drawer] : m_item[drawer];
}

// The state list is empty until the first StartDraw, and the answer is then false.
bool ChestRoom::IsDrawerOpen(int no) const {
    return no >= 0 && static_cast<std::size_t>(no) < m_hikidashiData.size() &&
           m_hikidashiData[static_cast<std::size_t>(no)].IsOpen();
}

void ChestRoom::StartDraw() {
    HouseRoom::StartDraw();
    m_hikidashiData.resize(m_drawers.size());
    const bool second = house::SecondNight();
    for (std::size_t i = 0; i < m_drawers.size(); ++i) {
        m_hikidashiData[i].Reset();
        kel::SetActive(m_open[i], false);
        kel::SetActive(m_item[i], !second);
        kel::SetActive(m_card[i], second);
        const DrawerRow* row = Row(i);
        // The open flag is set only when the delay has run out, so a player who leaves earlier
        // finds the drawer armed again on return. Numbers start at 1 because 0 means none: index 0
        // is armed as drawer 1.
        if (row && Flag(row->armed) && !Flag(row->open)) {
            m_hikidashiData[i].SetAutoOpen(static_cast<int>(i) + 1);
        }
    }
}

void ChestRoom::Update() {
    HouseRoom::Update();
    if (!m_scene) {
        return;
    }
    for (std::size_t i = 0; i < m_hikidashiData.size(); ++i) {
        if (const DrawerRow* row = Row(i)) {
            m_hikidashiData[i].Update(*m_scene, m_open[i], static_cast<FLAG_ID>(row->open),
                                      GLOBAL_SE_HIKIDASHI_OPEN_NO);
        }
    }
}

// Leaves at most the tapped drawer open. Reset also cancels an opening still waiting in the
// others; their open flags stay unset, so the next entry arms them again.
void ChestRoom::CloseOthers(std::size_t drawer) {
    for (std::size_t i = 0; i < m_hikidashiData.size(); ++i) {
        if (i != drawer) {
            m_hikidashiData[i].Reset();
            kel::SetActive(m_open[i], false);
        }
    }
}

void ChestRoom::OnClick(int no) {
    const DrawerRow* row = no >= 0 ? Row(static_cast<std::size_t>(no)) : nullptr;
    if (!m_scene || !row || IsUseItemRunning()) {
        return;
    }
    const auto drawer = static_cast<std::size_t>(no);
    CloseOthers(drawer);
    // The drawer's own opening flag is its "lock": until the lock room has opened it, a tap goes
    // there; once its content is taken it closes and never opens again.
    const auto content = static_cast<ITEM_ID>(row->content);
    // A row without an item holds a card: the close-up then needs ITEM_ID_CARD to show, while the
    // content stays ITEM_ID_NON so that a card is counted.
    const bool moved = m_hikidashiData[drawer].Hikidashi(
        *m_scene, no + 1, static_cast<FLAG_ID>(row->item), static_cast<FLAG_ID>(row->open), Content(drawer),
        m_open[drawer], content == ITEM_ID_NON ? ITEM_ID_CARD : content, GLOBAL_SE_HIKIDASHI_OPEN_NO,
        GLOBAL_SE_HIKIDASHI_CLOSE_NO, content, row->lock);
    if (moved) {
        m_scene->KetteiSePlay();
    }
}

static const kel::ComponentRegistration<ChestRoom> g_chestRoom("ChestRoom");
