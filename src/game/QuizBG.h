#pragma once

#include "ItemId.h"

#include "frame/GlobalData.h"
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
class GameMainScene;
class ItemMainObject;
class QuizData;

// The base of every room: its neighbours, its item objects, the play scene, and the use-item
// sequence that every room shares. The nested helpers carry the drawers, boxes and locks that many
// rooms repeat. Rooms reach the inventory, the close-up window and the save file only through the
// play scene.
class QuizBG : public kel::Component {
public:
    using FLAG_ID = GlobalData::FLAG_ID;

    // One use of an item on an object: the item leaves the inventory, the room's animation runs,
    // then after the end time the flag is set, the view may move on and the game is saved.
    struct UseItem {
        UseItem(std::string animName, ITEM_ID itemId, FLAG_ID flag, int bg, QuizBG* numberReset,
                float endTime = 0.5f, bool endClickNgFalse = true)
            : m_animName(std::move(animName)), m_itemId(itemId), m_flag(flag), m_bg(bg), m_endTime(endTime),
              m_endClickNgFalse(endClickNgFalse), m_numberReset(numberReset) {}

        int m_phase = 0;
        float m_timer = 0.0f;
        std::string m_animName;
        ITEM_ID m_itemId;
        FLAG_ID m_flag;
        int m_bg;
        float m_endTime;
        bool m_endClickNgFalse;
        QuizBG* m_numberReset;
    };

    // One drawer: opens and closes on tap, may stay locked until a flag is set, may hold an item,
    // and may open by itself half a second after its lock was solved elsewhere.
    class HikidashiData {
    public:
        bool IsOpen() const { return m_openFlag != 0; }
        int OpenFlag() const { return m_openFlag; }
        void Reset();
        void SetAutoOpen(int openNo);
        static void GetItem(GameMainScene& scene, FLAG_ID getFlagId, kel::SceneNode* getItemNode, ITEM_ID detailItemId,
                            ITEM_ID getItemId);
        bool Hikidashi(GameMainScene& scene, int openNo, FLAG_ID getFlagId, FLAG_ID clearFlagId,
                       kel::SceneNode* getItemNode, kel::SceneNode* openItemObject, ITEM_ID detailItemId,
                       GLOBAL_SE_DEFINE openSe, GLOBAL_SE_DEFINE closeSe, ITEM_ID getItemId, int notClearMoveBg,
                       const std::vector<kel::SceneNode*>* otherOpenItemObject, QuizBG* resetBG, int clearMoveBg);
        void Update(GameMainScene& scene, kel::SceneNode* openObject, FLAG_ID setFlag, GLOBAL_SE_DEFINE se);

    private:
        int m_openFlag = 0;
        int m_phase = 0;
        float m_timer = 0.0f;
    };

    // A box whose content is taken on tap once its lock is solved; it can open by itself.
    class BoxData {
    public:
        void Reset();
        void SetAutoOpen();
        bool Hikidashi(GameMainScene& scene, FLAG_ID getFlagId, FLAG_ID clearFlagId, kel::SceneNode* getItemNode,
                       ITEM_ID detailItemId, ITEM_ID getItemId, int notClearMoveBg, int clearMoveBg, QuizBG* resetBG);
        void Update(GameMainScene& scene, kel::SceneNode* openObject, FLAG_ID setFlag, bool objActive);

    private:
        int m_phase = 0;
        float m_timer = 0.0f;
    };

    // A lock of wheels; each tap steps one wheel to its next value: pictures (the children of a
    // node, one shown), words of a list per wheel, words of one shared list, or digits.
    class QuizSelectData {
    public:
        QuizSelectData(std::vector<kel::UiText*> text, std::optional<std::vector<std::string>> q);
        QuizSelectData(std::vector<kel::UiText*> text, std::vector<std::vector<std::string>> qq);
        explicit QuizSelectData(std::vector<kel::SceneNode*> qImage);

        void NumberReset();
        void Reset();
        void OnClick(int no);
        const std::vector<int>& Values() const { return m_num; }

    private:
        void Show(std::size_t wheel);
        std::size_t ValueCount(std::size_t wheel) const;

        std::vector<kel::UiText*> m_text;
        std::vector<kel::SceneNode*> m_qImage;
        std::vector<int> m_num;
        std::optional<std::vector<std::string>> m_q;
        std::optional<std::vector<std::vector<std::string>>> m_qq;
    };

    // A lock that remembers the last presses, the most recent first; -1 marks an empty entry.
    class QuizRenzokuData {
    public:
        explicit QuizRenzokuData(std::size_t length) : m_num(length, -1) {}
        void NumberReset();
        void OnClick(int no);
        const std::vector<int>& Values() const { return m_num; }

    private:
        std::vector<int> m_num;
    };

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

    void SetScene(GameMainScene* scene);
    void SetItemData();
    void StartAnimTrigger(const std::string& trig);
    bool IsAnim(int no);
    void StartUseItem(UseItem item) { m_useItem = std::move(item); }
    bool IsUseItemRunning() const { return m_useItem.has_value(); }
    int GetLeftBgNo() const { return m_leftBg; }
    int GetRightBgNo() const { return m_rightBg; }
    int GetBackBgNo() const { return m_backBg; }
    static void SetDrawObject(kel::SceneNode* obj);
    static void SetAlphaOffObject(kel::SceneNode* obj);
    void StartSaveData();
    void SetInfoText(int no);

    static void Reflect(kel::TypeBuilder& type);

protected:
    int m_leftBg = 0;
    int m_rightBg = 0;
    int m_backBg = 0;
    std::optional<std::vector<ItemMainObject*>> m_itemData;
    GameMainScene* m_scene = nullptr;
    int m_animTime = 0;
    std::optional<UseItem> m_useItem;

private:
    void RunUseItem();
};
