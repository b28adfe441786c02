#pragma once

#include "ItemObjects.h"

#include <string>
#include <vector>

namespace kel {
class SceneNode;
class UiButton;
class UiText;
} // namespace kel

// One item's display object in the inventory bar.
class ItemListObject : public ItemIdObject {
public:
    // The same item was added again.
    virtual void AddItem() {}
};

// The corks: picked up three times; shows how many pieces are held.
class ColkList : public ItemListObject {
public:
    void StartDraw() override;
    void AddItem() override;
    int AddCount();
    int Count() const { return cnt; }

    static void Reflect(kel::TypeBuilder& type);

private:
    int cnt = 0;
    kel::UiText* m_text = nullptr;
};

// The sauce and the salt: one item made of two parts, each shown once its flag is set.
class TSList : public ItemListObject {
public:
    void StartDraw() override;
    void AddItem() override;
    void SetTareSolt();

    static void Reflect(kel::TypeBuilder& type);

private:
    kel::SceneNode* m_tare = nullptr;
    kel::SceneNode* m_solt = nullptr;
};

// The inventory bar: the items held in the order they were found, a page of slots at a time, a
// selection frame, and the close-up window on a second tap.
class ItemList : public kel::Component {
public:
    void Start() override;

    // Also hands the scene to the display objects, whose buttons and animation events play sounds.
    void SetScene(RoomHost* scene);
    int GetSelectId() const { return m_selectId; }
    void AddItemList(int itemId);
    void DeleteItemList(int itemId);
    ItemListObject* GetItemListObject(int itemId) const;
    void ListPageChange(int page);
    void LRButtonInteractable(bool interactable);
    void OnLRButtonClick(bool left);
    void OnListClick(int no);
    void Reset();

    int Page() const { return m_page; }
    const std::vector<int>& Items() const { return m_listId; }

    static void Reflect(kel::TypeBuilder& type);

private:
    void ClearSelection();
    int HeldCount() const { return static_cast<int>(m_listId.size()); }

    kel::SceneNode* m_selectImage = nullptr;
    kel::SceneNode* m_leftButton = nullptr;
    kel::SceneNode* m_rightButton = nullptr;
    kel::SceneNode* m_listImage = nullptr;
    std::vector<kel::SceneNode*> m_listListParent;
    std::vector<int> m_listId;
    std::vector<ItemListObject*> m_listObject;
    int ITEM_LIST_MAX = 4;
    int m_page = 0;
    int m_selectId = -1;
    RoomHost* m_scene = nullptr;
};
