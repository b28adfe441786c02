/*
 * Carries out a room's tables. On entry StartDraw sets the visible objects and clears the entry
 * bools, and ActiveAfterDraw then starts the entry animations. A tap goes from OnClick through
 * TakeCard, TakeItem and Navigate until one returns true, which means that the tap is settled,
 * even if nothing happened. Within a table the first fitting row wins, so row order matters.
 * CheckHouse tests the tables' references to other rooms, as play code skips a missing lock or
 * bird without a word.
 */
#include "HouseRoom.h"

#include "BG033.h"
#include "LockRoom.h"

#include "Drawers.h"
#include "RoomHost.h"
#include "QuizData.h"

#include "engine/AnimController.h"
#include "engine/SceneNode.h"

#include <algorithm>

namespace {

// Info text for a way that needs a ball on the altar that is not there yet.
constexpr int INFO_BALL_MISSING = 102;

// An empty list is no condition at all and passes.
bool AllSetOrNone(const std::vector<int>& flags) { return flags.empty() || house::AllSet(flags); }

// An empty list counts as missing too, so a refusal row without flags always applies. With two
// flags, one unset is enough.
bool AnyMissing(const std::vector<int>& flags) {
    return flags.empty() || std::any_of(flags.begin(), flags.end(), [](int f) { return !GlobalData::IsFlag(f); });
}

} // namespace

bool CheckLocks(const QuizData& house, const std::vector<int>& rooms, std::string& error) {
    for (const int no : rooms) {
        // 0 stands for no lock. A missing room and a room of another class both fail the cast and
        // give the same error.
        if (no != 0 && !dynamic_cast<LockRoom*>(house.GetRoom(no))) {
            error = "room " + std::to_string(no) + " is not a lock of the house";
            return false;
        }
    }
    return true;
}

void HouseRoom::Reflect(kel::TypeBuilder& type) {
    QuizBG::Reflect(type);
    type.Field("m_nav", &HouseRoom::m_nav);
    type.Field("m_items", &HouseRoom::m_items);
    type.Field("m_refuse", &HouseRoom::m_refuse);
    type.Field("m_cards", &HouseRoom::m_cards);
    type.Field("m_bird", &HouseRoom::m_bird);
    type.Field("m_show", &HouseRoom::m_show);
    type.Field("m_enter", &HouseRoom::m_enter);
    type.Handler("OnClick", &HouseRoom::OnClick);
}

bool HouseRoom::CheckHouse(const QuizData& house, std::string& error) const {
    if (!m_bird.empty() && !dynamic_cast<const BG033*>(house.GetRoom(BG033::ROOM))) {
        error = "its objects follow the bird, but room 33 is not the sauce stall";
        return false;
    }
    for (const NavRow& row : m_nav) {
        for (const int to : row.to) {
            // The room count is itself a valid number: with 60 rooms, 60 passes and 61 fails. 0
            // passes as well, since Navigate reads it as a closed way.
            if (to > house.RoomCount()) {
                error = "a way leads to room " + std::to_string(to) + ", which the house does not have";
                return false;
            }
        }
    }
    return std::all_of(m_items.begin(), m_items.end(), [&](const UseRow& row) {
        return CheckLocks(house, {row.reset}, error) && CheckLocks(house, row.resetAtTap, error);
    });
}

LockRoom* HouseRoom::Lock(int no) const {
    return House() ? dynamic_cast<LockRoom*>(House()->GetRoom(no)) : nullptr;
}

// Uses m_scene unchecked, so the caller must have tested it, as OnClick does before a use starts.
void HouseRoom::PlaySound(int se) {
    if (se != GLOBAL_SE_NON_NO) {
        m_scene->SEPlay(se);
    }
}

void HouseRoom::StartDraw() {
    QuizBG::StartDraw();
    for (const ShowRow& row : m_show) {
        if (!house::InHalf(row.half)) {
            continue;
        }
        const bool holds = row.when.Holds();
        // SHOWN sets the node either way, while the other modes act only when the condition holds
        // and otherwise leave it alone. Rows run in order, so a HIDDEN row that holds can switch
        // off a node that an earlier SHOWN row switched on.
        switch (row.mode) {
        case ShowRow::SHOWN: row.node->SetActive(holds); break;
        case ShowRow::DRAWN:
            if (holds) {
                SetDrawObject(row.node);
            }
            break;
        case ShowRow::HIDDEN:
            if (holds) {
                row.node->SetActive(false);
            }
            break;
        case ShowRow::ALPHA0:
            if (holds) {
                SetAlphaOffObject(row.node);
            }
            break;
        }
    }
    // Comes after the table so that the bird has the last word on a node named in both.
    DrawBird();
    // Cleared whether or not the row's condition holds, or a bool from an earlier visit would stay
    // on.
    for (const EnterRow& row : m_enter) {
        if (row.IsBool()) {
            SetAnimBool(row.BoolName(), false); // until the entry sets it again
        }
    }
}

