/*
 * Runs the inventory bar: it keeps the held item ids in pickup order and shows one page of them by
 * moving each item's node under a slot of the bar. Start gathers the item objects and slots, and
 * SetScene must follow it, since it hands the host only to objects already gathered. Adding,
 * deleting and paging all redraw through ListPageChange, which also drops the selection. Clicks go
 * from a slot to an id, then to the host, which owns the close-up window and the sounds. Two item
 * types extend the shared draw and add steps, one with a running count and one with two part
 * nodes.
 */
#include "ItemList.h"

#include "rooms/RoomHost.h"
#include "ItemId.h"

#include "engine/SceneNode.h"
#include "engine/UiButton.h"
#include "engine/UiText.h"

#include <algorithm>

void ColkList::Reflect(kel::TypeBuilder& type) {
    ItemObjectBase::Reflect(type);
    type.Field("m_text", &ColkList::m_text);
}

void ColkList::StartDraw() {
    ItemListObject::StartDraw();
    AddCount();
}

void ColkList::AddItem() {
    ItemListObject::AddItem();
    AddCount();
}

// Runs on the first pickup through StartDraw and on each repeat through AddItem, so every pickup
// adds exactly one. The count advances even when no text is bound.
int ColkList::AddCount() {
    ++cnt;
    if (m_text) {
        // Appended rather than "X" + number, which GCC 12 misreads as an overlapping copy.
        std::string label = "X";
        label += std::to_string(cnt);
        m_text->SetText(std::move(label));
    }
    return cnt;
}

void TSList::Reflect(kel::TypeBuilder& type) {
    ItemObjectBase::Reflect(type);
    type.Field("m_tare", &TSList::m_tare);
    type.Field("m_solt", &TSList::m_solt);
}

void TSList::StartDraw() {
    ItemListObject::StartDraw();
    SetTareSolt();
}

void TSList::AddItem() {
    ItemListObject::AddItem();
    SetTareSolt();
}

// Called after the base step on both first draw and repeat add, so the two parts are refreshed
// whichever way the item arrives.
void TSList::SetTareSolt() { ShowSauceAndSaltParts(m_tare, m_solt); }

void ItemList::Reflect(kel::TypeBuilder& type) {
    type.Field("m_selectImage", &ItemList::m_selectImage);
    type.Field("m_leftButton", &ItemList::m_leftButton);
    type.Field("m_rightButton", &ItemList::m_rightButton);
    type.Field("m_listImage", &ItemList::m_listImage);
    type.Handler("OnLRButtonClick", &ItemList::OnLRButtonClick);
    type.Handler("OnListClick", &ItemList::OnListClick);
}

void ItemList::Start() {
    m_listObject.clear();
    if (kel::SceneNode* items = Node().FindPath("Item")) {
        for (std::size_t i = 0; i < items->ChildCount(); ++i) {
            if (auto* object = items->Child(i)->GetComponent<ItemListObject>()) {
                object->Node().SetActive(false);
                // The id has to be set here because GetItemListObject finds objects by it.
                object->SetId();
                m_listObject.push_back(object);
            }
        }
    }
    m_listListParent.clear();
    if (m_listImage) {
        // The page size is the number of slot nodes in the scene, so adding or removing a slot
        // there changes the paging.
        ITEM_LIST_MAX = static_cast<int>(m_listImage->ChildCount());
        for (std::size_t i = 0; i < m_listImage->ChildCount(); ++i) {
            m_listListParent.push_back(m_listImage->Child(i));
        }
    }
    LRButtonInteractable(false);
    ClearSelection();
}

void ItemList::SetScene(RoomHost* scene) {
    m_scene = scene;
    for (ItemListObject* object : m_listObject) {
        object->SetScene(scene);
    }
}

void ItemList::ClearSelection() {
    m_selectId = -1;
    if (m_selectImage) {
        m_selectImage->SetActive(false);
    }
}

ItemListObject* ItemList::GetItemListObject(int itemId) const {
    for (ItemListObject* object : m_listObject) {
        if (object->GetId() == itemId) {
            return object;
        }
    }
    return nullptr;
}

