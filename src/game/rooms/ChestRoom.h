#pragma once

#include "Drawers.h"
#include "HouseRoom.h"

#include <vector>

// A chest of drawers. Each drawer is held shut by a lock room; back from the solved lock, the drawer
// opens by itself half a second later; a tap takes its content, another closes it, and an emptied
// drawer stays shut. Each drawer has a row per night (content an item on the first, a card on the
// second); its mark is a display rule, shown while its lock is shut.
class ChestRoom : public HouseRoom {
public:
    void StartDraw() override;
    void Update() override;
    bool CheckHouse(const QuizData& house, std::string& error) const override;
    void OnClick(int no) override;

    bool IsDrawerOpen(int no) const;

    static void Reflect(kel::TypeBuilder& type);

private:
    const DrawerRow* Row(std::size_t drawer) const;
    kel::SceneNode* Content(std::size_t drawer) const;
    void CloseOthers(std::size_t drawer);

    std::vector<DrawerRows> m_drawers;
    std::vector<kel::SceneNode*> m_open;
    std::vector<kel::SceneNode*> m_item;
    std::vector<kel::SceneNode*> m_card;
    std::vector<HikidashiData> m_hikidashiData;
};