void HouseRoom::DrawBird() {
    const auto* bird = House() ? dynamic_cast<const BG033*>(House()->GetRoom(BG033::ROOM)) : nullptr;
    if (!bird || !house::SecondNight()) {
        return;
    }
    for (const BirdRow& row : m_bird) {
        for (std::size_t i = 0; i < row.nodes.size(); ++i) {
            // The offset shifts which perch the list starts at: with offset 1, node 0 shows for
            // perch 1 and node 1 for perch 2, and at perch 0 the whole row is hidden.
            row.nodes[i]->SetActive(static_cast<int>(i) + row.offset == bird->GetNo());
        }
    }
}

void HouseRoom::ActiveAfterDraw() {
    for (const EnterRow& row : m_enter) {
        if (!row.when.Holds()) {
            continue;
        }
        if (row.IsBool()) {
            SetAnimBool(row.BoolName(), true);
        } else {
            StartAnimTrigger(row.trigger);
        }
    }
}

void HouseRoom::SetAnimBool(std::string_view name, bool value) {
    if (auto* anim = Node().GetComponent<kel::AnimController>()) {
        anim->SetBool(name, value);
    }
}

void HouseRoom::OnClick(int no) {
    if (!m_scene || IsUseItemRunning()) {
        return;
    }
    if (TakeCard(no) || TakeItem(no) || Navigate(no)) {
        return;
    }
    // A spot that no table settles still answers with the OK sound.
    m_scene->KetteiSePlay();
}

bool HouseRoom::TakeCard(int no) {
    for (const CardRow& row : m_cards) {
        if (!house::Contains(row.spots, no) || !house::InHalf(row.half)) {
            continue;
        }
        if (GlobalData::IsFlag(row.flag)) {
            return true; // taken: the spot does nothing any more
        }
        // A card that is not yet due is passed over, so the same spot can still serve as an item
        // spot or a way.
        if (AllSetOrNone(row.after)) {
            HikidashiData::GetItem(*m_scene, static_cast<FLAG_ID>(row.flag), row.node, ITEM_ID_CARD, ITEM_ID_NON);
            m_scene->KetteiSePlay();
            return true;
        }
    }
    return false;
}

// Gathers the spot's rows first because three cases must be told apart: no rows pass the tap on to
// Navigate, finished rows swallow it, and open rows either accept the selected item or go to
// Refuse.
bool HouseRoom::TakeItem(int no) {
    std::vector<const UseRow*> rows;
    for (const UseRow& row : m_items) {
        if (house::Contains(row.spots, no) && house::InHalf(row.half)) {
            rows.push_back(&row);
        }
    }
    if (rows.empty()) {
        return false;
    }
    const bool accepted = std::any_of(rows.begin(), rows.end(), [](const UseRow* row) { return !house::AllSet(row->closed); });
    if (!accepted) {
        return true; // every use of this spot is done: the tap does nothing
    }
    const int selected = m_scene->GetSelectItem();
    for (const UseRow* row : rows) {
        // A finished use is skipped, so one spot can take several items in turn: with the first
        // use closed, selecting the second item starts the second row.
        if (row->item == selected && !house::AllSet(row->closed) && AllSetOrNone(row->needs)) {
            StartUse(*row);
            return true;
        }
    }
    // False here, when no refusal applies, lets the tap go on to Navigate.
    return Refuse(no);
}

bool HouseRoom::Refuse(int no) {
    for (const RefuseRow& row : m_refuse) {
        if (house::Contains(row.spots, no) && AnyMissing(row.missing)) {
            SetInfoText(row.info);
            m_scene->KetteiSePlay();
            return true;
        }
    }
    return false;
}

void HouseRoom::StartUse(const UseRow& row) {
    m_scene->ClickNG(true);
    PlaySound(row.sound);
    // These locks are reset at the tap itself, while the one in row.reset travels with the
    // UseItem.
    for (const int lock : row.resetAtTap) {
        if (LockRoom* room = Lock(lock)) {
            room->NumberReset();
        }
    }
    StartUseItem(UseItem(row.trigger, static_cast<ITEM_ID>(row.item), static_cast<FLAG_ID>(row.flag), 0, Lock(row.reset)));
    if (row.clearSound) {
        m_scene->ClearSePlay();
    } else {
        m_scene->KetteiSePlay();
    }
}

bool HouseRoom::Navigate(int no) {
    const std::size_t night = house::SecondNight() ? 1 : 0;
    for (const NavRow& row : m_nav) {
        if (!house::Contains(row.spots, no)) {
            continue;
        }
        const int target = row.to[night];
        // Tested before the needed flag, so a blocked way stays silent even when its ball is
        // missing too.
        if (target == 0 || house::AllSet(row.blocked[night])) {
            return true; // closed: no sound, no text
        }
        // A missing ball explains itself with a text and the player stays in the room.
        if (row.needs != FLAG_ID_NON && !GlobalData::IsFlag(row.needs)) {
            SetInfoText(INFO_BALL_MISSING);
        } else {
            m_scene->ChangeBG(target);
        }
        m_scene->KetteiSePlay();
        return true;
    }
    return false;
}

static const kel::ComponentRegistration<HouseRoom> g_houseRoom("HouseRoom");
