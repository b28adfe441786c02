#pragma once

#include "game/ItemId.h"

#include "frame/GlobalData.h"
#include "house/FlagId.h"
#include "frame/SoundDefine.h"

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <optional>
#include <string>
#include <vector>

namespace kel {
class SceneNode;
class UiText;
} // namespace kel
class ItemMainObject;
class QuizData;
class RoomHost;

// The base of every room: its neighbours, its item objects, its host, and the use-item sequence
// that every room shares. Rooms reach the inventory, the close-up window, the save file and
// everything else of the play scene only through their host.
class QuizBG : public kel::Component {
public:

    // One use of an item on an object: the item leaves the inventory, the room's animation runs,
    // then after the end time the flag is set, the view may move on and the game is saved.
    struct UseItem {
        UseItem(std::string animName, ITEM_ID itemId, FLAG_ID flag, int bg, QuizBG* numberReset,
                float endTime = 0.5f, bool endClickNgFalse = true)
            : m_animName(std::move(animName)), m_itemId(itemId), m_flag(flag), m_bg(bg), m_endTime(endTime),
              m_endClickNgFalse(endClickNgFalse), m_numberReset(numberReset) {}

        enum PHASE { START, ANIMATING, ENDING }; // the item leaves, its animation plays, the end time runs
        PHASE m_phase = START;
        float m_timer = 0.0f;
        std::string m_animName;
        ITEM_ID m_itemId;
        FLAG_ID m_flag;
        int m_bg;
        float m_endTime;
        bool m_endClickNgFalse;
        QuizBG* m_numberReset;
    };

    // The helpers that many rooms repeat: a drawer (Drawers.h), a lock of wheels and a lock that
    // remembers its last presses (Wheels.h).
    class HikidashiData;
    class QuizSelectData;
    class QuizRenzokuData;

    void Start() override;
    void Update() override;
    void OnDestroy() override { m_scene = nullptr; }

    // The room's view from the flags, before it is shown.
    virtual void StartDraw();
    // Right after the room's node became active.
    virtual void ActiveAfterDraw() {}
    // At the end of each use-item sequence; false suppresses the save.
    virtual bool UseItemEndFunc() { return true; }
    // Clears a lock room's input.
    virtual void NumberReset() {}
    // Checks the room's references to other rooms once the house is there; false names the problem.
    virtual bool CheckHouse(const QuizData&, std::string&) const { return true; }

    void SetScene(RoomHost* scene);
    // The house the room belongs to (its parent's room list), where it finds the other rooms.
    QuizData* House() const;
    void SetItemData();
    void StartAnimTrigger(const std::string& trig);
    void StartUseItem(UseItem item) { m_useItem = std::move(item); }
    bool IsUseItemRunning() const { return m_useItem.has_value(); }
    int GetLeftBgNo() const { return m_leftBg; }
    int GetRightBgNo() const { return m_rightBg; }
    int GetBackBgNo() const { return m_backBg; }
    static void SetDrawObject(kel::SceneNode* obj);
    static void SetAlphaOffObject(kel::SceneNode* obj);
    // The room's info text for two seconds.
    void SetInfoText(int no);

    static void Reflect(kel::TypeBuilder& type);

protected:
    int m_leftBg = 0;
    int m_rightBg = 0;
    int m_backBg = 0;
    std::optional<std::vector<ItemMainObject*>> m_itemData;
    RoomHost* m_scene = nullptr;
    std::optional<UseItem> m_useItem;

private:
    void RunUseItem();
};
