#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

namespace kel {
class SceneNode;
}
class GameMainScene;

// The sauce and the salt are one item of two parts: each picture shows once its part is found, in
// the middle of the item while it is the only one, side by side with the other once both are.
void ShowSauceAndSaltParts(kel::SceneNode* tare, kel::SceneNode* solt);

// What every item object shares: the play scene, a view refresh, a tap, and the sounds that the
// templates' buttons and animation events ask for.
class ItemObjectBase : public kel::Component {
public:
    void SetScene(GameMainScene* scene) { m_scene = scene; }
    virtual void StartDraw() {}
    virtual void OnClick() {}
    void PlayClickSe();
    void PlayCursorSe();
    void PlaySe(const kel::AssetKey& clip);
    void OnDestroy() override { m_scene = nullptr; }

    static void Reflect(kel::TypeBuilder& type);

protected:
    GameMainScene* m_scene = nullptr;
};

// An item object lying in a room; the room refreshes it before it is shown.
class ItemMainObject : public ItemObjectBase {};

// An object that stands for one item and reads its id from its node's name: the bar's display
// objects and the close-up window's objects.
class ItemIdObject : public ItemObjectBase {
public:
    void SetId();
    int GetId() const { return id; }

protected:
    int id = 0;
};
