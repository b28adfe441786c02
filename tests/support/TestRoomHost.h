/*
 * Stands in for the game's host when a room runs alone. Calls a room makes are appended to public
 * lists, counted or kept in a field, and a test reads those afterwards. Questions a room asks are
 * answered straight from fields the test sets beforehand. No time passes in here, so a fade or a
 * yes/no window moves on only when the test changes the matching field.
 */
#pragma once

#include "frame/SoundDefine.h"
#include "game/rooms/RoomHost.h"

#include <algorithm>
#include <string>
#include <vector>

namespace test {

// A host for rooms tested by themselves: it keeps what the rooms asked of it, and answers the yes/no
// window and the fades as the test sets.
class TestRoomHost : public RoomHost {
public:
    void ChangeBG(int room) override { rooms.push_back(room); }
    void ClickNG(bool block) override { blocked = block; }
    void StartScript(int story) override { stories.push_back(story); }
    void SetLeftButtonActive(bool) override {}
    void SetRightButtonActive(bool) override {}
    void SetBackButtonActive(bool) override {}
    void SetHintBtn(int) override {}

    int GetSelectItem() const override { return selected; }
    void SetItemList(ITEM_ID item) override { items.push_back(item); }
    // Takes out the first match only, so an item listed twice stays once; an item not listed
    // changes nothing.
    void UnsetItemList(ITEM_ID item) override {
        if (const auto it = std::find(items.begin(), items.end(), item); it != items.end()) {
            items.erase(it);
        }
    }
    void AddCardNum() override { ++cards; }
    bool StartDetailWindow(ITEM_ID item) override {
        closeUp = item;
        return true;
    }
    int GetDetailWindowItemId() const override { return closeUp; }
    void CloseDetailWindow(bool) override { closeUp = -1; }

    void StartSaveData() override { ++savesAtOnce; }
    void StartGameSave() override { ++savesLater; }
    void SetInfoText(int no, float) override { infoTexts.push_back(no); }

    // Nothing here sets fadeDone back to true: the test must do so before a room waiting on
    // CheckBWOIEnd can go on.
    void StartWhiteOut(float) override { fadeDone = false; }
    void StartBWIn(float) override { fadeDone = false; }
    bool CheckBWOIEnd() const override { return fadeDone; }
    // Leaves `answer` alone, so an answer set for one question also answers the next until the
    // test changes it.
    void StartYNWindow(const std::string& text) override { questions.push_back(text); }
    int GetWindowSelectButton() const override { return answer; }

    bool SEPlay(int se, bool) override {
        sounds.push_back(se);
        return true;
    }
    // Leaves no trace in `sounds`; only sounds played by number, and the three named ones below,
    // can be checked there.
    bool SEPlay(const kel::AssetKey&) override { return true; }
    void SeAllLoopStop() override {}
    void KetteiSePlay() override { sounds.push_back(GLOBAL_SE_OK_NO); }
    void CursorSePlay() override { sounds.push_back(GLOBAL_SE_CURSOR_NO); }
    void ClearSePlay() override { sounds.push_back(GLOBAL_SE_CLEAR_NO); }

    std::vector<int> rooms, stories, items, infoTexts, sounds;
    std::vector<std::string> questions;
    bool blocked = false;
    int selected = -1;
    int cards = 0;
    int closeUp = -1;
    int savesAtOnce = 0;
    int savesLater = 0;
    bool fadeDone = true;
    int answer = -1;
};

} // namespace test
