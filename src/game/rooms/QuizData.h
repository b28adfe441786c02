#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <string>
#include <vector>

class QuizBG;
class RoomHost;

// The rooms of the house, one child each in room order; shows exactly one of them and answers the
// arrow buttons from its neighbours.
class QuizData : public kel::Component {
public:
    void Start() override;
    void OnDestroy() override;

    void SetScene(RoomHost* scene);
    int GetBgNo() const { return m_bgNo; }
    QuizBG* GetBG() const;
    QuizBG* GetRoom(int no) const;
    int RoomCount() const { return static_cast<int>(m_bgList.size()); }
    void OnLRButtonClick(bool left);
    void OnBackButtonClick();
    void ChangeBG(int no);
    // Empty when every room's references to other rooms hold; else what is wrong, naming the room.
    const std::string& HouseError() const { return m_houseError; }

    static void Reflect(kel::TypeBuilder&) {}

private:
    void MoveTo(int target);
    void BuildList();
    void CheckHouse();

    std::vector<QuizBG*> m_bgList;
    RoomHost* m_scene = nullptr;
    int m_bgNo = 0;
    std::string m_houseError;
};