void ItemList::AddItemList(int itemId) {
    ItemListObject* object = GetItemListObject(itemId);
    // An id is listed once. A repeat goes to the object's AddItem and returns early, leaving page
    // and selection as they were.
    if (std::find(m_listId.begin(), m_listId.end(), itemId) != m_listId.end()) {
        if (object) {
            object->AddItem();
        }
        return;
    }
    // An id without an object is still listed and takes up a slot, which stays blank.
    m_listId.push_back(itemId);
    if (object) {
        object->StartDraw();
    }
    ListPageChange(m_page);
    if (HeldCount() > ITEM_LIST_MAX) {
        LRButtonInteractable(true);
    }
}

void ItemList::DeleteItemList(int itemId) {
    ClearSelection();
    std::erase(m_listId, itemId);
    ListPageChange(m_page);
    if (HeldCount() <= ITEM_LIST_MAX) {
        LRButtonInteractable(false);
    }
}

void ItemList::ListPageChange(int page) {
    ClearSelection();
    for (ItemListObject* object : m_listObject) {
        object->Node().SetActive(false);
    }
    // Falls back to the first page when the asked one has no items. With 6 slots, deleting the
    // seventh item on page 1 leaves 6, and 1 * 6 < 6 fails, so page 0 is shown.
    m_page = page * ITEM_LIST_MAX < HeldCount() ? page : 0;
    for (int slot = 0; slot < ITEM_LIST_MAX && slot < static_cast<int>(m_listListParent.size()); ++slot) {
        const int index = slot + ITEM_LIST_MAX * m_page;
        if (index >= HeldCount()) {
            break;
        }
        if (ItemListObject* object = GetItemListObject(m_listId[static_cast<std::size_t>(index)])) {
            object->Node().SetParent(*m_listListParent[static_cast<std::size_t>(slot)]);
            object->Node().SetActive(true);
        }
    }
}

void ItemList::LRButtonInteractable(bool interactable) {
    for (kel::SceneNode* node : {m_leftButton, m_rightButton}) {
        if (auto* button = node ? node->GetComponent<kel::UiButton>() : nullptr) {
            button->SetInteractable(interactable);
        }
    }
}

void ItemList::OnLRButtonClick(bool left) {
    if (m_scene) {
        m_scene->CursorSePlay();
    }
    // With 13 items and 6 slots, 12 / 6 gives last page 2. The two max calls cover an empty list
    // and a bar without slots, which would divide by zero.
    const int lastPage = std::max(0, HeldCount() - 1) / std::max(1, ITEM_LIST_MAX);
    int page = 0;
    if (left) {
        page = m_page == 0 ? lastPage : m_page - 1;
    } else {
        page = m_page >= lastPage ? 0 : m_page + 1;
    }
    ListPageChange(page);
}

// The first click on a slot selects its item, the next opens the close-up window, and another
// closes it if it still shows that item. On page 1 with 6 slots, slot 2 is index 8.
void ItemList::OnListClick(int no) {
    const int index = no + ITEM_LIST_MAX * m_page;
    if (no < 0 || index >= HeldCount() || !m_scene) {
        return;
    }
    const int itemId = m_listId[static_cast<std::size_t>(index)];
    if (itemId == m_selectId) {
        if (m_scene->GetDetailWindowItemId() == itemId) {
            m_scene->CloseDetailWindow(true);
            return;
        }
        // A refused window leaves the item selected and plays no sound.
        if (!m_scene->StartDetailWindow(static_cast<ITEM_ID>(itemId))) {
            return;
        }
        m_scene->KetteiSePlay();
        return;
    }
    m_selectId = itemId;
    if (m_selectImage && no < static_cast<int>(m_listListParent.size())) {
        m_selectImage->SetActive(true);
        m_selectImage->SetParent(*m_listListParent[static_cast<std::size_t>(no)]);
    }
    m_scene->KetteiSePlay();
}

// The page number is kept, but the next item added brings the bar back to page 0, as a single item
// cannot reach a later page.
void ItemList::Reset() {
    ClearSelection();
    for (ItemListObject* object : m_listObject) {
        object->Node().SetActive(false);
    }
    m_listId.clear();
    LRButtonInteractable(false);
}

static const kel::ComponentRegistration<ItemListObject> g_itemListObject("ItemListObject");
static const kel::ComponentRegistration<ColkList> g_colkList("ColkList");
static const kel::ComponentRegistration<TSList> g_tsList("TSList");
static const kel::ComponentRegistration<ItemList> g_itemList("ItemList");
