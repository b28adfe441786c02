#pragma once

#include "HouseRules.h"

#include "QuizBG.h"

#include <string_view>
#include <vector>

class LockRoom;
class QuizData;

// A room whose rules are its tables: where its hotspots lead and when they are blocked, which items
// it takes, what it says without them, the cards lying in it, which of its objects the flags (or
// the bird of the sauce stall) show, and the animation it starts on entry. The tables come from tools/house_data.py through the room's template.
//
// The game calls room n "BG" plus n in three digits; a table-driven room is this one class, and its
// template node carries the name (BG001, BG002, ...), as the room list's order carries its number.
// A class of its own is only written where a table cannot say what a room does (BG023, BG045, BG050,
// StoryItemRoom, the locks and the chests).
class HouseRoom : public QuizBG {
public:
    void StartDraw() override;
    void ActiveAfterDraw() override;
    bool CheckHouse(const QuizData& house, std::string& error) const override;
    virtual void OnClick(int no);

    static void Reflect(kel::TypeBuilder& type);

protected:
    // The lock room `no` of the house, or null.
    LockRoom* Lock(int no) const;
    void PlaySound(int se);

private:
    bool TakeCard(int no);
    bool TakeItem(int no);
    bool Refuse(int no);
    bool Navigate(int no);
    void StartUse(const UseRow& row);
    void DrawBird();
    void SetAnimBool(std::string_view name, bool value);

    std::vector<NavRow> m_nav;
    std::vector<UseRow> m_items;
    std::vector<RefuseRow> m_refuse;
    std::vector<CardRow> m_cards;
    std::vector<BirdRow> m_bird;
    std::vector<ShowRow> m_show;
    std::vector<EnterRow> m_enter;
};

// A room that needs a lock room of the house for every listed number; false names the first missing.
bool CheckLocks(const QuizData& house, const std::vector<int>& rooms, std::string& error);
