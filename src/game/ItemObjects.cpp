/*
 * Reads item ids from node names, lays out the sauce and salt pictures from two flags, and passes
 * the sounds that templates ask for by handler name on to the play scene. Sounds need SetScene
 * first: without a scene, as after OnDestroy, each request is dropped.
 */
#include "ItemObjects.h"

#include "rooms/RoomHost.h"
#include "ItemId.h"

#include "frame/GlobalData.h"
#include "house/FlagId.h"

#include "engine/SceneNode.h"

#include <cctype>

// "Item010" gives 10. The length check also keeps size() - 3 from wrapping around on a short name.
int ItemIdFromNodeName(const std::string& name) {
    if (name.size() < 3) {
        return 0;
    }
    int value = 0;
    for (std::size_t i = name.size() - 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i]))) {
            return 0;
        }
        value = value * 10 + (name[i] - '0');
    }
    return value;
}

namespace {

// How far each part moves aside, in widths of its picture, when both are held.
constexpr float PART_APART = 0.19f;

void ShowPart(kel::SceneNode* part, bool held, float side) {
    if (!part) {
        return;
    }
    part->SetActive(held);
    // x is set from the picture's width, not added to, so repeated refreshes don't drift: a width
    // of 100 gives -19 or 19, or 0 when alone.
    const kel::Vec3 at = part->LocalPosition();
    part->SetLocalPosition(kel::Vec3{side * PART_APART * part->Size().x, at.y, at.z});
}

} // namespace

void ShowSauceAndSaltParts(kel::SceneNode* tare, kel::SceneNode* solt) {
    const bool sauce = GlobalData::IsFlag(FLAG_ID_BG029_ITEM_CENTER);
    const bool salt = GlobalData::IsFlag(FLAG_ID_BG032_ITEM_LEFT_DOWN);
    const float apart = sauce && salt ? 1.0f : 0.0f;
    ShowPart(tare, sauce, -apart);
    ShowPart(solt, salt, apart);
}

void ItemObjectBase::Reflect(kel::TypeBuilder& type) {
    type.Handler("PlayClickSe", &ItemObjectBase::PlayClickSe);
    type.Handler("PlayCursorSe", &ItemObjectBase::PlayCursorSe);
    type.Handler("PlaySe", &ItemObjectBase::PlaySe);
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

// The node must already have its final name, as the id is not read again.
void ItemIdObject::SetId() { id = ItemIdFromNodeName(Node().Name()); }

static const kel::ComponentRegistration<ItemMainObject> g_itemMainObject("ItemMainObject");
