/*
 * Holds what the item objects have in common: reading an id from a node name, showing the two-part
 * item from its flags, and passing sound requests on to the play scene. The sound calls do nothing
 * while no scene is set, which is the case before SetScene and after OnDestroy.
 */
#include "ItemObjects.h"

#include "GameMainScene.h"
#include "ItemId.h"

#include "frame/GlobalData.h"

#include "engine/SceneNode.h"

#include <cctype>

int ItemIdFromNodeName(const std::string& name) {
    if (name.size() < 3) {
        return 0;
    }
    int value = 0;
    for (std::size_t i = name.size() - 3; i < name.size(); ++i) {
        // The cast keeps isdigit defined for characters with a negative value.
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return 0;
        }
        // Builds the number digit by digit: "010" goes 0, 1, 10.
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

void ShowSauceAndSaltParts(kel::SceneNode* tare, kel::SceneNode* solt) {
    if (tare) {
        tare->SetActive(GlobalData::IsFlag(GlobalData::FLAG_ID_BG029_ITEM_CENTER));
    }
    if (solt) {
        solt->SetActive(GlobalData::IsFlag(GlobalData::FLAG_ID_BG032_ITEM_LEFT_DOWN));
    }
}

void ItemObjectBase::Reflect(kel::TypeBuilder& type) {
    type.Handler("PlayClickSe", &ItemObjectBase::PlayClickSe);
    type.Handler("PlayCursorSe", &ItemObjectBase::PlayCursorSe);
    type.Handler("PlaySe", &ItemObjectBase::PlaySe);
    // Bound through the virtual method, so a derived object's own OnClick runs.
    type.Handler("OnClick", &ItemObjectBase::OnClick);
}

void ItemObjectBase::PlayClickSe() {
    if (m_scene) {
        m_scene->KetteiSePlay();
    }
}

void ItemObjectBase::PlayCursorSe() {
    if (m_scene) {
        m_scene->CursorSePlay();
    }
}

void ItemObjectBase::PlaySe(const kel::AssetKey& clip) {
    if (m_scene) {
        m_scene->SEPlay(clip);
    }
}

void ItemIdObject::SetId() { id = ItemIdFromNodeName(Node().Name()); }

static const kel::ComponentRegistration<ItemMainObject> g_itemMainObject("ItemMainObject");
