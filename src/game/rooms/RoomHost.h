#pragma once

#include "game/ItemId.h"

#include "engine/Reflection.h"

#include <string>

// What the rooms of the house, their item objects and the inventory bar may ask of the play scene:
// moving between rooms, blocking input, the inventory and the close-up window, cards, saves, the
// info line, fades, the yes/no window and sounds. The play scene offers it; a test can offer its own.
class RoomHost {
public:
    virtual ~RoomHost() = default;

    // Rooms and input.
    virtual void ChangeBG(int room) = 0; // as the play scene enters it (a room's first story starts)
    virtual void ClickNG(bool blocked) = 0;
    virtual void StartScript(int story) = 0;
    virtual void SetLeftButtonActive(bool active) = 0;
    virtual void SetRightButtonActive(bool active) = 0;
    virtual void SetBackButtonActive(bool active) = 0;
    virtual void SetHintBtn(int room) = 0;

    // The inventory, cards and the close-up window.
    virtual int GetSelectItem() const = 0; // -1 when nothing is selected
    virtual void SetItemList(ITEM_ID item) = 0;
    virtual void UnsetItemList(ITEM_ID item) = 0;
    virtual void AddCardNum() = 0;
    virtual bool StartDetailWindow(ITEM_ID item) = 0;
    virtual int GetDetailWindowItemId() const = 0;
    virtual void CloseDetailWindow(bool sound) = 0;

    // Saves: written at once (a drawer's content taken), or by the play scene on a later frame.
    virtual void StartSaveData() = 0;
    virtual void StartGameSave() = 0;
    // The info line under the room; 0 clears it, and a time of 0 or less keeps it until replaced.
    virtual void SetInfoText(int no, float seconds) = 0;

    // Fades and the yes/no window.
    virtual void StartWhiteOut(float seconds) = 0;
    virtual void StartBWIn(float seconds) = 0;
    virtual bool CheckBWOIEnd() const = 0;
    virtual void StartYNWindow(const std::string& text) = 0;
    virtual int GetWindowSelectButton() const = 0; // 0 yes, 1 no, -1 while the window is open

    // Sounds.
    virtual bool SEPlay(int se, bool loop = false) = 0;
    virtual bool SEPlay(const kel::AssetKey& clip) = 0;
    virtual void SeAllLoopStop() = 0;
    virtual void KetteiSePlay() = 0;
    virtual void CursorSePlay() = 0;
    virtual void ClearSePlay() = 0;
};
