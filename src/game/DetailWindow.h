#pragma once

#include "ItemObjects.h"

#include <functional>
#include <vector>

namespace kel {
class AnimController;
class SceneNode;
} // namespace kel

// One item's close-up.
class ItemDetailObject : public ItemIdObject {};

// The close-up of the sauce and the salt: each part shows once its flag is set.
class TSDetail : public ItemDetailObject {
public:
    void StartDraw() override;

    static void Reflect(kel::TypeBuilder& type);

private:
    kel::SceneNode* m_tare = nullptr;
    kel::SceneNode* m_solt = nullptr;
};

// The close-up window: slides in on one item, switches items while open, slides out on request.
class DetailWindow : public kel::Component {
public:
    enum DETAIL_STATUS {
        DETAIL_STATUS_NON = 0,
        DETAIL_STATUS_START_ANIM = 1,
        DETAIL_STATUS_WAIT = 5,
        DETAIL_STATUS_END_ANIM = 10,
    };

    void Start() override;
    void Update() override;

    void SetScene(RoomHost* scene);
    void SetCloseSePlayFunc(std::function<void()> callback) { m_seFunc = std::move(callback); }
    void StartWindow(int itemId);
    void EndWindow(bool se);
    void Reset() { EndWindow(false); }
    int GetItemId() const { return m_status != DETAIL_STATUS_NON ? m_itemId : -1; }
    int Status() const { return m_status; }
    bool IsOpen() const { return m_status != DETAIL_STATUS_NON; }
    bool IsDraw() const { return m_status == DETAIL_STATUS_WAIT; }
    bool IsCloseAnim() const { return m_status >= DETAIL_STATUS_END_ANIM; }

    static void Reflect(kel::TypeBuilder& type);

private:
    bool AnimationEnded() const;

    kel::SceneNode* m_itemParent = nullptr;
    std::vector<ItemDetailObject*> m_itemObject;
    kel::AnimController* m_anim = nullptr;
    int m_status = DETAIL_STATUS_NON;
    std::function<void()> m_seFunc;
    int m_itemId = -1;
};
