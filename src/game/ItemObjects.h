#pragma once

#include "engine/Component.h"
#include "engine/Reflection.h"

#include <string>

namespace kel {
class SceneNode;
}
class RoomHost;

// An item object's id is the last three characters of its node's name ("Item010" is the cork);
// 0 when they are not digits.
int ItemIdFromNodeName(const std::string& name);

// The sauce and the salt are one item of two parts: each picture shows once its part is found, in
// the middle of the item while it is the only one, side by side with the other once both are.
void ShowSauceAndSaltParts(kel::SceneNode* tare, kel::SceneNode* solt);

// What every item object shares: the play scene, a view refresh, a tap, and the sounds that the
// templates' buttons and animation events ask for.
class ItemObjectBase : public kel::Component {
public:
    void SetScene(RoomHost* scene) { m_scene = scene; }
    virtual void StartDraw() {}
    virtual void OnClick() {}
    void PlayClickSe();
    void PlayCursorSe();
    void PlaySe(const kel::AssetKey& clip);
    void OnDestroy() override { m_scene = nullptr; }

    static void Reflect(kel::TypeBuilder& type);

protected:
    RoomHost* m_scene = nullptr;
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
